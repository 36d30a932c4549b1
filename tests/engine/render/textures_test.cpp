#include <gtest/gtest.h>

#include "tests/engine/render/render_fixture.h"

namespace engine::test {
namespace {

class Textures : public RenderTest {};

TEST_F(Textures, EachPictureIsUploadedOncePerVersion) {
  auto s = std::make_shared<PaintedSprite>(Vec2{100, 100}, [](float, float) { return kRed; });
  sprite("a", s, {-1, 0});
  sprite("b", s, {1, 0});  // the same sprite twice shares one texture
  frame();
  frame();
  EXPECT_EQ(renderer.textures().stats().spriteUploads, 1);
  s->repaint([](float, float) { return kGreen; });
  Image img = frame();
  EXPECT_EQ(renderer.textures().stats().spriteUploads, 2);
  EXPECT_TRUE(near(worldPixel(img, {-1, 0}), kGreen));
  EXPECT_TRUE(near(worldPixel(img, {1, 0}), kGreen));
}

// A tall picture goes up in bands of rows: every stripe lands where it is in the picture, across
// the bands' seams (a 300-pixel-wide picture takes about 218 rows a band).
TEST_F(Textures, TallPicturesArriveWholeAcrossUploadBands) {
  auto stripes = [](float, float v) { return int(v * 9) % 2 == 0 ? kRed : kGreen; };
  sprite("tall", std::make_shared<PaintedSprite>(Vec2{300, 900}, stripes), {0, 0});
  Image img = frame();
  for (int k = 0; k < 9; ++k) {
    float y = 4.5f - (k + 0.5f);
    EXPECT_TRUE(near(worldPixel(img, {0, y}), k % 2 == 0 ? kRed : kGreen)) << "stripe " << k;
  }
}

TEST_F(Textures, RasterScaleChangesSharpnessNotSize) {
  // A sprite rasterised at half scale covers the same screen area as one at full scale.
  auto half = std::make_shared<PaintedSprite>(Vec2{200, 200}, [](float, float) { return kRed; }, 0.5f);
  sprite("half", half, {0, 0});
  Image img = frame();
  EXPECT_TRUE(near(worldPixel(img, {0.95f, 0.95f}), kRed));
  EXPECT_TRUE(near(worldPixel(img, {1.05f, 0}), kBlack));
}

TEST_F(Textures, TexturesOfReleasedSpritesAreFreed) {
  SpriteRenderer& r = sprite("a", solidSprite({100, 100}), {0, 0});
  frame();
  EXPECT_EQ(renderer.textures().size(), 1u);
  r.sprite.reset();
  frame();
  EXPECT_EQ(renderer.textures().size(), 0u);
}

TEST_F(Textures, DynamicTextureUploadsOnlyWhatChanged) {
  auto card = std::make_shared<DynamicTexture>(200, 200);
  std::vector<uint8_t> red(200 * 200 * 4);
  for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
  card->setPixels(red);
  SpriteRenderer& r = sprite("card", solidSprite({200, 200}, kBlue), {0, 0});
  r.dynamicTexture = card;
  Image img = frame();
  EXPECT_TRUE(near(worldPixel(img, {0, 0}), kRed));  // the dynamic picture replaces the sprite's
  EXPECT_EQ(renderer.textures().stats().dynamicPixels, 200 * 200);

  // Rub a 20 x 10 hole at the top-left corner of the card.
  std::vector<uint8_t> clear(20 * 10 * 4, 0);
  card->update(0, 0, 20, 10, clear.data(), 20 * 4);
  img = frame();
  EXPECT_EQ(renderer.textures().stats().dynamicPixels, 200 * 200 + 20 * 10);
  EXPECT_TRUE(near(worldPixel(img, {-0.95f, 0.97f}), kBlack));
  EXPECT_TRUE(near(worldPixel(img, {-0.7f, 0.97f}), kRed));
  // Nothing changed: nothing is sent.
  frame();
  EXPECT_EQ(renderer.textures().stats().dynamicPixels, 200 * 200 + 20 * 10);
  // Two updates in one frame go up as their union.
  card->update(190, 190, 10, 10, clear.data(), 20 * 4);
  card->update(180, 195, 10, 5, clear.data(), 20 * 4);
  frame();
  EXPECT_EQ(renderer.textures().stats().dynamicPixels, 200 * 200 + 20 * 10 + 20 * 10);
}

TEST(DynamicTextureRegions, UpdatesAreClippedToThePicture) {
  DynamicTexture t(10, 10);
  std::vector<uint8_t> px(4 * 4 * 4, 255);
  t.update(8, -2, 4, 4, px.data(), 16);
  EXPECT_EQ(t.dirty(), (DynamicTexture::Region{8, 0, 2, 2}));
  EXPECT_EQ(t.pixels()[(0 * 10 + 8) * 4], 255);
  EXPECT_EQ(t.pixels()[(2 * 10 + 8) * 4], 0);
  EXPECT_EQ(t.pixels()[(0 * 10 + 7) * 4], 0);
  t.takeDirty();
  t.update(20, 20, 4, 4, px.data(), 16);  // wholly outside: nothing changes
  EXPECT_TRUE(t.dirty().empty());
}

}  // namespace
}  // namespace engine::test
