/*
 * Steps the module sequencer through levels on game time and checks the recorded trace events and
 * the objects it touched. A typical test builds tools and modules, hands them to makeSequencer,
 * waits for card_ready, then calls report on the current card's progress in place of real rubbing.
 * A report at or past the finishing mark ends the item at once, which leads to the next item's
 * card or to the end of the module. progress() and card() follow ModulesControl::manager, so a
 * card needed later must be kept by reference before the sequencer moves on. Further tests cover
 * zooms, level calls, modules left early and broken configuration.
 */
#include <cmath>

#include "tests/pipeline/pipeline_test_support.h"

using namespace engine;
using namespace pipetest;

namespace {

// The level 10 stand-in: counts BloodPatch_fun calls.
struct Level10Calls : Component {
  int bloodPatch = 0;
  void BloodPatch_fun() { ++bloodPatch; }
};

// Counts the level 3 calls and what the sequencer had done by then.
struct Level3Calls : Component {
  int hairDirt = 0;
  size_t cardsDoneAtCall = 0;
  void HairDirt_fun() {
    ++hairDirt;
    // A value of 1 proves that the card_done event was recorded before this call was made.
    cardsDoneAtCall = Trace::recorded("card_done").size();
  }
};

class SequencerTest : public PipelineTest {
 protected:
  // The base SetUp binds Face3_Treatment to LevelCalls. Registering the name again afterwards
  // makes it stand for Level3Calls, so the order of these calls matters.
  void SetUp() override {
    PipelineTest::SetUp();
    registerType<Level3Calls>("Face3_Treatment", [](TypeBuilder<Level3Calls>& b) { b.op("HairDirt_fun", &Level3Calls::HairDirt_fun); });
    registerType<Level10Calls>("Face10_Treatment", [](TypeBuilder<Level10Calls>& b) { b.op("BloodPatch_fun", &Level10Calls::BloodPatch_fun); });
  }
  // Runs frames until a trace event of this name has been seen `n` times (or 30 s went by).
  void runUntilEvents(std::string_view name, size_t n) {
    // The limit is game time, so a sequencer that never gets there ends the loop after about 1800
    // steps of 1/60 s. `n` counts from the start of recording: a second card is awaited with 2,
    // not 1, and a count already reached returns without stepping a frame.
    double limit = now() + 30;
    while (Trace::recorded(name).size() < n && now() < limit) frame();
    // A fatal assertion leaves just this helper; the calling test carries on with its next line.
    ASSERT_GE(Trace::recorded(name).size(), n) << "no " << n << " '" << name << "' events";
  }
  // Lists the module indices in the order they were recorded, so comparing with a vector such as
  // {0, 1} checks number and order together.
  std::vector<int> moduleEvents(std::string_view name) {
    std::vector<int> out;
    for (auto& e : Trace::recorded(name)) out.push_back(e["module"].get<int>());
    return out;
  }
};

struct ThresholdCase {
  ScratchMode mode;
  float progress;
  bool finishes;
};

class ThresholdTest : public SequencerTest, public ::testing::WithParamInterface<ThresholdCase> {};

// No frame runs between the report and the checks, so the item, the module and the tool must all
// be dealt with inside the report call itself.
TEST_P(ThresholdTest, FinishesExactlyAtTheThreshold) {
  const ThresholdCase c = GetParam();
  MakeupTool& tool = makeTool("Sponge");
  ModulesControl& mc = makeSequencer({makeOverModule(tool, 1, c.mode)});
  runUntilEvents("card_ready", 1);
  runTo(now() + 0.5);  // the tool has arrived
  // Taken before the report, so the last state check is on the manager that was running the card.
  ScratchCardManager* first = ModulesControl::manager.get();
  progress().report(c.progress);
  EXPECT_EQ(Trace::recorded("card_done").size(), c.finishes ? 1u : 0u);
  EXPECT_EQ(Trace::recorded("module_end").size(), c.finishes ? 1u : 0u);
  EXPECT_EQ(card().enabled(), !c.finishes);
  EXPECT_EQ(first->enabled(), !c.finishes);
  if (c.finishes) {
    // Finishing pushes the card to its end value whatever was reported: an erase report of 0.96
    // leaves a share of 1, a restore report of 0.05 leaves 0.
    EXPECT_FLOAT_EQ(card().share(), c.mode == ScratchMode::Erase ? 1.0f : 0.0f);
    EXPECT_FALSE(tool.enabled());
  }
  EXPECT_EQ(mc.scratchNum, c.finishes ? 1 : 0);
}

// Both marks are inclusive: erase finishes at 0.96 or more, restore at 0.05 or less. nextafter
// gives the closest float on the unfinished side, so a comparison that left out the mark, or a
// slightly shifted mark, would fail a case.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, ThresholdTest,
    ::testing::Values(ThresholdCase{ScratchMode::Erase, 0.96f, true}, ThresholdCase{ScratchMode::Erase, std::nextafter(0.96f, 0.0f), false},
                      ThresholdCase{ScratchMode::Erase, 1.0f, true}, ThresholdCase{ScratchMode::Erase, 0.5f, false},
                      ThresholdCase{ScratchMode::Restore, 0.05f, true}, ThresholdCase{ScratchMode::Restore, std::nextafter(0.05f, 1.0f), false},
                      ThresholdCase{ScratchMode::Restore, 0.0f, true}, ThresholdCase{ScratchMode::Restore, 0.5f, false}));

