/*
 * Turns scene and prefab JSON into object trees; a single collected error makes loadSceneText and
 * buildPrefab withhold the tree. Each load gets its own LoadSession, while the SceneLoader keeps
 * parsed prefab files between loads. A session first builds the objects, expanding prefabs
 * recursively and noting each component with its JSON; finish() then reads the fields and last
 * runs the deferred fixes. That order matters because an outer instance may override a field after
 * its component is made, and a reference may name an object built later. Pending components point
 * into the JSON documents, which must therefore outlive finish().
 */
#include "engine/scene/scene_loader.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/scene/close_names.h"
#include "engine/scene/json_file.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// These lists both accept keys and supply the candidates for spelling hints. A key that the
// reading code learns to handle has to be added here too, or checkKeys reports it as unknown and
// the load fails.
const std::vector<std::string> kSceneKeys = {"scene", "objects"};
const std::vector<std::string> kObjectKeys = {"name", "active", "pos", "rot", "scale", "components", "children"};
const std::vector<std::string> kInstanceKeys = {"prefab", "name",       "active",     "pos",     "rot",
                                                "scale",  "overrides", "components", "children"};
// An override has no name or children: it changes an object the prefab already has and cannot
// rename it or add objects below it. An instance can do both for its root.
const std::vector<std::string> kOverrideKeys = {"active", "pos", "rot", "scale", "components"};
// Deeper than any sensible nesting; a longer chain is a mistake even without a cycle.
constexpr size_t kMaxPrefabDepth = 32;
// Objects inside objects, prefabs included: far deeper than any screen, shallow enough that
// building, naming and destroying the tree stay well inside the stack.
constexpr size_t kMaxObjectDepth = 100;
// "Did you mean" hints are offered for this many errors of one load; after that the search for
// close names would cost more than the load.
constexpr size_t kMaxHints = 32;

bool listed(const std::vector<std::string>& list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// A short rendering of a JSON value for messages.
std::string brief(const json& v) { return shownValue(v); }

// Whether a value holds a reference relative to its file's root ("#./Child", "#.:Type") anywhere.
bool hasRelativeRef(const json& v) {
  // Any string starting with "#." counts, even one like "#.5"; absoluteRef then decides by the
  // next character and hands that one back unchanged.
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    return s.size() >= 2 && s[0] == '#' && s[1] == '.';
  }
  if (v.is_array() || v.is_object())
    for (auto& e : v)
      if (hasRelativeRef(e)) return true;
  return false;
}

// "#./Child:Type" relative to the object at `mount` becomes "#/<mount>/Child:Type".
std::string absoluteRef(const std::string& s, const std::string& mount) {
  // With mount "Canvas/Menu", "#./Ok:Button" leaves "/Ok:Button" and becomes
  // "#/Canvas/Menu/Ok:Button", and "#.:Panel" becomes "#/Canvas/Menu:Panel". With an empty mount
  // "#./Ok" becomes "#/Ok", while "#." and "#.:Panel" stay as they are, there being no object to
  // name. The caller must have checked that the string has at least two characters.
  std::string rest = s.substr(2);
  if (rest.empty() || rest[0] == ':') return mount.empty() ? s : "#/" + mount + rest;
  if (rest[0] == '/') return "#/" + (mount.empty() ? rest.substr(1) : mount + rest);
  return s;
}

// Paths of every object below `root`, relative to it. `prefix` is taken by value: callers pass
// an element of `out`, which the first push_back may move.
void relativePaths(const GameObject& root, std::string prefix, std::vector<std::string>& out) {
  for (auto& ch : root.children()) {
    std::string p = prefix.empty() ? ch->name : prefix + "/" + ch->name;
    out.push_back(p);
    relativePaths(*ch, std::move(p), out);
  }
}

}  // namespace

// One file whose text is being read: where messages point and what "#./" is relative to.
struct SourceFile {
  std::string shown;
  bool isPrefab = false;
  // Null until the first object of the file is built, and for scene files throughout. mountPath()
  // turns it into a path only during finish(), when the tree is complete.
  GameObject* root = nullptr;  // a prefab's root object as instantiated
};

// Reads one scene or prefab tree. Objects and components are made first (prefabs expanded and
// overrides gathered), then every component's fields are read once from their final values, then
// references resolve. Every problem is collected; reading goes on after each.
class LoadSession final : public LoadContext {
 public:
  // `mountPrefix` is the path of the object that the tree will hang under, without a '/' at the
  // end; it is empty for a tree at the top level.
  LoadSession(SceneLoader& loader, std::string mountPrefix, OutsideRefs outside)
      : loader_(loader), mountPrefix_(std::move(mountPrefix)), outside_(outside) {}

  SceneErrors errors;

  // The reference stays good while more files are added, because files_ is a deque that grows only
  // at its end. Pending components keep pointers to these entries.
  SourceFile& addFile(std::string shown, bool isPrefab) { return files_.emplace_back(SourceFile{std::move(shown), isPrefab}); }

