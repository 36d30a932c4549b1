#include "components/drag.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/callback_list.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/fx/animation.h"
#include "engine/input/collider.h"
#include "engine/input/event_system.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "pipeline/modules_control.h"

using namespace engine;

// Adds a code listener; the id removes it again.
int ActionEvent::add(std::function<void()> fn) {
  listeners_.push_back({nextId_, std::move(fn)});
  return nextId_++;
}

// Removes the listener with this id (an unknown id does nothing).
void ActionEvent::remove(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

// Calls the configured calls, then every code listener.
void ActionEvent::raise() const {
  if (!calls.empty()) calls.invoke();
  // Copy: a listener may remove itself.
  auto list = listeners_;
  for (auto& l : list)
    if (l.fn) l.fn();
}

// ---- PointerDragBase

// Only one touch is followed, for the whole application, from the first pointer component on.
void PointerDragBase::start() {
  if (EventSystem* es = EventSystem::current()) es->setMultiTouch(false);
}

// The pointer in the world, at the depth of screenPoint.
Vec3 PointerDragBase::pointerWorld(const PointerEvent& e) const {
  Vec2 w = Camera::mainView().screenToWorld(e.position, Screen::size());
  return {w.x, w.y, screenPoint.z};
}

// Keeps the object at pointer + grab offset.
void PointerDragBase::followPointer(const PointerEvent& e) { transform().setPosition(pointerWorld(e) + offset); }

// The cursor comes back when a drag starts or ends (mouse builds hide it elsewhere).
void PointerDragBase::showCursor() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_ENABLE);
}

// Press: remember the grab offset (and, but for DragSelection, where the object was).
void PointerDragBase::onPointerDown(const PointerEvent& e) {
  offset = transform().position() - pointerWorld(e);
  showCursor();
  ActionDownEvent.raise();
  if (remembersPressPosition()) pos = transform().position();
}

// ---- Drag

// Every frame while held: follow the finger.
void Drag::onPointerDrag(const PointerEvent& e) {
  followPointer(e);
  ActionMoveEvent.raise();
}

// Release: back exactly where the press found it.
void Drag::onPointerUp(const PointerEvent&) {
  showCursor();
  ActionUpEvent.raise();
  transform().setPosition(pos);
}

// ---- DragSelection

// Every frame while held: follow the finger; "bg" keeps to its rail.
void DragSelection::onPointerDrag(const PointerEvent& e) {
  followPointer(e);
  ActionMoveEvent.raise();
  if (gameObject().name != "bg") return;
  Transform& t = transform();
  t.localPosition = {std::clamp(t.localPosition.x, -kRailLimit, kRailLimit), kRailY, 0};
}

// Release: the object stays where it is.
void DragSelection::onPointerUp(const PointerEvent&) {
  showCursor();
  ActionUpEvent.raise();
}

// ---- Face5_Drag

// The bandage stops being draggable: its Face5_Drag and collider go at the end of the frame.
void Face5_Drag::detachFrom(std::string_view name) {
  GameObject* o = Runtime::current().find(name);
  if (!o) return;
  if (auto* d = o->getComponent<Face5_Drag>()) d->destroy();
  if (auto* c = o->getComponent<BoxCollider2D>()) c->destroy();
}

// Strictly inside the drawn bounds of the "FaceBandage" sprite.
bool Face5_Drag::insideFaceBandage(Vec2 p) const {
  GameObject* face = Runtime::current().find("FaceBandage");
  const SpriteRenderer* r = face ? face->getComponent<SpriteRenderer>() : nullptr;
  if (!r) return false;
  Rect b = r->bounds();
  return p.x > b.min.x && p.x < b.max.x && p.y > b.min.y && p.y < b.max.y;
}

// Every frame while held: follow the finger, then see whether the bandage has reached its place.
void Face5_Drag::onPointerDrag(const PointerEvent& e) {
  // Once dropped in place the bandage belongs to the level, even within this frame.
  if (pendingDestroy()) return;
  followPointer(e);
  Vec2 p = transform().position().xy();
  const std::string& name = gameObject().name;
  struct Drop {
    const char* object;
    const char* sequence;
  };
  static constexpr Drop kLevel5[] = {{"Bandage_1", "BD1_Wait"}, {"Bandage_L2", "BD2_Wait"}, {"Bandage_L3", "BD3_Wait"}};
  for (const Drop& d : kLevel5)
    if (name == d.object && inBandageZone(p)) {
      detachFrom(d.object);
      callOperationOnType("Face5_Treatment", d.sequence);
    }
  if (name == "BandageDrag" && insideFaceBandage(p)) {
    detachFrom("BandageDrag");
    callOperationOnType("Face10_Treatment", "Apply_Bandage");
  }
  ActionMoveEvent.raise();
}

// Release: back where the press found it (a bandage in place has no Face5_Drag any more).
void Face5_Drag::onPointerUp(const PointerEvent&) {
  showCursor();
  ActionUpEvent.raise();
  transform().setPosition(pos);
}

// ---- Draggable

// Caches the element's transform.
void Draggable::start() { m_transform = &transform(); }

// A drag over the element plays its animation.
void Draggable::onDrag(const PointerEvent&) {
  auto* anim = gameObject().getComponent<Animation>();
  if (!anim) return;
  anim->setEnabled(true);
  if (!anim->isPlaying()) anim->play();
}

// The drag ends: the animation stops and switches off.
void Draggable::onEndDrag(const PointerEvent&) {
  auto* anim = gameObject().getComponent<Animation>();
  if (!anim) return;
  anim->stop();
  anim->setEnabled(false);
}

// ---- registration

namespace {
template <class T>
// The fields the three pointer components share, in their order.
void describePointerDrag(TypeBuilder<T>& b) {
  b.field("screenPoint", &T::screenPoint)
      .field("offset", &T::offset)
      .field("ActionDownEvent", &T::ActionDownEvent)
      .field("ActionMoveEvent", &T::ActionMoveEvent)
      .field("ActionUpEvent", &T::ActionUpEvent)
      .field("pos", &T::pos)
      .field("flag", &T::flag);
}
}  // namespace

// Registers Drag, DragSelection, Face5_Drag and Draggable.
void registerDragTypes() {
  registerType<Drag>("Drag", [](TypeBuilder<Drag>& b) { describePointerDrag(b); });
  registerType<DragSelection>("DragSelection", [](TypeBuilder<DragSelection>& b) { describePointerDrag(b); });
  registerType<Face5_Drag>("Face5_Drag", [](TypeBuilder<Face5_Drag>& b) { describePointerDrag(b); });
  registerType<Draggable>("Draggable", [](TypeBuilder<Draggable>& b) { b.field("vec", &Draggable::vec); });
}
