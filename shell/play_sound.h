#pragma once
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

// The sound service: the background music, and the gate that every sound effect passes. Effects
// are audio sources on scene objects; the service decides whether one may play. One instance
// lives for the whole run (it sits in the splash scene and survives scene loads).
class PlaySound : public engine::Component {
 public:
  static PlaySound* Instance() { return instance_.get(); }

  engine::AudioClipRef bgMusicMainmenu;
  engine::AudioClipRef bgMusicGamplay;  // nothing plays it
  engine::AudioClipRef normalUiClick;
  engine::Ref<engine::AudioSource> source;  // not used: music plays on the service's own source
  static bool isStopTheMusic;
  static bool isStopTheVolume;
  static bool isStopTheVibration;

  void PlayMusic(const engine::AudioClipRef& sfx);
  // Plays the object's source unless effects are off (then it is stopped) or it is already playing.
  void PlaySfx(engine::GameObject* objectToHandle, bool overrideIt);
  // The same, assigning `clip` to the source first.
  void PlaySfx(engine::GameObject* objectToHandle, const engine::AudioClipRef& clip, bool overrideIt);
  // The settings panel switches music and effects at once (the flags are otherwise read at start).
  void SetMusicOff(bool off);
  void SetEffectsOff(bool off);

  void awake() override;

 private:
  engine::AudioSource& musicSource();
  static engine::Ref<PlaySound> instance_;
};

// Marks its object to survive scene loads.
class DontDestroy : public engine::Component {
 public:
  void awake() override;
};

// Keeps its object across scene loads and starts the "s_bg" object's sound.
class BgSoundScript : public engine::Component {
 public:
  void start() override;
};

void registerSoundTypes();
