// Bloom Spa in a browser: the page (web/index.html) starts this with the arguments it wants, and the
// browser calls one frame per animation frame instead of the program looping itself.
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"
#include "engine/assets/resources.h"
#include "engine/core/runtime.h"

// From web/runtime-lib.js: keeps the runtime helpers SDL's audio needs in the build.
extern "C" void bloom_web_keep_runtime();

namespace {

bloom::GameHost* host = nullptr;
double lastFrame = 0;
bool firstFrameShown = false;

// What one animation frame may spend rasterising the next scene's sprites, in seconds: the game
// draws between the pieces, so the loading bar keeps moving while the sprites are made.
constexpr double kRasterBudget = 0.012;

void frame() {
  double now = emscripten_get_now() / 1000.0;
  double dt = lastFrame > 0 ? now - lastFrame : 1.0 / 60;
  lastFrame = now;
  if (!host->frame(dt)) {
    emscripten_cancel_main_loop();
    EM_ASM({ if (Module.gameEnded) Module.gameEnded(); });
    return;
  }
  engine::Resources::workInline(kRasterBudget);
  if (!firstFrameShown) {
    firstFrameShown = true;
    EM_ASM({ if (Module.firstFrame) Module.firstFrame(); });
  }
}

}  // namespace

// The page calls this when the tab is hidden or shown: no animation frames come while it is hidden,
// so the game handles the event in a frame of no time.
extern "C" EMSCRIPTEN_KEEPALIVE void bloom_web_pump() {
  if (host) host->frame(0);
}

// For the page's tools: the game time in seconds, and holding it still while the picture is drawn
// on (the browser test takes its picture of a moving menu at a known time).
extern "C" EMSCRIPTEN_KEEPALIVE double bloom_web_game_time() { return host ? host->runtime().time().time : 0; }
extern "C" EMSCRIPTEN_KEEPALIVE void bloom_web_hold_time(int hold) {
  if (host) host->runtime().paused = hold != 0;
}

int main(int argc, char** argv) {
  bloom_web_keep_runtime();
  std::vector<std::string> args(argv + 1, argv + argc);
  bloom::ParseResult parsed = bloom::parseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "bloomspa: %s\n", parsed.error.c_str());
    return 2;
  }
  try {
    // Without worker threads an encoded copy of every raster would cost the main thread as much
    // as rasterising again, so the browser keeps its rasters in memory only.
    engine::Resources::store().setDiskCache(false);
    // Lives until the page goes away: the browser owns the loop from here on.
    host = new bloom::GameHost(parsed.options);
    if (int code = host->setUp(); code != 0) return code;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bloomspa: %s\n", e.what());
    return 1;
  }
  emscripten_set_main_loop(frame, 0, 1);
  return 0;
}