// A restore share falls as the layer is painted, so the reports go 0.7, 0.45, 0.04. The first two
// stay above the finishing mark of 0.05 and must not reach the level.
TEST_F(SequencerTest, ShampooBrushDropFinishesTheItemThenCallsLevelThreeOnceForTheScene) {
  auto& level = make("Controller").addComponent<Level3Calls>();
  MakeupTool& brush = makeTool("ShampooBrush");
  brush.dragSfx = Audio::clip("sounds/scrub");
  ModulesControl& mc = makeSequencer({makeOverModule(brush, 1, ScratchMode::Restore), makeOverModule(brush, 1, ScratchMode::Restore)});
  runUntilEvents("card_ready", 1);
  progress().report(0.7f);
  progress().report(0.45f);
  EXPECT_EQ(level.hairDirt, 0);
  // The drag sound is started by hand, as no pointer moves the brush here. Without it the later
  // isPlaying check would pass even if finishing the item left the sound on.
  brush.gameObject().getComponent<AudioSource>()->clip = brush.dragSfx;
  brush.gameObject().getComponent<AudioSource>()->play();
  progress().report(0.04f);
  EXPECT_EQ(level.hairDirt, 1);
  EXPECT_EQ(level.cardsDoneAtCall, 1u);  // the item was finished first
  EXPECT_FALSE(brush.gameObject().getComponent<AudioSource>()->isPlaying());
  EXPECT_EQ(mc.val, 0);
  // The second module's card with the same brush never calls it again.
  runUntilEvents("card_ready", 2);
  EXPECT_EQ(mc.scratchNum, 1);
  // This goes through the whole range again with the same brush and finishes module 1, yet the
  // count has to stay at 1.
  progress().report(0.3f);
  progress().report(0.0f);
  EXPECT_EQ(level.hairDirt, 1);
  EXPECT_EQ(moduleEvents("module_end"), (std::vector<int>{0, 1}));
}

// An erase share rises, and the call comes at a report of exactly 0.3, while 0.29 is still short
// of it. Unlike the shampoo call it does not wait for the item to finish.
TEST_F(SequencerTest, CottonPatchCallsLevelTenOnceWhenTheShareRisesPastAThird) {
  auto& level = make("Controller").addComponent<Level10Calls>();
  MakeupTool& patch = makeTool("CottonPatch");
  makeSequencer({makeOverModule(patch, 2, ScratchMode::Erase)});
  runUntilEvents("card_ready", 1);
  progress().report(0.29f);
  EXPECT_EQ(level.bloodPatch, 0);
  progress().report(0.3f);
  EXPECT_EQ(level.bloodPatch, 1);
  // 0.97 is past the erase mark of 0.96, so the second item gets its card. The 0.5 reported there
  // is beyond 0.3 as well but must not call the level again.
  progress().report(0.97f);
  runUntilEvents("card_ready", 2);
  progress().report(0.5f);
  EXPECT_EQ(level.bloodPatch, 1);
}

