/*
 * Draws canvases and reads pixels back to check how UI elements are filled, faded, tinted,
 * ordered, laid out and written on. Each test builds a canvas with the fixture's helpers, renders
 * with frame() and samples points chosen just inside or outside an expected edge. Fill runs one
 * test body over a table of fill settings; the UiDraw tests each set up their own scene. Positions
 * given to uiPixel are measured from the canvas centre with y up, while pixel takes screen
 * positions from the top-left with y down, on a 1080 x 1920 picture.
 */
#include <gtest/gtest.h>

#include "engine/render/button.h"
#include "engine/render/ui_text.h"
#include "tests/engine/render/render_fixture.h"

namespace engine::test {
namespace {

class UiDraw : public RenderTest {};

// A 400 x 400 white image at the canvas centre with one fill setting; points in the image's own
// 0..1 frame (u right, v up) that must be lit or dark.
struct FillCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  std::vector<Vec2> lit, dark;
};

// RenderTest is already a test fixture, so only the parameter interface is added to let TEST_P
// read its case.
class Fill : public RenderTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(Fill, ShowsOnlyTheFilledPart) {
  const FillCase& c = GetParam();
  GameObject& cv = canvas();
  UiImage& img = image(cv, "fill", {0, 0}, {400, 400});
  img.fillMethod = c.method;
  img.fillOrigin = c.origin;
  img.fillClockwise = c.clockwise;
  img.fillAmount = c.amount;
  Image f = frame();
  keep(std::string("fill_") + c.name);
  // Turns a 0..1 point into an offset from the image's centre: (0.25, 0.75) becomes (-100, 100),
  // the middle of the top-left quadrant.
  auto at = [&](Vec2 uv) { return uiPixel(f, {(uv.x - 0.5f) * 400, (uv.y - 0.5f) * 400}); };
  for (Vec2 p : c.lit) EXPECT_TRUE(near(at(p), kWhite)) << "lit at " << p.x << ", " << p.y << ": " << str(at(p));
  for (Vec2 p : c.dark) EXPECT_TRUE(near(at(p), kBlack)) << "dark at " << p.x << ", " << p.y << ": " << str(at(p));
}

// Listed clockwise from the top left, so a clockwise radial fill from the top lights index 1, then
// 2, 3 and finally 0.
const std::vector<Vec2> kQuadrantsTlTrBrBl = {{0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}, {0.25f, 0.25f}};

INSTANTIATE_TEST_SUITE_P(
    Cases, Fill,
    ::testing::Values(
        FillCase{"horizontal_left_half", FillMethod::Horizontal, 0, true, 0.5f, {{0.1f, 0.5f}, {0.45f, 0.9f}}, {{0.55f, 0.5f}, {0.9f, 0.1f}}},
        FillCase{"horizontal_right_quarter", FillMethod::Horizontal, 1, true, 0.25f, {{0.8f, 0.5f}, {0.95f, 0.1f}}, {{0.7f, 0.5f}, {0.1f, 0.5f}}},
        FillCase{"vertical_bottom_half", FillMethod::Vertical, 0, true, 0.5f, {{0.5f, 0.1f}, {0.9f, 0.45f}}, {{0.5f, 0.55f}, {0.1f, 0.9f}}},
        FillCase{"vertical_top_quarter", FillMethod::Vertical, 1, true, 0.25f, {{0.5f, 0.8f}, {0.1f, 0.95f}}, {{0.5f, 0.7f}, {0.5f, 0.1f}}},
        // From the top, clockwise: a quarter is the top-right quadrant, a half the right half.
        FillCase{"radial_quarter", FillMethod::Radial360, 0, true, 0.25f, {kQuadrantsTlTrBrBl[1]}, {kQuadrantsTlTrBrBl[0], kQuadrantsTlTrBrBl[2], kQuadrantsTlTrBrBl[3]}},
        FillCase{"radial_half", FillMethod::Radial360, 0, true, 0.5f, {kQuadrantsTlTrBrBl[1], kQuadrantsTlTrBrBl[2]}, {kQuadrantsTlTrBrBl[0], kQuadrantsTlTrBrBl[3]}},
        FillCase{"radial_three_quarters", FillMethod::Radial360, 0, true, 0.75f, {kQuadrantsTlTrBrBl[1], kQuadrantsTlTrBrBl[2], kQuadrantsTlTrBrBl[3]}, {kQuadrantsTlTrBrBl[0]}},
        FillCase{"radial_quarter_counter_clockwise", FillMethod::Radial360, 0, false, 0.25f, {kQuadrantsTlTrBrBl[0]}, {kQuadrantsTlTrBrBl[1], kQuadrantsTlTrBrBl[2], kQuadrantsTlTrBrBl[3]}},
        FillCase{"radial_quarter_from_bottom", FillMethod::Radial360, 2, true, 0.25f, {kQuadrantsTlTrBrBl[3]}, {kQuadrantsTlTrBrBl[0], kQuadrantsTlTrBrBl[1], kQuadrantsTlTrBrBl[2]}},
        // An eighth ends on the top-right diagonal: right of the top centre is lit, below the diagonal dark.
        FillCase{"radial_eighth", FillMethod::Radial360, 0, true, 0.125f, {{0.6f, 0.95f}, {0.9f, 0.97f}}, {{0.95f, 0.8f}, {0.4f, 0.95f}}},
        FillCase{"empty", FillMethod::Radial360, 0, true, 0.0f, {}, {{0.5f, 0.5f}, {0.75f, 0.75f}}},
        FillCase{"full", FillMethod::Radial360, 0, true, 1.0f, {{0.5f, 0.5f}, {0.02f, 0.02f}, {0.98f, 0.98f}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiDraw, FillShowsTheMatchingPartOfThePicture) {
  // A left-red, right-green picture filled to a half from the right shows green only, unstretched.
  GameObject& cv = canvas();
  UiImage& img = image(cv, "bar", {0, 0}, {400, 100});
  img.sprite = halvesSprite({400, 100}, kRed, kGreen);
  img.fillOrigin = 1;
  img.fillAmount = 0.5f;
  Image f = frame();
  // The shown half spans x 0 to 200. Squeezing the whole picture into it would put red at x = 10,
  // so green here proves the picture is cut and not rescaled.
  EXPECT_TRUE(near(uiPixel(f, {10, 0}), kGreen)) << str(uiPixel(f, {10, 0}));
  EXPECT_TRUE(near(uiPixel(f, {190, 0}), kGreen));
  EXPECT_TRUE(near(uiPixel(f, {-10, 0}), kBlack));
}

TEST_F(UiDraw, GroupAlphaMultipliesIntoChildren) {
  GameObject& cv = canvas();
  GameObject& outer = element(cv, "outer", {0, 0}, {1080, 1920});
  outer.addComponent<CanvasGroup>().alpha = 0.5f;
  GameObject& inner = element(outer, "inner", {0, 0}, {1080, 1920});
  inner.addComponent<CanvasGroup>().alpha = 0.5f;
  image(inner, "quarter", {-200, 0}, {200, 200}, kWhite);                  // 0.5 * 0.5
  image(inner, "eighth", {200, 0}, {200, 200}, {1, 1, 1, 0.5f});          // 0.5 * 0.5 * 0.5
  image(outer, "half", {0, 400}, {200, 200}, kWhite);                     // 0.5
  Image f = frame();
  keep("group_alpha");
  // Over the black background a white image's brightness equals its final alpha. The tolerance of
  // 2 leaves room for rounding in the blend.
  EXPECT_TRUE(near(uiPixel(f, {-200, 0}), {0.25f, 0.25f, 0.25f, 1}, 2)) << str(uiPixel(f, {-200, 0}));
  EXPECT_TRUE(near(uiPixel(f, {200, 0}), {0.125f, 0.125f, 0.125f, 1}, 2)) << str(uiPixel(f, {200, 0}));
  EXPECT_TRUE(near(uiPixel(f, {0, 400}), {0.5f, 0.5f, 0.5f, 1}, 2)) << str(uiPixel(f, {0, 400}));
  // A group at zero hides its whole subtree, and a disabled group has no effect.
  outer.getComponent<CanvasGroup>()->alpha = 0;
  f = frame();
  EXPECT_TRUE(near(uiPixel(f, {0, 400}), kBlack));
  // Both groups must be switched off: the outer one is at 0 and the inner one would still halve
  // the image.
  outer.getComponent<CanvasGroup>()->setEnabled(false);
  inner.getComponent<CanvasGroup>()->setEnabled(false);
  f = frame();
  EXPECT_TRUE(near(uiPixel(f, {-200, 0}), kWhite));
}

TEST_F(UiDraw, ButtonLooksPressedAndDisabled) {
  GameObject& cv = canvas();
  UiImage& face = image(cv, "Play", {0, 0}, {400, 160}, {1.0f, 0.6f, 0.7f, 1});
  UiText& label = face.gameObject().addComponent<UiText>();
  label.text = "Play";
  label.color = kWhite;
  Button& b = face.gameObject().addComponent<Button>();
  Image up = frame();
  keep("button_up");
  // Sampled 20 units in from the face's left and top edges, where the label does not cover the
  // face colour.
  Rgba normal = uiPixel(up, {-180, 60});
  b.setPressed(true);
  Image down = frame();
  keep("button_pressed");
  Rgba pressed = uiPixel(down, {-180, 60});
  EXPECT_TRUE(near(normal, face.color)) << str(normal);
  // Pressing multiplies each colour channel by 0.78, so green goes from 0.6 to 0.468.
  EXPECT_TRUE(near(pressed, {0.78f, 0.6f * 0.78f, 0.7f * 0.78f, 1})) << str(pressed);
  b.setPressed(false);
  b.interactable = false;
  Image off = frame();
  keep("button_disabled");
  // The disabled look scales the face by 0.7 * 0.6 = 0.42 over black: red 1 becomes 0.42, green
  // 0.6 becomes 0.252 and blue 0.7 becomes 0.294.
  EXPECT_TRUE(near(uiPixel(off, {-180, 60}), {0.7f * 0.6f, 0.6f * 0.7f * 0.6f, 0.7f * 0.7f * 0.6f, 1})) << str(uiPixel(off, {-180, 60}));
  // A disabled button never looks pressed.
  b.setPressed(true);
  EXPECT_TRUE(near(uiPixel(frame(), {-180, 60}), {0.7f * 0.6f, 0.6f * 0.7f * 0.6f, 0.7f * 0.7f * 0.6f, 1}));
}

TEST_F(UiDraw, CanvasDrawsAboveTheWorldUnlessBehindWorld) {
  // The very high sorting order shows that it counts only among world sprites and cannot lift one
  // above a canvas.
  sprite("world", solidSprite({200, 200}, kRed), {0, 0}, 30000);
  GameObject& cv = canvas();
  image(cv, "ui", {0, 0}, {100, 100}, kBlue);
  Image f = frame();
  keep("canvas_over_world");
  EXPECT_TRUE(near(uiPixel(f, {0, 0}), kBlue));
  // The blue image ends at 50 and the sprite at 100, so 80 shows the sprite alone.
  EXPECT_TRUE(near(uiPixel(f, {80, 0}), kRed));
  cv.getComponent<Canvas>()->behindWorld = true;
  f = frame();
  EXPECT_TRUE(near(uiPixel(f, {0, 0}), kRed));
}

TEST_F(UiDraw, CanvasesDrawBySortingOrderAndElementsByHierarchy) {
  // Created before the lower canvas, so its place on top comes from the sorting order and not from
  // creation order.
  GameObject& high = canvas("High", 5);
  image(high, "h", {0, 0}, {300, 300}, kGreen);
  GameObject& low = canvas("Low", 1);
  GameObject& first = image(low, "first", {0, 0}, {500, 500}, kRed).gameObject();
  image(first, "child", {0, 0}, {400, 400}, kBlue);  // a child draws over its parent
  image(low, "later", {220, 0}, {100, 100}, kWhite);  // a later sibling over the earlier subtree
  Image f = frame();
  keep("canvas_order");
  EXPECT_TRUE(near(uiPixel(f, {0, 0}), kGreen));
  // Each point lies where one layer is uncovered: green ends at 150, so 160 shows the blue child;
  // the white sibling spans 170 to 270; and at 230 up, blue has ended at 200 while red reaches
  // 250.
  EXPECT_TRUE(near(uiPixel(f, {160, 0}), kBlue));
  EXPECT_TRUE(near(uiPixel(f, {230, 0}), kWhite));
  EXPECT_TRUE(near(uiPixel(f, {0, 230}), kRed));
  // Reordering siblings reorders drawing.
  high.getComponent<Canvas>()->sortingOrder = 0;
  f = frame();
  EXPECT_TRUE(near(uiPixel(f, {0, 0}), kBlue));
}

TEST_F(UiDraw, HiddenUiDrawsNothing) {
  GameObject& cv = canvas();
  // Three separate ways to hide an image, each at its own spot: a disabled component, an inactive
  // object and a disabled canvas.
  image(cv, "disabled", {-300, 0}, {100, 100}).setEnabled(false);
  image(cv, "inactive", {0, 0}, {100, 100}).gameObject().setActive(false);
  GameObject& off = canvas("Off");
  image(off, "in_disabled_canvas", {300, 0}, {100, 100});
  off.getComponent<Canvas>()->setEnabled(false);
  Image f = frame();
  for (Vec2 p : {Vec2{-300, 0}, Vec2{0, 0}, Vec2{300, 0}}) EXPECT_TRUE(near(uiPixel(f, p), kBlack));
}

TEST_F(UiDraw, AnchorsStretchPivotsAndScaleLayOutElements) {
  GameObject& cv = canvas();
  // A bar stretched along the top edge, 100 high, its pivot on its top edge.
  GameObject& bar = cv.addChild(std::make_unique<GameObject>("bar"));
  auto& rtBar = bar.addComponent<RectTransform>();
  rtBar.anchorMin = {0, 1};
  rtBar.anchorMax = {1, 1};
  rtBar.pivot = {0.5f, 1};
  // Where the anchors are apart, size is added to the distance between them: 1080 - 100 = 980
  // wide, from x = 50 to 1030. Where they coincide, as in y, size is the height itself.
  rtBar.size = {-100, 100};  // 50 in from each side
  bar.addComponent<UiImage>().color = kRed;
  // A square in the bottom-left corner, scaled 2 about its bottom-left pivot.
  GameObject& sq = cv.addChild(std::make_unique<GameObject>("corner"));
  auto& rtSq = sq.addComponent<RectTransform>();
  rtSq.setAnchor({0, 0});
  rtSq.pivot = {0, 0};
  rtSq.size = {50, 50};
  sq.transform().localPosition = {10, 10, 0};
  sq.transform().localScale = {2, 2};
  sq.addComponent<UiImage>().color = kGreen;
  Image f = frame();
  keep("layout");
  EXPECT_TRUE(near(pixel(f, 60, 5), kRed));
  EXPECT_TRUE(near(pixel(f, 1020, 95), kRed));
  EXPECT_TRUE(near(pixel(f, 40, 5), kBlack));
  EXPECT_TRUE(near(pixel(f, 500, 105), kBlack));
  // The square's corner sits 10 from the left and bottom edges and its 50 units are doubled, so it
  // covers 10 to 110 on both axes; 105 is inside and 115 outside.
  EXPECT_TRUE(near(pixel(f, 12, 1920 - 12), kGreen));
  EXPECT_TRUE(near(pixel(f, 105, 1920 - 105), kGreen));
  EXPECT_TRUE(near(pixel(f, 115, 1920 - 50), kBlack));
}

TEST_F(UiDraw, TextIsDrawnInTheFontAndAligned) {
  GameObject& cv = canvas();
  GameObject& box = element(cv, "box", {0, 0}, {800, 200});
  UiText& t = box.addComponent<UiText>();
  t.text = "Bloom Spa";
  t.fontSize = 96;
  t.color = kWhite;
  // The lit pixels' horizontal centre moves with the alignment.
  auto litCentre = [&](TextAlign a) {
    t.alignment = a;
    Image f = frame();
    // Averages the x of the bright pixels over the box's own area, x 140 to 940 and y 860 to 1060.
    long sum = 0, n = 0;
    for (int y = 860; y < 1060; ++y)
      for (int x = 140; x < 940; ++x)
        if (pixel(f, x, y).r > 128) sum += x, ++n;
    EXPECT_GT(n, 2000) << "text pixels";
    // The check above does not stop the test, so a frame without text must not divide by zero.
    return n ? double(sum) / n : 0.0;
  };
  double left = litCentre(TextAlign::MiddleLeft);
  double centre = litCentre(TextAlign::MiddleCenter);
  keep("text");
  double right = litCentre(TextAlign::MiddleRight);
  EXPECT_NEAR(centre, 540, 20);
  EXPECT_LT(left, centre - 100);
  EXPECT_GT(right, centre + 100);
}

TEST_F(UiDraw, TextIsRasterisedOnlyWhenItChanges) {
  GameObject& cv = canvas();
  UiText& t = element(cv, "label", {0, 0}, {600, 120}).addComponent<UiText>();
  t.text = "Level 1";
  frame();
  frame();
  EXPECT_EQ(renderer.texts().renders(), 1);
  // The render count must stay the same here, while the new text and the new font size below each
  // add one.
  t.color = kRed;  // tinted at draw time
  frame();
  EXPECT_EQ(renderer.texts().renders(), 1);
  t.text = "Level 2";
  frame();
  EXPECT_EQ(renderer.texts().renders(), 2);
  t.fontSize = 30;
  frame();
  EXPECT_EQ(renderer.texts().renders(), 3);
}

TEST_F(UiDraw, LongTextWrapsAtTheElementWidth) {
  GameObject& cv = canvas();
  UiText& t = element(cv, "para", {0, 0}, {400, 600}).addComponent<UiText>();
  t.text = "Rub the mask away gently until the skin glows";
  t.fontSize = 50;
  t.color = kWhite;
  Image f = frame();
  keep("text_wrap");
  // The limits start inverted so that the first bright pixel replaces them. With no text at all
  // the width checks would still pass, but the height would be -1920 and fail the last check.
  int minX = 1080, maxX = 0, minY = 1920, maxY = 0;
  for (int y = 0; y < 1920; ++y)
    for (int x = 0; x < 1080; ++x)
      if (pixel(f, x, y).r > 128) minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  // The element is 400 wide around x = 540, so wrapped text has to stay within 340 to 740.
  EXPECT_GE(minX, 340);
  EXPECT_LE(maxX, 740);
  EXPECT_GT(maxY - minY, 150) << "several lines";
}

}  // namespace
}  // namespace engine::test
