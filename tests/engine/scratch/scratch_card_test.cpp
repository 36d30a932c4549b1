/*
 * Drives a scratch card through a whole runtime, from pointer events to the texture on the sprite
 * renderer. The fixture builds the card and its tool, rub() replays a path as pointer and tool
 * movement with a runtime step per point, and a progress listener collects the shares the tests
 * compare. Tests that use the surface directly step the runtime first, after setting the mode or
 * transform they need.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/input/event_system.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scratch/scratch_card.h"
#include "tests/engine/render/render_fixture.h"

using namespace engine;
using engine::test::solidSprite;

namespace {

// A card of 2 x 2 world units at the origin, erased by a tool object the pointer carries. The
// default camera maps one world unit to 100 pixels on a 1080 x 1920 screen, origin at its centre.
class ScratchCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::setSize(1080, 1920);
    es = &EventSystem::install(rt);
    card = &rt.activeScene().create("Card");
    manager = &card->addComponent<ScratchCardManager>();
    sc = &card->addComponent<ScratchCard>();
    progress = &card->addComponent<ScratchProgress>();
    // Order matters: the tests reach these by index, so child(1) is "Brush" and child(2) is
    // "Surface", whose renderer they inspect later.
    for (auto n : {"Input", "Brush", "Surface"}) card->addChild(std::make_unique<GameObject>(n));
    card->child(1)->setActive(false);
    card->child(2)->addComponent<SpriteRenderer>();
    tool = &rt.activeScene().create("Tool");
    manager->inputObjects = {Ref<GameObject>(tool)};
    manager->surfaceSprite = solidSprite({200, 200});
    manager->brushRadius = 0.3f;
    progress->addListener([this](float s) { reports.push_back(s); });
  }
  // Half the screen size set in SetUp is the origin, and y flips because screen y grows downwards:
  // world (1, 1) becomes (640, 860). Changing the screen size there means changing these
  // constants.
  static Vec2 screenOf(Vec2 w) { return {540 + w.x * 100, 960 - w.y * 100}; }
  // Holds the pointer and carries the tool along a path, one point per frame.
  void rub(const std::vector<Vec2>& path) {
    // The path must hold at least one point, as its first and last are read unconditionally. The
    // press comes before the first step, so that frame already sees the pointer held.
    es->down(screenOf(path[0]));
    for (Vec2 p : path) {
      tool->transform().localPosition = {p, 0};
      // One pixel to the side, so even the first move differs from the press position.
      es->move(screenOf(p) + Vec2{1, 0});
      rt.step(1.0 / 60);
    }
    es->up(screenOf(path.back()));
    // A frame with the pointer up ends this rub before another can begin.
    rt.step(1.0 / 60);
  }
  Runtime rt;
  // Set in SetUp and not owned here; the objects belong to the runtime and its scene.
  EventSystem* es = nullptr;
  GameObject *card = nullptr, *tool = nullptr;
  ScratchCardManager* manager = nullptr;
  ScratchCard* sc = nullptr;
  ScratchProgress* progress = nullptr;
  std::vector<float> reports;
};

TEST_F(ScratchCardTest, RubbingTheToolOverTheCardErasesItAndReportsEachChange) {
  std::vector<Vec2> path;
  // Nine rows, from 1.1 down to -0.9, each running past the card's edges at x = -1 and 1. Their
  // 0.25 spacing is below the 0.3 brush radius, so neighbouring rows overlap.
  for (float y = 1.1f; y >= -1.1f; y -= 0.25f) {
    path.push_back({-1.2f, y});
    path.push_back({1.2f, y});
  }
  rub(path);
  ASSERT_FALSE(reports.empty());
  for (size_t i = 1; i < reports.size(); ++i) EXPECT_GT(reports[i], reports[i - 1]) << "only changes are reported";
  EXPECT_FLOAT_EQ(reports.back(), 1.0f);
  EXPECT_FLOAT_EQ(sc->share(), 1.0f);
  size_t n = reports.size();
  rub(path);
  EXPECT_EQ(reports.size(), n) << "a pass over what is already gone reports nothing";
}

TEST_F(ScratchCardTest, AFastStrokeLeavesNoGapAndNothingHappensWithoutThePointer) {
  tool->transform().localPosition = {-0.8f, 0, 0};
  rt.step(1.0 / 60);
  EXPECT_TRUE(reports.empty()) << "the tool over the card does nothing while the pointer is up";
  rub({{-0.9f, 0}, {0.9f, 0}});  // one frame's jump across the whole card
  const ScratchSurface& s = sc->surface();
  // On a surface 200 pixels wide this checks x = 20 to 179 on the middle row, ten pixels inside
  // each end of the stroke, so the brush's soft ends do not matter.
  for (int x = int(s.width() * 0.1f); x < int(s.width() * 0.9f); ++x) EXPECT_EQ(s.coverage(x, s.height() / 2), 255) << "x=" << x;
}

TEST_F(ScratchCardTest, RestoreFillClearAndASwitchedOffCardIsSilent) {
  manager->mode = sc->mode = ScratchMode::Restore;
  rt.step(1.0 / 60);
  EXPECT_FLOAT_EQ(sc->share(), 1.0f) << "restore starts with the surface removed";
  sc->clear();
  EXPECT_FLOAT_EQ(sc->share(), 0.0f);
  sc->fill();
  EXPECT_FLOAT_EQ(sc->share(), 1.0f);
  // The starting share of 1 is not reported; only the clear and the fill are.
  EXPECT_EQ(reports, (std::vector<float>{0.0f, 1.0f}));
  sc->setEnabled(false);
  progress->setEnabled(false);
  manager->setEnabled(false);
  sc->clear();
  rub({{-0.5f, 0}, {0.5f, 0}});
  EXPECT_EQ(reports.size(), 2u);
  auto* r = card->child(2)->getComponent<SpriteRenderer>();
  ASSERT_TRUE(r->dynamicTexture);
  // The index picks the alpha byte of pixel (50, 50): four bytes a pixel, alpha last.
  EXPECT_EQ(r->dynamicTexture->pixels()[3 + 4 * (r->dynamicTexture->width() * 50 + 50)], 255) << "the applied layer stays visible";
}

// A card done for good keeps its share and, painted on, its final picture; the surface's pixels,
// masks and upload buffer go, and nothing rebuilds or scratches it after.
class ReleasedCardTest : public ScratchCardTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReleasedCardTest, KeepsItsPictureAndShareOnly) {
  const bool erased = GetParam();
  manager->mode = sc->mode = erased ? ScratchMode::Erase : ScratchMode::Restore;
  rt.step(1.0 / 60);
  if (erased)
    sc->fill();
  else
    sc->clear();
  // Read before the release, which empties the surface the share was counted from.
  float done = sc->share();
  sc->release(erased);
  EXPECT_TRUE(sc->released());
  EXPECT_TRUE(sc->surface().empty());
  EXPECT_FLOAT_EQ(sc->share(), done);
  auto* r = card->child(2)->getComponent<SpriteRenderer>();
  if (erased) {
    EXPECT_FALSE(r->dynamicTexture) << "nothing left to show";
  } else {
    ASSERT_TRUE(r->dynamicTexture);
    EXPECT_EQ(r->dynamicTexture->pixels()[3 + 4 * (r->dynamicTexture->width() * 50 + 50)], 255);
  }
  size_t n = reports.size();
  // These frames would give the card a chance to rebuild its surface or report again.
  rub({{-0.5f, 0}, {0.5f, 0}});
  EXPECT_EQ(reports.size(), n);
  EXPECT_TRUE(sc->surface().empty()) << "a released card is not rebuilt";
}
INSTANTIATE_TEST_SUITE_P(Modes, ReleasedCardTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Erased" : "Painted"; });

}  // namespace

TEST_F(ScratchCardTest, SurfacePositionsMapToTheWorldAndBackOnATurnedCard) {
  card->transform().localPosition = {1.5f, -0.5f, 0};
  card->transform().localEulerAngles = {0, 0, 30};
  // Unequal scales together with the turn catch a mapping that applies them in the wrong order or
  // inverts only one axis.
  card->transform().localScale = {2, 0.5f};
  rt.step(1.0 / 60);
  ASSERT_FALSE(sc->surface().empty());
  for (Vec2 p : {Vec2{0, 0}, Vec2{100, 100}, Vec2{200, 0}, Vec2{37.5f, 180}}) {
    auto w = sc->surfaceToWorld(p.x, p.y);
    ASSERT_TRUE(w);
    float px, py;
    ASSERT_TRUE(sc->worldToSurface(*w, px, py));
    EXPECT_NEAR(px, p.x, 1e-3) << p.x << "," << p.y;
    EXPECT_NEAR(py, p.y, 1e-3) << p.x << "," << p.y;
  }
  // The middle of the 200 x 200 surface is the card's own origin, so turn and scale leave it at
  // the card's position.
  auto centre = sc->surfaceToWorld(100, 100);
  EXPECT_NEAR(centre->x, 1.5f, 1e-4);
  EXPECT_NEAR(centre->y, -0.5f, 1e-4);
}
