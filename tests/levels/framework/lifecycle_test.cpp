/*
 * Runs a level's advert break, finale, start report and exit buttons on a stepped game clock and
 * checks what is shown, heard, traced and stored at exact moments. The usual path is to load a
 * fixture scene, step one frame, take now() as the origin, register probes at computed later
 * times, fire an operation or a tap, and run the clock past the last probe. Probes must be
 * registered before that run, since they copy the state into local maps and flags which the
 * expectations read afterwards. The per-level expectations for the finale and the exits come from
 * two tables.
 */
#include <map>

#include "engine/fx/particle_system.h"
#include "engine/render/button.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "tests/levels/framework/frame_test_support.h"

namespace frametest {
namespace {

class Lifecycle : public FrameTest {};

// Gives an empty string both when the object has no SpriteRenderer and when the renderer has no
// sprite, so comparing two results cannot tell those cases apart.
std::string spritePath(const GameObject& o) {
  if (auto* s = o.getComponent<SpriteRenderer>()) return s->sprite ? s->sprite->path() : "";
  return "";
}

// What the overlay looked like at one moment.
struct Overlay {
  bool active = false;
  // The -1 defaults lie outside the 0 to 1 range checked below. A key whose probe never ran yields
  // a default Overlay from the map, and then an expected 0 or 1 does not match.
  float alpha = -1, fill = -1;
};

// Plays the same break twice in one scene, because only a second round shows that the first left
// nothing behind. The checks before the loop and at the end of each round are the same three:
// inactive, alpha 0, fill 0.
TEST_F(Lifecycle, AdvertBreakKeepsItsTimelineAndLeavesTheOverlayEmptyForTheNextOne) {
  ASSERT_TRUE(load("LevelFixture", 4));
  frame();
  GameObject& overlay = at("LevelFrame/LoadingObj");
  CanvasGroup& group = comp<CanvasGroup>("LevelFrame/LoadingObj");
  UiImage& fill = comp<UiImage>("LevelFrame/LoadingObj/BarObj/Fill");
  // Fill must also be the bar's first child, so finding it by index and finding it by name give
  // the same object.
  ASSERT_EQ(&fill.gameObject(), at("LevelFrame/LoadingObj/BarObj").child(0));
  EXPECT_FALSE(overlay.activeSelf());
  EXPECT_EQ(group.alpha, 0);
  EXPECT_EQ(fill.fillAmount, 0);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("break " + std::to_string(round + 1));
    // All of a round's times count from here. The game clock runs on between rounds, so the second
    // break needs its own origin.
    const double t0 = now();
    std::map<std::string, Overlay> seen;
    // The probe runs after this lambda has returned, so the key is captured by copy while the
    // overlay, group and fill, which outlive the run, are captured by reference.
    auto look = [&](const std::string& key, double t) {
      probe(t, [&, key] { seen[key] = {overlay.activeSelf(), group.alpha, fill.fillAmount}; });
    };
    // Each moment is sampled just before and just after it is due, which pins the change to that
    // instant. For example, "shown-" at 0.2 s less kEps must still be inactive and "shown+" must
    // be active.
    for (auto [key, t] : std::vector<std::pair<std::string, double>>{
             {"shown", 0.2}, {"opaque", 2.2}, {"filling", 2.35}, {"full", 5.85}, {"hidden", 6.55}, {"reset", 6.56}}) {
      look(key + "-", t0 + t - kEps);
      look(key + "+", t0 + t + kEps);
    }
    // Half-way through its curves: the fade names no ease (the package default), the bar's fill
    // is Linear. Tweens move once per frame, so a probe sees them up to a frame (1/60 s) behind.
    probe(t0 + 0.2 + 1.0, [&] { seen["fading"] = {overlay.activeSelf(), group.alpha, fill.fillAmount}; });
    // The fill runs from 2.35 s to 5.85 s, which is 3.5 s, so its midpoint is 1.75 s after its
    // start.
    probe(t0 + 2.35 + 1.75, [&] { seen["half full"] = {overlay.activeSelf(), group.alpha, fill.fillAmount}; });
    callOp("RunBreak");
    // Stops after the last change at 6.56 s, so every probe has fired before its result is read.
    runTo(t0 + 7);

    // The tolerance has to cover a tween that lags by one frame. For the bar that is (1/60) / 3.5,
    // about 0.005 of the fill, which stays below 0.01.
    EXPECT_NEAR(seen["fading"].alpha, applyEase(kDefaultEase, 0.5), 0.01);
    EXPECT_NEAR(seen["half full"].fill, 0.5, 0.01);

    EXPECT_FALSE(seen["shown-"].active);
    EXPECT_TRUE(seen["shown+"].active);
    EXPECT_LT(seen["opaque-"].alpha, 1);
    // Together with the check above, this demands a value just short of 1, so the fade may neither
    // finish early nor be far behind and jump at the end.
    EXPECT_GT(seen["opaque-"].alpha, 0.99f);
    EXPECT_EQ(seen["opaque+"].alpha, 1);
    EXPECT_EQ(seen["filling-"].fill, 0) << "every break starts from an empty bar";
    EXPECT_LT(seen["full-"].fill, 1);
    EXPECT_GT(seen["full-"].fill, 0.99f);
    EXPECT_EQ(seen["full+"].fill, 1);
    EXPECT_TRUE(seen["hidden-"].active);
    EXPECT_FALSE(seen["hidden+"].active);
    // The values are cleared only 0.01 s after the overlay is hidden. Until then it keeps a full
    // bar and full alpha, so the player never sees the bar drop back to empty.
    EXPECT_EQ(seen["reset-"].fill, 1);
    EXPECT_EQ(seen["reset-"].alpha, 1);
    EXPECT_EQ(seen["reset+"].fill, 0);
    EXPECT_EQ(seen["reset+"].alpha, 0);

    std::vector<double> ads = traceTimes("ad", {{"call", "interstitial"}, {"index", 4}});
    // The trace keeps the first round's entries, so the count grows by one per break and back()
    // picks the entry of the current round.
    ASSERT_EQ(ads.size(), size_t(round + 1));
    EXPECT_TRACED_AT(ads.back(), t0 + 6);
    // The cast to a reference throws if the loaded controller is not the one for level 4. The
    // expected end is 6.56 s after the start: the advert at 6, the hiding 0.55 later and the reset
    // 0.01 after that.
    EXPECT_DOUBLE_EQ(dynamic_cast<TestLevel<4>&>(*controller).breakEnded, t0 + 6 + 0.55 + 0.01);
    EXPECT_TRACED_AT(traceTimes("advert_break", {{"phase", "begin"}}).back(), t0);
    EXPECT_TRACED_AT(traceTimes("advert_break", {{"phase", "end"}}).back(), t0 + 6 + 0.55 + 0.01);

    EXPECT_FALSE(overlay.activeSelf());
    EXPECT_EQ(group.alpha, 0);
    EXPECT_EQ(fill.fillAmount, 0);
  }
  // The overlay plays its own title tween; the splash's "Title_Id" is another id and stays still.
  EXPECT_TRUE(isTweenPlaying("Title_ID"));
  EXPECT_FALSE(isTweenPlaying("Title_Id"));
}

// The finale's dressing per level, as the game's level table gives it.
struct Dressing {
  int level;
  const char* bg;
  // Index among the face object's children, from 1 to 3. Child 0 holds the layers and is never the
  // body.
  int bodyChild;
  const char* bodySprite;  // nullptr: the body keeps its sprite
  const char* lens;        // layer 3's sprite, or nullptr
  Vec2 bodyPos, bodyScale;
  // Indices from 0 to 8 of the layers under the face's child 0 that the finale switches off and
  // on. A layer in neither list must keep the state it had.
  std::vector<int> off, on;
  Vec2 charPos;
  float charScale;
  const char* particle;
  // Seconds from the moment the screen starts to brighten until the level end is reported. It is
  // the last term in the sum for the finale's end.
  double step9;
};

const Dressing kDressings[] = {
    {1, "Obj/Ch1_Bg", 1, "Obj/Ch1_Body", "Obj/Ch1_LenseReady", {-0.06464647f, -15.55f}, {1.086282f, 1.086282f}, {0}, {7}, {0.07f, 0.65f}, 0.7436632f, "DustParticles", 1.65},
    {2, "Obj/BG_Ch2", 1, "Obj/Ch2_Body", nullptr, {-0.01f, -18.75f}, {1.114193f, 1.101561f}, {0}, {7, 8}, {-0.13f, 0.5f}, 0.5628229f, "Glow", 1.6},
    {3, "Obj/Ch3_Bg", 1, "Obj/Ch3_Body", nullptr, {-0.07f, -25.6f}, {1.052723f, 1.040788f}, {0}, {8}, {0, 0.6f}, 0.450044f, "WanderingParticles", 1.6},
    {4, "Obj/Ch4_Bg", 1, nullptr, nullptr, {0.05f, -17.11f}, {1, 1}, {0}, {6, 7, 8}, {-0.12f, -1.04f}, 0.6220211f, "FireBeam", 1.6},
    {5, "Obj/BG_Ch5", 3, "Obj/Ch5_Body", nullptr, {3.77f, -17.88f}, {1.017607f, 1.017607f}, {}, {7}, {-0.1199f, 0.98f}, 0.5193034f, "Particles_BP", 1.65},
    {6, "Obj/BG_Ch5", 1, "Obj/Ch6_Body", "Obj/Ch1_LenseReady", {0.07f, -11.65f}, {0.9782181f, 0.9782181f}, {0}, {7}, {0.07f, 0}, 0.7436632f, "DustParticles", 1.65},
    {7, "Obj/Ch1_Bg", 1, "Obj/Ch7_Body", nullptr, {1.1f, -16.13f}, {1, 1}, {}, {}, {-0.07f, 0.74f}, 0.536625f, "BgParticles", 1.6},
    {8, "Obj/BG_Ch2", 1, "Obj/Ch8_Body", nullptr, {0.01f, -18.57f}, {1, 1}, {0}, {6, 7, 8}, {-0.06792f, 0.43731f}, 0.5583261f, "FireBeam", 1.6},
    {9, "Obj/Ch4_Bg", 2, "Obj/Ch9_Body", nullptr, {-0.61f, -11.55f}, {0.9361985f, 0.9361985f}, {0}, {6}, {0.22f, -0.85f}, 0.6880199f, "Particles_BP", 1.6},
    {10, "Obj/BG_Ch5", 1, "Obj/Ch10_Body", nullptr, {-0.01f, -23.19f}, {1.148182f, 1.135164f}, {0}, {7, 8}, {0.1f, 0.46f}, 0.5993665f, "Glow", 1.4},
};

// GoogleTest finds this overload through the namespace of Dressing and uses it to print the
// parameter of a failing case, so it has to stay in the same namespace as the struct.
void PrintTo(const Dressing& d, std::ostream* os) { *os << "level " << d.level; }

// What the finale looked like at one moment.
struct Look {
  float dim = -1;
  // Slot 0 of the body arrays stays unused, so that an index here equals the child index under the
  // face.
  std::string bg, body[4], lens;
  bool frame = false, caption = false, next = false, replay = false;
  Vec3 bodyPos[4], facePos;
  Vec2 bodyScale[4], faceScale;
  bool layers[9] = {};
  std::map<std::string, bool> particles;
};

class Finale : public Lifecycle, public ::testing::WithParamInterface<Dressing> {
 protected:
  // Takes a full copy of the finale's state, so a later change in the scene cannot alter a Look
  // that was already stored. Every object named here must exist in the loaded scene, including all
  // six particle systems.
  Look look() {
    Look l;
    l.dim = comp<UiImage>("LevelFrame/DimScreen").color.a;
    l.bg = spritePath(at("BG"));
    GameObject& face = at("FaceObj");
    for (int k = 1; k <= 3; ++k) {
      l.body[k] = spritePath(*face.child(size_t(k)));
      l.bodyPos[k] = face.child(size_t(k))->transform().localPosition;
      l.bodyScale[k] = face.child(size_t(k))->transform().localScale;
    }
    // The face's child 0 needs at least nine children. The lens read below is the sprite of layer
    // 3.
    for (int k = 0; k < 9; ++k) l.layers[k] = face.child(0)->child(size_t(k))->activeSelf();
    l.lens = spritePath(*face.child(0)->child(3));
    l.facePos = face.transform().localPosition;
    l.faceScale = face.transform().localScale;
    l.frame = at("LevelFrame/FrameObj").activeSelf();
    l.caption = at("LevelFrame/LV_Txt").activeSelf();
    l.next = at("LevelFrame/NextBtn").activeSelf();
    l.replay = at("LevelFrame/ReplayBtn").activeSelf();
    for (const char* p : {"DustParticles", "Glow", "WanderingParticles", "FireBeam", "Particles_BP", "BgParticles"})
      l.particles[p] = at(p).activeSelf() && at(p).getComponent<ParticleSystem>()->isEmitting();
    return l;
  }
};

// Checks one table row against a timeline built by adding up delays. From the call, the break ends
// at 6.66 s, the fade to black starts at 6.96, the dressing happens at 8.01 and the brightening
// starts at 8.56. The level ends step9 later, which for level 1 is 8.56 + 1.65 = 10.21 s.
TEST_P(Finale, DressesTheCharacterWhileTheScreenIsDarkThenShowsTheButtons) {
  const Dressing& d = GetParam();
  const bool rates = d.level == 10;
  ASSERT_TRUE(load("LevelFixture", d.level, [&](json& doc) {
    // Only level 10 gets a rate prompt object, added to the scene data before the scene is built.
    // The other levels run without one.
    if (rates) doc["objects"].push_back({{"name", "RatePrompt"}, {"components", {{{"type", "Rateus"}}}}});
  }));
  frame();
  // The baseline for everything the finale must leave alone. It has to be taken before the
  // operation is called.
  const Look before = look();
  const double t0 = now();
  const double breakEnd = t0 + 0.1 + 6 + 0.55 + 0.01;
  const double dark = breakEnd + 0.1 + 0.2;  // the fade to black begins
  // The fade to black takes 1 s, so the dressing 1.05 s after its start leaves 0.05 s of full
  // darkness before anything changes.
  const double dress = dark + 1.05;
  const double end = dress + 0.05 + 0.5 + d.step9;
  std::map<std::string, Look> seen;
  auto at_ = [&](const std::string& key, double t) { probe(t, [&, key] { seen[key] = look(); }); };
  at_("opaque", dark + 1 + kEps);
  at_("dress-", dress - kEps);
  at_("dress+", dress + kEps);
  at_("faceTween", dress + 0.05 + kEps);
  at_("light", dress + 0.55 + 1 + kEps);
  at_("end-", end - kEps);
  at_("end+", end + kEps);
  at_("later", end + 0.3 + kEps);
  // The finished look is heard as the screen starts to brighten, not in the dark before it.
  AudioSource& finaleSound = comp<AudioSource>("LevelFrame/ButtonSounds/Finale_Sound");
  // Both flags start at the opposite of what is expected, so a probe that never fires makes the
  // test fail.
  bool soundInTheDark = true, soundAsItBrightens = false;
  probe(dress + 0.55 - kEps, [&] { soundInTheDark = finaleSound.isPlaying(); });
  probe(dress + 0.55 + kEps, [&] { soundAsItBrightens = finaleSound.isPlaying(); });
  callOp("ReadyChar_fun");
  runTo(end + 0.5);

  EXPECT_FALSE(soundInTheDark);
  EXPECT_TRUE(soundAsItBrightens);
  EXPECT_TRACED_AT(traceTimes("advert_break", {{"phase", "end"}}).at(0), breakEnd);
  EXPECT_TRACED_AT(traceTimes("ad", {{"call", "interstitial"}, {"index", 4}}).at(0), t0 + 0.1 + 6);
  EXPECT_EQ(seen["opaque"].dim, 1);
  // Just before the dressing: fully dark, nothing changed yet.
  EXPECT_EQ(seen["dress-"].dim, 1);
  EXPECT_EQ(seen["dress-"].bg, before.bg);
  EXPECT_FALSE(seen["dress-"].frame);
  EXPECT_EQ(seen["dress-"].facePos, before.facePos);
  // Just after: still fully dark, everything dressed at once.
  const Look& l = seen["dress+"];
  EXPECT_EQ(l.dim, 1);
  EXPECT_EQ(l.bg, d.bg);
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE("body child " + std::to_string(k));
    // The other two body children must keep their sprite and position. This catches a level that
    // dresses the wrong child, as levels 5 and 9 use children 3 and 2 instead of 1.
    if (k != d.bodyChild) {
      EXPECT_EQ(l.body[k], before.body[k]);
      EXPECT_EQ(l.bodyPos[k], before.bodyPos[k]);
      continue;
    }
    EXPECT_EQ(l.body[k], d.bodySprite ? d.bodySprite : before.body[k]);
    EXPECT_FLOAT_EQ(l.bodyPos[k].x, d.bodyPos.x);
    EXPECT_FLOAT_EQ(l.bodyPos[k].y, d.bodyPos.y);
    EXPECT_EQ(l.bodyPos[k].z, 0);
    EXPECT_FLOAT_EQ(l.bodyScale[k].x, d.bodyScale.x);
    EXPECT_FLOAT_EQ(l.bodyScale[k].y, d.bodyScale.y);
  }
  EXPECT_EQ(l.lens, d.lens ? d.lens : before.lens);
  for (int k = 0; k < 9; ++k) {
    // Starts from the layer's earlier state and applies off, then on. In level 4, layer 0 must end
    // off, layers 6, 7 and 8 on, and layers 1 to 5 as they were.
    bool want = before.layers[k];
    for (int o : d.off) want = o == k ? false : want;
    for (int o : d.on) want = o == k ? true : want;
    EXPECT_EQ(l.layers[k], want) << "layer " << k;
  }
  EXPECT_FLOAT_EQ(l.facePos.x, d.charPos.x);
  EXPECT_FLOAT_EQ(l.facePos.y, d.charPos.y);
  EXPECT_FLOAT_EQ(l.faceScale.x, d.charScale);
  EXPECT_FLOAT_EQ(l.faceScale.y, d.charScale);
  EXPECT_TRUE(l.frame);
  // Exactly one of the six particle systems may emit, so this also fails if a second one is
  // running alongside the right one.
  for (auto& [name, emitting] : l.particles) EXPECT_EQ(emitting, name == std::string(d.particle)) << name;
  EXPECT_TRUE(l.caption);

