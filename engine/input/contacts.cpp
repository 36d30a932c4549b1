#include "engine/input/contacts.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"

namespace engine {

namespace {
bool participates(const Collider* c) { return c && c->isActiveAndEnabled(); }

// Tells every live component of `self`'s object about `other`.
void notify(Collider& self, Collider& other, bool begin) {
  if (!self.gameObject().activeInHierarchy()) return;
  std::vector<Ref<Component>> comps;
  for (auto& c : self.gameObject().components()) comps.emplace_back(c.get());
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (begin)
      c->onTriggerEnter(other);
    else
      c->onTriggerExit(other);
  }
}
// A begun contact in the step trace, the two objects in path order so a run reads the same each time.
void traceContact(Collider& a, Collider& b) {
  std::string pa = a.gameObject().path(), pb = b.gameObject().path();
  if (pb < pa) Trace::step("contact", b.gameObject(), {{"with", pa}});
  else Trace::step("contact", a.gameObject(), {{"with", pb}});
}
}  // namespace

void ContactSystem::install(Runtime& rt) {
  auto sys = std::make_shared<ContactSystem>();
  rt.addSystem(Phase::Contacts, "contacts", [sys] { sys->update(); });
}

void ContactSystem::update() {
  if (knownVersion_ != GameObject::structureVersion()) {
    knownVersion_ = GameObject::structureVersion();
    known_.clear();
    for (Collider* c : Runtime::current().findObjectsOfType<Collider>()) known_.emplace_back(c);
  }
  std::vector<Collider*> live;
  live.reserve(known_.size());
  for (auto& ref : known_)
    if (Collider* c = ref.get(); participates(c)) live.push_back(c);
  // Each box is placed once per pass, not once per pair.
  std::vector<std::array<Vec2, 4>> corners;
  corners.reserve(live.size());
  for (Collider* c : live) corners.push_back(c->worldCorners());

  // Pairs that ended: no longer overlapping, or a side left the game.
  std::vector<Pair> kept;
  std::vector<Pair> ended;
  for (auto& p : pairs_) {
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    if (participates(a) && participates(b) && a->overlaps(*b))
      kept.push_back(p);
    else
      ended.push_back(p);
  }
  pairs_ = std::move(kept);
  for (auto& p : ended) {
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    if (a && b) {
      // A disabled or inactive side hears nothing; the other side still hears the end.
      if (participates(a) || a->gameObject().activeInHierarchy()) notify(*a, *b, false);
      if (participates(b) || b->gameObject().activeInHierarchy()) notify(*b, *a, false);
    }
  }

  auto known = [&](Collider* a, Collider* b) {
    for (auto& p : pairs_)
      if ((p.a.get() == a && p.b.get() == b) || (p.a.get() == b && p.b.get() == a)) return true;
    return false;
  };
  std::vector<Pair> begun;
  for (size_t i = 0; i < live.size(); ++i)
    for (size_t j = i + 1; j < live.size(); ++j) {
      Collider* a = live[i];
      Collider* b = live[j];
      if (&a->gameObject() == &b->gameObject()) continue;
      if (!Collider::cornersOverlap(corners[i], corners[j]) || known(a, b)) continue;
      pairs_.push_back(Pair{Ref<Collider>(a), Ref<Collider>(b)});
      begun.push_back(pairs_.back());
    }
  for (auto& p : begun) {
    if (Trace::steps() && p.a && p.b) traceContact(*p.a, *p.b);
    // A begin handler may switch the other collider off; then its side is not told.
    if (Collider* a = p.a.get(); a && participates(a) && p.b.get()) notify(*a, *p.b, true);
    if (Collider* b = p.b.get(); b && participates(b) && p.a.get()) notify(*b, *p.a, true);
  }
}

}  // namespace engine
