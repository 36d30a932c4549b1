/*
 * Checks what the prototype controller's module routines do and at which game time. The fixture
 * builds two module lists, a sequencer that works on the first, and the objects the controller
 * moves, fades or hides, then lets the opening zoom run out. Each test notes the time, calls one
 * start or end function and steps the clock to the moments that matter, often one step before an
 * event and then onto it. Results show in positions, animation state, the sequencer's indices, or
 * a running sequencer routine, which the tests read as a zoom-in request.
 */
#include "components/game_controller.h"
#include "engine/fx/animation.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "tests/components/component_fixture.h"

using namespace comptest;

namespace {

// Records which module start functions of the second list ran.
struct StartProbe : Component {
  std::vector<int> started;
  void Started(int module) { started.push_back(module); }
};

// The prototype controller over two lists of plain modules. Module 2 of the first list zooms
// onto a character, so a zoom-in request shows as a running sequencer routine for 1.7 s.
class GameControllerTest : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    registerType<StartProbe>("StartProbe", [](TypeBuilder<StartProbe>& b) { b.op("Started", &StartProbe::Started); });
    probe = &make("Probe").addComponent<StartProbe>();
    character = &make("Character");
    list1 = &make("List1").addComponent<MakeUp>();
    list1->makeUpModules.resize(5);
    // Every module of the first list gets the zoom settings, so a request becomes visible
    // whichever of them is current.
    for (auto& m : list1->makeUpModules) {
      m.haveZoom = true;
      m.character = character;
      m.characterScale = {1.2f, 1.2f};
    }
    list2 = &make("List2").addComponent<MakeUp>();
    list2->makeUpModules.resize(3);
    // Each module passes its own index to the probe, so the recorded list tells which modules ran,
    // in what order and how often.
    for (int i = 0; i < 3; ++i) {
      MakeUpModule& m = list2->makeUpModules[size_t(i)];
      m.haveStartFunction = true;
      m.startFunction.add(*probe, "Started", json::array({i}));
    }
    seq = &make("Modules").addComponent<ModulesControl>();
    // Has to be set before the first frame, in which the sequencer starts its module.
    seq->makeup = list1;

    GameObject& c = make("Controller");
    gc = &c.addComponent<GameController>();
    holder = &make("Holder", {8, -4});
    auto& anim = holder->addComponent<Animation>();
    // Off here and for the second tool, so a playing clip shows that the controller started it.
    anim.playAutomatically = false;
    anim.addClip(parseClip(json::parse(R"({"name": "Open", "tracks": [{"path": "", "kind": "rotation", "keys": [[0, 0], [2, 30]]}]})"),
                           "test", "Open"));
    gc->tool1Parent = holder;
    // The rest, scene and end positions all differ: (8, -4), (2, -4) and (8, -6). A position
    // therefore tells which move has finished.
    gc->tool1ParentScenePos = &make("HolderIn", {2, -4});
    gc->tool1ParentEndPos = &make("HolderOut", {8, -6});
    GameObject& t2 = make("Tool2", {7, -3});
    t2.addComponent<BoxCollider2D>();
    tool2 = &t2.addComponent<MakeupTool>();
    // The scene position belongs to the tool component, not to the controller, so it is lost when
    // that component is destroyed.
    tool2->scenePos = &make("Tool2In", {3, -3});
    auto& a2 = t2.addComponent<Animation>();
    a2.playAutomatically = false;
    a2.addClip(parseClip(json::parse(R"({"name": "Dip", "tracks": [{"path": "", "kind": "rotation", "keys": [[0, 0], [2, -20]]}]})"),
                         "test", "Dip"));
    gc->tool2 = &t2;
    hand = &make("Hand", {6, 0});
    hand->setActive(false);
    gc->hand = hand;
    gc->handScenePos = &make("HandIn", {2, 0});
    gc->handEndPos = &make("HandOut", {6, 2});
    for (const char* n : {"Spot1", "Spot2"}) {
      GameObject& p = make(n);
      p.addComponent<SpriteRenderer>().sprite = memSprite(n);
      gc->pimples.push_back(&p);
    }
    for (const char* n : {"Dirt1", "Dirt2"}) gc->faceDirt.push_back(&make(n));
    gc->makeup1 = list1;
    gc->makeup2 = list2;
    frame();  // the sequencer starts module 0 of the first list: its zoom-in runs 1.7 s
    // Outlasts the 1.7 s zoom, so no routine is running when a test begins. Without this,
    // zoomRequestAt would report the opening zoom.
    runTo(now() + 2);
  }

  // Runs until the sequencer's zoom-in starts; the game time then, or -1 by `until`.
  double zoomRequestAt(double until) {
    // Steps first and looks afterwards, so the result is the time of a frame it ran itself. The
    // 1e-9 absorbs rounding in the summed frame times, which could otherwise add a frame past the
    // limit.
    while (now() < until - 1e-9) {
      frame();
      if (seq->runningRoutines() > 0) return now();
    }
    return -1;
  }

  StartProbe* probe = nullptr;
  GameObject* character = nullptr;
  MakeUp* list1 = nullptr;
  MakeUp* list2 = nullptr;
  ModulesControl* seq = nullptr;
  GameController* gc = nullptr;
  GameObject* holder = nullptr;
  MakeupTool* tool2 = nullptr;
  GameObject* hand = nullptr;
};

