// Plays level 7 from a fresh start to its Next button with the pointer, the way a finger does: it
// rubs each tool over its card and carries each pinch tool onto its targets, then checks what the
// level reported on the way, the finished face, and where Next goes.
#include "engine/fx/particle_system.h"
#include "tests/levels/level07/level07_test_support.h"
#include "tests/levels/on_screen.h"

namespace level07test {
namespace {

class PlayTest : public Level7Test {
 protected:
  // The module that was running at game time t.
  static int moduleAt(const std::vector<json>& begins, double t) {
    for (int i = int(begins.size()) - 1; i >= 0; --i)
      if (t >= begins[size_t(i)]["t"].get<double>()) return i;
    return -1;
  }
};

TEST_F(PlayTest, FreshStartPlaysToNextAndGoesOnToLevelEight) {
  std::unique_ptr<Shots> shots;
  if (const char* dir = std::getenv("BLOOM_LEVEL7_SHOTS")) shots = std::make_unique<Shots>(dir, 540, 960);
  ASSERT_TRUE(loadLevel7());
  // What each module brought in has left the screen by the time the next module has begun (0.8 s:
  // the tool's and its kit's way out) and at the finale.
  const char* const broughtIn[] = {"M1_Tool1", "FC_Tool1", "ExfoliatingPad", "FC_Tool4", "SpaTool_1",
                                   "Towel", "SpaTool_3", "KabukiBrush", "HighlightBrush", "MU_Tool3"};
  std::vector<std::string> leftBehind;
  auto lookBack = [&](size_t upTo, const std::string& when) {
    for (size_t j = 0; j < upTo; ++j)
      if (std::string seen = drawnOnScreen(at(broughtIn[j])); !seen.empty()) leftBehind.push_back(seen + " " + when);
    if (upTo >= 4)
      if (std::string seen = drawnOnScreen(at("M4_Tool2")); !seen.empty()) leftBehind.push_back(seen + " " + when);
  };
  size_t begun = 0, readySeen = 0;
  int shotModule = -1;
  finger->onFrame = [&] {
    auto b = Trace::recorded("module_begin");
    for (; begun < b.size(); ++begun) {
      size_t k = begun;
      probe(b[k]["t"].get<double>() + 0.8, [&, k] { lookBack(k, "in module " + std::to_string(k + 1)); });
    }
    if (!shots) return;
    // One picture per tool handed over (the step as the player meets it) and one half-way through.
    auto ready = Trace::recorded("tool_ready");
    for (; readySeen < ready.size(); ++readySeen) {
      std::string name = ready[readySeen]["tool"].get<std::string>();
      int m = ModulesControl::instance->scratchNum + 1;
      char label[64];
      std::snprintf(label, sizeof label, "m%02d-ready-%s", m, name.c_str());
      shots->take(rt, label);
      std::snprintf(label, sizeof label, "m%02d-working-%s", m, name.c_str());
      std::string l = label;
      rt.scheduler().at(Clock::Scaled, rt.time().time + 2.5, [&, l] { shots->take(rt, l); });
    }
    if (int m = ModulesControl::instance->scratchNum; m != shotModule) shotModule = m;
  };
  double start = now();
  double shown = playToNext(start + 900);
  ASSERT_GE(shown, 0) << "the Next button never showed; stuck in module " << ModulesControl::instance->scratchNum;
  if (shots) shots->take(rt, "finale");
  lookBack(10, "at the finale");
  for (const std::string& l : leftBehind) ADD_FAILURE() << "still on screen: " << l;

  // Every module began and ended, in order, each ending before the next began.
  auto begins = Trace::recorded("module_begin"), ends = Trace::recorded("module_end");
  ASSERT_EQ(begins.size(), 10u);
  ASSERT_EQ(ends.size(), 10u);
  std::vector<std::string> types;
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(begins[size_t(i)]["module"], i);
    EXPECT_EQ(ends[size_t(i)]["module"], i);
    if (i > 0) {
      EXPECT_LE(ends[size_t(i - 1)]["t"].get<double>(), begins[size_t(i)]["t"].get<double>());
    }
    types.push_back(begins[size_t(i)]["type"]);
  }
  EXPECT_EQ(types, (std::vector<std::string>{"PimplePinch", "MakeOver", "MakeOver", "PimplePinch", "MakeOver", "MakeOver",
                                             "MakeOver", "MakeOver", "MakeOver", "MakeOver"}));