  // Builds the objects of a scene file into `scene`.
  void buildSceneFile(const json& root, SourceFile& file, const std::string& sceneName, Scene& scene) {
    // Must come before any object is built: link() adds parentless objects to scene_ when it is
    // set, and otherwise takes them for a prefab's root.
    scene_ = &scene;
    if (!root.is_object()) {
      report(file.shown, nullptr, "", "expected {\"scene\": \"" + sceneName + "\", \"objects\": [...]}, got " + brief(root));
      return;
    }
    checkKeys(root, kSceneKeys, file, nullptr, "a scene file");
    // A missing 'scene' is accepted; only one that is present and differs from the name being
    // loaded is an error.
    if (auto s = root.find("scene"); s != root.end() && !(s->is_string() && *s == sceneName))
      report(file.shown, nullptr, "scene",
             "'scene' says " + brief(*s) + " but the file is loaded as \"" + sceneName + "\" (its file name)");
    auto objs = root.find("objects");
    if (objs == root.end()) {
      report(file.shown, nullptr, "objects", "required entry 'objects' (a list of objects) is missing");
      return;
    }
    if (!objs->is_array()) {
      report(file.shown, nullptr, "objects", "'objects': expected a list of objects, got " + brief(*objs));
      return;
    }
    // The label is the fallback name as well as the place shown in messages, so a nameless second
    // entry is built as "objects[1]".
    for (size_t i = 0; i < objs->size(); ++i) buildObject((*objs)[i], file, nullptr, std::nullopt, "objects[" + std::to_string(i) + "]");
  }

  // Builds prefab `name` as a detached tree of its own.
  void buildPrefabTree(std::string_view name) { instantiate(std::string(name), nullptr, nullptr, std::nullopt, "prefab"); }
  // Gives up ownership of the tree, and is empty when no root could be built. finish() has to run
  // first, since the pending components point into this tree.
  std::unique_ptr<GameObject> takePrefabRoot() { return std::move(prefabRoot_); }

  // Reads the fields of every component made, then resolves the references.
  void finish() {
    // pending_ no longer grows at this stage, so currentPending_ may point at one of its elements.
    for (auto& p : pending_) loadPending(p);
    // From here on the file comes from each saved Where, so fileFor() must not look at the last
    // component read.
    currentPending_ = nullptr;
    deferredMode_ = true;
    // Goes by index and moves the fix out before running it: a fix that calls defer() appends to
    // deferred_, which may move the elements, and the new entry still gets its turn.
    for (size_t i = 0; i < deferred_.size(); ++i) {
      here_ = deferred_[i].where;
      missHint_.clear();
      dropNextError_ = false;
      auto fix = std::move(deferred_[i].fix);
      fix();
    }
    deferred_.clear();
  }

  // ---- LoadContext

  GameObject* resolveObject(std::string_view path) override {
    missHint_.clear();
    dropNextError_ = false;
    // An object of the tree being built wins over one in the running scene with the same path.
    if (GameObject* o = findBuilt(path)) return o;
    if (outside_ == OutsideRefs::Runtime && Runtime::exists())
      if (GameObject* o = Runtime::current().findPath(path)) return o;
    // Only misses outside the tree are passed over. With prefab root "Menu" checked alone,
    // "Menu/Typo" is still reported, while "HUD/Score" is dropped because no top-level object here
    // is called HUD.
    if (outside_ == OutsideRefs::Ignore && !insideBuilt(path)) {
      // The caller reports the miss next; a prefab checked alone cannot see its scene.
      dropNextError_ = true;
      return nullptr;
    }
    missHint_ = pathHint(path);
    return nullptr;
  }

  void defer(std::function<void()> fix) override {
    // Field and file are saved now because the fix runs after all fields are read, when
    // fieldPath() and currentPending_ no longer describe this field.
    Where w = here_;
    w.field = fieldPath();
    w.file = fileFor(w.field);
    deferred_.push_back(Deferred{std::move(fix), std::move(w)});
  }

  void error(const std::string& message) override {
    // resolveObject() and error() work as a pair: a miss leaves either this mark or a hint behind,
    // and the next error uses it up. The exchange clears it so that it cannot affect a later,
    // unrelated error.
    if (std::exchange(dropNextError_, false)) return;
    std::string text = message + std::exchange(missHint_, "");
    if (deferredMode_) {
      std::string lead = here_.field.empty() ? "component " + here_.component + ": "
                                             : "field '" + here_.field + "' of component " + here_.component + ": ";
      report(here_.file, here_.object, here_.field, lead + text);
      return;
    }
    std::string field = fieldPath();
    // The component is put in front only if the message does not name it already.
    if (!here_.component.empty() && text.find("component " + here_.component) == std::string::npos)
      text = "component " + here_.component + ": " + text;
    report(fileFor(field), here_.object, field, text);
  }

  std::string where() const override {
    std::string s = here_.file;
    if (here_.object) s += ": object '" + finalPath(here_.object) + "'";
    if (!here_.component.empty()) s += ", component " + here_.component;
    std::string f = deferredMode_ ? here_.field : fieldPath();
    if (!f.empty()) s += ", field '" + f + "'";
    return s;
  }

 private:
  // Both pointers are borrowed. The file travels with the value because "#./" and error messages
  // depend on where the value was written, not on the file that made the component.
  struct FieldSource {
    const json* value;
    const SourceFile* file;
  };
  // A component made but not yet read: its own fields and the overrides gathered for it.
  struct PendingComponent {
    Component* component;
    // Points into a parsed document, kept alive by keepAlive_ for prefabs and by the local
    // document in loadSceneText for scenes.
    const json* base;
    const SourceFile* file;
    // Holds one entry per field name; overrideComponent replaces the value when the same field is
    // set again.
    std::vector<std::pair<std::string, FieldSource>> overrides;
  };
  struct Where {
    std::string file;
    // Kept as a pointer, so the path is worked out only when a message needs it.
    const GameObject* object = nullptr;
    std::string component;
    std::string field;
  };
  struct Deferred {
    std::function<void()> fix;
    Where where;
  };

