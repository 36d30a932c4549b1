#include <gtest/gtest.h>

#include "engine/core/callback_list.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {

enum class Mode { Erase = 0, Restore = 1 };

struct Item {
  std::string label;
  float amount = 0.5f;
  static void describe(FieldListBuilder<Item>& b) { b.field("label", &Item::label).field("amount", &Item::amount); }
};

}  // namespace

template <>
struct engine::EnumNames<Mode> {
  static constexpr std::pair<const char*, Mode> values[] = {{"Erase", Mode::Erase}, {"Restore", Mode::Restore}};
};

namespace {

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
  std::vector<std::function<void()>> fixes;
  std::vector<std::string> errors;
  GameObject* resolveObject(std::string_view path) override { return Runtime::current().findPath(path); }
  void defer(std::function<void()> fix) override { fixes.push_back(std::move(fix)); }
  void error(const std::string& m) override { errors.push_back(m); }
  std::string where() const override { return "test"; }
  void finish() {
    for (auto& f : fixes) f();
  }
};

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
  json j = json::parse(R"({"mode": "Restore", "items": [{"label": "a"}, {"label": "b", "amount": 2}],
      "size": [2, 3], "tint": "#ff000080",
      "onDone": [{"target": "#/Controller:Target", "call": "Ping"}, {"target": "#/Controller:Target", "call": "Count", "args": [3]}]})");
  loadFields(h, j, ctx);
  ctx.finish();
  EXPECT_TRUE(ctx.errors.empty()) << ctx.errors.front();
  EXPECT_EQ(h.mode, Mode::Restore);
  ASSERT_EQ(h.items.size(), 2u);
  EXPECT_EQ(h.items[0].amount, 0.5f) << "missing record fields keep their defaults";
  EXPECT_EQ(h.items[1].amount, 2.0f);
  EXPECT_EQ(h.size, Vec2(2, 3));
  EXPECT_NEAR(h.tint.a, 128 / 255.0f, 1e-6);
  h.onDone.invoke();
  EXPECT_EQ(t.calls, (std::vector<std::string>{"Ping", "Count 3"}));
  json back = saveFields(h);
  EXPECT_EQ(back["mode"], "Restore");
  EXPECT_EQ(back["onDone"][1]["target"], "#/Controller:Target");
}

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
  rt.step(0.1);
  list.invoke();
  EXPECT_TRUE(log.contains("target is gone"));
}

}  // namespace
