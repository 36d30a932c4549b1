#include "pipeline/modules_control.h"

#include "pipeline/makeover_selection.h"

#include "engine/core/clone.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/input/collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/module_check.h"
#include "pipeline/pimple_pinch.h"
#include "pipeline/sfx.h"

using namespace engine;

Ref<ModulesControl> ModulesControl::instance;
Ref<ScratchCardManager> ModulesControl::manager;

namespace {
// The MakeupTool on a card's first input object, or nullptr.
MakeupTool* toolOf(const ScratchCardManager& card) {
  if (card.inputObjects.empty() || !card.inputObjects[0]) return nullptr;
  return card.inputObjects[0]->getComponent<MakeupTool>();
}

// The sprite renderer of a card's visible surface object (child 2 of the template tree).
SpriteRenderer* surfaceOf(const GameObject& card) {
  GameObject* s = card.child(2);
  return s ? s->getComponent<SpriteRenderer>() : nullptr;
}

// The sorting order of an object's sprite (0 without one).
int sortingOrderOf(const GameObject* o) {
  const SpriteRenderer* r = o ? o->getComponent<SpriteRenderer>() : nullptr;
  return r ? r->sortingOrder : 0;
}

// Switches an object's 2D collider on or off, when it has one.
void setColliderOn(GameObject* o, bool on) {
  if (!o) return;
  if (auto* c = o->getComponent<Collider>()) c->setEnabled(on);
}
}  // namespace

// Becomes the scene's sequencer and brings its own audio source.
void ModulesControl::awake() {
  instance = Ref<ModulesControl>(this);
  ensureAudioSource(gameObject());
  // A level left by Home in the middle of a selection would otherwise start its next visit with
  // the choice already "made", and its selection module could never begin.
  MakeoverSelection::Val_Reset = 0;
}

// Checks and sets up the module list, then begins the first module.
void ModulesControl::start() {
  prepareModulesAtStart();
  NextModule(true);
}

// Module `index` of the list in use, or nullptr.
MakeUpModule* ModulesControl::moduleAt(int index) const {
  MakeUp* mu = makeup.get();
  if (!mu || index < 0 || size_t(index) >= mu->makeUpModules.size()) return nullptr;
  return &mu->makeUpModules[size_t(index)];
}

// The scene the sequencer sits in, as messages name it.
std::string ModulesControl::sceneName() const {
  Scene* s = gameObject().scene();
  return s ? s->name : std::string("(no scene)");
}

// "module 3 (MakeOver)".
std::string ModulesControl::describeModule(int index) const {
  MakeUpModule* m = moduleAt(index);
  return "module " + std::to_string(index) + " (" + (m ? moduleTypeName(m->moduleType) : "missing") + ")";
}

// Reports every broken module once, then sets the placeholders, hints and pimple colliders up.
void ModulesControl::prepareModulesAtStart() {
  MakeUp* mu = makeup.get();
  if (!mu) {
    Log::error(sceneName() + ": ModulesControl on '" + gameObject().path() + "' has no MakeUp (makeup is empty); no module will run");
    return;
  }
  for (size_t i = 0; i < mu->makeUpModules.size(); ++i)
    for (const std::string& p : problemsOf(int(i))) Log::error(sceneName() + ": " + describeModule(int(i)) + " " + p);
  for (MakeUpModule& m : mu->makeUpModules) {
    if (m.moduleType == ModuleType::MakeOver) {
      if (m.indication) m.indication->setActive(false);
      if (m.pos) m.pos->setActive(m.mode == ScratchMode::Erase && m.objectAcitveAtStart);
    } else if (m.moduleType == ModuleType::PimplePinch) {
      for (Pimple& p : m.pimples) setColliderOn(p.pimpleObj.get(), false);
    }
  }
}

// What is wrong with module `index`; the checks themselves live with the records.
std::vector<std::string> ModulesControl::problemsOf(int index) const {
  if (!makeup) return {"has no module list (ModulesControl.makeup is empty)"};
  return moduleProblems(*makeup, index);
}