// No Controller object is made, so the call that falls due when 0.04 finishes the item finds no
// Face3_Treatment component. The sequencer has to log that and go on.
TEST_F(SequencerTest, LevelCallWithoutItsControllerIsSkipped) {
  LogCapture log;
  MakeupTool& brush = makeTool("ShampooBrush");
  ModulesControl& mc = makeSequencer({makeOverModule(brush, 1, ScratchMode::Restore)});
  runUntilEvents("card_ready", 1);
  progress().report(0.04f);
  EXPECT_EQ(mc.val, 0);
  EXPECT_TRUE(log.contains("Face3_Treatment is not in this scene"));
  EXPECT_FALSE(log.contains("", LogLevel::Error));
}

// For a module begun at time t, the first card is ready at t + 0.6 and its tool is handed over at
// t + 1.1. An item finished at time d has its successor's card ready at d + 0.6.
TEST_F(SequencerTest, ThreeItemsGiveThreeCardsEachSixTenthsAfterThePreviousItemFinished) {
  MakeupTool& tool = makeTool("Sponge");
  ModulesControl& mc = makeSequencer({makeOverModule(tool, 3)});
  std::vector<int> makeupNums;
  std::vector<GameObject*> cards;
  for (int i = 0; i < 3; ++i) {
    runUntilEvents("card_ready", size_t(i + 1));
    makeupNums.push_back(mc.makeupNum);
    cards.push_back(mc.makeup->makeUpModules[0].scratchObject.get());
    runTo(now() + 0.5);  // the tool has arrived and is the player's
    progress().report(0.99f);
  }
  // Read once more after the last item: the item counter goes back to 0 when the module ends,
  // which gives the fourth value.
  makeupNums.push_back(mc.makeupNum);
  EXPECT_EQ(makeupNums, (std::vector<int>{0, 1, 2, 0}));
  auto ready = Trace::recorded("card_ready");
  auto done = Trace::recorded("card_done");
  auto begin = traceTimes("module_begin");
  ASSERT_FALSE(begin.empty());
  auto handed = traceTimes("tool_ready");
  ASSERT_EQ(ready.size(), 3u);
  ASSERT_EQ(done.size(), 3u);
  ASSERT_EQ(handed.size(), 3u);
  EXPECT_TIME(ready[0]["t"].get<double>(), begin[0] + 0.6);
  for (int i = 0; i < 3; ++i) {
    // The name counts modules from one, so module index 0 gives Module_1_Object. All three items
    // share it, which is why the cards are told apart by pointer below.
    EXPECT_EQ(ready[i]["card"], "Module_1_Object");
    EXPECT_TIME(handed[i], ready[i]["t"].get<double>() + 0.5);  // the tool's fly-in
    if (i > 0) {
      EXPECT_TIME(ready[i]["t"].get<double>(), done[i - 1]["t"].get<double>() + 0.6);
    }
  }
  EXPECT_NE(cards[0], cards[1]);
  EXPECT_NE(cards[1], cards[2]);
  EXPECT_EQ(mc.makeup->makeUpModules[0].scratchObject.get(), cards[2]);
  // scratchObject refers to the newest card, but the two earlier ones must still be alive under
  // the parent of the module's placeholder.
  for (GameObject* c : cards) {
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "Module_1_Object");
    EXPECT_EQ(c->parent(), rt.activeScene().find("Face"));
  }
  // Without zoom-out or end function the module ends with its last item.
  EXPECT_TIME(traceTime("module_end"), done[2]["t"].get<double>());
}

// A finished card stays in the scene: what was rubbed away is hidden with it, what was painted on
// (cream, colour, lipstick) stays on the face through the later modules.
struct FinishedLayerCase {
  ScratchMode mode;
  float finishingShare;
  bool layerShown;
};

// GoogleTest finds this function by argument lookup and uses it to print the parameter in its
// messages instead of raw bytes.
void PrintTo(const FinishedLayerCase& c, std::ostream* os) { *os << (c.mode == ScratchMode::Erase ? "erase" : "restore") << " at " << c.finishingShare; }

class FinishedLayerTest : public SequencerTest, public ::testing::WithParamInterface<FinishedLayerCase> {};

