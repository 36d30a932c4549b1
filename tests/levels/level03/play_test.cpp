// Plays level 3 from a fresh start to its Next button with the pointer, the way a finger does: it
// rubs each tool over its card and carries each pinch tool onto the pimples of its step, then
// checks what the level reported on the way, the finished look, and where Next goes.
#include "engine/fx/animation.h"
#include "engine/fx/particle_system.h"
#include "tests/levels/level03/level03_test_support.h"
#include "tests/levels/on_screen.h"

namespace level03test {
namespace {

// With BLOOM_LEVEL3_SHOTS set to a folder, the run also leaves pictures there: the bottle's
// squeezes, each tool as it is handed over, each card half done, each pinch, an advert break and
// the finale.
class ShotPlan {
 public:
  ShotPlan(Runtime& rt, Shots& shots) : rt_(rt), shots_(shots) {}

  void operator()() {
    ModulesControl* mc = ModulesControl::instance.get();
    MakeUpModule* m = mc ? mc->currentModule() : nullptr;
    int module = mc ? mc->scratchNum + 1 : 0;
    if (module != module_) {
      module_ = module;
      rubShot_ = false;
    }
    auto ready = Trace::recorded("tool_ready");
    for (; seenReady_ < ready.size(); ++seenReady_) shots_.take(rt_, label("ready-" + ready[seenReady_]["tool"].get<std::string>()));
    auto cards = Trace::recorded("card_ready");
    for (; seenCards_ < cards.size(); ++seenCards_) {
      int n = cards[seenCards_]["module"].get<int>() + 1;
      if (n == 1)
        for (double s : {1.0, 1.9, 2.7, 4.1}) later(s, label("bottle"));
      if (n == 5 || n == 7) later(n == 5 ? 2.2 : 1.3, label("opening"));
    }
    auto begun = Trace::recorded("module_begin");
    for (; seenBegins_ < begun.size(); ++seenBegins_)
      if (begun[seenBegins_]["module"].get<int>() + 1 == 10) later(2.2, label("opening"));
    for (auto& e : Trace::recorded("advert_break"))
      if (e["phase"] == "begin" && !breakShot_) {
        breakShot_ = true;
        later(3, "advert-break");
      }
    if (!finaleShot_ && !Trace::recorded("level_end").empty()) {
      finaleShot_ = true;
      shots_.take(rt_, "finale");
    }
    if (!m) return;
    if (m->moduleType == ModuleType::MakeOver) watchCard(*m);
    if (m->moduleType == ModuleType::PimplePinch) watchPinches(*m);
  }

 private:
  std::string label(const std::string& what) const {
    char b[16];
    std::snprintf(b, sizeof b, "m%02d-", module_);
    return b + what;
  }
  void later(double seconds, std::string name) {
    rt_.scheduler().at(Clock::Scaled, rt_.time().time + seconds, [this, name] { shots_.take(rt_, name); });
  }
  void watchCard(MakeUpModule& m) {
    ScratchCardManager* card = ModulesControl::manager.get();
    // The hair wash once the dirt has come out into the lather (it starts at a share of 0.4).
    if (module_ == 1 && !dirtShot_ && card && card->isActiveAndEnabled())
      if (auto* sc = card->gameObject().getComponent<ScratchCard>(); sc && sc->share() <= 0.15f) {
        dirtShot_ = true;
        later(0.5, label("dirt"));
      }
    if (rubShot_ || !card || m.scratchObject.get() != &card->gameObject() || !card->isActiveAndEnabled()) return;
    auto* sc = card->gameObject().getComponent<ScratchCard>();
    float share = sc ? sc->share() : 0;
    if (sc && (sc->mode == ScratchMode::Erase ? share >= 0.5f : share <= 0.5f)) {
      rubShot_ = true;
      shots_.take(rt_, label("rub"));
    }
  }
  void watchPinches(MakeUpModule& m) {
    int done = 0;
    for (Pimple& p : m.pimples)
      for (bool b : p.pimpleObj->getComponent<PimplePinch>()->phase) done += b;
    if (done > pinches_) {
      later(0.75, label("pinch-" + std::to_string(done)));
      if (done <= int(m.pimples.size())) later(2.4, label("pinch-" + std::to_string(done) + "-pad"));
      pinches_ = done;
    }
  }

