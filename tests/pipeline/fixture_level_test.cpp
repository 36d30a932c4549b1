#include "engine/assets/resources.h"
#include "engine/render/canvas.h"
#include "engine/scene/scene_manager.h"
#include "tests/pipeline/pipeline_test_support.h"

using namespace engine;
using namespace pipetest;

namespace {

// The fixture level's controller: the level routines its module list calls, written the way a
// level's choreography is (a wait, then hand control back).
struct FixtureLevel : Component {
  int finales = 0;
  void Module2Start() { startRoutine("Module2Start_Wait", Module2Start_Wait()); }
  void BrushIntro() { startRoutine("BrushIntro_Wait", BrushIntro_Wait()); }
  void Module2End() { startRoutine("Module2End_Wait", Module2End_Wait()); }
  void CreamIntro() { startRoutine("CreamIntro_Wait", CreamIntro_Wait()); }
  void CreamPinch() { startRoutine("CreamPinch_Wait", CreamPinch_Wait()); }
  void Finale() {
    ++finales;
    MakeoverSelection::Val_Reset = 0;
    ModulesControl::instance->NextModule(false);
  }
  Routine Module2Start_Wait() {
    co_await wait(0.5);
    ModulesControl::instance->CheckZoomIn();
  }
  Routine BrushIntro_Wait() {
    co_await wait(0.3);
    ModulesControl::manager->inputObjects[0]->getComponent<MakeupTool>()->setEnabled(true);
  }
  Routine Module2End_Wait() {
    co_await wait(0.4);
    ModulesControl::instance->NextModule(false);
  }
  Routine CreamIntro_Wait() {
    co_await wait(0.3);
    PimplePinch::pinched->StartAnimationComplete();
  }
  Routine CreamPinch_Wait() {
    co_await wait(0.4);
    PimplePinch* p = PimplePinch::pinched.get();
    p->AnimateIt(p->count);
    p->NextPinch();
  }
};

void registerFixtureLevel() {
  registerType<FixtureLevel>("FixtureLevel", [](TypeBuilder<FixtureLevel>& b) {
    b.op("Module2Start", &FixtureLevel::Module2Start)
        .op("BrushIntro", &FixtureLevel::BrushIntro)
        .op("Module2End", &FixtureLevel::Module2End)
        .op("CreamIntro", &FixtureLevel::CreamIntro)
        .op("CreamPinch", &FixtureLevel::CreamPinch)
        .op("Finale", &FixtureLevel::Finale);
  });
}

// Plays the fixture level the way a finger would: presses on tools, strokes over the cards,
// releases, taps on the selection panel.
class FixtureLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestTypes();
    registerFixtureLevel();
    ResourceOptions options;
    options.root = PIPELINE_FIXTURE_ASSETS;
    options.diskCache = false;
    Resources::reset(options);
    useBuiltSounds();
    Settings::setDataDir({});
    Screen::setSize(1080, 1920);
    MakeoverSelection::Val_Reset = 0;
    es = &EventSystem::install(rt);
    ContactSystem::install(rt);
    Trace::startRecording();
  }
  void TearDown() override { Trace::stopRecording(); }

  double now() { return rt.time().time; }
  void frame() { rt.step(1.0 / 60); }
  // Steps until `done` holds; fails after `seconds` of game time.
  void waitFor(const std::function<bool()>& done, double seconds, const std::string& what) {
    double limit = now() + seconds;
    while (!done() && now() < limit) frame();
    ASSERT_TRUE(done()) << "waited " << seconds << " s for " << what;
  }
  void waitForEvents(std::string_view name, size_t n) {
    waitFor([&] { return Trace::recorded(name).size() >= n; }, 20, std::to_string(n) + " '" + std::string(name) + "'");
  }
  MakeupTool& tool(const char* path) { return *rt.findPath(path)->getComponent<MakeupTool>(); }
  static Vec2 screenOf(Vec2 world) { return Camera::mainView().worldToScreen(world, Screen::size()); }
  static Vec2 screenOf(const GameObject& o) { return screenOf(o.transform().position().xy()); }
  void press(MakeupTool& t) {
    ASSERT_EQ(es->hitTest(screenOf(t.gameObject())), &t.gameObject()) << t.gameObject().name;
    es->down(screenOf(t.gameObject()));
    frame();
  }
  void moveTo(Vec2 world) {
    es->move(screenOf(world));
    frame();
  }
  void release() {
    es->up(es->position());
    frame();
  }

  // Rubs the tool in rows over the current card until it is done, then lets go.
  void scrub(MakeupTool& t) {
    size_t before = Trace::recorded("card_done").size();
    auto finished = [&] { return Trace::recorded("card_done").size() > before; };
    Rect area = ModulesControl::manager->gameObject().child(2)->getComponent<SpriteRenderer>()->bounds();
    float radius = 0.45f * std::min(ModulesControl::manager->brushScale.x, ModulesControl::manager->brushScale.y);
    press(t);
    for (int pass = 0; pass < 6 && !finished(); ++pass) {
      for (float y = area.max.y - radius * 0.5f; y > area.min.y - radius * 0.5f && !finished(); y -= radius * 0.8f)
        for (float x = area.min.x - radius; x <= area.max.x + radius && !finished(); x += radius * 0.5f) moveTo({x, y});
    }
    ASSERT_TRUE(finished()) << "the card under " << t.gameObject().name << " never finished";
    release();
  }
  // Drags a pinch tool from where it rests onto a pimple, lets go, and waits until it is back.
  void pinch(MakeupTool& t, const char* pimple) {
    waitFor([&] { return t.enabled() && t.collider()->enabled(); }, 5, t.gameObject().name + " to be back");
    press(t);
    moveTo(rt.findPath(pimple)->transform().position().xy());
    EXPECT_FALSE(t.enabled()) << t.gameObject().name << " on " << pimple;
    release();
  }
  void tap(const char* path) {
    GameObject& b = *rt.findPath(path);
    // Canvas units are screen pixels at the reference size; the panel's centre sits at its anchor.
    Vec2 local = b.transform().localPosition.xy() + b.parent()->transform().localPosition.xy();
    Vec2 p{540 + local.x, 960 - local.y};
    ASSERT_EQ(es->hitTest(p), &b);
    es->down(p);
    frame();
    es->up(p);
    frame();
  }

  Runtime rt;
  EventSystem* es = nullptr;
};

