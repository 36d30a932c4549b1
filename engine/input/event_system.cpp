/*
 * Turns queued pointer actions into component callbacks. SDL events and injected actions only join
 * the queue; update empties it in the Input phase, and handle filters each action by finger before
 * press, drag or release acts on it. A press picks the target by raycast and fixes the list of
 * components that take part, and later steps of the gesture reach them through forTarget until the
 * release clears that state.
 */
#include "engine/input/event_system.h"

#include <SDL.h>

#include <algorithm>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/collider.h"
#include "engine/render/button.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

namespace {
std::map<const Runtime*, std::unique_ptr<EventSystem>>& systems() {
  static std::map<const Runtime*, std::unique_ptr<EventSystem>> s;
  return s;
}
EventSystem* currentSystem = nullptr;

// The sorting order a world collider is hit in: its own sprite's, else its nearest parent sprite's.
int sortingOrderOf(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (auto* s = p->getComponent<SpriteRenderer>()) return s->sortingOrder;
  return 0;
}

// A UI press goes to the nearest ancestor (itself included) with a component that takes pointers.
GameObject* receiverOf(GameObject* hit) {
  for (GameObject* o = hit; o; o = o->parent())
    for (auto& c : o->components())
      if (c->receivesPointer() && c->isActiveAndEnabled()) return o;
  // With no receiver the hit element itself becomes the target, so it still keeps the press from
  // what lies behind it.
  return hit;
}
}  // namespace

EventSystem& EventSystem::install(Runtime& rt) {
  auto& slot = systems()[&rt];
  slot = std::make_unique<EventSystem>();
  EventSystem* es = slot.get();
  currentSystem = es;
  // The callback holds a plain pointer; the map entry owns the system and has to outlive the
  // callback's runs.
  rt.addSystem(Phase::Input, "input", [es] { es->update(); });
  return *es;
}

EventSystem* EventSystem::current() {
  if (!Runtime::exists()) return nullptr;
  auto& s = systems();
  auto it = s.find(&Runtime::current());
  return it == s.end() ? nullptr : it->second.get();
}

EventSystem::~EventSystem() {
  if (currentSystem == this) currentSystem = nullptr;
}

void EventSystem::push(PointerAction a) { queue_.push_back(a); }