// The stall module keeps the level from moving further, so five seconds later the layer can be
// looked at with a later module current.
TEST_P(FinishedLayerTest, AFinishedCardHidesAnErasedLayerAndKeepsAPaintedOne) {
  const FinishedLayerCase c = GetParam();
  MakeupTool& tool = makeTool("Brush");
  MakeUpModule stall;  // the level goes on while the layer is looked at
  ModulesControl& mc = makeSequencer({makeOverModule(tool, 1, c.mode), stall});
  runUntilEvents("card_ready", 1);
  runTo(now() + 0.5);
  GameObject& layer = *mc.makeup->makeUpModules[0].scratchObject;
  auto& surface = *layer.child(2)->getComponent<SpriteRenderer>();
  ASSERT_TRUE(surface.isActiveAndEnabled());
  progress().report(c.finishingShare);
  ASSERT_EQ(Trace::recorded("card_done").size(), 1u);
  ASSERT_EQ(mc.scratchNum, 1);
  runTo(now() + 5);
  EXPECT_TRUE(layer.activeInHierarchy());
  EXPECT_EQ(surface.isActiveAndEnabled(), c.layerShown);
  // Together with the active layer object, these two checks show how an erased layer is hidden:
  // its surface is switched off, while its sprite and its alpha are left as they were.
  EXPECT_NE(surface.sprite, nullptr);
  EXPECT_GT(surface.color.a, 0.0f);
  if (c.layerShown) {
    EXPECT_FLOAT_EQ(layer.getComponent<ScratchCard>()->share(), 0.0f) << "the whole colour is on, not only what was painted";
  }
}

// The generator's results become part of the test names, so they must differ between cases and
// hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, FinishedLayerTest,
                         ::testing::Values(FinishedLayerCase{ScratchMode::Erase, 0.97f, false},
                                           FinishedLayerCase{ScratchMode::Restore, 0.03f, true}),
                         [](const ::testing::TestParamInfo<FinishedLayerCase>& i) {
                           return i.param.mode == ScratchMode::Erase ? "erased" : "painted";
                         });

// The placeholder sits at order 10, so the first layer is drawn at 11 with the hint at 5. For the
// second item both go up by three, to 14 and 8, which keeps their distance, while tempLayer grows
// from 2 to 4.
TEST_F(SequencerTest, SortingOrdersStackOnThePlaceholderAndTheRunningOffset) {
  MakeupTool& tool = makeTool("Sponge");
  MakeUpModule m = makeOverModule(tool, 2);
  GameObject& hint = make("Hint");
  hint.addComponent<SpriteRenderer>().sortingOrder = 5;
  m.indication = &hint;
  ModulesControl& mc = makeSequencer({m});
  // makeSequencer works on a copy of `m`. Changes such as tempLayer and scratchObject show up in
  // this copy and not in the local module.
  MakeUpModule& live = mc.makeup->makeUpModules[0];
  frame();
  EXPECT_FALSE(hint.activeSelf());  // hidden at scene start
  runUntilEvents("card_ready", 1);
  EXPECT_TRUE(hint.activeSelf());
  EXPECT_EQ(live.scratchObject->child(2)->getComponent<SpriteRenderer>()->sortingOrder, 11);
  EXPECT_EQ(hint.getComponent<SpriteRenderer>()->sortingOrder, 5);
  EXPECT_EQ(hint.getComponent<SpriteRenderer>()->sprite, live.data[0].indicationSprite);
  EXPECT_EQ(live.tempLayer, 2);
  progress().report(1.0f);
  EXPECT_FALSE(hint.activeSelf());
  runUntilEvents("card_ready", 2);
  EXPECT_EQ(live.scratchObject->child(2)->getComponent<SpriteRenderer>()->sortingOrder, 14);
  EXPECT_EQ(hint.getComponent<SpriteRenderer>()->sortingOrder, 5 + 1 + 2);
  EXPECT_EQ(live.scratchObject->child(2)->getComponent<SpriteRenderer>()->sprite, live.data[1].sprite);
  EXPECT_EQ(live.tempLayer, 4);
}

TEST_F(SequencerTest, ModuleWithoutFunctionsOrZoomRunsAtOnceAndAdvancesAsSoonAsItEnds) {
  MakeupTool& tool = makeTool("Sponge");
  MakeUpModule stall;  // a None module waits for level code
  ModulesControl& mc = makeSequencer({makeOverModule(tool, 1), stall});
  runUntilEvents("card_ready", 1);
  double begun = traceTime("module_begin");
  EXPECT_TIME(traceTime("card_ready"), begun + 0.6);
  runTo(now() + 1);
  // The events read below come from inside this one call: card_done, the end of module 0 and the
  // start of module 1 all carry the same game time.
  progress().report(0.96f);
  double done = traceTime("card_done");
  EXPECT_EQ(moduleEvents("module_end"), (std::vector<int>{0}));
  EXPECT_EQ(moduleEvents("module_begin"), (std::vector<int>{0, 1}));
  EXPECT_TIME(traceTime("module_end"), done);
  EXPECT_TIME(traceTime("module_begin", 1), done);
  // The None module stays until level code moves on.
  runTo(now() + 10);
  EXPECT_EQ(mc.scratchNum, 1);
  EXPECT_EQ(Trace::recorded("module_begin").size(), 2u);
  mc.NextModule(false);
  EXPECT_EQ(moduleEvents("module_end"), (std::vector<int>{0, 1}));
  mc.NextModule(false);  // past the last module: nothing more
  EXPECT_EQ(Trace::recorded("module_end").size(), 2u);
}