  // ---- objects

  // Builds one object (plain or a prefab instance) under `parent` (nullptr: the top level).
  GameObject* buildObject(const json& j, SourceFile& file, GameObject* parent, const std::optional<std::string>& name,
                          const std::string& label) {
    if (!j.is_object()) {
      report(file.shown, parent, label, "'" + label + "': expected an object {\"name\": ...}, got " + brief(j));
      return nullptr;
    }
    // Counts the new object and its ancestors here, those from expanded prefabs included. A
    // top-level object has depth 1; a child of one at depth 100 would get 101 and is refused.
    size_t depth = 1;
    for (const GameObject* p = parent; p; p = p->parent()) ++depth;
    if (depth > kMaxObjectDepth) {
      report(file.shown, parent, label, "'" + label + "': objects are nested more than " + std::to_string(kMaxObjectDepth) + " deep");
      return nullptr;
    }
    if (j.contains("prefab")) return buildInstance(j, file, parent, name, label);
    return buildPlain(j, file, parent, name, label);
  }

  // An object written out in full: name, transform, components, children.
  GameObject* buildPlain(const json& j, SourceFile& file, GameObject* parent, const std::optional<std::string>& name,
                         const std::string& label) {
    // A name handed down by the instance wins, and the 'name' in the prefab's file is then not
    // looked at.
    std::string objName = name ? *name : nameOf(j, file, parent, label);
    GameObject* o = link(std::make_unique<GameObject>(objName), parent, file);
    // Set before the children are read: they share this file, and the first of them would
    // otherwise be taken for the prefab's root.
    if (file.isPrefab && !file.root) file.root = o;
    checkKeys(j, kObjectKeys, file, o, "an object");
    applyTransform(o, j, file);
    readComponents(o, j, file);
    readChildren(o, j, file);
    return o;
  }

  // {"prefab": NAME, ...}: the prefab's tree, then this instance's transform, overrides,
  // extra components and extra children.
  GameObject* buildInstance(const json& j, SourceFile& file, GameObject* parent, const std::optional<std::string>& name,
                            const std::string& label) {
    // Indexing a const json needs the key to exist; buildObject has checked that.
    const json& pf = j["prefab"];
    if (!pf.is_string()) {
      report(file.shown, parent, "prefab", "'" + label + "': 'prefab' expects the prefab's name, got " + brief(pf));
      return nullptr;
    }
    // The outermost name wins. An instance named "Ok" of a prefab whose root is called "Button"
    // gives "Ok"; without a name in the instance the object stays "Button".
    std::optional<std::string> instName = name;
    if (!instName && j.contains("name")) instName = nameOf(j, file, parent, label);
    GameObject* root = instantiate(pf.get<std::string>(), &file, parent, instName, label);
    if (!root) return nullptr;
    // Reached when a prefab file is itself an instance of another prefab: both files then share
    // the same root object.
    if (file.isPrefab && !file.root) file.root = root;
    checkKeys(j, kInstanceKeys, file, root, "a prefab instance");
    // Runs after the prefab's own values were applied, so the instance's values win, and keys it
    // leaves out keep what the prefab set.
    applyTransform(root, j, file);
    // Comes before the extras below, so paths and component types are matched only against what
    // the prefab brought. An extra component of the same type could otherwise make the match
    // ambiguous.
    applyOverrides(root, j, file, pf.get<std::string>());
    readComponents(root, j, file);
    readChildren(root, j, file);
    return root;
  }

  // Expands prefab `prefab` under `parent`; `from` is the file that includes it (null: code).
  GameObject* instantiate(const std::string& prefab, const SourceFile* from, GameObject* parent,
                          const std::optional<std::string>& name, const std::string& label) {
    std::string shown = loader_.shownPrefabFile(prefab);
    // A bad include is charged to the file that includes it; a prefab asked for by code has none,
    // so its own file is named.
    std::string at = from ? from->shown : shown;
    // Nothing is made on these errors; they point at where the instance would have been.
    std::string intended = childPath(parent, name ? *name : isPlainResourceName(prefab, true) ? prefab : label);
    if (!isPlainResourceName(prefab, true)) {
      reportAt(at, intended, "prefab", "'" + prefab + "' is not a prefab name (names under scenes/prefabs/, '/' between folders, no '..')");
      return nullptr;
    }
    // The stack holds the prefabs being expanded right now, not all those used: two instances side
    // by side are fine, but A including B including A stops with "A -> B -> A". The size limit
    // also ends chains without a repeat once 32 prefabs are open.
    if (std::find(prefabStack_.begin(), prefabStack_.end(), prefab) != prefabStack_.end() || prefabStack_.size() >= kMaxPrefabDepth) {
      std::string chain;
      for (auto& p : prefabStack_) chain += p + " -> ";
      reportAt(at, intended, "prefab", "prefab cycle: " + chain + prefab + " (a prefab may not include itself)");
      return nullptr;
    }
    const SceneLoader::PrefabFile* pfile = loader_.prefabFile(prefab);
    if (!pfile) {
      reportAt(at, intended, "prefab", "unknown prefab '" + prefab + "': there is no " + shown + hint(prefab, loader_.prefabNames()));
      return nullptr;
    }
    // The prefab file's own reading errors are copied once per load, however many instances
    // include it.
    if (reportedPrefabs_.insert(prefab).second) errors.insert(errors.end(), pfile->errors.begin(), pfile->errors.end());
    if (!pfile->doc) return nullptr;
    // A later instantiate() may find the file changed on disk and replace the cached document.
    // This shared pointer keeps the old one alive for the pending components that point into it.
    keepAlive_.push_back(pfile->doc);
    SourceFile& src = addFile(shown, true);
    prefabStack_.push_back(prefab);
    GameObject* root = buildObject(*pfile->doc, src, parent, name, label);
    prefabStack_.pop_back();
    return root;
  }

