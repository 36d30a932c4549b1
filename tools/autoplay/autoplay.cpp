#include "tools/autoplay/autoplay.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/render/button.h"
#include "engine/render/camera.h"
#include "engine/render/canvas.h"
#include "engine/render/draw_list.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_manager.h"

namespace bloom {

using namespace engine;

Autoplay::Autoplay(Runtime& rt, EventSystem& es, Options options)
    : rt_(rt), es_(es), options_(std::move(options)), rng_(options_.seed) {}

void Autoplay::install() {
  rt_.addSystem(Phase::EndOfFrame, "autoplay", [this] { frame(); });
}

void Autoplay::addPlayer(std::string name, Player p) { players_.emplace_back(std::move(name), std::move(p)); }

void Autoplay::tap(Vec2 p) {
  steps_.push_back({Step::Down, p});
  steps_.push_back({Step::Up, p});
  steps_.push_back({Step::Wait, p, 0.25});
}

void Autoplay::press(Vec2 p) { steps_.push_back({Step::Down, p}); }

void Autoplay::moveTo(Vec2 p, int frames) {
  Vec2 from = steps_.empty() ? pointer_ : steps_.back().p;
  frames = std::max(frames, 1);
  for (int i = 1; i <= frames; ++i) steps_.push_back({Step::Move, lerp(from, p, float(i) / frames)});
}

void Autoplay::release() {
  Vec2 at = steps_.empty() ? pointer_ : steps_.back().p;
  steps_.push_back({Step::Up, at});
}

void Autoplay::drag(const std::vector<Vec2>& path, int frames) {
  if (path.empty()) return;
  press(path[0]);
  for (size_t i = 1; i < path.size(); ++i) moveTo(path[i], frames);
  release();
  steps_.push_back({Step::Wait, path.back(), 0.2});
}

void Autoplay::pause(double seconds) { steps_.push_back({Step::Wait, pointer_, seconds}); }

void Autoplay::shotInGesture(std::string label) {
  Vec2 at = steps_.empty() ? pointer_ : steps_.back().p;
  steps_.push_back({Step::Shot, at, 0, std::move(label)});
}

Vec2 Autoplay::screenOf(const GameObject& o) const {
  Vec2 screen = Screen::size();
  if (auto q = uiScreenQuad(o, screen)) return q->bounds().center();
  return Camera::mainView().worldToScreen(o.transform().position().xy(), screen);
}

bool Autoplay::onScreen(Vec2 p, float margin) {
  Vec2 size = Screen::size();
  return p.x >= margin && p.y >= margin && p.x <= size.x - margin && p.y <= size.y - margin;
}

bool Autoplay::reachable(const GameObject& o) const {
  if (!onScreen(screenOf(o))) return false;
  GameObject* hit = es_.hitTest(screenOf(o));
  if (!hit || !(hit == &o || hit->isDescendantOf(&o) || o.isDescendantOf(hit))) return false;
  // A player only presses what can be seen: something of the object must be drawn visibly.
  Vec2 p = screenOf(o);
  DrawList list = buildDrawList(rt_, Screen::size());
  for (auto& it : list.items)
    if ((it.object == &o || (it.object && it.object->isDescendantOf(&o))) && it.color.a > 0.05f && it.contains(p)) return true;
  return false;
}

void Autoplay::setEnabled(bool on) {
  enabled_ = on;
  lastActive_ = rt_.time().unscaledTime;
}

// One frame of the bot: the next step of the gesture, or a new gesture from a player.
void Autoplay::frame() {
  if (failed() || !enabled_) return;
  // Real (unscaled) time: while an advert pauses the game, game time stands still, and a bot that
  // cannot close it must still notice that it is stuck.
  double now = rt_.time().unscaledTime;
  if (waitUntil_ >= 0) {
    if (rt_.time().unscaledTime < waitUntil_) return;
    waitUntil_ = -1;
  }
  if (!steps_.empty()) {
    Step s = steps_.front();
    steps_.pop_front();
    pointer_ = s.p;
    switch (s.kind) {
      case Step::Down: es_.down(s.p); holding_ = true; ++actions_; break;
      case Step::Move: es_.move(s.p); break;
      case Step::Up: es_.up(s.p); holding_ = false; break;
      case Step::Wait: waitUntil_ = rt_.time().unscaledTime + s.seconds; break;
      case Step::Shot: shot(s.label); break;
    }
    lastActive_ = now;
    return;
  }
  for (auto& [name, player] : players_) {
    if (player(*this)) {
      lastActive_ = now;
      return;
    }
  }
  if (now - lastActive_ >= options_.stuckAfter) {
    std::string scene = SceneManager::exists() ? SceneManager::current().activeSceneName() : "?";
    failure_ = "autoplay is stuck in scene \"" + scene + "\"" + (context_.empty() ? "" : " at " + context_) +
               ": nothing to do for " + std::to_string(int(options_.stuckAfter)) + " s";
    Log::error(failure_);
    shot("stuck");
  }
}

namespace {
// Buttons the bot leaves alone: they leave the game or only open links.
bool avoided(const std::string& n) {
  for (const char* bad : {"Home", "Replay", "Reply", "Rate", "Privacy", "More", "Settings", "Gear", "Levels", "Lock", "Toggle", "Cta", "Banner", "Store"})
    if (n.find(bad) != std::string::npos) return true;
  return false;
}
// True when the button sits on a rewarded-video card whose claim button is shown but not yet pressable.
bool rewardStillRunning(const GameObject& close) {
  GameObject* card = close.parent();
  GameObject* claim = card ? card->findPath("Ad_Claim") : nullptr;
  auto* b = claim ? claim->getComponent<Button>() : nullptr;
  return b && claim->activeInHierarchy() && !b->isInteractable();
}

bool isNext(std::string n) {
  for (char& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
  return n.find("next") != std::string::npos;
}
int priority(const std::string& n) {
  if (n.find("Claim") != std::string::npos) return 0;
  if (n.find("Close") != std::string::npos || n.find("Skip") != std::string::npos) return 0;
  if (n.find("Next") != std::string::npos) return 1;
  if (n.find("Play") != std::string::npos) return 2;
  return 3;
}
// What the bot makes of a button, read from its name once.
struct ButtonKind {
  std::string name;
  bool next = false, close = false, avoided = false, selection = false;
  int priority = 3;
};

// The scene's buttons and their kinds, found again only when the object tree changed.
struct ButtonBook {
  const Runtime* runtime = nullptr;
  uint64_t version = ~uint64_t(0);
  std::vector<Ref<Button>> buttons;
  std::unordered_map<const Button*, ButtonKind> kinds;

  const std::vector<Ref<Button>>& current(Runtime& rt) {
    if (runtime != &rt || version != GameObject::structureVersion()) {
      runtime = &rt;
      version = GameObject::structureVersion();
      buttons.clear();
      for (Button* b : rt.findObjectsOfType<Button>()) buttons.emplace_back(b);
      kinds.clear();
    }
    return buttons;
  }
  const ButtonKind& kindOf(const Button& b) {
    ButtonKind& k = kinds[&b];
    const GameObject& o = b.gameObject();
    if (k.name != o.name || k.name.empty()) {
      k.name = o.name;
      k.next = isNext(o.name);
      k.close = o.name.find("Close") != std::string::npos;
      k.avoided = avoided(o.name);
      k.priority = priority(o.name);
      k.selection = o.getComponentByTypeName("MakeoverSelection") != nullptr;
    }
    return k;
  }
};
ButtonBook gButtons;
}  // namespace

bool pressButtons(Autoplay& bot) {
  Runtime& rt = Runtime::current();
  std::vector<std::pair<Button*, const ButtonKind*>> candidates;
  double now = rt.time().unscaledTime;
  bool holdNext = levelWaitsForCard();
  for (const Ref<Button>& ref : gButtons.current(rt)) {
    Button* b = ref.get();
    if (!b) continue;
    const ButtonKind& k = gButtons.kindOf(*b);
    if (holdNext && k.next) continue;
    // A rewarded video is watched to its end: its close waits while the claim cannot be pressed yet.
    if (k.close && rewardStillRunning(b->gameObject())) continue;
    if (!b->isInteractable() || k.avoided || !bot.reachable(b->gameObject())) continue;
    // Colour choices belong to the level player, which makes one choice per selection module.
    if (k.selection) continue;
    if (bot.lastTapped.get() == &b->gameObject() && now - bot.lastTapTime < 2.0) continue;
    candidates.emplace_back(b, &k);
  }
  if (candidates.empty()) return false;
  std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.second->priority < b.second->priority; });
  Button* b = candidates.front().first;
  bot.setContext("button \"" + b->gameObject().name + "\"");
  // What the player sees before going on: a level's finale, a panel's finished colour.
  if (isNext(b->gameObject().name)) bot.shot("before-" + b->gameObject().name);
  Trace::event("autoplay", {{"action", "tap"}, {"target", b->gameObject().name}});
  bot.tap(bot.screenOf(b->gameObject()));
  bot.lastTapped = Ref<GameObject>(&b->gameObject());
  bot.lastTapTime = now;
  return true;
}

}  // namespace bloom
