// The bot's knowledge of a treatment level: it reads what the sequencer is waiting for and plays it
// with the pointer, the way a player would: choosing a colour, rubbing the tool over its card, and
// carrying a pinch tool onto each pimple of the step.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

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
#include "components/drag.h"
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

// A point on the screen where a press takes hold of the tool: its position or its collider's centre.
std::optional<Vec2> grip(Autoplay& bot, MakeupTool& tool) {
  std::vector<Vec2> candidates{bot.screenOf(tool.gameObject()), toScreen(workingPoint(tool))};
  for (Vec2 p : candidates) {
    GameObject* hit = bot.hitTest(p);
    if (Autoplay::onScreen(p) && hit && (hit == &tool.gameObject() || hit->isDescendantOf(&tool.gameObject()))) return p;
  }
  return std::nullopt;
}

// A selection panel is chosen from only once it has come to rest where the scene puts it.
bool panelArrived(MakeUpModule& m) {
  GameObject* panel = m.selectionPrefabParent.get();
  GameObject* place = m.selectionScenePos.get();
  if (!panel || !place) return true;
  return (panel->transform().localPosition.xy() - place->transform().localPosition.xy()).length() <= 0.01f;
}

// The panel (level and module) the bot last chose on, and the item whose lock it pressed there.
struct Unlocking {
  Ref<ModulesControl> level;
  int module = -1;
  Ref<GameObject> item;
  bool at(const ModulesControl& mc) const { return level.get() == &mc && module == mc.scratchNum; }
};
Unlocking unlocking;

void tapSelection(Autoplay& bot, GameObject& o, const char* action) {
  std::string name = o.parent() && !o.getComponentByTypeName("MakeoverSelection") ? o.parent()->name + "/" + o.name : o.name;
  Trace::event("autoplay", {{"action", action}, {"target", name}});
  bot.tap(bot.screenOf(o));
  bot.lastTapped = Ref<GameObject>(&o);
  bot.lastTapTime = Runtime::current().time().unscaledTime;
}

// Picks a colour on the current module's panel. Now and then (one panel in two) it first presses
// a lock and watches the rewarded video, as a curious player does, and then wears what it unlocked.
bool chooseSelection(Autoplay& bot, ModulesControl& mc) {
  std::vector<MakeoverSelection*> choices;
  std::vector<GameObject*> locks;
  for (MakeoverSelection* s : Runtime::current().findObjectsOfType<MakeoverSelection>()) {
    if (s->moduleNum != mc.scratchNum) continue;
    auto* b = s->gameObject().getComponent<Button>();
    if (b && !b->isInteractable()) {
      for (size_t k = 0; k < s->gameObject().childCount(); ++k) {
        GameObject* lock = s->gameObject().child(k);
        auto* lb = lock->getComponent<Button>();
        if (lock->activeInHierarchy() && lb && lb->isInteractable() && bot.reachable(*lock)) locks.push_back(lock);
      }
      continue;
    }
    if (bot.reachable(s->gameObject())) choices.push_back(s);
  }
  if (unlocking.at(mc) && unlocking.item) {
    // The video is over: the unlocked item, once it can be pressed.
    for (MakeoverSelection* s : choices)
      if (&s->gameObject() == unlocking.item.get()) {
        unlocking.item = {};
        tapSelection(bot, s->gameObject(), "select");
        return true;
      }
    // No reward came (the video was closed early): its lock can be pressed again; choose freely.
    bool lockBack = std::any_of(locks.begin(), locks.end(), [](GameObject* l) { return l->parent() == unlocking.item.get(); });
    if (!lockBack) return false;
    unlocking.item = {};
  }
  if (choices.empty()) return false;
  bot.shot("module" + std::to_string(mc.scratchNum + 1) + "-panel");
  if (!unlocking.at(mc) && !locks.empty() && bot.random()() % 2 == 0) {
    GameObject* lock = locks[bot.random()() % locks.size()];
    unlocking = {Ref<ModulesControl>(&mc), mc.scratchNum, Ref<GameObject>(lock->parent())};
    tapSelection(bot, *lock, "unlock");
    return true;
  }
  unlocking = {Ref<ModulesControl>(&mc), mc.scratchNum, {}};
  tapSelection(bot, choices[bot.random()() % choices.size()]->gameObject(), "select");
  return true;
}

