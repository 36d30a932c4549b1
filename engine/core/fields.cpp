/*
 * Keeps the descriptions of component types and uses them to load, save and copy fields without
 * knowing the C++ types involved. Each FieldInfo turns an object pointer into a field address and
 * passes it to the codec of the field's type; components and plain records share this path. Codecs
 * throw FieldError for a bad value, and loadFieldList turns that into a reported error with the
 * field's path, then reads on. References are parsed at once but resolved in a deferred step,
 * because they may name objects read later.
 */
#include "engine/core/fields.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/component.h"

namespace engine {

namespace {

// Writes `v` as JSON into `out` until `out` is longer than `limit`: a message shows only the
// start of a value, so a huge or deep one costs no more than a small one.
void briefInto(const json& v, std::string& out, size_t limit) {
  // The limit is tested before each piece, not inside it, so the text may end up longer than the
  // limit. That excess is how shownValue knows to shorten it.
  if (out.size() > limit) return;
  auto text = [&](const std::string& s) {
    // The cut counts bytes and may split a UTF-8 character; dumping with the replace handler turns
    // the broken part into a replacement character instead of throwing.
    json cut = s.size() > limit ? s.substr(0, limit) : s;
    out += cut.dump(-1, ' ', false, json::error_handler_t::replace);
  };
  if (v.is_string()) return text(v.get_ref<const std::string&>());
  if (v.is_object()) {
    out += '{';
    bool first = true;
    for (auto& [k, e] : v.items()) {
      if (out.size() > limit) return;
      if (!std::exchange(first, false)) out += ", ";
      text(k);
      out += ": ";
      briefInto(e, out, limit);
    }
    out += '}';
    return;
  }
  if (v.is_array()) {
    out += '[';
    bool first = true;
    for (auto& e : v) {
      if (out.size() > limit) return;
      if (!std::exchange(first, false)) out += ", ";
      briefInto(e, out, limit);
    }
    out += ']';
    return;
  }
  out += v.dump();
}

}  // namespace

std::string shownValue(const json& v) {
  std::string s;
  briefInto(v, s, 60);
  // 60 bytes stay whole; 61 become the first 57 plus three dots, 60 again.
  return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

std::string shortText(std::string_view s) { return s.size() > 80 ? std::string(s.substr(0, 77)) + "..." : std::string(s); }

bool TypeInfo::isA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

// Searches from the type itself towards its bases, so a derived field hides a base field of the
// same name.
const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const Operation* TypeInfo::operation(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    auto it = t->operations.find(n);
    if (it != t->operations.end()) return &it->second;
  }
  return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::allFields() const {
  std::vector<const TypeInfo*> chain;
  // Inserting at the front reverses the walk from derived to base, which puts the root type's
  // fields first.
  for (const TypeInfo* t = this; t; t = t->base) chain.insert(chain.begin(), t);
  std::vector<const FieldInfo*> out;
  for (auto* t : chain)
    for (auto& f : t->fields) out.push_back(&f);
  return out;
}

TypeRegistry& TypeRegistry::instance() {
  static TypeRegistry r;
  return r;
}

// Registering a known name again overwrites its TypeInfo at the same address, so pointers to it,
// such as a derived type's base, remain valid.
TypeInfo& TypeRegistry::add(TypeInfo info) {
  auto it = byName_.find(info.name);
  if (it != byName_.end()) {
    // Registering again (tests register in every fixture) replaces the description in place.
    byType_.erase(it->second->cppType);
    *it->second = std::move(info);
    byType_[it->second->cppType] = it->second.get();
    return *it->second;
  }
  auto owned = std::make_unique<TypeInfo>(std::move(info));
  // Taken before the owner moves into the map; the move leaves the TypeInfo itself where it is.
  TypeInfo* p = owned.get();
  if (auto old = byType_.find(p->cppType); old != byType_.end() && old->second->name != p->name && !old->second->create) {
    // A bare description made earlier for this C++ type is superseded.
    byName_.erase(old->second->name);
  }
  // Also replaces the entry of a bare description erased just above, which would otherwise dangle.
  byType_[p->cppType] = p;
  byName_.emplace(p->name, std::move(owned));
  return *p;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index t) const {
  auto it = byType_.find(t);
  return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo& TypeRegistry::ensure(std::type_index t) {
  if (auto* f = find(t)) return *f;
  TypeInfo info;
  // The name comes from the compiler and differs between platforms, so scene data cannot rely on
  // it.
  info.name = t.name();
  info.cppType = t;
  return add(std::move(info));
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  // The map is sorted, so the types come out in name order.
  for (auto& [n, t] : byName_) out.push_back(t.get());
  return out;
}

// Both objects must have the same type: the accessors of the source's type are applied to the
// target with unchecked casts.
void copyFields(Component& dst, const Component& src, const CloneMap& map) {
  for (const FieldInfo* f : src.type().allFields())
    f->copy(f->access(&dst), f->access(const_cast<Component*>(&src)), map);
}

json saveFields(const Component& c) {
  json j = json::object();
  for (const FieldInfo* f : c.type().allFields()) j[f->name] = f->save(f->access(const_cast<Component*>(&c)));
  return j;
}

// Reads described fields; every problem is reported with the field's name and reading goes on.
static void loadFieldList(void* obj, const std::vector<const FieldInfo*>& fields, const json& j, LoadContext& ctx,
                          const std::string& what, const std::string& reserved) {
  if (!j.is_object()) {
    ctx.error(what + ": expected an object of fields, got " + shownValue(j));
    return;
  }
  for (auto& [key, value] : j.items()) {
    if (key == reserved) continue;
    const FieldInfo* f = nullptr;
    // There is no early exit, so the last match wins. Component fields are listed base first,
    // which lets a derived field take precedence as it does in TypeInfo::field.
    for (auto* cand : fields)
      if (cand->name == key) f = cand;
    if (!f) {
      std::string known;
      for (auto* cand : fields) known += (known.empty() ? "" : ", ") + cand->name;
      std::string at = ctx.fieldPath();
      ctx.error(what + (at.empty() ? "" : " in '" + at + "'") + " has no field '" + key + "'" + (known.empty() ? " (it has no fields)" : " (fields: " + known + ")"));
      continue;
    }
    ctx.pushField(key);
    // Both kinds of error are caught inside the loop, so the path entry pushed above is popped
    // again and the next key is still read.
    try {
      f->load(f->access(obj), value, ctx);
    } catch (const FieldError& e) {
      ctx.error("field '" + ctx.fieldPath() + "' of " + what + ": " + e.what());
    } catch (const json::exception& e) {
      ctx.error("field '" + ctx.fieldPath() + "' of " + what + ": " + e.what());
    }
    ctx.popField();
  }
  // Only presence counts here: a required field given as null passes this test and is left to its
  // codec.
  for (auto* f : fields)
    if (f->required && !j.contains(f->name)) {
      std::string at = ctx.fieldPath();
      ctx.error(what + (at.empty() ? "" : " in '" + at + "'") + ": required field '" + f->name + "' (" + f->typeName + ") is missing");
    }
}

void loadFields(Component& c, const json& j, LoadContext& ctx) {
  loadFieldList(&c, c.type().allFields(), j, ctx, "component " + c.typeName(), "type");
}

void loadRecord(void* obj, const std::vector<FieldInfo>& fields, const json& j, LoadContext& ctx, const char* what) {
  std::vector<const FieldInfo*> list;
  for (auto& f : fields) list.push_back(&f);
  // A wrong shape throws, so the handler around the enclosing field adds its path; problems inside
  // the record are reported one by one.
  if (!j.is_object()) throw FieldError(std::string("expected a ") + what + " object, got " + shownValue(j));
  loadFieldList(obj, list, j, ctx, what, "");
}

json saveRecord(const void* obj, const std::vector<FieldInfo>& fields) {
  json j = json::object();
  for (auto& f : fields) j[f.name] = f.save(f.access(const_cast<void*>(obj)));
  return j;
}

void copyRecord(void* dst, const void* src, const std::vector<FieldInfo>& fields, const CloneMap& m) {
  for (auto& f : fields) f.copy(f.access(dst), f.access(const_cast<void*>(src)), m);
}

float jsonNumber(const json& j, const char* what) {
  if (!j.is_number()) throw FieldError(std::string("expected a number for ") + what + ", got " + shownValue(j));
  double v = j.get<double>();
  // Beyond the float range the conversion is undefined, so it is refused like infinity.
  if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
    throw FieldError(std::string("expected a finite number (at most 3.4e38 in size) for ") + what + ", got " + shownValue(j));
  return float(v);
}

void FieldCodec<Vec2>::load(Vec2& v, const json& j, LoadContext&) {
  if (!j.is_array() || j.size() != 2) throw FieldError("expected [x, y], got " + shownValue(j));
  // Both numbers are read before the assignment, so a bad one leaves the old value in place.
  v = {jsonNumber(j[0], "x"), jsonNumber(j[1], "y")};
}

void FieldCodec<Vec3>::load(Vec3& v, const json& j, LoadContext&) {
  // Two numbers are enough: [3, 4] gives (3, 4, 0).
  if (!j.is_array() || (j.size() != 2 && j.size() != 3)) throw FieldError("expected [x, y, z], got " + shownValue(j));
  v = {jsonNumber(j[0], "x"), jsonNumber(j[1], "y"), j.size() == 3 ? jsonNumber(j[2], "z") : 0.0f};
}

static int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void FieldCodec<Color>::load(Color& v, const json& j, LoadContext&) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float ch[4] = {1, 1, 1, 1};
      bool ok = true;
      // Each step reads the two digits after position i into channel i / 2. "#ff8000" runs with i
      // = 0, 2, 4 and gives 1, 128/255 (about 0.5) and 0, with alpha left at 1; the nine-character
      // form adds i = 6 for alpha.
      for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = hexDigit(s[i + 1]), lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) ok = false;
        else ch[i / 2] = float(hi * 16 + lo) / 255.0f;
      }
      if (ok) {
        v = {ch[0], ch[1], ch[2], ch[3]};
        return;
      }
    }
    throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + shownValue(j));
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throw FieldError("expected a colour [r, g, b, a], got " + shownValue(j));
  v = {jsonNumber(j[0], "r"), jsonNumber(j[1], "g"), jsonNumber(j[2], "b"), j.size() == 4 ? jsonNumber(j[3], "a") : 1.0f};
}

