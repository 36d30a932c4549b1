// Plays level 5 from a fresh start to its Next button with the pointer, the way a finger does: it
// rubs each tool over its card, carries each pinch tool onto its target and drags the three
// bandages onto the cheek; then checks what the level reported on the way and where Next goes.
#include <cstdio>
#include <cstdlib>

#include "engine/fx/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_text.h"
#include "tests/levels/level05/level05_test_support.h"
#include "tests/levels/on_screen.h"

namespace level05test {
namespace {

class PlayTest : public Level5Test {
 protected:
  static int moduleAt(const std::vector<json>& begins, double t) {
    for (int i = int(begins.size()) - 1; i >= 0; --i)
      if (t >= begins[size_t(i)]["t"].get<double>()) return i;
    return -1;
  }
};

TEST_F(PlayTest, FreshStartPlaysToNextAndGoesOnToLevelSix) {
  // With BLOOM_LEVEL5_SHOTS set to a folder, the run leaves a picture of every module under way,
  // the hand's squeeze, each bandage placed, the countdown and the finale.
  std::unique_ptr<Shots> shots;
  if (const char* dir = std::getenv("BLOOM_LEVEL5_SHOTS")) shots = std::make_unique<Shots>(dir, 540, 960);
  ASSERT_TRUE(loadLevel5());
  size_t begun = 0, drops = 0;
  bool finaleShot = false;
  auto later = [&](double s, std::string name) {
    if (shots) probe(now() + s, [&, name] { shots->take(rt, name); });
  };
  finger->onFrame = [&] {
    auto b = Trace::recorded("module_begin");
    for (; begun < b.size(); ++begun) {
      char name[32];
      std::snprintf(name, sizeof name, "m%02zu-under-way", begun + 1);
      later(begun + 1 == 3 ? 6.5 : 4.0, name);
      if (begun + 1 == 6) later(1.2, "m06-jar-opening");
    }
    auto a = Trace::recorded("advert_break");
    if (a.size() == 3 && a.back()["phase"] == "begin" && drops == 0) {
      drops = 1;  // the break of module 5's end: the hand comes after it
      later(7.65, "m05-hand-squeezes");
      later(8.9, "m05-hand-leaves");
    }
    if (!finaleShot && !Trace::recorded("level_end").empty()) {
      finaleShot = true;
      later(0, "m12-finale");
    }
  };
  // What each module brought in has left the screen 0.8 s after the next module began (the kits of
  // modules 3, 6 and 8 leave with their tools), the hand once module 6 has begun, and at the finale.
  const char* const broughtIn[] = {"CleansingPad", "ToningBrush", "Tool3_Parent", "Tool4_Kit", "Tool5_Parent", "Tool8_Parent",
                                   "Tool7", "Tool10_Parent", "ShadowBrush", "Tool12_Parent", "KabukiBrush", "Tool14_Parent"};
  std::vector<std::string> leftBehind;
  auto lookBack = [&](size_t upTo, const std::string& when) {
    for (size_t j = 0; j < upTo; ++j)
      if (std::string seen = drawnOnScreen(at(broughtIn[j])); !seen.empty()) leftBehind.push_back(seen + " " + when);
    if (upTo >= 5)
      if (std::string seen = drawnOnScreen(at("Hand")); !seen.empty()) leftBehind.push_back(seen + " " + when);
  };
  size_t watched = 0;
  auto watchExits = [&] {
    auto b = Trace::recorded("module_begin");
    for (; watched < b.size(); ++watched) {
      size_t k = watched;
      probe(b[k]["t"].get<double>() + 0.8, [&, k] { lookBack(k, "in module " + std::to_string(k + 1)); });
    }
  };
  auto shotsOnFrame = finger->onFrame;
  finger->onFrame = [&, shotsOnFrame] {
    shotsOnFrame();
    watchExits();
  };
  // The countdown: a picture at each number.
  bool countdownShots = false;
  double start = now();
  bool shown = playWithBandages([&] {
    if (!countdownShots && at("DimCanvas/DimLC/Count").activeSelf()) {
      countdownShots = true;
      later(0.3, "m07-countdown-3");
      later(2.7, "m07-countdown-1");
    }
    return at("LevelFrame/NextBtn").activeInHierarchy();
  }, start + 900);
  ASSERT_TRUE(shown) << "the Next button never showed; stuck in module " << ModulesControl::instance->scratchNum + 1;
  double played = now() - start;
  lookBack(12, "at the finale");
  for (const std::string& l : leftBehind) ADD_FAILURE() << "still on screen: " << l;

  // Every module began and ended, in order.
  auto begins = Trace::recorded("module_begin"), ends = Trace::recorded("module_end");
  ASSERT_EQ(begins.size(), 12u);
  ASSERT_EQ(ends.size(), 12u);
  std::vector<std::string> types;
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(begins[size_t(i)]["module"], i);
    EXPECT_EQ(ends[size_t(i)]["module"], i);
    if (i > 0) EXPECT_LE(ends[size_t(i - 1)]["t"].get<double>(), begins[size_t(i)]["t"].get<double>());
    types.push_back(begins[size_t(i)]["type"]);
  }
  EXPECT_EQ(types, (std::vector<std::string>{"MakeOver", "MakeOver", "PimplePinch", "PimplePinch", "PimplePinch", "PimplePinch",
                                             "PimplePinch", "MakeOver", "MakeOver", "MakeOver", "MakeOver", "MakeOver"}));
  // Advert breaks at the ends of modules 2, 5, 6, 8 and 10, and the finale's (module 12's end).
  std::vector<int> where;
  for (auto& e : Trace::recorded("advert_break"))
    if (e["phase"] == "begin") where.push_back(moduleAt(begins, e["t"].get<double>()) + 1);
  EXPECT_EQ(where, (std::vector<int>{2, 5, 6, 8, 10, 12}));
  int interstitials = 0;
  for (auto& e : Trace::recorded("ad"))
    if (e.value("call", "") == "interstitial" && e.value("index", -1) == 4) ++interstitials;
  EXPECT_EQ(interstitials, 6);
  EXPECT_EQ(Trace::recorded("level_end").size(), 1u);
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
  std::printf("level 5 played in %.2f game seconds with %d gestures\n", played, finger->gestures);