  Runtime& rt_;
  Shots& shots_;
  int module_ = -1;
  size_t seenReady_ = 0, seenCards_ = 0, seenBegins_ = 0;
  int pinches_ = 0;
  bool rubShot_ = false, dirtShot_ = false, breakShot_ = false, finaleShot_ = false;
};

class PlayTest : public Level3Test {
 protected:
  // The module that was running at game time t.
  static int moduleAt(const std::vector<json>& begins, double t) {
    for (int i = int(begins.size()) - 1; i >= 0; --i)
      if (t >= begins[size_t(i)]["t"].get<double>()) return i;
    return -1;
  }
};

TEST_F(PlayTest, FreshStartPlaysToNextAndGoesOnToLevelOne) {
  std::unique_ptr<Shots> shots;
  std::unique_ptr<ShotPlan> plan;
  if (const char* dir = std::getenv("BLOOM_LEVEL3_SHOTS")) {
    int w = 540, h = 960;
    if (const char* size = std::getenv("BLOOM_LEVEL3_SHOT_SIZE")) std::sscanf(size, "%dx%d", &w, &h);
    shots = std::make_unique<Shots>(dir, w, h);
  }
  ASSERT_TRUE(loadLevel3());
  // What each module brought in has left the screen by the time the next module has begun
  // (0.8 s: the tool's and its kit's way out) and at the finale.
  const char* const broughtIn[] = {"HairKit", "ShowerHair_Tool", "CleansingPad", "Table", "SpaTool_1",
                                   "Towel", "SpaTool_3", "IceRoller", "KabukiBrush", "MU_Tool3"};
  std::vector<std::string> leftBehind;
  auto lookBack = [&](size_t upTo, const std::string& when) {
    for (size_t j = 0; j < upTo; ++j)
      if (std::string seen = drawnOnScreen(at(broughtIn[j])); !seen.empty()) leftBehind.push_back(seen + " " + when);
  };
  size_t begun = 0;
  auto watchExits = [&] {
    auto b = Trace::recorded("module_begin");
    for (; begun < b.size(); ++begun) {
      size_t k = begun;
      probe(b[k]["t"].get<double>() + 0.8, [&, k] { lookBack(k, "in module " + std::to_string(k + 1)); });
    }
  };
  // The hair-dirt clip has begun by the time the hair wash ends.
  bool dirtPlayedInWash = false;
  auto* dirt = at("FaceObj/FaceLayers/Module1/HairDirt_Obj").getComponent<Animation>();
  finger->onFrame = [&] {
    if (ModulesControl::instance->scratchNum == 0 && dirt->enabled() && dirt->isPlaying()) dirtPlayedInWash = true;
    watchExits();
    if (plan) (*plan)();
  };
  if (shots) {
    plan = std::make_unique<ShotPlan>(rt, *shots);
    probe(now() + 0.05, [&] { shots->take(rt, "m00-start"); });
  }
  double start = now();
  double shown = playToNext(start + 900);
  ASSERT_GE(shown, 0) << "the Next button never showed; stuck in module " << ModulesControl::instance->scratchNum;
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
    if (i > 0) EXPECT_LE(ends[size_t(i - 1)]["t"].get<double>(), begins[size_t(i)]["t"].get<double>());
    types.push_back(begins[size_t(i)]["type"]);
  }
  EXPECT_EQ(types, (std::vector<std::string>{"MakeOver", "MakeOver", "MakeOver", "PimplePinch", "MakeOver", "MakeOver", "MakeOver",
                                             "MakeOver", "MakeOver", "MakeOver"}));