RefPath RefPath::parse(const std::string& text) {
  RefPath p;
  std::string s = text;
  if (s.rfind("#/", 0) == 0) s = s.substr(2);
  else throw FieldError("a reference starts with \"#/\", got \"" + text + "\"");
  // The last colon separates the type, so an object name may hold colons when a type follows:
  // "#/A:B:Door" gives object "A:B" and component "Door".
  size_t colon = s.rfind(':');
  if (colon != std::string::npos) {
    p.component = s.substr(colon + 1);
    s = s.substr(0, colon);
  }
  p.object = s;
  if (p.object.empty()) throw FieldError("reference \"" + text + "\" names no object");
  return p;
}

GameObject* resolveRefObject(const RefPath& p, LoadContext& ctx) {
  GameObject* o = ctx.resolveObject(p.object);
  if (!o) ctx.error("reference '#/" + shortText(p.object) + "' names no object in this scene");
  return o;
}

void FieldCodec<Ref<GameObject>>::load(Ref<GameObject>& v, const json& j, LoadContext& ctx) {
  // Cleared first, so null, a malformed value or a path that is not found leaves the reference
  // empty rather than at its former object.
  v.reset();
  if (j.is_null()) return;
  if (!j.is_string()) throw FieldError(std::string("expected an ") + typeName() + ", got " + shownValue(j));
  RefPath p = RefPath::parse(j.get<std::string>());
  if (!p.component.empty()) throw FieldError("an object reference names no component, got " + shownValue(j));
  // The deferred step writes through this address, so the field must not move before it runs; the
  // context is held by reference and must live as long.
  Ref<GameObject>* slot = &v;
  ctx.defer([slot, p, &ctx] {
    if (GameObject* o = resolveRefObject(p, ctx)) *slot = Ref<GameObject>(o);
  });
}

json FieldCodec<Ref<GameObject>>::save(const Ref<GameObject>& v) {
  return v.get() ? json("#/" + v.get()->path()) : json();
}

// The inverse of RefPath::parse for a component. It dereferences c, so callers test for null
// first.
std::string componentRefText(const Component* c) { return "#/" + c->gameObject().path() + ":" + c->typeName(); }

}  // namespace engine
