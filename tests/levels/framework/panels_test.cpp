/*
 * Tests the makeup panels: which items are unlocked, how an advert reward unlocks one, and how the
 * Next button moves the module sequencer forward. The fixture class holds the shared steps. A test
 * loads a level, startScene() steps the first frame and returns the opening time, waitForNext()
 * runs until the Next button is up, and pressNext() returns the time from which later delays are
 * counted. Progress is read from the sequencer's index and from the trace of module begins. Two
 * parameterised suites cover each level's Next routines and the ways a module's end can be bound.
 */
#include "engine/render/button.h"
#include "engine/render/ui_image.h"
#include "tests/levels/framework/frame_test_support.h"

namespace frametest {
namespace {

const int kPanelLevels[] = {1, 2, 4, 6, 8, 10};

class Panels : public FrameTest {
 protected:
  // The item's lock is hidden and its button answers: the player may choose it.
  bool unlocked(const std::string& item) {
    // The lock is the item's second child and is used without a null check, so this and locked()
    // only suit items that have one.
    GameObject& o = at("MakeupPanels/" + item);
    return !o.child(1)->activeSelf() && o.getComponent<Button>()->interactable;
  }
  // Not the plain opposite of unlocked(): an item whose lock is hidden while its button is still
  // dead fails both, so a half-done unlock is caught.
  bool locked(const std::string& item) {
    GameObject& o = at("MakeupPanels/" + item);
    return o.child(1)->activeSelf() && !o.getComponent<Button>()->interactable;
  }
  // The instance is dereferenced directly, so a scene with a sequencer must be loaded first.
  ModulesControl& sequencer() { return *ModulesControl::instance; }
  GameObject& nextBtn() { return at("MakeupPanels/nextBtn"); }
  // The scene starts: the first panel module opens its panel at once.
  double startScene() {
    frame();
    return now();
  }
  // Steps until the panels' Next button is up after an opening started at `opened`.
  void waitForNext(double opened) {
    // An opening takes 0.72 + 0.52 = 1.24 s before the button appears. The argument must be the
    // time this panel's opening started, not the current time.
    runTo(opened + 0.72 + 0.52 + kEps);
    ASSERT_TRUE(nextBtn().activeSelf());
  }
  // Taps Next and returns the game time the press was handled at.
  double pressNext() {
    tap(nextBtn());
    // The tap takes effect in this frame, so the time is read after it.
    frame();
    return now();
  }
  // When each module began, by index.
  static std::vector<double> begun(int module) { return traceTimes("module_begin", {{"module", module}}); }
};

// The items are locked straight after the load and change in the first frame, so the stored values
// must be in Settings before that frame runs.
TEST_F(Panels, AnItemStoredAsUnlockedStartsUnlockedInEveryLevelThatHasIt) {
  Settings::set("EyeShade_Plum", 1);
  Settings::set("Lipstick_Violet", 1);
  Settings::set("EyeShade_Bronze", 2);  // only 1 counts
  for (int level : kPanelLevels) {
    SCOPED_TRACE("level " + std::to_string(level));
    ASSERT_TRUE(load("MakeupFixture", level));
    EXPECT_TRUE(locked("Panel_EyeShade/EyeShade_Plum")) << "the prefab has it locked";
    frame();
    EXPECT_TRUE(unlocked("Panel_EyeShade/EyeShade_Plum"));
    EXPECT_TRUE(unlocked("Panel_Lipstick/Lipstick_Violet"));
    EXPECT_TRUE(locked("Panel_EyeShade/EyeShade_Bronze"));
    EXPECT_TRUE(locked("Panel_Lipstick/Lipstick_Berry"));
  }
}

// The two locks are pressed in turn and the reward of the first video is then delivered. The
// unlock goes to Bronze, pressed last, and not to Plum, whose video paid out.
TEST_F(Panels, TheRewardUnlocksTheLockPressedLast) {
  ASSERT_TRUE(load("MakeupFixture", 2));
  waitForNext(startScene());
  tap(at("MakeupPanels/Panel_EyeShade/EyeShade_Plum/Lock"));
  frame();
  tap(at("MakeupPanels/Panel_EyeShade/EyeShade_Bronze/Lock"));
  frame();
  ASSERT_EQ(ads->rewards.size(), 2u);
  EXPECT_EQ(traceTimes("ad", {{"call", "rewarded_show"}, {"index", 0}}).size(), 2u);
  // No reward yet: nothing changes.
  EXPECT_TRUE(locked("Panel_EyeShade/EyeShade_Plum"));
  EXPECT_TRUE(locked("Panel_EyeShade/EyeShade_Bronze"));
  EXPECT_FALSE(Settings::hasKey("EyeShade_Bronze"));
  AudioSource& unlockSound = comp<AudioSource>("LevelFrame/ButtonSounds/Unlock_Sound");
  EXPECT_FALSE(unlockSound.isPlaying()) << "nothing is unlocked before a reward";
  // The first video's reward arrives after the second lock was pressed; the unlock is heard.
  ads->rewards[0]();
  EXPECT_TRUE(unlockSound.isPlaying());
  EXPECT_TRUE(unlocked("Panel_EyeShade/EyeShade_Bronze"));
  EXPECT_EQ(Settings::get("EyeShade_Bronze"), 1);
  EXPECT_TRUE(locked("Panel_EyeShade/EyeShade_Plum"));
  EXPECT_FALSE(Settings::hasKey("EyeShade_Plum"));
  // The unlocked item can now be chosen.
  tap(at("MakeupPanels/Panel_EyeShade/EyeShade_Bronze"));
  frame();
  EXPECT_EQ(MakeoverSelection::Val_Reset, 1);
}

TEST_F(Panels, NextPressedTwiceQuicklyClosesThePanelOnce) {
  ASSERT_TRUE(load("MakeupFixture", 4));
  waitForNext(startScene());
  // The centre is taken while the button is still up, because the same point is hit-tested again
  // after it has been hidden.
  const Vec2 p = centreOf(nextBtn());
  // Both presses are sent without a frame between them, so they reach the button before any timed
  // step of the closing can run.
  es->down(p);
  es->up(p);
  es->down(p);
  es->up(p);
  frame();
  const double pressed = now();
  EXPECT_FALSE(nextBtn().activeSelf());
  EXPECT_NE(es->hitTest(p), &nextBtn()) << "a later press does not reach the hidden button either";
  runTo(pressed + 1);
  ASSERT_EQ(begun(1).size(), 1u);
  // The next module begins 0.55 s after the press. The run goes on to 1 s, so a second, late begin
  // would show up in the count.
  EXPECT_TRACED_AT(begun(1)[0], pressed + 0.15 + 0.4);
  // Had both presses counted, the index would be 2.
  EXPECT_EQ(sequencer().scratchNum, 1);
  EXPECT_EQ(MakeoverSelection::Val_Reset, 0);
  EXPECT_EQ(at("MakeupPanels/Panel_EyeShade").transform().localPosition, at("MakeupPanels/PanelSceneEndPos").transform().localPosition);
  EXPECT_EQ(at("Tool2_MU").transform().localPosition, at("Tool2_MU_EndPos").transform().localPosition);
}

// The makeup panels of each level: the names of their Next routines, the sound, the advert breaks.
struct PanelCase {
  int level;
  const char* eyeNext;
  const char* lipNext;
  int sound;
  bool eyeBreak, lipBreak;
};
// Levels 4 and 8 use routines 12 and 14, the others 10 and 12. Level 1 runs a break after both
// panels and level 6 only after the first.
const PanelCase kPanelCases[] = {{1, "Module10NextBtn", "Module12NextBtn", 10, true, true},
                                 {2, "Module10NextBtn", "Module12NextBtn", 7, false, false},
                                 {4, "Module12NextBtn", "Module14NextBtn", 6, false, false},
                                 {6, "Module10NextBtn", "Module12NextBtn", 10, true, false},
                                 {8, "Module12NextBtn", "Module14NextBtn", 6, false, false},
                                 {10, "Module10NextBtn", "Module12NextBtn", 7, false, false}};

void PrintTo(const PanelCase& c, std::ostream* os) { *os << "level " << c.level; }

class PanelLevels : public Panels, public ::testing::WithParamInterface<PanelCase> {};

// Walks through both panels of a level. Without a break the next module begins 0.55 s after the
// press. With one, the 6.76 s of the break are added, giving 7.31 s.
TEST_P(PanelLevels, EachNextRoutineRunsItsAdvertBreakOrNoneAndMovesOnOnce) {
  const PanelCase& c = GetParam();
  ASSERT_TRUE(load("MakeupFixture", c.level));
  EXPECT_NE(controller->type().operation(c.eyeNext), nullptr);
  EXPECT_NE(controller->type().operation(c.lipNext), nullptr);
  // The third routine name must be missing from the level's type, so a level cannot carry a
  // routine that belongs to another.
  for (const char* other : {"Module10NextBtn", "Module12NextBtn", "Module14NextBtn"})
    if (std::string(other) != c.eyeNext && std::string(other) != c.lipNext) {
      EXPECT_EQ(controller->type().operation(other), nullptr) << other;
    }
  const double breakLength = 0.1 + 6 + 0.55 + 0.01 + 0.1;

  waitForNext(startScene());
  const double eyePressed = pressNext();
  // Exactly one of the three sounds may play, which also catches a level that plays another
  // level's sound.
  for (int k : {6, 7, 10}) EXPECT_EQ(comp<AudioSource>("LevelFrame/SoundObj/Sfx" + std::to_string(k)).isPlaying(), k == c.sound) << k;
  const double eyeDone = c.eyeBreak ? eyePressed + 0.15 + 0.4 + breakLength : eyePressed + 0.15 + 0.4;
  runTo(eyeDone + kEps);
  ASSERT_EQ(begun(1).size(), 1u);
  EXPECT_TRACED_AT(begun(1)[0], eyeDone);
  EXPECT_EQ(traceTimes("advert_break", {{"phase", "begin"}}).size(), c.eyeBreak ? 1u : 0u);

  // The second panel opens when its module begins, so the wait counts from the end of the first
  // panel's break and not from the press.
  waitForNext(eyeDone);
  const double lipPressed = pressNext();
  const double lipDone = c.lipBreak ? lipPressed + 0.15 + 0.4 + breakLength : lipPressed + 0.15 + 0.4;
  runTo(lipDone + 1);
  ASSERT_EQ(begun(2).size(), 1u);
  EXPECT_TRACED_AT(begun(2)[0], lipDone);
  // One second after module 2 began, module 3 must not have started, so a single press moves on by
  // a single module.
  EXPECT_TRUE(begun(3).empty());
  // Each flag counts as 0 or 1, so level 1 expects two breaks, level 6 one and the others none.
  // The number of interstitials must be the same.
  EXPECT_EQ(traceTimes("advert_break", {{"phase", "begin"}}).size(), size_t(c.eyeBreak) + size_t(c.lipBreak));
  EXPECT_EQ(traceTimes("ad", {{"call", "interstitial"}}).size(), size_t(c.eyeBreak) + size_t(c.lipBreak));
  EXPECT_EQ(at("MakeupPanels/Panel_Lipstick").transform().localPosition, at("MakeupPanels/PanelSceneEndPos").transform().localPosition);
  EXPECT_EQ(at("Tool4_MU").transform().localPosition, at("Tool4_MU_EndPos").transform().localPosition);
}

INSTANTIATE_TEST_SUITE_P(EveryPanelLevel, PanelLevels, ::testing::ValuesIn(kPanelCases),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// How a panel module is bound to the sequencer decides whether Next lands on the module after it.
struct Binding {
  const char* name;
  bool haveEndFunction;
  bool callsPanelModuleEnd;
  int afterCard;  // the module the sequencer is on once the chosen colour is painted
  int afterNext;
};

void PrintTo(const Binding& b, std::ostream* os) { *os << b.name; }

class PanelBinding : public Panels, public ::testing::WithParamInterface<Binding> {};

// Paints a colour to completion and then presses Next. With an end function bound, the painting
// leaves the index at 0 and Next moves it to 1. Without one, the painting already moves it to 1
// and Next then takes it to 2, past the module in between.
TEST_P(PanelBinding, TheModuleAdvancesOnlyThroughItsNextButtonWhenItsEndDoesNothing) {
  const Binding& b = GetParam();
  ASSERT_TRUE(load("MakeupFixture", 4, [&](json& doc) {
    for (auto& o : doc["objects"])
      if (o.value("name", "") == "Modules") {
        // Edits only the first module, the eye shade panel, in the scene data before the scene is
        // built.
        json& m = o["components"][0]["makeUpModules"][0];
        m["haveEndFunction"] = b.haveEndFunction;
        if (!b.callsPanelModuleEnd) m["endFunction"] = json::array();
      }
  }));
  waitForNext(startScene());
  tap(at("MakeupPanels/Panel_EyeShade/EyeShade_Mint"));
  frame();
  // The card needs time to appear after the choice. The manager must be set by then, as the next
  // step reports through it.
  runTo(now() + 0.6 + kEps);
  ASSERT_TRUE(ModulesControl::manager);
  // The player paints the colour on: the card reports it all applied.
  ModulesControl::manager->gameObject().getComponent<ScratchProgress>()->report(0.0f);
  frame();
  EXPECT_EQ(sequencer().scratchNum, b.afterCard);
  pressNext();
  runTo(now() + 1);
  EXPECT_EQ(sequencer().scratchNum, b.afterNext);
}

INSTANTIATE_TEST_SUITE_P(Bindings, PanelBinding,
                         ::testing::Values(Binding{"EndCallsPanelModuleEnd", true, true, 0, 1},
                                           Binding{"NoEndFunctionSkipsTheNextModule", false, false, 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace frametest