void ModulesControl::NextModule(bool firstTime) {
  if (!firstTime) {
    if (lastBegun_ == scratchNum && currentModule()) Trace::event("module_end", {{"module", scratchNum}});
    closeOpenCard();
    scratchNum += 1;
  }
  MakeUpModule* m = currentModule();
  if (!m) return;  // past the last module: the level's own code carries the finale
  if (std::vector<std::string> problems = problemsOf(scratchNum); !problems.empty()) {
    Log::error(sceneName() + ": " + describeModule(scratchNum) + " cannot run: it " + problems[0] + "; the level stops at this module");
    return;
  }
  if (m->revenuType == RevenuType::Ads) Log::debug("<-------------------Ad--------------->");
  lastBegun_ = scratchNum;
  Trace::event("module_begin", {{"module", scratchNum}, {"type", moduleTypeName(m->moduleType)}});
  CheckStartFunc();
}

void ModulesControl::CheckStartFunc() {
  MakeUpModule* m = currentModule();
  if (!m) return;
  if (m->haveStartFunction)
    m->startFunction.invoke();
  else
    CheckZoomIn();
}

void ModulesControl::CheckZoomIn() { startRoutine("ZoomIn_Wait", ZoomIn_Wait()); }

void ModulesControl::StartFunction() { CheckZoomIn(); }

void ModulesControl::EndFunction() { NextModule(false); }

Routine ModulesControl::ZoomIn_Wait() {
  MakeUpModule* m = currentModule();
  if (!m || !m->haveZoom) {
    CheckModule();
    co_return;
  }
  co_await wait(0.7);
  if ((m = currentModule()) && m->character) {
    Tween::scale(*m->character, m->characterScale, 1);
    Tween::moveWorld(*m->character, {m->charcterPosition, 0}, 1);
  }
  co_await wait(1);
  CheckModule();
}

void ModulesControl::CheckModule() {
  MakeUpModule* m = currentModule();
  if (!m) return;
  switch (m->moduleType) {
    case ModuleType::MakeOver:
      if (!m->haveSelection)
        MakeupModule(scratchNum);
      else if (m->selectionPrefabParent && m->selectionScenePos)
        Tween::moveLocal(*m->selectionPrefabParent, m->selectionScenePos->transform().localPosition, 0.5);
      break;
    case ModuleType::PimplePinch: PimplePinchModule(scratchNum); break;
    case ModuleType::None: break;
  }
}

void ModulesControl::MakeupModule(int count) { startRoutine("MakeupModule_Wait", MakeupModule_Wait(count)); }

Routine ModulesControl::MakeupModule_Wait(int count) {
  co_await wait(0.6);
  // Left meanwhile (a panel's Next right after the choice): the card would bring its tool in over
  // the next module.
  if (count != scratchNum && moduleAt(count)) {
    Log::info(sceneName() + ": " + describeModule(count) + " was left before its card was made; no card is made");
    co_return;
  }
  createCard(count);
}

// Whether item makeupNum of module `count` can get a card; says why not.
bool ModulesControl::canMakeCard(const MakeUpModule* m, int count) const {
  const std::string where = sceneName() + ": " + describeModule(count);
  if (!m) {
    Log::error(sceneName() + ": MakeupModule(" + std::to_string(count) + ") names no module; no card is made");
    return false;
  }
  if (makeupNum < 0 || size_t(makeupNum) >= m->data.size()) {
    Log::error(where + " has no makeup item " + std::to_string(makeupNum) + "; no card is made");
    return false;
  }
  if (!makeup->scratchCard || !m->pos) {
    Log::error(where + (m->pos ? " has no scratch card template" : " has no pos placeholder") + "; no card is made");
    return false;
  }
  return true;
}