  // The caption is still up when the dressing happens and must be gone 0.05 s later, when the face
  // tween is due.
  EXPECT_FALSE(seen["faceTween"].caption);
  // Asked after the run, half a second past the level's end, so the tween must still be playing by
  // then.
  EXPECT_TRUE(isTweenPlaying("Face_id"));
  EXPECT_EQ(seen["light"].dim, 0);
  EXPECT_FALSE(seen["end-"].next || seen["end-"].replay);
  EXPECT_TRACED_AT(traceTimes("level_end", {{"level", d.level}}).at(0), end);
  const std::string ev = "face" + std::to_string(d.level) + "_end";
  EXPECT_TRACED_AT(traceTimes("analytics", {{"name", ev}, {"parameter", ev}, {"value", "completed"}}).at(0), end);
  if (!rates) {
    EXPECT_TRUE(seen["end+"].next && seen["end+"].replay);
    return;
  }
  // Level 10 asks the rate prompt; the prompt's way back shows the buttons 0.3 s later.
  FakeRateus& prompt = comp<FakeRateus>("RatePrompt");
  ASSERT_EQ(prompt.shownAt.size(), 1u);
  // The prompt must appear at the very moment the level end is reported, and only once.
  EXPECT_DOUBLE_EQ(prompt.shownAt[0], end);
  EXPECT_FALSE(seen["end+"].next || seen["end+"].replay);
  EXPECT_TRUE(seen["later"].next && seen["later"].replay);
}

