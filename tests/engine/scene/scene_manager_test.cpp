/*
 * Runs small scenes in a real Runtime and checks when a scene change takes effect and what
 * survives it. Test components write lines with names and game times into a shared journal, and
 * the tests compare that journal, the trace and the log with the expected order of events. A load
 * requested with loadScene waits for the end of the frame, so the tests step the runtime after it,
 * while loadSceneNow acts at once. Failed loads must leave the running scene untouched.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/trace.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/scene/fixture_types.h"
#include "tests/engine/scene/scene_test_support.h"

using namespace engine;
using scenetest::joined;
using scenetest::TempScenes;

namespace {

// Shared through a function because the loader creates the components from JSON and the tests
// cannot hand them a reference. It outlives a single test, so SetUp has to clear it.
std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

// Game time, not wall time, rounded to two decimals: a tick at 0.8667 s is noted as 0.87.
std::string now() {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", Runtime::current().time().time);
  return buf;
}

// Notes a tick every 0.25 s of game time from its awakening, for as long as it lives.
struct Ticker : Component {
  std::string tag;
  void awake() override { startRoutine("tick", tick()); }
  void onDestroy() override { journal().push_back(tag + " destroyed"); }
  Routine tick() {
    for (;;) {
      // At 60 frames a second a wait of 0.25 s is 15 whole frames, which puts the ticks of an
      // object that woke at 0 on 0.25, 0.50, 0.75 and so on.
      co_await wait(0.25);
      journal().push_back(tag + " " + now());
    }
  }
};

// Asks for scene `next` in its first update.
struct Switcher : Component {
  std::string next;
  void update() override {
    if (next.empty()) return;
    SceneManager::current().loadScene(next);
    journal().push_back("asked for " + next);
    // Clearing makes the request a single one; otherwise every later update would ask again. It
    // comes last because the two lines above still need the name.
    next.clear();
  }
  // Runs after update in the same frame, and so shows whether the request has already changed the
  // active scene.
  void lateUpdate() override { journal().push_back("late update in " + Runtime::current().activeScene().name); }
};

// Marks its object to survive scene loads.
struct Keeper : Component {
  void awake() override { Runtime::current().dontDestroyOnLoad(gameObject()); }
};

class SceneManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::registerTypes();
    // The text "tag" is the key used in the JSON below and must match it.
    registerType<Ticker>("Ticker", [](TypeBuilder<Ticker>& b) { b.field("tag", &Ticker::tag); });
    registerType<Switcher>("Switcher", [](TypeBuilder<Switcher>& b) { b.field("next", &Switcher::next); });
    registerType<Keeper>("Keeper");
    journal().clear();
    scenes.write("A.json", R"({"scene": "A", "objects": [
        {"name": "Music", "components": [{"type": "Keeper"}, {"type": "Ticker", "tag": "music"}]},
        {"name": "Old", "components": [{"type": "Ticker", "tag": "old"}]}]})");
    scenes.write("B.json", R"({"scene": "B", "objects": [{"name": "New", "components": [{"type": "Ticker", "tag": "new"}]}]})");
    scenes.write("Switching.json", R"({"scene": "Switching", "objects": [{"name": "S", "components": [{"type": "Switcher", "next": "B"}]}]})");
    // Two faults on purpose: a number for a text field and a misspelt component type.
    scenes.write("Broken.json", R"({"scene": "Broken", "objects": [{"name": "X", "components": [{"type": "Ticker", "tag": 5}, {"type": "Tickr"}]}]})");
  }
  bool journalHas(const std::string& line) const { return std::find(journal().begin(), journal().end(), line) != journal().end(); }

  TempScenes scenes;
  // Declared after the folder and before the manager, which is built from both. Members are
  // destroyed in reverse order, so the manager goes while its runtime still exists.
  Runtime rt;
  SceneManager manager{rt, scenes.dir()};
};

// The two watchers pin down the moment of the switch: the old scene is still active at the end of
// the frame, and the new one is already there when the same frame draws.
TEST_F(SceneManagerTest, ASceneRequestedDuringAFrameLoadsAtItsEnd) {
  ASSERT_TRUE(manager.loadSceneNow("Switching")) << joined(manager.lastErrors());
  std::vector<std::string> phases;
  rt.addSystem(Phase::EndOfFrame, "watch", [&] { phases.push_back("end of frame in " + rt.activeScene().name); });
  rt.addSystem(Phase::Draw, "watch", [&] { phases.push_back("draw in " + rt.activeScene().name); });
  // Started after the first load, so the trace holds just the one caused by the Switcher.
  Trace::startRecording();
  rt.step(1.0 / 60);
  Trace::stopRecording();
  EXPECT_EQ(journal(), (std::vector<std::string>{"asked for B", "late update in Switching"}));
  EXPECT_EQ(phases, (std::vector<std::string>{"end of frame in Switching", "draw in B"}));
  EXPECT_EQ(manager.activeSceneName(), "B");
  EXPECT_EQ(rt.activeScene().name, "B");
  auto loads = Trace::recorded("scene_load");
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0]["scene"], "B");
  // The trace keeps times to six decimals, so the runtime's clock is rounded the same way: 1/60
  // becomes 0.016667.
  EXPECT_DOUBLE_EQ(loads[0]["t"].get<double>(), std::round(rt.time().time * 1e6) / 1e6);
}

TEST_F(SceneManagerTest, PersistentObjectsSurviveAndOldRoutinesNeverResume) {
  ASSERT_TRUE(manager.loadSceneNow("A")) << joined(manager.lastErrors());
  GameObject* music = rt.find("Music");
  // A Ref turns false when its object is destroyed, which a plain pointer could not tell.
  Ref<GameObject> old(rt.find("Old"));
  rt.advance(0.6);
  manager.loadScene("B");
  EXPECT_TRUE(old) << "nothing happens before the frame ends";
  rt.advance(1.0);
  EXPECT_FALSE(old);
  // The same address, so Music was carried over and not built anew.
  EXPECT_EQ(rt.find("Music"), music);
  EXPECT_EQ(rt.find("Old"), nullptr);
  ASSERT_NE(rt.find("New"), nullptr);
  // The old ticker was waiting for 0.75 when its scene went; it never ticks again.
  std::vector<std::string> oldLines, musicLines;
  for (auto& l : journal()) {
    if (l.rfind("old", 0) == 0) oldLines.push_back(l);
    if (l.rfind("music", 0) == 0) musicLines.push_back(l);
  }
  EXPECT_EQ(oldLines, (std::vector<std::string>{"old 0.25", "old 0.50", "old destroyed"}));
  // The persistent ticker keeps its rhythm across the load; the clock stops at 0.6 + 1.0 = 1.6,
  // before the tick due at 1.75.
  EXPECT_EQ(musicLines, (std::vector<std::string>{"music 0.25", "music 0.50", "music 0.75", "music 1.00", "music 1.25", "music 1.50"}));
  // The new scene's ticker woke with its scene, in the frame at 0.6167.
  EXPECT_TRUE(journalHas("new 0.87"));
  EXPECT_TRUE(journalHas("new 1.37"));
}

TEST_F(SceneManagerTest, ASceneWithErrorsLeavesTheGameWhereItWas) {
  ASSERT_TRUE(manager.loadSceneNow("A")) << joined(manager.lastErrors());
  Ref<GameObject> old(rt.find("Old"));
  LogCapture log;
  Trace::startRecording();
  for (const char* bad : {"Broken", "Nowhere"}) {
    manager.loadScene(bad);
    // The failure shows up only when a frame ends, so a step has to follow the request.
    rt.step(1.0 / 60);
    EXPECT_TRUE(old) << bad;
    EXPECT_EQ(manager.activeSceneName(), "A");
    EXPECT_EQ(rt.activeScene().name, "A");
    EXPECT_FALSE(manager.lastErrors().empty());
  }
  // The two steps above cover just 0.03 s, so the tick at 0.25 falls after both failed loads and
  // proves that the routine outlived them.
  rt.advance(0.5);
  Trace::stopRecording();
  EXPECT_TRUE(journalHas("old 0.25")) << "the old scene's routines go on";
  EXPECT_TRUE(log.contains("scenes/Broken.json: object 'X': field 'tag' of component Ticker: expected a text", LogLevel::Error));
  EXPECT_TRUE(log.contains("unknown component type 'Tickr'", LogLevel::Error));
  EXPECT_TRUE(log.contains("unknown scene 'Nowhere'", LogLevel::Error));
  // Broken gives two errors and Nowhere one, each traced separately.
  EXPECT_EQ(Trace::recorded("error").size(), 3u);
  EXPECT_TRUE(Trace::recorded("scene_load").empty());

  EXPECT_TRUE(manager.loadSceneNow("B"));
  // A successful load empties the list left by the failed one.
  EXPECT_TRUE(manager.lastErrors().empty());
  EXPECT_FALSE(old);
}

TEST_F(SceneManagerTest, HooksHearEverySuccessfulLoadOnceTheSceneIsAlive) {
  LogCapture quiet;
  std::vector<std::string> heard;
  auto id = manager.onSceneLoaded([&](Scene& s) {
    // An empty scene has no first root, so it is checked before front() is called.
    GameObject* first = s.roots().empty() ? nullptr : s.roots().front().get();
    heard.push_back(s.name + (first && first->activeInHierarchy() ? " alive" : " not alive"));
  });
  manager.loadSceneNow("B");
  manager.loadSceneNow("Broken");
  manager.loadScene("A");
  manager.loadScene("B");  // the last request of a frame wins
  rt.step(1.0 / 60);
  manager.removeSceneLoadedHook(id);
  manager.loadSceneNow("A");
  // Two entries for five requests: Broken fails, A is displaced by B within the frame, and the
  // final A comes after the hook was removed.
  EXPECT_EQ(heard, (std::vector<std::string>{"B alive", "B alive"}));
}

TEST_F(SceneManagerTest, ALoadAskedOfAManagerThatIsGoneDoesNothing) {
  ASSERT_TRUE(manager.loadSceneNow("A"));
  {
    // The inner block ends this manager's life before the frame is stepped, with its request still
    // pending. Afterwards the outer manager must be the current one again.
    SceneManager other(rt, scenes.dir());
    other.loadScene("B");
  }
  rt.step(1.0 / 60);
  EXPECT_EQ(rt.activeScene().name, "A");
  EXPECT_EQ(&SceneManager::current(), &manager);
}

}  // namespace
