/*
 * Makes an SDL renderer over either a window or an in-memory surface, and keeps Screen's size
 * equal to the renderer's output. Events enter through pumpEvents, which hands each one to
 * handleEvent; size changes go on to refreshSize and lifecycle or focus changes to setPauseReason.
 * That last step merges several pause causes into one state, writes it to the current Runtime and
 * tells the listeners. Setup failures throw, while failed screenshots are logged and reported to
 * the caller.
 */
#include "engine/render/display.h"

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/render/screen.h"

namespace engine {

namespace {

#if defined(__ANDROID__) || defined(__IPHONEOS__)
// Ored into pauseOnFocusLoss_ by the constructor, so on a phone the option cannot turn focus
// pausing off.
constexpr bool kPhone = true;
#else
constexpr bool kPhone = false;
#endif

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + SDL_GetError()); }

}  // namespace

// Opens the window and renderer, or the in-memory picture when headless.
Display::Display(const DisplayOptions& o) : headless_(o.headless), pauseOnFocusLoss_(o.pauseOnFocusLoss || kPhone) {
  // Headless mode starts events without video, so it needs no display, yet pumpEvents still works.
  Uint32 systems = headless_ ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  if (SDL_InitSubSystem(systems) != 0) fail("could not start SDL");
  if (headless_) {
    // Each side falls back on its own: width 500 with height 0 gives 500 x 1920.
    int w = o.width > 0 ? o.width : int(kReferenceWidth), h = o.height > 0 ? o.height : int(kReferenceHeight);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) fail("could not make the headless picture");
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) fail("could not make the software renderer");
  } else {
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (o.resizable ? SDL_WINDOW_RESIZABLE : 0) |
                   (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    int w = o.width > 0 ? o.width : 540, h = o.height > 0 ? o.height : 960;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) fail("could not open the window");
    if (!o.software)
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    // Reached with no renderer either because software was asked for or because the accelerated
    // one failed; only the failure is worth a warning.
    if (!renderer_) {
      if (!o.software) Log::warn(std::string("no accelerated renderer, drawing in software: ") + SDL_GetError());
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) fail("could not make a renderer");
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // Screen must know the size before the first frame, without waiting for a size event.
  refreshSize();
}

// Frees the renderer, the window or picture, and releases SDL.
Display::~Display() {
  // The renderer draws into the surface or window, so it goes first.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  // SDL counts subsystem starts, so these flags must match the ones the constructor used.
  SDL_QuitSubSystem(headless_ ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Reads the output size and tells Screen.
void Display::refreshSize() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
    if (surface_) w = surface_->w, h = surface_->h;
  }
  width_ = w;
  height_ = h;
  Screen::setSize(w, h);
}

// Output pixels over window points; 1 headless.
Vec2 Display::pixelsPerPoint() const {
  if (!window_) return {1, 1};
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w <= 0 || h <= 0) return {1, 1};
  // A 540-point-wide window with 1080 pixels of output gives 2.
  return {float(width_) / float(w), float(height_) / float(h)};
}

// Asks the renderer what it is.
bool Display::software() const {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// Shows the frame (headless there is nothing to show).
void Display::present() { SDL_RenderPresent(renderer_); }

// Copies the current render target out as RGBA8.
Image Display::readPixels() const {
  Image img;
  img.width = width_;
  img.height = height_;
  // Widening to size_t first keeps the product out of int arithmetic.
  img.rgba.resize(size_t(width_) * height_ * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), width_ * 4) != 0) {
    Log::error(std::string("could not read the picture back: ") + SDL_GetError());
    // An empty image is the failure signal savePng tests for.
    img = {};
  }
  return img;
}

// Reads the picture and hands it to SDL_image.
bool Display::savePng(const std::string& path) const {
  Image img = readPixels();
  if (img.rgba.empty()) return false;
  // The surface borrows img's pixels rather than copying them, so img has to outlive it.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img.rgba.data(), img.width, img.height, 32, img.width * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) Log::error("could not write the screenshot '" + path + "': " + SDL_GetError());
  if (s) SDL_FreeSurface(s);
  return ok;
}

// Drains SDL's queue.
bool Display::pumpEvents(const std::function<void(const SDL_Event&)>& forward) {
  bool running = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    bool app = e.type == SDL_QUIT || (e.type >= SDL_APP_TERMINATING && e.type <= SDL_APP_DIDENTERFOREGROUND);
    // A quit request doesn't stop the loop: the remaining events are still handled and forwarded.
    if (!handleEvent(e)) running = false;
    if (!app && forward) forward(e);
  }
  return running;
}

// Quit, lifecycle and window events; everything else is left to the caller.
bool Display::handleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      return false;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      // Both background events set the same bit, so the second changes nothing.
      setPauseReason(Background, true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      setPauseReason(Background, false);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        // Window events also reach the forward callback, which therefore runs after Screen has the
        // new size.
        case SDL_WINDOWEVENT_SIZE_CHANGED: refreshSize(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: if (pauseOnFocusLoss_) setPauseReason(Focus, true); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: setPauseReason(Focus, false); break;
        case SDL_WINDOWEVENT_MINIMIZED: setPauseReason(Minimized, true); break;
        case SDL_WINDOWEVENT_RESTORED: setPauseReason(Minimized, false); break;
#ifdef __EMSCRIPTEN__
        // In a browser the tab being hidden is the app going to the background.
        case SDL_WINDOWEVENT_HIDDEN: setPauseReason(Background, true); break;
        case SDL_WINDOWEVENT_SHOWN: setPauseReason(Background, false); break;
#endif
        default: break;
      }
      break;
    default:
      break;
  }
  return true;
}

// Pauses on the first reason, resumes when the last one is gone, restoring what the game had set.
void Display::setPauseReason(int reason, bool on) {
  int before = pauseReasons_;
  pauseReasons_ = on ? (pauseReasons_ | reason) : (pauseReasons_ & ~reason);
  // Only a change between no reasons and some goes further. Losing focus (2), entering the
  // background (3), returning (1 bit cleared, 2) and regaining focus (0) pauses once and resumes
  // once.
  if ((before == 0) == (pauseReasons_ == 0)) return;
  bool nowPaused = pauseReasons_ != 0;
  if (Runtime::exists()) {
    Runtime& rt = Runtime::current();
    // Saved only on the way into a pause; a game that had already paused itself stays paused after
    // the resume.
    if (nowPaused) pausedBefore_ = rt.paused;
    rt.paused = nowPaused || pausedBefore_;
  }
  Trace::event(nowPaused ? "app_pause" : "app_resume");
  // Iterating over a copy lets a listener call addPauseListener without invalidating the loop; the
  // newcomer is first called at the next change.
  auto listeners = pauseListeners_;
  for (auto& fn : listeners) fn(nowPaused);
}

}  // namespace engine