// The generated names must be unique within the suite, so each level may have only one row in the
// table.
INSTANTIATE_TEST_SUITE_P(EveryLevel, Finale, ::testing::ValuesIn(kDressings),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Without a rate prompt nothing can call back to show the buttons, so the finale must show them
// itself at its end, 9.96 s after the call, and log a warning.
TEST_F(Lifecycle, LevelTenWithoutARatePromptShowsTheButtonsAtOnceAndSaysSo) {
  LogCapture log;
  ASSERT_TRUE(load("LevelFixture", 10));
  frame();
  const double end = now() + 0.1 + 6 + 0.55 + 0.01 + 0.1 + 0.2 + 1.05 + 0.05 + 0.5 + 1.4;
  bool shownAtEnd = false;
  probe(end + kEps, [&] { shownAtEnd = at("LevelFrame/NextBtn").activeSelf() && at("LevelFrame/ReplayBtn").activeSelf(); });
  callOp("ReadyChar_fun");
  runTo(end + 0.1);
  EXPECT_TRUE(shownAtEnd);
  EXPECT_TRUE(log.contains("no Rateus", LogLevel::Warn));
}

// Level 5 offers the operation but must show no button, while level 10 shows both after 0.3 s. For
// the other levels the type must not have the operation at all.
TEST_F(Lifecycle, BtnOnFunShowsTheButtonsLaterInLevelTenDoesNothingInLevelFiveAndIsAbsentElsewhere) {
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    ASSERT_TRUE(load("LevelFixture", level));
    frame();
    const bool offered = controller->type().operation("BtnOn_Fun") != nullptr;
    EXPECT_EQ(offered, level == 5 || level == 10);
    if (!offered) continue;
    const double t = now();
    // Starting with true makes the check fail if the early probe never runs.
    bool before = true, after = false;
    probe(t + 0.3 - kEps, [&] { before = at("LevelFrame/NextBtn").activeSelf() || at("LevelFrame/ReplayBtn").activeSelf(); });
    probe(t + 0.3 + kEps, [&] { after = at("LevelFrame/NextBtn").activeSelf() && at("LevelFrame/ReplayBtn").activeSelf(); });
    callOp("BtnOn_Fun");
    runTo(t + 1);
    EXPECT_FALSE(before);
    EXPECT_EQ(after, level == 10);
  }
}

