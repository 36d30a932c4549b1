/*
 * Checks the object tree and its cloning: what a change of parent does to an object's transform,
 * how children are ordered and found by path, and where references lead after a subtree is copied.
 * The transform tests note world values before a move and compare them afterwards, since the local
 * values may be rewritten by it. The clone test links two siblings to each other and to an outside
 * object, then inspects the copy and the original.
 */
#include <gtest/gtest.h>

#include "engine/core/clone.h"
#include "engine/core/fields.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {

// The tolerance allows for float rounding in the rotations and scales; `what` names the failing
// comparison.
void expectNear(Vec2 a, Vec2 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4) << what;
}

TEST(Hierarchy, ReparentKeepsWorldPositionRotationAndScale) {
  Runtime rt;
  auto& oldParent = rt.activeScene().create("Old");
  oldParent.transform().localPosition = {1, 2, 0};
  oldParent.transform().localEulerAngles.z = 30;
  oldParent.transform().localScale = {2, 2};
  auto& newParent = rt.activeScene().create("New");
  newParent.transform().localPosition = {-3, 0.5f, 0};
  newParent.transform().localEulerAngles.z = -45;
  newParent.transform().localScale = {0.5f, 0.5f};

  auto& obj = oldParent.addChild(std::make_unique<GameObject>("Obj"));
  obj.transform().localPosition = {1, 1, 0};
  obj.transform().localEulerAngles.z = 10;
  obj.transform().localScale = {1.5f, 1.5f};

  // Taken before the move, for comparison after it. The world rotation is 30 + 10 = 40 degrees and
  // the world scale 2 * 1.5 = 3. The scales are uniform, so no skew arises that position, rotation
  // and scale could not express.
  Vec2 pos = obj.transform().position().xy();
  float rot = obj.transform().rotationZ();
  Vec2 scale = obj.transform().lossyScale();
  Affine2 before = obj.transform().localToWorld();

  // To stay put under the new parent, the local rotation has to become 40 - (-45) = 85 degrees and
  // the local scale 3 / 0.5 = 6.
  obj.setParent(&newParent);
  EXPECT_EQ(obj.parent(), &newParent);
  expectNear(obj.transform().position().xy(), pos, "world position");
  EXPECT_NEAR(obj.transform().rotationZ(), rot, 1e-4);
  expectNear(obj.transform().lossyScale(), scale, "world scale");
  // The whole map is the same: a point of the object lands where it did.
  expectNear(obj.transform().localToWorld().apply({0.3f, -0.7f}), before.apply({0.3f, -0.7f}), "a point of the object");

  obj.setParent(nullptr);
  expectNear(obj.transform().position().xy(), pos, "back at the top level");
  EXPECT_EQ(obj.scene(), &rt.activeScene());
}

TEST(Hierarchy, ReparentWithoutKeepingWorldKeepsLocalValues) {
  Runtime rt;
  auto& p = rt.activeScene().create("P");
  p.transform().localPosition = {5, 5, 0};
  auto& obj = rt.activeScene().create("Obj");
  obj.transform().localPosition = {1, 0, 0};
  // With false the local position stays (1, 0), so the object jumps in the world to (5, 5) + (1,
  // 0) = (6, 5).
  obj.setParent(&p, false);
  EXPECT_EQ(obj.transform().localPosition, Vec3(1, 0, 0));
  EXPECT_EQ(obj.transform().position(), Vec3(6, 5, 0));
}

TEST(Hierarchy, RefusesToBecomeItsOwnDescendant) {
  Runtime rt;
  auto& a = rt.activeScene().create("A");
  auto& b = a.addChild(std::make_unique<GameObject>("B"));
  // Accepting this would close a loop in which following parent() never reaches null. The call
  // leaves both links as they were.
  a.setParent(&b);
  EXPECT_EQ(b.parent(), &a);
  EXPECT_EQ(a.parent(), nullptr);
}

TEST(Hierarchy, ChildByIndexPathAndSiblingOrder) {
  Runtime rt;
  auto& root = rt.activeScene().create("SoundObj");
  for (auto n : {"s0", "s1", "s2"}) root.addChild(std::make_unique<GameObject>(n));
  EXPECT_EQ(root.child(1)->name, "s1");
  EXPECT_EQ(root.child(3), nullptr);
  // The order s0, s1, s2 becomes s2, s0, s1, so s1 is now child 2, and its path still finds it
  // because paths go by name.
  root.child(2)->setSiblingIndex(0);
  EXPECT_EQ(root.child(0)->name, "s2");
  EXPECT_EQ(rt.findPath("SoundObj/s1"), root.child(2));
  EXPECT_EQ(root.child(2)->path(), "SoundObj/s1");
}

struct Linker : Component {
  Ref<GameObject> target;
  Ref<Linker> peer;
  int value = 0;
  Ref<GameObject> outside;
};

TEST(Clone, InternalReferencesPointAtTheCopiesExternalOnesStay) {
  registerType<Linker>("Linker", [](TypeBuilder<Linker>& b) {
    b.field("target", &Linker::target).field("peer", &Linker::peer).field("value", &Linker::value).field("outside", &Linker::outside);
  });
  Runtime rt;
  auto& elsewhere = rt.activeScene().create("Elsewhere");
  auto& card = rt.activeScene().create("Card");
  auto& a = card.addChild(std::make_unique<GameObject>("A"));
  auto& b = card.addChild(std::make_unique<GameObject>("B"));
  // An inactive child must still be copied, with its flag and its component, and still be a valid
  // end for references.
  b.setActive(false);
  auto& la = a.addComponent<Linker>();
  auto& lb = b.addComponent<Linker>();
  la.target = Ref<GameObject>(&b);
  la.peer = Ref<Linker>(&lb);
  la.value = 42;
  la.outside = Ref<GameObject>(&elsewhere);
  // The two peers point at each other, so whichever is copied first refers to one whose copy does
  // not exist yet.
  lb.peer = Ref<Linker>(&la);

  GameObject& copy = instantiate(card);
  ASSERT_EQ(copy.childCount(), 2u);
  auto* ca = copy.child(0)->getComponent<Linker>();
  auto* cb = copy.child(1)->getComponent<Linker>();
  ASSERT_TRUE(ca && cb);
  EXPECT_EQ(ca->target.get(), copy.child(1));
  EXPECT_EQ(ca->peer.get(), cb);
  EXPECT_EQ(cb->peer.get(), ca);
  EXPECT_EQ(ca->value, 42);
  // Elsewhere is not part of the copied tree and has no counterpart there, so the copy shares the
  // original's reference.
  EXPECT_EQ(ca->outside.get(), &elsewhere);
  EXPECT_FALSE(copy.child(1)->activeSelf()) << "the active flags are copied";
  EXPECT_EQ(la.peer.get(), &lb) << "the original is untouched";
}

}  // namespace
