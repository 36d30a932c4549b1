#pragma once
// The working end of each pinch tool, held as a thumb holds it: pressed on its body and dragged
// so that its working end (its contact box) lands on a target, it treats that target and no other
// on the way. A pointed tool (a tube, a bottle, tweezers) waits with that end towards the face,
// ahead of the thumb, where the player sees it.
#include <string>
#include <vector>

#include "engine/input/collider.h"
#include "engine/render/sprite_renderer.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "pipeline/pimple_pinch.h"
#include "tests/levels/level_fixture.h"

namespace leveltest {

struct WorkingEndRow {
  const char* tool;    // the tool's path from the scene root
  const char* target;  // the path of the target it is dragged onto
  bool pointed;        // its working end is one end of a long body
};

// The middle of what a tool draws (its sprites and its children's), in world space.
inline Vec2 drawnMiddle(GameObject& tool) {
  Vec2 sum{};
  long n = 0;
  std::vector<GameObject*> stack{&tool};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (size_t k = 0; k < o->childCount(); ++k) stack.push_back(o->child(k));
    auto* r = o->getComponent<SpriteRenderer>();
    auto img = r && r->isActiveAndEnabled() && r->sprite && r->alpha() > 0.5f ? untrimmed(r->sprite->image()) : nullptr;
    if (!img || img->width <= 0 || r->worldFromLocal().determinant() == 0) continue;
    Rect local = r->localRect();
    for (int y = 0; y < img->height; y += 4)
      for (int x = 0; x < img->width; x += 4)
        if (img->rgba[(size_t(y) * img->width + x) * 4 + 3] >= 128) {
          sum = sum + r->worldFromLocal().apply({local.min.x + (x + 0.5f) / img->width * local.width(), local.max.y - (y + 0.5f) / img->height * local.height()});
          ++n;
        }
  }
  return n ? sum * (1.0f / float(n)) : tool.transform().position().xy();
}

// Where a thumb holds a tool: on its drawing, at its middle, or for a pointed tool halfway from its
// middle to the far side of its body, away from the working end.
inline Vec2 bodyGrip(GameObject& tool, const WorkingEndRow& row) {
  Vec2 mid = drawnMiddle(tool);
  if (!row.pointed) return mid;
  Vec2 end = colliderCentre(*tool.getComponent<Collider>());
  return mid + (mid - end) * 0.3f;
}

inline bool stepDone(const PimplePinch& p, int step) { return step >= 0 && size_t(step) < p.phase.size() && p.phase[size_t(step)]; }

// Plays the level with the finger until each row's tool is handed over for its target, then drags it
// by its body, its working end onto the target; checks the target is treated and no other.
inline void expectEveryWorkingEndTreats(Runtime& rt, EventSystem& es, Finger& finger, const std::vector<WorkingEndRow>& rows, double limit) {
  for (const WorkingEndRow& row : rows) {
    SCOPED_TRACE(std::string(row.tool) + " on " + row.target);
    GameObject* toolObj = rt.findPath(row.tool);
    GameObject* targetObj = rt.findPath(row.target);
    ASSERT_TRUE(toolObj && targetObj);
    MakeupTool* tool = toolObj->getComponent<MakeupTool>();
    PimplePinch* target = targetObj->getComponent<PimplePinch>();
    ASSERT_TRUE(tool && target);
    auto ready = [&] {
      int step = target->count;
      return handedOver(*tool) && step < int(target->pinchAnimation.size()) && !stepDone(*target, step) &&
             target->pinchAnimation[size_t(step)].pinchTool.get() == toolObj && targetObj->getComponent<Collider>()->isActiveAndEnabled();
    };
    if (!finger.playUntil(ready, limit)) {
      ModulesControl* mc = ModulesControl::instance.get();
      ADD_FAILURE() << "the tool was never handed over for the target (module " << (mc ? mc->scratchNum + 1 : 0) << " at "
                    << rt.time().time << " s)";
      continue;
    }
    Collider& end = *toolObj->getComponent<Collider>();
    Vec2 grip = bodyGrip(*toolObj, row);
    Vec2 aim = colliderCentre(*targetObj->getComponent<Collider>());
    Vec2 press = screenOfWorld(grip);
    EXPECT_EQ(es.hitTest(press), toolObj) << "a press on the body does not pick the tool up";
    // Everything else this module still has to treat, to see that the way there treats nothing;
    // their middle is where the work is, which a pointed tool's end faces.
    ModulesControl* mc = ModulesControl::instance.get();
    struct Other {
      PimplePinch* p;
      int step;
      bool done;
    };
    std::vector<Other> others;
    Vec2 work{};
    for (Pimple& p : mc->currentModule()->pimples) {
      auto* pp = p.pimpleObj->getComponent<PimplePinch>();
      work = work + colliderCentre(*p.pimpleObj->getComponent<Collider>()) * (1.0f / float(mc->currentModule()->pimples.size()));
      if (pp != target) others.push_back({pp, pp->count, stepDone(*pp, pp->count)});
    }
    int step = target->count;
    // A first press held still for half a second shows where the working end is while the thumb
    // holds the tool (a tool that stands up when pressed has stood up); let go, it flies back.
    Vec2 tip, thumb;
    auto measure = [&] {
      tip = colliderCentre(end);
      thumb = Camera::mainView().screenToWorld(press, Screen::size());
    };
    rt.scheduler().at(Clock::Scaled, rt.time().time + 0.45, measure);
    finger.drag({press, press}, 30);
    for (int f = 0; f < 60; ++f) finger.frame();
    if (row.pointed) {
      // Within 75 degrees of the way from the thumb to the middle of the work.
      Vec2 along = tip - thumb, toWork = work - thumb;
      float cosine = (along.x * toWork.x + along.y * toWork.y) / (along.length() * toWork.length());
      EXPECT_GT(cosine, 0.26f) << "the working end does not point towards the work";
      EXPECT_FALSE(end.containsWorldPoint(thumb)) << "the thumb on the body covers the working end";
    }
    // The same hold, then carried so that the working end lands on the target.
    Vec2 goal = press + screenOfWorld(aim) - screenOfWorld(tip);
    finger.drag({press, press, goal}, 30);
    EXPECT_TRUE(stepDone(*target, step)) << "the working end on the target did not treat it";
    for (const Other& o : others)
      EXPECT_EQ(stepDone(*o.p, o.step), o.done) << o.p->gameObject().name << " was treated on the way";
  }
}

}  // namespace leveltest
