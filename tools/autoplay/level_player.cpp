// The bot's knowledge of a treatment level: it reads what the sequencer is waiting for and plays it
// with the pointer, the way a player would: choosing a colour, rubbing the tool over its card, and
// carrying a pinch tool onto each pimple of the step.
#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/input/collider.h"
#include "engine/render/button.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scratch/scratch_card.h"
#include "pipeline/makeover_selection.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "pipeline/pimple_pinch.h"
#include "tools/autoplay/autoplay.h"

namespace bloom {

using namespace engine;

namespace {

Vec2 toScreen(Vec2 world) { return Camera::mainView().worldToScreen(world, Screen::size()); }

// Where a tool does its work: its collider's centre in world space, else its position.
Vec2 workingPoint(MakeupTool& tool) {
  if (Collider* c = tool.collider()) {
    auto k = c->worldCorners();
    return (k[0] + k[2]) * 0.5f;
  }
  return tool.transform().position().xy();
}

// The tool is the player's now: switched on, its collider on, nothing flying it about.
bool handedOver(MakeupTool& tool) {
  if (!tool.isActiveAndEnabled() || !tool.allowBeginDrag) return false;
  Collider* c = tool.collider();
  return !c || c->isActiveAndEnabled();
}

// A zigzag over a screen rectangle, rows `step` pixels apart, starting at its top left.
std::vector<Vec2> zigzag(Vec2 min, Vec2 max, float step, bool flip) {
  std::vector<Vec2> path;
  int rows = std::max(1, int((max.y - min.y) / step) + 1);
  for (int r = 0; r <= rows; ++r) {
    float y = std::min(max.y, min.y + r * step);
    bool leftToRight = (r % 2 == 0) != flip;
    path.push_back({leftToRight ? min.x : max.x, y});
    path.push_back({leftToRight ? max.x : min.x, y});
  }
  return path;
}

bool chooseSelection(Autoplay& bot, ModulesControl& mc) {
  std::vector<MakeoverSelection*> choices;
  for (MakeoverSelection* s : Runtime::current().findObjectsOfType<MakeoverSelection>()) {
    if (s->moduleNum != mc.scratchNum) continue;
    auto* b = s->gameObject().getComponent<Button>();
    if (b && !b->isInteractable()) continue;
    if (bot.reachable(s->gameObject())) choices.push_back(s);
  }
  if (choices.empty()) return false;
  MakeoverSelection* pick = choices[bot.random()() % choices.size()];
  Trace::event("autoplay", {{"action", "select"}, {"target", pick->gameObject().name}});
  bot.tap(bot.screenOf(pick->gameObject()));
  bot.lastTapped = Ref<GameObject>(&pick->gameObject());
  bot.lastTapTime = Runtime::current().time().unscaledTime;
  return true;
}

bool rubCard(Autoplay& bot, ScratchCardManager& card, MakeupTool& tool, int pass) {
  GameObject* surface = card.gameObject().child(2);
  auto* r = surface ? surface->getComponent<SpriteRenderer>() : nullptr;
  if (!r) return false;
  Rect world = r->bounds();
  Vec2 a = toScreen(world.min), b = toScreen(world.max);
  Vec2 min{std::min(a.x, b.x), std::min(a.y, b.y)}, max{std::max(a.x, b.x), std::max(a.y, b.y)};
  float ppu = Camera::mainView().pixelsPerUnit(Screen::size());
  float brush = card.brushRadius * std::max(0.2f, std::min(card.brushScale.x, card.brushScale.y)) * ppu;
  float step = std::max(6.0f, brush * 0.9f);
  // The finger holds the tool where it pressed it; the tool's working point follows the path.
  Vec2 press = bot.screenOf(tool.gameObject());
  Vec2 offset = press - toScreen(workingPoint(tool));
  std::vector<Vec2> path{press};
  for (Vec2 p : zigzag(min, max, step, pass % 2 == 1)) path.push_back(p + offset);
  Trace::event("autoplay", {{"action", "rub"}, {"tool", tool.gameObject().name}, {"pass", pass}});
  bot.drag(path, 3);
  return true;
}

bool pinch(Autoplay& bot, ModulesControl& mc, MakeUpModule& m) {
  PimplePinch* current = PimplePinch::pinched.get();
  if (!current || current->count < 0 || size_t(current->count) >= current->pinchAnimation.size()) return false;
  GameObject* toolObj = current->pinchAnimation[current->count].pinchTool.get();
  MakeupTool* tool = toolObj ? toolObj->getComponent<MakeupTool>() : nullptr;
  if (!tool || !handedOver(*tool)) return false;
  for (auto& p : m.pimples) {
    GameObject* po = p.pimpleObj.get();
    auto* pp = po ? po->getComponent<PimplePinch>() : nullptr;
    Collider* pc = po ? po->getComponent<Collider>() : nullptr;
    int step = current->count;
    bool done = pp && step >= 0 && size_t(step) < pp->phase.size() && pp->phase[size_t(step)];
    if (!pp || done || !pc || !pc->isActiveAndEnabled()) continue;
    Vec2 press = bot.screenOf(tool->gameObject());
    Vec2 offset = press - toScreen(workingPoint(*tool));
    auto k = pc->worldCorners();
    Vec2 target = toScreen((k[0] + k[2]) * 0.5f) + offset;
    bot.setContext("module " + std::to_string(mc.scratchNum + 1) + " (PimplePinch), step " + std::to_string(current->count + 1) +
                   ", pimple \"" + po->name + "\"");
    Trace::event("autoplay", {{"action", "pinch"}, {"tool", tool->gameObject().name}, {"target", po->name}});
    bot.press(press);
    bot.moveTo(target, 12);
    bot.pause(0.3);
    bot.release();
    bot.pause(0.3);
    return true;
  }
  return false;
}

}  // namespace

bool playLevel(Autoplay& bot) {
  ModulesControl* mc = ModulesControl::instance.get();
  if (!mc) return false;
  MakeUpModule* m = mc->currentModule();
  if (!m) return false;
  std::string where = "module " + std::to_string(mc->scratchNum + 1) + " (" + moduleTypeName(m->moduleType) + ")";
  bot.setContext(where);
  static int passes = 0;
  switch (m->moduleType) {
    case ModuleType::MakeOver: {
      if (m->haveSelection && MakeoverSelection::Val_Reset == 0) return chooseSelection(bot, *mc);
      ScratchCardManager* card = ModulesControl::manager.get();
      if (!card || !card->isActiveAndEnabled() || m->tool.empty()) return false;
      auto* sc = card->gameObject().getComponent<ScratchCard>();
      if (!sc || !sc->isActiveAndEnabled() || !sc->inputEnabled) return false;
      GameObject* toolObj = m->tool[0].get();
      MakeupTool* tool = toolObj ? toolObj->getComponent<MakeupTool>() : nullptr;
      if (!tool || !handedOver(*tool)) return false;
      bot.setContext(where + ", item " + std::to_string(mc->makeupNum + 1) + ", card \"" + card->gameObject().name + "\"");
      return rubCard(bot, *card, *tool, passes++);
    }
    case ModuleType::PimplePinch:
      return pinch(bot, *mc, *m);
    case ModuleType::None:
      return false;
  }
  return false;
}

}  // namespace bloom