// The zoom adds 0.7 + 1 seconds before the usual 0.6, so the card is ready 2.3 s after the module
// begins. The zoom-out holds module_end back until 1.7 s after the item is done.
TEST_F(SequencerTest, ZoomInAndOutFollowTheirTimings) {
  MakeupTool& tool = makeTool("Sponge");
  MakeUpModule m = makeOverModule(tool, 1);
  GameObject& rig = make("Rig", {0, 0});
  m.haveZoom = true;
  m.character = &rig;
  m.characterScale = {2, 2};
  m.charcterPosition = {1, -3};
  m.haveZoomOut = true;
  // The same rig serves both zooms, so the second one has to bring it from scale 2 at (1, -3) back
  // to scale 1 at the origin.
  m.character2 = &rig;
  m.characterScale2 = {1, 1};
  m.charcterPosition2 = {0, 0};
  makeSequencer({m});
  runUntilEvents("card_ready", 1);
  double begun = traceTime("module_begin");
  EXPECT_TIME(traceTime("card_ready"), begun + 0.7 + 1 + 0.6);
  EXPECT_NEAR(rig.transform().localScale.x, 2, 1e-5);
  EXPECT_NEAR(rig.transform().position().x, 1, 1e-5);
  EXPECT_NEAR(rig.transform().position().y, -3, 1e-5);
  progress().report(1.0f);
  double done = traceTime("card_done");
  runUntilEvents("module_end", 1);
  EXPECT_TIME(traceTime("module_end"), done + 0.7 + 1);
  EXPECT_NEAR(rig.transform().localScale.x, 1, 1e-5);
  EXPECT_NEAR(rig.transform().position().y, 0, 1e-5);
}

// One frame is enough, because the setup covers the whole module list at scene start and does not
// wait for a module's turn. The first card would come only 0.6 s in.
TEST_F(SequencerTest, ScenePlaceholdersAndPimpleCollidersAreSetUpAtStart) {
  MakeupTool& tool = makeTool("Sponge");
  MakeUpModule dirt = makeOverModule(tool, 1, ScratchMode::Erase);
  dirt.objectAcitveAtStart = true;
  MakeUpModule cream = makeOverModule(tool, 1, ScratchMode::Restore);
  cream.objectAcitveAtStart = true;  // only an erase module shows its placeholder
  MakeUpModule pimples;
  pimples.moduleType = ModuleType::PimplePinch;
  GameObject& pimple = make("Pimple");
  pimple.addComponent<BoxCollider2D>();
  pimples.pimples.push_back(Pimple{});
  pimples.pimples[0].pimpleObj = &pimple;
  ModulesControl& mc = makeSequencer({dirt, cream, pimples});
  frame();
  EXPECT_TRUE(mc.makeup->makeUpModules[0].pos->activeSelf());
  EXPECT_FALSE(mc.makeup->makeUpModules[1].pos->activeSelf());
  EXPECT_FALSE(pimple.getComponent<BoxCollider2D>()->enabled());
}

// Level code moving the sequencer on while the module's card is still open (a makeup panel's Next
// before the colour is on) takes the card and its tool along: the card stops where it is, the tool
// is switched off and leaves, riding out in its holder when it came in one, however far its fly-in
// had got; the next module's own cards count as before.
class LeftOpenTest : public SequencerTest, public ::testing::WithParamInterface<double> {};