  // Advert breaks: after module 3, at the start of module 5, after modules 6 and 8, and the finale's.
  std::vector<int> where;
  for (auto& e : Trace::recorded("advert_break"))
    if (e["phase"] == "begin") where.push_back(moduleAt(begins, e["t"].get<double>()) + 1);
  EXPECT_EQ(where, (std::vector<int>{3, 5, 6, 8, 10}));
  int interstitials = 0;
  for (auto& e : Trace::recorded("ad"))
    if (e.value("call", "") == "interstitial" && e.value("index", -1) == 4) ++interstitials;
  EXPECT_EQ(interstitials, 5);
  EXPECT_EQ(Trace::recorded("level_end").size(), 1u);
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
  EXPECT_TRUE(dirtPlayedInWash) << "HairDirt_fun never ran while the brush painted the lather";

  std::vector<std::string> ready;
  for (auto& e : Trace::recorded("tool_ready")) ready.push_back(e["tool"]);
  EXPECT_EQ(ready, (std::vector<std::string>{"ShampooBrush", "ShowerHair_Tool", "CleansingPad", "Extractor", "M4_Tool2", "SpaTool_1", "Towel",
                                             "SpaTool_3", "IceRoller", "KabukiBrush", "MU_Tool3"}));
  for (const char* n : {"Pimple_1", "Pimple_2", "Pimple_3"}) EXPECT_EQ(pimple3(n).count, 2) << n;
  std::printf("level 3 played in %.2f game seconds with %d gestures\n", shown - start, finger->gestures);

  // The finished look: what had to go is gone, the pimples show their healed marks, the plugs went
  // to ChildObj, and the finale dressed her in level 3's outfit and background.
  auto spritePath = [&](std::string_view path) {
    auto* r = at(path).getComponent<SpriteRenderer>();
    return r && r->sprite ? r->sprite->path() : std::string();
  };
  const std::string face = "FaceObj/FaceLayers/";
  // The dirt shown from the start gives way to its card, and each erased card is gone.
  for (const char* placeholder : {"Pos_FaceOil", "Pos_DarkCircles"})
    EXPECT_FALSE(at(face + placeholder).getComponent<SpriteRenderer>()->enabled()) << placeholder;
  for (const char* off : {"Module1", "DropObj", "SpaModule5", "BrowsWorried"}) EXPECT_FALSE(at(face + off).activeSelf()) << off;
  EXPECT_TRUE(at(face + "FinishedLook").activeSelf());
  for (const char* erased : {"Module_2_Object", "Module_3_Object", "Module_6_Object", "Module_8_Object"})
    EXPECT_FALSE(at(face + erased + "/Surface").getComponent<SpriteRenderer>()->enabled()) << erased;
  for (const char* painted : {"Module_7_Object", "Module_9_Object", "Module_10_Object"})
    EXPECT_TRUE(at(face + painted + "/Surface").getComponent<SpriteRenderer>()->enabled()) << painted;
  for (const char* n : {"Pimple_1", "Pimple_2", "Pimple_3"}) {
    PimplePinch& p = pimple3(n);
    EXPECT_NE(p.childBase->getComponent<SpriteRenderer>()->sprite->name().find("_Healed"), std::string::npos) << n;
    EXPECT_EQ(p.gameObject().getComponent<SpriteRenderer>()->color.a, 0) << n;
  }
  EXPECT_EQ(at("ChildObj").childCount(), 3u) << "the three plugs";
  EXPECT_FALSE(at("Table").activeSelf());
  EXPECT_EQ(spritePath("BG"), "Obj/Ch3_Bg");
  EXPECT_EQ(spritePath("FaceObj/Body"), "Obj/Ch3_Body");
  EXPECT_TRUE(at("WanderingParticles").activeSelf());
  EXPECT_TRUE(comp<ParticleSystem>("WanderingParticles").isPlaying());
  EXPECT_TRUE(at("LevelFrame/FrameObj").activeSelf());

  // Next stores the progress and goes through the loading scene to level 1.
  std::string loaded;
  scenes->onSceneLoaded([&](Scene&) { loaded = scenes->activeSceneName(); });
  finger->tap(at("LevelFrame/NextBtn"));
  runFor(0.4);
  EXPECT_EQ(Settings::get("Lvl_Comp"), 4);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level1");
  EXPECT_EQ(loaded, "Loading");
}

}  // namespace
}  // namespace level03test
