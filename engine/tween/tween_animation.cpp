#include "engine/tween/tween_animation.h"

#include <type_traits>
#include <typeindex>

#include "engine/core/log.h"

namespace engine {

// A single number.
std::optional<float> TweenValue::asFloat() const {
  if (count == 1 && !colour) return v[0];
  return std::nullopt;
}

// A pair, or one number for both.
std::optional<Vec2> TweenValue::asVec2() const {
  if (colour) return std::nullopt;
  if (count == 1) return Vec2{v[0], v[0]};
  if (count == 2) return Vec2{v[0], v[1]};
  return std::nullopt;
}

// A pair (z = 0) or a triple.
std::optional<Vec3> TweenValue::asVec3() const {
  if (colour) return std::nullopt;
  if (count == 2) return Vec3{v[0], v[1], 0};
  if (count == 3) return Vec3{v[0], v[1], v[2]};
  return std::nullopt;
}

// A colour string, or three or four channels.
std::optional<Color> TweenValue::asColor() const {
  if (colour || count == 4) return Color{v[0], v[1], v[2], v[3]};
  if (count == 3) return Color{v[0], v[1], v[2], 1};
  return std::nullopt;
}

// The value as scene data writes it.
std::string TweenValue::describe() const { return FieldCodec<TweenValue>::save(*this).dump(); }

// Reads null, a number, a list of up to four numbers or a colour string.
void FieldCodec<TweenValue>::load(TweenValue& v, const json& j, LoadContext& ctx) {
  v = TweenValue{};
  if (j.is_null()) return;
  if (j.is_number()) {
    v.v[0] = jsonNumber(j, "the value");
    v.count = 1;
  } else if (j.is_string()) {
    Color c;
    FieldCodec<Color>::load(c, j, ctx);
    v.v = {c.r, c.g, c.b, c.a};
    v.count = 4;
    v.colour = true;
  } else if (j.is_array() && !j.empty() && j.size() <= 4) {
    static const char* axes[] = {"x", "y", "z", "w"};
    for (size_t i = 0; i < j.size(); ++i) v.v[i] = jsonNumber(j[i], axes[i]);
    v.count = int(j.size());
  } else {
    throw FieldError(std::string("expected a ") + typeName() + ", got " + shownValue(j));
  }
}

// Writes the value back in the shape it was given.
json FieldCodec<TweenValue>::save(const TweenValue& v) {
  if (v.count == 0) return nullptr;
  if (v.count == 1) return v.v[0];
  json a = json::array();
  for (int i = 0; i < v.count; ++i) a.push_back(v.v[i]);
  return a;
}

namespace {

// Converts a written value to `type` and hands it to f; false when it does not fit.
template <class F>
bool withValue(const TweenValue& v, std::type_index type, F&& f) {
  if (type == typeid(float)) {
    if (auto x = v.asFloat()) return f(*x), true;
  } else if (type == typeid(Vec2)) {
    if (auto x = v.asVec2()) return f(*x), true;
  } else if (type == typeid(Vec3)) {
    if (auto x = v.asVec3()) return f(*x), true;
  } else if (type == typeid(Color)) {
    if (auto x = v.asColor()) return f(*x), true;
  }
  return false;
}

// How a value of `type` is written, for error messages.
const char* shapeOf(std::type_index type) {
  if (type == typeid(float)) return "a number";
  if (type == typeid(Vec2)) return "[x, y] or one number";
  if (type == typeid(Vec3)) return "[x, y] or [x, y, z]";
  return "a colour ([r, g, b], [r, g, b, a] or \"#rrggbb[aa]\")";
}

// The value type of a transform kind.
std::type_index valueTypeOf(TweenKind k) {
  switch (k) {
    case TweenKind::Move:
    case TweenKind::WorldMove: return typeid(Vec3);
    case TweenKind::Scale: return typeid(Vec2);
    case TweenKind::Color: return typeid(Color);
    default: return typeid(float);
  }
}

// Checks that `to` and `from` fit `type`; returns what is wrong, or an empty text.
std::string checkValues(const TweenValue& to, const TweenValue& from, std::type_index type) {
  auto fits = [&](const TweenValue& v) { return withValue(v, type, [](auto) {}); };
  if (!to.given()) return "'to' is missing";
  if (!fits(to)) return std::string("'to' must be ") + shapeOf(type) + ", got " + to.describe();
  if (from.given() && !fits(from)) return std::string("'from' must be ") + shapeOf(type) + ", got " + from.describe();
  return {};
}

}  // namespace

// Whether the kind animates a registered property rather than the transform.
bool TweenAnimation::isPropertyKind() const {
  return kind == TweenKind::Fade || kind == TweenKind::Color || kind == TweenKind::FillAmount || kind == TweenKind::Property;
}

// The registered property a property kind animates.
std::string TweenAnimation::propertyName() const {
  switch (kind) {
    case TweenKind::Fade: return "alpha";
    case TweenKind::Color: return "color";
    case TweenKind::FillAmount: return "fillAmount";
    default: return property;
  }
}

// The object animated: `target`, or this component's own object.
GameObject& TweenAnimation::targetObject() const { return target ? *target.get() : gameObject(); }

// Checks the settings that can be checked without the target's components.
std::string TweenAnimation::problem() const {
  if (kind == TweenKind::Property && property.empty()) return "kind 'property' needs a 'property' name";
  if (kind == TweenKind::Property) return to.given() ? std::string() : "'to' is missing";
  return checkValues(to, from, valueTypeOf(kind));
}

// Reports bad settings as soon as the object is loaded.
void TweenAnimation::awake() {
  if (std::string p = problem(); !p.empty()) Log::error("TweenAnimation on '" + gameObject().path() + "': " + p);
}

// Plays on the object's first frame when asked to.
void TweenAnimation::start() {
  if (autoPlay && !held_) play();
}

// The tween goes with its component.
void TweenAnimation::onDestroy() { tween_.kill(); }

// Starts the tween once, or resumes it.
void TweenAnimation::play() {
  held_ = false;
  if (tween_.active()) {
    tween_.play();
    return;
  }
  if (played_) return;
  played_ = true;
  tween_ = build();
}

// Pauses the tween, or holds back its automatic start.
void TweenAnimation::pause() {
  if (tween_.active())
    tween_.pause();
  else if (!played_)
    held_ = true;
}

// Starts a tween of a registered property of the target, choosing the component.
Tween TweenAnimation::startProperty(GameObject& obj, std::string& error) {
  std::string name = propertyName();
  Component* c = nullptr;
  const TweenProperty* p = nullptr;
  if (!component.empty()) {
    c = obj.getComponentByTypeName(component);
    if (!c) {
      error = "'" + obj.path() + "' has no " + component;
      return {};
    }
    p = TweenProperties::instance().find(name, *c);
  } else {
    std::tie(c, p) = TweenProperties::instance().find(name, obj);
  }
  if (!p) {
    error = "'" + obj.path() + "' has no " + (component.empty() ? std::string() : component + " with a ") +
            "tweenable property '" + name + "'";
    return {};
  }
  if (std::string bad = checkValues(to, from, p->valueType); !bad.empty()) {
    error = bad;
    return {};
  }
  Tween t;
  withValue(to, p->valueType, [&](auto v) { t = p->start(*c, &v, duration); });
  return t;
}

// Makes the tween these settings describe, or logs why it cannot.
Tween TweenAnimation::build() {
  std::string error = problem();
  GameObject& obj = targetObject();
  Tween t;
  if (error.empty() && isPropertyKind()) {
    t = startProperty(obj, error);
  } else if (error.empty()) {
    withValue(to, valueTypeOf(kind), [&](auto v) {
      using V = decltype(v);
      if constexpr (std::is_same_v<V, Vec3>) {
        t = kind == TweenKind::WorldMove ? Tween::moveWorld(obj, v, duration) : Tween::moveLocal(obj, v, duration);
      } else if constexpr (std::is_same_v<V, Vec2>) {
        t = Tween::scale(obj, v, duration);
      } else if constexpr (std::is_same_v<V, float>) {
        switch (kind) {
          case TweenKind::MoveX: t = Tween::moveLocalX(obj, v, duration); break;
          case TweenKind::MoveY: t = Tween::moveLocalY(obj, v, duration); break;
          case TweenKind::WorldMoveX: t = Tween::moveWorldX(obj, v, duration); break;
          case TweenKind::WorldMoveY: t = Tween::moveWorldY(obj, v, duration); break;
          case TweenKind::ScaleX: t = Tween::scaleX(obj, v, duration); break;
          case TweenKind::ScaleY: t = Tween::scaleY(obj, v, duration); break;
          case TweenKind::Rotate: t = Tween::rotateLocal(obj, v, duration); break;
          case TweenKind::WorldRotate: t = Tween::rotateWorld(obj, v, duration); break;
          default: break;
        }
      }
    });
  }
  if (!error.empty()) {
    Log::error("TweenAnimation '" + id + "' on '" + gameObject().path() + "' cannot play: " + error);
    return {};
  }
  auto s = t.state();
  if (!s) return t;
  t.ease(ease).loops(loops, loopType).id(id).relative(relative).unscaled(unscaled).delay(delay);
  if (from.given()) withValue(from, s->valueType(), [&](auto v) { t.from(v); });
  if (!onComplete.empty()) t.onComplete(*this, [this] { onComplete.invoke(); });
  return t;
}

// Describes TweenAnimation for scene data.
void registerTweenTypes() {
  registerType<TweenAnimation>("TweenAnimation", [](TypeBuilder<TweenAnimation>& b) {
    b.field("kind", &TweenAnimation::kind)
        .field("target", &TweenAnimation::target)
        .field("component", &TweenAnimation::component)
        .field("property", &TweenAnimation::property)
        .required("to", &TweenAnimation::to)
        .field("from", &TweenAnimation::from)
        .field("duration", &TweenAnimation::duration)
        .field("ease", &TweenAnimation::ease)
        .field("delay", &TweenAnimation::delay)
        .field("loops", &TweenAnimation::loops)
        .field("loopType", &TweenAnimation::loopType)
        .field("id", &TweenAnimation::id)
        .field("autoPlay", &TweenAnimation::autoPlay)
        .field("relative", &TweenAnimation::relative)
        .field("unscaled", &TweenAnimation::unscaled)
        .field("onComplete", &TweenAnimation::onComplete);
    b.op("play", &TweenAnimation::play).op("pause", &TweenAnimation::pause);
  });
}

}  // namespace engine
