#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/fx/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "fx_fixture.h"

using namespace engine;

namespace {

// A plain rectangle of one colour (the backdrop of a preview cell).
class SolidSprite : public Sprite {
 public:
  SolidSprite(Vec2 sizeRef, Color c) {
    size_ = sizeRef;
    name_ = path_ = "solid";
    auto img = std::make_shared<Image>();
    img->width = img->height = 4;
    img->version = 1;
    for (int i = 0; i < 16; ++i)
      for (float v : {c.r, c.g, c.b, c.a}) img->rgba.push_back(uint8_t(v * 255 + 0.5f));
    image_ = img;
  }
  std::shared_ptr<const Image> image() const override { return image_; }

 private:
  std::shared_ptr<const Image> image_;
};

struct Look {
  ParticlePreset preset;
  const char* name;
  Color background;
  Vec2 at;         // where the emitter sits in a 5 x 5 unit view
  double seconds;  // how long it runs before the picture is taken
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const Look& look, std::ostream* os) { *os << look.name; }

constexpr Color kMint{0.82f, 0.95f, 0.9f, 1}, kPeach{1.0f, 0.9f, 0.84f, 1}, kLilac{0.9f, 0.87f, 0.98f, 1};
constexpr Color kDeep{0.55f, 0.5f, 0.72f, 1};

const Look kLooks[] = {
    {ParticlePreset::Sparkle, "Sparkle", kLilac, {0, 0}, 1.5},
    {ParticlePreset::Dust, "Dust", kMint, {0, -0.8f}, 1.2},
    {ParticlePreset::Glow, "Glow", kDeep, {0, 0}, 1.0},
    {ParticlePreset::Bubbles, "Bubbles", kPeach, {0, -1.8f}, 2.5},
    {ParticlePreset::CreamSplash, "CreamSplash", kPeach, {0, -0.4f}, 0.3},
    {ParticlePreset::Hearts, "Hearts", kLilac, {0, -1.6f}, 2.5},
    {ParticlePreset::Shower, "Shower", kLilac, {0, 2.2f}, 1.2},
    {ParticlePreset::FireBeam, "FireBeam", kDeep, {0, -2.2f}, 1.0},
    {ParticlePreset::Steam, "Steam", kMint, {0, -2.0f}, 3.0},
};

// Where previews go: BLOOM_FX_SHOTS names a folder; without it nothing is written.
std::string shotsDir() {
  const char* dir = std::getenv("BLOOM_FX_SHOTS");
  if (!dir) return {};
  std::filesystem::create_directories(dir);
  return dir;
}

// How many pixels differ clearly from the background colour.
int changedPixels(const Image& img, Color bg) {
  int n = 0;
  for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
    int d = std::abs(img.rgba[i] - int(bg.r * 255)) + std::abs(img.rgba[i + 1] - int(bg.g * 255)) +
            std::abs(img.rgba[i + 2] - int(bg.b * 255));
    n += d > 24 ? 1 : 0;
  }
  return n;
}

// A headless picture with a camera over a small area, and the fx types described.
class FxRenderTest : public fxtest::FxTest {
 protected:
  FxRenderTest(int w, int h, float orthographicSize, Color bg)
      : display(DisplayOptions{.headless = true, .width = w, .height = h}), renderer(display) {
    GameObject& cam = object("Main Camera");
    camera = &cam.addComponent<Camera>();
    camera->orthographicSize = orthographicSize;
    camera->backgroundColor = bg;
  }
  ParticleSystem& effect(const Look& look, Vec2 at, GameObject* parent = nullptr) {
    GameObject& o = parent ? child(*parent, look.name) : object(look.name);
    o.transform().localPosition = Vec3(at);
    auto& ps = o.addComponent<ParticleSystem>();
    ps.applyPreset(look.preset);
    ps.seed = 1234;
    ps.sortingOrder = 5;
    ps.play();
    return ps;
  }

  Display display;
  Renderer renderer;
  Camera* camera = nullptr;
};

