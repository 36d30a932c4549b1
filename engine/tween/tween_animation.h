#pragma once
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_property.h"

namespace engine {

// What a pre-authored tween animates.
enum class TweenKind {
  Move, MoveX, MoveY,                 // local position
  WorldMove, WorldMoveX, WorldMoveY,  // world position
  Scale, ScaleX, ScaleY,              // local scale
  Rotate, WorldRotate,                // rotation about z, degrees
  Fade,                               // property "alpha"
  Color,                              // property "color"
  FillAmount,                         // property "fillAmount"
  Property,                           // any registered property, named by `property`
};

template <>
struct EnumNames<TweenKind> {
  static constexpr std::pair<const char*, TweenKind> values[] = {
      {"move", TweenKind::Move}, {"moveX", TweenKind::MoveX}, {"moveY", TweenKind::MoveY},
      {"worldMove", TweenKind::WorldMove}, {"worldMoveX", TweenKind::WorldMoveX}, {"worldMoveY", TweenKind::WorldMoveY},
      {"scale", TweenKind::Scale}, {"scaleX", TweenKind::ScaleX}, {"scaleY", TweenKind::ScaleY},
      {"rotate", TweenKind::Rotate}, {"worldRotate", TweenKind::WorldRotate},
      {"fade", TweenKind::Fade}, {"color", TweenKind::Color}, {"fillAmount", TweenKind::FillAmount},
      {"property", TweenKind::Property},
  };
};

// A value as scene data writes it: a number, [x, y], [x, y, z], a colour ([r, g, b, a] or
// "#rrggbb[aa]"), or null for none. What it must be depends on the tween's kind.
struct TweenValue {
  std::array<float, 4> v{};
  int count = 0;  // 0: none given
  bool colour = false;  // written as "#rrggbb[aa]"

  bool given() const { return count > 0; }
  std::optional<float> asFloat() const;
  // One number gives a uniform pair.
  std::optional<Vec2> asVec2() const;
  // [x, y] gives z = 0.
  std::optional<Vec3> asVec3() const;
  // [r, g, b] gives a = 1.
  std::optional<Color> asColor() const;
  std::string describe() const;
};

template <>
struct FieldCodec<TweenValue> {
  static const char* typeName() { return "tween value (number, [x, y], [x, y, z], colour or null)"; }
  static void load(TweenValue& v, const json& j, LoadContext& ctx);
  static json save(const TweenValue& v);
  static void copy(TweenValue& d, const TweenValue& s, const CloneMap&) { d = s; }
};

// A tween written in scene data. It animates `target` (its own object when null) and plays when
// its object starts if `autoPlay` is set, or when code plays its id (playTweens). Once complete it
// stays complete; pausing and playing again resumes it where it was.
//
//   {"type": "TweenAnimation", "id": "Title_Id", "kind": "scale", "to": [1.1, 1.1],
//    "duration": 0.5, "ease": "InOutSine", "loops": -1, "loopType": "yoyo"}
class TweenAnimation : public Component {
 public:
  TweenKind kind = TweenKind::Move;
  Ref<GameObject> target;
  std::string component;  // property kinds: the component type to animate (default: the first that has it)
  std::string property;   // kind "property": the registered property's name
  TweenValue to;
  TweenValue from;        // none: the target's value when the tween starts
  float duration = 1;
  Ease ease = kDefaultEase;
  float delay = 0;
  int loops = 1;          // -1: forever
  LoopType loopType = LoopType::Restart;
  std::string id;
  bool autoPlay = true;
  bool relative = false;
  bool unscaled = false;
  CallbackList onComplete;

  void awake() override;
  void start() override;
  void onDestroy() override;

  // Starts the tween, or resumes it when paused; nothing once it has completed.
  void play();
  // Pauses it; before it has started, keeps it from starting on its own.
  void pause();
  bool isPlaying() const { return tween_.isPlaying(); }
  const Tween& tween() const { return tween_; }

  // What is wrong with the settings, or an empty text.
  std::string problem() const;

 private:
  GameObject& targetObject() const;
  Tween build();
  Tween startProperty(GameObject& obj, std::string& error);
  bool isPropertyKind() const;
  std::string propertyName() const;

  Tween tween_;
  bool played_ = false;
  bool held_ = false;
};

// Registers TweenAnimation with the type registry.
void registerTweenTypes();

}  // namespace engine
