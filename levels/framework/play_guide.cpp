/*
 * Shows the player what to do next and marks finished steps, by polling the sequencer instead of
 * being told. On update the current module is turned into a Step, a gesture with two points, which
 * drives the hand. The bar and the finish checks then read the module and the scratch card
 * themselves. A finish is found by comparing the present state with what the previous update
 * remembered, and both kinds of finish end in celebrate.
 */
#include "levels/framework/play_guide.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/fx/particle_system.h"
#include "engine/input/collider.h"
#include "engine/input/event_system.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scratch/scratch_card.h"
#include "pipeline/makeover_selection.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "pipeline/pimple_pinch.h"
#include "shell/play_sound.h"

using namespace engine;

namespace {

// The tool is the player's now: switched on, free to drag, its collider on.
bool handedOver(GameObject* o) {
  // A tool without a collider still counts, but one that has a collider must have it on, or the
  // hand would point at something that can't be dragged yet.
  MakeupTool* t = o ? o->getComponent<MakeupTool>() : nullptr;
  if (!t || !t->isActiveAndEnabled() || !t->allowBeginDrag) return false;
  Collider* c = o->getComponent<Collider>();
  return !c || c->isActiveAndEnabled();
}

Vec2 middleOf(const Collider& c) {
  auto k = c.worldCorners();
  return (k[0] + k[2]) * 0.5f;
}

// The card's own scratch card and the middle of what it shows.
ScratchCard* cardOf(GameObject* o) { return o ? o->getComponent<ScratchCard>() : nullptr; }
Vec2 cardMiddle(GameObject& card) {
  GameObject* s = card.child(2);
  auto* r = s ? s->getComponent<SpriteRenderer>() : nullptr;
  return r ? r->bounds().center() : card.transform().position().xy();
}

bool everyStepDone(const PimplePinch& p) {
  // Only the first pinchAnimation.size() flags count. The empty check matters because all_of over
  // nothing is true, which would make a target without steps count as done.
  return !p.pinchAnimation.empty() && p.phase.size() >= p.pinchAnimation.size() &&
         std::all_of(p.phase.begin(), p.phase.begin() + long(p.pinchAnimation.size()), [](bool b) { return b; });
}

void setShown(GameObject* o, bool on) {
  if (o && o->activeSelf() != on) o->setActive(on);
}

}  // namespace

float PlayGuide::progressOf(int mode, float share) {
  // Restore runs down from a share of 1 to 0.05, the other modes up from 0 to 0.96. Half way is
  // 0.525 for Restore (0.475 / 0.95 = 0.5) and 0.48 for the others; the clamp holds shares past
  // the finish at 1.
  float p = mode == int(ScratchMode::Restore) ? (1.0f - share) / (1.0f - 0.05f) : share / 0.96f;
  return std::clamp(p, 0.0f, 1.0f);
}

PlayGuide::Step PlayGuide::currentStep(ModulesControl& mc) const {
  Step s;
  MakeUpModule* m = mc.currentModule();
  if (!m) return s;
  if (m->moduleType == ModuleType::MakeOver) {
    if (m->haveSelection && MakeoverSelection::Val_Reset == 0) return s;  // a colour is being chosen
    ScratchCardManager* card = ModulesControl::manager.get();
    GameObject* tool = m->tool.empty() ? nullptr : m->tool[0].get();
    // The manager's card must be this module's own scratch object; a card belonging to another
    // module gives no gesture.
    if (!card || !card->isActiveAndEnabled() || m->scratchObject.get() != &card->gameObject() || !handedOver(tool)) return s;
    s.gesture = Gesture::Rub;
    s.from = tool->transform().position().xy();
    s.to = cardMiddle(card->gameObject());
  } else if (m->moduleType == ModuleType::PimplePinch) {
    PimplePinch* cur = PimplePinch::pinched.get();
    if (!cur || cur->count < 0 || size_t(cur->count) >= cur->pinchAnimation.size()) return s;
    GameObject* tool = cur->pinchAnimation[size_t(cur->count)].pinchTool.get();
    if (!handedOver(tool)) return s;
    // The hand aims at the first pimple in list order that has its collider on and its present
    // step not yet flagged done.
    for (Pimple& p : m->pimples) {
      GameObject* o = p.pimpleObj.get();
      auto* pp = o ? o->getComponent<PimplePinch>() : nullptr;
      auto* c = o ? o->getComponent<Collider>() : nullptr;
      if (!pp || !c || !c->isActiveAndEnabled()) continue;
      int k = pp->count;
      if (size_t(k) < pp->phase.size() && pp->phase[size_t(k)]) continue;
      Collider* end = tool->getComponent<Collider>();
      s.gesture = Gesture::Carry;
      s.from = end ? middleOf(*end) : tool->transform().position().xy();
      s.to = middleOf(*c);
      break;
    }
  }
  return s;
}

