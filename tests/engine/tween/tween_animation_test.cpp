/*
 * Drives tween components that are configured as data, the way a scene would hold them, and checks
 * them frame by frame. A test fills in the fields, adds the object to a scene and steps the
 * runtime, while play and pause calls reach the tweens by id. Fade and colour tweens find their
 * values through properties that the fixture registers by name before each test. Loading is tested
 * apart, through a fake context that collects errors and postponed fixes. Expected positions are
 * worked out from start time, duration and a linear ease.
 */
#include "engine/tween/tween_animation.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/tween/tween_property.h"
#include "tests/engine/tween/tween_fixture.h"

namespace engine::testing {
namespace {

// Stand-ins for the renderer's types: the tween module reaches them only through registered properties.
struct FakeSprite : Component {
  // One field behind two registered properties: "alpha" touches the a channel alone, "color"
  // replaces all four.
  Color color{1, 1, 1, 1};
};
struct FakeGroup : Component {
  float alpha = 1;
};
// Records when its operation is called from a callback list.
struct Listener : Component {
  // Game time of each call, so a test can check both how often and when it happened.
  std::vector<double> calls;
  void done() { calls.push_back(Runtime::current().time().time); }
};

// What the scene loader offers while it reads fields: references resolve through the runtime.
struct FakeLoadContext : LoadContext {
  std::vector<std::string> errors;
  // Held back until finish(); until then, whatever the loader deferred has not been applied.
  std::vector<std::function<void()>> fixes;
  GameObject* resolveObject(std::string_view path) override { return Runtime::current().findPath(path); }
  void defer(std::function<void()> fix) override { fixes.push_back(std::move(fix)); }
  void error(const std::string& message) override { errors.push_back(message); }
  std::string where() const override { return "test scene"; }
  // Call once after loadFields and before checking the results. A fix must not defer another one,
  // as growing the vector would invalidate the loop that runs here.
  void finish() {
    for (auto& f : fixes) f();
  }
};

class TweenAnimationTest : public TweenTest {
 protected:
  // "alpha" is registered for two component types on purpose: a Fade has to pick one of them when
  // an object carries both.
  void SetUp() override {
    registerTweenTypes();
    registerType<FakeSprite>("FakeSprite");
    registerType<FakeGroup>("FakeGroup");
    registerType<Listener>("TweenTestListener", [](TypeBuilder<Listener>& b) { b.op("done", &Listener::done); });
    registerTweenProperty<FakeSprite>("alpha", [](const FakeSprite& s) { return s.color.a; },
                                      [](FakeSprite& s, float a) { s.color.a = a; });
    registerTweenProperty<FakeSprite>("color", [](const FakeSprite& s) { return s.color; },
                                      [](FakeSprite& s, Color c) { s.color = c; });
    registerTweenProperty<FakeGroup>("alpha", [](const FakeGroup& g) { return g.alpha; },
                                     [](FakeGroup& g, float a) { g.alpha = a; });
  }

