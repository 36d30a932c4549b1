#include "pipeline/pimple_pinch.h"

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/input/collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "pipeline/sfx.h"

using namespace engine;

Ref<PimplePinch> PimplePinch::pinched;

namespace {
// Shows or hides an object's sprite (the hints are switched by their renderer).
void setRendererOn(GameObject* o, bool on) {
  if (!o) return;
  if (auto* r = o->getComponent<SpriteRenderer>()) r->setEnabled(on);
}
}  // namespace

// Every pimple plays the step sounds on its own audio source.
void PimplePinch::awake() { ensureAudioSource(gameObject()); }

// Shows the hint, builds the step marks and finds the sequencer.
void PimplePinch::start() {
  setRendererOn(indication.get(), true);
  phase.assign(pinchAnimation.size(), false);
  moduleControl = ModulesControl::instance;
  makeupControl = moduleControl ? moduleControl->makeup : Ref<MakeUp>();
}

// A pimple touched before its first frame still has a step list to mark.
void PimplePinch::ensurePhase() {
  if (phase.size() < pinchAnimation.size()) phase.resize(pinchAnimation.size(), false);
}

// The pimples of the sequencer's current module, or this one alone.
std::vector<PimplePinch*> PimplePinch::modulePimples() const {
  std::vector<PimplePinch*> out;
  ModulesControl* mc = moduleControl ? moduleControl.get() : ModulesControl::instance.get();
  if (MakeUpModule* m = mc ? mc->currentModule() : nullptr)
    for (Pimple& p : m->pimples)
      if (GameObject* o = p.pimpleObj.get())
        if (auto* pp = o->getComponent<PimplePinch>()) out.push_back(pp);
  if (out.empty()) out.push_back(const_cast<PimplePinch*>(this));
  return out;
}

// The MakeupTool that treats step `step` of this pimple.
MakeupTool* PimplePinch::toolOfStep(int step) const {
  if (step < 0 || size_t(step) >= pinchAnimation.size()) return nullptr;
  GameObject* t = pinchAnimation[size_t(step)].pinchTool.get();
  return t ? t->getComponent<MakeupTool>() : nullptr;
}

// Switches the colliders of every pimple of the module.
void PimplePinch::setPimpleCollidersOn(bool on) const {
  for (PimplePinch* p : modulePimples())
    if (auto* c = p->gameObject().getComponent<Collider>()) c->setEnabled(on);
}

bool PimplePinch::IsAllPinchComplete() const {
  for (PimplePinch* p : modulePimples())
    if (!p->done(count)) return false;
  return true;
}

bool PimplePinch::IsPinchAllStepCompleted() const {
  for (PimplePinch* p : modulePimples())
    for (size_t k = 0; k < p->pinchAnimation.size(); ++k)
      if (!p->done(int(k))) return false;
  return true;
}

// A contact with the current step's tool pinches this pimple, once per step.
void PimplePinch::onTriggerEnter(Collider& other) {
  pinched = Ref<PimplePinch>(this);
  ensurePhase();
  if (count < 0 || size_t(count) >= pinchAnimation.size()) return;
  if (&other.gameObject() != pinchAnimation[size_t(count)].pinchTool.get()) return;
  if (phase[size_t(count)]) return;
  MakeupTool* tool = toolOfStep(count);
  if (tool) {
    tool->isInDragArea = true;
    tool->setEnabled(false);  // the drag ends here, without the release behaviour
  }
  phase[size_t(count)] = true;
  setPimpleCollidersOn(false);
  setRendererOn(indication.get(), false);
  if (tool && tool->havePinchEffect) {
    tool->pinchAnimationFunc.invoke();
    return;
  }
  AnimateIt(count);
  startRoutine("CheckCompletePinched", CheckCompletePinched());
}

void PimplePinch::AnimateIt(int num) { startRoutine("AnimateIt", AnimateIt_Wait(num)); }

// The frames of step `num` on the current pimple's overlay, 0.2 s each; the last one stays.
Routine PimplePinch::AnimateIt_Wait(int num) {
  Ref<PimplePinch> cur = pinched;
  if (!cur || num < 0 || size_t(num) >= cur->pinchAnimation.size()) co_return;
  if (cur->childBase) cur->childBase->setActive(true);
  const std::vector<SpriteRef> frames = cur->pinchAnimation[size_t(num)].sprites;
  for (const SpriteRef& frame : frames) {
    if (cur && cur->childBase)
      if (auto* r = cur->childBase->getComponent<SpriteRenderer>()) r->sprite = frame;
    co_await wait(0.2);
  }
}

void PimplePinch::NextPinch() { startRoutine("CheckCompletePinched", CheckCompletePinched()); }