  // Advert breaks: after modules 1, 3, 5 and 8, and the finale's.
  std::vector<int> where;
  for (auto& e : Trace::recorded("advert_break"))
    if (e["phase"] == "begin") where.push_back(moduleAt(begins, e["t"].get<double>()) + 1);
  EXPECT_EQ(where, (std::vector<int>{1, 3, 5, 8, 10}));
  int interstitials = 0;
  for (auto& e : Trace::recorded("ad"))
    if (e.value("call", "") == "interstitial" && e.value("index", -1) == 4) ++interstitials;
  EXPECT_EQ(interstitials, 5);
  EXPECT_EQ(Trace::recorded("level_end").size(), 1u);
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();

  std::vector<std::string> ready;
  for (auto& e : Trace::recorded("tool_ready")) ready.push_back(e["tool"]);
  EXPECT_EQ(ready, (std::vector<std::string>{"M1_Tool1", "FC_Tool1", "ExfoliatingPad", "Pen", "M4_Tool2", "SpaTool_1", "Towel",
                                             "SpaTool_3", "KabukiBrush", "HighlightBrush", "MU_Tool3"}));
  std::printf("level 7 played in %.2f game seconds with %d gestures\n", shown - start, finger->gestures);

  // The finished face: the grime layer is hidden, the dark circles and the eye bag have faded, the
  // plugs went to ChildObj, and the finale dressed her in level 7's outfit on level 1's background.
  auto spritePath = [&](std::string_view path) {
    auto* r = at(path).getComponent<SpriteRenderer>();
    return r && r->sprite ? r->sprite->path() : std::string();
  };
  const std::string face = std::string(kLayers) + "/";
  EXPECT_FALSE(at(face + "Pos_Grime").getComponent<SpriteRenderer>()->enabled());
  EXPECT_EQ(at(face + "DarkCircles").getComponent<SpriteRenderer>()->color.a, 0);
  EXPECT_EQ(at(eyeBagPath()).getComponent<SpriteRenderer>()->color.a, 0);
  EXPECT_FALSE(at(face + "SpaModule5").activeSelf());
  for (const char* n : {"Pimple_1", "Pimple_2", "Pimple_3"}) {
    EXPECT_EQ(comp<PimplePinch>(pimplePath(n)).count, 1) << n;
    EXPECT_EQ(at(holderPath(n) + "/Mark").getComponent<SpriteRenderer>()->color.a, 0) << n;
  }
  EXPECT_EQ(at("ChildObj").childCount(), 3u) << "the three plugs";
  EXPECT_EQ(spritePath("BG"), "Obj/Ch1_Bg");
  EXPECT_EQ(spritePath("FaceObj/Body"), "Obj/Ch7_Body");
  EXPECT_TRUE(comp<ParticleSystem>("BgParticles").isPlaying());
  EXPECT_TRUE(at("LevelFrame/FrameObj").activeSelf());

  // Next stores the progress and goes through the loading scene to level 8.
  std::string loaded;
  scenes->onSceneLoaded([&](Scene&) { loaded = scenes->activeSceneName(); });
  finger->tap(at("LevelFrame/NextBtn"));
  runFor(0.4);
  EXPECT_EQ(Settings::get("Lvl_Comp"), 8);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level8");
  EXPECT_EQ(loaded, "Loading");
}

}  // namespace
}  // namespace level07test
