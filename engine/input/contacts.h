#pragma once
#include <vector>

#include "engine/core/handle.h"
#include "engine/input/collider.h"

namespace engine {

class Runtime;

// Trigger contacts between every pair of active, enabled colliders. Begin is reported once when a
// pair starts to overlap and end once when it stops, or when either collider is disabled, its
// object deactivated or destroyed (then only the side still there hears of it).
class ContactSystem {
 public:
  // Registers the contact pass with the runtime's Contacts phase.
  static void install(Runtime& rt);
  // Runs one contact pass (the runtime does this every frame).
  void update();
  size_t activePairs() const { return pairs_.size(); }

 private:
  struct Pair {
    Ref<Collider> a, b;
  };
  std::vector<Pair> pairs_;
  // Every collider of the loaded scenes in hierarchy order, found again only when the tree changed.
  std::vector<Ref<Collider>> known_;
  uint64_t knownVersion_ = ~uint64_t(0);
};

}  // namespace engine
