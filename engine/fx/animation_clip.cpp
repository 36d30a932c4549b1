#include "engine/fx/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"

namespace engine {

namespace fs = std::filesystem;

// The name data files use for a kind.
const char* trackKindName(TrackKind k) {
  for (auto& [name, value] : EnumNames<TrackKind>::values)
    if (value == k) return name;
  return "?";
}

// Index of the first key after t (keys are sorted by time).
static size_t firstKeyAfter(const std::vector<ClipKey>& keys, double t) {
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](double v, const ClipKey& k) { return v < k.time; });
  return size_t(it - keys.begin());
}

// Linear (or eased) between the keys around t; exactly a key's value at its own time.
Vec2 ClipTrack::valueAt(double t) const {
  size_t i = firstKeyAfter(keys, t);
  if (i == 0) return keys.front().value;
  if (i == keys.size()) return keys.back().value;
  const ClipKey& a = keys[i - 1];
  const ClipKey& b = keys[i];
  double u = (t - a.time) / (b.time - a.time);
  return lerp(a.value, b.value, float(applyEase(b.ease, u)));
}

// The last key at or before t, or the first key.
const ClipKey& ClipTrack::keyAt(double t) const {
  size_t i = firstKeyAfter(keys, t);
  return i == 0 ? keys.front() : keys[i - 1];
}

// Each kind writes one property; alpha and sprite go to the SpriteRenderer, else the UiImage.
bool ClipTrack::apply(GameObject& target, double t) const {
  Transform& tr = target.transform();
  switch (kind) {
    case TrackKind::Position: {
      Vec2 v = valueAt(t);
      tr.localPosition.x = v.x;
      tr.localPosition.y = v.y;
      return true;
    }
    case TrackKind::Rotation: tr.localEulerAngles.z = valueAt(t).x; return true;
    case TrackKind::Scale: tr.localScale = valueAt(t); return true;
    case TrackKind::Alpha:
      if (auto* s = target.getComponent<SpriteRenderer>()) {
        s->color.a = valueAt(t).x;
        return true;
      }
      if (auto* img = target.getComponent<UiImage>()) {
        img->color.a = valueAt(t).x;
        return true;
      }
      return false;
    case TrackKind::Sprite:
      if (auto* s = target.getComponent<SpriteRenderer>()) {
        s->sprite = keyAt(t).sprite;
        return true;
      }
      if (auto* img = target.getComponent<UiImage>()) {
        img->sprite = keyAt(t).sprite;
        return true;
      }
      return false;
    case TrackKind::Active: {
      bool on = keyAt(t).on;
      if (target.activeSelf() != on) target.setActive(on);
      return true;
    }
  }
  return false;
}

// Wrapped for loops with a length, clamped to 0..length otherwise.
double AnimationClip::wrap(double elapsed) const {
  if (elapsed <= 0) return 0;
  if (loop && length > 0) return std::fmod(elapsed, length);
  return std::min(elapsed, length);
}

// Every track onto the object at its path.
void AnimationClip::sample(GameObject& root, double t) const {
  for (auto& track : tracks) {
    GameObject* target = track.path.empty() ? &root : root.findPath(track.path);
    if (target) track.apply(*target, t);
  }
}