// Where the card is scratched: at its first input object (a tool's tip, say), else at the finger.
std::optional<Vec2> scratchPoint(ScratchCardManager& card) {
  if (card.inputType != ScratchInputType::Object) return std::nullopt;
  for (auto& o : card.inputObjects)
    if (GameObject* g = o.get(); g && g->activeInHierarchy()) return g->transform().position().xy();
  return std::nullopt;
}

// A rubbing path over what is still to do on the card, as a finger would rub: the card's pixels that
// count and are not yet erased (or painted), seen on the screen, in bands a brush wide, each band
// from its leftmost to its rightmost such pixel, alternating direction. `offset` is where the finger
// is relative to the point that scratches. Empty when nothing the finger can reach is left.
std::vector<Vec2> rubPath(ScratchCard& sc, ScratchCardManager& card, Vec2 offset, int pass) {
  const ScratchSurface& s = sc.surface();
  if (s.empty()) return {};
  auto o = sc.surfaceToWorld(0, 0), ox = sc.surfaceToWorld(1, 0), oy = sc.surfaceToWorld(0, 1);
  if (!o || !ox || !oy) return {};
  // Surface pixel -> screen is affine: origin plus x and y steps.
  Vec2 origin = toScreen(*o), stepX = toScreen(*ox) - origin, stepY = toScreen(*oy) - origin;
  float ppu = Camera::mainView().pixelsPerUnit(Screen::size());
  float radius = card.brushRadius * std::max(0.2f, std::min(std::abs(card.brushScale.x), std::abs(card.brushScale.y))) * ppu;
  float band = std::max(4.0f, radius * 1.4f);
  bool restore = s.mode() == ScratchMode::Restore;
  // Every other pass the bands move by half a band, so what the edge of one pass's brush only
  // brushed lies under the middle of the next pass's.
  float shift = pass % 2 == 1 ? 0.5f : 0.0f;
  // Every pixel is looked at: what is left may be a few specks.
  std::map<int, std::pair<float, float>> spans;  // band -> leftmost, rightmost screen x
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      if (!s.counted(x, y)) continue;
      std::uint8_t c = s.coverage(x, y);
      if (restore ? c <= 5 : c >= 250) continue;
      Vec2 p = origin + stepX * (x + 0.5f) + stepY * (y + 0.5f);
      if (!Autoplay::onScreen(p + offset, 2)) continue;
      auto [it, fresh] = spans.try_emplace(int(std::floor(p.y / band - shift)), p.x, p.x);
      if (!fresh) it->second = {std::min(it->second.first, p.x), std::max(it->second.second, p.x)};
    }
  std::vector<std::pair<int, std::pair<float, float>>> rows(spans.begin(), spans.end());
  if (pass % 4 >= 2) std::reverse(rows.begin(), rows.end());
  std::vector<Vec2> path;
  bool leftToRight = true;
  for (auto& [b, span] : rows) {
    float y = (b + 0.5f + shift) * band;
    float from = span.first - radius * 0.5f, to = span.second + radius * 0.5f;
    if (!leftToRight) std::swap(from, to);
    for (float x : {from, to}) {
      Vec2 finger{x + offset.x, y + offset.y};
      Vec2 size = Screen::size();
      path.push_back({std::clamp(finger.x, 2.0f, size.x - 2), std::clamp(finger.y, 2.0f, size.y - 2)});
    }
    leftToRight = !leftToRight;
  }
  return path;
}

// What the bot remembers of the card it is rubbing: a card that takes several passes without any
// change has nothing left the finger can reach, and the bot says so rather than rubbing forever.
struct RubMemory {
  Ref<GameObject> card;
  float share = -1;
  int passes = 0, idle = 0;
};
RubMemory rubbing;