  // An object with a configured TweenAnimation, brought into `scene` as a loaded scene would.
  TweenAnimation& author(Scene& scene, std::string name, const std::function<void(TweenAnimation&)>& setup) {
    // The setup runs before the object joins the scene, because joining is when the fields are
    // checked and autoPlay begins to count. The defaults of one second, linear and no autoPlay
    // make progress equal to the seconds played. The scene takes over the object, so the returned
    // reference holds until that object is destroyed.
    auto o = std::make_unique<GameObject>(std::move(name));
    TweenAnimation& a = o->addComponent<TweenAnimation>();
    a.duration = 1;
    a.ease = Ease::Linear;
    a.autoPlay = false;
    setup(a);
    scene.add(std::move(o));
    return a;
  }
  // The figure after the four channels is how many of them are in use: 1 here, 2 in pair().
  static TweenValue number(float v) { return TweenValue{{v, 0, 0, 0}, 1, false}; }
  static TweenValue pair(float x, float y) { return TweenValue{{x, y, 0, 0}, 2, false}; }
  void at(double t, std::function<void()> fn) { rt.scheduler().at(Clock::Scaled, t, std::move(fn)); }
};

// Plays, pauses and resumes one id shared by tweens in two scenes and by one made in code.
// "Title_ID" differs in case alone and must stay untouched.
TEST_F(TweenAnimationTest, PlayAndPauseByIdReachExactlyThatIdInEveryLoadedScene) {
  Listener& listener = probeObject.addComponent<Listener>();
  TweenAnimation& title = author(rt.activeScene(), "Title", [&](TweenAnimation& a) {
    a.id = "Title_Id";
    a.kind = TweenKind::MoveY;
    a.to = number(5);
    a.onComplete.add(listener, "done");
  });
  TweenAnimation& kept = author(rt.persistentScene(), "Kept", [](TweenAnimation& a) {
    a.id = "Title_Id";
    a.kind = TweenKind::Scale;
    a.to = pair(2, 2);
  });
  TweenAnimation& upper = author(rt.activeScene(), "Upper", [](TweenAnimation& a) {
    a.id = "Title_ID";
    a.kind = TweenKind::MoveY;
    a.to = number(5);
  });
  GameObject& coded = make("Coded");
  // Paused at once, since a tween made in code would otherwise start by itself and be ahead of the
  // authored ones.
  Tween codeTween = Tween::moveLocalX(coded, 5.0f, 1.0).ease(Ease::Linear).id("Title_Id");
  codeTween.pause();
  GameObject& logo = make("Logo");
  // Three seconds long, so it is still running when the pause on the other id is checked at 2.0.
  Tween other = Tween::moveLocalX(logo, 5.0f, 3.0).id("Logo");

  GameObject& t = title.gameObject();
  GameObject& k = kept.gameObject();
  GameObject& u = upper.gameObject();
  runTo(0.4, 1.0 / 60);
  EXPECT_FALSE(isTweenPlaying("Title_Id"));
  EXPECT_EQ(t.transform().localPosition.y, 0.0f);
  EXPECT_EQ(k.transform().localScale, (Vec2{1, 1}));

  // Starting at 0.5 puts the one-second tweens half way at 1.0: y is 5 * 0.5 = 2.5 and scale is 1
  // + (2 - 1) * 0.5 = 1.5.
  at(0.5, [] { playTweens("Title_Id"); });
  runTo(1.0, 1.0 / 60);
  EXPECT_TRUE(isTweenPlaying("Title_Id"));
  EXPECT_FALSE(isTweenPlaying("Title_ID"));
  EXPECT_FALSE(isTweenPlaying("title_id"));
  EXPECT_NEAR(t.transform().localPosition.y, 2.5f, 1e-3);
  EXPECT_NEAR(k.transform().localScale.x, 1.5f, 1e-3);
  EXPECT_NEAR(coded.transform().localPosition.x, 2.5f, 1e-3);
  EXPECT_EQ(u.transform().localPosition.y, 0.0f);

  // Paused at 1.0 for one second: nothing with the id moves, the rest goes on.
  at(1.0, [] { pauseTweens("Title_Id"); });
  // The pause is due at 1.0 and is carried out during this step, so the held values have to be
  // read after it.
  rt.step(1.0 / 60);
  float heldY = t.transform().localPosition.y, heldS = k.transform().localScale.x, heldX = coded.transform().localPosition.x;
  float logoX = logo.transform().localPosition.x;
  runTo(2.0, 1.0 / 60);
  EXPECT_FALSE(isTweenPlaying("Title_Id"));
  EXPECT_EQ(t.transform().localPosition.y, heldY);
  EXPECT_EQ(k.transform().localScale.x, heldS);
  EXPECT_EQ(coded.transform().localPosition.x, heldX);
  EXPECT_GT(logo.transform().localPosition.x, logoX);
  EXPECT_TRUE(other.isPlaying());

  // Played again at 2.0, each carries on and ends half a second later, exactly.
  at(2.0, [] { playTweens("Title_Id"); });
  runTo(3.0, 1.0 / 60);
  // Compared exactly: a finished tween must land on its target value, not just near it.
  EXPECT_EQ(t.transform().localPosition.y, 5.0f);
  EXPECT_EQ(k.transform().localScale, (Vec2{2, 2}));
  EXPECT_EQ(coded.transform().localPosition.x, 5.0f);
  ASSERT_EQ(listener.calls.size(), 1u);
  // Half of the second was played before the pause, so 0.5 s remain after 2.0. The tight
  // comparison leaves no room for the pause or the resume to slip to a later frame.
  EXPECT_DOUBLE_EQ(listener.calls[0], 2.5);
  EXPECT_EQ(u.transform().localPosition.y, 0.0f);

  // A completed pre-authored tween stays completed; the other id still plays on its own.
  playTweens("Title_Id");
  // Starts at 3.0 and lasts one second, so it is over before 4.5. The play call before it must not
  // run the listener a second time.
  playTweens("Title_ID");
  runTo(4.5, 1.0 / 60);
  EXPECT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(u.transform().localPosition.y, 5.0f);
}

// Covers autoPlay for an endless tween, and for one that is paused before it ever ran.
TEST_F(TweenAnimationTest, AutoPlayStartsWithTheObjectUnlessPausedFirst) {
  TweenAnimation& pulse = author(rt.activeScene(), "Hint", [](TweenAnimation& a) {
    a.id = "L1_ID";
    a.kind = TweenKind::Scale;
    a.to = number(1.2f);  // one number: uniform
    a.duration = 0.5;
    a.loops = -1;
    a.loopType = LoopType::Yoyo;
    a.autoPlay = true;
  });
  TweenAnimation& held = author(rt.activeScene(), "Held", [](TweenAnimation& a) {
    a.id = "L2_ID";
    a.kind = TweenKind::MoveX;
    a.to = number(3);
    a.autoPlay = true;
  });
  // No step has been taken yet, so this pause has to be remembered and must win over autoPlay.
  pauseTweens("L2_ID");  // before its first frame
  // It starts with the object's first frame, at 1/60 s; 0.75 s later it is half way back.
  runTo(1.0 / 60 + 0.75, 1.0 / 60);
  EXPECT_TRUE(pulse.isPlaying());
  // The way out takes 0.5 s, from 1 to 1.2. The remaining 0.25 s cover half of the way back,
  // giving 1.2 - 0.1 = 1.1.
  EXPECT_NEAR(pulse.gameObject().transform().localScale.x, 1.1f, 1e-3);
  EXPECT_EQ(held.gameObject().transform().localPosition.x, 0.0f);
  playTweens("L2_ID");
  runTo(2.5, 1.0 / 60);
  EXPECT_EQ(held.gameObject().transform().localPosition.x, 3.0f);

  // Destroying the object ends its tween.
  pulse.gameObject().destroy();
  // The tween loops without end, so nothing but the destruction can stop it. The check goes by id
  // because the component reference must not be used once the object is gone.
  rt.step(1.0 / 60);
  rt.step(1.0 / 60);
  EXPECT_FALSE(isTweenPlaying("L1_ID"));
}

// Runs two fades on one object, on different clocks, then reaches the same properties from code.
TEST_F(TweenAnimationTest, FadesAndColoursGoThroughRegisteredProperties) {
  auto o = std::make_unique<GameObject>("Backdrop");
  FakeSprite& sprite = o->addComponent<FakeSprite>();
  FakeGroup& group = o->addComponent<FakeGroup>();
  TweenAnimation& fade = o->addComponent<TweenAnimation>();
  // Names no component, and the object has two with an "alpha". The checks below expect the sprite
  // to be the one that fades.
  fade.kind = TweenKind::Fade;
  fade.to = number(0);
  fade.duration = 0.5;
  TweenAnimation& groupFade = o->addComponent<TweenAnimation>();
  groupFade.kind = TweenKind::Fade;
  groupFade.component = "FakeGroup";
  groupFade.to = number(0.25f);
  groupFade.duration = 0.5;
  groupFade.unscaled = true;
  rt.activeScene().add(std::move(o));

  rt.time().timeScale = 0;
  runTo(0, 1.0 / 60);
  // Steps are counted by hand because runTo waits for game time, which does not advance at
  // timeScale 0, so it would never return. Forty frames are about 0.67 s of real time, more than
  // the 0.5 s fade needs.
  for (int i = 0; i < 40; ++i) rt.step(1.0 / 60);
  EXPECT_EQ(sprite.color.a, 1.0f);   // scaled: time stands still
  EXPECT_EQ(group.alpha, 0.25f);     // unscaled: done
  rt.time().timeScale = 1;
  runTo(1, 1.0 / 60);
  EXPECT_EQ(sprite.color.a, 0.0f);

  // Code reaches the same properties by name; a colour tween takes every channel.
  GameObject& obj = sprite.gameObject();
  Tween::color(obj, Color{0, 0, 0, 0.7f}, 0.3).unscaled();
  Tween::property(group, "alpha", 1, 0.3);
  runTo(2, 1.0 / 60);
  EXPECT_EQ(sprite.color, (Color{0, 0, 0, 0.7f}));
  EXPECT_EQ(group.alpha, 1.0f);

  LogCapture log;
  TweenAnimation& fill = author(rt.activeScene(), "Bar", [](TweenAnimation& a) {
    a.kind = TweenKind::FillAmount;
    a.to = number(1);
  });
  // Nothing on the object offers a "fillAmount", so playing must log an error and leave the tween
  // stopped instead of failing harder.
  fill.play();
  EXPECT_TRUE(log.contains("no tweenable property 'fillAmount'", LogLevel::Error));
  EXPECT_FALSE(fill.isPlaying());
}

// Loads fields from JSON, saves them again, then goes through inputs that must be refused. The
// holder never joins a scene, so its components stay idle and the field values alone are tested.
TEST_F(TweenAnimationTest, FieldsLoadFromSceneDataWithClearErrors) {
  GameObject& root = make("Root");
  GameObject& child = root.addChild(std::make_unique<GameObject>("Child"));
  auto holder = std::make_unique<GameObject>("Holder");
  TweenAnimation& a = holder->addComponent<TweenAnimation>();

  FakeLoadContext ctx;
  loadFields(a, json::parse(R"({"type": "TweenAnimation", "kind": "moveY", "target": "#/Root/Child", "to": 3,
      "from": -2, "duration": 0.5, "ease": "OutBack", "delay": 0.2, "loops": -1, "loopType": "yoyo",
      "id": "Title_Id", "autoPlay": false, "relative": true, "unscaled": true})"), ctx);
  // Has to come before the check of the target, in case resolving the reference was deferred.
  ctx.finish();
  EXPECT_TRUE(ctx.errors.empty()) << ctx.errors.front();
  EXPECT_EQ(a.kind, TweenKind::MoveY);
  EXPECT_EQ(a.target.get(), &child);
  EXPECT_EQ(a.to.asFloat(), 3.0f);
  EXPECT_EQ(a.from.asFloat(), -2.0f);
  EXPECT_EQ(a.ease, Ease::OutBack);
  EXPECT_EQ(a.loops, -1);
  EXPECT_EQ(a.loopType, LoopType::Yoyo);
  EXPECT_EQ(a.id, "Title_Id");
  EXPECT_FALSE(a.autoPlay);
  EXPECT_TRUE(a.relative && a.unscaled);
  EXPECT_EQ(a.problem(), "");
  // Enum fields must be saved under the names they load from, not as numbers.
  json saved = saveFields(a);
  EXPECT_EQ(saved["ease"], "OutBack");
  EXPECT_EQ(saved["kind"], "moveY");
  EXPECT_EQ(saved["to"], 3.0);

  struct Case {
    const char* data;
    const char* message;
  };
  // The rows supply a "to" unless its absence is the point, so that the first error reported is
  // about the intended mistake.
  const Case bad[] = {
      {R"({"kind": "spin", "to": 1})", "kind"},
      {R"({"ease": "outBack", "to": 1})", "ease"},
      {R"({"to": "teal"})", "colour"},
      {R"({"to": [1, 2, 3, 4, 5]})", "tween value"},
      {R"({"kind": "move"})", "required field 'to'"},
      {R"({"to": 1, "speed": 2})", "no field 'speed'"},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.data);
    // A new component for each case, so that fields set by an earlier row cannot affect this one.
    TweenAnimation& b = holder->addComponent<TweenAnimation>();
    FakeLoadContext bctx;
    loadFields(b, json::parse(c.data), bctx);
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_FALSE(bctx.errors.empty());
    EXPECT_NE(bctx.errors.front().find(c.message), std::string::npos) << bctx.errors.front();
  }

