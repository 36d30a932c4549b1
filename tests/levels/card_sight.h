#pragma once
// What of a card the player can see, told from the player's side: the screen, and the level's
// named covers (front hair, caption plate, Home button) wherever they draw over the card. A card
// is finished by rubbing what is seen when exactly its seen pixels count toward its share.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"
#include "engine/scratch/scratch_card.h"
#include "pipeline/modules_control.h"
#include "tests/levels/level_fixture.h"

namespace leveltest {

struct CardSightCount {
  long seen = 0, hidden = 0;          // opaque pixels of the surface the player can / cannot see
  long seenNotCounted = 0, hiddenCounted = 0;  // where the card's count disagrees with sight
};

// Something drawn over the card, with its picture read once.
struct Over {
  const DrawItem* item;
  std::shared_ptr<const Image> image;
};

// How opaque a drawn item is at a screen point: its colour's alpha times its picture's alpha there.
inline float drawnAlphaAt(const Over& over, Vec2 s) {
  const DrawItem& item = *over.item;
  if (!over.image || !item.quad.contains(s)) return 0;
  Vec2 l = item.quad.screenFromLocal.inverse().apply(s);
  const Rect& r = item.quad.local;
  float u = std::min((l.x - r.min.x) / r.width(), 0.9999f), v = std::min((r.max.y - l.y) / r.height(), 0.9999f);
  return item.color.a * pictureAlphaAt(*over.image, u, v) / 255.0f;
}

// Compares the card's counted pixels with what is in sight now.
inline CardSightCount cardSight(const Runtime& rt, const ScratchCard& card, const std::vector<std::string>& coverNames) {
  CardSightCount out;
  auto* surface = card.gameObject().child(2)->getComponent<SpriteRenderer>();
  auto img = surface->sprite ? untrimmed(surface->sprite->image()) : nullptr;
  if (!img || card.surface().empty()) return out;
  Vec2 screen = Screen::size();
  DrawList list = buildDrawList(rt, screen);
  std::vector<Over> over;
  bool above = false;
  for (const DrawItem& item : list.items) {
    if (item.source == surface) above = true;
    bool named = false;
    for (const GameObject* o = item.object; o && !named; o = o->parent())
      for (auto& n : coverNames) named |= o->name == n;
    if (!above || !named) continue;
    std::shared_ptr<const Image> picture;
    if (auto* r = dynamic_cast<const SpriteRenderer*>(item.source)) picture = r->sprite ? r->sprite->image() : nullptr;
    if (auto* u = dynamic_cast<const UiImage*>(item.source)) picture = u->sprite ? u->sprite->image() : nullptr;
    over.push_back({&item, std::move(picture)});
  }
  Rect rect = surface->localRect();
  Affine2 toWorld = surface->worldFromLocal();
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x) {
      if (img->rgba[(size_t(y) * size_t(img->width) + size_t(x)) * 4 + 3] <= ScratchSurface::kCountedAlpha) continue;
      Vec2 local{rect.min.x + (x + 0.5f) / img->width * rect.width(), rect.max.y - (y + 0.5f) / img->height * rect.height()};
      Vec2 s = screenOfWorld(toWorld.apply(local));
      bool seen = s.x >= 0 && s.y >= 0 && s.x < screen.x && s.y < screen.y;
      for (const Over& c : over) seen = seen && drawnAlphaAt(c, s) <= 0.5f;
      bool counted = card.surface().counted(x, y);
      (seen ? out.seen : out.hidden) += 1;
      if (seen && !counted) ++out.seenNotCounted;
      if (!seen && counted) ++out.hiddenCounted;
    }
  return out;
}

// How a level is played until `done` or game time `limit`; the shared finger unless a level has
// moves of its own (a bandage carried onto the face).
using PlayUntil = std::function<bool(const std::function<bool()>& done, double limit)>;

// Plays the level to its Next button and looks at each card as it is made.
inline std::map<int, CardSightCount> sightOfEveryCard(Runtime& rt, const PlayUntil& play, const std::vector<std::string>& covers, double limit) {
  std::map<int, CardSightCount> seen;
  GameObject* next = rt.findPath("LevelFrame/NextBtn");
  play([&] {
    ModulesControl* mc = ModulesControl::instance.get();
    ScratchCardManager* m = ModulesControl::manager.get();
    auto* card = m ? m->gameObject().getComponent<ScratchCard>() : nullptr;
    int module = mc ? mc->scratchNum + 1 : 0;
    if (card && card->isActiveAndEnabled() && !card->surface().empty() && !seen.count(module) &&
        mc->currentModule() && mc->currentModule()->scratchObject.get() == &card->gameObject())
      seen[module] = cardSight(rt, *card, covers);
    return next && next->activeInHierarchy();
  }, limit);
  return seen;
}

// Plays the level and checks the cards of `modules` (module numbers from 1, in order): each was
// made, something of it is seen, and it counts its seen pixels and no other.
inline void expectCardsCountWhatIsSeen(Runtime& rt, const PlayUntil& play, const std::vector<std::string>& covers, std::initializer_list<int> modules,
                                       double limit = 400) {
  auto seen = sightOfEveryCard(rt, play, covers, limit);
  for (int module : modules) {
    SCOPED_TRACE("module " + std::to_string(module));
    ASSERT_TRUE(seen.count(module)) << "no card seen";
    const CardSightCount& c = seen[module];
    EXPECT_GT(c.seen, 0);
    EXPECT_EQ(c.seenNotCounted, 0) << "of " << c.seen << " seen pixels";
    EXPECT_EQ(c.hiddenCounted, 0) << "of " << c.hidden << " hidden pixels";
  }
}
inline void expectCardsCountWhatIsSeen(Runtime& rt, Finger& finger, const std::vector<std::string>& covers, std::initializer_list<int> modules,
                                       double limit = 400) {
  expectCardsCountWhatIsSeen(rt, [&](const std::function<bool()>& done, double until) { return finger.playUntil(done, until); }, covers, modules, limit);
}

}  // namespace leveltest
