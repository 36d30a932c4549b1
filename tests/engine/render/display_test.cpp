/*
 * Drives a display with SDL events, pushed on the queue and pumped or handed straight to its
 * handler, and checks what happens to the runtime's pause flag and game time. Later tests read
 * pixels back from a saved PNG and from a captured window frame, and check the size a display
 * gives to Screen. The pause and screenshot tests use the fixture's runtime and headless display,
 * while the last two build their own. Order matters within a pause test, as each event acts on the
 * state the earlier ones left.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/support/temp_dir.h"

namespace engine::test {
namespace {

SDL_Event appEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}
SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

class Pausing : public RenderTest {};

TEST_F(Pausing, BackgroundStopsGameTimeUntilTheAppReturns) {
  std::vector<bool> heard;
  display.addPauseListener([&](bool p) { heard.push_back(p); });
  rt.step(0.5);
  SDL_Event bg = appEvent(SDL_APP_WILLENTERBACKGROUND);
  SDL_PushEvent(&bg);
  EXPECT_TRUE(display.pumpEvents());
  EXPECT_TRUE(rt.paused);
  EXPECT_TRUE(display.paused());
  rt.step(2.0);
  // Only the first step counts: the 2.0 step fell inside the pause and added nothing.
  EXPECT_DOUBLE_EQ(rt.time().time, 0.5);
  // The second background event of the pair changes nothing.
  display.handleEvent(appEvent(SDL_APP_DIDENTERBACKGROUND));
  display.handleEvent(appEvent(SDL_APP_DIDENTERFOREGROUND));
  EXPECT_FALSE(rt.paused);
  rt.step(0.25);
  // 0.5 + 0.25: the paused 2.0 seconds are not caught up on return.
  EXPECT_DOUBLE_EQ(rt.time().time, 0.75);
  // Three events arrived but the listener heard two calls, one for each change of state.
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(Pausing, ResumingKeepsAPauseTheGameHadSet) {
  rt.paused = true;  // an advert covers the screen
  display.handleEvent(appEvent(SDL_APP_WILLENTERBACKGROUND));
  display.handleEvent(appEvent(SDL_APP_DIDENTERFOREGROUND));
  EXPECT_TRUE(rt.paused);
}

TEST_F(Pausing, FocusLossPausesOnlyWhenAsked) {
  display.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_FALSE(rt.paused);
  display.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  // This display is never handed rt, yet its events pause it, so no extra wiring is needed here.
  Display focusing(DisplayOptions{.headless = true, .width = 64, .height = 64, .pauseOnFocusLoss = true});
  focusing.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_TRUE(rt.paused);
  // Background while unfocused: time resumes only when both are over.
  focusing.handleEvent(appEvent(SDL_APP_WILLENTERBACKGROUND));
  focusing.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_TRUE(rt.paused);
  focusing.handleEvent(appEvent(SDL_APP_DIDENTERFOREGROUND));
  EXPECT_FALSE(rt.paused);
  // A minimised window stands still as well.
  focusing.handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_TRUE(rt.paused);
  focusing.handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
  EXPECT_FALSE(rt.paused);
}

TEST_F(Pausing, PumpReportsQuitAndForwardsInput) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 10;
  SDL_PushEvent(&motion);
  SDL_Event quit = appEvent(SDL_QUIT);
  SDL_PushEvent(&quit);
  std::vector<Uint32> seen;
  // The quit event ends up in the return value and is not passed to the callback, which sees the
  // motion alone.
  EXPECT_FALSE(display.pumpEvents([&](const SDL_Event& e) { seen.push_back(e.type); }));
  EXPECT_EQ(seen, (std::vector<Uint32>{SDL_MOUSEMOTION}));
  // Quit is not remembered: the next pump, with that event consumed, returns true again.
  EXPECT_TRUE(display.pumpEvents());
}

class Screenshots : public RenderTest {};

TEST_F(Screenshots, SaveScreenshotWritesTheCurrentFrameAsPng) {
  // At 100 pixels per unit this covers world 0 to 2 on both axes, so (-1, -1) below is background.
  sprite("mark", solidSprite({200, 200}, kRed), {1, 1});
  bloomtest::TempDir tmp("render_shot");
  std::filesystem::path path = tmp / "shot.png";
  ASSERT_TRUE(saveScreenshot(path.string()));
  SDL_Surface* raw = IMG_Load(path.string().c_str());
  ASSERT_NE(raw, nullptr) << IMG_GetError();
  // Fixes the byte order to R, G, B, A whatever format the PNG was loaded in, which the reads
  // below rely on.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 1080);
  EXPECT_EQ(s->h, 1920);
  auto at = [&](Vec2 w) {
    Vec2 p = camera->worldToScreen(w);
    // Rows are stepped by pitch, in bytes, because SDL may pad them beyond width * 4.
    const uint8_t* px = static_cast<const uint8_t*>(s->pixels) + int(p.y) * s->pitch + int(p.x) * 4;
    return Rgba{px[0], px[1], px[2], px[3]};
  };
  EXPECT_TRUE(near(at({1, 1}), kRed));
  EXPECT_TRUE(near(at({-1, -1}), kBlack));
  // near() ignores alpha, so opacity needs its own check.
  EXPECT_EQ(at({1, 1}).a, 255);
  SDL_FreeSurface(s);
  std::filesystem::remove(path);
}

TEST_F(Screenshots, FailingToWriteIsReported) {
  LogCapture log;
  EXPECT_FALSE(saveScreenshot("/nonexistent-folder/shot.png"));
  EXPECT_TRUE(log.contains("screenshot", LogLevel::Error));
}

TEST(WindowedDisplay, DrawsIntoAWindowAndReadsItBack) {
  Runtime rt;
  Display window(DisplayOptions{.width = 270, .height = 480, .vsync = false});
  EXPECT_FALSE(window.headless());
  // Sizes are compared with what the window reports, not with the 270 x 480 requested.
  EXPECT_EQ(Screen::width(), int(window.size().x));
  EXPECT_GT(window.size().x, 0);
  Renderer r(window);
  GameObject& cam = rt.activeScene().create("Main Camera");
  cam.addComponent<Camera>().backgroundColor = {0, 0, 1, 1};
  GameObject& dot = rt.activeScene().create("dot");
  dot.addComponent<SpriteRenderer>().sprite = solidSprite({200, 200}, kRed);
  Image img = r.capture(rt);
  ASSERT_EQ(img.width, int(window.size().x));
  EXPECT_TRUE(near(pixel(img, img.width / 2, img.height / 2), kRed));
  EXPECT_TRUE(near(pixel(img, 2, 2), kBlue));
  // Presented only after the capture, since SDL does not keep the back buffer's contents past a
  // present.
  r.present();
}

TEST(HeadlessDisplay, DefaultsToTheReferenceSizeAndSetsTheScreen) {
  Display d(DisplayOptions{.headless = true});
  EXPECT_EQ(d.size(), (Vec2{1080, 1920}));
  EXPECT_EQ(Screen::size(), (Vec2{1080, 1920}));
  EXPECT_TRUE(d.software());
  Display small(DisplayOptions{.headless = true, .width = 300, .height = 400});
  // The newest display sets Screen, even while the earlier one is still alive.
  EXPECT_EQ(Screen::size(), (Vec2{300, 400}));
}

}  // namespace
}  // namespace engine::test
