/*
 * Drives scene components frame by frame through the fixture's runtime and checks what they do to
 * sprites, transforms, particles, clips and sounds, and when. Objects are built first and then a
 * frame is run, so that the components have started before anything is measured. For the sprite
 * animations, changes steps the game and logs the values that differ from the frame before, and
 * the tests compare that log with a table of times and values. Exact comparison of times works
 * because a frame of 1/64 s has no rounding error in binary.
 */
#include <cmath>
#include <functional>
#include <utility>

#include "components/animators.h"
#include "components/drag.h"
#include "engine/fx/animation.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "tests/components/component_fixture.h"

using namespace comptest;

namespace {

// Runs frames until `until` and returns (time, value) every time `read` changes.
template <class V>
std::vector<std::pair<double, V>> changes(ComponentTest& t, double until, const std::function<V()>& read,
                                          const std::function<double()>& clock, const std::function<void()>& step) {
  std::vector<std::pair<double, V>> out;
  // The value before the first step is the baseline and is not logged, so an animation that sets
  // the same value again leaves no entry.
  V last = read();
  // The slack keeps a clock that is a rounding error short of the end from running one frame too
  // many.
  while (clock() < until - 1e-9) {
    step();
    V v = read();
    if (!(v == last)) out.push_back({clock(), v});
    last = v;
  }
  (void)t;
  return out;
}

class AnimatorTest : public ComponentTest {
 protected:
  // The object must have a SpriteRenderer, as the pointer is used unchecked. A renderer without a
  // sprite reads as "-", so the first sprite to appear counts as a change.
  std::vector<std::pair<double, std::string>> spriteChanges(GameObject& o, double until) {
    auto* r = o.getComponent<SpriteRenderer>();
    return changes<std::string>(
        *this, until, [r] { return r->sprite ? r->sprite->name() : std::string("-"); }, [this] { return now(); }, [this] { frame(); });
  }
  // Brings an angle into the range above -180 up to 180: 270 becomes -90 and -180 becomes 180.
  // Callers pass the difference of two angles, so 180 against -180 gives 360, which wraps to 0 and
  // compares as equal.
  static float wrap180(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
  }
  std::vector<SpriteRef> frames3() { return {memSprite("f0"), memSprite("f1"), memSprite("f2")}; }
};

TEST_F(AnimatorTest, BlinkLoopsItsFramesEveryHalfSecondFromSceneStart) {
  GameObject& eye = make("Eye");
  eye.addComponent<SpriteRenderer>();
  auto& blink = eye.addComponent<BlinkAnimation>();
  blink.animArray = frames3();
  blink.loop = true;
  frame();  // the scene's first frame: the animation starts here
  double t0 = now();
  auto seen = spriteChanges(eye, t0 + 3.0);
  // The first sprite comes one interval after the start, not at once, and the step from f2 back to
  // f0 takes the same 0.5 s as the others.
  std::vector<std::pair<double, std::string>> want = {{t0 + 0.5, "f0"}, {t0 + 1.0, "f1"}, {t0 + 1.5, "f2"},
                                                       {t0 + 2.0, "f0"}, {t0 + 2.5, "f1"}, {t0 + 3.0, "f2"}};
  EXPECT_EQ(seen, want);
}

TEST_F(AnimatorTest, BlinkWithoutLoopStopsAfterItsLastFrameAndAnEmptyListDoesNothing) {
  GameObject& eye = make("Eye");
  eye.addComponent<SpriteRenderer>();
  auto& blink = eye.addComponent<BlinkAnimation>();
  blink.animArray = frames3();
  blink.time = 0.25f;
  GameObject& empty = make("Empty");
  empty.addComponent<SpriteRenderer>().sprite = memSprite("kept");
  auto& none = empty.addComponent<BlinkAnimation>();
  none.loop = true;
  frame();
  double t0 = now();
  // Watches well past the last change at 0.75 s, so an unwanted second round would show up as
  // extra entries.
  auto seen = spriteChanges(eye, t0 + 3.0);
  std::vector<std::pair<double, std::string>> want = {{t0 + 0.25, "f0"}, {t0 + 0.5, "f1"}, {t0 + 0.75, "f2"}};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(blink.runningRoutines(), 0u);
  EXPECT_EQ(none.runningRoutines(), 0u) << "an empty frame list does not loop";
  EXPECT_EQ(empty.getComponent<SpriteRenderer>()->sprite->name(), "kept");
}

TEST_F(AnimatorTest, RepeatAnimationPlaysBackwardOnTheNamedObject) {
  GameObject& card = make("Card");
  card.addComponent<SpriteRenderer>();
  auto& blink = card.addComponent<BlinkAnimation>();
  blink.animArray = frames3();
  GameObject& other = make("CardBack");
  other.addComponent<SpriteRenderer>();
  // 200 frames are 3.125 s, while three sprites at 0.5 s apart take 1.5 s.
  frames(200);  // the forward play is long over
  double t0 = now();
  blink.repeatAnimation("CardBack");
  auto seen = spriteChanges(other, t0 + 2.0);
  std::vector<std::pair<double, std::string>> want = {{t0 + 0.5, "f2"}, {t0 + 1.0, "f1"}, {t0 + 1.5, "f0"}};
  EXPECT_EQ(seen, want);
}

// The mixer sits on one object and draws on another that it is given by name, so BowlMix carries
// the renderer. Its alpha starts at 0 to make the fade-in visible. Spoon and Plate are the pair
// that CompleteAnimation moves.
class BowlTest : public AnimatorTest {
 protected:
  void SetUp() override {
    AnimatorTest::SetUp();
    bowlSprite = &make("BowlMix").addComponent<SpriteRenderer>();
    bowlSprite->color.a = 0;
    GameObject& o = make("Mixer");
    bowl = &o.addComponent<BowlMixingAnimation>();
    bowl->animArray = {memSprite("m0"), memSprite("m1"), memSprite("m2"), memSprite("m3")};
    bowl->waitInSeconds = 1;
    bowl->NameOfSprite = "BowlMix";
    spoon = &make("Spoon", {1, -2});
    spoon->addComponent<BoxCollider2D>();
    spoon->addComponent<Drag>();
    next = &make("Plate", {-8, 0});
    frame();
  }
  SpriteRenderer* bowlSprite = nullptr;
  BowlMixingAnimation* bowl = nullptr;
  GameObject* spoon = nullptr;
  GameObject* next = nullptr;
};

TEST_F(BowlTest, FramesEverySecondEachWithAShakeHalfASecondLater) {
  double t0 = now();
  bowl->StartAnimation();
  bowl->StartAnimation();  // a second start while mixing changes nothing
  // Joins sprite and flip into one value, so a change of either is logged, and a change of both in
  // one frame gives a single entry.
  struct Look {
    std::string sprite;
    bool flip;
    bool operator==(const Look&) const = default;
  };
  SpriteRenderer* r = bowlSprite;
  auto seen = changes<Look>(
      *this, t0 + 6, [r] { return Look{r->sprite ? r->sprite->name() : "-", r->flipX}; }, [this] { return now(); }, [this] { frame(); });
  // A sprite shows unflipped on the full second and flips half a second later; the next sprite and
  // the flip back arrive together. The entry at 5.0 is the last flip undone with m3 kept, and the
  // watch until 6 shows that nothing follows.
  std::vector<std::pair<double, Look>> want = {
      {t0 + 1.0, {"m0", false}}, {t0 + 1.5, {"m0", true}},  {t0 + 2.0, {"m1", false}}, {t0 + 2.5, {"m1", true}},
      {t0 + 3.0, {"m2", false}}, {t0 + 3.5, {"m2", true}},  {t0 + 4.0, {"m3", false}}, {t0 + 4.5, {"m3", true}},
      {t0 + 5.0, {"m3", false}}};
  EXPECT_EQ(seen, want);
  EXPECT_FLOAT_EQ(bowlSprite->color.a, 1) << "the named sprite fades in as the mixing starts";
  EXPECT_EQ(bowl->counterOfLimit, 4);
}

TEST_F(BowlTest, CompleteBeforeTheLastFrameDoesNothingAndAfterItSwapsTheObjects) {
  double t0 = now();
  bowl->StartAnimation();
  // The last sprite is due at 4.0, so this call comes too early. Running on to 9 leaves 5.5 s,
  // more than the 3.5 s an accepted call takes, which shows that the early call is dropped and not
  // carried out later.
  runTo(t0 + 3.5);
  bowl->CompleteAnimation("Spoon", "Plate", 0.5f, 1.5f, 1.0f);
  runTo(t0 + 9);
  EXPECT_NE(spoon->getComponent<Drag>(), nullptr);
  EXPECT_EQ(spoon->transform().position(), (Vec3{1, -2, 0}));
  EXPECT_EQ(next->transform().localPosition, (Vec3{-8, 0, 0}));

  double t1 = now();
  bowl->CompleteAnimation("Spoon", "Plate", 0.5f, 1.5f, 1.0f);
  frame();
  EXPECT_EQ(spoon->getComponent<Drag>(), nullptr) << "the spoon can no longer be dragged";
  // Both moves are checked before they begin and after they end: the spoon at 2.0 and 3.0, the
  // plate at 2.5 and 3.5. The checks have to stay in time order, since runTo can only go forward.
  runTo(t1 + 2.0);
  EXPECT_EQ(spoon->transform().position().x, 1) << "the spoon waits 2 s before it leaves";
  runTo(t1 + 2.5);
  EXPECT_EQ(next->transform().localPosition.x, -8) << "the next object waits 2.5 s";
  runTo(t1 + 3.0);
  EXPECT_EQ(spoon->transform().position(), (Vec3{20, -2, 0}));
  runTo(t1 + 3.5);
  EXPECT_EQ(next->transform().localPosition, (Vec3{0.5f, 1.5f, 0}));
}

TEST_F(BowlTest, StopThenStartResumesFromTheCurrentFrame) {
  double t0 = now();
  bowl->StartAnimation();
  runTo(t0 + 2.25);
  bowl->StopAnimation();
  runTo(t0 + 5);
  // By 2.25 s m0 and m1 have been shown, so the counter stands at 2. It keeps that value through
  // the pause, and the restart goes on with m2 after one full interval.
  EXPECT_EQ(bowl->counterOfLimit, 2);
  EXPECT_TRUE(bowl->Flag);
  double t1 = now();
  bowl->StartAnimation();
  runTo(t1 + 1);
  EXPECT_EQ(bowlSprite->sprite->name(), "m2");
}

// The position of the front is its offset from the curl. If that offset points at angle a, the
// expected turns are 2a - 180 for the front, a - 90 for the mask and a for the shading: (1, 1)
// points at 45 degrees and gives -90, -45 and 45.
struct CurlCase {
  Vec2 front;
  float frontAngle, maskAngle, gradAngle;
};

class CurlTest : public AnimatorTest, public ::testing::WithParamInterface<CurlCase> {};

TEST_P(CurlTest, TheMaskAndShadingFollowHalfTheFrontsTurn) {
  const CurlCase& c = GetParam();
  // Starts displaced and turned on purpose, so the fixed position and zero rotation checked below
  // can only come from the component.
  GameObject& curl = make("Curl", {3, 3});
  curl.transform().localEulerAngles.z = 30;
  GameObject& front = make("Front", c.front, &curl);
  GameObject& mask = make("Mask");
  GameObject& grad = make("Grad");
  auto& ef = curl.addComponent<CurlEf>();
  ef._Front = &front;
  ef._Mask = &mask;
  ef._GradOutter = &grad;
  frame();
  EXPECT_NEAR(wrap180(front.transform().rotationZ() - c.frontAngle), 0, 1e-3);
  EXPECT_NEAR(wrap180(mask.transform().rotationZ() - c.maskAngle), 0, 1e-3);
  EXPECT_NEAR(wrap180(grad.transform().rotationZ() - c.gradAngle), 0, 1e-3);
  Vec3 at = curl.transform().position();
  EXPECT_NEAR(at.x, -2.4f, 1e-5);
  EXPECT_NEAR(at.y, -4.7f, 1e-5);
  EXPECT_EQ(curl.transform().rotationZ(), 0);
  // Mask and shading belong halfway between the curl and the front, measured after the frame
  // because the front moves along with its parent.
  Vec3 mid = (at + front.transform().position()) * 0.5f;
  EXPECT_NEAR(mask.transform().position().x, mid.x, 1e-4);
  EXPECT_NEAR(mask.transform().position().y, mid.y, 1e-4);
  EXPECT_EQ(grad.transform().position(), mask.transform().position());
}

INSTANTIATE_TEST_SUITE_P(Angles, CurlTest,
                         ::testing::Values(CurlCase{{1, 0}, -180, -90, 0}, CurlCase{{0, 1}, 0, 0, 90}, CurlCase{{-1, 0}, 180, 90, 180},
                                           CurlCase{{1, 1}, -90, -45, 45}));

class HandTest : public AnimatorTest {
 protected:
  void SetUp() override {
    AnimatorTest::SetUp();
    GameObject& o = make("Hand");
    o.addComponent<SpriteRenderer>();
    animator = &o.addComponent<Animator>();
    // The clip lasts 4 s while the test's finger moves add up to about 0.4 s, so looping plays no
    // part in the times compared.
    animator->controller = parseController(json::parse(R"({"states": [{"name": "Hand", "clip": {"name": "Swipe", "loop": true,
        "tracks": [{"path": "", "kind": "position", "keys": [[0, [0, 0]], [4, [2, 0]]]}]}}]})"), "test");
    o.addComponent<InputHand>();
    frame();
  }
  Animator* animator = nullptr;
};

