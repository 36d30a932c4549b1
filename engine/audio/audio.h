#pragma once
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"

struct Mix_Chunk;
struct _Mix_Music;
typedef struct _Mix_Music Mix_Music;

namespace engine {

// A sound by path under the assets folder ("sounds/pop" -> assets/sounds/pop.wav). Its length is
// read from the file, so a silent run still knows how long it plays.
class AudioClip {
 public:
  const std::string& path() const { return path_; }
  const std::string& name() const { return name_; }
  double length() const { return length_; }
  Mix_Chunk* chunk();  // decoded on first use when a sound device is open
  // The clip as a stream read from its file while it plays, for music: a three-minute track
  // decoded whole would take some 33 MB. Opened on first use when a sound device is open.
  Mix_Music* stream();
  ~AudioClip();

 private:
  friend class Audio;
  void release();
  std::string path_, name_, file_;
  double length_ = 0;
  Mix_Chunk* chunk_ = nullptr;
  bool triedChunk_ = false;
  Mix_Music* stream_ = nullptr;
  bool triedStream_ = false;
};
using AudioClipRef = std::shared_ptr<AudioClip>;

// The sound device (or its silent stand-in), the clip cache and pausing.
class Audio {
 public:
  // Opens the sound device; without one (headless, or none available) sound is silent but timed.
  static bool open(bool device);
  static void close();
  static bool hasDevice();
  // Folder that clip paths are relative to (default: the assets folder next to the executable).
  static void setRoot(const std::string& folder);
  static const std::string& root();
  // The clip at `path`; nullptr with a logged error when there is no such sound.
  static AudioClipRef clip(const std::string& path);
  // Pauses every channel (app in the background, an advert on screen) or resumes them.
  static void setPaused(bool paused);
  // Reads the length of a PCM WAV file; negative when it is not one.
  static double wavLength(const std::string& file);
};

// Plays a clip on the object it sits on. "Playing" lasts exactly the clip's length in game time
// (looping sources play until stopped), with or without a device.
class AudioSource : public Component {
 public:
  AudioClipRef clip;
  bool loop = false;
  bool playOnAwake = false;
  float volume = 1;
  bool music = false;  // plays on the reserved music channel

  void play();
  void stop();
  bool isPlaying() const;
  double playedUntil() const { return endsAt_; }

  void awake() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  // Silences the source; stop() is the same, told in the step trace.
  void halt();

  double endsAt_ = -1;  // game time at which a non-looping play ends
  bool looping_ = false;
  int channel_ = -1;
};

template <>
struct FieldCodec<AudioClipRef> {
  static const char* typeName() { return "sound path (\"sounds/pop\") or null"; }
  static void load(AudioClipRef& v, const json& j, LoadContext& ctx);
  static json save(const AudioClipRef& v) { return v ? json(v->path()) : json(); }
  static void copy(AudioClipRef& d, const AudioClipRef& s, const CloneMap&) { d = s; }
};

void registerAudioTypes();

}  // namespace engine
