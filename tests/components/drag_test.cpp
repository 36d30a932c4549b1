/*
 * Drives draggable components with a simulated pointer and checks where the object goes during the
 * hold, where it lies after the release, and which level operations a drop starts. The fixture
 * registers counting components under the names of the level controllers; a test that puts one
 * into the scene can then read how often the drag code reached it. Those counts are shared by the
 * whole test program, so they are cleared before each test. Positions are given in world units
 * unless a check reads localPosition.
 */
#include <cmath>

#include "components/drag.h"
#include "engine/fx/animation.h"
#include "engine/render/canvas.h"
#include "engine/render/ui_image.h"
#include "tests/components/component_fixture.h"

using namespace comptest;

namespace {

// Stands in for the level controllers of levels 5 and 10: counts the calls that reach them by
// registered type name and operation name.
struct BandageCalls : Component {
  // Static, so a test reads the counts without holding the component, and the derived type below
  // adds to the same set. They outlive the scene of a test, so without reset() one test would see
  // the calls of another.
  static inline int bd1 = 0, bd2 = 0, bd3 = 0, apply = 0;
  static void reset() { bd1 = bd2 = bd3 = apply = 0; }
  void BD1_Wait() { ++bd1; }
  void BD2_Wait() { ++bd2; }
  void BD3_Wait() { ++bd3; }
  void Apply_Bandage() { ++apply; }
};
// A separate C++ type for the second registration. It has no counters of its own: Apply_Bandage
// raises the inherited static one.
struct Level10Calls : BandageCalls {};

class DragTest : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    BandageCalls::reset();
    // The registered name is how the level is found: the test without a controller expects a log
    // line that names Face5_Treatment.
    registerType<BandageCalls>("Face5_Treatment", [](TypeBuilder<BandageCalls>& b) {
      b.op("BD1_Wait", &BandageCalls::BD1_Wait).op("BD2_Wait", &BandageCalls::BD2_Wait).op("BD3_Wait", &BandageCalls::BD3_Wait);
    });
    registerType<Level10Calls>("Face10_Treatment", [](TypeBuilder<Level10Calls>& b) { b.op("Apply_Bandage", &Level10Calls::Apply_Bandage); });
  }

  // Adds a 2 x 2 collider before T, so presses off the centre still land on the object, such as x
  // 1.2 on a box centred at 1.5. The returned reference is to the component and dangles once the
  // component is removed.
  template <class T>
  T& draggable(const std::string& name, Vec2 pos, GameObject* parent = nullptr) {
    GameObject& o = make(name, pos, parent);
    o.addComponent<BoxCollider2D>().size = {2, 2};
    return o.addComponent<T>();
  }

};

TEST_F(DragTest, DragKeepsTheGrabOffsetAndReturnsExactlyOnRelease) {
  auto& drag = draggable<Drag>("Box", {1.5f, 2.0f});
  int downs = 0, moves = 0, ups = 0;
  drag.ActionDownEvent.add([&] { ++downs; });
  // The id is kept because remove() needs it later to take out this one listener.
  int moveId = drag.ActionMoveEvent.add([&] { ++moves; });
  drag.ActionUpEvent.add([&] { ++ups; });
  frame();
  EXPECT_FALSE(es->multiTouch()) << "a pointer component switches multi-touch off when it starts";

  // Grabbed 0.3 units left of its centre.
  press({1.2f, 2.0f});
  EXPECT_EQ(downs, 1);
  // The grab offset is 1.5 - 1.2 = 0.3 in x and 0 in y, so a pointer at x 0.0 must put the object
  // at 0.3.
  for (Vec2 p : {Vec2{0.0f, 0.5f}, Vec2{-3.1f, -4.2f}, Vec2{2.7f, 6.0f}}) {
    moveTo(p);
    Vec3 at = drag.transform().position();
    EXPECT_NEAR(at.x, p.x + 0.3f, 1e-4) << "at " << p.x;
    EXPECT_NEAR(at.y, p.y, 1e-4);
  }
  // Read before the listener is removed, so that the comparison after the release shows whether it
  // was called again.
  int movesWhileHeld = moves;
  EXPECT_GE(movesWhileHeld, 3);
  drag.ActionMoveEvent.remove(moveId);
  release({2.7f, 6.0f});
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(moves, movesWhileHeld) << "a removed listener hears nothing more";
  // Compared with no tolerance, unlike the positions during the drag, where adding the offset may
  // round.
  EXPECT_EQ(drag.transform().position(), (Vec3{1.5f, 2.0f, 0})) << "back exactly where it was at press";
}

