#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "levels/framework/level_tables.h"

class PimplePinch;

// What every level controller (ModulesManage, Face2_Treatment ... Face10_Treatment) does around its
// modules: the level-start report, the loading overlay and the advert break that module routines
// await, the finale, Home / Next / Replay, and in six levels the makeup panels with rewarded
// unlocks. The per-level values come from the level tables; a controller only says its number.
//
// Scene binding of a makeup-panel module (MakeOver with haveSelection): startFunction calls
// EyeShade_Panel or Lipstick_Panel, and the module must not advance on its own when its card is
// done, because the panel's Next routine advances. So haveEndFunction is true and endFunction calls
// PanelModuleEnd, which does nothing. An empty endFunction with haveEndFunction false would make the
// sequencer call NextModule itself, and the Next press would then skip the module after the panel.
class LevelController : public engine::Component {
 public:
  explicit LevelController(int level) : level_(level) {}

  // Frame references (scene data).
  engine::Ref<engine::GameObject> FaceObj;  // "Face" in levels 5 and 9
  engine::Ref<engine::GameObject> BG, DimScreen, FrameObj, LV_Txt, LoadingObj, BarObj;
  engine::Ref<engine::GameObject> NextBtn;  // "NextBtnObj" in levels 1, 4, 6, 8
  engine::Ref<engine::GameObject> ReplayBtn, SoundObj;
  // Makeup panels (levels 1, 2, 4, 6, 8, 10).
  engine::Ref<engine::GameObject> Panel_EyeShade, Panel_Lipstick;
  std::vector<engine::Ref<engine::GameObject>> EyeShade_P1, Lipstick_P1;
  engine::Ref<engine::GameObject> nextBtn;
  engine::Ref<engine::GameObject> Tool2_MU, Tool2_MU_EndPos, Tool4_MU, Tool4_MU_EndPos, PanelSceneEndPos;
  engine::Ref<engine::GameObject> obj;  // the lock pressed last

  int level() const { return level_; }
  const LevelRow& row() const { return levelRow(level_); }

  // Operations the scene binds that are not timed routines.
  // The end callback of a panel module: nothing, since the panel's Next routine moves on.
  void PanelModuleEnd();
  void ShowRewardedVideo();
  void CompleteMethod();

  // Timed routines; describeLevelFrame registers each under the operation name that starts it
  // (Loading_fun, ReadyChar_fun, Home_fun, Next_fun, Reply_fun, BtnOn_Fun, EyeShade_Panel,
  // Lipstick_Panel and the panels' Next routines).
  engine::Routine Start_Wait();
  engine::Routine Loading_Wait();
  // The mid-level interstitial: overlay up, advert at 6 s, overlay away at 6.55 s, reset at 6.56 s.
  // A routine awaits it (co_await AdvertBreak()); it runs under the name "AdvertBreak".
  engine::Routine AdvertBreak();
  engine::Routine ReadyChar_Wait();
  engine::Routine Home_Wait();
  engine::Routine Next_Wait();
  engine::Routine Replay_Wait();
  // Level 10: Next and Replay 0.3 s later (the rate prompt's way back).
  engine::Routine BtnOn_Wait();
  engine::Routine Panel_Wait(bool eyeShade);
  engine::Routine PanelClose_Wait(bool eyeShade);

  // "sfx k": child k of SoundObj through the sound service; stop sfx k.
  void sfx(int k);
  void stopSfx(int k);
  engine::GameObject* soundChild(int k) const;

