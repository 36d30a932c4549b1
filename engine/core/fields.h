#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace engine {

using json = nlohmann::json;

// A value from scene data as a message shows it: valid UTF-8 and at most about 60 characters,
// however large or deep the value.
std::string shownValue(const json& v);
// A text from scene data (a name, a path) as a message quotes it: a megabyte of it shows its start.
std::string shortText(std::string_view s);

// A bad value in scene data. The loader adds the file and object path.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the scene loader offers a field while it reads one component: deferred reference
// resolution (references may point at objects read later) and error reporting.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Finds the object at a "#/A/B" path, or nullptr.
  virtual GameObject* resolveObject(std::string_view path) = 0;
  // Runs `fix` once every object of the file exists.
  virtual void defer(std::function<void()> fix) = 0;
  // Reports an error at the current file, object and field.
  virtual void error(const std::string& message) = 0;
  // Where reading is now (file and object), for messages.
  virtual std::string where() const = 0;

  // The field being read, as a path through records and lists: "data[2].sprite".
  void pushField(const std::string& part) { fieldPath_.push_back(part); }
  void popField() { fieldPath_.pop_back(); }
  std::string fieldPath() const {
    std::string s;
    for (auto& p : fieldPath_) s += (s.empty() || p[0] == '[' ? "" : ".") + p;
    return s;
  }

 private:
  std::vector<std::string> fieldPath_;
};

// Maps originals to copies while a subtree is cloned, so references inside it follow the copy.
struct CloneMap {
  std::unordered_map<const GameObject*, GameObject*> objects;
  std::unordered_map<const Component*, Component*> components;
  GameObject* map(GameObject* o) const {
    auto it = objects.find(o);
    return it == objects.end() ? o : it->second;
  }
  Component* map(Component* c) const {
    auto it = components.find(c);
    return it == components.end() ? c : it->second;
  }
};

// How one C++ value type is read from scene data, written back and cloned. Specialise
// FieldCodec<V> for a new field type (assets and other modules add their own).
template <class V, class Enable = void>
struct FieldCodec;

// One described field of a component or record.
struct FieldInfo {
  std::string name;
  std::string typeName;
  bool required = false;
  std::function<void*(void*)> access;
  std::function<void(void*, const json&, LoadContext&)> load;
  std::function<json(const void*)> save;
  std::function<void(void*, const void*, const CloneMap&)> copy;
};

// A named operation that callback lists, buttons and other components can call.
struct Operation {
  std::string name;
  size_t arity = 0;
  std::function<void(Component&, const json& args)> invoke;
  size_t maxArity = 0;  // above arity: an operation with several forms takes arity..maxArity arguments

  bool takes(size_t count) const { return count == arity || (count > arity && count <= maxArity); }
};

// The description of one component type: its name, how to make one, its fields and operations.
struct TypeInfo {
  std::string name;
  std::type_index cppType = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::map<std::string, Operation, std::less<>> operations;
  const TypeInfo* base = nullptr;

  bool isA(const TypeInfo& other) const;
  const FieldInfo* field(std::string_view n) const;
  const Operation* operation(std::string_view n) const;
  // Every field including those of base types, base first.
  std::vector<const FieldInfo*> allFields() const;
};

// Every known component type, by name and by C++ type.
struct TypeRegistry {
  static TypeRegistry& instance();
  TypeInfo& add(TypeInfo info);
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index t) const;
  // The description of `t`, creating a bare one (no fields, not loadable) for types never described.
  const TypeInfo& ensure(std::type_index t);
  std::vector<const TypeInfo*> all() const;

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// Builds a field list for T (a component or a plain record) from member pointers.
template <class T>
class FieldListBuilder {
 public:
  explicit FieldListBuilder(std::vector<FieldInfo>& out) : out_(out) {}

  // `member` may belong to a base class of T.
  template <class V, class C>
    requires std::is_base_of_v<C, T>
  FieldListBuilder& field(std::string name, V C::*member, bool required = false) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = FieldCodec<V>::typeName();
    f.required = required;
    f.access = [member](void* o) -> void* { return &(static_cast<C*>(static_cast<T*>(o))->*member); };
    f.load = [](void* v, const json& j, LoadContext& ctx) { FieldCodec<V>::load(*static_cast<V*>(v), j, ctx); };
    f.save = [](const void* v) { return FieldCodec<V>::save(*static_cast<const V*>(v)); };
    f.copy = [](void* d, const void* s, const CloneMap& m) {
      FieldCodec<V>::copy(*static_cast<V*>(d), *static_cast<const V*>(s), m);
    };
    out_.push_back(std::move(f));
    return *this;
  }
  template <class V, class C>
    requires std::is_base_of_v<C, T>
  FieldListBuilder& required(std::string name, V C::*member) { return field(std::move(name), member, true); }

 protected:
  std::vector<FieldInfo>& out_;
};

