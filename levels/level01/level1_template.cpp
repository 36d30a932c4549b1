#include "levels/level01/level1_template.h"

#include <array>

#include "engine/assets/resources.h"
#include "engine/core/runtime.h"
#include "engine/fx/animator.h"
#include "engine/render/render_tweens.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"
#include "engine/tween/tween.h"
#include "pipeline/makeover_selection.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/pimple_pinch.h"
#include "levels/framework/scene_steps.h"

using namespace engine;
using namespace levelsteps;

namespace {

// The pimple's own picture, read anew.
GameObject* spriteBase() {
  PimplePinch* p = PimplePinch::pinched.get();
  return p ? p->SpriteBase.get() : nullptr;
}

std::string spriteBaseName() {
  GameObject* b = spriteBase();
  return b ? b->name : std::string();
}

GameObject* pimpleChild(size_t k) {
  PimplePinch* p = PimplePinch::pinched.get();
  return p ? p->gameObject().child(k) : nullptr;
}

// "Enable / disable the image of X": its UI image, or the sprite renderer a world object draws with.
void setPictureOn(GameObject* o, bool on) {
  if (!o) return;
  if (auto* i = o->getComponent<UiImage>())
    i->setEnabled(on);
  else if (auto* r = o->getComponent<SpriteRenderer>())
    r->setEnabled(on);
}

// TuserFun's placements, per pimple number: where the tweezers come from and where they stop.
struct TuserRow {
  Vec2 from, to;
};
constexpr std::array<TuserRow, 3> kTuser{{
    {{-9.82f, -4.65f}, {4.53f, -4.59f}},
    {{-10.19f, -8.13f}, {3.1f, -8.13f}},
    {{-9.15f, -4.99f}, {-0.41f, -4.99f}},
}};

// M2Tool1Anim's head change, per pimple number 1 and 2.
struct HeadRow {
  Vec2 headAt;        // the fresh head's place in the head holder
  Vec2 oldHeadOff;    // where the used head is pushed off the tool
  Vec2 trayFrom, trayTo;
  float toolTurn;     // the tool's turn while it drops the used head
  Vec2 oldHeadDrop;   // the used head's last move onto the tray
};
constexpr std::array<HeadRow, 2> kHeads{{
    {{18.4f, 947.9f}, {-337.7f, -49.2f}, {-1103, -54}, {-46, -54}, -21.804f, {-334, -55}},
    {{-235.9f, 505.4f}, {-328.7f, -42.2f}, {-958, -479.9999f}, {-302, -479.9999f}, -19.239f, {-345, -44}},
}};

}  // namespace

