// The red spots calm down under the shower: the spots the water uncovers are paler than the ones
// the foam went over, and they turn dark at full strength under the clay. Each change happens
// where the player cannot see it, under a whole layer of foam or clay, so no spot changes in one
// frame before the player's eyes.
#include "engine/scratch/scratch_card.h"
#include "tests/levels/level02/level02_test_support.h"

namespace level02test {
namespace {

class SpotsTest : public LevelRuntime {};

// The card made over a placeholder, or nullptr before it is made.
ScratchCard* cardOver(const std::string& pos) {
  for (const MakeUpModule& m : ModulesControl::instance->makeup->makeUpModules)
    if (m.pos && m.pos->name == pos && m.scratchObject) return m.scratchObject->getComponent<ScratchCard>();
  return nullptr;
}

// A whole, untouched layer of foam or clay is on the face.
bool spotsCovered(Runtime& rt) {
  for (ScratchCard* card : rt.findObjectsOfType<ScratchCard>(false)) {
    GameObject* surface = card->gameObject().child(2);
    auto* r = surface ? surface->getComponent<SpriteRenderer>() : nullptr;
    if (!r || !r->isActiveAndEnabled() || !r->sprite || r->alpha() < 1) continue;
    std::string path = r->sprite->path();
    if ((path == "Obj/Ch2_Foam" || path == "Obj/Ch2_Mask") && card->share() == 0) return true;
  }
  return false;
}

TEST_F(SpotsTest, TheShowerLeavesTheSpotsPalerAndTheyChangeOnlyUnderFoamOrClay) {
  ASSERT_TRUE(loadLevel());
  auto& spots = comp<SpriteRenderer>("Character/FaceLayers/RedSpot");
  float last = spots.alpha(), whenRinsed = -1, whenWiped = -1;
  std::vector<std::string> seen;
  finger->onFrame = [&] {
    if (!spots.isActiveAndEnabled()) return;
    if (spots.alpha() != last && !spotsCovered(rt))
      seen.push_back(std::to_string(last) + " -> " + std::to_string(spots.alpha()) + " at " + std::to_string(now()) + " s");
    last = spots.alpha();
    if (ScratchCard* rinse = cardOver("Pos_FoamRinse"); rinse && whenRinsed < 0 && rinse->share() > 0) whenRinsed = last;
    if (ScratchCard* wipe = cardOver("Pos_MaskOff"); wipe && whenWiped < 0 && wipe->share() > 0) whenWiped = last;
  };
  ASSERT_GE(playToNext(now() + 900), 0) << "stuck in module " << ModulesControl::instance->scratchNum;
  EXPECT_TRUE(seen.empty()) << "the spots changed in sight: " << seen.front();
  ASSERT_GE(whenRinsed, 0) << "the shower never rinsed";
  EXPECT_LE(whenRinsed, 0.6f) << "the spots the shower uncovers are as red as before the foam";
  EXPECT_EQ(whenWiped, 1.0f) << "the dark spots under the clay are faded";
}

}  // namespace
}  // namespace level02test