  // Shapes that load but do not fit the kind are reported when the object comes alive.
  LogCapture log;
  // author() leaves autoPlay off, so this error must appear when the object joins the scene,
  // without anything being played.
  author(rt.activeScene(), "Wrong", [](TweenAnimation& w) {
    w.kind = TweenKind::MoveX;
    w.to = pair(1, 2);
  });
  EXPECT_TRUE(log.contains("'to' must be a number, got [1.0,2.0]", LogLevel::Error));
  author(rt.activeScene(), "Tint", [](TweenAnimation& w) {
    w.kind = TweenKind::Color;
    w.to = number(1);
  });
  EXPECT_TRUE(log.contains("'to' must be a colour", LogLevel::Error));
}

// A relative move must add to the position found when the delay ends, not to the one at creation.
// From (7, 4, 1), adding (0, -3) gives (7, 1, 1); an early read would have brought x back to 2.
TEST_F(TweenAnimationTest, RelativeFromAndDelayFromSceneData) {
  TweenAnimation& a = author(rt.activeScene(), "Drop", [](TweenAnimation& w) {
    w.kind = TweenKind::Move;
    w.to = pair(0, -3);
    w.relative = true;
    w.delay = 0.5;
    w.duration = 0.5;
    w.autoPlay = true;
  });
  GameObject& o = a.gameObject();
  o.transform().localPosition = {2, 4, 1};
  rt.scheduler().at(Clock::Scaled, 0.25, [&] { o.transform().localPosition.x = 7; });  // read at start, after the delay
  // Stops just short of the 0.5 s delay, to show that nothing is written while waiting.
  runTo(0.45, 1.0 / 60);
  EXPECT_EQ(o.transform().localPosition, (Vec3{7, 4, 1}));
  runTo(1.5, 1.0 / 60);
  EXPECT_EQ(o.transform().localPosition, (Vec3{7, 1, 1}));  // z: relative adds 0
}

}  // namespace
}  // namespace engine::testing
