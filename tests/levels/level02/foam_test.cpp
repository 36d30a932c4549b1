// The sponge paints the lather where it goes. The foam card only shows what its picture holds, so a
// picture of a few big blobs makes foam pop up at fixed places whatever the stroke; the lather has
// to lie evenly over the skin the sponge rubs: the face the clay mask covers, eyes and mouth free.
#include "tests/levels/level02/level02_test_support.h"

namespace level02test {
namespace {

class FoamTest : public LevelRuntime {};

bool opaqueAt(const Image& img, int x, int y) { return img.rgba[(size_t(y) * img.width + x) * 4 + 3] > ScratchSurface::kCountedAlpha; }

TEST_F(FoamTest, TheLatherLiesEvenlyOverTheFaceTheSpongeRubs) {
  auto foam = untrimmed(Resources::sprite("Obj/Ch2_Foam")->image());
  auto face = untrimmed(Resources::sprite("Obj/Ch2_Mask")->image());
  ASSERT_TRUE(foam && face);
  ASSERT_EQ(foam->width, face->width);
  ASSERT_EQ(foam->height, face->height);

  // Cells of about a sponge's width (the face canvas is 1000 px wide): each cell wholly on the face
  // must be lathered nearly all over, so no stroke on the face misses the foam.
  const int cell = foam->width / 20;
  long onFace = 0, lathered = 0;
  int cells = 0;
  std::vector<std::string> bare;
  for (int cy = 0; cy + cell <= foam->height; cy += cell)
    for (int cx = 0; cx + cell <= foam->width; cx += cell) {
      long faceHere = 0, foamHere = 0;
      for (int y = cy; y < cy + cell; ++y)
        for (int x = cx; x < cx + cell; ++x)
          if (opaqueAt(*face, x, y)) {
            ++faceHere;
            foamHere += opaqueAt(*foam, x, y);
          }
      onFace += faceHere, lathered += foamHere;
      if (faceHere < long(cell) * cell) continue;  // the face's edge, an eye or the mouth
      ++cells;
      if (foamHere < 0.9 * faceHere)
        bare.push_back("(" + std::to_string(cx) + ", " + std::to_string(cy) + ") " + std::to_string(100 * foamHere / faceHere) + " %");
    }
  ASSERT_GT(cells, 40);
  EXPECT_TRUE(bare.empty()) << bare.size() << " of " << cells << " cells of the face are short of lather, first at " << bare.front();
  EXPECT_GE(double(lathered) / double(onFace), 0.9) << "of the face is lathered";
}

}  // namespace
}  // namespace level02test