TEST_F(Lifecycle, LevelStartIsReportedAtOnceOrAFifthOfASecondLater) {
  // Indexed by level - 1: levels 3, 5, 7 and 9 report 0.2 s after the first frame, the others in
  // it.
  const double delays[] = {0, 0, 0.2, 0, 0.2, 0, 0.2, 0, 0.2, 0};
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    ASSERT_TRUE(load("LevelFixture", level));
    const std::string ev = "face" + std::to_string(level) + "_start";
    frame();
    const double started = now();
    runTo(started + 0.5);
    std::vector<double> t = traceTimes("analytics", {{"name", ev}, {"parameter", ev}, {"value", "started"}});
    // The event name carries the level, so a count of one means this level reported its start
    // exactly once, even with earlier levels' events in the trace.
    ASSERT_EQ(t.size(), 1u);
    EXPECT_TRACED_AT(t[0], started + delays[level - 1]);
  }
}

// Where each level's Next and Replay lead, as the game's level table gives it.
struct Exit {
  int level;
  // The progress stored when Next is pressed. It is checked separately from the scene key and need
  // not match its number: level 3 stores 4 and leads to Level1, and level 10 stores 1 and leads to
  // Level4.
  int lvlComp;
  const char* next;
  const char* replay;
};
const Exit kExits[] = {{1, 5, "Level5", "Level1"},  {2, 3, "Level3", "Level2"}, {3, 4, "Level1", "Level3"}, {4, 2, "Level2", "Level4"},
                       {5, 6, "Level6", "Level5"},  {6, 7, "Level7", "Level6"}, {7, 8, "Level8", "Level7"}, {8, 9, "Level9", "Level8"},
                       {9, 10, "Level10", "Level9"}, {10, 1, "Level4", "Level10"}};

