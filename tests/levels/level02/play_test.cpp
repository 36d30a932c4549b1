// Plays level 2 from a fresh start to its Next button with the pointer, the way a finger does: it
// carries each pinch tool onto the pimples of its step, rubs each tool over its card, picks colours
// on the panels and presses their Next, then checks what the level reported on the way.
#include "engine/fx/particle_system.h"
#include "tests/levels/level02/level02_test_support.h"
#include "tests/levels/early_next.h"

namespace level02test {
namespace {

// Brighter than this on the skin a player starts to see it (out of 255).
constexpr float kUnseenAlpha = 3;

// Each sprite drawn in an object's tree with its most opaque pixel as it is drawn now (its
// colour's alpha times its picture's); sprites scaled to nothing are not drawn and not listed.
std::vector<std::pair<std::string, float>> mostOpaquePixels(GameObject& root) {
  std::vector<std::pair<std::string, float>> out;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (size_t k = 0; k < o->childCount(); ++k) stack.push_back(o->child(k));
    auto* r = o->getComponent<SpriteRenderer>();
    if (!r || !r->isActiveAndEnabled() || !r->sprite || r->worldFromLocal().determinant() == 0) continue;
    auto img = r->sprite->image();
    int most = 0;
    for (size_t i = 3; img && i < img->rgba.size(); i += 4) most = std::max<int>(most, img->rgba[i]);
    out.push_back({o->name + " (" + r->sprite->path() + ")", r->color.a * float(most)});
  }
  return out;
}

// With BLOOM_LEVEL2_SHOTS set to a folder, the run also leaves pictures there: the opening, each
// tool as it is handed over, each step half done, each pinch, the panels, an advert break and the
// finale.
class ShotPlan {
 public:
  ShotPlan(Runtime& rt, Shots& shots) : rt_(rt), shots_(shots) {}

  void operator()() {
    ModulesControl* mc = ModulesControl::instance.get();
    MakeUpModule* m = mc ? mc->currentModule() : nullptr;
    int module = mc ? mc->scratchNum + 1 : 0;
    if (module != module_) {
      module_ = module;
      rubShot_ = panelShot_ = false;
    }
    auto ready = Trace::recorded("tool_ready");
    for (; seenReady_ < ready.size(); ++seenReady_) shots_.take(rt_, label("ready-" + ready[seenReady_]["tool"].get<std::string>()));
    // The tools' opening animations, halfway through.
    auto cards = Trace::recorded("card_ready");
    for (; seenCards_ < cards.size(); ++seenCards_)
      if (int m = cards[seenCards_]["module"].get<int>() + 1; m == 4 || m == 6 || m == 10) later(m == 6 ? 1.2 : 2.0, label("opening"));
    auto begun = Trace::recorded("module_begin");
    for (; seenBegins_ < begun.size(); ++seenBegins_)
      if (int m = begun[seenBegins_]["module"].get<int>() + 1; m == 11 || m == 13) later(1.3, label("opening"));
    for (auto& e : Trace::recorded("advert_break"))
      if (e["phase"] == "begin" && !breakShot_) {
        breakShot_ = true;
        later(3, "advert-break");
      }
    if (!finaleShot_ && !Trace::recorded("level_end").empty()) {
      finaleShot_ = true;
      later(0.3, "finale");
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
    if (m.haveSelection && MakeoverSelection::Val_Reset == 0 && !panelShot_ && m.selectionPrefabParent && m.selectionScenePos) {
      Vec3 at = m.selectionPrefabParent->transform().localPosition, goal = m.selectionScenePos->transform().localPosition;
      if (std::abs(at.y - goal.y) <= 0.5f) {
        panelShot_ = true;
        shots_.take(rt_, label("panel"));
      }
    }
    ScratchCardManager* card = ModulesControl::manager.get();
    if (rubShot_ || !card || m.scratchObject.get() != &card->gameObject() || !card->isActiveAndEnabled()) return;
    auto* sc = card->gameObject().getComponent<ScratchCard>();
    float share = sc ? sc->share() : 0;
    if (sc && (sc->mode == ScratchMode::Erase ? share >= 0.5f : share <= 0.5f)) {
      rubShot_ = true;
      shots_.take(rt_, label("rub"));
    }
  }
  void watchPinches(MakeUpModule& m) {
    int done = 0, step = 0;
    for (Pimple& p : m.pimples) {
      auto* pp = p.pimpleObj->getComponent<PimplePinch>();
      for (bool b : pp->phase) done += b;
      step = pp->count;
    }
    if (done > pinches_) {
      int inStep = done - step * int(m.pimples.size());
      if (inStep == 1 || (done % int(m.pimples.size())) == 1) {
        later(0.75, label("pinch-step" + std::to_string(step + 1)));
        // The blackhead's plug comes out onto the cotton pad later in the extractor's pinch.
        if (module_ == 3 && step == 0) later(2.3, label("pinch-step1-pad"));
      }
      pinches_ = done;
    }
    if (done < pinches_) pinches_ = done;
  }

  Runtime& rt_;
  Shots& shots_;
  int module_ = -1;
  size_t seenReady_ = 0, seenCards_ = 0, seenBegins_ = 0;
  int pinches_ = 0;
  bool rubShot_ = false, panelShot_ = false, breakShot_ = false, finaleShot_ = false;
};

class PlayTest : public LevelRuntime {
 protected:
  // The module that was running at game time t.
  static int moduleAt(const std::vector<json>& begins, double t) {
    for (int i = int(begins.size()) - 1; i >= 0; --i)
      if (t >= begins[size_t(i)]["t"].get<double>()) return i;
    return -1;
  }
};

TEST_F(PlayTest, FreshStartPlaysToNextAndGoesOnToLevelThree) {
  std::unique_ptr<Shots> shots;
  std::unique_ptr<ShotPlan> plan;
  if (const char* dir = std::getenv("BLOOM_LEVEL2_SHOTS")) {
    // BLOOM_LEVEL2_SHOT_SIZE=WxH draws them at another screen shape (a tablet, a tall phone).
    int w = 540, h = 960;
    if (const char* size = std::getenv("BLOOM_LEVEL2_SHOT_SIZE")) std::sscanf(size, "%dx%d", &w, &h);
    shots = std::make_unique<Shots>(dir, w, h);
  }
  ASSERT_TRUE(loadLevel());
  Finger& finger = *this->finger;
  if (shots) {
    plan = std::make_unique<ShotPlan>(rt, *shots);
    finger.onFrame = [&] { (*plan)(); };
    probe(now() + 0.05, [&] { shots->take(rt, "m00-start"); });
    probe(now() + 2.4, [&] { shots->take(rt, "m01-zoomed"); });
  }
  double start = now();
  double shown = playToNext(start + 900);
  if (shown < 0) printTraceTail(25);
  ASSERT_GE(shown, 0) << "the Next button never showed; stuck in module " << ModulesControl::instance->scratchNum;

  // Every module began and ended, in order, each ending before the next began.
  auto begins = Trace::recorded("module_begin"), ends = Trace::recorded("module_end");
  ASSERT_EQ(begins.size(), 13u);
  ASSERT_EQ(ends.size(), 13u);
  std::vector<std::string> types;
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(begins[size_t(i)]["module"], i);
    EXPECT_EQ(ends[size_t(i)]["module"], i);
    EXPECT_LE(begins[size_t(i)]["t"].get<double>(), ends[size_t(i)]["t"].get<double>());
    if (i > 0) {
      EXPECT_LE(ends[size_t(i - 1)]["t"].get<double>(), begins[size_t(i)]["t"].get<double>());
    }
    types.push_back(begins[size_t(i)]["type"]);
  }
  EXPECT_EQ(types, (std::vector<std::string>{"PimplePinch", "MakeOver", "PimplePinch", "MakeOver", "MakeOver", "MakeOver", "MakeOver",
                                             "MakeOver", "MakeOver", "MakeOver", "MakeOver", "MakeOver", "MakeOver"}));

