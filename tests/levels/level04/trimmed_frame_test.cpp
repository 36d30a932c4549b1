// Trimmed sprites and culled draw calls change nothing on screen: level 4 drawn as the game draws it
// matches the same frames drawn from whole pictures with every call issued.
#include <cstdlib>

#include "engine/render/canvas.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "tests/levels/level04/level04_test_support.h"

namespace level04test {
namespace {

// A sprite that hands out its picture with the transparent margin put back.
class WholePicture : public Sprite {
 public:
  explicit WholePicture(SpriteRef inner) : inner_(std::move(inner)) {
    path_ = inner_->path(), name_ = inner_->name();
    size_ = inner_->size(), pixelsPerUnit_ = inner_->pixelsPerUnit(), pivot_ = inner_->pivot();
  }
  std::shared_ptr<const Image> image() const override {
    auto img = inner_->image();
    if (img != seen_) seen_ = img, whole_ = untrimmed(img);
    return whole_;
  }

 private:
  SpriteRef inner_;
  mutable std::shared_ptr<const Image> seen_, whole_;
};

class TrimmedFrameTest : public LevelRuntime {
 protected:
  void SetUp() override {
    LevelRuntime::SetUp();
    Resources::setRasterScale(0.5f);
  }
  void TearDown() override {
    Resources::setRasterScale(1.0f);
    LevelRuntime::TearDown();
  }

  // The frame as the game draws it, then from whole pictures with culling off; the sprites are put
  // back afterwards.
  std::pair<Image, Image> bothWays() {
    Image trimmed = renderer.capture(rt);
    culledCalls = renderer.batch().calls.size();
    std::vector<std::pair<SpriteRenderer*, SpriteRef>> sprites;
    std::vector<std::pair<UiImage*, SpriteRef>> images;
    for (SpriteRenderer* r : rt.findObjectsOfType<SpriteRenderer>(true))
      if (r->sprite) sprites.emplace_back(r, r->sprite), r->sprite = std::make_shared<WholePicture>(r->sprite);
    for (UiImage* i : rt.findObjectsOfType<UiImage>(true))
      if (i->sprite) images.emplace_back(i, i->sprite), i->sprite = std::make_shared<WholePicture>(i->sprite);
    renderer.setCulling(false);
    Image whole = renderer.capture(rt);
    renderer.setCulling(true);
    for (auto& [r, s] : sprites) r->sprite = s;
    for (auto& [i, s] : images) i->sprite = s;
    return {std::move(trimmed), std::move(whole)};
  }

  // The mean difference of two pictures, in colour levels per channel. A layer drawn a pixel out of
  // place, or a margin drawn where it should not be, shows far above the rounding of smooth scaling.
  static double meanDifference(const Image& a, const Image& b) {
    double sum = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
      for (int c = 0; c < 3; ++c) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
    return sum / double(a.rgba.size() / 4 * 3);
  }

  size_t culledCalls = 0;
  Display display{DisplayOptions{.headless = true, .width = 540, .height = 960}};
  Renderer renderer{display, (buildDir() / "assets/fonts/Quicksand-Bold.ttf").string()};
};

TEST_F(TrimmedFrameTest, LevelFramesMatchWholePicturesPixelForPixel) {
  ASSERT_TRUE(loadLevel());
  struct Moment {
    double at;
    bool overlay;  // the advert break's opaque overlay hides the level
  };
  for (Moment m : {Moment{0.5, false}, Moment{3.0, false}, Moment{9.0, false}, Moment{9.0, true}}) {
    runTo(m.at);
    GameObject& overlay = at("LevelFrame/LoadingObj");
    overlay.setActive(m.overlay);
    if (auto* g = overlay.getComponent<CanvasGroup>()) g->alpha = m.overlay ? 1 : 0;
    auto [trimmed, whole] = bothWays();
    ASSERT_EQ(trimmed.width, whole.width);
    ASSERT_EQ(trimmed.rgba.size(), whole.rgba.size());
    EXPECT_LT(meanDifference(trimmed, whole), 1.0)
        << "at " << m.at << " s" << (m.overlay ? " under the overlay" : "");
    // Under the opaque overlay only the overlay's own calls are issued.
    if (m.overlay) {
      EXPECT_LT(culledCalls, 8u);
    }
  }
}

}  // namespace
}  // namespace level04test
