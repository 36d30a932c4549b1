/*
 * Checks that render components can be filled from data and animated by tweens. The first test
 * reads JSON objects into sprite, image, text and rect components with loadFields, using a small
 * load context in place of a scene loader, then looks the registered types up by name. The second
 * starts tweens through helper functions and through named properties on game objects, steps the
 * runtime's clock by hand and compares the values partway.
 */
#include <gtest/gtest.h>

#include "engine/core/fields.h"
#include "engine/render/button.h"
#include "engine/render/render_tweens.h"
#include "engine/render/ui_text.h"
#include "engine/tween/tween.h"
#include "tests/engine/render/render_fixture.h"

namespace engine::test {
namespace {

// Enough of a scene loader to read fields that hold no references.
class PlainContext : public LoadContext {
 public:
  GameObject* resolveObject(std::string_view) override { return nullptr; }
  // Runs the fix at once instead of after loading, which is enough because no field read here
  // waits for an object created later.
  void defer(std::function<void()> fix) override { fix(); }
  // Errors are gathered rather than thrown, so one check after all the loads covers every one of
  // them.
  void error(const std::string& message) override { errors.push_back(message); }
  std::string where() const override { return "test"; }
  std::vector<std::string> errors;
};

TEST(RenderTypes, SceneDataFillsTheDescribedFields) {
  Runtime rt;
  registerRenderTypes();
  GameObject& o = rt.activeScene().create("thing");
  PlainContext ctx;
  auto& s = o.addComponent<SpriteRenderer>();
  loadFields(s, json::parse(R"({"sortingOrder": 4, "flipX": true, "color": [1, 0.5, 0.25, 0.5], "sprite": null})"), ctx);
  EXPECT_EQ(s.sortingOrder, 4);
  EXPECT_TRUE(s.flipX);
  EXPECT_EQ(s.color, (Color{1, 0.5f, 0.25f, 0.5f}));
  auto& img = o.addComponent<UiImage>();
  loadFields(img, json::parse(R"({"fillAmount": 0.25, "fillMethod": "Radial360", "fillOrigin": 2})"), ctx);
  EXPECT_EQ(img.fillMethod, FillMethod::Radial360);
  EXPECT_FLOAT_EQ(img.fillAmount, 0.25f);
  EXPECT_EQ(img.fillOrigin, 2);
  auto& t = o.addComponent<UiText>();
  loadFields(t, json::parse(R"({"text": "Play", "fontSize": 64, "alignment": "UpperRight"})"), ctx);
  EXPECT_EQ(t.text, "Play");
  EXPECT_EQ(t.alignment, TextAlign::UpperRight);
  auto& rtf = o.addComponent<RectTransform>();
  loadFields(rtf, json::parse(R"({"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 120]})"), ctx);
  EXPECT_EQ(rtf.anchorMax, (Vec2{1, 1}));
  EXPECT_EQ(rtf.size, (Vec2{0, 120}));
  EXPECT_TRUE(ctx.errors.empty());
  for (const char* name : {"Camera", "SpriteRenderer", "Canvas", "RectTransform", "UiImage", "CanvasGroup", "Button", "UiText"})
    EXPECT_NE(TypeRegistry::instance().find(name), nullptr) << name;
  EXPECT_NE(TypeRegistry::instance().find("Button")->operation("Click"), nullptr);
}

class RenderTweens : public RenderTest {};

TEST_F(RenderTweens, HelpersAndNamedPropertiesAnimateRenderValues) {
  SpriteRenderer& s = sprite("s", solidSprite({100, 100}), {0, 0});
  GameObject& cv = canvas();
  UiImage& bar = image(cv, "bar", {0, 0}, {100, 100});
  bar.fillAmount = 0;
  CanvasGroup& g = cv.addComponent<CanvasGroup>();
  fade(s, 0, 1).ease(Ease::Linear);
  tweenFill(bar, 1, 2).ease(Ease::Linear);
  Tween::fade(cv, 0.5f, 1).ease(Ease::Linear);  // by name: the group on the canvas object
  tweenOrthographicSize(*camera, 4.8f, 1).ease(Ease::Linear);
  rt.advance(0.5);
  // With linear easing, half a second takes alpha from 1 to 0.5, the two-second fill from 0 to
  // 0.25, the group from 1 to 0.75 and the camera from 9.6 to 7.2.
  EXPECT_NEAR(s.alpha(), 0.5f, 1e-3);
  EXPECT_NEAR(bar.fillAmount, 0.25f, 1e-3);
  EXPECT_NEAR(g.alpha, 0.75f, 1e-3);
  EXPECT_NEAR(camera->orthographicSize, 7.2f, 1e-3);
  Tween::color(bar.gameObject(), kRed, 0.5).ease(Ease::Linear);
  rt.advance(0.5);
  EXPECT_NEAR(s.alpha(), 0, 1e-6);
  EXPECT_NEAR(bar.color.g, 0, 1e-3);
  // Destroying the target ends its tween.
  tweenColor(s, kBlue, 1);
  // No value is checked after this: the test passes if time can advance with the target gone.
  s.gameObject().destroy();
  rt.advance(0.5);
}

}  // namespace
}  // namespace engine::test
