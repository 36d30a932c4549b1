#pragma once
#include <string>
#include <vector>

#include "engine/core/fields.h"

namespace engine {

// What an editor would configure as an event: an ordered list of calls, each a target component,
// an operation that its type registered by name, and optional plain arguments. In scene data:
//   [{"target": "#/Controller:Face2_Treatment", "call": "Module1StartFunction"}]
struct CallbackList {
  struct Call {
    Ref<Component> target;
    std::string call;
    json args = json::array();
  };
  std::vector<Call> calls;

  bool empty() const { return calls.empty(); }
  // Invokes every call in order; a call whose target is gone is skipped with a log line.
  void invoke() const;
  // Adds a call made in code.
  void add(Component& target, std::string op, json args = json::array());
};

template <>
struct FieldCodec<CallbackList> {
  static const char* typeName() { return "callback list ([{\"target\": \"#/Obj:Type\", \"call\": \"Op\"}])"; }
  static void load(CallbackList& v, const json& j, LoadContext& ctx);
  static json save(const CallbackList& v);
  static void copy(CallbackList& d, const CallbackList& s, const CloneMap& m);
};

}  // namespace engine