bool rubCard(Autoplay& bot, ScratchCardManager& card, ScratchCard& sc, MakeupTool& tool) {
  if (rubbing.card.get() != &card.gameObject()) rubbing = {Ref<GameObject>(&card.gameObject())};
  float share = sc.share();
  rubbing.idle = share == rubbing.share ? rubbing.idle + 1 : 0;
  rubbing.share = share;
  if (rubbing.idle >= 3) return false;
  auto press = grip(bot, tool);
  if (!press) return false;
  // The finger holds the tool where it pressed it; the point that scratches follows the path.
  Vec2 at = toScreen(scratchPoint(card).value_or(Camera::mainView().screenToWorld(*press, Screen::size())));
  std::vector<Vec2> path = rubPath(sc, card, *press - at, rubbing.passes);
  if (path.empty()) return false;
  path.insert(path.begin(), *press);
  Trace::event("autoplay", {{"action", "rub"}, {"tool", tool.gameObject().name}, {"pass", rubbing.passes}, {"share", share}});
  ++rubbing.passes;
  if (rubbing.passes == 1) {
    // Halfway through the first pass, for the pictures of the run.
    std::vector<Vec2> first(path.begin(), path.begin() + std::ptrdiff_t(path.size() / 2 + 1));
    bot.press(first[0]);
    for (size_t i = 1; i < first.size(); ++i) bot.moveTo(first[i], 3);
    bot.shotInGesture(card.gameObject().name + "-rubbing");
    for (size_t i = first.size(); i < path.size(); ++i) bot.moveTo(path[i], 3);
    bot.release();
    bot.pause(0.2);
    return true;
  }
  bot.drag(path, 3);
  return true;
}

bool pinch(Autoplay& bot, ModulesControl& mc, MakeUpModule& m) {
  PimplePinch* current = PimplePinch::pinched.get();
  if (!current || current->count < 0 || size_t(current->count) >= current->pinchAnimation.size()) return false;
  GameObject* toolObj = current->pinchAnimation[current->count].pinchTool.get();
  MakeupTool* tool = toolObj ? toolObj->getComponent<MakeupTool>() : nullptr;
  if (!tool || !handedOver(*tool)) return false;
  // The nearest target still to treat first: a finger carrying the tool across the face to a far
  // one would touch the ones on the way.
  int step = current->count;
  GameObject* po = nullptr;
  Collider* pc = nullptr;
  float best = 0;
  Vec2 from = workingPoint(*tool);
  for (auto& p : m.pimples) {
    GameObject* o = p.pimpleObj.get();
    auto* pp = o ? o->getComponent<PimplePinch>() : nullptr;
    Collider* c = o ? o->getComponent<Collider>() : nullptr;
    bool done = pp && step >= 0 && size_t(step) < pp->phase.size() && pp->phase[size_t(step)];
    if (!pp || done || !c || !c->isActiveAndEnabled()) continue;
    auto k = c->worldCorners();
    float d = ((k[0] + k[2]) * 0.5f - from).length();
    if (!po || d < best) po = o, pc = c, best = d;
  }
  if (po) {
    auto grabbed = grip(bot, *tool);
    if (!grabbed) return false;
    Vec2 press = *grabbed;
    Vec2 offset = press - toScreen(workingPoint(*tool));
    auto k = pc->worldCorners();
    Vec2 target = toScreen((k[0] + k[2]) * 0.5f) + offset;
    bot.setContext("module " + std::to_string(mc.scratchNum + 1) + " (PimplePinch), step " + std::to_string(current->count + 1) +
                   ", pimple \"" + po->name + "\"");
    Trace::event("autoplay", {{"action", "pinch"}, {"tool", tool->gameObject().name}, {"target", po->name}, {"from", {press.x, press.y}}, {"to", {target.x, target.y}}});
    bot.press(press);
    bot.moveTo(target, 12);
    bot.pause(0.3);
    bot.shotInGesture("module" + std::to_string(mc.scratchNum + 1) + "-step" + std::to_string(step + 1) + "-" + po->name);
    bot.release();
    bot.pause(0.3);
    return true;
  }
  return false;
}

