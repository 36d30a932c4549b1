#pragma once
#include <memory>
#include <string>

#include "app/options.h"

namespace engine {
class Runtime;
class EventSystem;
class SceneManager;
}  // namespace engine

namespace bloom {

class Autoplay;

// Everything a run of the game needs, built from the command line: the data folder, the trace,
// the display (window or headless), the renderer, sound, input, the scene manager, the bot.
// The program runs it to the end; tests drive it frame by frame.
class GameHost {
 public:
  explicit GameHost(Options options);
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  // Builds the services and loads the first scene; returns an exit code (0: ready).
  int setUp();
  // Runs frames until the player quits, --until is reached or the bot is done; returns an exit code.
  int loop();
  void screenshot(const std::string& label);
  // Closes the recording; the exit code of a run whose trace, recording or screenshots could
  // not all be written (1), else 0.
  int finishOutputs();
  // One frame of the fixed step, as a headless run makes it.
  void step();
  // One frame of a windowed run driven from outside (the browser's animation frame): the pending
  // events, then `dt` seconds of game time (at most 0.1). False once the player asked to quit.
  bool frame(double dt);

  engine::Runtime& runtime();
  engine::EventSystem& input();
  engine::SceneManager& scenes();
  Autoplay* bot();
  // The bot has played once round the levels that exist.
  bool finished() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The program: a host run to its end.
class GameApp {
 public:
  explicit GameApp(Options options);
  int run();

 private:
  GameHost host_;
};

// The scene the game opens with.
inline constexpr const char* kFirstScene = "Splash";

}  // namespace bloom
