#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/runtime.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"
#include "engine/tween/ease.h"
#include "levels/framework/scene_steps.h"

using namespace engine;
using namespace levelsteps;

namespace {

// Half-way through a one-second tween from 0 to 10 the eased value tells the curve apart.
float halfWay(Ease e) { return float(10 * applyEase(e, 0.5)); }

class SceneSteps : public ::testing::Test {
 protected:
  Runtime rt;
  GameObject& make(const std::string& name) { return rt.activeScene().create(name); }
  void runTo(double t) {
    while (rt.time().time + 1e-9 < t) rt.step(1.0 / 100);
  }
};

// A row without a named ease gets the tweening package's default, the same for every verb; a row
// that names one gets it.
TEST_F(SceneSteps, AVerbGivenNoEaseUsesThePackageDefaultAndOneGivenAnEaseUsesIt) {
  ASSERT_NE(kDefaultEase, Ease::Linear) << "the halves below would not tell the two apart";
  GameObject& plain = make("Plain");
  GameObject& linear = make("Linear");
  GameObject& marker = make("Marker");
  marker.transform().localPosition = {10, 10, 0};
  GameObject& spot = make("Spot");
  spot.addComponent<SpriteRenderer>().color.a = 0;
  GameObject& dim = make("Dim");
  dim.addComponent<UiImage>().color.a = 0;

  moveTo(&plain, Ref<GameObject>(&marker), 1.0);
  moveTo(&linear, Ref<GameObject>(&marker), 1.0, Ease::Linear);
  scaleTo(&plain, Vec2{10, 10}, 1.0);
  scaleTo(&linear, Vec2{10, 10}, 1.0, Ease::Linear);
  fadeTo(&spot, 1, 1.0);
  fadeTo(&dim, 1, 1.0, Ease::Linear);
  runTo(0.5);
  EXPECT_NEAR(plain.transform().localPosition.x, halfWay(kDefaultEase), 1e-4);
  EXPECT_NEAR(linear.transform().localPosition.x, halfWay(Ease::Linear), 1e-4);
  // The scale starts at 1: a tenth of the way is 1 + 9 * eased half.
  EXPECT_NEAR(plain.transform().localScale.x, 1 + 9 * applyEase(kDefaultEase, 0.5), 1e-4);
  EXPECT_NEAR(linear.transform().localScale.x, 1 + 9 * applyEase(Ease::Linear, 0.5), 1e-4);
  EXPECT_NEAR(spot.getComponent<SpriteRenderer>()->color.a, applyEase(kDefaultEase, 0.5), 1e-4) << "a sprite fades";
  EXPECT_NEAR(dim.getComponent<UiImage>()->color.a, 0.5, 1e-4) << "a UI image fades when there is no sprite";
  runTo(1.1);
  EXPECT_EQ(plain.transform().localPosition, (Vec3{10, 10, 0}));
}

// Each verb on a missing object or marker does nothing, and a tween verb gives back an empty tween
// that takes its settings without effect.
TEST_F(SceneSteps, EveryVerbOnAMissingObjectDoesNothingAndItsTweenTakesSettings) {
  GameObject& o = make("Tool");
  const Vec3 start{1, 2, 0};
  o.transform().localPosition = start;
  const std::function<Tween()> tweens[] = {
      [] { return moveTo(nullptr, Vec2{1, 1}, 0.5); },
      [&] { return moveTo(&o, Ref<GameObject>(), 0.5); },
      [] { return moveX(nullptr, 1, 0.5); },
      [] { return moveY(nullptr, 1, 0.5); },
      [] { return scaleTo(nullptr, Vec2{2, 2}, 0.5); },
      [] { return scaleX(nullptr, 2, 0.5); },
      [] { return scaleY(nullptr, 2, 0.5); },
      [] { return rotateTo(nullptr, 90, 0.5); },
      [] { return fadeTo(nullptr, 0, 0.5); },
      [&] { return fadeTo(&o, 0, 0.5); },  // nothing to fade on it
  };
  for (auto& make : tweens) {
    Tween t = make();
    EXPECT_FALSE(t.active());
    t.ease(Ease::OutBack).delay(0.1);
  }
  showSprite(nullptr);
  setSprite(nullptr, "Obj/TipFade");
  playClip(nullptr);
  playClip(nullptr, "Any_Anim");
  stopClip(nullptr);
  disableClip(nullptr);
  playParticles(nullptr);
  stopParticles(nullptr);
  setActive(static_cast<GameObject*>(nullptr), false);
  reparent(nullptr, &o);
  reparent(&o, nullptr);
  EXPECT_EQ(child(child(&o, 3), 0), nullptr);
  runTo(1);
  EXPECT_EQ(o.transform().localPosition, start);
  EXPECT_EQ(o.parent(), nullptr);
}

}  // namespace
