/*
 * Drives pointer input and collider contacts by hand and checks what reaches the objects. Pointer
 * tests call down, move and up on the EventSystem with screen pixels, step the runtime, then read
 * the log a Probe kept; hit tests ask the EventSystem directly which object lies under a pixel.
 * Contact tests move, switch or add box colliders between steps and compare the Probe's enter and
 * exit counts, which the ContactSystem brings up to date during a step.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/runtime.h"
#include "engine/input/collider.h"
#include "engine/input/contacts.h"
#include "engine/input/event_system.h"
#include "engine/render/canvas.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"
#include "tests/engine/render/render_fixture.h"

using namespace engine;

namespace {

// Records the pointer and contact hooks it receives.
struct Probe : Component {
  std::vector<std::string> log;
  // Sum of the drag deltas in screen pixels, where y grows downwards.
  Vec2 dragSum;
  // Contacts are counted apart from the log, so they cannot disturb the order of pointer entries
  // that the tests compare.
  int enters = 0, exits = 0;
  bool receivesPointer() const override { return true; }
  void onPointerDown(const PointerEvent&) override { log.push_back("down"); }
  void onPointerUp(const PointerEvent&) override { log.push_back("up"); }
  void onPointerClick(const PointerEvent&) override { log.push_back("click"); }
  void onBeginDrag(const PointerEvent&) override { log.push_back("begin"); }
  void onDrag(const PointerEvent& e) override {
    log.push_back("drag");
    dragSum += e.delta;
  }
  void onEndDrag(const PointerEvent&) override { log.push_back("end"); }
  void onTriggerEnter(Collider&) override { ++enters; }
  void onTriggerExit(Collider&) override { ++exits; }
};

// A fixture world: the default camera shows 10.8 x 19.2 units on a 1080 x 1920 screen, so one
// world unit is 100 pixels and the world origin is the screen centre (540, 960).
class InputTest : public ::testing::Test {
 protected:
  // The screen size is set through a static call and not kept in the fixture, so each test sets it
  // again; screenOf holds only for this size. `es` points at the system installed on `rt` and is
  // not owned here.
  void SetUp() override {
    Screen::setSize(1080, 1920);
    es = &EventSystem::install(rt);
    ContactSystem::install(rt);
  }
  // `size` is the full width and height in world units around `pos`, so the default box reaches
  // 0.5 to each side. The scene owns the object that is returned.
  GameObject& worldBox(const char* name, Vec2 pos, Vec2 size = {1, 1}) {
    auto& o = rt.activeScene().create(name);
    o.transform().localPosition = {pos, 0};
    o.addComponent<BoxCollider2D>().size = size;
    return o;
  }
  // Flips y, because world y grows upwards and screen y downwards: world (1.5, 1.5) becomes pixel
  // (690, 810).
  static Vec2 screenOf(Vec2 world) { return {540 + world.x * 100, 960 - world.y * 100}; }
  Runtime rt;
  EventSystem* es = nullptr;
};

TEST_F(InputTest, DragDeltasAddUpToThePointersMovement) {
  auto& box = worldBox("Tool", {0, 0});
  auto& probe = box.addComponent<Probe>();
  Vec2 start = screenOf({0, 0});
  es->down(start);
  rt.step(1.0 / 60);
  Vec2 p = start;
  for (int i = 1; i <= 25; ++i) {
    // Each position is an offset from the start, not from the last move, so the path zigzags. The
    // first is (4, 6) pixels away and the 25th is (75, -50).
    p = start + Vec2{float(i * 7 % 13) - 3, float(i * 11 % 17) - 5} * float(i);
    es->move(p);
    // Several moves fall between two steps, and the 25th has no step of its own before the
    // release. None of their movement may be lost.
    if (i % 3 == 0) rt.step(1.0 / 60);
  }
  // The release lands at a point no move has reported, so this last stretch must reach the drag
  // too. It ends (79, -59) pixels from the start, or 0.79 units to the right, outside a box that
  // reaches 0.5.
  es->up(p + Vec2{4, -9});
  rt.step(1.0 / 60);
  Vec2 total = p + Vec2{4, -9} - start;
  EXPECT_NEAR(probe.dragSum.x, total.x, 1e-3);
  EXPECT_NEAR(probe.dragSum.y, total.y, 1e-3);
  EXPECT_EQ(probe.log.front(), "down");
  EXPECT_EQ(probe.log[1], "begin");
  // Released away from the tool: no click, and the drag end comes after the pointer up.
  EXPECT_EQ(probe.log[probe.log.size() - 2], "up");
  EXPECT_EQ(probe.log.back(), "end");
  // The pressed object stays selected after the release.
  EXPECT_EQ(es->currentSelected(), &box);
}

TEST_F(InputTest, UiIsHitBeforeTheWorldTopmostFirstThenHighestSortingOrder) {
  auto& low = worldBox("Low", {0, 0}, {4, 4});
  auto& high = worldBox("High", {0, 0}, {2, 2});
  high.addComponent<SpriteRenderer>().sortingOrder = 5;
  low.addComponent<SpriteRenderer>().sortingOrder = 1;
  EXPECT_EQ(es->hitTest(screenOf({0, 0})), &high);
  // The point is outside High, which reaches 1 unit from the centre, but inside Low, which reaches
  // 2.
  EXPECT_EQ(es->hitTest(screenOf({1.5f, 1.5f})), &low);

  auto& canvas = rt.activeScene().create("Canvas");
  canvas.addComponent<Canvas>();
  auto& back = canvas.addChild(std::make_unique<GameObject>("Back"));
  auto& rt1 = back.addComponent<RectTransform>();
  rt1.size = {600, 600};
  back.addComponent<UiImage>();
  auto& front = canvas.addChild(std::make_unique<GameObject>("Front"));
  front.addComponent<RectTransform>().size = {200, 200};
  front.addComponent<UiImage>();
  EXPECT_EQ(es->hitTest({540, 960}), &front) << "later UI children are on top";
  // x = 790 is past Front's right edge at 640 and still inside Back, which ends at 840.
  EXPECT_EQ(es->hitTest({540 + 250, 960}), &back) << "UI covers the world below it";
  // An image that is no raycast target lets the hit fall through to the one behind it.
  front.getComponent<UiImage>()->raycastTarget = false;
  EXPECT_EQ(es->hitTest({540, 960}), &back);
  // Pixel (940, 560) is world (4, 4), beyond both images and both boxes.
  EXPECT_EQ(es->hitTest({540 + 400, 960 - 400}), nullptr);
}

TEST_F(InputTest, AContactBeginsOnceAndEndsOnceAcrossManyFrames) {
  auto& a = worldBox("A", {0, 0});
  auto& b = worldBox("B", {3, 0});
  auto& pa = a.addComponent<Probe>();
  auto& pb = b.addComponent<Probe>();
  for (int i = 0; i < 60; ++i) {
    // Two boxes one unit wide overlap once their centres are less than 1 apart, which happens
    // about 40 frames in. The last position is 0.05, so some twenty overlapping frames follow and
    // must not count as new contacts.
    b.transform().localPosition.x = 3.0f - i * 0.05f;  // slides through A and stays on it
    rt.step(1.0 / 60);
  }
  EXPECT_EQ(pa.enters, 1);
  EXPECT_EQ(pb.enters, 1);
  EXPECT_EQ(pa.exits, 0);
  b.transform().localPosition.x = 5;
  for (int i = 0; i < 10; ++i) rt.step(1.0 / 60);
  EXPECT_EQ(pa.exits, 1);
  EXPECT_EQ(pb.exits, 1);
}

TEST_F(InputTest, RotatedBoxesOverlapByTheirTrueShape) {
  auto& a = worldBox("A", {0, 0}, {2, 0.2f});
  auto& b = worldBox("B", {0, 0.8f}, {0.2f, 0.2f});
  auto& pb = b.addComponent<Probe>();
  rt.step(1.0 / 60);
  EXPECT_EQ(pb.enters, 0) << "a flat bar does not reach 0.8 above its centre";
  // Turned upright, the bar reaches from -1 to 1 in y and so covers the small box at 0.8.
  a.transform().localEulerAngles.z = 90;  // now a standing bar
  rt.step(1.0 / 60);
  EXPECT_EQ(pb.enters, 1);
  a.transform().localEulerAngles.z = 45;
  // An upright rectangle drawn around the tilted bar would reach about 0.78 each way and overlap
  // this box, which starts at 0.65. Only a test of the turned shape itself finds them apart.
  b.transform().localPosition = {0.75f, -0.75f, 0};
  rt.step(1.0 / 60);
  EXPECT_EQ(pb.exits, 1) << "the diagonal bar points the other way";
}

TEST_F(InputTest, ADisabledColliderEndsItsContactAndTakesPartInNothing) {
  auto& a = worldBox("A", {0, 0});
  auto& b = worldBox("B", {0.5f, 0});
  auto& pa = a.addComponent<Probe>();
  rt.step(1.0 / 60);
  EXPECT_EQ(pa.enters, 1);
  b.getComponent<BoxCollider2D>()->setEnabled(false);
  rt.step(1.0 / 60);
  EXPECT_EQ(pa.exits, 1);
  rt.step(1.0 / 60);
  EXPECT_EQ(pa.enters, 1);
  b.getComponent<BoxCollider2D>()->setEnabled(true);
  // The collider is enabled again before the step, so the inactive object alone must keep it out.
  b.setActive(false);
  rt.step(1.0 / 60);
  EXPECT_EQ(pa.enters, 1) << "an inactive object takes part in nothing";
  // Both boxes cover x = 0.4, so the hit goes to A only because B is passed over.
  EXPECT_EQ(es->hitTest(screenOf({0.4f, 0})), &a);
}

// The contact pass keeps its list of colliders between frames: every way a collider comes into or
// leaves the loaded scenes after the first pass must reach it.
TEST_F(InputTest, CollidersThatArriveOrLeaveAfterTheFirstPassAreSeen) {
  // One way for a collider to arrive. `arrive` gets the runtime and the switched-off box, and uses
  // whichever it needs.
  struct Case {
    const char* how;
    std::function<void(Runtime&, GameObject& box)> arrive;
  };
  const Case cases[] = {
      {"a new object", [](Runtime& rt, GameObject&) {
         rt.activeScene().create("New").addComponent<BoxCollider2D>();
       }},
      {"a collider added to an object", [](Runtime& rt, GameObject&) { rt.activeScene().create("Bare").addComponent<BoxCollider2D>(); }},
      {"an object switched on", [](Runtime&, GameObject& box) { box.setActive(true); }},
      {"a child object added", [](Runtime& rt, GameObject&) {
         auto child = std::make_unique<GameObject>("Child");
         child->addComponent<BoxCollider2D>();
         rt.activeScene().create("Parent").addChild(std::move(child));
       }},
  };
  for (const Case& c : cases) {
    // A fresh runtime for each case, so colliders left by one cannot touch the probe of the next.
    Runtime local;
    ContactSystem::install(local);
    auto& probe = local.activeScene().create("Probe");
    probe.addComponent<BoxCollider2D>();
    auto& p = probe.addComponent<Probe>();
    auto& off = local.activeScene().create("Off");
    off.addComponent<BoxCollider2D>();
    // This box stands on the probe from the start; being inactive, it must not count in the first
    // pass.
    off.setActive(false);
    local.step(1.0 / 60);
    ASSERT_EQ(p.enters, 0) << c.how;
    c.arrive(local, off);
    local.step(1.0 / 60);
    EXPECT_EQ(p.enters, 1) << c.how;
  }
  // Leaving: a destroyed collider is never touched again (the sanitizer build reads freed memory
  // otherwise), and one that comes back later is seen again.
  auto& a = worldBox("A", {0, 0});
  auto& pa = a.addComponent<Probe>();
  // B would overlap A, but it is gone before a step runs, so no contact may begin.
  worldBox("B", {0.2f, 0}).destroy();
  rt.step(1.0 / 60);
  rt.step(1.0 / 60);
  EXPECT_EQ(pa.enters, 0);
  // Stands where B stood and must be picked up although two passes have already run.
  worldBox("C", {0.2f, 0});
  rt.step(1.0 / 60);
  EXPECT_EQ(pa.enters, 1);
}

TEST_F(InputTest, AComponentSwitchedOffDuringADragGetsNoDragEnd) {
  auto& tool = worldBox("Tool", {0, 0});
  auto& probe = tool.addComponent<Probe>();
  es->down(screenOf({0, 0}));
  es->move(screenOf({0.5f, 0}));
  rt.step(1.0 / 60);
  probe.setEnabled(false);
  es->move(screenOf({1, 0}));
  rt.step(1.0 / 60);
  // Switching the probe back on does not resume the drag: the later move and release add nothing
  // to the log.
  probe.setEnabled(true);
  es->move(screenOf({1.5f, 0}));
  es->up(screenOf({1.5f, 0}));
  rt.step(1.0 / 60);
  EXPECT_EQ(probe.log, (std::vector<std::string>{"down", "begin", "drag"}));
}

TEST_F(InputTest, ASecondFingerDoesNothingWhileTheFirstIsDown) {
  auto& a = worldBox("A", {-2, 0});
  auto& b = worldBox("B", {2, 0});
  auto& pa = a.addComponent<Probe>();
  auto& pb = b.addComponent<Probe>();
  es->down(screenOf({-2, 0}), 1);
  es->down(screenOf({2, 0}), 2);
  es->move(screenOf({2.2f, 0}), 2);
  es->up(screenOf({2.2f, 0}), 2);
  es->move(screenOf({-1.5f, 0}), 1);
  rt.step(1.0 / 60);
  EXPECT_TRUE(pb.log.empty());
  // From -2 to -1.5 is 50 pixels. The second finger's 20 pixels must not be mixed in.
  EXPECT_NEAR(pa.dragSum.x, 50, 1e-3);
  es->up(screenOf({-1.5f, 0}), 1);
  rt.step(1.0 / 60);
  es->down(screenOf({2, 0}), 2);
  rt.step(1.0 / 60);
  // A single "down" also shows that the press ignored earlier is not delivered late.
  EXPECT_EQ(pb.log, (std::vector<std::string>{"down"})) << "once the first finger is up, another may press";
}

TEST_F(InputTest, ClickNeedsTheReleaseOnThePressedElement) {
  auto& a = worldBox("A", {0, 0});
  auto& p = a.addComponent<Probe>();
  es->down(screenOf({0, 0}));
  // 20 pixels from the press but still on the box, so this counts as a click; the release at x = 3
  // is off it and does not.
  es->up(screenOf({0.2f, 0}));
  es->down(screenOf({0, 0}));
  es->up(screenOf({3, 0}));
  rt.step(1.0 / 60);
  EXPECT_EQ(std::count(p.log.begin(), p.log.end(), "click"), 1);
}

}  // namespace

namespace {

// A tool whose box is a small tip, with a handle sprite above it drawn by a child.
GameObject& tipTool(Runtime& rt, const char* name, Vec2 pos, bool pressOnDrawing) {
  auto& t = rt.activeScene().create(name);
  t.transform().localPosition = {pos, 0};
  auto& box = t.addComponent<BoxCollider2D>();
  box.size = {0.4f, 0.4f};
  box.pressOnDrawing = pressOnDrawing;
  auto handle = std::make_unique<GameObject>("Handle");
  // Centred 1.5 above the tool and 2 units tall, the handle spans 0.5 to 2.5, clear of the box,
  // which ends at 0.2. A press at 1.8 can therefore meet only the drawing.
  handle->transform().localPosition = {0, 1.5f, 0};
  handle->addComponent<SpriteRenderer>().sprite = engine::test::solidSprite({50, 200});  // 0.5 x 2 units
  t.addChild(std::move(handle));
  return t;
}

TEST_F(InputTest, APressOnAToolsDrawingReachesItOnlyWhenItAsksAndContactsKeepToTheBox) {
  auto& plain = tipTool(rt, "Plain", {-2, 0}, false);
  auto& grip = tipTool(rt, "Grip", {2, 0}, true);
  rt.step(1.0 / 60);
  EXPECT_EQ(es->hitTest(screenOf({-2, 0})), &plain) << "the tip";
  EXPECT_EQ(es->hitTest(screenOf({2, 0})), &grip) << "the tip";
  EXPECT_EQ(es->hitTest(screenOf({-2, 1.8f})), nullptr) << "a plain box ignores its drawing";
  EXPECT_EQ(es->hitTest(screenOf({2, 1.8f})), &grip) << "the handle";
  // The handle is 0.5 wide, so around x = 2 it ends at 2.25.
  EXPECT_EQ(es->hitTest(screenOf({2.4f, 1.8f})), nullptr) << "beside the handle";
  grip.child(0)->setActive(false);
  EXPECT_EQ(es->hitTest(screenOf({2, 1.8f})), nullptr) << "a hidden handle is not pressed";
  grip.child(0)->setActive(true);

  // Contacts are the box's alone: another box over the handle touches nothing.
  auto& other = worldBox("Other", {2, 1.8f}, {0.3f, 0.3f});
  auto& probe = other.addComponent<Probe>();
  // Other spans 1.65 to 1.95 in y, over the handle but well above the tip's box.
  for (int i = 0; i < 3; ++i) rt.step(1.0 / 60);
  EXPECT_EQ(probe.enters, 0);
  // Now it spans -0.05 to 0.25 and overlaps the box, whose top is at 0.2; three steps must still
  // give one enter.
  other.transform().localPosition = {2, 0.1f, 0};
  for (int i = 0; i < 3; ++i) rt.step(1.0 / 60);
  EXPECT_EQ(probe.enters, 1);
}

}  // namespace
