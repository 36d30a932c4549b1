#include <gtest/gtest.h>

#include "tests/engine/render/render_fixture.h"

namespace engine::test {
namespace {

struct ScreenCase {
  const char* name;
  int w, h;
};

// The same fixture on a reference phone, a 3:4 tablet and a tall 9:21-class phone.
class Screens : public RenderTest, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  Screens() : RenderTest(GetParam().w, GetParam().h) {}
};

// Lit pixels in a row or a column through a point.
int runLength(const Image& img, int x, int y, bool horizontal) {
  int n = 0;
  int len = horizontal ? img.width : img.height;
  for (int i = 0; i < len; ++i) {
    Rgba p = horizontal ? pixel(img, i, y) : pixel(img, x, i);
    if (p.r > 128 && p.g < 100) ++n;
  }
  return n;
}

TEST_P(Screens, CirclesStayRoundAndThePlayAreaStaysWhole) {
  const ScreenCase& c = GetParam();
  camera->backgroundColor = kBlack;
  // A disc of 4 world units and four markers just inside the corners of the 10.8 x 19.2 play area.
  sprite("disc", discSprite(400, kRed), {0, 0});
  const Vec2 corners[4] = {{-5.3f, 9.5f}, {5.3f, 9.5f}, {5.3f, -9.5f}, {-5.3f, -9.5f}};
  for (int i = 0; i < 4; ++i) sprite("corner" + std::to_string(i), solidSprite({20, 20}, kGreen), corners[i]);
  Image img = frame();
  keep(std::string("screen_") + c.name);

  float ppu = camera->pixelsPerUnit();
  Vec2 centre = camera->worldToScreen({0, 0});
  int wide = runLength(img, int(centre.x), int(centre.y), true);
  int tall = runLength(img, int(centre.x), int(centre.y), false);
  EXPECT_NEAR(wide, tall, 2) << "the disc is " << wide << " x " << tall << " pixels";
  EXPECT_NEAR(wide, 4 * ppu, 3);

  // The whole play area is on screen and every marker shows.
  Rect view = camera->worldRect();
  EXPECT_LE(view.min.x, -5.4f + 1e-3f);
  EXPECT_GE(view.max.x, 5.4f - 1e-3f);
  EXPECT_LE(view.min.y, -9.6f + 1e-3f);
  EXPECT_GE(view.max.y, 9.6f - 1e-3f);
  for (Vec2 m : corners) EXPECT_TRUE(near(worldPixel(img, m), kGreen)) << m.x << ", " << m.y;
  // The tight side of the screen is exactly the play area: no more is shown than needed.
  EXPECT_TRUE(std::fabs(view.width() - 10.8f) < 1e-3f || std::fabs(view.height() - 19.2f) < 1e-3f);
}

TEST_P(Screens, CanvasFitsTheReferenceAreaAndEdgesFollowTheScreen) {
  const ScreenCase& c = GetParam();
  GameObject& cv = canvas();
  // A 1080 x 1920 frame at the centre is whole on screen; a disc stays round.
  image(cv, "disc", {0, 0}, {400, 400}, kRed).sprite = discSprite(400, kWhite);
  GameObject& top = cv.addChild(std::make_unique<GameObject>("top"));
  auto& anchor = top.addComponent<RectTransform>();
  anchor.setAnchor({0.5f, 1});
  anchor.pivot = {0.5f, 1};
  anchor.size = {200, 50};
  top.addComponent<UiImage>().color = kGreen;
  Image img = frame();
  keep(std::string("canvas_") + c.name);
  float s = Canvas::scaleFor(display.size());
  EXPECT_FLOAT_EQ(s, std::min(c.w / 1080.0f, c.h / 1920.0f));
  Vec2 size = Canvas::sizeFor(display.size());
  EXPECT_GE(size.x, 1080 - 1e-3f);
  EXPECT_GE(size.y, 1920 - 1e-3f);
  int wide = runLength(img, c.w / 2, c.h / 2, true), tall = runLength(img, c.w / 2, c.h / 2, false);
  EXPECT_NEAR(wide, tall, 2);
  EXPECT_NEAR(wide, 400 * s, 3);
  // The top-anchored bar touches the top of the screen whatever its shape.
  EXPECT_TRUE(near(pixel(img, c.w / 2, 2), kGreen));
  EXPECT_TRUE(near(pixel(img, c.w / 2, int(50 * s) + 3), kBlack));
  // The world and the canvas agree on scale at the default camera.
  EXPECT_NEAR(camera->pixelsPerUnit(), 100 * s, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Screens,
                         ::testing::Values(ScreenCase{"phone_1080x1920", 1080, 1920}, ScreenCase{"tablet_1536x2048", 1536, 2048},
                                           ScreenCase{"tall_1080x2340", 1080, 2340}, ScreenCase{"window_540x960", 540, 960}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraView, ScreenAndWorldRoundTrip) {
  struct Case {
    Vec2 screen, centre;
    float size;
  };
  const Case cases[] = {{{1080, 1920}, {0, 0}, 9.6f}, {{1536, 2048}, {2.5f, -1}, 9.6f},
                        {{1080, 2340}, {-3, 4}, 4.8f}, {{540, 960}, {0, 0}, 12}};
  for (const Case& c : cases) {
    View v{c.centre, c.size};
    for (Vec2 w : {Vec2{0, 0}, Vec2{5.4f, 9.6f}, Vec2{-3.25f, 1.5f}, Vec2{100, -40}}) {
      Vec2 back = v.screenToWorld(v.worldToScreen(w, c.screen), c.screen);
      EXPECT_NEAR(back.x, w.x, 1e-3);
      EXPECT_NEAR(back.y, w.y, 1e-3);
    }
    for (Vec2 p : {Vec2{0, 0}, Vec2{c.screen.x, c.screen.y}, Vec2{17.5f, 900.25f}}) {
      Vec2 back = v.worldToScreen(v.screenToWorld(p, c.screen), c.screen);
      EXPECT_NEAR(back.x, p.x, 1e-2);
      EXPECT_NEAR(back.y, p.y, 1e-2);
    }
    // The view's centre is the screen's centre; screen y runs down while world y runs up.
    Vec2 mid = v.worldToScreen(c.centre, c.screen);
    EXPECT_NEAR(mid.x, c.screen.x / 2, 1e-3);
    EXPECT_NEAR(mid.y, c.screen.y / 2, 1e-3);
    EXPECT_LT(v.worldToScreen(c.centre + Vec2{0, 1}, c.screen).y, mid.y);
    // The affine form is the same map.
    Vec2 w{1.25f, -2};
    Vec2 a = v.screenFromWorld(c.screen).apply(w), b = v.worldToScreen(w, c.screen);
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
  }
}

TEST(CameraView, ReferenceScreenShowsTheReferenceRectangle) {
  View v;
  Rect r = v.worldRect({1080, 1920});
  EXPECT_NEAR(r.width(), 10.8f, 1e-4);
  EXPECT_NEAR(r.height(), 19.2f, 1e-4);
  EXPECT_NEAR(v.pixelsPerUnit({1080, 1920}), 100, 1e-4);
  // Top-left pixel corner is the play area's top-left corner.
  Vec2 tl = v.screenToWorld({0, 0}, {1080, 1920});
  EXPECT_NEAR(tl.x, -5.4f, 1e-4);
  EXPECT_NEAR(tl.y, 9.6f, 1e-4);
}

TEST(CameraMain, PrefersTheObjectNamedMainCamera) {
  Runtime rt;
  EXPECT_EQ(Camera::main(), nullptr);
  GameObject& other = rt.activeScene().create("Other Camera");
  Camera& o = other.addComponent<Camera>();
  EXPECT_EQ(Camera::main(), &o);
  GameObject& mainObj = rt.activeScene().create("Main Camera");
  Camera& m = mainObj.addComponent<Camera>();
  EXPECT_EQ(Camera::main(), &m);
  mainObj.setActive(false);
  EXPECT_EQ(Camera::main(), &o);
  o.setEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_NEAR(Camera::mainView().orthographicSize, 9.6f, 1e-6);
}

}  // namespace
}  // namespace engine::test