TEST_P(LeftOpenTest, AModuleLeftWithItsCardOpenStopsTheCardAndSendsItsToolAway) {
  const double leftAfter = GetParam();
  GameObject& kit = make("Kit", {6, -3});
  GameObject& brush = make("Shadow", {0, 0}, &kit);
  brush.addComponent<SpriteRenderer>().sprite = solid({100, 100}, "Shadow");
  brush.addComponent<BoxCollider2D>().size = {2, 2};
  auto& shadow = brush.addComponent<MakeupTool>();
  // The two brush markers are children of the kit, so they travel with it and are compared as
  // local positions. The kit's own markers stand outside it; as its children they would move along
  // and the kit could never reach them.
  shadow.scenePos = &make("Shadow_Scene", {0.2f, 0.5f}, &kit);
  shadow.endPos = &make("Shadow_Slot", {0, 0}, &kit);
  shadow.dependendOnParent = true;
  shadow.parentScenePos = &make("Kit_Scene", {0, -3});
  shadow.parentEndPos = &make("Kit_End", {6, -3});
  shadow.posInterval = 0.5f;
  MakeupTool& lipstick = makeTool("Lipstick");
  ModulesControl& mc = makeSequencer({makeOverModule(shadow, 1, ScratchMode::Restore), makeOverModule(lipstick, 2, ScratchMode::Restore)});
  runUntilEvents("card_ready", 1);
  // Both references are taken now because progress() and card() will return the next module's card
  // once that is made.
  ScratchProgress& shade = progress();
  ScratchCard& shadeCard = card();
  runTo(now() + leftAfter);
  // 0.5 is well above the restore mark of 0.05, so the card is open when the module is left.
  shade.report(0.5f);  // half painted
  mc.NextModule(false);  // a makeup panel's Next
  EXPECT_FALSE(shadeCard.enabled());
  EXPECT_FALSE(shade.enabled());
  EXPECT_TRUE(shadeCard.gameObject().child(2)->getComponent<SpriteRenderer>()->enabled()) << "what was painted stays";
  EXPECT_FALSE(shadow.enabled());
  // The next module has no zoom, so its card becomes ready 0.6 s after the change, inside this
  // wait.
  runTo(now() + 1.1);
  EXPECT_EQ(kit.transform().localPosition, shadow.parentEndPos->transform().localPosition) << "the holder has left";
  EXPECT_EQ(brush.transform().localPosition, shadow.endPos->transform().localPosition);
  EXPECT_FALSE(shadow.enabled()) << "it is not handed over";
  size_t shadowReady = 0;
  // Adds one for each event that names this tool. The fly-in takes 0.5 s, so leaving after 0.1 s
  // gives 0 and leaving after 0.6 s gives 1.
  for (auto& e : Trace::recorded("tool_ready")) shadowReady += e["tool"] == "Shadow";
  EXPECT_EQ(shadowReady, leftAfter < 0.5 ? 0u : 1u) << "a fly-in cut short never arrives";
  // On a running restore card 0.0 would finish the item. Here module 1 is current, so a report
  // that still counted would wrongly move makeupNum to 1.
  shade.report(0.0f);  // a late report of the stopped card changes nothing
  EXPECT_EQ(mc.scratchNum, 1);
  EXPECT_EQ(mc.makeupNum, 0);
  EXPECT_EQ(moduleEvents("module_end"), (std::vector<int>{0}));
  runUntilEvents("card_ready", 2);
  ScratchProgress& first = progress();
  EXPECT_TRUE(card().enabled());
  // Module 1 has two items: this report finishes the first, and the one on the third card ends the
  // module.
  first.report(0.01f);
  EXPECT_EQ(mc.makeupNum, 1);  // the current module's own card still counts
  runUntilEvents("card_ready", 3);
  progress().report(0.0f);
  EXPECT_EQ(moduleEvents("module_end"), (std::vector<int>{0, 1}));
}

// During the tool's fly-in, and once it is the player's.
INSTANTIATE_TEST_SUITE_P(When, LeftOpenTest, ::testing::Values(0.1, 0.6),
                         [](const ::testing::TestParamInfo<double>& i) { return i.param < 0.5 ? "flying_in" : "handed_over"; });

