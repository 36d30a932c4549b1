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

// Calls operation `op` of a component as a callback list would, whether the component is switched
// on or not: being switched off stops a component's frame hooks and input, not the calls made to
// it. A missing operation or a failing call is logged; true when the operation ran.
bool callOperation(Component& target, std::string_view op, const json& args = json::array());

// Calls `op` on the first component of the registered type `typeName` (or a type derived from it)
// on an active object of the loaded scenes, switched on or not. A scene without one skips the call
// with an info line; true when the operation ran.
bool callOperationOnType(std::string_view typeName, std::string_view op, const json& args = json::array());

template <>
struct FieldCodec<CallbackList> {
  static const char* typeName() { return "callback list ([{\"target\": \"#/Obj:Type\", \"call\": \"Op\"}])"; }
  static void load(CallbackList& v, const json& j, LoadContext& ctx);
  static json save(const CallbackList& v);
  static void copy(CallbackList& d, const CallbackList& s, const CloneMap& m);
};

}  // namespace engine