TEST_F(GameControllerTest, TheSecondListBeginsAtItsModuleOne) {
  // Neither index starts at its expected value, so the 1 and the 0 checked below must have been
  // written by the switch.
  seq->scratchNum = 4;
  seq->makeupNum = 2;
  double t0 = now();
  gc->Module5EndFunction();
  runTo(t0 + 1 - kStep);
  EXPECT_EQ(seq->makeup.get(), list1) << "the switch comes 1 s after the call";
  frame();
  EXPECT_EQ(seq->makeup.get(), list2);
  EXPECT_EQ(seq->scratchNum, 1);
  EXPECT_EQ(seq->makeupNum, 0);
  // Long enough to show a wrong extra start: the exact list fails if module 0 ran or module 1 ran
  // twice.
  runTo(t0 + 5);
  EXPECT_EQ(probe->started, std::vector<int>({1})) << "module 0 of the second list is never run";
}

TEST_F(GameControllerTest, ModuleOneBringsTheHolderInPlaysItAndZoomsAfterItsAnimation) {
  double t0 = now();
  gc->Module1StartFunction();
  auto* anim = holder->getComponent<Animation>();
  runTo(t0 + 2 - kStep);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_NE(holder->transform().localPosition, (Vec3{2, -4, 0}));
  frame();
  EXPECT_EQ(holder->transform().localPosition, (Vec3{2, -4, 0})) << "in place after 1 s of wait and 1 s of move";
  EXPECT_TRUE(anim->isPlaying("Open"));
  // The holder arrives at 2 s and its clip is 2 s long, ending at 4 s; the request comes 1.25 s
  // after that.
  EXPECT_DOUBLE_EQ(zoomRequestAt(t0 + 8), t0 + 5.25);
}

TEST_F(GameControllerTest, ModuleOneEndSendsTheHolderOffThenMovesOn) {
  double t0 = now();
  gc->Module1EndFunction();
  runTo(t0 + 2 - kStep);
  // One step before the holder arrives the sequencer must still be on module 0: the move and the
  // advance finish in the same frame.
  EXPECT_EQ(seq->scratchNum, 0);
  frame();
  EXPECT_EQ(holder->transform().localPosition, (Vec3{8, -6, 0}));
  EXPECT_EQ(seq->scratchNum, 1);
}

// The routine reads the tool again after each wait: a tool taken off its object during the first
// wait is not touched afterwards (the sanitizer build catches a pointer kept from before the wait).
TEST_F(GameControllerTest, ModuleTwoLeavesAToolRemovedDuringItsFirstWaitAlone) {
  double t0 = now();
  gc->Module2StartFunction();
  runTo(t0 + 0.5);
  // From here on tool2 dangles, which is why the object is looked up again by its path.
  tool2->destroy();
  runTo(t0 + 3);
  GameObject& t2 = *rt.findPath("Tool2");
  EXPECT_EQ(t2.getComponent<MakeupTool>(), nullptr);
  EXPECT_EQ(t2.transform().localPosition, (Vec3{7, -3, 0})) << "no scene position to go to without its tool";
  EXPECT_TRUE(t2.getComponent<Animation>()->isPlaying("Dip")) << "the rest of the table still plays";
  // A zoom that began at 4 s runs until 5.7 s, so it is still seen at 4.5 s.
  runTo(t0 + 4.5);
  EXPECT_GT(seq->runningRoutines(), 0u) << "and it still asks for the zoom-in at 4 s";
}

