#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

// Scales a full-screen world picture (a scene's background) so that it covers the main camera's
// whole view: on a tall 9:21 phone the 1440 x 1920 backgrounds would leave bands above and
// below. The picture is never shrunk below its authored scale.
class CoverScreen : public engine::Component {
 public:
  void start() override;
  void lateUpdate() override;

 private:
  void fit();
  engine::Vec2 authored_{0, 0};
  engine::Vec2 lastView_{0, 0};
};