// Describes a component type: fields plus operations.
template <class T>
class TypeBuilder : public FieldListBuilder<T> {
 public:
  explicit TypeBuilder(TypeInfo& info) : FieldListBuilder<T>(info.fields), info_(info) {}

  // An operation without arguments: void T::op() (or a base class's).
  template <class C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& op(std::string name, void (C::*fn)()) {
    info_.operations[name] = Operation{name, 0, [fn](Component& c, const json&) { (static_cast<C&>(static_cast<T&>(c)).*fn)(); }};
    return *this;
  }
  // An operation with one plain argument (bool, int, float, string).
  template <class C, class A>
    requires std::is_base_of_v<C, T>
  TypeBuilder& op(std::string name, void (C::*fn)(A)) {
    using Arg = std::decay_t<A>;
    info_.operations[name] = Operation{name, 1, [fn, name](Component& c, const json& args) {
      const json& a = args.is_array() ? (args.empty() ? json() : args[0]) : args;
      (static_cast<C&>(static_cast<T&>(c)).*fn)(argument<Arg>(a, name));
    }};
    return *this;
  }
  // A timed routine, named once: calling the operation starts `body` on the component under the
  // operation's name, as its own routine.
  template <class C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& routine(std::string name, Routine (C::*body)()) {
    info_.operations[name] = Operation{name, 0, [body, name](Component& c, const json&) {
      c.startRoutine(name, (static_cast<C&>(static_cast<T&>(c)).*body)());
    }};
    return *this;
  }
  // The same for a routine body that takes fixed arguments: `body` makes the routine.
  TypeBuilder& routine(std::string name, std::function<Routine(T&)> body) {
    info_.operations[name] = Operation{name, 0, [body, name](Component& c, const json&) {
      T& t = static_cast<T&>(c);
      t.startRoutine(name, body(t));
    }};
    return *this;
  }
  // Any other shape: a function that takes the JSON arguments.
  TypeBuilder& op(std::string name, size_t arity, std::function<void(T&, const json&)> fn) {
    info_.operations[name] = Operation{name, arity, [fn](Component& c, const json& a) { fn(static_cast<T&>(c), a); }};
    return *this;
  }
  // An operation with several forms: it takes from `minArity` to `maxArity` JSON arguments.
  TypeBuilder& op(std::string name, size_t minArity, size_t maxArity, std::function<void(T&, const json&)> fn) {
    op(name, minArity, std::move(fn));
    info_.operations[name].maxArity = maxArity;
    return *this;
  }
  template <class B>
  TypeBuilder& base() {
    info_.base = TypeRegistry::instance().find(typeid(B));
    return *this;
  }

 private:
  template <class Arg>
  static Arg argument(const json& a, const std::string& op) {
    try {
      if (a.is_null()) return Arg{};
      return a.get<Arg>();
    } catch (const json::exception&) {
      throw FieldError("operation '" + op + "' expects a " + FieldCodec<Arg>::typeName() + " argument, got " + shownValue(a));
    }
  }
  TypeInfo& info_;
};

// Registers component type T under `name`, described by `describe(TypeBuilder<T>&)`.
template <class T>
TypeInfo& registerType(std::string name, const std::function<void(TypeBuilder<T>&)>& describe = {}) {
  TypeInfo info;
  info.name = std::move(name);
  info.cppType = typeid(T);
  if constexpr (std::is_default_constructible_v<T>) info.create = [] { return std::make_unique<T>(); };
  TypeInfo& stored = TypeRegistry::instance().add(std::move(info));
  TypeBuilder<T> b(stored);
  if (describe) describe(b);
  return stored;
}

// Copies every described field of `src` onto `dst` (same type), remapping references.
void copyFields(Component& dst, const Component& src, const CloneMap& map);
// Writes every described field of a component as JSON (inspection, debugging).
json saveFields(const Component& c);
// Reads the fields present in `j` onto `c`; unknown fields are errors. Missing required ones too.
void loadFields(Component& c, const json& j, LoadContext& ctx);

