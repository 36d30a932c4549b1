#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/assets/sprite.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/input/collider.h"
#include "engine/input/contacts.h"
#include "engine/input/event_system.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scratch/scratch_card.h"
#include "engine/storage/settings.h"
#include "shell/play_sound.h"
#include "shell/rate_us.h"
#include "tests/levels/level_fixture.h"

namespace comptest {

using namespace engine;

// A sprite made in memory (nothing to load), `size` reference pixels, for frame lists.
class MemSprite : public Sprite {
 public:
  explicit MemSprite(std::string name, Vec2 size = {100, 100}) {
    name_ = path_ = std::move(name);
    size_ = size;
    auto img = std::make_shared<Image>();
    img->width = int(size.x);
    img->height = int(size.y);
    img->rgba.assign(size_t(img->width) * img->height * 4, 255);
    img->version = 1;
    image_ = img;
  }
  std::shared_ptr<const Image> image() const override { return image_; }

 private:
  std::shared_ptr<const Image> image_;
};

inline SpriteRef memSprite(const std::string& name, Vec2 size = {100, 100}) { return std::make_shared<MemSprite>(name, size); }

// Every type the game's scenes name, from the game's own catalogue.
inline void registerAll() { leveltest::registerGameTypes(); }

// The build's copy of the game's data: art, synthesised sounds, scenes.
inline std::string buildDir() { return leveltest::buildDir().string(); }
inline void useBuiltAssets() {
  static bool done = [] {
    Resources::reset({.root = buildDir() + "/assets", .cacheDir = {}, .diskCache = false, .rasterScale = 1, .workers = 2});
    return true;
  }();
  (void)done;
  Audio::setRoot(buildDir() + "/assets");
}

// A runtime with input and contacts on a 1080 x 1920 screen with the default view: 100 pixels per
// world unit, the world origin at the screen centre (540, 960). Steps of 1/64 s keep every game
// time a whole number of frames, so "first frame at or after t" is exactly t.
class ComponentTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 64;

  void SetUp() override {
    registerAll();
    useBuiltAssets();
    Settings::setDataDir({});
    Screen::setSize(1080, 1920);
    rt.time().fixedStep = kStep;
    es = &EventSystem::install(rt);
    ContactSystem::install(rt);
    Trace::startRecording();
  }
  void TearDown() override { Trace::stopRecording(); }

  GameObject& make(const std::string& name, Vec2 pos = {}, GameObject* parent = nullptr) {
    GameObject& o = parent ? parent->addChild(std::make_unique<GameObject>(name)) : rt.activeScene().create(name);
    o.transform().localPosition = {pos, 0};
    return o;
  }
  static Vec2 screenOf(Vec2 world) { return Camera::mainView().worldToScreen(world, Screen::size()); }
  static Vec2 worldOf(Vec2 screen) { return Camera::mainView().screenToWorld(screen, Screen::size()); }
  double now() const { return const_cast<Runtime&>(rt).time().time; }
  void frame() { rt.step(kStep); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Steps until game time has reached `t`.
  void runTo(double t) {
    while (now() < t - 1e-9) frame();
  }

  // Presses at a world point and runs the frame.
  void press(Vec2 world) {
    es->down(screenOf(world));
    frame();
  }
  void moveTo(Vec2 world) {
    es->move(screenOf(world));
    frame();
  }
  void release(Vec2 world) {
    es->up(screenOf(world));
    frame();
  }

  Runtime rt;
  EventSystem* es = nullptr;
};

}  // namespace comptest
