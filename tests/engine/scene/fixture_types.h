#pragma once
#include <string>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"

// Component types that the scene fixtures are written with: one field of every kind the loader
// must handle, operations for callback lists, and a required reference.
namespace fixture {

enum class Mode { None = 0, MakeOver = 1, PimplePinch = 2 };

// A plain record inside a list, holding references of its own.
struct Item {
  std::string label;
  float weight = 1;
  engine::Ref<engine::GameObject> marker;
  std::vector<engine::Ref<engine::GameObject>> tools;
  static void describe(engine::FieldListBuilder<Item>& b);
};

// Offers operations that callback lists call.
struct Counter : engine::Component {
  int total = 0;
  std::vector<std::string> calls;
  void Add(int n) {
    total += n;
    calls.push_back("Add " + std::to_string(n));
  }
  void Reset() {
    total = 0;
    calls.push_back("Reset");
  }
};

// A field of every kind.
struct Probe : engine::Component {
  int count = 0;
  float speed = 1.5f;
  bool flag = false;
  std::string label;
  engine::Vec2 size{1, 1};
  engine::Color tint;
  Mode mode = Mode::None;
  std::vector<int> numbers;
  std::vector<Item> items;
  Item item;
  engine::Ref<engine::GameObject> target;
  engine::Ref<Probe> peer;
  engine::Ref<Counter> counter;
  engine::CallbackList onDone;
};

// Cannot work without its target.
struct Needy : engine::Component {
  engine::Ref<engine::GameObject> target;
  int level = 0;
};

// Registers Counter, Probe and Needy under those names.
void registerTypes();

}  // namespace fixture

template <>
struct engine::EnumNames<fixture::Mode> {
  static constexpr std::pair<const char*, fixture::Mode> values[] = {
      {"None", fixture::Mode::None}, {"MakeOver", fixture::Mode::MakeOver}, {"PimplePinch", fixture::Mode::PimplePinch}};
};
