#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/runtime.h"
#include "engine/tween/tween.h"

namespace engine::testing {

// A component whose per-frame hooks run whatever the test sets; also owns callbacks and routines.
struct Probe : Component {
  std::function<void()> onUpdate, onLate;
  void update() override {
    if (onUpdate) onUpdate();
  }
  void lateUpdate() override {
    if (onLate) onLate();
  }
};

// A component with plain values to tween through accessors.
struct Gauge : Component {
  float level = 0;
  Color tint{1, 1, 1, 1};
  int writes = 0;
};

// A runtime with a probe object in the active scene.
class TweenTest : public ::testing::Test {
 protected:
  Runtime rt;
  GameObject& probeObject = rt.activeScene().create("Probe");
  Probe& probe = probeObject.addComponent<Probe>();

  GameObject& make(std::string name, Vec3 pos = {}) {
    GameObject& o = rt.activeScene().create(std::move(name));
    o.transform().localPosition = pos;
    return o;
  }
  double now() { return rt.time().time; }
  // Steps frames of `dt` until game time reaches `until`.
  void runTo(double until, double dt) {
    while (rt.time().time + dt * 0.5 < until) rt.step(dt);
  }
};

}  // namespace engine::testing
