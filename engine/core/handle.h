#pragma once
#include <memory>

namespace engine {

// Shared liveness flag: objects and components own one and clear it when they are destroyed, so
// every Ref to them reads as missing from then on instead of dangling.
using AliveToken = std::shared_ptr<bool>;
inline AliveToken makeAliveToken() { return std::make_shared<bool>(true); }

// A non-owning reference to a GameObject or Component that knows when its target is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), alive_(p ? p->aliveToken() : AliveToken{}) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.get()), alive_(o.get() ? o.get()->aliveToken() : AliveToken{}) {}

  T* get() const { return alive_ && *alive_ ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Ref(); }

 private:
  T* ptr_ = nullptr;
  AliveToken alive_;
};

}  // namespace engine
