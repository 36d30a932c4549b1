// What the level's edge-case list and its rulings ask of level 3, on the level's own scene: the
// bottle's squeezes, when the hair tool is handed over, the hair-dirt effect that runs once, the
// lip gloss that the sequencer hands over, the order of AnimateIt and NextPinch in the two pinches,
// and the scene's tools and cards as the rulings and the play standard lay them out.
#include <cmath>

#include "engine/fx/animation.h"
#include "engine/input/collider.h"
#include "engine/render/draw_list.h"
#include "engine/scratch/scratch_card.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "pipeline/pimple_pinch.h"
#include "tests/levels/level03/level03_test_support.h"

namespace level03test {
namespace {

constexpr double kEps = 1e-6;

class EdgeCasesTest : public Level3Test {
 protected:
  // Runs `fn` at `t` seconds after now, exactly.
  void after(double t, std::function<void()> fn) { probe(now() + t, std::move(fn)); }
};

// The three squeezes grow the drops on the hair in the order 0, 2, 1, each as its squeeze lets go.
TEST_F(EdgeCasesTest, TheSqueezesGrowTheDropsInTheOrderZeroTwoOne) {
  loadPlain();
  cardWithOffTool("HairKit/ShampooBrush");
  auto grown = [this] {
    std::vector<bool> g;
    for (size_t k = 0; k < 3; ++k) g.push_back(at("FaceObj/FaceLayers/DropObj").child(k)->transform().localScale.x > 0);
    return g;
  };
  std::vector<std::vector<bool>> seen(4);
  callLevel("HairTool1Anim_fun");
  // Just after each squeeze's hand-off row (1.22, 1.95, 2.68 s) and before the first.
  const double times[] = {1.22 - kEps, 1.22 + 0.05, 1.95 + 0.05, 2.68 + 0.05};
  for (size_t i = 0; i < 4; ++i) after(times[i], [&, i] { seen[i] = grown(); });
  runFor(3.0);
  EXPECT_EQ(seen[0], (std::vector<bool>{false, false, false}));
  EXPECT_EQ(seen[1], (std::vector<bool>{true, false, false}));
  EXPECT_EQ(seen[2], (std::vector<bool>{true, false, true}));
  EXPECT_EQ(seen[3], (std::vector<bool>{true, true, true}));
}

// The bottle ends off screen at (1119, 1140) and is switched off before the face starts to zoom.
TEST_F(EdgeCasesTest, TheBottleLeavesTheScreenAndGoesBeforeTheZoom) {
  loadPlain();
  cardWithOffTool("HairKit/ShampooBrush");
  GameObject& bottle = at("HairKit/ShampooBtl");
  GameObject& face = at("FaceObj");
  const Vec3 faceStart = face.transform().localPosition;
  float leftmost = 1e9f;
  bool activeJustBefore = false, activeJustAfter = true;
  Vec3 end{}, faceWhenGone{};
  callLevel("HairTool1Anim_fun");
  after(3.28 - kEps, [&] {
    activeJustBefore = bottle.activeSelf();
    std::vector<GameObject*> stack{&bottle};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      for (size_t k = 0; k < o->childCount(); ++k) stack.push_back(o->child(k));
      if (auto* r = o->getComponent<SpriteRenderer>(); r && r->sprite) leftmost = std::min(leftmost, r->bounds().min.x);
    }
  });
  after(3.28 + kEps, [&] {
    activeJustAfter = bottle.activeSelf();
    end = bottle.transform().localPosition;
    faceWhenGone = face.transform().localPosition;
  });
  runFor(3.4);
  EXPECT_TRUE(activeJustBefore);
  EXPECT_FALSE(activeJustAfter);
  EXPECT_NEAR(end.x, 1119, 1e-3);
  EXPECT_NEAR(end.y, 1140, 1e-3);
  EXPECT_NEAR(faceWhenGone.y, faceStart.y, 1e-6) << "the face moved before the bottle went";
  const float halfWidth = Camera::mainView().screenToWorld(Screen::size(), Screen::size()).x;
  EXPECT_GT(leftmost, halfWidth) << "the bottle is still on screen when it goes";
}

// The hair tool is handed over 3.98 s after HairTool1Anim_fun (3.28 s of bottle, 0.7 s of the
// zoom and the jump into place), not a frame earlier.
TEST_F(EdgeCasesTest, TheHairToolIsHandedOverAtThreePointNineEight) {
  loadPlain();
  MakeupTool& brush = cardWithOffTool("HairKit/ShampooBrush");
  callLevel("HairTool1Anim_fun");
  expectAt(3.98, [&] { return brush.isActiveAndEnabled(); }, "the brush handed over");
}

// The sequencer calls HairDirt_fun once, at the first report of 0.4 or below from the
// "ShampooBrush" card, and never again in the scene, in whatever steps the share falls.
TEST_F(EdgeCasesTest, TheHairDirtPlaysOnceAtTheFirstShareOfPointFourOrBelow) {
  struct Case {
    const char* name;
    std::vector<float> reports;
    size_t dirtAfter;  // the report after which the dirt has played, or reports.size() for never
    bool finished;
  };
  const Case cases[] = {
      {"falls but stays above 0.4", {0.9f, 0.6f, 0.41f}, 3, false},
      {"reaches exactly 0.4", {0.9f, 0.4f, 0.3f, 0.2f}, 1, false},
      {"drops straight past it to 0.04", {0.9f, 0.04f}, 1, true},
      {"already below it on the first report", {0.3f, 0.2f, 0.1f}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(loadLevel3());
    steptable::StepTrace on;
    ModulesControl* mc = ModulesControl::instance.get();
    while (!ModulesControl::manager || ModulesControl::manager->gameObject().name != "Module_1_Object") frame();
    const double t0 = now();
    for (size_t i = 0; i < c.reports.size(); ++i) {
      mc->OnEraseProg(c.reports[i]);
      frame();
      size_t plays = 0;
      for (auto& s : steptable::stepsSince(t0, 1e9))
        if (s.verb == "clip" && s.value == "HairDirt_Show") ++plays;
      EXPECT_EQ(plays, i >= c.dirtAfter ? 1u : 0u) << "after report " << c.reports[i];
    }
    EXPECT_EQ(!ModulesControl::manager->isActiveAndEnabled(), c.finished);
  }
}

// Module 10's start brings the lip gloss in and asks for the zoom, but leaves handing the tool
// over to the sequencer's run of the module.
TEST_F(EdgeCasesTest, ModuleTenStartDoesNotHandTheGlossOver) {
  loadPlain();
  MakeupTool& gloss = cardWithOffTool("MU_Tool3");
  callLevel("Module10Start_fun");
  runFor(0.8 + 0.46 + 1.37 + 0.03 + 1.0);
  EXPECT_FALSE(gloss.isActiveAndEnabled());
  EXPECT_EQ(at("MU_Tool3").child(1)->name, "Wand") << "the wand the clip drew out stays on the tool";
}

// M4Tool2Anim starts the pimple's frames 0.4 s before NextPinch; M4Tool1Anim starts them just
// before it. Seen as the overlay coming on and the pinch tool's flight back to its place.
TEST_F(EdgeCasesTest, TheFramesStartBeforeNextPinchByTheTablesGap) {
  struct Case {
    const char* op;
    const char* pimple;
    int step;
    double frames, next;
  };
  for (const Case& c : {Case{"M4Tool1Anim", "Pimple_1", 0, 3.5, 3.5}, Case{"M4Tool2Anim", "Pimple_2", 1, 1.99, 2.39}}) {
    SCOPED_TRACE(c.op);
    loadPlain();
    makeCurrent(c.pimple, c.step);
    PimplePinch& p = pimple3(c.pimple);
    std::string tool = p.pinchAnimation[size_t(c.step)].pinchTool->path();
    std::string overlay = p.childBase->path();
    std::string home = steptable::localPos(*p.pinchAnimation[size_t(c.step)].pinchTool->getComponent<MakeupTool>()->scenePos);
    steptable::StepTrace on;
    double t0 = now();
    callLevel(c.op);
    runFor(c.next + 0.2);
    double frames = -1, next = -1;
    for (auto& s : steptable::stepsSince(t0, c.next + 0.2)) {
      if (s.verb == "switch" && s.target == overlay && s.value == "on" && frames < 0) frames = s.t;
      if (s.verb == "tween" && s.target == tool && s.value.rfind("position " + home, 0) == 0 && next < 0) next = s.t;
    }
    EXPECT_NEAR(frames, c.frames, 1e-5);
    EXPECT_NEAR(next, c.next, 1e-5);
  }
}

// The rulings for level 3 and for every level, as the scene lays them out.
TEST_F(EdgeCasesTest, TheSceneIsLaidOutAsTheRulingsSay) {
  ASSERT_TRUE(loadLevel3());
  // Module 1's placeholder, drops and hair dirt follow the face's zoom.
  GameObject& face = at("FaceObj");
  for (const char* o : {"FaceObj/FaceLayers/Module1/Pos_HairFoam", "FaceObj/FaceLayers/DropObj", "FaceObj/FaceLayers/Module1/HairDirt_Obj"})
    EXPECT_TRUE(at(o).isDescendantOf(&face)) << o;
  // The brush comes in with its kit and returns to child 2 of the bottle's parent.
  auto& brush = comp<MakeupTool>("HairKit/ShampooBrush");
  EXPECT_TRUE(brush.dependendOnParent);
  EXPECT_EQ(brush.scenePos.get(), at("HairKit/ShampooBtl").parent()->child(2));
  // Each pimple's holder starts at the y scale its pinch returns it to.
  for (const char* n : {"Pimple_1", "Pimple_2", "Pimple_3"}) EXPECT_FLOAT_EQ(at(holderPath(n)).transform().localScale.y, 1.254f) << n;
  // Modules 2 and 6 do not zoom: their leftovers go 1.05 s after the zoom-in is asked for.
  auto& modules = comp<MakeUp>("Modules").makeUpModules;
  ASSERT_EQ(modules.size(), 10u);
  EXPECT_FALSE(modules[1].haveZoom);
  EXPECT_FALSE(modules[5].haveZoom);
  EXPECT_EQ(modules[0].mode, ScratchMode::Restore);
  EXPECT_EQ(modules[0].tool.at(0)->name, "ShampooBrush");
  // Tools rest unturned; only the tools with an opening of their own wait for it; the lip gloss,
  // which its start routine brings in with sfx 5, has no arrival sound of its own.
  std::set<std::string> opening;
  for (MakeupTool* t : rt.findObjectsOfType<MakeupTool>(true)) {
    EXPECT_FLOAT_EQ(t->transform().localEulerAngles.z, 0) << t->gameObject().name;
    if (t->haveStartAnimation) opening.insert(t->gameObject().name);
  }
  EXPECT_EQ(opening, (std::set<std::string>{"ShampooBrush", "M4_Tool2", "SpaTool_1", "SpaTool_3"}));
  EXPECT_FALSE(comp<MakeupTool>("MU_Tool3").sceneSfx);
}

// A finger that presses anywhere on most of a tool picks it up (the colliders are the working ends).
TEST_F(EdgeCasesTest, EveryToolIsPickedUpWhereItIsDrawn) {
  ASSERT_TRUE(loadLevel3());
  for (auto& g : toolGrips(rt)) EXPECT_GE(g.covered, 0.7f) << g.tool << ": only this share of what is drawn of it picks it up";
}

// The lip gloss arrives with one sound: its start routine's sfx 5, none from its card.
TEST_F(EdgeCasesTest, TheLipGlossSoundsOnceOnArrival) {
  json doc = json::parse(readText(buildDir() / "scenes/Face3_Treatment.json"));
  json own = steptable::moduleList(doc).at(9);
  steptable::StepTrace on;
  double t0 = now();
  ASSERT_TRUE(loadEdited(kScene, [&](json& d) { steptable::moduleList(d) = json::array({own}); }));
  while (Trace::recorded("card_ready").empty() && now() - t0 < 10) frame();
  ASSERT_EQ(Trace::recorded("card_ready").size(), 1u);
  runFor(0.6);
  std::vector<steptable::Step> sounds;
  for (auto& s : steptable::stepsSince(t0, now() - t0))
    if (s.verb == "sound") sounds.push_back(s);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].target, at("LevelFrame/SoundObj").child(5)->path());
}