int Level1Template::pimpleNumber() {
  std::string name = spriteBaseName();
  size_t a = name.find('_');
  if (a == std::string::npos) return 0;
  size_t b = name.find('_', a + 1);
  std::string part = name.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
  if (part.empty()) return 0;
  int n = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// ---- Module start and end routines

Routine Level1Template::BreakThen(double before, double after, bool zoomIn) {
  co_await wait(before);
  co_await AdvertBreak();
  co_await wait(after);
  if (zoomIn)
    checkZoomIn();
  else
    nextModule();
}

Routine Level1Template::Module9EndFun_Wait() {
  MakeoverSelection::Val_Reset = 0;
  co_await wait(0.75);
  nextModule();
}


Routine Level1Template::Module11Start_Wait() {
  sfx(9);
  moveTo(Tool3_MU.get(), Tool3_MU_ScenePos, 0.4, Ease::Linear);
  co_await wait(0.45);
  playClip(Tool3_MU.get());
  co_await wait(1.42);
  disableClip(Tool3_MU.get());
  reparent(child(child(Tool3_MU, 0), 0), Tool3_MU.get());
  co_await wait(0.05);
  enableCurrentTool();
  co_await wait(0.03);
  checkZoomIn();
}

Routine Level1Template::WaitThenNext(double seconds) {
  co_await wait(seconds);
  nextModule();
}

Routine Level1Template::ModuleEndPimple_Wait() {
  co_await wait(values_.pimpleEndWait);
  if (values_.lowerTable) {
    moveY(Table.get(), -14.86f, values_.tableDownSeconds, Ease::Linear);
    co_await wait(values_.tableDownSeconds);
  }
  nextModule();
}

// ---- Tool start animations

// A pinch tool handed over after a pause. The collider comes on with the tool, as the pimple's own
// hand-over does: with the tool alone on, the first drag could never touch a pimple.
Routine Level1Template::StartAnim_Tool3() {
  co_await wait(0.5);
  if (GameObject* t = pinchTool())
    if (auto* tool = t->getComponent<MakeupTool>()) {
      tool->handOver();
      tool->setColliderOn(true);
    }
}

// ---- Pinch animations

Routine Level1Template::Tool1Anim_Wait() {
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchPos, 0.1, Ease::Linear);
  co_await wait(0.1);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PosAnim, 0.25, Ease::Linear);
  co_await wait(0.1);
  moveX(child(pinchTool(), 0), 427, 0.2, Ease::Linear);
  sfx(1);
  co_await wait(0.2);
  // The throb of the pimple: the tweens whose id is its SpriteBase object's name.
  const std::string throb = spriteBaseName();
  if (!throb.empty()) playTweens(throb);
  setSprite(child(pinchTool(), 0), "Obj/TipFade");
  showSprite(pimpleChild(1));
  scaleTo(pimpleChild(1), {1.1f, 1.1f}, 0.3, Ease::Linear);
  co_await wait(0.35);
  if (!throb.empty()) pauseTweens(throb);
  scaleTo(spriteBase(), {1.1623f, 1.1623f}, 0);
  co_await wait(0.12);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchBack, 0.2, Ease::Linear);
  co_await wait(0.1);
  setSprite(child(pinchTool(), 0), "Obj/TipFull");
  co_await wait(0.05);
  startRoutine("Pimple_PushAnim", Pimple_PushAnim());
}

Routine Level1Template::Pimple_PushAnim() {
  co_await wait(0.05);
  playClip(ToolAnim_Obj.get(), "Push_" + pimpleName());
  co_await wait(0.6);
  scaleY(pimpleChild(1), 0.6914f, 0.3, Ease::Linear);
  co_await wait(0.15);
  if (PimplePinch* p = pimple()) {
    setActive(p->childBase.get(), true);
    scaleTo(p->childBase.get(), {1.13f, 1.13f}, 0.4, Ease::Linear);
  }
  co_await wait(0.15);
  scaleY(pimpleChild(1), 1.1f, 0.2, Ease::Linear);
  co_await wait(0.35);
  disableClip(ToolAnim_Obj.get());
  if (ToolAnim_Obj) Tween::moveWorldX(*ToolAnim_Obj, -10.84f, 0.4);
  // The sprite is looked up again under its own name; where no such resource exists the pimple
  // keeps the picture it has.
  if (GameObject* base = spriteBase())
    if (auto* r = base->getComponent<SpriteRenderer>(); r && r->sprite) {
      std::string quiet;
      if (SpriteRef again = Resources::trySprite(r->sprite->name(), &quiet)) r->setSprite(again);
    }
  if (GameObject* c0 = pimpleChild(0)) playTweens(c0->name);
  finishPinchStep();
}

Routine Level1Template::Tool2Anim_Wait() {
  co_await wait(0.1);
  GameObject* tool = pinchTool();
  if (GameObject* holder = tool ? tool->parent() : nullptr)
    if (auto* a = holder->getComponent<Animator>()) {
      a->setEnabled(true);
      a->setController("AnimFolder/" + spriteBaseName() + "_Animator");
    }
  sfx(3);
  co_await wait(0.6);
  fadeTo(child(pinchTool(), 0), 1, 1.4);
  if (PimplePinch* p = pimple()) fadeTo(p->childBase.get(), 0, 1.4);
  co_await wait(1.4);
  stopSfx(3);
  tool = pinchTool();
  if (GameObject* holder = tool ? tool->parent() : nullptr)
    if (auto* a = holder->getComponent<Animator>()) a->setEnabled(false);
  finishPinchStep();
}

