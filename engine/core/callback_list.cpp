/*
 * Runs lists of named calls on components, and loads, saves and clones those lists. Each call goes
 * through callOperation, which looks the name up in the target's type description, so a call from
 * a list and one made directly fail in the same logged way. Loading has two stages: the shape of
 * an entry is checked at once and throws FieldError, while its target and operation are checked in
 * a deferred step that reports through the context, once the objects of the file exist.
 */
#include "engine/core/callback_list.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

void CallbackList::invoke() const {
  // Copy: a call may change the list's owner.
  auto list = calls;
  for (auto& c : list) {
    // The target is read anew for each entry, so one that went away during an earlier call is
    // skipped and the rest still run.
    Component* t = c.target.get();
    if (!t) {
      Log::warn("callback '" + c.call + "' skipped: its target is gone");
      continue;
    }
    callOperation(*t, c.call, c.args);
  }
}

bool callOperation(Component& target, std::string_view op, const json& args) {
  const Operation* operation = target.type().operation(op);
  if (!operation) {
    Log::error("component " + target.typeName() + " on '" + target.gameObject().path() + "' has no operation '" + std::string(op) + "'");
    return false;
  }
  // Catches what derives from std::exception, such as the FieldError for an argument of the wrong
  // type, so one failing call does not stop the rest of a list.
  try {
    operation->invoke(target, args);
  } catch (const std::exception& e) {
    Log::error(target.typeName() + "." + std::string(op) + " on '" + target.gameObject().path() + "' failed: " + e.what());
    return false;
  }
  return true;
}

bool callOperationOnType(std::string_view typeName, std::string_view op, const json& args) {
  if (!Runtime::exists()) return false;
  Component* found = nullptr;
  Runtime::current().forEachObject([&](GameObject& o) {
    // The first match is kept; objects visited after it change nothing.
    if (!found && o.activeInHierarchy()) found = o.getComponentByTypeName(typeName);
  }, false);
  if (!found) {
    Log::info(std::string(typeName) + " is not in this scene: its " + std::string(op) + " is skipped");
    return false;
  }
  return callOperation(*found, op, args);
}

void CallbackList::add(Component& target, std::string op, json args) {
  calls.push_back(Call{Ref<Component>(&target), std::move(op), std::move(args)});
}

void FieldCodec<CallbackList>::load(CallbackList& v, const json& j, LoadContext& ctx) {
  if (!j.is_array()) throw FieldError(std::string("expected a ") + typeName() + ", got " + shownValue(j));
  v.calls.clear();
  // Sized once before the loop: the deferred steps below hold addresses of these elements, which
  // growing the list would move.
  v.calls.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    const json& e = j[i];
    std::string at = "call [" + std::to_string(i) + "]";
    if (!e.is_object() || !e.contains("target") || !e.contains("call") || !e["target"].is_string() || !e["call"].is_string())
      throw FieldError(at + ": expected {\"target\": \"#/Obj:Type\", \"call\": \"Operation\"}, got " + shownValue(e));
    for (auto& [k, val] : e.items())
      if (k != "target" && k != "call" && k != "args") throw FieldError(at + ": unknown key '" + k + "'");
    CallbackList::Call& call = v.calls[i];
    call.call = e["call"].get<std::string>();
    // A lone value becomes a list of one: 5 is stored as [5] and counts as one argument in the
    // check below.
    if (e.contains("args")) call.args = e["args"].is_array() ? e["args"] : json::array({e["args"]});
    RefPath p = RefPath::parse(e["target"].get<std::string>());
    if (p.component.empty()) throw FieldError(at + ": the target names no component (\"#/Obj:Type\")");
    CallbackList::Call* slot = &call;
    ctx.defer([slot, p, at, &ctx] {
      GameObject* o = resolveRefObject(p, ctx);
      if (!o) return;
      Component* c = o->getComponentByTypeName(p.component);
      if (!c) {
        ctx.error(at + ": object '#/" + p.object + "' has no component " + p.component);
        return;
      }
      const Operation* op = c->type().operation(slot->call);
      if (!op) {
        std::string known;
        for (const TypeInfo* t = &c->type(); t; t = t->base)
          for (auto& [n, o2] : t->operations) known += (known.empty() ? "" : ", ") + n;
        ctx.error(at + ": " + p.component + " has no operation '" + slot->call + "'" + (known.empty() ? "" : " (it offers " + known + ")"));
        return;
      }
      // With arity 1 and maxArity 3, one to three arguments pass; with maxArity left at 0, exactly
      // one does.
      if (!op->takes(slot->args.size()))
        ctx.error(at + ": operation '" + slot->call + "' takes " + std::to_string(op->arity) +
                  (op->maxArity > op->arity ? " to " + std::to_string(op->maxArity) : std::string()) + " argument(s), " +
                  std::to_string(slot->args.size()) + " given");
      slot->target = Ref<Component>(c);
    });
  }
}

json FieldCodec<CallbackList>::save(const CallbackList& v) {
  json a = json::array();
  for (auto& c : v.calls) {
    json e = {{"target", c.target.get() ? json(componentRefText(c.target.get())) : json()}, {"call", c.call}};
    if (!c.args.empty()) e["args"] = c.args;
    a.push_back(e);
  }
  return a;
}

void FieldCodec<CallbackList>::copy(CallbackList& d, const CallbackList& s, const CloneMap& m) {
  d.calls = s.calls;
  // Targets inside the cloned subtree move to their copies; others map to themselves.
  for (auto& c : d.calls)
    if (c.target.get()) c.target = Ref<Component>(m.map(c.target.get()));
}

}  // namespace engine
