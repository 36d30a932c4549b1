/*
 * Plays a player choosing a lip colour with pointer presses on two panel buttons, then checks what
 * the choice changed. The fixture builds one restore module with a selection panel, and the
 * sequencer holds that module's card back until a button is tapped. The first tap writes the
 * button's sprites into the live module, dresses the tool and sends the panel off; a later tap
 * reaches just the layer already on the face. Frames must run before a tap, because the panel
 * starts below the screen and takes half a second to slide in.
 */
#include "engine/render/button.h"
#include "engine/render/canvas.h"
#include "engine/render/ui_image.h"
#include "tests/pipeline/pipeline_test_support.h"

using namespace engine;
using namespace pipetest;

namespace {

// A lipstick module with a two-button panel that slides up from below the screen.
class SelectionTest : public PipelineTest {
 protected:
  // The base SetUp has to come first: it registers the types and sets `es`, which tap() needs. The
  // panel must exist before button() is called, since the buttons become its children.
  // makeSequencer takes a copy of `m`, so tests read the running module through module().
  void SetUp() override {
    PipelineTest::SetUp();
    lipstick = &makeTool("Lipstick", {3, -4}, {8, -4});
    lipstick->mouseDownfx = Audio::clip("sounds/click_soft");
    GameObject& canvas = make("Canvas");
    canvas.addComponent<Canvas>();
    panel = &make("Panel", {0, -1500}, &canvas);
    panel->addComponent<RectTransform>().size = {1000, 360};
    red = &button("Red", -150, "red");
    plum = &button("Plum", 150, "plum");
    MakeUpModule m = makeOverModule(*lipstick, 1, ScratchMode::Restore);
    m.haveSelection = true;
    m.selectionPrefabParent = panel;
    m.selectionScenePos = &make("PanelIn", {0, -700}, &canvas);
    m.selectionEndPos = &make("PanelOut", {0, -820}, &canvas);
    m.selectionsIndication = solid({10, 10}, "chosen hint");
    mc = &makeSequencer({m});
  }
  // The button carries two pictures: its own image, which the tool takes on, and selectionSprite,
  // which goes on the face. At x -150 and 150 with a width of 180 the two buttons span -240 to -60
  // and 60 to 240, so a tap at a centre can hit just one.
  MakeoverSelection& button(const char* name, float x, const char* colour) {
    GameObject& b = make(name, {x, 0}, panel);
    b.addComponent<RectTransform>().size = {180, 180};
    b.addComponent<UiImage>().sprite = solid({180, 180}, std::string(colour) + " button");
    b.addComponent<Button>();
    auto& s = b.addComponent<MakeoverSelection>();
    s.spriteImg = b.getComponent<UiImage>();
    s.selectionSprite = solid({200, 200}, std::string(colour) + " lips");
    s.moduleNum = 0;
    return s;
  }
  // Presses and releases a UI element where it is on screen now.
  void tap(GameObject& o) {
    // Canvas units equal pixels here and y points up. With the panel at -700, the red button at x
    // -150 lands on (390, 1660); with the panel still at -1500 it would be at y 2460, below the
    // 1920 pixel screen.
    Vec2 p = {540 + o.transform().localPosition.x + panel->transform().localPosition.x,
              960 - (o.transform().localPosition.y + panel->transform().localPosition.y)};
    ASSERT_EQ(es->hitTest(p), &o);
    es->down(p);
    frame();
    es->up(p);
    frame();
  }
  MakeUpModule& module() { return mc->makeup->makeUpModules[0]; }