// A card asked for just before level code moved on is not made: its tool would fly in over the
// next module.
TEST_F(SequencerTest, ACardAskedForByAModuleLeftMeanwhileIsNotMade) {
  MakeupTool& shadow = makeTool("Shadow");
  MakeupTool& lipstick = makeTool("Lipstick");
  MakeUpModule stall;
  // The tool starts switched off, so finding it enabled at the end would mean that the sequencer
  // had started to use it.
  shadow.setEnabled(false);
  ModulesControl& mc = makeSequencer({makeOverModule(shadow, 1, ScratchMode::Restore), stall, makeOverModule(lipstick, 1)});
  frame();
  ASSERT_TRUE(Trace::recorded("card_ready").empty());
  // A card takes 0.6 s to appear, so at 0.3 s it has been asked for but not made. The two seconds
  // after NextModule go well beyond the moment it would have been due.
  runTo(now() + 0.3);  // module 0's card is on its way
  mc.NextModule(false);
  runTo(now() + 2);
  EXPECT_TRUE(Trace::recorded("card_ready").empty());
  EXPECT_EQ(shadow.transform().localPosition, shadow.endPos->transform().localPosition) << "the tool stayed away";
  EXPECT_FALSE(shadow.enabled());
  // Leaves the stall module for module 2, whose card must then be the first one recorded in the
  // whole run.
  mc.NextModule(false);
  runUntilEvents("card_ready", 1);
  EXPECT_EQ(Trace::recorded("card_ready")[0]["module"], 2);
}

// One way to break a module: `what` labels the case in failure output, breakIt damages the running
// module in place, and `message` is a part of the error text expected in the log.
struct ConfigCase {
  const char* what;
  std::function<void(MakeUpModule&, PipelineTest&)> breakIt;
  const char* message;
};

// The parameter is an index into configCases(); a test builds the table and takes its own row.
class ConfigErrorTest : public SequencerTest, public ::testing::WithParamInterface<int> {};

// The messages name index 3 because the test breaks the last of four modules. The placeholder is
// called Pos4 there, since the fixture numbers placeholders from one as it makes them.
std::vector<ConfigCase> configCases() {
  return {
      {"no pos", [](MakeUpModule& m, PipelineTest&) { m.pos.reset(); }, "Face4_Treatment: module 3 (MakeOver) has no pos placeholder (makeUpModules[3].pos)"},
      {"pos without sprite", [](MakeUpModule& m, PipelineTest&) { m.pos->getComponent<SpriteRenderer>()->destroy(); },
       "Face4_Treatment: module 3 (MakeOver) has a pos placeholder 'Face/Pos4' without a SpriteRenderer (makeUpModules[3].pos)"},
      {"no items", [](MakeUpModule& m, PipelineTest&) { m.data.clear(); }, "module 3 (MakeOver) has no makeup items (makeUpModules[3].data is empty)"},
      {"no tool", [](MakeUpModule& m, PipelineTest&) { m.tool.clear(); }, "module 3 (MakeOver) has no tool (makeUpModules[3].tool is empty)"},
      {"tool without MakeupTool", [](MakeUpModule& m, PipelineTest&) { m.tool[0]->getComponent<MakeupTool>()->destroy(); },
       "module 3 (MakeOver) has a tool 'Brush' without a MakeupTool (makeUpModules[3].tool[0])"},
      {"zoom without character", [](MakeUpModule& m, PipelineTest&) { m.haveZoom = true; }, "module 3 (MakeOver) has haveZoom set but no character to zoom (makeUpModules[3].character)"},
      {"zoom-out without character", [](MakeUpModule& m, PipelineTest&) { m.haveZoomOut = true; }, "(makeUpModules[3].character2)"},
      {"start flag without function", [](MakeUpModule& m, PipelineTest&) { m.haveStartFunction = true; }, "an empty startFunction"},
      {"pimples missing", [](MakeUpModule& m, PipelineTest&) { m = MakeUpModule{}; m.moduleType = ModuleType::PimplePinch; },
       "module 3 (PimplePinch) has no pimples (makeUpModules[3].pimples is empty)"},
      {"pimple without step", [](MakeUpModule& m, PipelineTest&) {
         // Starting from an empty module drops the MakeOver settings, and the one default pimple
         // has no object set, which is the gap to be reported.
         m = MakeUpModule{};
         m.moduleType = ModuleType::PimplePinch;
         m.pimples.push_back(Pimple{});
       }, "module 3 (PimplePinch) has no pimple object in makeUpModules[3].pimples[0].pimpleObj"},
  };
}

