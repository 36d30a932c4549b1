#pragma once
#include <optional>
#include <string_view>
#include <utility>

#include "engine/core/fields.h"

namespace engine {

// The standard easing curves: Linear plus the In, Out and InOut forms of ten families.
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

inline constexpr int kEaseCount = 31;
// Used by every tween that names no ease.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Scene data names eases by these names ("OutBack"); case matters.
template <>
struct EnumNames<Ease> {
  static constexpr std::pair<const char*, Ease> values[] = {
      {"Linear", Ease::Linear},
      {"InSine", Ease::InSine}, {"OutSine", Ease::OutSine}, {"InOutSine", Ease::InOutSine},
      {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad}, {"InOutQuad", Ease::InOutQuad},
      {"InCubic", Ease::InCubic}, {"OutCubic", Ease::OutCubic}, {"InOutCubic", Ease::InOutCubic},
      {"InQuart", Ease::InQuart}, {"OutQuart", Ease::OutQuart}, {"InOutQuart", Ease::InOutQuart},
      {"InQuint", Ease::InQuint}, {"OutQuint", Ease::OutQuint}, {"InOutQuint", Ease::InOutQuint},
      {"InExpo", Ease::InExpo}, {"OutExpo", Ease::OutExpo}, {"InOutExpo", Ease::InOutExpo},
      {"InCirc", Ease::InCirc}, {"OutCirc", Ease::OutCirc}, {"InOutCirc", Ease::InOutCirc},
      {"InBack", Ease::InBack}, {"OutBack", Ease::OutBack}, {"InOutBack", Ease::InOutBack},
      {"InElastic", Ease::InElastic}, {"OutElastic", Ease::OutElastic}, {"InOutElastic", Ease::InOutElastic},
      {"InBounce", Ease::InBounce}, {"OutBounce", Ease::OutBounce}, {"InOutBounce", Ease::InOutBounce},
  };
};

// The eased progress of `e` at t in 0..1: 0 at t = 0 and 1 at t = 1 (Back and Elastic overshoot between).
double applyEase(Ease e, double t);

// The ease with this exact name, if there is one.
std::optional<Ease> findEase(std::string_view name);

// The ease with this name; an unknown name is logged as an error and gives the default ease.
Ease easeByName(std::string_view name);

// The name of an ease ("InOutElastic").
const char* easeName(Ease e);

}  // namespace engine
