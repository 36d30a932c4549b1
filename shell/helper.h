#pragma once
#include <string>
#include <functional>
#include <string_view>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

// Small utilities that scene events (buttons, clip events, callback lists) call with plain values:
// the target is named by its object name, searched in every loaded scene (first match), and most
// operations act after a delay in seconds of game time. Each delayed operation is a routine of its
// own on this component, so it stops if the Helper's object goes first. A name that matches
// nothing, or an object without the component an operation needs, fails that operation alone,
// with a log line.
class Helper : public engine::Component {
 public:
  // Declared for the scenes; no operation uses them.
  enum class SelectEffect : int {
    rotateInLoop = 0, scalePingPong = 1, shakePositionInLoop = 2, shakeScaleInLoop = 3,
    shakeRotationInLoop = 4, moveRightInLoop = 5, moveLeftInLoop = 6, jumpInLoop = 7
  };
  enum class easeType : int {
    linear, easeInElastic, easeOutElastic, easeInOutElastic, easeInBack, easeOutBack, easeInOutBack,
    easeInBounce, easeOutBounce, easeInOutBounce
  };
  enum class loopType : int { none, loop, pingPong };

  // The first Helper made in the run; later ones do not replace it while it lives.
  static engine::Ref<Helper> Instance;

  std::string RateLink;
  std::string PolicyLink;
  std::string MoreGameLink;
  SelectEffect currentEffect = SelectEffect::rotateInLoop;
  loopType currentloop = loopType::none;

  Helper();

  void PlaySound(const std::string& s_name, float s_time);
  void StopSound(const std::string& s_name, float s_time);
  void PlayParticle(const std::string& p_name, float p_time);
  void StopParticle(const std::string& p_name, float p_time);
  void SetMeshRenderer(const std::string& g_name, bool flag);
  void SetScale(const std::string& g_name, float scaleX, float scaleY, float time, float setDelay);
  void IndicationOn(const std::string& name);
  void IndicationOff(const std::string& name);
  void MoveObjectX(const std::string& name, float posX, float time, float delay);
  void MoveObjectY(const std::string& name, float posY, float time, float delay);
  void MoveObject(const std::string& name, float posX, float posY, float time, float delay);
  void SetSortingOrder(const std::string& s_name, int SortingOrder, float s_time);
  void AddScaleBtn(const std::string& name, float time);
  void AddDrag(const std::string& name, float time);
  void SetAlphaColor(const std::string& name, float time, float alpha);
  void SetParticlePosition(const std::string& ObjectName, const std::string& TargetObjectName);
  void enable_disable_collider(const std::string& name, bool flag, float time);
  // `go` is an object reference ("#/Path/To/Object") or an object name.
  void enable_disable_objects(const std::string& go, bool flag, float time);
  void CallBackPolicyLink();
  void CallBackMoreLink();
  void CallBackRateLink();
  // Accept their arguments and do nothing (the scenes still bind them).
  void RotateFun() {}

  void awake() override;

 private:
  // Runs `act` after `seconds` of game time as a routine named after the operation.
  void after(const char* op, float seconds, std::function<void()> act);
  engine::Routine After_Wait(double seconds, std::function<void()> act);
  void openLink(const char* which, const std::string& url);
};

template <>
struct engine::EnumNames<Helper::SelectEffect> {
  using E = Helper::SelectEffect;
  static constexpr std::pair<const char*, E> values[] = {
      {"rotateInLoop", E::rotateInLoop},           {"scalePingPong", E::scalePingPong},
      {"shakePositionInLoop", E::shakePositionInLoop}, {"shakeScaleInLoop", E::shakeScaleInLoop},
      {"shakeRotationInLoop", E::shakeRotationInLoop}, {"moveRightInLoop", E::moveRightInLoop},
      {"moveLeftInLoop", E::moveLeftInLoop},       {"jumpInLoop", E::jumpInLoop}};
};
template <>
struct engine::EnumNames<Helper::loopType> {
  using E = Helper::loopType;
  static constexpr std::pair<const char*, E> values[] = {{"none", E::none}, {"loop", E::loop}, {"pingPong", E::pingPong}};
};

void registerHelperType();