TEST_F(HandTest, TheHandAdvancesOnlyWhileTheFingerMoves) {
  frames(10);
  EXPECT_EQ(animator->stateTime(), 0) << "the hand waits for the finger";
  moveTo({0, 0});  // the mouse hovers there first, so the press itself is no movement
  press({0, 0});
  Vec2 p{0, 0};
  for (int i = 0; i < 16; ++i) moveTo(p = p + Vec2{0.05f, 0});
  frame();  // the last move's frame
  // Sixteen moves of one frame each make 16 / 64 = 0.25 s.
  double moved = animator->stateTime();
  EXPECT_NEAR(moved, 16 * kStep, 1e-9);
  frames(20);
  EXPECT_EQ(animator->stateTime(), moved) << "held still, the hand freezes mid-animation";
  for (int i = 0; i < 8; ++i) moveTo(p = p + Vec2{0, 0.05f});
  frame();
  EXPECT_NEAR(animator->stateTime(), moved + 8 * kStep, 1e-9) << "moving again resumes from where it froze";
  double before = animator->stateTime();
  release(p);
  // The release may still let one frame of animation through; the second run of ten frames then
  // has to leave the time exactly unchanged.
  frames(10);
  EXPECT_NEAR(animator->stateTime(), before, kStep + 1e-9) << "released, the hand stops";
  double stopped = animator->stateTime();
  frames(10);
  EXPECT_EQ(animator->stateTime(), stopped);
}