  // The path a new object called `name` gets under `parent`.
  std::string childPath(const GameObject* parent, const std::string& name) const {
    if (parent) return finalPath(parent) + "/" + name;
    return mountPrefix_.empty() ? name : mountPrefix_ + "/" + name;
  }

  // The "name" of an object, checked; a stand-in when it is missing or unusable.
  std::string nameOf(const json& j, const SourceFile& file, GameObject* parent, const std::string& label) {
    auto n = j.find("name");
    if (n == j.end()) {
      report(file.shown, parent, "name", "'" + label + "': required entry 'name' is missing");
      // The label, such as "children[2]", stands in so that building goes on and further problems
      // are found in the same load.
      return label;
    }
    if (!n->is_string() || n->get_ref<const std::string&>().empty()) {
      report(file.shown, parent, "name", "'" + label + "': 'name' expects a non-empty text, got " + brief(*n));
      return label;
    }
    const std::string& s = n->get_ref<const std::string&>();
    if (s.find_first_of("/:") != std::string::npos) {
      report(file.shown, parent, "name", "name '" + shortText(s) + "' may not contain '/' or ':' (they separate paths and component types)");
      return label;
    }
    return s;
  }

  // Adds a new object under `parent` or at the top; sibling names must differ so paths are unambiguous.
  GameObject* link(std::unique_ptr<GameObject> owned, GameObject* parent, const SourceFile& file) {
    // Copied because `owned` is moved away before the name is last used.
    const std::string name = owned->name;
    if (parent) {
      // A duplicate is still added to the tree, so its own contents get checked too, but the index
      // keeps the first holder of the name and paths lead there.
      bool taken = !childNames_[parent].insert(name).second;
      GameObject* o = &parent->addChild(std::move(owned));
      if (taken) report(file.shown, o, "name", "another object under '" + finalPath(parent) + "' is already named '" + shortText(name) + "'; sibling names must differ so paths are unambiguous");
      else childByName_.emplace(std::pair{parent, std::string_view(o->name)}, o);
      return o;
    }
    GameObject* o = nullptr;
    // Without a scene this is a prefab build, and the parentless object is its root.
    if (scene_) o = &scene_->add(std::move(owned));
    else {
      prefabRoot_ = std::move(owned);
      o = prefabRoot_.get();
    }
    if (!rootByName_.emplace(name, o).second)
      report(file.shown, o, "name", "another top-level object is already named '" + shortText(name) + "'; names must differ so paths are unambiguous");
    return o;
  }

  // Reports keys that this kind of entry does not have.
  void checkKeys(const json& j, const std::vector<std::string>& allowed, const SourceFile& file, const GameObject* o, const char* what) {
    for (auto& [k, v] : j.items())
      if (!listed(allowed, k)) report(file.shown, o, k, "unknown key '" + shortText(k) + "' in " + what + hint(k, allowed));
  }

  // "active", "pos", "rot" and "scale" of an object, an instance or an override.
  void applyTransform(GameObject* o, const json& j, const SourceFile& file) {
    // Each key is optional, and an absent one leaves the object as it was. This lets an instance
    // or override change only some of the values.
    if (auto a = j.find("active"); a != j.end()) {
      if (a->is_boolean()) o->setActive(a->get<bool>());
      else report(file.shown, o, "active", "'active': expected true or false, got " + brief(*a));
    }
    if (auto p = j.find("pos"); p != j.end()) {
      // Errors are caught separately for each key, so a bad 'pos' does not keep 'rot' and 'scale'
      // from being read.
      try {
        FieldCodec<Vec3>::load(o->transform().localPosition, *p, *this);
      } catch (const FieldError&) {
        report(file.shown, o, "pos", "'pos': expected [x, y] or [x, y, z], got " + brief(*p));
      }
    }
    if (auto r = j.find("rot"); r != j.end()) {
      try {
        // A single number is the angle about z: 90 gives {0, 0, 90}.
        if (r->is_number()) o->transform().localEulerAngles = {0, 0, jsonNumber(*r, "z")};
        else FieldCodec<Vec3>::load(o->transform().localEulerAngles, *r, *this);
      } catch (const FieldError&) {
        report(file.shown, o, "rot", "'rot': expected degrees about z or [x, y, z], got " + brief(*r));
      }
    }
    if (auto s = j.find("scale"); s != j.end()) {
      try {
        FieldCodec<Vec2>::load(o->transform().localScale, *s, *this);
      } catch (const FieldError&) {
        report(file.shown, o, "scale", "'scale': expected [x, y], got " + brief(*s));
      }
    }
  }

  void readComponents(GameObject* o, const json& j, const SourceFile& file) {
    auto list = j.find("components");
    if (list == j.end()) return;
    if (!list->is_array()) {
      report(file.shown, o, "components", "'components': expected a list of {\"type\": ...}, got " + brief(*list));
      return;
    }
    for (size_t i = 0; i < list->size(); ++i) createComponent(o, (*list)[i], file, "components[" + std::to_string(i) + "]");
  }

