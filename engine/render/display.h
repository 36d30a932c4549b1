#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/core/math.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace engine {

struct DisplayOptions {
  bool headless = false;     // no window: draw in software into a picture in memory
  int width = 0, height = 0; // 0: 540 x 960 window points, or 1080 x 1920 pixels headless
  bool fullscreen = false;
  bool resizable = true;
  bool software = false;     // skip the accelerated renderer
  bool vsync = true;
  // Losing window focus pauses the game. Phones always pause on focus loss; on desktop it is a choice.
  bool pauseOnFocusLoss = false;
  std::string title = "Bloom Spa";
};

// The surface the game draws on: a portrait SDL window with an accelerated renderer (software when
// that fails), or headless a software renderer into an in-memory picture. It keeps Screen::size()
// equal to the renderer's output size in pixels, which on a high-DPI display is larger than the
// window's size in points. It also runs the event pump, which pauses the game while the app is in
// the background.
class Display {
 public:
  explicit Display(const DisplayOptions& options = {});  // throws std::runtime_error when SDL fails
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  bool headless() const { return headless_; }
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Window* window() const { return window_; }
  // The picture size in device pixels.
  Vec2 size() const { return {float(width_), float(height_)}; }
  // Device pixels per window point (mouse and touch positions come in points).
  Vec2 pixelsPerPoint() const;
  // Whether the renderer is SDL's software one.
  bool software() const;

  void present();
  // The picture as RGBA8 pixels (what was drawn since the last present).
  Image readPixels() const;
  // Writes the picture to a PNG file; false (with a log line) on failure.
  bool savePng(const std::string& path) const;

  // Handles every pending event: quit requests, size changes, going to the background and coming
  // back, focus. Every other event (pointer, touch, keys, window) goes to `forward`. Returns false
  // once the player asked to quit.
  bool pumpEvents(const std::function<void(const SDL_Event&)>& forward = {});
  // Handles one event as the pump would; returns false for a quit request.
  bool handleEvent(const SDL_Event& e);

  // True while the app is in the background (or unfocused, when that pauses).
  bool paused() const { return pauseReasons_ != 0; }
  // Called with true when the app pauses and false when it resumes (sound, stored settings).
  void addPauseListener(std::function<void(bool paused)> fn) { pauseListeners_.push_back(std::move(fn)); }

 private:
  enum PauseReason { Background = 1, Focus = 2, Minimized = 4 };
  void setPauseReason(int reason, bool on);
  void refreshSize();

  bool headless_;
  bool pauseOnFocusLoss_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  int width_ = 0, height_ = 0;
  int pauseReasons_ = 0;
  bool pausedBefore_ = false;  // Runtime::paused as it was before we paused it
  std::vector<std::function<void(bool)>> pauseListeners_;
};

}  // namespace engine
