#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/tween/ease.h"

namespace engine {

class GameObject;

// A bad animation data file or inline clip. The message names the file (or the scene field) and
// says what was wrong and where in it.
struct AnimationDataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a track animates on its object.
enum class TrackKind {
  Position,  // local x, y (z is left alone)
  Rotation,  // local rotation about z, degrees
  Scale,     // local scale x, y
  Alpha,     // the alpha of the object's SpriteRenderer, or else its UiImage
  Sprite,    // the sprite of that SpriteRenderer or UiImage; stepped
  Active,    // the object's active flag; stepped
};

template <>
struct EnumNames<TrackKind> {
  static constexpr std::pair<const char*, TrackKind> values[] = {
      {"position", TrackKind::Position}, {"rotation", TrackKind::Rotation}, {"scale", TrackKind::Scale},
      {"alpha", TrackKind::Alpha},       {"sprite", TrackKind::Sprite},     {"active", TrackKind::Active},
  };
};

// The data-file name of a track kind ("position").
const char* trackKindName(TrackKind k);

// One keyframe. Position and scale read `value`; rotation and alpha read value.x; sprite keys read
// `sprite` (null hides the picture) and active keys read `on`.
struct ClipKey {
  double time = 0;
  Vec2 value;
  SpriteRef sprite;
  bool on = true;
  // How the value travels from the previous key to this one.
  Ease ease = Ease::Linear;
};

// The keys of one property of one object of the animated tree.
struct ClipTrack {
  std::string path;  // child path from the animated object ("Head/Cap"), "" for the object itself
  TrackKind kind = TrackKind::Position;
  std::vector<ClipKey> keys;  // sorted by time, never empty

  // Sprite and active tracks jump from key to key; the others interpolate.
  bool stepped() const { return kind == TrackKind::Sprite || kind == TrackKind::Active; }
  // The interpolated value at t: the first key's before it, the last key's after it.
  Vec2 valueAt(double t) const;
  // The key in force at t for stepped tracks: the last key at or before t (the first before any).
  const ClipKey& keyAt(double t) const;
  // Writes the track's value at t onto `target`; false when the target lacks what the track needs.
  bool apply(GameObject& target, double t) const;
};

// A call made when playback passes a moment of the clip: operation `call` of the component
// `component` (a registered type name; empty: the first that offers the operation) on the object
// at `path`.
struct ClipEvent {
  double time = 0;
  std::string path;
  std::string component;
  std::string call;
  json args = json::array();
};

// Keyframed tracks over an object and its descendants, loaded from an animation data file
// (Anim/Tool1_Open -> assets/Resources/Anim/Tool1_Open.anim.json) or written inline in scene data.
// Immutable once made; shared between everything that plays it.
class AnimationClip {
 public:
  std::string name;
  std::string resourcePath;  // empty for inline clips
  double length = 0;
  bool loop = false;
  std::vector<ClipTrack> tracks;
  std::vector<ClipEvent> events;  // sorted by time
  json inlineData;                // an inline clip as it was written (saving scene data)

  // Where a playback `elapsed` seconds in stands in the clip: wrapped when looping, else clamped.
  double wrap(double elapsed) const;
  // Poses `root` and its descendants at time t (0..length) of the clip. Objects the clip names but
  // the tree lacks are skipped.
  void sample(GameObject& root, double t) const;
};

using ClipRef = std::shared_ptr<const AnimationClip>;

// Builds a clip from its JSON form (format in engine/fx/README.md). `shownName` names the data in
// messages; `defaultName` is used when the data gives no "name". Throws AnimationDataError.
ClipRef parseClip(const json& data, const std::string& shownName, const std::string& defaultName);

// The clip at a resource path; the same unchanged file gives the same clip. Throws
// AnimationDataError naming the path or file and what was wrong.
ClipRef loadClip(std::string_view resourcePath);
// Like loadClip, but gives nullptr: the reason goes to `error` when given, else to the log.
ClipRef tryLoadClip(std::string_view resourcePath, std::string* error = nullptr);

// Reads the JSON file of an animation resource: the resource path resolved with the extensions
// (path confinement included), parsed with positions in errors. `shown` receives the file as
// messages name it ("assets/Resources/Anim/Hand.controller.json"). Throws AnimationDataError.
json readAnimationFile(std::string_view resourcePath, const std::vector<std::string>& extensions, const char* what,
                       std::string* shown);

// Clips in scene data: a resource path ("Anim/Tool1_Open") or an inline clip object (which must
// have a "name").
template <>
struct FieldCodec<ClipRef> {
  static const char* typeName() { return "animation clip (resource path \"Anim/Name\" or an inline clip object)"; }
  static void load(ClipRef& v, const json& j, LoadContext& ctx);
  static json save(const ClipRef& v);
  static void copy(ClipRef& d, const ClipRef& s, const CloneMap&) { d = s; }
};

}  // namespace engine
