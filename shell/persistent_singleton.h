#pragma once
#include <string>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/runtime.h"

// Keep-alive singleton base of the ad service and its app-open advert manager. Instance() finds
// the live one, or one in the loaded scenes, or makes one on a new object; a second one placed in
// a later scene removes itself.
template <class T>
class PersistentSingleton : public engine::Component {
 public:
  static T& Instance() {
    if (T* t = _instance.get()) return *t;
    if (T* found = engine::Runtime::current().findObjectOfType<T>(true)) {
      _instance = engine::Ref<T>(found);
      return *found;
    }
    engine::GameObject& obj = engine::Runtime::current().activeScene().create(T::kObjectName);
    T& made = obj.addComponent<T>();
    return made;
  }
  static bool exists() { return _instance.get() != nullptr; }

  void awake() override {
    if (!_instance) {
      _instance = engine::Ref<T>(static_cast<T*>(this));
      engine::Runtime::current().dontDestroyOnLoad(gameObject());
    } else if (_instance.get() != this) {
      gameObject().destroy();
    }
  }

 protected:
  static inline engine::Ref<T> _instance;
};