TEST_F(GameControllerTest, ModuleTwoHoldsTheToolWhileItsAnimationPlays) {
  double t0 = now();
  gc->Module2StartFunction();
  runTo(t0 + 2);
  EXPECT_EQ(tool2->transform().localPosition, (Vec3{3, -3, 0}));
  EXPECT_FALSE(tool2->enabled()) << "the player cannot take the tool during its animation";
  EXPECT_TRUE(tool2->gameObject().getComponent<Animation>()->isPlaying("Dip"));
  // The tool arrives at 2 s and its clip lasts 2 s, so this is the last step on which it must
  // still be held and no zoom asked for.
  runTo(t0 + 4 - kStep);
  EXPECT_FALSE(tool2->enabled());
  EXPECT_EQ(seq->runningRoutines(), 0u);
  frame();
  EXPECT_TRUE(tool2->enabled());
  EXPECT_GT(seq->runningRoutines(), 0u) << "zoom-in asked for at 4 s";
}

TEST_F(GameControllerTest, ModuleThreeZoomsAsTheHandSetsOff) {
  double t0 = now();
  gc->Module3StartFunction();
  runTo(t0 + 2 - kStep);
  EXPECT_FALSE(hand->activeSelf());
  EXPECT_DOUBLE_EQ(zoomRequestAt(t0 + 3), t0 + 2);
  EXPECT_TRUE(hand->activeSelf());
  // Halfway through the 1 s move from x 6 to x 2, so the hand must be strictly between them.
  runTo(t0 + 2.5);
  float x = hand->transform().localPosition.x;
  EXPECT_GT(x, 2);
  EXPECT_LT(x, 6) << "the zoom-in was asked for while the hand is still on its way";
  runTo(t0 + 3);
  EXPECT_EQ(hand->transform().localPosition, (Vec3{2, 0, 0}));
}

TEST_F(GameControllerTest, ModuleThreeEndFadesThePimplesAndSendsTheHandAway) {
  // The fixture leaves the hand inactive, and the start function that shows it is not called in
  // this test.
  hand->setActive(true);
  double t0 = now();
  gc->Module3EndFunction();
  // A moment within the fade: an alpha strictly between 0 and 1 rules out pimples that vanish in
  // one jump.
  runTo(t0 + 1.5);
  for (auto& p : gc->pimples) {
    float a = p->getComponent<SpriteRenderer>()->color.a;
    EXPECT_GT(a, 0);
    EXPECT_LT(a, 1);
  }
  EXPECT_EQ(seq->scratchNum, 0);
  runTo(t0 + 2);
  for (auto& p : gc->pimples) EXPECT_EQ(p->getComponent<SpriteRenderer>()->color.a, 0);
  EXPECT_EQ(hand->transform().localPosition, (Vec3{6, 2, 0}));
  EXPECT_EQ(seq->scratchNum, 1);
}

TEST_F(GameControllerTest, ModuleFourPutsTheThirdModulesCardAwayAtOnce) {
  GameObject& card = make("Module_3_Object");
  // Index 2 is the third module. The card is checked right after the call with no frame in
  // between, so hiding it cannot wait for a routine's delay.
  list1->makeUpModules[2].scratchObject = &card;
  double t0 = now();
  gc->Module4StartFunction();
  EXPECT_FALSE(card.activeSelf());
  EXPECT_DOUBLE_EQ(zoomRequestAt(t0 + 3), t0 + 1);
}

TEST_F(GameControllerTest, ModuleFiveHidesTheDirtAfterASecondAndZoomsAfterTwo) {
  double t0 = now();
  gc->Module5StartFunction();
  runTo(t0 + 1 - kStep);
  for (auto& d : gc->faceDirt) EXPECT_TRUE(d->activeSelf());
  frame();
  for (auto& d : gc->faceDirt) EXPECT_FALSE(d->activeSelf());
  EXPECT_DOUBLE_EQ(zoomRequestAt(t0 + 3), t0 + 2);
}

}  // namespace