  // Routines that several levels run step for step under names of their own (shared_routines.cpp).
  // A level registers one under its own operation name with its own objects and its table's numbers.
  //
  // A spa tool's opening: 0.1 s, its clip plays; `clipSeconds` later its child 1 flies to its child
  // 3 (`flySeconds`, OutBack), the clip switched off just before (`clipOffBeforeFly`) or together
  // with the hand-over; `handOverWait` later the current tool is switched on; 0.5 s later child 1 goes.
  struct SpaOpening {
    double clipSeconds, flySeconds, handOverWait;
    bool clipOffBeforeFly;
  };
  engine::Routine SpaToolOpening(engine::Ref<engine::GameObject> tool, SpaOpening rows);
  // A pinch tool whose cap (child 0 of child 0, or the children along `capPath`) plays its clip:
  // 0.2 s, the clip, 1.55 s, the clip stopped and off, the tool handed to the player.
  engine::Routine CapOpening(engine::Ref<engine::GameObject> tool, std::vector<size_t> capPath = {0, 0});
  // A module start that asks for the zoom after `firstWait` and takes an earlier step's leftover
  // away `hideAfter` (1.05 s) later (the new card already covers it); with no leftover it only waits.
  engine::Routine ZoomInThenHide(double firstWait, engine::Ref<engine::GameObject> leftover, double hideAfter = 1.05);
  // A module start that only asks for the zoom, after `firstWait`.
  engine::Routine ZoomInAfter(double firstWait);
  // A module start that brings a makeup tool in: 0.8 s, sfx k and a 0.4 s slide to its marker,
  // 0.46 s, its clip; 1.37 s, the clip off and the part it drew out (child 0 of child 0) kept on
  // the tool itself; 0.03 s, the zoom. The sequencer hands the tool over.
  engine::Routine ToolArrivesAndOpens(engine::Ref<engine::GameObject> tool, engine::Ref<engine::GameObject> marker, int sfxChild);
  // A pinch tool's opening with its sound: 0.2 s, its clip; 1.3 s, sfx k; 0.65 s, sfx k stopped;
  // 2 s, the clip off and the tool handed to the pimple step.
  engine::Routine ToolOpensWithSound(engine::Ref<engine::GameObject> tool, int sfxChild);
  // A head (child 0 of `tool`) that presses the target: it goes to the target's PinchPos, squeezes
  // its part 1 while it rides to `press`, pushes part 3 out as part 2 empties, the face layer fades,
  // and it lifts to `rest` with part 1 at full height again.
  struct PressPoses {
    engine::Vec2 press, rest;
    int faceLayer;  // child k of child 0 of the face, faded out while the head presses
    engine::Ref<engine::GameObject> faded = {};  // when given, the layer faded instead of that child
  };
  engine::Routine HeadPressesTarget(engine::Ref<engine::GameObject> tool, PressPoses poses);
  // A kit that arrives and plays: `firstWait`, sfx k and a 0.4 s slide to its marker, `clipWait`
  // (0.48 s), its clip; `clipSeconds` later its child 1 goes, the clip off and the zoom asked for.
  engine::Routine KitArrivesAndPlays(engine::Ref<engine::GameObject> tool, engine::Ref<engine::GameObject> marker,
                                     int sfxChild, double firstWait, double clipSeconds, double clipWait = 0.48);
  // A spa tool that arrives (0.65 s, sfx k, 0.44 s slide), plays its clip for 1.45 s, sends its
  // child 1 to its child 3 (0.65 s, OutBack), asks for the zoom 0.35 s later and 1 s after that
  // takes child 1 away, with `leftover` (when given) off too.
  engine::Routine SpaToolArrivesAndFlies(engine::Ref<engine::GameObject> tool, engine::Ref<engine::GameObject> marker,
                                         int sfxChild, engine::Ref<engine::GameObject> leftover = {});
  // A tool that arrives at once (sfx k, 0.4 s slide), plays its clip 0.45 s later for 2.9 s, then
  // (when `handOver`) is switched on, and 0.03 s later asks for the zoom.
  engine::Routine ToolArrivesAndPlays(engine::Ref<engine::GameObject> tool, engine::Ref<engine::GameObject> marker,
                                      int sfxChild, bool handOver);
  // A module end that only waits: `seconds`, next module.
  engine::Routine NextModuleAfter(double seconds);
  // A module end around an advert break: `before`, the break, `after`, next module.
  engine::Routine AdvertBreakThenNext(double before, double after);
  // A module start that slides a tool in: `firstWait` (0.1 s), the face's children `faceChildrenOff`
  // switched off, sfx k and a 0.4 s Linear slide to its marker, 0.45 s, the zoom.
  struct SlideIn {
    double firstWait = 0.1;
    std::vector<size_t> faceChildrenOff = {};
  };
  engine::Routine SlideInThenZoom(engine::Ref<engine::GameObject> tool, engine::Ref<engine::GameObject> marker, int sfxChild,
                                  SlideIn rows);
  engine::Routine SlideInThenZoom(engine::Ref<engine::GameObject> tool, engine::Ref<engine::GameObject> marker, int sfxChild);
  // An eye-drops tool's opening: 0.2 s, the clip of child 1 of its child 0 (the cap) plays; 1.83 s
  // later it is switched off and the pimple hands the tool over.
  engine::Routine DropsOpening(engine::Ref<engine::GameObject> tool);
  // An eye-drops tool's pinch: 0.2 s, its child 0 (the bottle) plays its clip; 1.4 s, sfx k; 0.4 s,
  // the clip stopped and off and `faded` (read at that row) fades to `alpha` over `fadeSeconds`;
  // 0.1 s, the pinch step is finished.
  struct DropsRows {
    int sfxChild;
    float alpha;
    double fadeSeconds;
  };
  engine::Routine DropsPinch(engine::Ref<engine::GameObject> tool, std::function<engine::GameObject*()> faded, DropsRows rows);
  // A makeup tool's opening: a 0.4 s Linear slide to its marker, its clip for 2.6 s, and 0.12 s
  // after the clip is off the current tool is handed over.
  engine::Routine MakeupToolArrives(engine::Ref<engine::GameObject> tool, engine::Ref<engine::GameObject> marker);

