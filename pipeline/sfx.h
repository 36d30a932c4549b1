#pragma once
#include "engine/audio/audio.h"
#include "engine/core/game_object.h"

// Plays `clip` on the object's audio source through the sound service, override off, so a sound
// still playing there is not restarted. Nothing happens without a clip or a sound service.
void playSfx(engine::GameObject* obj, const engine::AudioClipRef& clip);

// The object's audio source, added when it has none (every sounding component brings its own).
engine::AudioSource& ensureAudioSource(engine::GameObject& obj);
