/*
 * Exercises component descriptions, in which fields and operations are registered under names and
 * then used through them. A component is filled from JSON, saved back, and has its operations
 * called from a callback list, directly, or by type name. The fixture types are registered before
 * use, and a live Runtime provides the scene in which target paths are looked up. TinyContext
 * stands between loader and test: it gathers error texts and holds back deferred work until
 * finish(), which has to run before the results are checked. The routine tests then move game time
 * forward and compare when each routine got past its wait.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/callback_list.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {

enum class Mode { Erase = 0, Restore = 1 };

// A plain record rather than a component, so it is not registered by name: the static describe()
// supplies its fields when a vector of items is loaded.
struct Item {
  std::string label;
  // Kept when the JSON leaves "amount" out, which the first item in the load test relies on.
  float amount = 0.5f;
  static void describe(FieldListBuilder<Item>& b) { b.field("label", &Item::label).field("amount", &Item::amount); }
};

}  // namespace

// The unnamed namespace is closed around this because a template can only be specialised in a
// namespace that encloses it. The table serves loading, where "Restore" gives Mode::Restore, and
// saving, which writes the name back; the error for an unknown name lists its entries.
template <>
struct engine::EnumNames<Mode> {
  static constexpr std::pair<const char*, Mode> values[] = {{"Erase", Mode::Erase}, {"Restore", Mode::Restore}};
};

namespace {

// Records its calls as text in the order they arrive, so one comparison checks both the order and
// the converted arguments.
struct Target : Component {
  std::vector<std::string> calls;
  void Ping() { calls.push_back("Ping"); }
  void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
};

struct Holder : Component {
  Mode mode = Mode::Erase;
  std::vector<Item> items;
  Vec2 size{1, 1};
  Color tint;
  CallbackList onDone;
};

// A minimal loader for one object tree, so the field descriptions can be exercised on their own.
struct TinyContext : LoadContext {
  GameObject* root = nullptr;
  // Work put off during a load, kept in the order it was handed in.
  std::vector<std::function<void()>> fixes;
  std::vector<std::string> errors;
  // Looks the path up in the current Runtime at the moment of the call, so a Runtime must be alive
  // and the named object already created.
  GameObject* resolveObject(std::string_view path) override { return Runtime::current().findPath(path); }
  void defer(std::function<void()> fix) override { fixes.push_back(std::move(fix)); }
  void error(const std::string& m) override { errors.push_back(m); }
  std::string where() const override { return "test"; }
  // Runs the deferred work once the fields are loaded. A fix must not defer another one, since
  // growing the vector would invalidate this loop, and a second call would run every fix again
  // because the list is not emptied.
  void finish() {
    for (auto& f : fixes) f();
  }
};

// Several tests call this, so the same names may be registered repeatedly within one process.
void registerFixtureTypes() {
  registerType<Target>("Target", [](TypeBuilder<Target>& b) { b.op("Ping", &Target::Ping).op("Count", &Target::Count); });
  registerType<Holder>("Holder", [](TypeBuilder<Holder>& b) {
    b.field("mode", &Holder::mode).field("items", &Holder::items).field("size", &Holder::size).field("tint", &Holder::tint);
    b.field("onDone", &Holder::onDone);
  });
}

TEST(Fields, LoadSaveAndInvokeACallbackList) {
  registerFixtureTypes();
  Runtime rt;
  auto& t = rt.activeScene().create("Controller").addComponent<Target>();
  auto& h = rt.activeScene().create("H").addComponent<Holder>();
  TinyContext ctx;
  // A target reads as an object path, a colon and a component type: "#/Controller:Target" is the
  // Target on the object Controller, which is why that object is created first.
  json j = json::parse(R"({"mode": "Restore", "items": [{"label": "a"}, {"label": "b", "amount": 2}],
      "size": [2, 3], "tint": "#ff000080",
      "onDone": [{"target": "#/Controller:Target", "call": "Ping"}, {"target": "#/Controller:Target", "call": "Count", "args": [3]}]})");
  loadFields(h, j, ctx);
  ctx.finish();
  // The streamed part is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(ctx.errors.empty()) << ctx.errors.front();
  EXPECT_EQ(h.mode, Mode::Restore);
  ASSERT_EQ(h.items.size(), 2u);
  EXPECT_EQ(h.items[0].amount, 0.5f) << "missing record fields keep their defaults";
  EXPECT_EQ(h.items[1].amount, 2.0f);
  EXPECT_EQ(h.size, Vec2(2, 3));
  // The last two hex digits are the alpha: 0x80 is 128, so 128 / 255, about 0.502.
  EXPECT_NEAR(h.tint.a, 128 / 255.0f, 1e-6);
  h.onDone.invoke();
  EXPECT_EQ(t.calls, (std::vector<std::string>{"Ping", "Count 3"}));
  json back = saveFields(h);
  EXPECT_EQ(back["mode"], "Restore");
  // The loaded reference is turned back into the same path text it was read from.
  EXPECT_EQ(back["onDone"][1]["target"], "#/Controller:Target");
}

// Each case holds one mistake and must give exactly one error containing the fragment. The
// Controller carries a Target but no Holder, so "#/Controller:Holder" finds the object and fails
// on the component, while "#/Nobody:Target" already fails on the object.
TEST(Fields, BadValuesAreReportedWithTheFieldAndWhatWasExpected) {
  registerFixtureTypes();
  Runtime rt;
  rt.activeScene().create("Controller").addComponent<Target>();
  struct Case {
    const char* json;
    const char* fragment;
  };
  const Case cases[] = {
      {R"({"mode": "Sideways"})", "expected one of Erase (0), Restore (1)"},
      {R"({"mode": 7})", "no enumeration value 7"},
      {R"({"size": [1]})", "field 'size'"},
      {R"({"tint": "red"})", "#rrggbb"},
      {R"({"items": [{"label": 5}]})", "field 'items[0].label'"},
      {R"({"colour": [1, 1, 1]})", "has no field 'colour'"},
      {R"({"onDone": [{"target": "#/Controller:Target", "call": "Pong"}]})", "has no operation 'Pong' (it offers Count, Ping)"},
      {R"({"onDone": [{"target": "#/Nobody:Target", "call": "Ping"}]})", "names no object"},
      {R"({"onDone": [{"target": "#/Controller:Holder", "call": "Ping"}]})", "has no component Holder"},
      {R"({"onDone": [{"target": "#/Controller:Target", "call": "Count"}]})", "takes 1 argument(s), 0 given"},
  };
  for (auto& c : cases) {
    // A new component and a new context for each case keep earlier values and errors out of the
    // count below.
    auto& h = rt.activeScene().create("H").addComponent<Holder>();
    TinyContext ctx;
    loadFields(h, json::parse(c.json), ctx);
    ctx.finish();
    ASSERT_EQ(ctx.errors.size(), 1u) << c.json;
    EXPECT_NE(ctx.errors[0].find(c.fragment), std::string::npos) << ctx.errors[0];
  }
}

TEST(Fields, CallbackWhoseTargetIsGoneIsSkipped) {
  registerFixtureTypes();
  Runtime rt;
  LogCapture log;
  auto& target = rt.activeScene().create("T");
  auto& t = target.addComponent<Target>();
  CallbackList list;
  list.add(t, "Ping");
  target.destroy();
  // A frame passes between destroy() and invoke(), so the list meets a target that is already
  // gone. Neither reference to it is used from here on.
  rt.step(0.1);
  list.invoke();
  EXPECT_TRUE(log.contains("target is gone"));
}

// A level-like component whose timed routines are registered once, by the operation that starts them.
struct Choreography : Component {
  // The routine and the game time at which its wait ended, in the order the waits ended rather
  // than the order they were started.
  std::vector<std::pair<std::string, double>> marks;
  Routine Intro_Wait() {
    co_await wait(0.25);
    marks.emplace_back("intro", Runtime::current().time().time);
  }
  Routine Pause_Wait(double seconds) {
    co_await wait(seconds);
    marks.emplace_back("pause", Runtime::current().time().time);
  }
};

void registerChoreography() {
  registerType<Choreography>("Choreography", [](TypeBuilder<Choreography>& b) {
    // Pause_Wait needs an argument, so the lambda fixes it at 0.4 and the operation itself takes
    // none. Calls use the operation names, not the method names.
    b.routine("Intro_fun", &Choreography::Intro_Wait).routine("Pause_fun", [](Choreography& c) { return c.Pause_Wait(0.4); });
  });
}

TEST(Fields, ARegisteredRoutineStartsUnderItsOperationNameEachTimeTheOperationIsCalled) {
  registerChoreography();
  Runtime rt;
  auto& c = rt.activeScene().create("Controller").addComponent<Choreography>();
  EXPECT_TRUE(callOperation(c, "Intro_fun"));
  EXPECT_TRUE(callOperation(c, "Pause_fun"));
  rt.advance(0.1);
  EXPECT_TRUE(callOperation(c, "Intro_fun"));  // a second call runs beside the first
  EXPECT_EQ(c.runningRoutines(), 3u);
  // Reaches 1.1, past all three waits. The starts at 0, 0 and 0.1 end at 0.25, 0.4 and 0.1 + 0.25
  // = 0.35, so the second intro is marked before the pause. The marks hold those times, not the
  // end of the advance.
  rt.advance(1.0);
  ASSERT_EQ(c.marks.size(), 3u);
  EXPECT_EQ(c.marks[0].first, "intro");
  EXPECT_NEAR(c.marks[0].second, 0.25, 1e-9);
  EXPECT_EQ(c.marks[1].first, "intro");
  EXPECT_NEAR(c.marks[1].second, 0.1 + 0.25, 1e-6);
  EXPECT_EQ(c.marks[2].first, "pause");
  EXPECT_NEAR(c.marks[2].second, 0.4, 1e-9);
  const Operation* op = c.type().operation("Intro_fun");
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->arity, 0u);
}

TEST(Fields, ARoutineRunsUnderTheNameOfTheOperationThatStartedIt) {
  registerChoreography();
  Runtime rt;
  LogCapture log;
  auto& c = rt.activeScene().create("Controller").addComponent<Choreography>();
  // The routine's name shows where a routine is reported, for instance when it fails.
  struct Failing : Component {
    Routine Boom_Wait() {
      co_await wait(0.1);
      throw std::runtime_error("boom");
    }
  };
  registerType<Failing>("FailingChoreography", [](TypeBuilder<Failing>& b) { b.routine("Boom_fun", &Failing::Boom_Wait); });
  auto& f = rt.activeScene().create("F").addComponent<Failing>();
  callOperation(f, "Boom_fun");
  // Passes the throw at 0.1. The exception does not come out of advance(): it ends the routine and
  // is logged under the operation's name, not as Boom_Wait.
  rt.advance(0.2);
  EXPECT_TRUE(log.contains("routine 'Boom_fun' stopped by an exception", LogLevel::Error));
  EXPECT_FALSE(callOperation(c, "Outro_fun"));
  EXPECT_TRUE(log.contains("has no operation 'Outro_fun'", LogLevel::Error));
}

// Calling by type finds the component on an active object whether it is switched on or not:
// switching a component off stops its frame hooks and input, not the calls made to it. A component
// on an inactive object is not in play and is not called.
TEST(Fields, CallingAnOperationByTypeReachesASwitchedOffComponentButNotOneOnAnInactiveObject) {
  registerFixtureTypes();
  Runtime rt;
  LogCapture log;
  auto& hidden = rt.activeScene().create("Hidden").addComponent<Target>();
  hidden.gameObject().setActive(false);
  // The only Target so far sits on an inactive object, so the call finds nothing, returns false
  // and logs that it was skipped.
  EXPECT_FALSE(callOperationOnType("Target", "Ping"));
  EXPECT_TRUE(log.contains("Target is not in this scene: its Ping is skipped"));
  auto& off = rt.activeScene().create("Off").addComponent<Target>();
  off.setEnabled(false);
  EXPECT_TRUE(callOperationOnType("Target", "Ping"));
  EXPECT_TRUE(callOperationOnType("Target", "Count", json::array({4})));
  EXPECT_EQ(off.calls, (std::vector<std::string>{"Ping", "Count 4"}));
  // The hidden Target was created first, yet neither successful call went to it.
  EXPECT_TRUE(hidden.calls.empty());
}

}  // namespace