  // Advert breaks: after module 1, at the start of module 3, after module 5, at the start of
  // module 9, after module 11, and the finale's own.
  std::vector<int> where;
  for (auto& e : Trace::recorded("advert_break"))
    if (e["phase"] == "begin") where.push_back(moduleAt(begins, e["t"].get<double>()) + 1);
  EXPECT_EQ(where, (std::vector<int>{1, 3, 5, 9, 11, 13}));
  int interstitials = 0;
  for (auto& e : Trace::recorded("ad"))
    if (e.value("call", "") == "interstitial" && e.value("index", -1) == 4) ++interstitials;
  EXPECT_EQ(interstitials, 6);

  EXPECT_EQ(Trace::recorded("level_end").size(), 1u);
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
  EXPECT_EQ(finger.chosen.size(), 2u);

  // Every pimple went through all of its steps, and each tool was handed over as often as it should.
  for (const char* n : {"Pimple_1", "Pimple_2", "Pimple_3", "Pimple_4", "Pimple_5", "Pimple_6"}) {
    PimplePinch& p = pimple(n);
    EXPECT_EQ(p.count, int(p.pinchAnimation.size())) << n;
  }
  std::vector<std::string> ready;
  for (auto& e : Trace::recorded("tool_ready")) ready.push_back(e["tool"]);
  EXPECT_EQ(ready, (std::vector<std::string>{"Tool1", "CottonBuds", "Pipette", "Tool4_M1", "CottonPad", "Extractor", "Spray", "SpaTool_4",
                                             "ShowerTool", "SpaTool_6", "Towel", "CottonPadWet", "Moisturiser", "Tool2_MU", "Tool3_MU",
                                             "Tool4_MU", "Tool5_MU"}));
  std::printf("level 2 played in %.2f game seconds with %d gestures\n", shown - start, finger.gestures);

