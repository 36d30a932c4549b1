#pragma once
#include <functional>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/component.h"

namespace engine {

// A pressable UI element. The input module marks it pressed while the pointer holds it and calls
// click() (through onPointerClick) when the press ends on it. While pressed, everything drawn in
// the button's subtree is multiplied by pressedColor; while not interactable (its own flag or a
// CanvasGroup above it), by disabledColor, and clicks do nothing.
class Button : public Component {
 public:
  bool interactable = true;
  CallbackList onClick;
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.7f, 0.7f, 0.7f, 0.6f};

  // Adds a listener called on every click after onClick; returns an id for removeListener.
  int addListener(std::function<void()> fn);
  void removeListener(int id);
  void removeAllListeners() { listeners_.clear(); }

  // Interactable, enabled and not switched off by a CanvasGroup above it.
  bool isInteractable() const;
  bool pressed() const { return pressed_; }
  void setPressed(bool on) { pressed_ = on; }
  // The colour the button's subtree is multiplied by now.
  Color stateTint() const;

  // Runs onClick, then the code listeners, when interactable.
  void click();
  bool receivesPointer() const override { return true; }
  void onPointerClick(const PointerEvent&) override { click(); }
  void onDisable() override { pressed_ = false; }

 private:
  struct Listener {
    int id;
    std::function<void()> fn;
  };
  std::vector<Listener> listeners_;
  int nextId_ = 1;
  bool pressed_ = false;
};

}  // namespace engine