TEST_F(Lifecycle, HomeNextAndReplayWriteProgressAndSceneKeyForEveryLevel) {
  // Differs from every lvlComp in the table, which run from 1 to 10, so an untouched value cannot
  // be mistaken for a written one.
  constexpr int kOldProgress = 77;
  for (const Exit& x : kExits) {
    struct Case {
      const char* button;
      const char* sound;
      std::string key;
      int progress;
    };
    // Only Next may change the progress. Home and Replay must leave the old value in place.
    const Case cases[] = {{"HomeBtn", "HomeBtn_Sound", "MainMenu", kOldProgress},
                          {"NextBtn", "Next_Sound", x.next, x.lvlComp},
                          {"ReplayBtn", "Reply_Sound", x.replay, kOldProgress}};
    for (const Case& c : cases) {
      SCOPED_TRACE("level " + std::to_string(x.level) + ", " + c.button);
      // Settings and GameManager keep their values from one load to the next, so each case resets
      // both. Otherwise the previous button's result could satisfy the check.
      Settings::set(Keys::Lvl_Comp, kOldProgress);
      GameManager::Instance().SceneName = "unset";
      ASSERT_TRUE(load("LevelFixture", x.level));
      frame();
      GameObject& button = at(std::string("LevelFrame/") + c.button);
      button.setActive(true);  // as the finale leaves Next and Replay
      tap(button);
      frame();
      const double pressed = now();
      const size_t loadsBefore = traceTimes("scene_load", {{"scene", "Loading"}}).size();
      EXPECT_TRUE(comp<AudioSource>(std::string("LevelFrame/ButtonSounds/") + c.sound).isPlaying());
      std::string keyBefore, keyAfter;
      int progressAfter = -1;
      // The key must still be unset just before 0.26 s and written just after, so the sound has
      // time to start before the scene changes.
      probe(pressed + 0.26 - kEps, [&] { keyBefore = GameManager::Instance().SceneName; });
      probe(pressed + 0.26 + kEps, [&] {
        keyAfter = GameManager::Instance().SceneName;
        progressAfter = Settings::get(Keys::Lvl_Comp);
      });
      runTo(pressed + 0.4);
      EXPECT_EQ(keyBefore, "unset");
      EXPECT_EQ(keyAfter, c.key);
      EXPECT_EQ(progressAfter, c.progress);
      // Read again once the Loading scene is active, to show that the scene change did not
      // overwrite the progress.
      EXPECT_EQ(Settings::get(Keys::Lvl_Comp), c.progress);
      EXPECT_EQ(traceTimes("scene_load", {{"scene", "Loading"}}).size(), loadsBefore + 1);
      EXPECT_EQ(scenes->activeSceneName(), "Loading");
    }
  }
}

}  // namespace
}  // namespace frametest