TEST_F(DragTest, HeldStillTheObjectStaysUnderTheFingerEveryFrame) {
  auto& drag = draggable<Drag>("Box", {0, 0});
  int moves = 0;
  drag.ActionMoveEvent.add([&] { ++moves; });
  press({0.5f, 0.5f});
  // The press itself may already have run the drag update, so counting starts from here.
  int afterPress = moves;
  frames(5);
  EXPECT_EQ(moves, afterPress + 5) << "the drag update runs every frame while held, moved or not";
  EXPECT_NEAR(drag.transform().position().x, 0, 1e-5);
}

TEST_F(DragTest, TheBgRailKeepsYAndClampsX) {
  GameObject& holder = make("Rail", {0.5f, -1.0f});
  // With its parent at (0.5, -1), local (0, 1.06) is world (0.5, 0.06). The press lands on that
  // point, so the grab offset is zero.
  auto& bg = draggable<DragSelection>("bg", {0, 1.06f}, &holder);
  press(bg.transform().position().xy());
  moveTo(bg.transform().position().xy() + Vec2{0, 3});
  EXPECT_FLOAT_EQ(bg.transform().localPosition.y, 1.06f) << "a vertical drag does not move it vertically";
  EXPECT_NEAR(bg.transform().localPosition.x, 0, 1e-5);
  // World x 1.8 less the parent's 0.5 gives local 1.3, within the limits.
  moveTo({1.8f, 0.0f});
  EXPECT_NEAR(bg.transform().localPosition.x, 1.3f, 1e-4);
  // World x 9 would be local 8.5, so the limit of 2.49 applies. The limit is on the local
  // position, not the world one.
  moveTo({9.0f, 4.0f});
  EXPECT_FLOAT_EQ(bg.transform().localPosition.x, 2.49f);
  moveTo({-9.0f, 4.0f});
  EXPECT_FLOAT_EQ(bg.transform().localPosition.x, -2.49f);
  // Coming straight back from the left limit reaches the full right limit: clamping has not
  // shifted the grab offset.
  moveTo({9.0f, -4.0f});
  release({9.0f, -4.0f});
  EXPECT_EQ(bg.transform().localPosition, (Vec3{2.49f, 1.06f, 0})) << "it stays where it was released";
}

TEST_F(DragTest, OtherSelectionObjectsMoveFreelyAndStayWhereReleased) {
  // The same component as in the rail test, but on an object with another name and no parent. Here
  // both axes follow the pointer.
  auto& sel = draggable<DragSelection>("Swatch", {0, 0});
  press({0, 0});
  moveTo({1.0f, 2.0f});
  release({1.0f, 2.0f});
  EXPECT_NEAR(sel.transform().position().x, 1.0f, 1e-5);
  EXPECT_NEAR(sel.transform().position().y, 2.0f, 1e-5);
}

// The expected zone result is separate from the expected counts because a point can be inside the
// zone while the object's name starts no sequence, as for Plaster.
struct ZoneCase {
  const char* object;
  Vec2 dropAt;
  bool inZone;
  int bd1, bd2, bd3;
};

class BandageZoneTest : public DragTest, public ::testing::WithParamInterface<ZoneCase> {};

// The bandage lies exactly on the point and is held there: the drag update runs every frame and
// puts it at pointer + grab offset, which gives back its own position bit for bit.
TEST_P(BandageZoneTest, HeldOnAPointTheStrictZoneDecidesAndTheSequenceStartsOnce) {
  const ZoneCase& c = GetParam();
  make("Level").addComponent<BandageCalls>();
  // Keeps the object, not the component, since a drop in the zone removes the component.
  GameObject& bandage = draggable<Face5_Drag>(c.object, c.dropAt).gameObject();
  press(c.dropAt);
  ASSERT_EQ(bandage.transform().position().xy(), c.dropAt) << "the drag update must see the point exactly";
  // Four more frames inside the zone: a sequence started again on each drag update would push the
  // count past 1.
  frames(4);
  EXPECT_EQ(BandageCalls::bd1, c.bd1);
  EXPECT_EQ(BandageCalls::bd2, c.bd2);
  EXPECT_EQ(BandageCalls::bd3, c.bd3);
  EXPECT_EQ(Face5_Drag::inBandageZone(c.dropAt), c.inZone);
}