TEST_P(ConfigErrorTest, BrokenModuleIsReportedAtSceneStartAndTheLevelStopsThereSafely) {
  const ConfigCase c = configCases()[size_t(GetParam())];
  // The scene name opens the expected messages, so it has to be set before the first frame, when
  // the list is checked.
  rt.activeScene().name = "Face4_Treatment";
  MakeupTool& sponge = makeTool("Sponge");
  MakeupTool& brush = makeTool("Brush");
  std::vector<MakeUpModule> modules;
  // Module 3 gets a tool of its own because one case destroys that tool's MakeupTool. With a
  // shared tool the three sound modules before it would break too.
  for (int i = 0; i < 4; ++i) modules.push_back(makeOverModule(i < 3 ? sponge : brush, 1));
  ModulesControl& mc = makeSequencer(modules);
  // The damage goes into the sequencer's copy of the list, after makeSequencer and before the
  // first frame.
  c.breakIt(mc.makeup->makeUpModules[3], *this);
  LogCapture log;
  frame();
  EXPECT_TRUE(log.contains(c.message, LogLevel::Error)) << c.what;
  EXPECT_FALSE(Trace::recorded("error").empty());
  // Modules 0 to 2 run; module 3 is refused when its turn comes, with a line that says so.
  for (int i = 0; i < 3; ++i) {
    runUntilEvents("card_ready", size_t(i + 1));
    progress().report(1.0f);
  }
  runTo(now() + 3);
  // The refused module records no module_begin, so the count stays at 3 while scratchNum rests on
  // index 3.
  EXPECT_EQ(Trace::recorded("module_begin").size(), 3u) << c.what;
  EXPECT_TRUE(log.contains("Face4_Treatment: module 3 (", LogLevel::Error));
  EXPECT_TRUE(log.contains("the level stops at this module", LogLevel::Error)) << c.what;
  EXPECT_EQ(mc.scratchNum, 3);
}

// The end of Range is exclusive, so the indices run from 0 to the last row and a row added to the
// table is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigErrorTest, ::testing::Range(0, int(configCases().size())));

TEST_F(SequencerTest, MissingModuleListOrTemplateIsReportedNotACrash) {
  LogCapture log;
  MakeupTool& tool = makeTool("Sponge");
  ModulesControl& mc = makeSequencer({makeOverModule(tool, 1)});
  // The template is taken away before the first frame, so the check at scene start already finds
  // it empty.
  mc.makeup->scratchCard.reset();
  GameObject& other = make("Other");
  auto& orphan = other.addComponent<ModulesControl>();
  frame();
  EXPECT_TRUE(log.contains("module 0 (MakeOver) has no scratch card to clone (MakeUp.scratchCard is empty)", LogLevel::Error));
  EXPECT_TRUE(log.contains("has no MakeUp (makeup is empty)", LogLevel::Error));
  runTo(now() + 2);
  EXPECT_TRUE(Trace::recorded("card_ready").empty());
  // These entry points are called directly on a sequencer that has no module list, 5 being an
  // index into nothing. They must return without making a card.
  orphan.NextModule(false);
  orphan.CheckCard();
  orphan.MakeupModule(5);
  runTo(now() + 1);
  EXPECT_TRUE(Trace::recorded("card_ready").empty());
}

TEST_F(SequencerTest, StartFunctionRunsInsteadOfTheZoomUntilItAsksForTheZoom) {
  struct Starter : Component {
    int calls = 0;
    void Begin() { ++calls; }
  };
  // startFunction refers to the method by name, so Begin has to be registered as an operation
  // under that same name.
  registerType<Starter>("Starter", [](TypeBuilder<Starter>& b) { b.op("Begin", &Starter::Begin); });
  auto& starter = make("Level").addComponent<Starter>();
  MakeupTool& tool = makeTool("Sponge");
  MakeUpModule m = makeOverModule(tool, 1);
  m.haveStartFunction = true;
  m.startFunction.add(starter, "Begin");
  ModulesControl& mc = makeSequencer({m});
  // Begin just counts and does not hand control back. Three seconds are far more than the 0.6 s a
  // card needs, so an empty card_ready list shows that the sequencer is waiting.
  runTo(now() + 3);
  EXPECT_EQ(starter.calls, 1);
  EXPECT_TRUE(Trace::recorded("card_ready").empty());
  double asked = now();
  // This stands for the level code's request. The module has no zoom set, so the card follows
  // after the plain 0.6 s, counted from the request and not from the start of the module.
  mc.CheckZoomIn();
  runUntilEvents("card_ready", 1);
  EXPECT_TIME(traceTime("card_ready"), asked + 0.6);
}

}  // namespace
