// Random pointer input in every scene (seeded, so a failure can be replayed): presses, drags,
// releases, positions off screen and rapid double presses. Nothing may crash or corrupt state, and
// afterwards the bot must still finish the level. BLOOM_SOAK_EVENTS makes the soak longer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "app/game_app.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/input/event_system.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/temp_dir.h"
#include "tools/autoplay/autoplay.h"

namespace {

int eventsPerScene() {
  const char* e = std::getenv("BLOOM_SOAK_EVENTS");
  return e ? std::max(100, std::atoi(e)) : 3000;
}

std::vector<std::string> soakScenes() {
  std::vector<std::string> out;
  const char* build = std::getenv("BLOOM_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "scenes";
  for (const char* s : {"Splash", "MainMenu", "Loading", "Prototype", "Face4_Treatment", "Face2_Treatment"})
    if (std::filesystem::exists(dir / (std::string(s) + ".json"))) out.push_back(s);
  return out;
}

class Soak : public ::testing::TestWithParam<std::string> {};

TEST_P(Soak, RandomInputThenTheBotStillFinishes) {
  const std::string scene = GetParam();
  bloomtest::TempDir data("soak_" + scene);
  bloom::Options o;
  o.headless = true;
  o.autoplay = true;
  o.scene = scene;
  o.dataDir = data.path().string();
  const char* build = std::getenv("BLOOM_BUILD_DIR");
  o.root = build ? build : ".";
  engine::Trace::startRecording();
  bloom::GameHost host(o);
  ASSERT_EQ(host.setUp(), 0);
  host.bot()->setEnabled(false);

  std::mt19937 rng(std::hash<std::string>{}(scene));
  engine::Vec2 screen = engine::Screen::size();
  std::uniform_real_distribution<float> x(-200, screen.x + 200), y(-200, screen.y + 200);
  auto& es = host.input();
  int events = eventsPerScene();
  for (int i = 0; i < events; ++i) {
    engine::Vec2 p{x(rng), y(rng)};
    switch (rng() % 8) {
      case 0: es.down(p); break;
      case 1: es.up(p); break;
      case 2: es.down(p); es.up(p); es.down(p); es.up(p); break;  // a rapid double press
      case 3: es.down(p, 2); break;                              // a second finger
      default: es.move(p); break;
    }
    if (i % 3 == 0) host.step();
  }
  // Every finger lifts, as fingers do.
  es.up({0, 0});
  es.up({0, 0}, 2);
  for (int i = 0; i < 5; ++i) host.step();

  // After the soak the bot must still finish the level it is in.
  std::string now = host.scenes().activeSceneName();
  if (now.rfind("Face", 0) == 0) {
    host.bot()->setEnabled(true);
    double until = host.runtime().time().time + 900;
    while (engine::Trace::recorded("level_end").empty() && host.runtime().time().time < until && !host.bot()->failed()) host.step();
    EXPECT_FALSE(host.bot()->failed()) << host.bot()->failure();
    EXPECT_FALSE(engine::Trace::recorded("level_end").empty()) << "the bot did not finish " << now << " after the soak; it last did:\n" << [] {
      std::string out;
      auto acts = engine::Trace::recorded("autoplay");
      for (size_t i = acts.size() > 8 ? acts.size() - 8 : 0; i < acts.size(); ++i) out += acts[i].dump() + "\n";
      auto begun = engine::Trace::recorded("module_begin");
      if (!begun.empty()) out += "last module begun: " + begun.back().dump() + "\n";
      return out;
    }();
  }
  engine::Trace::stopRecording();
}

INSTANTIATE_TEST_SUITE_P(Scenes, Soak, ::testing::ValuesIn(soakScenes()),
                         [](const auto& info) { return info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Soak);

}  // namespace
