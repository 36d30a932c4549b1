/*
 * Loads the Showcase fixture and small temporary scenes that are valid, or nearly so, and checks
 * the objects that come out. One group compares the whole tree with a stored dump, with its own
 * reloaded dump and with a clone; another follows single references through prefabs, nested
 * prefabs, overrides and lists of records. The rest covers prefabs created in a running scene,
 * prefabs built alone, the folder checker and a prefab edited between two builds. Tests that need
 * a live scene go through a Runtime and a SceneManager; the others use the loader directly.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/clone.h"
#include "engine/core/log.h"
#include "engine/scene/scene_check.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/scene/fixture_types.h"
#include "tests/engine/scene/scene_test_support.h"

using namespace engine;
using fixture::Counter;
using fixture::Needy;
using fixture::Probe;
using scenetest::fixtureScenes;
using scenetest::joined;
using scenetest::TempScenes;

namespace {

// Registers the component types before each test, as the scene files name them and a load fails on
// a type it does not know.
class SceneFixture : public ::testing::Test {
 protected:
  void SetUp() override { fixture::registerTypes(); }

  // The Showcase fixture, loaded; fails the test on any error.
  std::unique_ptr<Scene> loadShowcase() {
    // An ASSERT macro cannot be used in a function that returns a value, so a failed load is only
    // recorded here and the result may be null. Callers therefore assert the returned pointer
    // before using it.
    SceneLoadResult r = SceneLoader(fixtureScenes()).loadScene("Showcase");
    EXPECT_TRUE(r.ok()) << joined(r.errors);
    // The move has to be spelled out: a member of a local variable is not moved from
    // automatically, and a unique_ptr cannot be copied.
    return std::move(r.scene);
  }
  // Gives null both when the path leads nowhere and when the object has no Probe. Callers that use
  // the result at once rely on the fixture having both.
  static Probe* probeAt(const Scene& s, const char* path) {
    GameObject* o = s.findPath(path);
    return o ? o->getComponent<Probe>() : nullptr;
  }
};

// Compares the complete loaded tree with a stored dump, so a change to Showcase, to its prefabs or
// to the dump format means bringing Showcase.dump.json up to date as well.
TEST_F(SceneFixture, EveryFieldIsInPlaceAfterPrefabsOverridesAndReferences) {
  auto scene = loadShowcase();
  ASSERT_TRUE(scene);
  // The expected dump lies next to the scenes folder rather than in it, which keeps it apart from
  // the scenes that the checker test counts.
  std::ifstream in(fixtureScenes().parent_path() / "Showcase.dump.json");
  json expected = json::parse(in);
  json actual = dumpScene(*scene);
  // The diff is a JSON patch from the expected tree to the actual one, so a failure lists the
  // changed paths instead of two long dumps.
  EXPECT_EQ(actual, expected) << "differences: " << json::diff(expected, actual).dump(1);
}

// Two instances of one prefab stand side by side, so a reference resolved against the wrong
// instance shows up as a wrong pointer, not just as a missing one.
TEST_F(SceneFixture, ReferencesPointAtTheRightInstance) {
  auto scene = loadShowcase();
  ASSERT_TRUE(scene);
  const Scene& s = *scene;
  GameObject* left = s.findPath("Stage/LeftFrame");
  GameObject* right = s.findPath("Stage/RightFrame");
  ASSERT_TRUE(left && right);
  Counter* counter = s.findPath("Controller")->getComponent<Counter>();

  // "#./" inside the prefab follows each instance; "#/" from the prefab reaches the scene.
  Probe* leftRoot = left->getComponent<Probe>();
  EXPECT_EQ(leftRoot->target.get(), left->findPath("Panel"));
  EXPECT_EQ(leftRoot->peer.get(), probeAt(s, "Stage/LeftFrame/Panel/Button"));
  EXPECT_EQ(leftRoot->counter.get(), counter);
  EXPECT_EQ(probeAt(s, "Stage/RightFrame/Panel/Button")->target.get(), right);
  EXPECT_EQ(probeAt(s, "Stage/LeftFrame/Panel/Button")->target.get(), left);

  // A prefab inside a prefab: "#." is the inner root, overridden by the outer prefab and the scene.
  Probe* badge = probeAt(s, "Stage/LeftFrame/Panel/Badge");
  // The peer still points at the badge itself while the target and label have been replaced: an
  // override changes the fields it names and leaves the rest of the component alone.
  EXPECT_EQ(badge->peer.get(), badge);
  EXPECT_EQ(badge->target.get(), s.findPath("Controller"));
  EXPECT_EQ(badge->label, "badge in frame");
  EXPECT_EQ(s.findPath("Stage/LeftFrame/Panel/Badge")->transform().localScale, Vec2(2, 2));
  EXPECT_EQ(s.findPath("Stage/RightFrame/Panel/Badge")->transform().localScale, Vec2(1, 1)) << "overrides stay on their instance";

  // Extra children and components of an instance.
  EXPECT_EQ(left->findPath("Extra")->getComponent<Needy>()->target.get(), left->findPath("Panel"));
  EXPECT_EQ(right->getComponent<Counter>()->total, 9);

  // Component references reach through lists of records.
  Probe* all = probeAt(s, "Everything");
  // The sizes are asserted because the lines after them index into the lists, and reading past the
  // end of a vector is undefined.
  ASSERT_EQ(all->items.size(), 2u);
  EXPECT_EQ(all->items[0].marker.get(), left->findPath("Panel"));
  ASSERT_EQ(all->items[0].tools.size(), 2u);
  EXPECT_EQ(all->items[0].tools[1].get(), right);
  EXPECT_EQ(all->item.marker.get(), s.findPath("Everything"));
  EXPECT_EQ(all->peer.get(), probeAt(s, "Stage/LeftFrame/Panel/Button"));
}

// Follows the calls in order through the one Counter that the lists share. Everything gives Reset
// and Add 3, the left Button Add 2, the right one Add 1, so the total is 3 + 2 + 1 = 6.
TEST_F(SceneFixture, CallbackListsCallWhatTheFileSays) {
  Runtime rt;
  SceneManager manager(rt, fixtureScenes());
  ASSERT_TRUE(manager.loadSceneNow("Showcase")) << joined(manager.lastErrors());
  Counter* counter = rt.findPath("Controller")->getComponent<Counter>();
  rt.findPath("Everything")->getComponent<Probe>()->onDone.invoke();
  EXPECT_EQ(counter->calls, (std::vector<std::string>{"Reset", "Add 3"}));
  // The scene's override replaced the prefab's list on the left instance only.
  rt.findPath("Stage/LeftFrame/Panel/Button")->getComponent<Probe>()->onDone.invoke();
  rt.findPath("Stage/RightFrame/Panel/Button")->getComponent<Probe>()->onDone.invoke();
  EXPECT_EQ(counter->calls, (std::vector<std::string>{"Reset", "Add 3", "Add 2", "Add 1"}));
  EXPECT_EQ(counter->total, 6);
}

// Shows that dumping and loading agree: a value written in a form the loader reads differently
// changes the second dump. What a dump must contain is settled by the comparison with the stored
// one above.
TEST_F(SceneFixture, DumpLoadsBackToTheSameTree) {
  auto scene = loadShowcase();
  ASSERT_TRUE(scene);
  json first = dumpScene(*scene);
  SceneLoadResult again = SceneLoader(fixtureScenes()).loadSceneText(first.dump(), "dump", "Showcase");
  ASSERT_TRUE(again.ok()) << joined(again.errors);
  EXPECT_EQ(dumpScene(*again.scene), first);
}

// A clone has to redirect references that point into the copied subtree and keep those that point
// out of it.
TEST_F(SceneFixture, ACloneKeepsEveryFieldAndPointsInsideTheCopy) {
  Runtime rt;
  SceneManager manager(rt, fixtureScenes());
  ASSERT_TRUE(manager.loadSceneNow("Showcase")) << joined(manager.lastErrors());
  GameObject* left = rt.findPath("Stage/LeftFrame");
  GameObject& copy = instantiate(*left, left->parent());
  // Same parent, same name: the dump's paths read alike, so the dumps must match exactly.
  EXPECT_EQ(dumpObject(copy), dumpObject(*left));
  Probe* p = copy.getComponent<Probe>();
  EXPECT_EQ(p->target.get(), copy.findPath("Panel"));
  // Needed beside the line above, since a copy that still pointed at the original's Panel would be
  // the typical mistake.
  EXPECT_NE(p->target.get(), left->findPath("Panel"));
  EXPECT_EQ(p->peer.get(), copy.findPath("Panel/Button")->getComponent<Probe>());
  EXPECT_EQ(p->counter.get(), rt.findPath("Controller")->getComponent<Counter>()) << "references out of the subtree stay";
  EXPECT_EQ(copy.findPath("Panel/Button")->getComponent<Probe>()->target.get(), &copy);
  // The inactive state is copied too, and findPath reaches the Button although it is switched off.
  EXPECT_FALSE(copy.findPath("Panel/Button")->activeSelf());
}

// Here the scene is already running when the prefab is built, so "#/" paths have to be looked up
// in the live scene and "#." paths in the new objects.
TEST_F(SceneFixture, APrefabInstantiatedAtRunTimeResolvesItsReferences) {
  Runtime rt;
  SceneManager manager(rt, fixtureScenes());
  ASSERT_TRUE(manager.loadSceneNow("Showcase")) << joined(manager.lastErrors());
  GameObject* stage = rt.findPath("Stage");
  GameObject* frame = manager.instantiatePrefab("Frame", stage);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->parent(), stage);
  EXPECT_TRUE(frame->activeInHierarchy());
  Probe* p = frame->getComponent<Probe>();
  EXPECT_EQ(p->target.get(), frame->findPath("Panel"));
  EXPECT_EQ(p->counter.get(), rt.findPath("Controller")->getComponent<Counter>()) << "\"#/\" reaches the running scene";
  EXPECT_EQ(frame->findPath("Panel/Badge")->getComponent<Probe>()->peer.get(), frame->findPath("Panel/Badge")->getComponent<Probe>());
  EXPECT_EQ(frame->findPath("Panel/Button")->getComponent<Probe>()->target.get(), frame);

  // Without a parent the instance becomes a root object.
  GameObject* top = manager.instantiatePrefab("Badge");
  ASSERT_TRUE(top);
  EXPECT_EQ(top->parent(), nullptr);
  EXPECT_EQ(top->getComponent<Probe>()->peer.get(), top->getComponent<Probe>());

  LogCapture log;
  // A failed instantiation returns null and reports through the log, so the capture has to exist
  // before this call.
  EXPECT_EQ(manager.instantiatePrefab("Fram", stage), nullptr);
  EXPECT_TRUE(log.contains("unknown prefab 'Fram'", LogLevel::Error));
  EXPECT_TRUE(log.contains("did you mean Frame", LogLevel::Error));
}

// Frame refers to #/Controller, which exists in the scene and not in the prefab. Ignore accepts
// that, Error reports it.
TEST_F(SceneFixture, APrefabCheckedAloneSkipsOnlyReferencesOutsideIt) {
  SceneLoader loader(fixtureScenes());
  EXPECT_TRUE(loader.buildPrefab("Frame", "", OutsideRefs::Ignore).ok());
  PrefabBuildResult strict = loader.buildPrefab("Frame", "", OutsideRefs::Error);
  ASSERT_FALSE(strict.ok());
  EXPECT_NE(joined(strict.errors).find("'#/Controller'"), std::string::npos) << joined(strict.errors);

  TempScenes t;
  // Two broken references, one of each kind. "#./Gone" stays within the prefab and must be
  // reported even under Ignore; "#/Elsewhere" leaves it and is skipped, hence exactly one error.
  t.write("prefabs/Lost.json", R"({"name": "Lost", "components": [{"type": "Probe", "target": "#./Gone", "counter": "#/Elsewhere:Counter"}]})");
  PrefabBuildResult lost = SceneLoader(t.dir()).buildPrefab("Lost", "", OutsideRefs::Ignore);
  ASSERT_EQ(lost.errors.size(), 1u) << joined(lost.errors);
  EXPECT_NE(lost.errors[0].text.find("'#/Lost/Gone'"), std::string::npos) << lost.errors[0].text;
}

TEST_F(SceneFixture, TheCheckerPassesTheFixturesAndCountsWhatItRead) {
  SceneCheckReport r = checkScenesFolder(fixtureScenes());
  EXPECT_TRUE(r.folderFound);
  EXPECT_EQ(r.scenes, 1u);
  EXPECT_EQ(r.prefabs, 2u);
  EXPECT_TRUE(r.errors.empty()) << joined(r.errors);

  TempScenes empty;
  // A folder that does not exist gives no errors, so a caller has to look at folderFound as well
  // before taking an empty list as success.
  SceneCheckReport none = checkScenesFolder(empty.dir() / "missing");
  EXPECT_FALSE(none.folderFound);
  EXPECT_TRUE(none.errors.empty());
}

// No scene places Card and it lies in a subfolder, so its bad speed comes to light only if the
// checker walks the prefab folders and builds what it finds.
TEST_F(SceneFixture, TheCheckerReportsAPrefabThatNoSceneIncludes) {
  TempScenes t;
  t.write("Main.json", R"({"scene": "Main", "objects": [{"name": "A"}]})");
  t.write("prefabs/cards/Card.json", R"({"name": "Card", "components": [{"type": "Probe", "speed": "fast"}]})");
  SceneCheckReport r = checkScenesFolder(t.dir());
  EXPECT_EQ(r.scenes, 1u);
  EXPECT_EQ(r.prefabs, 1u);
  ASSERT_EQ(r.errors.size(), 1u) << joined(r.errors);
  EXPECT_EQ(r.errors[0].file, "scenes/prefabs/cards/Card.json");
  EXPECT_NE(r.errors[0].text.find("field 'speed'"), std::string::npos) << r.errors[0].text;
}

// BigBadge is itself an instance of Badge with changes. The override key "." addresses the root,
// and adding a target there must leave the inherited label and peer in place.
TEST_F(SceneFixture, APrefabMayBeAVariantOfAnother) {
  TempScenes t;
  t.write("prefabs/Badge.json", R"({"name": "Badge", "components": [{"type": "Probe", "label": "badge", "peer": "#.:Probe"}]})");
  t.write("prefabs/BigBadge.json", R"({"prefab": "Badge", "name": "BigBadge", "scale": [3, 3],
      "overrides": {".": {"components": {"Probe": {"target": "#."}}}}, "children": [{"name": "Shine"}]})");
  t.write("Main.json", R"({"scene": "Main", "objects": [{"name": "Shelf", "children": [{"prefab": "BigBadge", "name": "Prize"}]}]})");
  SceneLoadResult r = SceneLoader(t.dir()).loadScene("Main");
  ASSERT_TRUE(r.ok()) << joined(r.errors);
  GameObject* prize = r.scene->findPath("Shelf/Prize");
  ASSERT_TRUE(prize);
  EXPECT_EQ(prize->transform().localScale, Vec2(3, 3));
  EXPECT_NE(prize->findPath("Shine"), nullptr);
  Probe* p = prize->getComponent<Probe>();
  EXPECT_EQ(p->label, "badge");
  EXPECT_EQ(p->peer.get(), p);
  EXPECT_EQ(p->target.get(), prize) << "the variant's \"#.\" is the same root";
}

TEST_F(SceneFixture, AnEditedPrefabIsReadAgain) {
  TempScenes t;
  t.write("prefabs/Tag.json", R"({"name": "Tag", "components": [{"type": "Probe", "count": 1}]})");
  // Both builds must use this one loader: a fresh one would read the new text in any case and
  // prove nothing about what is kept between builds.
  SceneLoader loader(t.dir());
  PrefabBuildResult first = loader.buildPrefab("Tag");
  ASSERT_TRUE(first.ok()) << joined(first.errors);
  EXPECT_EQ(first.root->getComponent<Probe>()->count, 1);
  t.write("prefabs/Tag.json", R"({"name": "Tag", "components": [{"type": "Probe", "count": 22}]})");
  PrefabBuildResult second = loader.buildPrefab("Tag");
  ASSERT_TRUE(second.ok()) << joined(second.errors);
  EXPECT_EQ(second.root->getComponent<Probe>()->count, 22);
}

}  // namespace