TEST_F(AnimatorTest, ShavingSpraysWhileItsTriggerTouchesSomething) {
  GameObject& tool = make("Razor");
  GameObject& spray = make("Spray", {}, &tool);
  auto& ps = spray.addComponent<ParticleSystem>();
  // With automatic play off, emission can only come from the contact.
  ps.playOnAwake = false;
  GameObject& head = make("Head", {0, 0});
  head.addComponent<BoxCollider2D>();
  head.addComponent<ShavingMachine>().Shaving_Tool = &tool;
  GameObject& blade = make("Blade", {5, 0});
  blade.addComponent<BoxCollider2D>();
  frame();
  EXPECT_FALSE(ps.isEmitting());
  // Here the blade overlaps the head, at x = 5 it does not. A frame must run after each move
  // before the contact is noticed.
  blade.transform().localPosition = {0.5f, 0, 0};
  frame();
  EXPECT_TRUE(ps.isEmitting());
  blade.transform().localPosition = {5, 0, 0};
  frame();
  EXPECT_FALSE(ps.isEmitting());
}

TEST_F(AnimatorTest, OneOffTurnsAtSceneStartAreRelative) {
  GameObject& a = make("A");
  a.transform().localEulerAngles.z = 10;
  a.addComponent<Rotation>();
  GameObject& b = make("B");
  b.addComponent<ButtonEffect>();
  GameObject& c = make("C");
  c.transform().localEulerAngles.z = 10;
  c.addComponent<Rotstion>().rotationvalue = 25;
  // Three frames show that the turn happens once: A gains 5 degrees, where a turn in each frame
  // would add 15. C goes from 10 to -15, so a positive rotationvalue turns it clockwise.
  frames(3);
  EXPECT_FLOAT_EQ(a.transform().localEulerAngles.z, 15);
  EXPECT_FLOAT_EQ(b.transform().localEulerAngles.z, 5);
  EXPECT_FLOAT_EQ(c.transform().localEulerAngles.z, -15);
}

