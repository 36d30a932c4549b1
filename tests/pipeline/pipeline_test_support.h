#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/input/collider.h"
#include "engine/input/contacts.h"
#include "engine/input/event_system.h"
#include "engine/input/input_types.h"
#include "engine/render/camera.h"
#include "engine/render/render_types.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scratch/scratch_card.h"
#include "engine/storage/settings.h"
#include "pipeline/make_up.h"
#include "pipeline/makeover_selection.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "pipeline/pimple_pinch.h"
#include "pipeline/pipeline_types.h"
#include "shell/play_sound.h"

namespace pipetest {

using namespace engine;

// A sprite painted in memory in one colour (fully opaque unless told), `size` reference pixels.
class SolidSprite : public Sprite {
 public:
  explicit SolidSprite(Vec2 size, std::string name = "solid", uint8_t alpha = 255) {
    size_ = size;
    name_ = path_ = std::move(name);
    auto img = std::make_shared<Image>();
    img->width = int(size.x);
    img->height = int(size.y);
    img->rgba.assign(size_t(img->width) * img->height * 4, 200);
    for (size_t i = 3; i < img->rgba.size(); i += 4) img->rgba[i] = alpha;
    img->version = 1;
    image_ = img;
  }
  std::shared_ptr<const Image> image() const override { return image_; }

 private:
  std::shared_ptr<const Image> image_;
};

inline SpriteRef solid(Vec2 size = {100, 100}, std::string name = "solid") { return std::make_shared<SolidSprite>(size, std::move(name)); }

// Stands in for level 3's controller in scenes that name it.
struct LevelCalls : Component {
  int hairDirt = 0;
  void HairDirt_fun() { ++hairDirt; }
};

// Registers every type these tests place, the level stand-ins under the level controllers' names.
inline void registerTestTypes() {
  registerRenderTypes();
  registerInputTypes();
  registerAudioTypes();
  registerScratchTypes();
  registerSoundTypes();
  registerPipelineTypes();
  registerType<LevelCalls>("Face3_Treatment", [](TypeBuilder<LevelCalls>& b) { b.op("HairDirt_fun", &LevelCalls::HairDirt_fun); });
}

// The game's sounds, made by the build's synthesiser.
inline void useBuiltSounds() {
  if (const char* dir = std::getenv("BLOOM_BUILD_DIR")) Audio::setRoot(std::string(dir) + "/assets");
}

// Trace lines carry game time to the microsecond; a time checked against one matches to that.
#define EXPECT_TIME(actual, expected) EXPECT_NEAR((actual), (expected), 1e-6)

// Game seconds of every recorded trace event of this name.
inline std::vector<double> traceTimes(std::string_view name) {
  std::vector<double> out;
  for (auto& e : Trace::recorded(name)) out.push_back(e["t"].get<double>());
  return out;
}
// Game seconds of event `index` of this name; a missing event fails the test and reads NaN.
inline double traceTime(std::string_view name, size_t index = 0) {
  auto times = traceTimes(name);
  if (index < times.size()) return times[index];
  ADD_FAILURE() << "no '" << name << "' event #" << index << " (" << times.size() << " recorded)";
  return std::nan("");
}

// A runtime with input, contacts, the sound service and a default camera: 1080 x 1920 screen, 100
// pixels per world unit, the world origin at the screen centre (540, 960).
class PipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestTypes();
    useBuiltSounds();
    Settings::setDataDir({});
    Screen::setSize(1080, 1920);
    es = &EventSystem::install(rt);
    ContactSystem::install(rt);
    rt.activeScene().create("Sound").addComponent<PlaySound>();
    Trace::startRecording();
    MakeoverSelection::Val_Reset = 0;
  }
  void TearDown() override { Trace::stopRecording(); }

  GameObject& make(const std::string& name, Vec2 pos = {}, GameObject* parent = nullptr) {
    GameObject& o = parent ? parent->addChild(std::make_unique<GameObject>(name)) : rt.activeScene().create(name);
    o.transform().localPosition = {pos, 0};
    return o;
  }
  static Vec2 screenOf(Vec2 world) { return {540 + world.x * 100, 960 - world.y * 100}; }
  static Vec2 screenOf(const GameObject& o) { return screenOf(o.transform().position().xy()); }
  double now() { return rt.time().time; }
  void frame() { rt.step(dt); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Steps frames until game time has reached `t`.
  void runTo(double t) {
    while (now() < t) frame();
  }

  // A tool: a sprite, a 2 x 2 unit collider and a MakeupTool, with rest and exit markers.
  MakeupTool& makeTool(const std::string& name, Vec2 rest = {0, 0}, Vec2 away = {6, 0}) {
    GameObject& o = make(name, away);
    o.addComponent<SpriteRenderer>().sprite = solid({100, 100}, name);
    o.addComponent<BoxCollider2D>().size = {2, 2};
    auto& tool = o.addComponent<MakeupTool>();
    tool.scenePos = &make(name + "_Scene", rest);
    tool.endPos = &make(name + "_End", away);
    tool.posInterval = 0.5f;
    return tool;
  }

  // A card template with the tree the sequencer relies on: child 2 shows the surface.
  ScratchCardManager& makeCardTemplate() {
    GameObject& root = make("CardTemplate");
    auto& mgr = root.addComponent<ScratchCardManager>();
    root.addComponent<ScratchCard>();
    root.addComponent<ScratchProgress>();
    make("Input", {}, &root);
    make("Brush", {}, &root).setActive(false);
    make("Surface", {}, &root).addComponent<SpriteRenderer>();
    root.setActive(false);
    return mgr;
  }

  // A sequencer over a fresh module list, with a card template.
  ModulesControl& makeSequencer(std::vector<MakeUpModule> modules) {
    GameObject& o = make("Modules");
    auto& mu = o.addComponent<MakeUp>();
    mu.scratchCard = &makeCardTemplate();
    mu.makeUpModules = std::move(modules);
    auto& mc = o.addComponent<ModulesControl>();
    mc.makeup = &mu;
    return mc;
  }

  // A MakeOver module over a placeholder at sorting order 10, with `items` makeup items.
  MakeUpModule makeOverModule(MakeupTool& tool, int items, ScratchMode mode = ScratchMode::Erase) {
    MakeUpModule m;
    m.moduleType = ModuleType::MakeOver;
    m.mode = mode;
    GameObject& face = rt.activeScene().find("Face") ? *rt.activeScene().find("Face") : make("Face");
    GameObject& pos = make("Pos" + std::to_string(++placeholders_), {0, 1}, &face);
    pos.addComponent<SpriteRenderer>().sortingOrder = 10;
    m.pos = &pos;
    for (int i = 0; i < items; ++i) m.data.push_back({solid({200, 200}, "item" + std::to_string(i)), solid({10, 10}, "hint")});
    m.tool.push_back(&tool.gameObject());
    m.toolSize = {1, 1};
    return m;
  }

  // The card progress reporter of the current card.
  static ScratchProgress& progress() { return *ModulesControl::manager->gameObject().getComponent<ScratchProgress>(); }
  static ScratchCard& card() { return *ModulesControl::manager->gameObject().getComponent<ScratchCard>(); }

  Runtime rt;
  EventSystem* es = nullptr;
  int placeholders_ = 0;
  double dt = 1.0 / 60;  // drag tests step 1/64 s so their marks fall on frame times exactly
};

}  // namespace pipetest