// ---- codecs for plain types

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_arithmetic_v<V> && !std::is_same_v<V, bool>>> {
  static const char* typeName() { return std::is_integral_v<V> ? "integer" : "number"; }
  static void load(V& v, const json& j, LoadContext&) {
    if (!j.is_number()) throw FieldError(std::string(std::is_integral_v<V> ? "expected an " : "expected a ") + typeName() + ", got " + shownValue(j));
    if constexpr (std::is_integral_v<V>) {
      if (!j.is_number_integer()) throw FieldError("expected an integer, got " + shownValue(j));
      // Checked before converting: 2147483648 would otherwise wrap to a negative order.
      bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= uint64_t(std::numeric_limits<V>::max())
                                         : j.get<int64_t>() >= int64_t(std::numeric_limits<V>::min()) &&
                                               (std::is_unsigned_v<V> || j.get<int64_t>() <= int64_t(std::numeric_limits<V>::max()));
      if (!fits)
        throw FieldError("expected an integer from " + std::to_string(std::numeric_limits<V>::min()) + " to " +
                         std::to_string(std::numeric_limits<V>::max()) + ", got " + shownValue(j));
      v = j.get<V>();
    } else {
      // Converting a double beyond the type's range is undefined, so it is refused first.
      double d = j.get<double>();
      if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<V>::max()))
        throw FieldError("expected a number of at most " + std::to_string(std::numeric_limits<V>::max()) + " in size, got " + shownValue(j));
      v = V(d);
    }
  }
  static json save(const V& v) { return v; }
  static void copy(V& d, const V& s, const CloneMap&) { d = s; }
};

template <>
struct FieldCodec<bool> {
  static const char* typeName() { return "boolean"; }
  static void load(bool& v, const json& j, LoadContext&) {
    if (!j.is_boolean()) throw FieldError("expected true or false, got " + shownValue(j));
    v = j.get<bool>();
  }
  static json save(const bool& v) { return v; }
  static void copy(bool& d, const bool& s, const CloneMap&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
  static const char* typeName() { return "text"; }
  static void load(std::string& v, const json& j, LoadContext&) {
    if (!j.is_string()) throw FieldError("expected a text, got " + shownValue(j));
    v = j.get<std::string>();
  }
  static json save(const std::string& v) { return v; }
  static void copy(std::string& d, const std::string& s, const CloneMap&) { d = s; }
};

float jsonNumber(const json& j, const char* what);

template <>
struct FieldCodec<Vec2> {
  static const char* typeName() { return "[x, y]"; }
  static void load(Vec2& v, const json& j, LoadContext&);
  static json save(const Vec2& v) { return json::array({v.x, v.y}); }
  static void copy(Vec2& d, const Vec2& s, const CloneMap&) { d = s; }
};

template <>
struct FieldCodec<Vec3> {
  static const char* typeName() { return "[x, y, z]"; }
  static void load(Vec3& v, const json& j, LoadContext&);
  static json save(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
  static void copy(Vec3& d, const Vec3& s, const CloneMap&) { d = s; }
};

template <>
struct FieldCodec<Color> {
  static const char* typeName() { return "colour ([r, g, b, a] in 0..1 or \"#rrggbb[aa]\")"; }
  static void load(Color& v, const json& j, LoadContext&);
  static json save(const Color& v) { return json::array({v.r, v.g, v.b, v.a}); }
  static void copy(Color& d, const Color& s, const CloneMap&) { d = s; }
};

// Enumerations: specialise EnumNames<E> with a `static constexpr std::pair<const char*, E> values[]`.
template <class E>
struct EnumNames;

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const char* typeName() { return "enumeration"; }
  static void load(E& v, const json& j, LoadContext&) {
    if (j.is_number_integer()) {
      bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= uint64_t(INT32_MAX)
                                         : j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX;
      if (!fits) throw FieldError("no enumeration value " + shownValue(j) + "; expected one of " + choices());
      int n = j.get<int>();
      for (auto& [name, value] : EnumNames<E>::values)
        if (static_cast<int>(value) == n) {
          v = value;
          return;
        }
      throw FieldError("no enumeration value " + shownValue(j) + "; expected one of " + choices());
    }
    if (j.is_string()) {
      for (auto& [name, value] : EnumNames<E>::values)
        if (j.get<std::string>() == name) {
          v = value;
          return;
        }
    }
    throw FieldError("expected one of " + choices() + ", got " + shownValue(j));
  }
  static json save(const E& v) {
    for (auto& [name, value] : EnumNames<E>::values)
      if (value == v) return name;
    return static_cast<int>(v);
  }
  static void copy(E& d, const E& s, const CloneMap&) { d = s; }
  static std::string choices() {
    std::string s;
    for (auto& [name, value] : EnumNames<E>::values) s += (s.empty() ? "" : ", ") + std::string(name) + " (" + std::to_string(static_cast<int>(value)) + ")";
    return s;
  }
};

// Plain records (a module of a level, a pimple ...): a struct with static describe(FieldListBuilder<S>&).
template <class S>
concept DescribedRecord = requires(FieldListBuilder<S>& b) { S::describe(b); };

template <class S>
const std::vector<FieldInfo>& recordFields() {
  static const std::vector<FieldInfo> fields = [] {
    std::vector<FieldInfo> f;
    FieldListBuilder<S> b(f);
    S::describe(b);
    return f;
  }();
  return fields;
}

void loadRecord(void* obj, const std::vector<FieldInfo>& fields, const json& j, LoadContext& ctx, const char* what);
json saveRecord(const void* obj, const std::vector<FieldInfo>& fields);
void copyRecord(void* dst, const void* src, const std::vector<FieldInfo>& fields, const CloneMap& m);

template <DescribedRecord S>
struct FieldCodec<S> {
  static const char* typeName() { return "record"; }
  static void load(S& v, const json& j, LoadContext& ctx) { loadRecord(&v, recordFields<S>(), j, ctx, "record"); }
  static json save(const S& v) { return saveRecord(&v, recordFields<S>()); }
  static void copy(S& d, const S& s, const CloneMap& m) { copyRecord(&d, &s, recordFields<S>(), m); }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  static const char* typeName() { return "list"; }
  static void load(std::vector<V>& v, const json& j, LoadContext& ctx);
  static json save(const std::vector<V>& v) {
    json a = json::array();
    for (auto& e : v) a.push_back(FieldCodec<V>::save(e));
    return a;
  }
  static void copy(std::vector<V>& d, const std::vector<V>& s, const CloneMap& m) {
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldCodec<V>::copy(d[i], s[i], m);
  }
};

// Loading a list whose elements may hold deferred references: the list is sized first so the
// element addresses stay put until the deferred fixes run.
template <class V>
void FieldCodec<std::vector<V>>::load(std::vector<V>& v, const json& j, LoadContext& ctx) {
  if (!j.is_array()) throw FieldError("expected a list, got " + shownValue(j));
  v.clear();
  v.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    ctx.pushField("[" + std::to_string(i) + "]");
    try {
      FieldCodec<V>::load(v[i], j[i], ctx);
    } catch (const FieldError& e) {
      ctx.error("field '" + ctx.fieldPath() + "': " + e.what());
    }
    ctx.popField();
  }
}