// After a pinch: the tool may fly home; then the next pimple, or the next step once all are done.
Routine PimplePinch::CheckCompletePinched() {
  Ref<MakeupTool> tool(toolOfStep(count));
  if (tool && tool->havePinchedEndPos) {
    MakeupTool& t = *tool;
    double interval = t.posInterval;
    playSfx(&gameObject(), t.pinchSfx);
    if (t.scenePos) Tween::moveLocal(t.gameObject(), t.scenePos->transform().localPosition, interval).ease(Ease::Linear);
    Tween::scale(t.gameObject(), t.startScale, interval).ease(t.posEaseType);
    Tween::rotateLocal(t.gameObject(), t.startRotation.z, interval).ease(t.posEaseType);
    co_await wait(interval);
  }
  setPimpleCollidersOn(true);
  if (IsAllPinchComplete()) {
    for (PimplePinch* p : modulePimples()) p->count += 1;
    startRoutine("CheckMouseEffect", CheckMouseEffect());
  } else if (MakeupTool* t = tool.get()) {
    t->setEnabled(true);
    t->setColliderOn(true);
    t->isInDragArea = false;  // the player carries the same tool on to the next pimple
  }
}

void PimplePinch::ToolMovement() { startRoutine("CheckMouseEffect", CheckMouseEffect()); }

// The finished step's tool leaves (with its holder, when it has one), then the next comes in.
Routine PimplePinch::CheckMouseEffect() {
  Ref<MakeupTool> tool(toolOfStep(count - 1));
  if (MakeupTool* t = tool.get()) {
    double interval = t->posInterval;
    GameObject& obj = t->gameObject();
    if (t->dependendOnParent) {
      if (t->endPos) Tween::moveLocal(obj, t->endPos->transform().localPosition, interval).ease(t->posEaseType);
      co_await wait(interval);
      if ((t = tool.get())) {
        playSfx(&gameObject(), t->endSfx);
        GameObject* parent = t->gameObject().parent();
        if (parent && t->parentEndPos)
          Tween::moveLocal(*parent, t->parentEndPos->transform().localPosition, interval).ease(t->posEaseType);
      }
      co_await wait(interval);
    } else {
      if (t->scenePos) Tween::moveLocal(obj, t->scenePos->transform().localPosition, interval).ease(Ease::Linear);
      co_await wait(interval);
      if ((t = tool.get()) && t->endPos) Tween::moveLocal(t->gameObject(), t->endPos->transform().localPosition, interval).ease(Ease::Linear);
      co_await wait(interval);
    }
  }
  MoveNextTool();
}

void PimplePinch::MoveNextTool() {
  PimplePinch* cur = pinched ? pinched.get() : this;
  if (cur->count >= 0 && size_t(cur->count) < cur->pinchAnimation.size()) {
    for (PimplePinch* p : modulePimples()) setRendererOn(p->indication.get(), true);
    MakeupTool* next = cur->toolOfStep(cur->count);
    if (!next) {
      Log::error("pimple '" + cur->gameObject().path() + "' has no MakeupTool for pinch step " + std::to_string(cur->count));
      return;
    }
    bool selfMoves = !(next->dependendOnParent && next->gameObject().parent() && next->parentScenePos);
    Ref<MakeupTool> t(next);
    Ref<PimplePinch> self(this);
    next->flyIn(*this, [t, self, selfMoves] {
      MakeupTool* tl = t.get();
      if (!tl || !self) return;
      if (tl->sceneSfx) {
        if (selfMoves) Log::debug("now");
        playSfx(&self->gameObject(), tl->sceneSfx);
      }
      tl->arrived(true);
    });
  } else if (IsPinchAllStepCompleted()) {
    if (MakeupTool* last = cur->toolOfStep(cur->count - 1)) last->setEnabled(false);
    setPimpleCollidersOn(false);
    ModulesControl* mc = moduleControl ? moduleControl.get() : ModulesControl::instance.get();
    if (mc) mc->CheckZoomOut();
  }
}

void PimplePinch::StartAnimationComplete() {
  PimplePinch* cur = pinched ? pinched.get() : this;
  MakeupTool* tool = cur->toolOfStep(cur->count);
  if (!tool) return;
  tool->handOver();
  Log::debug(tool->gameObject().name);
  tool->setColliderOn(true);
  Log::debug("456");
}

// Describes PimplePinch (its step marks are built at run time) and PimpleTool to the type registry.
void registerPimpleTypes() {
  registerType<PimplePinch>("PimplePinch", [](TypeBuilder<PimplePinch>& b) {
    using T = PimplePinch;
    b.field("pinchAnimation", &T::pinchAnimation)
        .field("childBase", &T::childBase)
        .field("SpriteBase", &T::SpriteBase)
        .field("indication", &T::indication)
        .field("PinchPos", &T::PinchPos)
        .field("PosAnim", &T::PosAnim)
        .field("PinchBack", &T::PinchBack)
        .field("CreamPos", &T::CreamPos)
        .field("count", &T::count)
        .field("makeupControl", &T::makeupControl)
        .field("moduleControl", &T::moduleControl);
    b.op("AnimateIt", &T::AnimateIt)
        .op("NextPinch", &T::NextPinch)
        .op("StartAnimationComplete", &T::StartAnimationComplete)
        .op("ToolMovement", &T::ToolMovement)
        .op("MoveNextTool", &T::MoveNextTool);
  });
  registerType<PimpleTool>("PimpleTool");
}