// The bandage games: a bandage that can be dragged (it carries a Face5_Drag) is carried onto the
// place its hint marks (level 5: the next child of its holder, or the bandage zone nearest to it;
// level 10: the face's "FaceBandage").
bool dragBandage(Autoplay& bot) {
  for (Face5_Drag* d : Runtime::current().findObjectsOfType<Face5_Drag>()) {
    GameObject& b = d->gameObject();
    if (!d->isActiveAndEnabled() || !bot.reachable(b)) continue;
    Vec2 to = b.transform().position().xy();
    if (GameObject* holder = b.parent())
      for (size_t k = 0; k + 1 < holder->childCount(); ++k)
        if (holder->child(k) == &b) to = holder->child(k + 1)->transform().position().xy();
    to = {std::clamp(to.x, 0.78f, 2.97f), std::clamp(to.y, -0.8f, 1.37f)};
    // Level 10's one bandage goes where the face shows it once applied.
    if (GameObject* face = b.name == "BandageDrag" ? Runtime::current().find("FaceBandage") : nullptr) to = face->transform().position().xy();
    Vec2 from = bot.screenOf(b);
    bot.setContext("the bandage game, \"" + b.name + "\"");
    Trace::event("autoplay", {{"action", "bandage"}, {"target", b.name}});
    bot.press(from);
    bot.moveTo(toScreen(to), 14);
    bot.pause(0.3);
    bot.shotInGesture("bandage-" + b.name);
    bot.release();
    bot.pause(0.3);
    return true;
  }
  return false;
}

}  // namespace

bool levelWaitsForCard() {
  ModulesControl* mc = ModulesControl::instance.get();
  MakeUpModule* m = mc ? mc->currentModule() : nullptr;
  if (!m || m->moduleType != ModuleType::MakeOver || !m->haveSelection || MakeoverSelection::Val_Reset != 1) return false;
  // The module's own card, made by the choice, must exist and be finished (switched off).
  ScratchCardManager* card = m->scratchObject ? m->scratchObject->getComponent<ScratchCardManager>() : nullptr;
  return !card || card->isActiveAndEnabled();
}

bool playLevel(Autoplay& bot) {
  ModulesControl* mc = ModulesControl::instance.get();
  if (!mc) return false;
  MakeUpModule* m = mc->currentModule();
  if (!m) return false;
  std::string where = "module " + std::to_string(mc->scratchNum + 1) + " (" + moduleTypeName(m->moduleType) + ")";
  bot.setContext(where);
  switch (m->moduleType) {
    case ModuleType::MakeOver: {
      if (m->haveSelection && MakeoverSelection::Val_Reset == 0) return panelArrived(*m) && chooseSelection(bot, *mc);
      ScratchCardManager* card = ModulesControl::manager.get();
      if (!card || !card->isActiveAndEnabled() || m->tool.empty()) return false;
      auto* sc = card->gameObject().getComponent<ScratchCard>();
      if (!sc || !sc->isActiveAndEnabled() || !sc->inputEnabled) return false;
      GameObject* toolObj = m->tool[0].get();
      MakeupTool* tool = toolObj ? toolObj->getComponent<MakeupTool>() : nullptr;
      if (!tool || !handedOver(*tool)) return false;
      bot.setContext(where + ", item " + std::to_string(mc->makeupNum + 1) + ", card \"" + card->gameObject().name + "\"");
      return rubCard(bot, *card, *sc, *tool);
    }
    case ModuleType::PimplePinch:
      return pinch(bot, *mc, *m) || dragBandage(bot);
    case ModuleType::None:
      return false;
  }
  return false;
}

}  // namespace bloom