// ---- references

// Splits "#/A/B:Type" into the object path "A/B" and the component type name "Type".
struct RefPath {
  std::string object;
  std::string component;
  static RefPath parse(const std::string& text);
};

template <>
struct FieldCodec<Ref<GameObject>> {
  static const char* typeName() { return "object reference (\"#/Path/To/Object\" or null)"; }
  static void load(Ref<GameObject>& v, const json& j, LoadContext& ctx);
  static json save(const Ref<GameObject>& v);
  static void copy(Ref<GameObject>& d, const Ref<GameObject>& s, const CloneMap& m) {
    d = s.get() ? Ref<GameObject>(m.map(s.get())) : Ref<GameObject>();
  }
};

std::string componentRefText(const Component* c);
GameObject* resolveRefObject(const RefPath& p, LoadContext& ctx);

template <class T>
  requires std::is_base_of_v<Component, T>
struct FieldCodec<Ref<T>> {
  static const char* typeName() { return "component reference (\"#/Path/To/Object:Type\" or null)"; }
  static void load(Ref<T>& v, const json& j, LoadContext& ctx) {
    v.reset();
    if (j.is_null()) return;
    if (!j.is_string()) throw FieldError(std::string("expected a ") + typeName() + ", got " + shownValue(j));
    RefPath p = RefPath::parse(j.get<std::string>());
    Ref<T>* slot = &v;
    ctx.defer([slot, p, &ctx] {
      GameObject* o = resolveRefObject(p, ctx);
      if (!o) return;
      Component* c = p.component.empty() ? o->getComponent<T>() : o->getComponentByTypeName(p.component);
      T* t = dynamic_cast<T*>(c);
      if (!c)
        ctx.error("object '#/" + p.object + "' has no " + (p.component.empty() ? std::string("component of the needed type") : p.component));
      else if (!t)
        ctx.error("'#/" + p.object + ":" + p.component + "' is a " + c->typeName() + ", not the component this field needs");
      else
        *slot = Ref<T>(t);
    });
  }
  static json save(const Ref<T>& v) { return v.get() ? json(componentRefText(v.get())) : json(); }
  static void copy(Ref<T>& d, const Ref<T>& s, const CloneMap& m) {
    d = s.get() ? Ref<T>(static_cast<T*>(m.map(static_cast<Component*>(s.get())))) : Ref<T>();
  }
};

}  // namespace engine
