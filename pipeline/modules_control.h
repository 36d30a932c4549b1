#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/scratch/scratch_card.h"
#include "pipeline/make_up.h"

class MakeupTool;

// The module sequencer of a level scene. It walks the module list of its MakeUp: the level's start
// function (or the zoom-in), the step (one scratch card per makeup item, or the pimple step), the
// tool's return, the zoom-out and the level's end function, then the next module. Level code
// hands control back with CheckZoomIn and NextModule(false). Broken modules are reported when the
// scene starts, and the level stops at one instead of running it.
class ModulesControl : public engine::Component {
 public:
  // The scene's sequencer, and the card now being applied (its input object 0 is the current tool).
  static engine::Ref<ModulesControl> instance;
  static engine::Ref<engine::ScratchCardManager> manager;

  engine::Ref<MakeUp> makeup;
  int scratchNum = 0;
  int makeupNum = 0;
  int val = 1;   // one-shot guard of the "ShampooBrush" call into level 3
  int val2 = 1;  // one-shot guard of the "CottonPatch" call into level 10

  // Moves on to the next module (not at scene start) and begins it; past the last one, nothing.
  void NextModule(bool firstTime);
  // Runs the module's start function, or the zoom-in when it has none.
  void CheckStartFunc();
  // Starts the zoom-in sequence (levels' start functions end with this).
  void CheckZoomIn();
  // The same as CheckZoomIn, for callback lists.
  void StartFunction();
  // The same as NextModule(false), for callback lists.
  void EndFunction();
  // Begins the step of the current module.
  void CheckModule();
  // After 0.6 s, makes and sets up the card for item makeupNum of module `count`.
  void MakeupModule(int count);
  // Shows the pimples of module `count` and brings its first tool in.
  void PimplePinchModule(int count);
  // The current card's progress: finishes the item at the threshold; two one-shot level calls.
  void OnEraseProg(float progress);
  // Shuts the current card down, sends the tool off, goes on to the next item or the zoom-out.
  void CheckCard();
  // Starts the zoom-out sequence, which ends with CheckLastFunc.
  void CheckZoomOut();
  // Runs the module's end function, or moves on when it has none.
  void CheckLastFunc();

  // The timed sequences behind CheckZoomIn, MakeupModule and CheckZoomOut.
  engine::Routine ZoomIn_Wait();
  engine::Routine MakeupModule_Wait(int count);
  engine::Routine ZoomOut_Wait();

  // Module `index` of the list in use, or nullptr.
  MakeUpModule* moduleAt(int index) const;
  MakeUpModule* currentModule() const { return moduleAt(scratchNum); }
  // What is wrong with module `index` for the sequencer to run it (empty: nothing).
  std::vector<std::string> problemsOf(int index) const;

  void awake() override;
  void start() override;

 private:
  // A card and what it belongs to; shared with its progress listener.
  struct CardRun {
    engine::Ref<engine::ScratchCardManager> card;
    int module = 0;
    int item = 0;
    bool finished = false;
  };
  bool canMakeCard(const MakeUpModule* m, int count) const;
  void createCard(int count);
  void showIndication(MakeUpModule& m, const SpriteIndication& item);
  void setCardInput(engine::ScratchCardManager& mgr, const MakeUpModule& m);
  void showSurface(engine::GameObject& clone, MakeUpModule& m, const SpriteIndication& item);
  void listenTo(engine::ScratchProgress& progress, int count);
  void introduceTool(MakeupTool& tool);
  void onCardProgress(const std::shared_ptr<CardRun>& run, float progress);
  static bool crossed(engine::ScratchMode mode, float progress);
  void finishCard(engine::ScratchCardManager& card, bool complete);
  void sendToolBack(MakeupTool& tool, bool withSounds = true);
  void closeOpenCard();
  void prepareModulesAtStart();
  std::string describeModule(int index) const;
  std::string sceneName() const;

  std::shared_ptr<CardRun> currentRun_;
  int lastBegun_ = -1;
};

void registerModulesControlType();