TEST_F(FixtureLevelTest, PlaysFromTheFirstModuleToTheLastByFingerInput) {
  SceneManager scenes(rt, PIPELINE_FIXTURE_SCENES);
  LogCapture log;
  ASSERT_TRUE(scenes.loadSceneNow("PipelineFixture")) << (scenes.lastErrors().empty() ? "" : scenes.lastErrors()[0].text);
  frame();
  ASSERT_TRUE(rt.findPath("Character/DirtPos")->activeSelf());
  EXPECT_FALSE(rt.findPath("Character/Hint")->activeSelf());
  EXPECT_TRUE(log.contains("<-------------------Ad--------------->"));

  // Module 0: zoom in, erase the dirt with the sponge, zoom out.
  waitForEvents("tool_ready", 1);
  EXPECT_NEAR(rt.findPath("Character")->transform().localScale.x, 1.2f, 1e-5);
  scrub(tool("Sponge"));
  EXPECT_FALSE(rt.findPath("Character/Module_1_Object/Surface")->getComponent<SpriteRenderer>()->enabled());

  // Module 1: the level's start function, then three cream layers, each brought in by the brush's
  // start animation.
  for (size_t i = 0; i < 3; ++i) {
    waitForEvents("tool_ready", 2 + i);
    EXPECT_EQ(Trace::recorded("tool_ready").back()["tool"], "Brush");
    EXPECT_EQ(ModulesControl::instance->makeupNum, int(i));
    scrub(tool("Brush"));
  }
  int creamLayers = 0;
  for (auto& c : rt.findPath("Character")->children()) creamLayers += c->name == "Module_2_Object";
  EXPECT_EQ(creamLayers, 3);

  // Module 2: tweezers, then the cream tube on its tray, on three pimples each.
  waitForEvents("tool_ready", 5);
  for (const char* p : {"Character/Pimples/P2", "Character/Pimples/P0", "Character/Pimples/P1"}) pinch(tool("Tweezers"), p);
  waitForEvents("tool_ready", 6);
  EXPECT_EQ(Trace::recorded("tool_ready").back()["tool"], "CreamTube");
  for (const char* p : {"Character/Pimples/P0", "Character/Pimples/P1", "Character/Pimples/P2"}) pinch(tool("Tray/CreamTube"), p);

  // Module 3: the lipstick panel slides in; a choice starts the card.
  waitFor([&] { return rt.findPath("Canvas/Panel")->transform().localPosition.y > -700.5f; }, 10, "the panel");
  tap("Canvas/Panel/Red");
  waitForEvents("tool_ready", 7);
  EXPECT_EQ(Trace::recorded("tool_ready").back()["tool"], "Lipstick");
  EXPECT_EQ(tool("Lipstick").gameObject().getComponent<SpriteRenderer>()->sprite->name(), "ButtonRed");
  scrub(tool("Lipstick"));
  waitForEvents("module_end", 4);
  EXPECT_EQ(rt.findPath("Controller")->getComponent<FixtureLevel>()->finales, 1);
  EXPECT_EQ(MakeoverSelection::Val_Reset, 0);

  std::vector<std::string> order;
  for (auto& e : Trace::recorded())
    if (e["ev"] == "module_begin" || e["ev"] == "module_end")
      order.push_back(e["ev"].get<std::string>().substr(7) + " " + std::to_string(e["module"].get<int>()));
  EXPECT_EQ(order, (std::vector<std::string>{"begin 0", "end 0", "begin 1", "end 1", "begin 2", "end 2", "begin 3", "end 3"}));
  std::vector<std::string> tools;
  for (auto& e : Trace::recorded("tool_ready")) tools.push_back(e["tool"]);
  EXPECT_EQ(tools, (std::vector<std::string>{"Sponge", "Brush", "Brush", "Brush", "Tweezers", "CreamTube", "Lipstick"}));
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
  for (double end = now() + 3; now() < end;) frame();
  // PIPELINE_TRACE=1 prints the run's trace, for looking into a failure.
  if (std::getenv("PIPELINE_TRACE"))
    for (auto& e : Trace::recorded()) std::printf("%s\n", e.dump().c_str());
  EXPECT_EQ(Trace::recorded("module_begin").size(), 4u);
}

}  // namespace