  void readChildren(GameObject* o, const json& j, SourceFile& file) {
    auto list = j.find("children");
    if (list == j.end()) return;
    if (!list->is_array()) {
      report(file.shown, o, "children", "'children': expected a list of objects, got " + brief(*list));
      return;
    }
    for (size_t i = 0; i < list->size(); ++i) buildObject((*list)[i], file, o, std::nullopt, "children[" + std::to_string(i) + "]");
  }

  // Makes the component named by "type"; its fields are read later, once overrides are known.
  void createComponent(GameObject* o, const json& cj, const SourceFile& file, const std::string& label) {
    if (!cj.is_object()) {
      report(file.shown, o, label, "'" + label + "': expected a component {\"type\": ...}, got " + brief(cj));
      return;
    }
    auto t = cj.find("type");
    if (t == cj.end() || !t->is_string()) {
      report(file.shown, o, label, "'" + label + "': required entry 'type' (the component's type name) is missing");
      return;
    }
    const std::string& typeName = t->get_ref<const std::string&>();
    const TypeInfo* info = TypeRegistry::instance().find(typeName);
    // Covers a name that is not registered and a registered type that has no create function. Only
    // the first gets a spelling hint, as the second was spelled right.
    if (!info || !info->create) {
      std::vector<std::string> names;
      // Names are gathered only while hints remain, which spares the walk over all types once
      // hint() would return nothing.
      if (!info && hintsLeft_ > 0)
        for (const TypeInfo* ti : TypeRegistry::instance().all())
          if (ti->create) names.push_back(ti->name);
      std::string why = info ? "' cannot be placed in a scene (it cannot be made without arguments)" : "'";
      report(file.shown, o, label, "'" + label + "': unknown component type '" + shortText(typeName) + why + (info ? "" : hint(typeName, names)));
      return;
    }
    bool enabled = true;
    if (auto e = cj.find("enabled"); e != cj.end()) {
      if (e->is_boolean()) enabled = e->get<bool>();
      else report(file.shown, o, label + ".enabled", "'" + label + "': 'enabled' expects true or false, got " + brief(*e));
    }
    Component& c = o->attachComponent(info->create(), info->cppType);
    if (!enabled) c.setEnabled(false);
    // The size before the push is the new entry's index. An index is kept, not a pointer, because
    // pending_ may move its elements as it grows.
    pendingIndex_[&c] = pending_.size();
    // The JSON and the file are held by address, so callers must pass an element of a living
    // document, not a temporary.
    pending_.push_back(PendingComponent{&c, &cj, &file, {}});
  }

  // "overrides": {"Child/Path": {"active", "pos", "rot", "scale", "components": {"Type": {fields}}}}.
  void applyOverrides(GameObject* root, const json& j, const SourceFile& file, const std::string& prefab) {
    auto ov = j.find("overrides");
    if (ov == j.end()) return;
    if (!ov->is_object()) {
      report(file.shown, root, "overrides", "'overrides': expected {\"Child/Path\": {...}}, got " + brief(*ov));
      return;
    }
    for (auto& [path, change] : ov->items()) {
      // An empty path or "." means the instance's root; other paths start below it. The tree is
      // already expanded, so objects from nested prefabs can be reached as well.
      GameObject* target = path.empty() || path == "." ? root : root->findPath(path);
      if (!target) {
        std::vector<std::string> paths;
        if (hintsLeft_ > 0) relativePaths(*root, "", paths);
        report(file.shown, root, "overrides",
               "override '" + shortText(path) + "': prefab '" + prefab + "' has no object '" + shortText(path) + "'" + hint(path, paths));
        continue;
      }
      if (!change.is_object()) {
        report(file.shown, target, "overrides", "override '" + path + "': expected {\"active\", \"pos\", \"components\", ...}, got " + brief(change));
        continue;
      }
      checkKeys(change, kOverrideKeys, file, target, "an override");
      applyTransform(target, change, file);
      auto comps = change.find("components");
      if (comps == change.end()) continue;
      if (!comps->is_object()) {
        report(file.shown, target, "components", "override '" + path + "': 'components' expects {\"Type\": {fields}}, got " + brief(*comps));
        continue;
      }
      for (auto& [typeName, fields] : comps->items()) overrideComponent(target, typeName, fields, file);
    }
  }

