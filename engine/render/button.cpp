#include "engine/render/button.h"

#include "engine/core/game_object.h"
#include "engine/render/canvas.h"

namespace engine {

// Stores a code listener.
int Button::addListener(std::function<void()> fn) {
  listeners_.push_back({nextId_, std::move(fn)});
  return nextId_++;
}

// Drops a code listener by id.
void Button::removeListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

// Walks up to the canvas looking for a group that switches input off.
bool Button::isInteractable() const {
  if (!interactable || !enabled()) return false;
  for (const GameObject* o = &gameObject(); o; o = o->parent()) {
    for (CanvasGroup* g : o->getComponents<CanvasGroup>())
      if (g->enabled() && !g->interactable) return false;
    if (o->getComponent<Canvas>()) break;
  }
  return true;
}

// Disabled beats pressed: a switched-off button never looks pressed.
Color Button::stateTint() const {
  if (!isInteractable()) return disabledColor;
  if (pressed_) return pressedColor;
  return {};
}

// A copy of the listeners runs, so a listener may add or remove listeners.
void Button::click() {
  if (!isInteractable() || !gameObject().activeInHierarchy()) return;
  onClick.invoke();
  auto listeners = listeners_;
  for (auto& l : listeners) l.fn();
}

}  // namespace engine
