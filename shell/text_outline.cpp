#include "shell/text_outline.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

using namespace engine;

namespace {
constexpr const char* kCopyName = "~outline";
}

// Builds the copies in front of the object's own children; the own text stops drawing.
void TextOutline::awake() {
  UiText* text = gameObject().getComponent<UiText>();
  if (!text) {
    Log::warn("TextOutline on '" + gameObject().path() + "' has no UiText to outline");
    return;
  }
  source_ = Ref<UiText>(text);
  int n = std::clamp(samples, 4, 32);
  for (int i = 0; i <= n; ++i) {
    std::string name = std::string(kCopyName) + std::to_string(i);
    // A clone of an outlined caption brings its copies along: take them over.
    GameObject* existing = gameObject().child(size_t(i));
    if (existing && existing->name == name && existing->getComponent<UiText>()) {
      copies_.emplace_back(existing->getComponent<UiText>());
      continue;
    }
    auto obj = std::make_unique<GameObject>(name);
    if (i < n) {
      double a = 2 * std::numbers::pi * i / n;
      obj->transform().localPosition = {float(width * std::cos(a)), float(width * std::sin(a)), 0};
    }
    UiText& copy = obj->addComponent<UiText>();
    copy.raycastTarget = false;
    GameObject& placed = gameObject().addChild(std::move(obj));
    placed.setSiblingIndex(size_t(i));
    copies_.emplace_back(&copy);
  }
  sync();
  text->setEnabled(false);
}

void TextOutline::lateUpdate() { sync(); }

// Copies the caption, its size and alignment, and the colours with the caption's alpha.
void TextOutline::sync() {
  UiText* src = source_.get();
  if (!src) return;
  for (size_t i = 0; i < copies_.size(); ++i) {
    UiText* c = copies_[i].get();
    if (!c) continue;
    bool face = i + 1 == copies_.size();
    if (c->text != src->text) c->text = src->text;
    c->fontSize = src->fontSize;
    c->alignment = src->alignment;
    c->color = face ? src->color : Color{color.r, color.g, color.b, color.a * src->color.a};
  }
}
