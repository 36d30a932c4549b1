#include <gtest/gtest.h>

#include "tests/engine/render/render_fixture.h"

namespace engine::test {
namespace {

class WorldDraw : public RenderTest {};

// Two overlapping squares: which colour wins where they overlap.
struct OrderCase {
  const char* name;
  int firstOrder, secondOrder;  // first is earlier in the hierarchy
  bool secondInPersistent;
  Color expected;
};

class SortingOrder : public RenderTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SortingOrder, HigherOrderDrawsOnTopAndTiesGoByHierarchy) {
  const OrderCase& c = GetParam();
  sprite("first", solidSprite({200, 200}, kRed), {0, 0}, c.firstOrder);
  SpriteRenderer& second = sprite("second", solidSprite({200, 200}, kBlue), {0.5f, 0}, c.secondOrder);
  if (c.secondInPersistent) rt.dontDestroyOnLoad(second.gameObject());
  Image img = frame();
  keep(std::string("sorting_") + c.name);
  EXPECT_TRUE(near(worldPixel(img, {0.25f, 0}), c.expected)) << str(worldPixel(img, {0.25f, 0}));
  // Outside the overlap each square shows its own colour.
  EXPECT_TRUE(near(worldPixel(img, {-0.75f, 0}), kRed));
  EXPECT_TRUE(near(worldPixel(img, {1.25f, 0}), kBlue));
}

INSTANTIATE_TEST_SUITE_P(Cases, SortingOrder,
                         ::testing::Values(OrderCase{"higher_first", 5, 0, false, kRed},
                                           OrderCase{"higher_second", 0, 5, false, kBlue},
                                           OrderCase{"negative", -1, -3, false, kRed},
                                           OrderCase{"tie_later_on_top", 2, 2, false, kBlue},
                                           OrderCase{"tie_persistent_after_active", 0, 0, true, kBlue},
                                           OrderCase{"order_beats_persistent", 1, 0, true, kRed}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldDraw, TiesFollowDepthFirstHierarchyOrder) {
  // parent(A) > child(B), then sibling C: depth first is A, B, C, so C is on top, then B.
  SpriteRenderer& a = sprite("A", solidSprite({200, 200}, kRed), {0, 0});
  sprite("B", solidSprite({100, 100}, kGreen), {0, 0}, 0, &a.gameObject());
  sprite("C", solidSprite({50, 50}, kBlue), {0, 0});
  Image img = frame();
  EXPECT_TRUE(near(worldPixel(img, {0, 0}), kBlue));
  EXPECT_TRUE(near(worldPixel(img, {0.4f, 0}), kGreen));
  EXPECT_TRUE(near(worldPixel(img, {0.8f, 0}), kRed));
}

TEST_F(WorldDraw, AlphaBlendsOverWhatIsBelow) {
  sprite("below", solidSprite({200, 200}, kBlue), {0, 0});
  SpriteRenderer& top = sprite("top", solidSprite({200, 200}, kRed), {0, 0}, 1);
  top.setAlpha(0.5f);
  Image img = frame();
  keep("alpha");
  EXPECT_TRUE(near(worldPixel(img, {0, 0}), {0.5f, 0, 0.5f, 1}, 3)) << str(worldPixel(img, {0, 0}));
  // The colour multiplies the picture.
  top.color = {0.5f, 1, 1, 1};
  img = frame();
  EXPECT_TRUE(near(worldPixel(img, {0, 0}), {0.5f, 0, 0, 1}, 3)) << str(worldPixel(img, {0, 0}));
  // A picture's own transparency counts too: a half-transparent sprite over black.
  top.color = kWhite;
  auto ghost = std::make_shared<PaintedSprite>(Vec2{200, 200}, [](float, float) { return Color{0, 1, 0, 0.5f}; });
  SpriteRenderer& g = sprite("ghost", ghost, {3, 0});
  (void)g;
  img = frame();
  EXPECT_TRUE(near(worldPixel(img, {3, 0}), {0, 0.5f, 0, 1}, 3)) << str(worldPixel(img, {3, 0}));
}

TEST_F(WorldDraw, FlipXMirrorsAboutThePivot) {
  // Pivot at the left edge: unflipped the sprite lies right of its position, flipped left of it.
  auto s = std::make_shared<PaintedSprite>(Vec2{200, 100}, [](float u, float) { return u < 0.5f ? kRed : kGreen; }, 1.0f,
                                           Vec2{0, 0.5f});
  SpriteRenderer& r = sprite("flip", s, {0, 0});
  Image img = frame();
  EXPECT_TRUE(near(worldPixel(img, {0.5f, 0}), kRed));
  EXPECT_TRUE(near(worldPixel(img, {1.5f, 0}), kGreen));
  EXPECT_TRUE(near(worldPixel(img, {-0.5f, 0}), kBlack));
  r.flipX = true;
  img = frame();
  keep("flipx");
  EXPECT_TRUE(near(worldPixel(img, {-0.5f, 0}), kRed));
  EXPECT_TRUE(near(worldPixel(img, {-1.5f, 0}), kGreen));
  EXPECT_TRUE(near(worldPixel(img, {0.5f, 0}), kBlack));
  Rect b = r.bounds();
  EXPECT_NEAR(b.min.x, -2, 1e-4);
  EXPECT_NEAR(b.max.x, 0, 1e-4);
}

TEST_F(WorldDraw, NegativeScaleMirrorsLikeFlip) {
  SpriteRenderer& r = sprite("neg", halvesSprite({200, 100}, kRed, kGreen), {0, 0});
  r.transform().localScale = {-1, 1};
  Image img = frame();
  EXPECT_TRUE(near(worldPixel(img, {-0.5f, 0}), kGreen));
  EXPECT_TRUE(near(worldPixel(img, {0.5f, 0}), kRed));
  // Flipping a mirrored sprite again shows it the right way round.
  r.flipX = true;
  img = frame();
  EXPECT_TRUE(near(worldPixel(img, {-0.5f, 0}), kRed));
}

TEST_F(WorldDraw, RotationAndScaleFollowTheTransformChain) {
  // A 2 x 1 unit sprite, red on top, under a parent rotated 90 degrees counter-clockwise and scaled 2.
  GameObject& parent = rt.activeScene().create("parent");
  parent.transform().localPosition = {1, 1, 0};
  parent.transform().localEulerAngles.z = 90;
  parent.transform().localScale = {2, 2};
  SpriteRenderer& r = sprite("child", topBottomSprite({200, 100}, kRed, kGreen), {0, 0}, 0, &parent);
  Image img = frame();
  keep("rotation");
  // Local up (red) now points to world -x; the sprite spans 2 x 4 units around (1, 1).
  EXPECT_TRUE(near(worldPixel(img, {0.5f, 1}), kRed));
  EXPECT_TRUE(near(worldPixel(img, {1.5f, 1}), kGreen));
  EXPECT_TRUE(near(worldPixel(img, {1, 2.8f}), kGreen));
  EXPECT_TRUE(near(worldPixel(img, {1, 3.3f}), kBlack));
  Rect b = r.bounds();
  EXPECT_NEAR(b.min.x, 0, 1e-4);
  EXPECT_NEAR(b.max.x, 2, 1e-4);
  EXPECT_NEAR(b.min.y, -1, 1e-4);
  EXPECT_NEAR(b.max.y, 3, 1e-4);
}

TEST_F(WorldDraw, BoundsOfARotatedSpriteHoldItsCorners) {
  SpriteRenderer& r = sprite("diamond", solidSprite({100, 100}, kWhite), {2, -1});
  r.transform().localEulerAngles.z = 45;
  Rect b = r.bounds();
  float h = std::sqrt(2.0f) / 2;
  EXPECT_NEAR(b.min.x, 2 - h, 1e-4);
  EXPECT_NEAR(b.max.x, 2 + h, 1e-4);
  EXPECT_NEAR(b.min.y, -1 - h, 1e-4);
  EXPECT_NEAR(b.max.y, -1 + h, 1e-4);
  // The corners of the bounds are outside the diamond, its centre and tips inside.
  Image img = frame();
  EXPECT_TRUE(near(worldPixel(img, {2, -1}), kWhite));
  EXPECT_TRUE(near(worldPixel(img, {2 + h - 0.05f, -1}), kWhite));
  EXPECT_TRUE(near(worldPixel(img, {2 + h - 0.1f, -1 + h - 0.1f}), kBlack));
}

TEST_F(WorldDraw, SkewedTransformsAreDrawnExactly) {
  // A non-uniform parent scale under a rotation shears the child: the square becomes a rhombus.
  GameObject& parent = rt.activeScene().create("parent");
  parent.transform().localScale = {3, 1};
  SpriteRenderer& r = sprite("child", solidSprite({100, 100}, kWhite), {0, 0}, 0, &parent);
  r.transform().localEulerAngles.z = 45;
  Image img = frame();
  keep("skew");
  // Corners of the child map to (+-3h, 0) and (0, +-h): a wide rhombus.
  float h = std::sqrt(2.0f) / 2;
  EXPECT_TRUE(near(worldPixel(img, {3 * h - 0.1f, 0}), kWhite));
  EXPECT_TRUE(near(worldPixel(img, {0, h - 0.05f}), kWhite));
  EXPECT_TRUE(near(worldPixel(img, {1.5f * h + 0.15f, 0.5f * h + 0.15f}), kBlack));
  Rect b = r.bounds();
  EXPECT_NEAR(b.max.x, 3 * h, 1e-4);
  EXPECT_NEAR(b.max.y, h, 1e-4);
}

TEST_F(WorldDraw, InactiveObjectsAndDisabledRenderersDrawNothing) {
  SpriteRenderer& off = sprite("off", solidSprite({100, 100}, kRed), {-2, 0});
  off.setEnabled(false);
  SpriteRenderer& hidden = sprite("hidden", solidSprite({100, 100}, kRed), {2, 0});
  hidden.gameObject().setActive(false);
  GameObject& parent = rt.activeScene().create("parent");
  sprite("child", solidSprite({100, 100}, kRed), {0, 2}, 0, &parent);
  parent.setActive(false);
  SpriteRenderer& gone = sprite("gone", solidSprite({100, 100}, kRed), {0, -2});
  gone.gameObject().destroy();  // destroyed this frame: not drawn even before the frame ends
  Image img = frame();
  for (Vec2 p : {Vec2{-2, 0}, Vec2{2, 0}, Vec2{0, 2}, Vec2{0, -2}}) EXPECT_TRUE(near(worldPixel(img, p), kBlack));
  EXPECT_TRUE(renderer.batch().calls.empty());
}

TEST_F(WorldDraw, BackgroundIsTheMainCamerasColour) {
  camera->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
  Image img = frame();
  EXPECT_TRUE(near(pixel(img, 5, 5), camera->backgroundColor));
  EXPECT_TRUE(near(pixel(img, 1075, 1915), camera->backgroundColor));
}

TEST_F(WorldDraw, CameraPositionAndSizeMoveTheView) {
  sprite("dot", solidSprite({100, 100}, kRed), {3, 2});
  camera->transform().localPosition = {3, 2, -10};
  camera->orthographicSize = 4.8f;  // zoomed in twice
  Image img = frame();
  // The dot is at the screen's centre and covers 200 x 200 pixels.
  EXPECT_TRUE(near(pixel(img, 540, 960), kRed));
  EXPECT_TRUE(near(pixel(img, 540 + 95, 960 - 95), kRed));
  EXPECT_TRUE(near(pixel(img, 540 + 105, 960), kBlack));
}

}  // namespace
}  // namespace engine::test