void EventSystem::handleSdlEvent(const SDL_Event& e) {
  Vec2 screen = Screen::size();
  auto fromWindow = [&](int x, int y) {
    // Mouse coordinates are window points; the picture may have more pixels (high density).
    SDL_Window* w = SDL_GetWindowFromID(e.button.windowID);
    int ww = 0, wh = 0;
    if (w) SDL_GetWindowSize(w, &ww, &wh);
    if (ww <= 0 || wh <= 0) return Vec2{float(x), float(y)};
    // In a window 800 points wide with a picture of 1600 pixels, x = 100 becomes 200.
    return Vec2{x * screen.x / ww, y * screen.y / wh};
  };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) down(fromWindow(e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) up(fromWindow(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) move(fromWindow(e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
      // SDL gives finger positions as fractions of the window, hence the scaling. Adding 1 keeps
      // finger 0 apart from the mouse, whose id is 0.
      push({PointerAction::Down, {e.tfinger.x * screen.x, e.tfinger.y * screen.y}, int(e.tfinger.fingerId % 1000000) + 1});
      break;
    case SDL_FINGERMOTION:
      push({PointerAction::Move, {e.tfinger.x * screen.x, e.tfinger.y * screen.y}, int(e.tfinger.fingerId % 1000000) + 1});
      break;
    case SDL_FINGERUP:
      push({PointerAction::Up, {e.tfinger.x * screen.x, e.tfinger.y * screen.y}, int(e.tfinger.fingerId % 1000000) + 1});
      break;
    default: break;
  }
}

void EventSystem::update() {
  // Both flags describe this update only. A press and its release queued together leave both true
  // and held_ false.
  pressedThisFrame_ = releasedThisFrame_ = false;
  frameStart_ = position_;
  // Each action is copied and removed before it is handled, so a callback may push another; this
  // same loop then handles it.
  while (!queue_.empty()) {
    PointerAction a = queue_.front();
    queue_.pop_front();
    handle(a);
  }
  frameDelta_ = position_ - frameStart_;
  // World objects hear about a held pointer every frame, moved or not.
  if (held_ && targetIsWorld_ && target_.get()) {
    PointerEvent ev = event(position_, {0, 0});
    forTarget([&](Component& c) { c.onPointerDrag(ev); });
  }
}

void EventSystem::handle(const PointerAction& a) {
  // A NaN or infinite position would spread into position_ and the deltas computed from it.
  bool finite = std::isfinite(a.position.x) && std::isfinite(a.position.y);
  if (!finite) return;
  if (a.kind == PointerAction::Down) {
    if (held_) return;  // a second finger, or a repeated press: ignored while one is down
    finger_ = a.finger;
  } else if (!held_ || a.finger != finger_) {
    // Hover moves only the stored position: neither the observer nor a component hears of it.
    if (a.kind == PointerAction::Move && !held_ && a.finger == 0) position_ = a.position;  // hover
    return;
  }
  // The observer sees an action before its callbacks run, and only if it passed the filters above.
  if (observer_) observer_(a);
  switch (a.kind) {
    case PointerAction::Down: press(a.position); break;
    case PointerAction::Move: drag(a.position); break;
    case PointerAction::Up: release(a.position); break;
  }
}

bool pressReaches(const Collider& c, Vec2 world) {
  if (c.containsWorldPoint(world)) return true;
  if (!c.pressOnDrawing) return false;
  // Walks the object and its descendants with a stack; the order does not matter, since one sprite
  // under the point is enough.
  std::vector<const GameObject*> stack{&c.gameObject()};
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    // An inactive child is not pushed, so its whole subtree is skipped with it.
    for (size_t k = 0; k < o->childCount(); ++k)
      if (o->child(k)->activeSelf()) stack.push_back(o->child(k));
    auto* r = o->getComponent<SpriteRenderer>();
    if (!r || !r->isActiveAndEnabled() || !r->sprite) continue;
    Affine2 m = r->worldFromLocal();
    if (m.determinant() == 0) continue;
    Vec2 local = m.inverse().apply(world);
    Rect rect = r->localRect();
    if (local.x >= rect.min.x && local.x <= rect.max.x && local.y >= rect.min.y && local.y <= rect.max.y) return true;
  }
  return false;
}

EventSystem::Hit EventSystem::raycast(Vec2 p) const {
  Vec2 screen = Screen::size();
  // The draw list is built afresh for each raycast, so the hit matches the scene as it is now,
  // including changes by earlier callbacks.
  DrawList list = buildDrawList(Runtime::current(), screen);
  if (const DrawItem* ui = hitUi(list, p, DrawLayer::Ui)) return {ui->object, false};
  // World colliders: highest sorting order first, later in the hierarchy first on ties.
  Vec2 world = Camera::mainView().screenToWorld(p, screen);
  std::vector<Collider*> hits;
  for (Collider* c : Runtime::current().findObjectsOfType<Collider>())
    if (c->isActiveAndEnabled() && pressReaches(*c, world)) hits.push_back(c);
  if (!hits.empty()) {
    // Starts from the last hit and moves only to a strictly higher order: with orders 0, 5, 5 the
    // third collider wins.
    Collider* best = hits.back();
    int bestOrder = sortingOrderOf(best->gameObject());
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
      int o = sortingOrderOf((*it)->gameObject());
      if (o > bestOrder) {
        best = *it;
        bestOrder = o;
      }
    }
    return {&best->gameObject(), true};
  }
  if (const DrawItem* ui = hitUi(list, p, DrawLayer::UiBehindWorld)) return {ui->object, false};
  return {};
}