namespace {

// A value as messages show it, cut short.
std::string brief(const json& j) {
  std::string s = j.dump();
  return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

// Throws the error for a place in the data.
[[noreturn]] void fail(const std::string& shown, const std::string& at, const std::string& what) {
  throw AnimationDataError(shown + ": " + (at.empty() ? "" : at + ": ") + what);
}

// Refuses keys an object may not have, naming the ones it may.
void checkKeys(const json& obj, std::initializer_list<const char*> known, const std::string& shown,
               const std::string& at, const char* what) {
  for (auto& [key, value] : obj.items()) {
    bool ok = false;
    for (const char* k : known) ok = ok || key == k;
    if (ok) continue;
    std::string list;
    for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
    fail(shown, at, std::string("unknown key '") + key + "' in " + what + " (it may have: " + list + ")");
  }
}

// A finite number, or the error naming what it should have been.
double number(const json& j, const std::string& shown, const std::string& at, const char* what) {
  if (!j.is_number() || !std::isfinite(j.get<double>()))
    fail(shown, at, std::string("expected a number for ") + what + ", got " + brief(j));
  return j.get<double>();
}

// A time in seconds, at or after 0.
double seconds(const json& j, const std::string& shown, const std::string& at, const char* what) {
  double t = number(j, shown, at, what);
  if (t < 0) fail(shown, at, std::string(what) + " must not be negative, got " + brief(j));
  return t;
}

// The value of a key, read the way its track kind writes it.
void readKeyValue(ClipKey& key, const json& v, TrackKind kind, const std::string& shown, const std::string& at) {
  switch (kind) {
    case TrackKind::Position:
    case TrackKind::Scale:
      if (kind == TrackKind::Scale && v.is_number()) {
        float s = float(number(v, shown, at, "the scale"));
        key.value = {s, s};
        return;
      }
      if (!v.is_array() || v.size() != 2)
        fail(shown, at, std::string("a ") + trackKindName(kind) + " key needs [x, y]" +
                            (kind == TrackKind::Scale ? " or one number" : "") + ", got " + brief(v));
      key.value = {float(number(v[0], shown, at, "x")), float(number(v[1], shown, at, "y"))};
      return;
    case TrackKind::Rotation:
    case TrackKind::Alpha:
      if (!v.is_number()) fail(shown, at, std::string("a ") + trackKindName(kind) + " key needs a number, got " + brief(v));
      key.value = {float(number(v, shown, at, trackKindName(kind))), 0};
      return;
    case TrackKind::Sprite: {
      if (v.is_null()) return;
      if (!v.is_string()) fail(shown, at, "a sprite key needs a resource path (\"Obj/Name\") or null, got " + brief(v));
      std::string error;
      key.sprite = Resources::trySprite(v.get<std::string>(), &error);
      if (!key.sprite) fail(shown, at, error);
      return;
    }
    case TrackKind::Active:
      if (!v.is_boolean()) fail(shown, at, "an active key needs true or false, got " + brief(v));
      key.on = v.get<bool>();
      return;
  }
}

// A key: {"t": seconds, "v": value, "ease": "OutBack"} or [seconds, value] / [seconds, value, "OutBack"].
ClipKey readKey(const json& k, TrackKind kind, const std::string& shown, const std::string& at) {
  const json* t = nullptr;
  const json* v = nullptr;
  const json* ease = nullptr;
  if (k.is_array() && (k.size() == 2 || k.size() == 3)) {
    t = &k[0], v = &k[1];
    if (k.size() == 3) ease = &k[2];
  } else if (k.is_object()) {
    checkKeys(k, {"t", "v", "ease"}, shown, at, "a key");
    if (!k.contains("t")) fail(shown, at, "a key needs its time \"t\"");
    if (!k.contains("v")) fail(shown, at, "a key needs its value \"v\"");
    t = &k["t"], v = &k["v"];
    if (k.contains("ease")) ease = &k["ease"];
  } else {
    fail(shown, at, "expected a key {\"t\": seconds, \"v\": value} or [seconds, value], got " + brief(k));
  }
  ClipKey key;
  key.time = seconds(*t, shown, at, "the key time");
  readKeyValue(key, *v, kind, shown, at);
  if (ease) {
    if (kind == TrackKind::Sprite || kind == TrackKind::Active)
      fail(shown, at, std::string("a ") + trackKindName(kind) + " track jumps from key to key and takes no ease");
    if (!ease->is_string()) fail(shown, at, "an ease is a name like \"OutBack\", got " + brief(*ease));
    auto e = findEase(ease->get<std::string>());
    if (!e) fail(shown, at, "unknown ease '" + ease->get<std::string>() + "'");
    key.ease = *e;
  }
  return key;
}

// A child path: names separated by '/', none empty.
void checkPath(const std::string& path, const std::string& shown, const std::string& at) {
  if (path.empty()) return;
  if (path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos)
    fail(shown, at, "bad child path '" + path + "': child names separated by '/', or \"\" for the animated object");
}

// A track: {"path": "Head", "kind": "position", "keys": [...]}.
ClipTrack readTrack(const json& j, const std::string& shown, const std::string& at) {
  if (!j.is_object()) fail(shown, at, "expected a track {\"path\", \"kind\", \"keys\"}, got " + brief(j));
  checkKeys(j, {"path", "kind", "keys"}, shown, at, "a track");
  ClipTrack track;
  if (j.contains("path")) {
    if (!j["path"].is_string()) fail(shown, at, "a track's \"path\" is a child path text, got " + brief(j["path"]));
    track.path = j["path"].get<std::string>();
    checkPath(track.path, shown, at);
  }
  if (!j.contains("kind")) fail(shown, at, "a track needs its \"kind\"");
  const json& kind = j["kind"];
  bool known = false;
  if (kind.is_string())
    for (auto& [name, value] : EnumNames<TrackKind>::values)
      if (kind.get<std::string>() == name) track.kind = value, known = true;
  if (!known) {
    std::string list;
    for (auto& [name, value] : EnumNames<TrackKind>::values) list += (list.empty() ? "" : ", ") + std::string(name);
    fail(shown, at, "unknown track kind " + brief(kind) + "; expected one of " + list);
  }
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
    fail(shown, at, "a track needs a non-empty list of \"keys\"");
  const json& keys = j["keys"];
  for (size_t i = 0; i < keys.size(); ++i) {
    std::string kat = at + ".keys[" + std::to_string(i) + "]";
    ClipKey key = readKey(keys[i], track.kind, shown, kat);
    if (!track.keys.empty() && key.time < track.keys.back().time)
      fail(shown, kat, "key time " + json(key.time).dump() + " comes before the previous key's " +
                           json(track.keys.back().time).dump());
    track.keys.push_back(std::move(key));
  }
  return track;
}

// An event: {"t": seconds, "call": "Play", "path": "Sfx", "component": "AudioSource", "args": []}.
ClipEvent readEvent(const json& j, const std::string& shown, const std::string& at) {
  if (!j.is_object()) fail(shown, at, "expected an event {\"t\", \"call\"}, got " + brief(j));
  checkKeys(j, {"t", "call", "path", "component", "args"}, shown, at, "an event");
  ClipEvent ev;
  if (!j.contains("t")) fail(shown, at, "an event needs its time \"t\"");
  ev.time = seconds(j["t"], shown, at, "the event time");
  if (!j.contains("call") || !j["call"].is_string() || j["call"].get<std::string>().empty())
    fail(shown, at, "an event needs the operation to \"call\"");
  ev.call = j["call"].get<std::string>();
  for (auto [key, slot] : {std::pair{"path", &ev.path}, std::pair{"component", &ev.component}}) {
    if (!j.contains(key)) continue;
    if (!j[key].is_string()) fail(shown, at, std::string("an event's \"") + key + "\" is a text, got " + brief(j[key]));
    *slot = j[key].get<std::string>();
  }
  checkPath(ev.path, shown, at);
  if (j.contains("args")) {
    if (!j["args"].is_array()) fail(shown, at, "an event's \"args\" is a list, got " + brief(j["args"]));
    ev.args = j["args"];
  }
  return ev;
}

}  // namespace

namespace {

// Reads the whole clip, so the first problem found is reported with its place.
std::shared_ptr<AnimationClip> buildClip(const json& data, const std::string& shown, const std::string& defaultName) {
  if (!data.is_object()) fail(shown, "", "expected a clip object {\"tracks\": [...]}, got " + brief(data));
  checkKeys(data, {"name", "length", "loop", "tracks", "events"}, shown, "", "a clip");
  auto clip = std::make_shared<AnimationClip>();
  clip->name = defaultName;
  if (data.contains("name")) {
    if (!data["name"].is_string() || data["name"].get<std::string>().empty())
      fail(shown, "name", "expected a non-empty text, got " + brief(data["name"]));
    clip->name = data["name"].get<std::string>();
  }
  if (clip->name.empty()) fail(shown, "", "an inline clip needs a \"name\"");
  if (data.contains("loop")) {
    if (!data["loop"].is_boolean()) fail(shown, "loop", "expected true or false, got " + brief(data["loop"]));
    clip->loop = data["loop"].get<bool>();
  }
  if (!data.contains("tracks") || !data["tracks"].is_array()) fail(shown, "", "a clip needs a list of \"tracks\"");
  const json& tracks = data["tracks"];
  double last = 0;
  for (size_t i = 0; i < tracks.size(); ++i) {
    clip->tracks.push_back(readTrack(tracks[i], shown, "tracks[" + std::to_string(i) + "]"));
    last = std::max(last, clip->tracks.back().keys.back().time);
  }
  if (data.contains("events")) {
    const json& events = data["events"];
    if (!events.is_array()) fail(shown, "events", "expected a list of events, got " + brief(events));
    for (size_t i = 0; i < events.size(); ++i) {
      clip->events.push_back(readEvent(events[i], shown, "events[" + std::to_string(i) + "]"));
      last = std::max(last, clip->events.back().time);
    }
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  }
  clip->length = last;
  if (data.contains("length")) {
    clip->length = seconds(data["length"], shown, "length", "the length");
    for (size_t i = 0; i < clip->events.size(); ++i)
      if (clip->events[i].time > clip->length)
        fail(shown, "events", "an event at " + json(clip->events[i].time).dump() +
                                  " s lies after the end of the clip (length " + json(clip->length).dump() + " s)");
  }
  if (clip->loop && clip->length <= 0) fail(shown, "", "a looping clip needs a length above 0");
  return clip;
}

}  // namespace

// The shared, read-only form of buildClip.
ClipRef parseClip(const json& data, const std::string& shown, const std::string& defaultName) {
  return buildClip(data, shown, defaultName);
}

namespace {

// The text of a file, or nothing when it cannot be read.
std::optional<std::string> readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A resolved file as messages show it: from the assets folder's parent ("assets/Resources/...").
std::string shownFile(const fs::path& file) {
  fs::path base = Resources::store().root().parent_path();
  fs::path rel = file.lexically_relative(base);
  return rel.empty() || rel.native().starts_with("..") ? file.string() : rel.string();
}

// The resolved file of a resource path, or the error naming what was looked for.
fs::path resolveAnimation(std::string_view path, const std::vector<std::string>& extensions, const char* what) {
  try {
    return Resources::resolve(path, extensions);
  } catch (const ResourceError& e) {
    throw AnimationDataError(std::string(what) + ": " + e.what());
  }
}

// Parses the text of an animation file; a syntax error names the line and column.
json parseAnimationText(const std::string& text, const std::string& shown) {
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    throw AnimationDataError(shown + ": not valid JSON: " + e.what());
  }
}

// "Anim/Tool2/Pimple3_Anim" -> "Pimple3_Anim".
std::string stemOf(std::string_view path, std::string_view ext) {
  std::string name(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
  if (name.ends_with(ext)) name.resize(name.size() - ext.size());
  return name;
}

struct CachedClip {
  std::string text;
  ClipRef clip;
};

}  // namespace

json readAnimationFile(std::string_view path, const std::vector<std::string>& extensions, const char* what,
                       std::string* shown) {
  fs::path file = resolveAnimation(path, extensions, what);
  std::string name = shownFile(file);
  if (shown) *shown = name;
  auto text = readText(file);
  if (!text) throw AnimationDataError(name + ": cannot be read");
  return parseAnimationText(*text, name);
}

// Cached by file and content: an edited file is read again, an unchanged one is shared.
ClipRef loadClip(std::string_view path) {
  static std::map<std::string, CachedClip, std::less<>> cache;
  fs::path file = resolveAnimation(path, {".anim.json", ""}, "animation clip");
  std::string shown = shownFile(file);
  auto text = readText(file);
  if (!text) throw AnimationDataError(shown + ": cannot be read");
  auto it = cache.find(file.string());
  if (it != cache.end() && it->second.text == *text) return it->second.clip;
  auto parsed = buildClip(parseAnimationText(*text, shown), shown, stemOf(path, ".anim.json"));
  parsed->resourcePath = std::string(path);
  cache[file.string()] = {*text, parsed};
  return parsed;
}

// loadClip with the error handed back or logged.
ClipRef tryLoadClip(std::string_view path, std::string* error) {
  try {
    return loadClip(path);
  } catch (const AnimationDataError& e) {
    if (error)
      *error = e.what();
    else
      Log::error(e.what());
    return nullptr;
  }
}

// A resource path or an inline clip; problems are reported at the field.
void FieldCodec<ClipRef>::load(ClipRef& v, const json& j, LoadContext& ctx) {
  v.reset();
  if (j.is_null()) return;
  if (j.is_string()) {
    std::string error;
    v = tryLoadClip(j.get<std::string>(), &error);
    if (!v) ctx.error(error);
    return;
  }
  if (!j.is_object()) throw FieldError(std::string("expected an ") + typeName() + ", got " + brief(j));
  try {
    auto clip = buildClip(j, "inline clip", "");
    clip->inlineData = j;
    v = clip;
  } catch (const AnimationDataError& e) {
    throw FieldError(e.what());
  }
}

// Writes a clip back the way it was given: its path, or its inline object.
json FieldCodec<ClipRef>::save(const ClipRef& v) {
  if (!v) return nullptr;
  if (!v->resourcePath.empty()) return v->resourcePath;
  return v->inlineData;
}

}  // namespace engine