// Every card counts only what the player can see at the level's zoom: its surface's opaque pixels
// lie on the screen, outside the caption plate and not under the front hair when the card draws
// below it. Less than 3 % hidden leaves every card finishable (erase ends at 96 %, restore at 5 %).
TEST_F(EdgeCasesTest, EveryCardCountsOnlyWhatIsVisibleAtTheZoom) {
  ASSERT_TRUE(loadLevel3());
  GameObject& face = at("FaceObj");
  face.transform().localPosition = {-0.07f, 1.159f, 0};
  face.transform().localScale = {0.6886453f, 0.6886453f};
  rt.step(0);
  auto* hair = at("FaceObj/FaceLayers/HairFront").getComponent<SpriteRenderer>();
  auto img = [](const SpriteRenderer& r) { return r.sprite ? untrimmed(r.sprite->image()) : nullptr; };
  auto hairImage = img(*hair);
  auto opaqueAt = [&](const SpriteRenderer& r, Vec2 world) {
    auto im = &r == hair ? hairImage : img(r);
    Rect rect = r.localRect();
    Vec2 l = r.worldFromLocal().inverse().apply(world);
    float u = (l.x - rect.min.x) / (rect.max.x - rect.min.x), v = (rect.max.y - l.y) / (rect.max.y - rect.min.y);
    if (!im || u < 0 || v < 0 || u >= 1 || v >= 1) return false;
    size_t x = size_t(u * im->width), y = size_t(v * im->height);
    return im->rgba[(y * size_t(im->width) + x) * 4 + 3] > 128;
  };
  Rect caption = uiScreenQuad(at("LevelFrame/LV_Txt"), Screen::size())->bounds();
  for (MakeUpModule& m : comp<MakeUp>("Modules").makeUpModules) {
    if (m.moduleType != ModuleType::MakeOver) continue;
    auto* pos = m.pos->getComponent<SpriteRenderer>();
    // The placeholder shows the card's own surface, so its pixels are the card's.
    ASSERT_EQ(pos->sprite, m.data.at(0).sprite) << m.pos->name;
    auto im = img(*pos);
    ASSERT_TRUE(im) << m.pos->name;
    bool below = pos->sortingOrder < hair->sortingOrder;
    long counted = 0, hidden = 0;
    Rect rect = pos->localRect();
    Affine2 toWorld = pos->worldFromLocal();
    for (int y = 0; y < im->height; y += 3)
      for (int x = 0; x < im->width; x += 3) {
        if (im->rgba[(size_t(y) * size_t(im->width) + size_t(x)) * 4 + 3] <= 8) continue;
        ++counted;
        Vec2 local{rect.min.x + (x + 0.5f) / im->width * (rect.max.x - rect.min.x), rect.max.y - (y + 0.5f) / im->height * (rect.max.y - rect.min.y)};
        Vec2 world = toWorld.apply(local);
        Vec2 s = Camera::mainView().worldToScreen(world, Screen::size());
        bool off = s.x < 0 || s.y < 0 || s.x > Screen::size().x || s.y > Screen::size().y;
        bool underCaption = s.x >= caption.min.x && s.x <= caption.max.x && s.y >= caption.min.y && s.y <= caption.max.y;
        if (off || underCaption || (below && opaqueAt(*hair, world))) ++hidden;
      }
    ASSERT_GT(counted, 0) << m.pos->name;
    EXPECT_LT(double(hidden) / double(counted), 0.03) << m.pos->name << ": " << hidden << " of " << counted << " pixels out of sight";
  }
}

}  // namespace
}  // namespace level03test