GameObject* EventSystem::hitTest(Vec2 screenPoint) const {
  Hit h = raycast(screenPoint);
  // A world hit is returned as it is; only UI hits climb to a receiving ancestor.
  return h.world ? h.object : (h.object ? receiverOf(h.object) : nullptr);
}

// Reads target_ and pressPosition_, so press sets both before it builds its event.
PointerEvent EventSystem::event(Vec2 p, Vec2 delta) const {
  PointerEvent e;
  e.pointerId = finger_;
  e.position = p;
  e.delta = delta;
  e.pressPosition = pressPosition_;
  e.pressTarget = target_.get();
  e.time = Runtime::current().time().time;
  return e;
}

void EventSystem::forTarget(const std::function<void(Component&)>& fn) {
  // Loops over a copy because the erase below changes gesture_.
  auto list = gesture_;
  for (auto& ref : list) {
    Component* c = ref.get();
    if (!c) continue;
    if (!c->isActiveAndEnabled()) {
      // Switched off during the gesture: it is out for good.
      std::erase_if(gesture_, [&](const Ref<Component>& r) { return r.get() == c || !r.get(); });
      continue;
    }
    fn(*c);
  }
}

void EventSystem::press(Vec2 p) {
  held_ = true;
  dragging_ = false;
  pressedThisFrame_ = true;
  position_ = pressPosition_ = lastReported_ = p;
  Hit h = raycast(p);
  GameObject* target = h.world ? h.object : (h.object ? receiverOf(h.object) : nullptr);
  target_ = Ref<GameObject>(target);
  targetIsWorld_ = h.world;
  gesture_.clear();
  if (!target) {
    // A press on nothing drops the selection, but held_ stays true: other fingers are still
    // ignored until this one is released.
    selected_.reset();
    return;
  }
  selected_ = Ref<GameObject>(target);
  // Only components enabled now join; one switched on later in the gesture hears none of it.
  for (auto& c : target->components())
    if (c->isActiveAndEnabled()) gesture_.emplace_back(c.get());
  if (auto* b = target->getComponent<Button>(); b && b->isInteractable()) b->setPressed(true);
  PointerEvent ev = event(p, {0, 0});
  forTarget([&](Component& c) { c.onPointerDown(ev); });
}

void EventSystem::drag(Vec2 p) {
  position_ = p;
  if (!target_.get()) return;
  if (!dragging_) {
    // There is no distance threshold: the first change of position starts the drag, and its begin
    // event carries the press position.
    if (p == pressPosition_) return;
    dragging_ = true;
    PointerEvent begin = event(pressPosition_, {0, 0});
    forTarget([&](Component& c) { c.onBeginDrag(begin); });
  }
  // Pressed at x = 10 and moved to 13, then 15, the deltas are 3 and 2, which add up to the full
  // movement.
  PointerEvent ev = event(p, p - lastReported_);
  lastReported_ = p;
  forTarget([&](Component& c) { c.onDrag(ev); });
}

void EventSystem::release(Vec2 p) {
  // A release away from the last position first reports that movement as a drag, so the deltas
  // stay complete.
  if (p != position_) drag(p);
  held_ = false;
  releasedThisFrame_ = true;
  finger_ = -1;
  GameObject* target = target_.get();
  if (target) {
    // Does not ask isInteractable, so a button that stopped being interactable while held is
    // released too.
    if (auto* b = target->getComponent<Button>()) b->setPressed(false);
    PointerEvent ev = event(p, {0, 0});
    forTarget([&](Component& c) { c.onPointerUp(ev); });
    // The drag end follows the pointer up, and having dragged does not rule out the click below.
    if (dragging_) forTarget([&](Component& c) { c.onEndDrag(ev); });
    // A click needs the release over the element that was pressed.
    if (target_.get() && hitTest(p) == target_.get()) forTarget([&](Component& c) { c.onPointerClick(ev); });
  }
  dragging_ = false;
  // Cleared last, because the callbacks and the click test above still need the target and its
  // list.
  target_.reset();
  gesture_.clear();
}

}  // namespace engine