  MakeupTool* lipstick = nullptr;
  GameObject* panel = nullptr;
  MakeoverSelection* red = nullptr;
  MakeoverSelection* plum = nullptr;
  ModulesControl* mc = nullptr;
};

TEST_F(SelectionTest, FirstChoiceStartsTheCardAndASecondOnlyRecoloursTheLayer) {
  frame();
  runTo(now() + 0.5);
  EXPECT_NEAR(panel->transform().localPosition.y, -700, 1e-3);  // slid in
  EXPECT_TRUE(Trace::recorded("card_ready").empty());           // waiting for the player

  tap(red->gameObject());
  const double chosen = now();
  EXPECT_EQ(MakeoverSelection::Val_Reset, 1);
  EXPECT_EQ(module().data[0].sprite, red->selectionSprite);
  EXPECT_EQ(module().data[0].indicationSprite, module().selectionsIndication);
  EXPECT_EQ(lipstick->gameObject().getComponent<SpriteRenderer>()->sprite, red->spriteImg->sprite);
  EXPECT_EQ(red->gameObject().getComponent<AudioSource>()->clip, lipstick->mouseDownfx);
  runTo(chosen + 0.6);
  ASSERT_EQ(Trace::recorded("card_ready").size(), 1u);
  EXPECT_TIME(traceTime("card_ready"), chosen + 0.6);
  EXPECT_NEAR(panel->transform().localPosition.y, -820, 1e-3);  // slid away
  GameObject* layer = module().scratchObject.get();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->child(2)->getComponent<SpriteRenderer>()->sprite, red->selectionSprite);

  runTo(now() + 1);
  // The panel has moved to -820 but the plum button is still on screen at (690, 1780), so this tap
  // really reaches it.
  tap(plum->gameObject());
  runTo(now() + 1);
  EXPECT_EQ(Trace::recorded("card_ready").size(), 1u);
  EXPECT_EQ(module().scratchObject.get(), layer);
  EXPECT_EQ(layer->child(2)->getComponent<SpriteRenderer>()->sprite, plum->selectionSprite);
  EXPECT_EQ(module().data[0].sprite, red->selectionSprite);
  EXPECT_EQ(lipstick->gameObject().getComponent<SpriteRenderer>()->sprite, red->spriteImg->sprite);
  EXPECT_FALSE(plum->gameObject().getComponent<AudioSource>()->isPlaying());
  EXPECT_EQ(plum->gameObject().getComponent<AudioSource>()->clip, nullptr);
  EXPECT_NEAR(panel->transform().localPosition.y, -820, 1e-3);
}

TEST_F(SelectionTest, ToolWithAStartAnimationWearsTheChoiceOnItsHolderPicture) {
  // Base is created first, so Picture sits at index 1 under the holder.
  GameObject& holder = make("Holder", {3, -4});
  make("Base", {}, &holder);
  GameObject& picture = make("Picture", {}, &holder);
  picture.addComponent<SpriteRenderer>();
  lipstick->gameObject().setParent(&holder);
  lipstick->haveStartAnimation = true;
  frame();
  runTo(now() + 0.5);
  tap(red->gameObject());
  EXPECT_EQ(picture.getComponent<SpriteRenderer>()->sprite, red->spriteImg->sprite);
  EXPECT_NE(lipstick->gameObject().getComponent<SpriteRenderer>()->sprite, red->spriteImg->sprite);
}

TEST_F(SelectionTest, HintPulsesToBlackAndBackOncePerSecond) {
  // With this step 0.25 s is 16 frames and 0.5 s is 32, so red is read exactly at the middle and
  // the end of the fade.
  dt = 1.0 / 64;
  GameObject& hint = make("Hint");
  hint.addComponent<SpriteRenderer>().color = {1, 1, 1, 1};
  hint.addComponent<MakeupIndication>();
  frame();
  const double t0 = now();
  auto red = [&] { return hint.getComponent<SpriteRenderer>()->color.r; };
  runTo(t0 + 0.25);
  EXPECT_NEAR(red(), 0.5f, 1e-4);  // linear
  runTo(t0 + 0.5);
  EXPECT_NEAR(red(), 0.0f, 1e-4);
  runTo(t0 + 1.0);
  EXPECT_NEAR(red(), 1.0f, 1e-4);
  runTo(t0 + 1.5);
  EXPECT_NEAR(red(), 0.0f, 1e-4);
  EXPECT_FLOAT_EQ(hint.getComponent<SpriteRenderer>()->color.a, 1.0f);
}

}  // namespace