class PresetShot : public FxRenderTest, public ::testing::WithParamInterface<Look> {
 protected:
  PresetShot() : FxRenderTest(600, 600, 2.5f, GetParam().background) {}
};

}  // namespace

TEST_P(PresetShot, DrawsAVisibleSoftEffect) {
  const Look& look = GetParam();
  ParticleSystem& ps = effect(look, look.at);
  rt.advance(look.seconds);
  ASSERT_GT(ps.particleCount(), 0u);
  Image img = renderer.capture(rt);
  ASSERT_EQ(img.width, 600);
  int changed = changedPixels(img, look.background);
  EXPECT_GT(changed, 1500) << look.name;
  EXPECT_LT(changed, 600 * 600 * 3 / 4) << look.name << " covers nearly the whole view";
  if (std::string dir = shotsDir(); !dir.empty()) renderer.saveScreenshot(dir + "/" + look.name + ".png", rt);
}

INSTANTIATE_TEST_SUITE_P(Presets, PresetShot, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<Look>& info) { return std::string(info.param.name); });

namespace {

class ContactSheet : public FxRenderTest {
 protected:
  ContactSheet() : FxRenderTest(1080, 1080, 5.4f, {1, 1, 1, 1}) {}
};

}  // namespace

// Every preset side by side on its backdrop, the way a phone's width would show them.
TEST_F(ContactSheet, ShowsEveryPresetOnItsBackdrop) {
  std::vector<ParticleSystem*> effects;
  for (size_t i = 0; i < std::size(kLooks); ++i) {
    const Look& look = kLooks[i];
    Vec2 centre{(float(i % 3) - 1) * 3.6f, (1 - float(i / 3)) * 3.6f};
    GameObject& cell = object(std::string("Cell") + look.name);
    cell.transform().localPosition = Vec3(centre);
    auto& bg = cell.addComponent<SpriteRenderer>();
    bg.sprite = std::make_shared<SolidSprite>(Vec2{356, 356}, look.background);
    bg.sortingOrder = 0;
    effects.push_back(&effect(look, look.at * 0.7f, &cell));
  }
  // Each effect is run for its own time, the way a player would see it.
  for (size_t i = 0; i < effects.size(); ++i) effects[i]->simulate(kLooks[i].seconds);
  Image img = renderer.capture(rt);
  EXPECT_EQ(img.width, 1080);
  if (std::string dir = shotsDir(); !dir.empty()) renderer.saveScreenshot(dir + "/ContactSheet.png", rt);
}

// The built-in particle pictures, large, tinted as the presets tint them.
TEST_F(ContactSheet, ShowsEveryBuiltInShape) {
  camera->backgroundColor = {0.93f, 0.9f, 0.98f, 1};
  const Color tints[] = {{1, 0.9f, 0.7f, 1}, {1, 0.97f, 0.9f, 1}, {1, 0.84f, 0.4f, 1},
                         {0.6f, 0.8f, 1, 1}, {0.6f, 0.82f, 1, 1}, {1, 0.55f, 0.72f, 1}};
  size_t i = 0;
  for (auto& [name, shape] : EnumNames<ParticleShape>::values) {
    GameObject& o = object(name);
    o.transform().localPosition = {(float(i % 3) - 1) * 3.4f, (0.5f - float(i / 3)) * 3.4f, 0};
    o.transform().localScale = {2.6f, 2.6f};
    auto& sr = o.addComponent<SpriteRenderer>();
    sr.sprite = particleShapeSprite(shape);
    sr.color = tints[i];
    ASSERT_TRUE(sr.sprite);
    EXPECT_FLOAT_EQ(std::max(sr.sprite->worldSize().x, sr.sprite->worldSize().y), 1.0f) << name;
    ++i;
  }
  Image img = renderer.capture(rt);
  EXPECT_GT(changedPixels(img, camera->backgroundColor), 20000);
  if (std::string dir = shotsDir(); !dir.empty()) renderer.saveScreenshot(dir + "/Shapes.png", rt);
}