// Clones the card template for item makeupNum of module `count` and sets it up over the placeholder.
void ModulesControl::createCard(int count) {
  MakeUpModule* m = moduleAt(count);
  if (!canMakeCard(m, count)) return;
  const SpriteIndication item = m->data[size_t(makeupNum)];
  GameObject& clone = instantiate(makeup->scratchCard->gameObject(), m->pos->parent());
  auto* mgr = clone.getComponent<ScratchCardManager>();
  auto* card = clone.getComponent<ScratchCard>();
  auto* progress = clone.getComponent<ScratchProgress>();
  if (!mgr || !card || !progress) {
    Log::error(sceneName() + ": " + describeModule(count) + ": the scratch card template lacks its card parts; no card is made");
    clone.destroy();
    return;
  }
  manager = Ref<ScratchCardManager>(mgr);
  card->mode = m->mode;
  m->scratchObject = Ref<GameObject>(&clone);
  clone.transform().localPosition = m->pos->transform().localPosition;
  clone.transform().localScale = m->pos->transform().localScale;
  // The card now shows the dirt the placeholder showed; left on, the placeholder would stay
  // visible under the card as it is wiped away.
  if (m->mode == ScratchMode::Erase)
    if (auto* r = m->pos->getComponent<SpriteRenderer>()) r->setEnabled(false);
  showIndication(*m, item);
  setCardInput(*mgr, *m);
  showSurface(clone, *m, item);
  clone.name = "Module_" + std::to_string(count + 1) + "_Object";
  listenTo(*progress, count);
  if (!clone.activeSelf()) clone.setActive(true);
  Trace::event("card_ready", {{"module", count}, {"item", makeupNum}, {"card", clone.name}});
}

// Shows the module's hint with the item's sprite, stacked one sorting order higher per use.
void ModulesControl::showIndication(MakeUpModule& m, const SpriteIndication& item) {
  GameObject* ind = m.indication.get();
  if (!ind) return;
  ind->setActive(true);
  if (auto* r = ind->getComponent<SpriteRenderer>()) {
    r->sprite = item.indicationSprite;
    r->sortingOrder = r->sortingOrder + makeupNum + m.tempLayer;
  }
  m.tempLayer += 1;
}

// Gives the card its mode and input; with object input the module's tool flies in.
void ModulesControl::setCardInput(ScratchCardManager& mgr, const MakeUpModule& m) {
  mgr.mode = m.mode;
  mgr.inputType = m.inputType;
  if (m.inputType != ScratchInputType::Object) return;
  mgr.inputObjects = m.tool;
  mgr.brushScale = m.toolSize;
  if (MakeupTool* tool = toolOf(mgr)) {
    playSfx(&gameObject(), tool->sceneSfx);
    introduceTool(*tool);
  }
}

// The item's sprite becomes the card's surface, drawn above the placeholder and what came before.
void ModulesControl::showSurface(GameObject& clone, MakeUpModule& m, const SpriteIndication& item) {
  clone.getComponent<ScratchCardManager>()->surfaceSprite = item.sprite;
  if (SpriteRenderer* surface = surfaceOf(clone)) {
    surface->sprite = item.sprite;
    surface->sortingOrder = sortingOrderOf(m.pos.get()) + makeupNum + m.tempLayer;
  }
  m.tempLayer += 1;
}

// Subscribes the sequencer to a new card's progress; the card becomes the current one.
void ModulesControl::listenTo(ScratchProgress& progress, int count) {
  auto run = std::make_shared<CardRun>();
  run->card = manager;
  run->module = count;
  run->item = makeupNum;
  currentRun_ = run;
  Ref<ModulesControl> self(this);
  progress.addListener([self, run](float share) {
    if (ModulesControl* mc = self.get()) mc->onCardProgress(run, share);
  });
}

// Brings a MakeOver module's tool in; on arrival a level animation takes over or the player gets it.
void ModulesControl::introduceTool(MakeupTool& tool) {
  Ref<MakeupTool> t(&tool);
  tool.flyIn(*this, [t] {
    if (MakeupTool* tl = t.get()) tl->arrived(false);
  });
}

// Whether a share finishes a card of this mode: erased to 0.96, or painted down to 0.05.
bool ModulesControl::crossed(ScratchMode mode, float progress) {
  return mode == ScratchMode::Restore ? progress <= 0.05f : progress >= 0.96f;
}

// Progress of one card. A card that is no longer the current one (the sequencer moved on while
// it was still being painted) only switches itself off when it finishes: running the current
// module's card end would skip that module.
void ModulesControl::onCardProgress(const std::shared_ptr<CardRun>& run, float progress) {
  if (run->finished) return;
  ScratchCardManager* card = run->card.get();
  if (!card) return;
  bool current = run == currentRun_ && manager.get() == card && run->module == scratchNum;
  if (current) {
    OnEraseProg(progress);
    return;
  }
  auto* sc = card->gameObject().getComponent<ScratchCard>();
  if (!sc || !crossed(sc->mode, progress)) return;
  run->finished = true;
  if (sc->mode == ScratchMode::Restore)
    sc->clear();
  else
    sc->fill();
  finishCard(*card, false);
}