  // Gathers an override's field values for the component of `typeName` on `target`.
  void overrideComponent(GameObject* target, const std::string& typeName, const json& fields, const SourceFile& file) {
    const TypeInfo* wanted = TypeRegistry::instance().find(typeName);
    std::vector<Component*> matches;
    std::vector<std::string> present;
    for (auto& c : target->components()) {
      present.push_back(c->typeName());
      // The name test also works for a type missing from the registry, and isA lets an override
      // name a base type. More than one hit is refused: with a B and a D derived from B on the
      // object, "B" fits both.
      if (c->typeName() == typeName || (wanted && c->type().isA(*wanted))) matches.push_back(c.get());
    }
    if (matches.size() != 1) {
      report(file.shown, target, typeName,
             matches.empty() ? "override: the object has no component " + typeName + hint(typeName, present)
                             : "override: the object has " + std::to_string(matches.size()) + " components of type " + typeName + "; which one is meant is unclear");
      return;
    }
    if (!fields.is_object()) {
      report(file.shown, target, typeName, "override of component " + typeName + ": expected {\"field\": value}, got " + brief(fields));
      return;
    }
    Component* c = matches[0];
    auto pi = pendingIndex_.find(c);
    if (pi == pendingIndex_.end()) return;
    for (auto& [key, value] : fields.items()) {
      // Applied to the component at once, not gathered as a field. loadPending likewise leaves out
      // the base's 'enabled', which createComponent has already used.
      if (key == "enabled") {
        if (value.is_boolean()) c->setEnabled(value.get<bool>());
        else report(file.shown, target, "enabled", "override of component " + typeName + ": 'enabled' expects true or false, got " + brief(value));
        continue;
      }
      // Looked up on the component's actual type, so a derived type's fields can be set even when
      // the override names its base.
      if (!c->type().field(key)) {
        std::vector<std::string> names;
        for (const FieldInfo* f : c->type().allFields()) names.push_back(f->name);
        report(file.shown, target, key, "override of component " + typeName + ": it has no field '" + key + "'" + hint(key, names, 40));
        continue;
      }
      auto& list = pending_[pi->second].overrides;
      // Inner instances are handled before outer ones, so replacing the entry lets the outermost
      // win: if the inner sets a field to "A" and the outer to "B", one entry is left, holding "B"
      // and the outer file. The init-capture is there because a C++17 lambda cannot capture a
      // structured binding directly.
      auto same = std::find_if(list.begin(), list.end(), [&k = key](auto& e) { return e.first == k; });
      if (same != list.end()) same->second = FieldSource{&value, &file};
      else list.emplace_back(key, FieldSource{&value, &file});
    }
  }

  // ---- fields

  // Reads one component's fields from their final values: its own, overrides on top.
  void loadPending(PendingComponent& p) {
    currentPending_ = &p;
    // Set before the fields load, as error() and defer() take the object and component from here_.
    here_ = Where{p.file->shown, &p.component->gameObject(), p.component->typeName(), ""};
    // With no overrides, no 'enabled' and no relative references, the document can be read as it
    // is without making a copy.
    if (p.overrides.empty() && !p.base->contains("enabled") && !hasRelativeRef(*p.base)) {
      loadFields(*p.component, *p.base, *this);
      return;
    }
    // The base goes in first and overrides replace whole values: base {"a": 1, "b": 2} with
    // override b = 5 reads as a = 1, b = 5, and an overridden list is not merged with the old one.
    // Each value is made absolute against its own file before they mix.
    json merged = json::object();
    for (auto& [k, v] : p.base->items())
      if (k != "enabled") merged[k] = absolutized(v, *p.file);
    for (auto& [k, src] : p.overrides) merged[k] = absolutized(*src.value, *src.file);
    loadFields(*p.component, merged, *this);
  }

  // A copy of `v` with every "#./..." made absolute for the file it was written in.
  json absolutized(const json& v, const SourceFile& file) {
    if (!hasRelativeRef(v)) return v;
    if (v.is_string()) return absoluteRef(v.get<std::string>(), mountPath(file));
    json out = v;
    // Iterating a JSON object yields its values, so keys that look like references are left alone.
    for (auto& e : out) e = absolutized(e, file);
    return out;
  }

  // What "#./" means in `file`: a prefab's root as placed, or the top of the tree being read.
  std::string mountPath(const SourceFile& file) const {
    // For a prefab placed at Canvas/Ok, "#./" in its file means Canvas/Ok, even when an outer
    // prefab includes it.
    return file.isPrefab && file.root ? finalPath(file.root) : mountPrefix_;
  }

  // The file the value of field path `field` came from (an override's file or the component's).
  std::string fileFor(const std::string& field) const {
    if (!currentPending_) return here_.file;
    // "data[1].sprite" is cut to "data", since overrides are stored by top-level field name. A
    // path without '.' or '[' stays whole, because npos makes substr take everything.
    std::string top = field.substr(0, field.find_first_of(".["));
    for (auto& [k, src] : currentPending_->overrides)
      if (k == top) return src.file->shown;
    return currentPending_->file->shown;
  }

  // ---- references

  std::string finalPath(const GameObject* o) const { return mountPrefix_.empty() ? o->path() : mountPrefix_ + "/" + o->path(); }

  // The object at a full path among the objects built here.
  GameObject* findBuilt(std::string_view path) const {
    std::string_view p = path;
    if (!mountPrefix_.empty()) {
      // The '/' test turns down a prefix that only looks alike: with mount "Canvas", "Canvas2/Ok"
      // is not inside. The length is tested first, so the index is in range.
      if (p.size() <= mountPrefix_.size() || p.substr(0, mountPrefix_.size()) != mountPrefix_ || p[mountPrefix_.size()] != '/') return nullptr;
      p.remove_prefix(mountPrefix_.size() + 1);
    }
    // "Menu/Ok/Icon" looks up Menu among the roots, then Ok under Menu, then Icon under Ok; a
    // missing step gives null. Without a '/', slash is npos and the whole rest is the root's name.
    size_t slash = p.find('/');
    auto it = rootByName_.find(std::string(p.substr(0, slash)));
    if (it == rootByName_.end()) return nullptr;
    GameObject* o = it->second;
    // Step by step through the children index: a reference costs its path's length, not the
    // number of siblings on the way.
    while (o && slash != std::string_view::npos) {
      p.remove_prefix(slash + 1);
      if (p.empty()) break;  // "A/B/" names B
      slash = p.find('/');
      auto c = childByName_.find(std::pair{static_cast<const GameObject*>(o), p.substr(0, slash)});
      o = c == childByName_.end() ? nullptr : c->second;
    }
    return o;
  }