TEST_F(AnimatorTest, TestScriptPlaysTheCreamClip) {
  GameObject& cream = make("Cream");
  auto& anim = cream.addComponent<Animation>();
  // Keeps the component from starting a clip by itself. The two clips have the same content, so
  // only the name tells which one was played.
  anim.playAutomatically = false;
  for (const char* n : {"Cream10", "Cream11"})
    anim.addClip(parseClip(json::parse(R"({"tracks": [{"path": "", "kind": "alpha", "keys": [[0, 0], [1, 1]]}]})"), "test", n));
  cream.addComponent<SpriteRenderer>();
  make("Script").addComponent<TestScript>().Cream = &cream;
  frame();
  EXPECT_TRUE(anim.isPlaying("Cream11"));
}

TEST_F(AnimatorTest, AddMaskPlacesACopyOfTheDepthMaskWithTheEatingSound) {
  LogCapture log;
  GameObject& mask = make("DepthMask", {1, 1});
  mask.transform().localEulerAngles.z = 40;
  mask.addComponent<SpriteRenderer>().sprite = memSprite("bite");
  auto& sound = make("eatingsound").addComponent<AudioSource>();
  sound.clip = Audio::clip("sounds/squish");
  ASSERT_TRUE(sound.clip) << "the build's synthesised sounds are needed";
  auto& fin = make("Final").addComponent<FinalScene>();
  frame();
  // Counted after the start-up frame, so the one extra root is the work of AddMask, and the newest
  // root at the back of the list is the copy.
  size_t before = rt.activeScene().roots().size();
  fin.AddMask(-2.5f, 3.0f);
  EXPECT_TRUE(log.contains("Rect Start"));
  EXPECT_EQ(rt.activeScene().roots().size(), before + 1);
  GameObject* copy = rt.activeScene().roots().back().get();
  EXPECT_EQ(copy->name, "DepthMask");
  EXPECT_EQ(copy->transform().position(), (Vec3{-2.5f, 3.0f, 0}));
  EXPECT_EQ(copy->transform().rotationZ(), 0);
  EXPECT_NE(copy->getComponent<SpriteRenderer>(), nullptr);
  EXPECT_EQ(mask.transform().position(), (Vec3{1, 1, 0})) << "the original stays";
  EXPECT_TRUE(sound.isPlaying());
}

}  // namespace