// The fingertip goes from the tool to the work (carry) or to and fro across the card (rub).
void PlayGuide::showHand(const Step& s) {
  double now = Runtime::current().time().time;
  EventSystem* es = EventSystem::current();
  // A press counts only while the hand is up, and retires just that gesture. It is handled before
  // `want` is worked out, so the hand goes away in the same update.
  if (showing_ != Gesture::None && es && es->pressedThisFrame()) {
    guided_.insert(showing_);
    showing_ = Gesture::None;
  }
  bool want = s.gesture != Gesture::None && !guided_.count(s.gesture);
  // The clock restarts when a gesture begins, so the hand sets out from the start of its way.
  if (want && showing_ != s.gesture) {
    showing_ = s.gesture;
    shownAt_ = now;
  }
  if (!want) showing_ = Gesture::None;
  setShown(Hand.get(), showing_ != Gesture::None);
  if (showing_ == Gesture::None || !Hand) return;
  float t = float(std::fmod(now - shownAt_, double(handCycle)) / handCycle);
  Vec2 at;
  if (showing_ == Gesture::Carry) {
    // The way takes the first 70% of the cycle and the hand then rests on the target: with 1.6 s,
    // 1.12 s moving and 0.48 s still. The next line eases both ends, so u = 0.25 becomes 0.156
    // while 0.5 stays 0.5.
    float u = std::clamp(t / 0.7f, 0.0f, 1.0f);
    u = u * u * (3 - 2 * u);
    at = s.from + (s.to - s.from) * u;
  } else {
    // The vertical sine runs twice as fast as the horizontal one, which draws a flat figure of
    // eight round the card's middle, 2.2 wide and 0.5 high.
    at = s.to + Vec2{1.1f * std::sin(t * 6.2831853f), 0.25f * std::sin(t * 12.566371f)};
  }
  // The fingertip is the hand's pivot; it sits a little below the point so the point stays seen.
  Hand->transform().setPosition(Vec3{at.x, at.y - 0.25f, 0});
}

void PlayGuide::showBar(ModulesControl& mc) {
  MakeUpModule* m = mc.currentModule();
  ScratchCardManager* mgr = ModulesControl::manager.get();
  ScratchCard* card = mgr ? cardOf(&mgr->gameObject()) : nullptr;
  bool live = m && m->moduleType == ModuleType::MakeOver && card && card->isActiveAndEnabled() &&
              m->scratchObject.get() == &card->gameObject() && !card->surface().empty();
  setShown(Bar.get(), live);
  if (!live || !Bar) return;
  // Under the caption plate, in the middle of the screen, whatever the zoom.
  Vec2 screen = Screen::size();
  Vec2 w = Camera::mainView().screenToWorld({screen.x * 0.5f, screen.y * 0.175f}, screen);
  Bar->transform().setPosition(Vec3{w.x, w.y, 0});
  if (FillPivot) FillPivot->transform().localScale.x = progressOf(int(card->mode), card->share());
}

void PlayGuide::watchForDone(ModulesControl& mc) {
  // A card that was being rubbed and has been switched off, finished.
  ScratchCardManager* mgr = ModulesControl::manager.get();
  GameObject* now = mgr ? &mgr->gameObject() : nullptr;
  // The remembered card is tested, not the manager's present one, so a finish is still seen when
  // the manager has moved on. A card switched off short of its finishing share gets no sparkle.
  if (GameObject* last = lastCard_.get(); last && lastCardLive_) {
    ScratchCard* c = cardOf(last);
    bool stillLive = c && c->isActiveAndEnabled();
    if (c && !stillLive && progressOf(int(c->mode), c->share()) >= 1.0f) celebrate(cardMiddle(*last));
  }
  lastCard_ = Ref<GameObject>(now);
  ScratchCard* nc = cardOf(now);
  lastCardLive_ = nc && nc->isActiveAndEnabled();

  // A target whose last step is done.
  MakeUpModule* m = mc.currentModule();
  // On a change of module the list is filled with each target's present state, so targets already
  // complete on entry don't celebrate.
  if (mc.scratchNum != targetsModule_) {
    targetsDone_.clear();
    targetsModule_ = mc.scratchNum;
    if (m && m->moduleType == ModuleType::PimplePinch)
      for (Pimple& p : m->pimples)
        if (auto* pp = p.pimpleObj ? p.pimpleObj->getComponent<PimplePinch>() : nullptr) targetsDone_.push_back({p.pimpleObj, everyStepDone(*pp)});
  }
  for (auto& [obj, done] : targetsDone_) {
    auto* pp = obj ? obj->getComponent<PimplePinch>() : nullptr;
    if (!pp || done || !everyStepDone(*pp)) continue;
    // The flag stays set until the list is rebuilt, so an entry celebrates once.
    done = true;
    auto* c = obj->getComponent<Collider>();
    celebrate(c ? middleOf(*c) : obj->transform().position().xy());
  }
}

// The one place a finished step sparkles and chimes.
void PlayGuide::celebrate(Vec2 at) {
  if (GameObject* s = Sparkle.get()) {
    s->transform().setPosition(Vec3{at.x, at.y, 0});
    if (auto* ps = s->getComponent<ParticleSystem>()) ps->emit(18);
  }
  if (auto* snd = PlaySound::Instance(); snd && Chime) snd->PlaySfx(Chime.get(), false);
}

void PlayGuide::update() {
  ModulesControl* mc = ModulesControl::instance.get();
  // Without a sequencer both displays are hidden, but the gestures already learnt are kept.
  if (!mc) {
    setShown(Hand.get(), false);
    setShown(Bar.get(), false);
    return;
  }
  showHand(currentStep(*mc));
  showBar(*mc);
  watchForDone(*mc);
}

void registerPlayGuideTypes() {
  registerType<PlayGuide>("PlayGuide", [](TypeBuilder<PlayGuide>& b) {
    b.field("Hand", &PlayGuide::Hand)
        .field("Bar", &PlayGuide::Bar)
        .field("FillPivot", &PlayGuide::FillPivot)
        .field("Sparkle", &PlayGuide::Sparkle)
        .field("Chime", &PlayGuide::Chime)
        .field("handCycle", &PlayGuide::handCycle);
  });
}
