/*
 * Passes clips on to the PlaySound service, ignoring a null object too, and finds or adds audio
 * sources.
 */
#include "pipeline/sfx.h"

#include "shell/play_sound.h"

using namespace engine;

void playSfx(GameObject* obj, const AudioClipRef& clip) {
  if (!obj || !clip) return;
  if (PlaySound* s = PlaySound::Instance()) s->PlaySfx(obj, clip, false);
}

AudioSource& ensureAudioSource(GameObject& obj) {
  if (auto* s = obj.getComponent<AudioSource>()) return *s;
  return obj.addComponent<AudioSource>();
}
