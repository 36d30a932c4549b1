/*
 * Plays the background music on one source and lets effects through PlaySfx only while their flag
 * is off. On the first instance awake loads the static flags from storage and starts the music;
 * the two setters later change a flag and its stored copy together. PlayMusic and both PlaySfx
 * forms test the flags at each call, so a flag has to be set before the play request it should
 * govern.
 */
#include "shell/play_sound.h"

#include <nlohmann/json.hpp>

#include "engine/core/fields.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/storage/settings.h"
#include "shell/game_manager.h"

using namespace engine;

Ref<PlaySound> PlaySound::instance_;
bool PlaySound::isStopTheMusic = false;
bool PlaySound::isStopTheVolume = false;
bool PlaySound::isStopTheVibration = false;

void PlaySound::awake() {
  // Read before PlayMusic below, which tests isStopTheMusic; only a stored 1 switches something
  // off.
  isStopTheMusic = Settings::get(Keys::isStopTheMusic) == 1;
  isStopTheVolume = Settings::get(Keys::isStopTheVolume) == 1;
  isStopTheVibration = Settings::get(Keys::isStopTheVibration) == 1;
  if (!instance_) {
    instance_ = Ref<PlaySound>(this);
    Runtime::current().dontDestroyOnLoad(gameObject());
    PlayMusic(bgMusicMainmenu);
  } else if (instance_.get() != this) {
    // A second copy from a scene loaded again: the first one and its music carry on.
    gameObject().destroy();
  }
}

AudioSource& PlaySound::musicSource() {
  // A source already on the object is used as it is; loop, music and volume are set only on one
  // made here.
  if (auto* s = gameObject().getComponent<AudioSource>()) return *s;
  auto& s = gameObject().addComponent<AudioSource>();
  s.loop = true;
  s.music = true;
  // Full volume: how far the music sits under the effects is made into its file by the
  // synthesiser, with every other sound's level, so the mix is decided in one place.
  s.volume = 1.0f;
  return s;
}

void PlaySound::PlayMusic(const AudioClipRef& sfx) {
  AudioSource& src = musicSource();
  if (isStopTheMusic) {
    src.stop();
    return;
  }
  src.clip = sfx;
  // Asking again while music runs does not start it over.
  if (src.isPlaying()) return;
  src.play();
  // The event is traced only once the source reports that it is playing, and sfx is dereferenced
  // only then.
  if (src.isPlaying()) Trace::event("music", {{"clip", sfx->path()}});
}

void PlaySound::PlaySfx(GameObject* objectToHandle, bool overrideIt) {
  if (!objectToHandle) return;
  AudioSource* src = objectToHandle->getComponent<AudioSource>();
  if (isStopTheVolume) {
    // With effects off, a request also cuts a sound still running on this object.
    if (src) src->stop();
    return;
  }
  if (src && (!src->isPlaying() || overrideIt)) src->play();
}

void PlaySound::PlaySfx(GameObject* objectToHandle, const AudioClipRef& clip, bool overrideIt) {
  if (!objectToHandle) return;
  AudioSource* src = objectToHandle->getComponent<AudioSource>();
  if (isStopTheVolume) {
    if (src) src->stop();
    return;
  }
  if (!src) return;
  src->clip = clip;
  if (!src->isPlaying() || overrideIt) src->play();
}

void PlaySound::SetMusicOff(bool off) {
  isStopTheMusic = off;
  Settings::set(Keys::isStopTheMusic, off ? 1 : 0);
  // The flag is already set here: PlayMusic would otherwise see the old value and stop the source
  // instead of starting it.
  if (off)
    musicSource().stop();
  else
    PlayMusic(bgMusicMainmenu);
}

void PlaySound::SetEffectsOff(bool off) {
  isStopTheVolume = off;
  Settings::set(Keys::isStopTheVolume, off ? 1 : 0);
}

void DontDestroy::awake() { Runtime::current().dontDestroyOnLoad(gameObject()); }

void BgSoundScript::start() {
  Runtime::current().dontDestroyOnLoad(gameObject());
  if (GameObject* bg = Runtime::current().find("s_bg"))
    if (auto* src = bg->getComponent<AudioSource>(); src && !src->isPlaying()) src->play();
}

void registerSoundTypes() {
  registerType<PlaySound>("PlaySound", [](TypeBuilder<PlaySound>& b) {
    b.field("bgMusicMainmenu", &PlaySound::bgMusicMainmenu)
        .field("bgMusicGamplay", &PlaySound::bgMusicGamplay)
        .field("normalUiClick", &PlaySound::normalUiClick)
        .field("source", &PlaySound::source);
  });
  registerType<DontDestroy>("DontDestroy");
  registerType<BgSoundScript>("BgSoundScript");
}
