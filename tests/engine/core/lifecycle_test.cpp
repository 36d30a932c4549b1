/*
 * Checks when component hooks run and when objects appear and vanish, by driving a real Runtime
 * frame by frame. Recorders append "tag.hook" strings to a journal, and a test compares that
 * journal with the exact list it expects after attaching, activating, stepping or destroying.
 * Activation hooks fire inside the call that causes them, while start and the update hooks need a
 * step. Destruction requested with destroy() takes effect at the end of a step, but replacing the
 * scene destroys its objects at once.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "recorder.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

// On an object already in a scene, awake and onEnable run inside addComponent, before the journal
// is set, so they leave no entry. Tests that need those two hooks must call this on a detached
// object.
Recorder& addRecorder(GameObject& o, Journal& j, std::string tag) {
  // Set the journal before the hooks can fire: build detached, then attach.
  auto& r = o.addComponent<Recorder>();
  r.journal = &j;
  r.tag = std::move(tag);
  return r;
}

// Walks one parent and child through a whole life. The parent comes before the child within a
// phase, and a phase covers both objects before the next begins: both starts, then both updates,
// then both lateUpdates. At the end only b gets onDisable, because a's recorder was disabled
// earlier, yet both get onDestroy.
TEST(Lifecycle, HooksFireInOrderAcrossCreationActivationAndDestruction) {
  Runtime rt;
  Journal j;
  auto detached = std::make_unique<GameObject>("A");
  addRecorder(*detached, j, "a");
  auto& child = detached->addChild(std::make_unique<GameObject>("B"));
  addRecorder(child, j, "b");
  EXPECT_TRUE(j.empty()) << "a detached object runs no hooks";
  GameObject& a = rt.activeScene().add(std::move(detached));

  struct Step {
    const char* what;
    std::function<void()> act;
    Journal expected;
  };
  std::vector<Step> steps = {
      {"attach", [] {}, {"a.awake", "a.onEnable", "b.awake", "b.onEnable"}},
      {"first frame", [&] { rt.step(1.0 / 60); }, {"a.start", "b.start", "a.update", "b.update", "a.lateUpdate", "b.lateUpdate"}},
      {"second frame", [&] { rt.step(1.0 / 60); }, {"a.update", "b.update", "a.lateUpdate", "b.lateUpdate"}},
      {"deactivate parent", [&] { a.setActive(false); }, {"a.onDisable", "b.onDisable"}},
      {"inactive frame", [&] { rt.step(1.0 / 60); }, {}},
      {"reactivate", [&] { a.setActive(true); }, {"a.onEnable", "b.onEnable"}},
      {"disable component", [&] { a.getComponent<Recorder>()->setEnabled(false); }, {"a.onDisable"}},
      {"frame without it", [&] { rt.step(1.0 / 60); }, {"b.update", "b.lateUpdate"}},
      {"destroy is deferred", [&] { a.destroy(); }, {}},
      // An object waiting for destruction takes no further part in frames.
      {"end of frame", [&] { rt.step(1.0 / 60); }, {"b.onDisable", "a.onDestroy", "b.onDestroy"}},
  };
  // The first step's hooks already fired when the object was attached above.
  for (auto& s : steps) {
    // The attach hooks are already in the journal here; clearing it first would throw away what
    // this step compares.
    if (std::string(s.what) != "attach") {
      j.clear();
      s.act();
    }
    EXPECT_EQ(j, s.expected) << "step: " << s.what;
  }
}

TEST(Lifecycle, AwakeWaitsForFirstActivationAndStartForFirstUpdate) {
  Runtime rt;
  Journal j;
  auto o = std::make_unique<GameObject>("Sleeper");
  // Switched off while detached, so that joining the scene wakes nothing.
  o->setActive(false);
  addRecorder(*o, j, "s");
  GameObject& s = rt.activeScene().add(std::move(o));
  rt.step(0.1);
  EXPECT_TRUE(j.empty());
  // awake and onEnable run before setActive returns; start is left to the next frame.
  s.setActive(true);
  EXPECT_EQ(j, (Journal{"s.awake", "s.onEnable"}));
  j.clear();
  rt.step(0.1);
  EXPECT_EQ(j, (Journal{"s.start", "s.update", "s.lateUpdate"}));
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : Component {
    Journal* j = nullptr;
    bool done = false;
    void update() override {
      if (done) return;
      done = true;
      auto& r = gameObject().addComponent<Recorder>();
      // Set only after addComponent has returned, which is too late for awake and onEnable.
      r.journal = j;
      r.tag = "late";
    }
  };
  Runtime rt;
  Journal j;
  auto& o = rt.activeScene().create("O");
  o.addComponent<Spawner>().j = &j;
  rt.step(0.1);
  // awake/onEnable ran while the journal was still unset; only the per-frame order matters here.
  EXPECT_TRUE(j.empty());
  // The first frame in which the new component takes part: start comes directly before its first
  // update.
  rt.step(0.1);
  EXPECT_EQ(j, (Journal{"late.start", "late.update", "late.lateUpdate"}));
}

TEST(Lifecycle, RemovedComponentGoesAtEndOfFrameAndRefsReadMissing) {
  Runtime rt;
  Journal j;
  auto& o = rt.activeScene().create("O");
  auto& r = addRecorder(o, j, "r");
  Ref<Recorder> ref(&r);
  Ref<GameObject> objRef(&o);
  // Marks the component for removal. Lookups skip it from now on, but the memory stays valid until
  // the step below ends.
  r.destroy();
  EXPECT_TRUE(ref) << "removal waits for the end of the frame";
  EXPECT_EQ(o.getComponent<Recorder>(), nullptr) << "but it is no longer found";
  rt.step(0.1);
  EXPECT_FALSE(ref);
  // Destroying a component leaves its object alone, so the two references go dead at different
  // times.
  EXPECT_TRUE(objRef);
  o.destroy();
  rt.step(0.1);
  EXPECT_FALSE(objRef);
  EXPECT_EQ(objRef.get(), nullptr);
}

TEST(Lifecycle, FindSearchesActiveSceneThenPersistentDepthFirst) {
  Runtime rt;
  auto& keep = rt.activeScene().create("Keeper");
  // addChild returns the child it added, so the chain nests Keeper > Deep > Target.
  keep.addChild(std::make_unique<GameObject>("Deep")).addChild(std::make_unique<GameObject>("Target"));
  rt.dontDestroyOnLoad(keep);
  auto& a = rt.activeScene().create("A");
  auto& t1 = a.addChild(std::make_unique<GameObject>("Target"));
  // Two objects are named Target at this point; the one in the active scene wins over the
  // persistent one.
  EXPECT_EQ(rt.find("Target"), &t1);
  EXPECT_EQ(rt.find("Deep")->parent(), &keep);
  rt.replaceActiveScene(std::make_unique<Scene>("Next"));
  EXPECT_EQ(rt.find("A"), nullptr);
  // With A's tree gone, the same name now leads to the persistent Target. It must be non-null
  // before the next line dereferences it.
  ASSERT_NE(rt.find("Target"), nullptr);
  EXPECT_EQ(rt.find("Target")->parent()->name, "Deep");
}

TEST(Lifecycle, SceneReplacementDestroysOldObjectsButKeepsPersistentOnes) {
  Runtime rt;
  Journal j;
  auto& old = rt.activeScene().create("Old");
  addRecorder(old, j, "old");
  auto& keep = rt.activeScene().create("Keep");
  addRecorder(keep, j, "keep");
  rt.dontDestroyOnLoad(keep);
  // Drops anything recorded during setup, so that the comparison sees the replacement alone.
  j.clear();
  rt.replaceActiveScene(std::make_unique<Scene>("Next"));
  // No step is needed between the replacement and these hooks, and "keep" records neither of them.
  EXPECT_EQ(j, (Journal{"old.onDisable", "old.onDestroy"}));
  EXPECT_EQ(rt.activeScene().name, "Next");
  EXPECT_TRUE(keep.activeInHierarchy());
}

}  // namespace
