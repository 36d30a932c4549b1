#pragma once
#include <cstdint>

namespace engine {

enum class Clock { Scaled, Unscaled };

// Game time. `time` and `unscaledTime` read the current moment: the frame's time, or while the
// scheduler runs a due event, that event's exact due time.
struct Time {
  double time = 0;
  double unscaledTime = 0;
  double deltaTime = 0;
  double unscaledDeltaTime = 0;
  double timeScale = 1;
  uint64_t frameCount = 0;
  // Headless runs step this fixed amount per frame.
  double fixedStep = 1.0 / 60.0;

  double now(Clock c) const { return c == Clock::Scaled ? time : unscaledTime; }
};

}  // namespace engine