TEST_F(DragTest, DraggingBandageOneToTheCheekStartsItsSequenceOnce) {
  make("Level").addComponent<BandageCalls>();
  GameObject& bandage = draggable<Face5_Drag>("Bandage_1", {-2, -4}).gameObject();
  // The press is on the object's centre, so its position equals the pointer's and the points below
  // can be read as object positions.
  press({-2, -4});
  moveTo({-1, -2});
  EXPECT_EQ(BandageCalls::bd1, 0);
  moveTo({1.0f, 0.0f});
  frames(3);
  EXPECT_EQ(BandageCalls::bd1, 1);
  EXPECT_EQ(BandageCalls::bd2 + BandageCalls::bd3, 0);
  EXPECT_NEAR(bandage.transform().position().x, 1.0f, 1e-5);
}

// The points straddle the edges by 0.01. In x, 0.68 is out and 0.69 in, 3.06 in and 3.07 out; in
// y, -0.9 is out and -0.89 in, 1.46 in and 1.47 out. The name picks the counter: Bandage_1 raises
// bd1, Bandage_L2 bd2, Bandage_L3 bd3.
INSTANTIATE_TEST_SUITE_P(Cases, BandageZoneTest,
                         ::testing::Values(ZoneCase{"Bandage_1", {1.0f, 0.0f}, true, 1, 0, 0},
                                           ZoneCase{"Bandage_1", {0.68f, 0.0f}, false, 0, 0, 0},
                                           ZoneCase{"Bandage_1", {0.69f, 0.0f}, true, 1, 0, 0},
                                           ZoneCase{"Bandage_L2", {3.06f, 1.46f}, true, 0, 1, 0},
                                           ZoneCase{"Bandage_L2", {3.07f, 1.0f}, false, 0, 0, 0},
                                           ZoneCase{"Bandage_L3", {2.0f, -0.9f}, false, 0, 0, 0},
                                           ZoneCase{"Bandage_L3", {2.0f, 1.47f}, false, 0, 0, 0},
                                           ZoneCase{"Bandage_L3", {2.0f, -0.89f}, true, 0, 0, 1},
                                           ZoneCase{"Plaster", {1.0f, 0.0f}, true, 0, 0, 0}));

TEST_F(DragTest, ABandageThatCrossesTheZoneTriggersOnceAndIsThenTheLevels) {
  make("Level").addComponent<BandageCalls>();
  auto& drag = draggable<Face5_Drag>("Bandage_1", {-3, -3});
  // Taken while the component still exists; after the drop the reference drag must not be used.
  GameObject& bandage = drag.gameObject();
  press({-3, -3});
  moveTo({1.5f, 0.5f});
  EXPECT_EQ(BandageCalls::bd1, 1);
  EXPECT_EQ(bandage.getComponent<Face5_Drag>(), nullptr) << "removed at the end of the frame it was dropped in";
  EXPECT_EQ(bandage.getComponent<BoxCollider2D>(), nullptr);
  // This point is inside the zone as well, so a second trigger would show in the count; the next
  // one is outside.
  moveTo({2.0f, 0.2f});
  moveTo({5.0f, 5.0f});
  release({5.0f, 5.0f});
  EXPECT_EQ(BandageCalls::bd1, 1);
  Vec3 at = bandage.transform().position();
  EXPECT_NEAR(at.x, 1.5f, 1e-5) << "the release no longer sends it back; the level takes over from where it lies";
  EXPECT_NEAR(at.y, 0.5f, 1e-5);
}

