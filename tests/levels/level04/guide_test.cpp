// The play guide in level 4: the hand shows each new kind of gesture once its tool is the player's
// and goes at the first press; the bar follows the card being rubbed; a finished card and a treated
// target sparkle and chime.
#include "engine/audio/audio.h"
#include "engine/fx/particle_system.h"
#include "engine/scratch/scratch_card.h"
#include "levels/framework/play_guide.h"
#include "tests/levels/level04/level04_test_support.h"

namespace level04test {
namespace {

class GuideTest : public LevelRuntime {
 protected:
  GameObject& hand() { return at("PlayGuide/Hand"); }
  bool toolIsPlayers(const char* path) { return handedOver(*at(path).getComponent<MakeupTool>()); }
  // Plays with the finger until `done`; fails the test when it never holds.
  void playUntil(const std::function<bool()>& done, const char* what) { ASSERT_TRUE(finger->playUntil(done, 300)) << what; }
};

TEST_F(GuideTest, TheHandShowsEachNewGestureUntilTheFirstPress) {
  ASSERT_TRUE(loadLevel());
  // gesture | the tool that brings it | the hand shows
  struct Row {
    const char* tool;
    bool shows;
  };
  const Row rows[] = {
      {"Tool1/Head", true},          // the first tool: carry it onto the target
      {"Tool2/Pad", false},          // carrying again: already shown
      {"Tool1_Spa/Brush", true},     // the first card: rub
      {"Tool2_Spa", false},          // rubbing again
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tool);
    EXPECT_FALSE(toolIsPlayers(r.tool));
    playUntil([&] { return toolIsPlayers(r.tool); }, "the tool was never handed over");
    frame();
    EXPECT_EQ(hand().activeInHierarchy(), r.shows);
    if (r.shows) {
      // It waits for the player: still there a while later, gone at the first press.
      runFor(2.0);
      EXPECT_TRUE(hand().activeInHierarchy());
      finger->act();
      EXPECT_FALSE(hand().activeInHierarchy());
    }
  }
}

TEST_F(GuideTest, TheBarFollowsTheCardAndAFinishedCardSparklesAndChimes) {
  ASSERT_TRUE(loadLevel());
  GameObject& bar = at("PlayGuide/Bar");
  auto& sparkle = comp<ParticleSystem>("PlayGuide/Sparkle");
  auto& chime = comp<AudioSource>("PlayGuide/Chime");
  playUntil([&] { return toolIsPlayers("Tool1_Spa/Brush"); }, "the mask brush was never handed over");
  frame();
  ASSERT_TRUE(bar.activeInHierarchy());
  auto* card = ModulesControl::manager->gameObject().getComponent<ScratchCard>();
  GameObject* cardObj = &card->gameObject();
  EXPECT_EQ(at("PlayGuide/Bar/FillPivot").transform().localScale.x, 0.0f);
  // Rubbed until done: the bar shows how far, then the card sparkles and chimes once it is done.
  float lastFill = 0;
  float lastShare = card->share();
  bool grew = false, matched = true;
  GameObject& fill = at("PlayGuide/Bar/FillPivot");
  finger->onFrame = [&] {
    if (!bar.activeInHierarchy()) return;
    float f = fill.transform().localScale.x;
    grew |= f > lastFill;
    lastFill = f;
    // The bar is set before the frame's rubbing: it shows the share of this frame or the one before.
    int mode = int(card->mode);
    float now = PlayGuide::progressOf(mode, card->share()), before = PlayGuide::progressOf(mode, lastShare);
    matched &= std::abs(f - now) < 1e-6f || std::abs(f - before) < 1e-6f;
    lastShare = card->share();
  };
  playUntil([&] { return !cardObj->getComponent<ScratchCard>()->isActiveAndEnabled(); }, "the mask card never finished");
  finger->onFrame = nullptr;
  frame();
  EXPECT_TRUE(matched) << "the bar is not the card's progress";
  EXPECT_TRUE(grew);
  EXPECT_FALSE(bar.activeInHierarchy());
  EXPECT_GT(sparkle.particleCount(), 0u);
  EXPECT_TRUE(chime.isPlaying());
}

// The syringe is on screen from the start but the player's only after its opening: until then it
// looks faded, and it is whole when it is handed over.
TEST_F(GuideTest, TheSyringeLooksInactiveUntilItIsHandedOver) {
  ASSERT_TRUE(loadLevel());
  auto& barrel = comp<SpriteRenderer>("Tool1/Head/Barrel");
  runTo(1.5);
  EXPECT_FALSE(toolIsPlayers("Tool1/Head"));
  EXPECT_LT(barrel.alpha(), 0.6f);
  playUntil([&] { return toolIsPlayers("Tool1/Head"); }, "the syringe was never handed over");
  EXPECT_EQ(barrel.alpha(), 1.0f);
}

// How far a card is towards done, from its share, for the two modes.
TEST(PlayGuideProgress, GoesFromNothingToDoneAtTheThresholds) {
  struct Row {
    int mode;
    float share, progress;
  };
  const Row rows[] = {{0, 0.0f, 0.0f}, {0, 0.48f, 0.5f}, {0, 0.96f, 1.0f}, {0, 1.0f, 1.0f},
                      {1, 1.0f, 0.0f}, {1, 0.525f, 0.5f}, {1, 0.05f, 1.0f}, {1, 0.0f, 1.0f}};
  for (const Row& r : rows) EXPECT_NEAR(PlayGuide::progressOf(r.mode, r.share), r.progress, 1e-5) << r.mode << " " << r.share;
}

}  // namespace
}  // namespace level04test