Routine Level1Template::Cream(const CreamRow& row) {
  if (row.turnTool) rotateTo(pinchTool(), -76.827f, 0);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->CreamPos, 0.1, Ease::Linear);
  co_await wait(0.23);
  playParticles(child(pinchTool(), 1));
  sfx(0);
  co_await wait(0.61);
  scaleTo(pimpleChild(row.grown), {row.scale, row.scale}, 1.1, Ease::Linear);
  for (size_t k : row.faded) fadeTo(pimpleChild(k), 0, 1.55);
  fadeTo(pimpleObject(), 0, 1.55);
  co_await wait(0.5);
  stopParticles(child(pinchTool(), 1));
  co_await wait(0.65);
  stopSfx(0);
  animatePinchStep();
  co_await wait(0.4);
  fadeTo(pimpleChild(row.grown), 0, 1.1);
  nextPinch();
}

Routine Level1Template::Tool3Anim_Wait() {
  static const CreamRow row{"Tool3Anim_Wait", true, 2, 0.27f, {1}};
  co_await Cream(row).named(row.name);
}

Routine Level1Template::M2Tool2Anim_Wait() {
  static const CreamRow row{"M2Tool2Anim_Wait", false, 2, 0.2144356f, {1}};
  co_await Cream(row).named(row.name);
}

// After the tweezers have pulled child 0 out, the children have moved up by one: the gel is
// child 3 and the sore parts children 1, 0 and 2.
Routine Level1Template::M3Tool2Anim_Wait() {
  static const CreamRow row{"M3Tool2Anim_Wait", false, 3, 0.1887368f, {1, 0, 2}};
  co_await Cream(row).named(row.name);
}

// The pus has gone with the cotton pad, so the head is child 1 and the drop child 2.
Routine Level1Template::M4Tool2Anim_Wait() {
  static const CreamRow row{"M4Tool2Anim_Wait", false, 2, 0.1262467f, {1}};
  co_await Cream(row).named(row.name);
}

void Level1Template::M2Tool1Anim() {
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchPos, 0.1, Ease::Linear);
  startRoutine("M2Tool1Anim", M2Tool1Anim_Wait());
}

Routine Level1Template::M2Tool1Anim_Wait() {
  // H holds the fresh heads beside the tool; k is the one this pimple gets.
  const int n = pimpleNumber();
  auto heads = [] {
    GameObject* t = pinchTool();
    return child(t ? t->parent() : nullptr, 1);
  };
  const size_t k = (n == 2 && heads() && heads()->childCount() > 1) ? 1 : 0;
  co_await wait(0.1);
  if (GameObject* b = spriteBase()) showSprite(child(b, 0), false);
  if (n == 1 || n == 2) setActive(child(heads(), k), true);
  playClip(pinchTool());
  co_await wait(0.6);
  disableClip(pinchTool());
  const std::string twist = spriteBaseName() + "_Anim";
  playTweens(twist);
  sfx(5);
  rotateTo(pinchTool(), -57.828f, 0.3, Ease::Linear).loops(3, LoopType::Yoyo);
  co_await wait(0.9);
  stopSfx(5);
  pauseTweens(twist);
  if (n == 1 || n == 2) {
    const HeadRow& h = kHeads[size_t(n - 1)];
    moveTo(child(heads(), k), h.headAt, 0);
    co_await M2Tool1Branch(n, k).named("M2Tool1Anim");
  } else {
    reparent(child(pinchTool(), 2), TrayObj.get());
  }
  co_await M2Tool1Closing().named("M2Tool1Anim");
}

Routine Level1Template::M2Tool1Branch(int n, size_t k) {
  const HeadRow& h = kHeads[size_t(n - 1)];
  auto heads = [] {
    GameObject* t = pinchTool();
    return child(t ? t->parent() : nullptr, 1);
  };
  co_await wait(0.2);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchBack, 0.55, Ease::Linear);
  scaleX(child(heads(), k), 1.304176f, 0.55, Ease::Linear);
  co_await wait(0.55);
  reparent(child(heads(), k), pinchTool());
  scaleX(child(pinchTool(), 2), 0.8449987f, 0.25, Ease::InElastic);
  sfx(6);
  moveTo(child(pinchTool(), 2), h.oldHeadOff, 0.25, Ease::InElastic);
  co_await wait(0.25);
  sfx(2);
  moveTo(TrayObj.get(), h.trayFrom, 0);
  setPictureOn(TrayObj.get(), true);
  moveTo(TrayObj.get(), h.trayTo, 0.25, Ease::Linear);
  co_await wait(0.25);
  rotateTo(pinchTool(), h.toolTurn, 0.25, Ease::Linear);
  co_await wait(0.25);
  moveTo(child(pinchTool(), 2), h.oldHeadDrop, 0.15, Ease::Linear);
  rotateTo(child(pinchTool(), 2), 0, 0.15, Ease::Linear);
  co_await wait(0.15);
  reparent(child(pinchTool(), 2), TrayObj.get());
}