  // The finished look: every treatment layer that had to go is gone, the pimples show their healed
  // marks, the cream has sunk in, and the finale dressed her in level 2's outfit and background.
  auto spritePath = [&](std::string_view path) {
    auto* r = at(path).getComponent<SpriteRenderer>();
    return r && r->sprite ? r->sprite->path() : std::string();
  };
  const std::string face = "Character/FaceLayers/";
  for (const char* gone : {"Pos_Dirt", "SpaModule4", "SpaModule6", "RedSpot", "BrowsWorried"}) EXPECT_FALSE(at(face + gone).activeSelf()) << gone;
  for (const char* shown : {"HappyFace", "FinishedLook"}) EXPECT_TRUE(at(face + shown).activeSelf()) << shown;
  for (const char* erased : {"Module_2_Object", "Module_5_Object", "Module_7_Object", "Module_8_Object"})
    EXPECT_FALSE(at(face + erased + "/Surface").getComponent<SpriteRenderer>()->enabled()) << erased;
  EXPECT_EQ(at(face + "Module_9_Object/Surface").getComponent<SpriteRenderer>()->color.a, 0);
  for (const char* n : {"Pimple_1", "Pimple_2", "Pimple_3", "Pimple_4", "Pimple_5", "Pimple_6"}) {
    PimplePinch& p = pimple(n);
    EXPECT_EQ(p.childBase->getComponent<SpriteRenderer>()->sprite->name().find("_Healed") != std::string::npos, true) << n;
    EXPECT_EQ(p.gameObject().getComponent<SpriteRenderer>()->color.a, 0) << n;
    // Healed means no trace on the skin: a faint ring where a pimple was reads as a mark left behind.
    for (const auto& [part, opacity] : mostOpaquePixels(p.gameObject()))
      EXPECT_LE(opacity, kUnseenAlpha) << part << " still shows where " << n << " healed";
  }
  EXPECT_EQ(at("ChildObj").childCount(), 3u) << "the three blackheads' plugs";
  EXPECT_EQ(spritePath("BG"), "Obj/BG_Ch2");
  EXPECT_EQ(spritePath("Character/Body"), "Obj/Ch2_Body");
  EXPECT_TRUE(at("Glow").activeSelf());
  EXPECT_TRUE(comp<ParticleSystem>("Glow").isPlaying());
  EXPECT_TRUE(at("LevelFrame/FrameObj").activeSelf());

  // Next stores the progress and goes through the loading scene to level 3.
  std::string loaded;
  scenes->onSceneLoaded([&](Scene&) { loaded = scenes->activeSceneName(); });
  finger.tap(screenOf(at("LevelFrame/NextBtn")));
  runFor(0.4);
  EXPECT_EQ(Settings::get("Lvl_Comp"), 3);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level3");
  std::string errors;
  for (auto& e : scenes->lastErrors()) errors += e.text + "\n";
  EXPECT_EQ(loaded, "Loading") << errors;
}

// A makeup panel's Next pressed after the colour was chosen but before it was painted on, at any
// moment of the tool's coming in (tests/levels/early_next.h says what must happen).
class EarlyNextTest : public LevelRuntime, public ::testing::WithParamInterface<leveltest::EarlyNext> {};

TEST_P(EarlyNextTest, EverythingThePanelBroughtInLeavesAndStaysAway) {
  const leveltest::EarlyNext& c = GetParam();
  ASSERT_TRUE(loadLevel());
  leveltest::EarlyNextWatch watch(c, rt);
  Finger finger(rt, *es, [this] { frame(); });
  finger.onFrame = [&] { watch(); };
  auto step = [&] {
    if (!finger.act()) finger.frame();
  };
  auto idle = [&] { finger.frame(); };
  double pressed = 0;
  leveltest::playWithEarlyNext(rt, c, step, idle, [&](Vec2 p) { finger.tap(p); }, pressed);
  if (HasFatalFailure()) return;
  watch.expectLeftAndAway(pressed, 13u);
}

// Right after the choice (the card is still to come), while the tool flies in, during the brush's
// dip into the kit, and once it is handed over.
INSTANTIATE_TEST_SUITE_P(Panels, EarlyNextTest,
                         ::testing::Values(leveltest::EarlyNext{9, "EyeShadowKit/Tool2_MU", "EyeShadowKit", 0},
                                           leveltest::EarlyNext{9, "EyeShadowKit/Tool2_MU", "EyeShadowKit", 0.3},
                                           leveltest::EarlyNext{9, "EyeShadowKit/Tool2_MU", "EyeShadowKit", 2.0},
                                           leveltest::EarlyNext{9, "EyeShadowKit/Tool2_MU", "EyeShadowKit", 4.5},
                                           leveltest::EarlyNext{11, "Tool4_MU", "Tool4_MU", 0}, leveltest::EarlyNext{11, "Tool4_MU", "Tool4_MU", 0.3},
                                           leveltest::EarlyNext{11, "Tool4_MU", "Tool4_MU", 2.0}));

}  // namespace
}  // namespace level02test
