#include <gtest/gtest.h>

#include "engine/render/button.h"
#include "engine/render/draw_list.h"
#include "engine/render/ui_text.h"
#include "tests/engine/render/render_fixture.h"

namespace engine::test {
namespace {

class Hits : public RenderTest {
 protected:
  DrawList list() { return buildDrawList(rt, display.size()); }
  // The object of the topmost UI item under a canvas point (reference pixels from the centre).
  std::string hitName(Vec2 ref, DrawLayer layer = DrawLayer::Ui) {
    DrawList l = list();
    const DrawItem* it = hitUi(l, {540 + ref.x, 960 - ref.y}, layer);
    return it ? it->object->name : "";
  }
};

TEST_F(Hits, HitOrderIsTopmostFirstUiThenWorldBySortingOrder) {
  GameObject& back = canvas("Back");
  back.getComponent<Canvas>()->behindWorld = true;
  image(back, "backdrop", {0, 0}, {1080, 1920});
  sprite("low", solidSprite({100, 100}), {0, 0}, -2);
  sprite("high", solidSprite({100, 100}), {0, 0}, 7);
  sprite("mid", solidSprite({100, 100}), {0, 0}, 3);
  sprite("mid_later", solidSprite({100, 100}), {1, 0}, 3);
  GameObject& lowCanvas = canvas("LowCanvas", 0);
  image(lowCanvas, "panel", {0, 0}, {600, 600});
  GameObject& topCanvas = canvas("TopCanvas", 2);
  GameObject& popup = image(topCanvas, "popup", {0, 0}, {400, 400}).gameObject();
  image(popup, "close", {150, 150}, {80, 80});
  DrawList l = list();
  std::vector<std::string> names;
  for (const DrawItem* it : hitOrder(l)) names.push_back(it->object->name);
  EXPECT_EQ(names, (std::vector<std::string>{"close", "popup", "panel", "high", "mid_later", "mid", "low", "backdrop"}));
}

TEST_F(Hits, UiRectanglesFollowLayoutRotationAndScale) {
  GameObject& cv = canvas();
  GameObject& box = element(cv, "box", {200, 100}, {300, 100});
  box.addComponent<UiImage>();
  EXPECT_EQ(hitName({200, 100}), "box");
  EXPECT_EQ(hitName({349, 149}), "box");
  EXPECT_EQ(hitName({351, 100}), "");
  // Turned a quarter, the box is 100 wide and 300 tall.
  box.transform().localEulerAngles.z = 90;
  EXPECT_EQ(hitName({349, 100}), "");
  EXPECT_EQ(hitName({200, 240}), "box");
  // Scaled to nothing (a popup before it opens) it catches nothing.
  box.transform().localScale = {0, 0};
  EXPECT_EQ(hitName({200, 100}), "");
  // The screen rectangle of an element, from the layout alone.
  box.transform().localScale = {1, 1};
  box.transform().localEulerAngles.z = 0;
  auto q = uiScreenQuad(box, display.size());
  ASSERT_TRUE(q.has_value());
  Rect r = q->bounds();
  EXPECT_NEAR(r.min.x, 540 + 50, 1e-3);
  EXPECT_NEAR(r.max.x, 540 + 350, 1e-3);
  EXPECT_NEAR(r.min.y, 960 - 150, 1e-3);
  EXPECT_NEAR(r.max.y, 960 - 50, 1e-3);
}

TEST_F(Hits, GroupsAndFlagsDecideWhatTakesThePointer) {
  GameObject& cv = canvas();
  image(cv, "under", {0, 0}, {500, 500});
  UiImage& over = image(cv, "over", {0, 0}, {300, 300});
  EXPECT_EQ(hitName({0, 0}), "over");
  // Invisible still blocks (a full-screen blocker at alpha 0 keeps blocking).
  over.color.a = 0;
  EXPECT_EQ(hitName({0, 0}), "over");
  // raycastTarget off lets the pointer through to what is below.
  over.raycastTarget = false;
  EXPECT_EQ(hitName({0, 0}), "under");
  over.raycastTarget = true;
  // A group above with blocksRaycasts off does the same for its whole subtree.
  CanvasGroup& g = over.gameObject().addComponent<CanvasGroup>();
  g.blocksRaycasts = false;
  EXPECT_EQ(hitName({0, 0}), "under");
  // Not interactable still blocks, but is reported as such.
  g.blocksRaycasts = true;
  g.interactable = false;
  DrawList l = list();
  const DrawItem* it = hitUi(l, {540, 960});
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(it->object->name, "over");
  EXPECT_FALSE(it->interactable);
  // Inactive elements are not there at all.
  over.gameObject().setActive(false);
  EXPECT_EQ(hitName({0, 0}), "under");
}

TEST_F(Hits, BehindWorldCanvasesAreHitOnlyInTheirLayer) {
  GameObject& back = canvas("Back");
  back.getComponent<Canvas>()->behindWorld = true;
  image(back, "backdrop", {0, 0}, {1080, 1920});
  EXPECT_EQ(hitName({0, 0}), "");
  EXPECT_EQ(hitName({0, 0}, DrawLayer::UiBehindWorld), "backdrop");
}

TEST_F(Hits, ButtonClicksRunListenersOnlyWhenInteractable) {
  GameObject& cv = canvas();
  GameObject& obj = image(cv, "Play", {0, 0}, {300, 120}).gameObject();
  Button& b = obj.addComponent<Button>();
  int calls = 0;
  int id = b.addListener([&] { ++calls; });
  b.onPointerClick(PointerEvent{});
  EXPECT_EQ(calls, 1);
  b.interactable = false;
  b.click();
  EXPECT_EQ(calls, 1);
  b.interactable = true;
  CanvasGroup& g = cv.addComponent<CanvasGroup>();
  g.interactable = false;
  EXPECT_FALSE(b.isInteractable());
  b.click();
  EXPECT_EQ(calls, 1);
  g.interactable = true;
  // A listener may remove itself while the listeners run.
  b.removeListener(id);
  int second = 0;
  int self = 0;
  self = b.addListener([&] { ++second; b.removeListener(self); });
  b.click();
  b.click();
  EXPECT_EQ(second, 1);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace engine::test