  // ---- Shared by levels 2 and 10 (and level 4's instrument opening)
  // A module start that brings a tool group in: `firstWait`, sfx k and a 0.5 s slide to its marker,
  // 0.5 s, the zoom.
  engine::Routine GroupSlidesInThenZoom(engine::Ref<engine::GameObject> tool, engine::Ref<engine::GameObject> marker,
                                        double firstWait, int sfxChild);
  // The shower module's start: 0.25 s, the zoom (and `hiddenAtOnce` off); 1.05 s, the foam's holder
  // off; 0.23 s, the particles on child 0 of the shower.
  engine::Routine ZoomInThenRinse(engine::Ref<engine::GameObject> foam, engine::Ref<engine::GameObject> shower,
                                  engine::Ref<engine::GameObject> hiddenAtOnce = {});
  // A module start around an advert break: `before`, the break, `after`, the zoom.
  engine::Routine AdvertBreakThenZoom(double before, double after);
  // The cream module's end: the panels' choice is reset, 0.75 s, next module.
  engine::Routine ResetSelectionThenNext();
  // The mascara's arrival: sfx k and a 0.4 s Linear slide, 0.45 s, its clip; 1.48 s, the clip off
  // and the wand (child 0 of child 0) kept on the tool; 0.05 s, the tool handed over; 0.03 s, the zoom.
  engine::Routine WandArrivesAndOpens(engine::Ref<engine::GameObject> tool, engine::Ref<engine::GameObject> marker, int sfxChild);
  // The end of a tray's pimple module: 0.1 s, the tray down to local y `downY` (0.3 s Linear);
  // 0.3 s, next module.
  engine::Routine LowerTrayThenNext(engine::Ref<engine::GameObject> tray, float downY);
  // An instrument's own clip as its opening: 0.2 s, the clip; 6.15 s, the clip off, the tool handed
  // to the pimple step.
  engine::Routine InstrumentOpening(engine::Ref<engine::GameObject> tool);
  // A cream pinch with particles: the tool to the pimple's CreamPos, its child 1 sprays (sfx 2), the
  // pimple's child `grownChild` grows to `dabScale` while the pimple (and child `fadedChild`, when
  // not -1) fade, the pinch step's own sequence, and the grown dab fades as the next pinch comes.
  engine::Routine CreamWithParticles(int grownChild, int fadedChild, float dabScale);

  void start() override;

 protected:
  // Steps the level routines share. The current pimple (or target) and the tool of its current
  // pinch step, read anew wherever they are used.
  static PimplePinch* pimple();
  // The current pimple as a scene object, for "child k of the pimple" and "the pimple's sprite".
  static engine::GameObject* pimpleObject();
  // The holder the current pimple sits in, for levels whose pimples keep their head, ring, mark
  // or dab as the holder's children.
  static engine::GameObject* pimpleParent();
  static engine::GameObject* pinchTool();
  static std::string pimpleName();
  // Finishing a pinch step: the pimple's frames for its current step start as a routine of this
  // level (animatePinchStep), then its check moves on (nextPinch). Most pinch animations do both
  // at once (finishPinchStep); the cream steps wait between them.
  void animatePinchStep();
  static void nextPinch();
  void finishPinchStep();
  // Switches on the MakeupTool of the current card's first input object; nothing without a card,
  // nor when the card belongs to an earlier module than the one now running.
  static void enableCurrentTool();
  static void startAnimationComplete();
  static void checkZoomIn();
  static void nextModule();

  void showNextAndReplay();
  void restoreUnlocks();
  void reportStart();

 private:
  // The finale's last step: Next and Replay, or the rate prompt first.
  void finaleButtons();
  void playNamedSound(const char* name);
  // Asks the scene's rate prompt to show itself; false when the scene has none to ask.
  bool askRatePrompt();
  void dressCharacter();
  engine::Routine AdvertBreak_Wait();

  int level_;
};

// Describes the frame and panel fields under each level's names, and the frame's operations.
template <class T>
void describeLevelFrame(engine::TypeBuilder<T>& b, int level);

#include "levels/framework/level_controller_describe.h"