void ModulesControl::OnEraseProg(float progress) {
  ScratchCardManager* mgr = manager.get();
  ScratchCard* card = mgr ? mgr->gameObject().getComponent<ScratchCard>() : nullptr;
  if (!card) return;
  MakeupTool* tool = toolOf(*mgr);
  const std::string toolName = tool ? tool->gameObject().name : std::string();
  const bool restore = card->mode == ScratchMode::Restore;
  // A finished card may still report while it is being filled or cleared; it finishes once.
  bool open = !(currentRun_ && currentRun_->card.get() == mgr && currentRun_->finished);
  if (open && crossed(card->mode, progress)) {
    if (currentRun_) currentRun_->finished = true;
    if (tool) tool->stopSound();
    if (restore)
      card->clear();
    else
      card->fill();
    CheckCard();
  }
  if (restore && toolName == "ShampooBrush" && progress <= 0.4f && val == 1) {
    val = 0;
    callOperationOnType("Face3_Treatment", "HairDirt_fun");
  }
  if (!restore && toolName == "CottonPatch" && progress >= 0.3f && val2 == 1) {
    val2 = 0;
    callOperationOnType("Face10_Treatment", "BloodPatch_fun");
  }
}

// Switches a card off for good: no input, no more progress; an erased layer's sprite goes too.
void ModulesControl::finishCard(ScratchCardManager& mgr, bool current) {
  GameObject& obj = mgr.gameObject();
  auto* card = obj.getComponent<ScratchCard>();
  if (card) {
    card->inputEnabled = false;
    bool erased = card->mode == ScratchMode::Erase;
    if (erased)
      if (SpriteRenderer* surface = surfaceOf(obj)) surface->setEnabled(false);
    card->setEnabled(false);
    // Only the final picture is needed from here on.
    card->release(erased);
  }
  if (auto* progress = obj.getComponent<ScratchProgress>()) progress->setEnabled(false);
  mgr.setEnabled(false);
  Trace::event("card_done", {{"card", obj.name}, {"current", current}});
}

void ModulesControl::CheckCard() {
  ScratchCardManager* mgr = manager.get();
  MakeUpModule* m = currentModule();
  if (mgr) {
    finishCard(*mgr, true);
    if (MakeupTool* tool = toolOf(*mgr)) {
      tool->setEnabled(false);
      if (tool->scenePos) sendToolBack(*tool);
    }
  }
  if (m && m->indication) m->indication->setActive(false);
  if (m && makeupNum < int(m->data.size()) - 1) {
    makeupNum += 1;
    MakeupModule(scratchNum);
  } else {
    makeupNum = 0;
    CheckZoomOut();
  }
}

// A module left while its card is still open (a makeup panel's Next pressed before the colour was
// painted on) takes its card and tool along: the card stops, keeping what was painted, and the tool
// and its holder leave as after a finished card, without the sounds of a finished one.
void ModulesControl::closeOpenCard() {
  std::shared_ptr<CardRun> run = currentRun_;
  ScratchCardManager* mgr = run ? run->card.get() : nullptr;
  if (!mgr || run->finished || run->module != scratchNum) return;
  run->finished = true;
  finishCard(*mgr, false);
  if (MakeupTool* tool = toolOf(*mgr)) {
    tool->setEnabled(false);
    tool->stopSound();
    // A fly-in still on its way is stopped: the tool neither arrives nor starts its animation.
    killTweensOf(tool->gameObject());
    if (GameObject* holder = tool->gameObject().parent(); holder && tool->dependendOnParent) killTweensOf(*holder);
    if (tool->scenePos) sendToolBack(*tool, false);
  }
  if (MakeUpModule* m = currentModule(); m && m->indication) m->indication->setActive(false);
}

