/*
 * Checks that an outlined caption is drawn by copies of its text around an unshifted face. The
 * object is configured before it joins the scene, then its caption is changed to see one frame
 * carry that to the copies.
 */
#include "engine/render/ui_text.h"
#include "shell/text_outline.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

using namespace engine;

class TextOutlineTest : public ShellTest {
 protected:
  void SetUp() override { startWorld(); }
};

TEST_F(TextOutlineTest, TheCopiesFollowTheCaptionAndTheFaceDrawsLast) {
  auto obj = std::make_unique<GameObject>("Caption");
  auto& text = obj->addComponent<UiText>();
  text.text = "3";
  text.color = {1, 1, 1, 1};
  auto& outline = obj->addComponent<TextOutline>();
  outline.samples = 8;
  outline.width = 5;
  outline.color = {0.2f, 0.1f, 0.1f, 1};
  obj->addChild(std::make_unique<GameObject>("Badge"));
  GameObject& placed = rt->activeScene().add(std::move(obj));

  // Eight samples, the face and Badge make 10 children: outline copies at 0 to 7, the face at 8,
  // Badge at 9. They exist before any frame has run.
  ASSERT_EQ(placed.childCount(), 10u);
  EXPECT_FALSE(text.enabled()) << "the copies draw the caption";
  EXPECT_EQ(placed.child(9)->name, "Badge") << "the object's own children still draw on top";
  UiText* face = placed.child(8)->getComponent<UiText>();
  UiText* first = placed.child(0)->getComponent<UiText>();
  EXPECT_FLOAT_EQ(placed.child(0)->transform().localPosition.x, 5);
  EXPECT_FLOAT_EQ(placed.child(8)->transform().localPosition.x, 0);

  text.text = "2";
  text.color.a = 0.5f;
  frame();
  EXPECT_EQ(face->text, "2");
  EXPECT_EQ(first->text, "2");
  EXPECT_FLOAT_EQ(face->color.a, 0.5f);
  EXPECT_FLOAT_EQ(first->color.a, 0.5f);
  // The outline copies fade with the caption but keep the outline's own red.
  EXPECT_FLOAT_EQ(first->color.r, 0.2f);
  EXPECT_FLOAT_EQ(face->color.r, 1);
}

}  // namespace
}  // namespace shelltest