Routine Level1Template::M2Tool1Closing() {
  co_await wait(0.06);
  moveX(TrayObj.get(), -1057, 0.2, Ease::Linear);
  co_await wait(0.2);
  setPictureOn(TrayObj.get(), false);
  setPictureOn(child(TrayObj, 0), false);
  finishPinchStep();
}

Routine Level1Template::M3Tool1Anim_Wait() {
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchPos, 0.1, Ease::Linear);
  co_await wait(0.1);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PosAnim, 0.4, Ease::Linear);
  co_await wait(0.1);
  scaleY(pimpleObject(), 0.55f, 0.5, Ease::Linear);
  co_await wait(0.1);
  sfx(7);
  co_await wait(0.1);
  scaleTo(pimpleChild(0), {1.023451f, 1.223984f}, 0.6, Ease::Linear);
  co_await wait(0.3);
  scaleY(pimpleObject(), 1.119477f, 0.3, Ease::Linear);
  co_await wait(0.3);
  showSprite(pimpleChild(1));
  showSprite(pimpleChild(3));
  showSprite(pimpleChild(2), false);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchBack, 0.2, Ease::Linear);
  TuserFun(pimpleNumber());
}

void Level1Template::TuserFun(int value) { startRoutine("TuserFun", TuserFun_Wait(value)); }

// The tweezers own their two arms (children 0 and 1); the part they pull out becomes their child 2
// and is put away under "ChildObj" at the end, so the next pimple's pull is child 2 again.
Routine Level1Template::TuserFun_Wait(int value) {
  sfx(8);
  if (value >= 1 && value <= 3 && TuserObj) {
    const TuserRow& r = kTuser[size_t(value - 1)];
    moveTo(TuserObj.get(), r.from, 0);
    showSprite(child(TuserObj, 0));
    showSprite(child(TuserObj, 1));
    moveTo(TuserObj.get(), r.to, 0.3, Ease::Linear);
  }
  co_await wait(0.31);
  playClip(TuserObj.get(), pimpleName() + "_Anim");
  co_await wait(0.28);
  reparent(pimpleChild(0), TuserObj.get());
  co_await wait(0.5);
  disableClip(TuserObj.get());
  for (size_t k = 0; k < 3; ++k) showSprite(child(TuserObj, k), false);
  reparent(child(TuserObj, 2), Runtime::current().find("ChildObj"));
  finishPinchStep();
}

Routine Level1Template::M4Tool1Anim_Wait() {
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchPos, 0.1, Ease::Linear);
  co_await wait(0.1);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PosAnim, 0.4, Ease::Linear);
  co_await wait(0.2);
  sfx(4);
  co_await wait(0.2);
  scaleTo(pimpleChild(2), {0.352031f, 0.3657465f}, 0.3, Ease::Linear);
  co_await wait(0.4);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchBack, 0.2, Ease::Linear);
  moveX(Tool5_Anim.get(), -10, 0);
  co_await wait(0.25);
  showSprite(Tool5_Anim.get());
  playClip(Tool5_Anim.get(), pimpleName() + "_Anim");
  co_await wait(0.3);
  scaleTo(pimpleObject(), {1.4602f, 1.295927f}, 0.3, Ease::Linear);
  co_await wait(0.2);
  fadeTo(pimpleChild(1), 0, 0.85);
  showSprite(pimpleChild(0));
  for (size_t k = 0; k < 4; ++k) {
    co_await wait(0.12);
    showSprite(child(pimpleChild(0), k));
  }
  co_await wait(0.2);
  scaleTo(pimpleObject(), {1.4602f, 1.4602f}, 0.1, Ease::Linear);
  co_await wait(0.8);
  reparent(pimpleChild(0), Tool5_Anim.get());
  co_await wait(0.35);
  showSprite(Tool5_Anim.get(), false);
  reparent(child(Tool5_Anim, 0), Runtime::current().find("ChildObj"));
  finishPinchStep();
}