// The tool leaves at the end of a scratch step, then its holder, when it has one.
void ModulesControl::sendToolBack(MakeupTool& tool, bool withSounds) {
  if (withSounds) playSfx(&gameObject(), tool.pinchSfx);
  GameObject& obj = tool.gameObject();
  Tween::rotateLocal(obj, tool.UpRotationZ, tool.posInterval).ease(tool.posEaseType);
  Ref<MakeupTool> t(&tool);
  Ref<ModulesControl> self(this);
  auto left = [t, self, withSounds] {
    MakeupTool* tl = t.get();
    if (!tl || !self || !tl->dependendOnParent) return;
    if (withSounds) playSfx(&self->gameObject(), tl->endSfx);
    GameObject* parent = tl->gameObject().parent();
    if (parent && tl->parentEndPos)
      Tween::moveLocal(*parent, tl->parentEndPos->transform().localPosition, tl->posInterval).ease(tl->posEaseType);
  };
  if (tool.endPos)
    Tween::moveLocal(obj, tool.endPos->transform().localPosition, tool.posInterval).ease(tool.posEaseType).onComplete(*this, left);
  else
    left();
}

void ModulesControl::CheckZoomOut() { startRoutine("ZoomOut_Wait", ZoomOut_Wait()); }

Routine ModulesControl::ZoomOut_Wait() {
  MakeUpModule* m = currentModule();
  if (!m || !m->haveZoomOut) {
    CheckLastFunc();
    co_return;
  }
  co_await wait(0.7);
  if ((m = currentModule()) && m->character2) {
    Tween::scale(*m->character2, m->characterScale2, 1);
    Tween::moveWorld(*m->character2, {m->charcterPosition2, 0}, 1);
  }
  co_await wait(1);
  CheckLastFunc();
}

void ModulesControl::CheckLastFunc() {
  MakeUpModule* m = currentModule();
  if (!m) return;
  if (m->haveEndFunction)
    m->endFunction.invoke();
  else
    NextModule(false);
}

void ModulesControl::PimplePinchModule(int count) {
  MakeUpModule* m = moduleAt(count);
  if (!m || m->pimples.empty() || m->pimples[0].pinchAnimtion.empty()) {
    Log::error(sceneName() + ": " + describeModule(count) + " has no pimple step to run");
    return;
  }
  for (Pimple& p : m->pimples) {
    if (GameObject* o = p.pimpleObj.get()) {
      o->setActive(true);
      setColliderOn(o, true);
    }
    if (p.indicationObj) p.indicationObj->setActive(true);
  }
  GameObject* toolObj = m->pimples[0].pinchAnimtion[0].pinchTool.get();
  MakeupTool* tool = toolObj ? toolObj->getComponent<MakeupTool>() : nullptr;
  GameObject* first = m->pimples[0].pimpleObj.get();
  PimplePinch::pinched = Ref<PimplePinch>(first ? first->getComponent<PimplePinch>() : nullptr);
  if (!tool) {
    Log::error(sceneName() + ": " + describeModule(count) + " has no first pinch tool with a MakeupTool");
    return;
  }
  MakeUpModule* cur = currentModule();
  if (cur && !cur->haveStartFunction) playSfx(&gameObject(), tool->sceneSfx);
  Ref<MakeupTool> t(tool);
  tool->flyIn(*this, [t] {
    if (MakeupTool* tl = t.get()) tl->arrived(true);
  });
}

// Describes the sequencer's fields and operations to the type registry.
void registerModulesControlType() {
  registerType<ModulesControl>("ModulesControl", [](TypeBuilder<ModulesControl>& b) {
    using T = ModulesControl;
    b.field("makeup", &T::makeup)
        .field("scratchNum", &T::scratchNum)
        .field("makeupNum", &T::makeupNum)
        .field("val", &T::val)
        .field("val2", &T::val2);
    b.op("NextModule", &T::NextModule)
        .op("CheckStartFunc", &T::CheckStartFunc)
        .op("CheckZoomIn", &T::CheckZoomIn)
        .op("StartFunction", &T::StartFunction)
        .op("EndFunction", &T::EndFunction)
        .op("CheckModule", &T::CheckModule)
        .op("MakeupModule", &T::MakeupModule)
        .op("PimplePinchModule", &T::PimplePinchModule)
        .op("OnEraseProg", &T::OnEraseProg)
        .op("CheckCard", &T::CheckCard)
        .op("CheckZoomOut", &T::CheckZoomOut)
        .op("CheckLastFunc", &T::CheckLastFunc);
  });
}