TEST_F(DragTest, ABandageOutsideTheZoneGoesBackOnRelease) {
  make("Level").addComponent<BandageCalls>();
  auto& drag = draggable<Face5_Drag>("Bandage_1", {-3, -3});
  press({-3, -3});
  // Past the right edge of the zone, though y 0 is within its height, so x alone keeps the drop
  // from counting.
  moveTo({4.0f, 0.0f});
  release({4.0f, 0.0f});
  EXPECT_EQ(BandageCalls::bd1, 0);
  EXPECT_EQ(drag.transform().position(), (Vec3{-3, -3, 0}));
  EXPECT_NE(drag.gameObject().getComponent<BoxCollider2D>(), nullptr);
}

TEST_F(DragTest, WithoutTheLevelControllerTheDropIsSkippedCleanly) {
  LogCapture log;
  auto& drag = draggable<Face5_Drag>("Bandage_L2", {-3, -3});
  GameObject& bandage = drag.gameObject();
  press({-3, -3});
  moveTo({1.0f, 0.0f});
  release({1.0f, 0.0f});
  EXPECT_TRUE(log.contains("Face5_Treatment is not in this scene"));
  EXPECT_FALSE(log.contains("", LogLevel::Error));
  // The component goes even though no level was there to call: its removal does not depend on a
  // controller being found.
  EXPECT_EQ(bandage.getComponent<Face5_Drag>(), nullptr);
}

TEST_F(DragTest, TheLevelTenBandageSticksOnlyInsideTheFaceBandageBounds) {
  make("Level10").addComponent<Level10Calls>();
  GameObject& face = make("FaceBandage", {0, 2});
  auto& r = face.addComponent<SpriteRenderer>();
  r.sprite = memSprite("bandage", {200, 100});  // 2 x 1 units: x -1..1, y 1.5..2.5
  GameObject& bandage = draggable<Face5_Drag>("BandageDrag", {-3, -3}).gameObject();
  press({-3, -3});
  moveTo({1.0f, 2.0f});  // on the right edge: not strictly inside
  EXPECT_EQ(BandageCalls::apply, 0);
  // Inside on both axes: 0.9 is below the right edge at 1 and 2.4 below the top at 2.5.
  moveTo({0.9f, 2.4f});
  EXPECT_EQ(BandageCalls::apply, 1);
  moveTo({0.0f, 2.0f});
  release({0.0f, 2.0f});
  EXPECT_EQ(BandageCalls::apply, 1);
  EXPECT_EQ(bandage.getComponent<Face5_Drag>(), nullptr);
  EXPECT_NEAR(bandage.transform().position().x, 0.9f, 1e-5) << "it stays where it was dropped: the level moves it from here";
  EXPECT_EQ(face.getComponent<SpriteRenderer>(), &r);
}

TEST_F(DragTest, DraggableAnimatesWhileDraggedAndStopsAtTheEnd) {
  GameObject& canvas = make("Canvas");
  canvas.addComponent<Canvas>();
  GameObject& el = make("Lever", {}, &canvas);
  el.addComponent<RectTransform>().size = {300, 300};
  el.addComponent<UiImage>();
  auto& anim = el.addComponent<Animation>();
  // With automatic play off, and the component disabled below, a playing clip can only come from
  // the drag.
  anim.playAutomatically = false;
  anim.addClip(parseClip(json::parse(R"({"name": "Wobble", "loop": true, "tracks": [
      {"path": "", "kind": "rotation", "keys": [[0, 0], [0.5, 10], [1, 0]]}]})"), "test", "Wobble"));
  anim.setEnabled(false);
  el.addComponent<Draggable>();
  frame();
  press({0, 0});
  EXPECT_FALSE(anim.enabled()) << "a press alone does nothing";
  moveTo({0.5f, 0.2f});
  EXPECT_TRUE(anim.enabled());
  EXPECT_TRUE(anim.isPlaying());
  moveTo({0.8f, 0.4f});
  // The clip's rotation is 0 at both ends and 10 at 0.5 s, so these frames give it time to leave
  // the zero of its first key.
  frames(8);
  EXPECT_NE(el.transform().localEulerAngles.z, 0) << "the clip runs on while the finger drags";
  EXPECT_EQ(el.transform().localPosition, (Vec3{0, 0, 0})) << "the element itself does not move";
  release({0.8f, 0.4f});
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_FALSE(anim.enabled());
}

}  // namespace