  // Whether a path points into the tree built here (rather than at the scene around a prefab).
  bool insideBuilt(std::string_view path) const {
    std::string_view p = path;
    if (!mountPrefix_.empty()) {
      if (p.substr(0, mountPrefix_.size()) != mountPrefix_) return false;
      // The min covers a path equal to the mount prefix, which has no '/' to drop; the empty name
      // left over matches no root.
      p.remove_prefix(std::min(p.size(), mountPrefix_.size() + 1));
    }
    // Only the first name decides, so a path with a wrong name further down still counts as inside
    // and its miss is reported.
    return rootByName_.count(std::string(p.substr(0, p.find('/')))) > 0;
  }

  // suggestion() while the budget of hints lasts.
  std::string hint(std::string_view wanted, const std::vector<std::string>& candidates, size_t listUpTo = 12) {
    // Shares its budget with pathHint(); a call uses one up even if nothing close is found.
    if (hintsLeft_ == 0) return "";
    --hintsLeft_;
    return suggestion(wanted, candidates, listUpTo);
  }

  // " (did you mean '#/X'?)" for a reference that names no object.
  std::string pathHint(std::string_view path) {
    if (hintsLeft_ == 0) return "";
    --hintsLeft_;
    // Filled on the first miss and reused for later ones. References are looked up during
    // finish(), when no more objects are added, so the list stays complete.
    if (allPaths_.empty())
      for (auto& [name, root] : rootByName_) {
        allPaths_.push_back(finalPath(root));
        relativePaths(*root, allPaths_.back(), allPaths_);
      }
    std::vector<std::string> close = closeNames(path, allPaths_, 1);
    return close.empty() ? "" : " (did you mean '#/" + close[0] + "'?)";
  }

  // ---- errors

  void report(const std::string& file, const GameObject* o, const std::string& field, const std::string& message) {
    reportAt(file, o ? finalPath(o) : "", field, message);
  }
  // The text repeats file and path in front of the message, as in "scenes/main.json: object
  // 'Menu/Ok': ...", so it can be printed alone.
  void reportAt(const std::string& file, const std::string& path, const std::string& field, const std::string& message) {
    errors.push_back(SceneError{file, path, field, file + ": " + (path.empty() ? "" : "object '" + path + "': ") + message});
  }

  SceneLoader& loader_;
  std::string mountPrefix_;
  OutsideRefs outside_;
  Scene* scene_ = nullptr;
  std::unique_ptr<GameObject> prefabRoot_;
  // Holds the first object of each top-level name, as filled by link().
  std::unordered_map<std::string, GameObject*> rootByName_;
  std::deque<SourceFile> files_;
  std::vector<std::shared_ptr<const json>> keepAlive_;
  std::vector<std::string> prefabStack_;
  std::set<std::string> reportedPrefabs_;
  std::vector<PendingComponent> pending_;
  std::unordered_map<const Component*, size_t> pendingIndex_;
  PendingComponent* currentPending_ = nullptr;
  std::vector<Deferred> deferred_;
  bool deferredMode_ = false;
  Where here_;
  std::string missHint_;
  bool dropNextError_ = false;
  std::vector<std::string> allPaths_;
  size_t hintsLeft_ = kMaxHints;
  // The names taken under each parent, and the first child of each name: paths resolve and
  // siblings are checked without walking the other children.
  struct ChildKeyHash {
    // The standard library has no hash for pairs, so the two halves are mixed here. The name is
    // hashed by content, so a view into a path finds a key that views an object's name.
    size_t operator()(const std::pair<const GameObject*, std::string_view>& k) const {
      return std::hash<const void*>()(k.first) ^ (std::hash<std::string_view>()(k.second) * 31);
    }
  };
  std::unordered_map<const GameObject*, std::unordered_set<std::string>> childNames_;
  // The name in the key is a view into the child's own `name`, so objects must not be renamed
  // while the session uses this map. link() makes the view from the object, not from its local
  // copy, which is gone on return.
  std::unordered_map<std::pair<const GameObject*, std::string_view>, GameObject*, ChildKeyHash> childByName_;
};

// ---- SceneLoader

SceneLoader::SceneLoader(fs::path scenesDir) : dir_(std::move(scenesDir)) {}

fs::path SceneLoader::defaultScenesDir() {
  std::error_code ec;
  // On Linux this link names the running executable, so the folder is looked for beside it
  // whatever the current directory is. If the link cannot be read, the current directory is used.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !exe.empty()) return exe.parent_path() / "scenes";
  return fs::current_path(ec) / "scenes";
}

void SceneLoader::setScenesDir(fs::path dir) {
  dir_ = std::move(dir);
  // Entries are keyed by prefab name alone, so one from the old folder could otherwise answer for
  // a prefab in the new one.
  prefabCache_.clear();
}

std::string SceneLoader::shownSceneFile(std::string_view name) const {
  // Only the folder's last part is shown. "game/scenes/" ends in an empty file name, so the parent
  // step drops the slash and "main" gives "scenes/main.json"; a path such as "/" has no last part
  // and falls back to "scenes".
  fs::path d = dir_.lexically_normal();
  if (d.filename().empty()) d = d.parent_path();
  std::string folder = d.filename().empty() ? "scenes" : d.filename().string();
  return folder + "/" + std::string(name) + ".json";
}

std::string SceneLoader::shownPrefabFile(std::string_view name) const { return shownSceneFile("prefabs/" + std::string(name)); }