  // The bandage game left the cheek clear: pimples, bandages and the dim are gone, the face settled.
  for (const char* off : {"BandageObj", "DimCanvas/DimLC"}) EXPECT_FALSE(at(off).activeSelf()) << off;
  for (const char* off : {"Pimple_1", "Pimple_P2"}) EXPECT_FALSE(at(kPimples + off).activeSelf()) << off;
  EXPECT_FALSE(at("Face/FaceLayers/SpaModule6").activeSelf());
  EXPECT_FALSE(at("Face/Cap").activeSelf());
  auto spritePath = [&](std::string_view path) {
    auto* r = at(path).getComponent<SpriteRenderer>();
    return r && r->sprite ? r->sprite->path() : std::string();
  };
  EXPECT_EQ(spritePath("BG"), "Obj/BG_Ch5");
  EXPECT_EQ(spritePath("Face/Body"), "Obj/Ch5_Body");
  EXPECT_TRUE(at("Face/FaceLayers/FinishedLook").activeSelf());
  EXPECT_TRUE(comp<ParticleSystem>("Particles_BP").isPlaying());
  EXPECT_TRUE(at("LevelFrame/FrameObj").activeSelf());

  // Next stores the progress and goes through the loading scene to level 6.
  std::string loaded;
  scenes->onSceneLoaded([&](Scene&) { loaded = scenes->activeSceneName(); });
  finger->tap(at("LevelFrame/NextBtn"));
  runFor(0.4);
  EXPECT_EQ(Settings::get("Lvl_Comp"), 6);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level6");
  EXPECT_EQ(loaded, "Loading");
}

}  // namespace
}  // namespace level05test