SceneLoadResult SceneLoader::loadScene(std::string_view name) {
  std::string shown = shownSceneFile(name);
  SceneLoadResult r;
  // Checked before the name is made into a path, so "../x" is refused without touching the disk.
  if (!isPlainResourceName(name, false)) {
    r.errors.push_back(SceneError{shown, "", "", "'" + std::string(name) + "' is not a scene name (a file name in scenes/ without .json)"});
    return r;
  }
  fs::path file = dir_ / (std::string(name) + ".json");
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    r.errors.push_back(SceneError{shown, "", "", "unknown scene '" + std::string(name) + "': there is no " + shown + suggestion(name, sceneNames())});
    return r;
  }
  std::optional<std::string> text = readTextFile(file, shown, r.errors);
  if (!text) return r;
  return loadSceneText(*text, shown, std::string(name));
}

SceneLoadResult SceneLoader::loadSceneText(std::string_view text, const std::string& shownName, const std::string& sceneName) {
  SceneLoadResult r;
  auto scene = std::make_unique<Scene>(sceneName);
  // A scene has nothing around it, so it needs no mount path, and a reference that finds no object
  // is an error.
  LoadSession s(*this, "", OutsideRefs::Error);
  try {
    std::optional<json> doc = parseSceneJson(text, shownName, s.errors);
    // A document with a key given twice still comes back, so building goes on to find more
    // problems; the recorded error withholds the scene below.
    if (doc) {
      s.buildSceneFile(*doc, s.addFile(shownName, false), sceneName, *scene);
      // Has to run inside this block, because pending components point into `doc`, which ends with
      // it.
      s.finish();
    }
  } catch (const std::exception& e) {
    // An exception becomes one more error, so the problems found so far are still returned and the
    // half-built scene is dropped.
    s.errors.push_back(SceneError{shownName, "", "", shownName + ": reading stopped: " + e.what()});
  }
  r.errors = std::move(s.errors);
  if (r.errors.empty()) r.scene = std::move(scene);
  return r;
}

PrefabBuildResult SceneLoader::buildPrefab(std::string_view name, const std::string& parentPath, OutsideRefs outside) {
  PrefabBuildResult r;
  LoadSession s(*this, parentPath, outside);
  try {
    s.buildPrefabTree(name);
    s.finish();
  } catch (const std::exception& e) {
    std::string shown = shownPrefabFile(name);
    s.errors.push_back(SceneError{shown, "", "", shown + ": reading stopped: " + e.what()});
  }
  r.errors = std::move(s.errors);
  r.root = s.takePrefabRoot();
  if (!r.errors.empty()) r.root.reset();
  return r;
}

// Null means there is no such regular file; a file that fails to read or parse gives an entry with
// errors and no doc. The entry is overwritten in place when a changed file is read, so a caller
// that needs the document longer copies the shared pointer. The name must already have passed
// isPlainResourceName(), as it does in instantiate().
const SceneLoader::PrefabFile* SceneLoader::prefabFile(std::string_view name) {
  fs::path file = dir_ / "prefabs" / (std::string(name) + ".json");
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return nullptr;
  // Time and size together catch edits even where file times are coarse.
  auto stamp = fs::last_write_time(file, ec);
  uintmax_t size = fs::file_size(file, ec);
  auto it = prefabCache_.find(name);
  if (it != prefabCache_.end() && it->second.stamp == stamp && it->second.size == size && !ec) return &it->second;
  PrefabFile pf;
  pf.stamp = stamp;
  pf.size = size;
  std::string shown = shownPrefabFile(name);
  if (std::optional<std::string> text = readTextFile(file, shown, pf.errors))
    if (std::optional<json> doc = parseSceneJson(*text, shown, pf.errors)) pf.doc = std::make_shared<const json>(std::move(*doc));
  // Failures are stored too, with their errors, so an unchanged broken file is not parsed again
  // for each instance.
  auto& slot = prefabCache_[std::string(name)];
  slot = std::move(pf);
  return &slot;
}

std::vector<std::string> SceneLoader::sceneNames() const {
  std::vector<std::string> out;
  std::error_code ec;
  // Not recursive, so files under prefabs/ are not listed. With the error code, a missing folder
  // gives an empty list instead of an exception.
  for (auto& e : fs::directory_iterator(dir_, ec))
    if (e.is_regular_file(ec) && e.path().extension() == ".json") out.push_back(e.path().stem().string());
  // Directory order is unspecified; sorting makes reports and hints repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> SceneLoader::prefabNames() const {
  std::vector<std::string> out;
  std::error_code ec;
  fs::path root = dir_ / "prefabs";
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json") {
      // "prefabs/ui/Ok.json" becomes "ui/Ok.json" and then "ui/Ok". generic_string() keeps '/' as
      // the separator, the form that isPlainResourceName() accepts.
      fs::path rel = it->path().lexically_relative(root);
      rel.replace_extension();
      out.push_back(rel.generic_string());
    }
  std::sort(out.begin(), out.end());
  return out;
}

bool isPlainResourceName(std::string_view name, bool allowFolders) {
  if (name.empty() || name.find('\\') != std::string_view::npos || name.find(':') != std::string_view::npos) return false;
  if (!allowFolders && name.find('/') != std::string_view::npos) return false;
  size_t start = 0;
  // Allowing start == size catches a trailing slash: in "ui/" the second part begins at 3 and is
  // empty, so the name is refused. "a//b" fails the same way, while "ui/Ok" passes with the parts
  // "ui" and "Ok".
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    std::string_view part = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

}  // namespace engine
