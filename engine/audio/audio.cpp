#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
bool deviceOpen = false;
std::string rootDir;
std::map<std::string, AudioClipRef> cache;
// A stopped sound fades out over this long instead of halting on whatever sample it had reached,
// which clicks when it is loud at that moment; short enough to read as a stop.
constexpr int kStopFadeMs = 20;
// Which source owns each channel, so a finished channel is not stopped on behalf of another.
std::map<int, const AudioSource*> channelOwner;
// The channel number a source holds while its music streams (SDL_mixer plays one music at a time,
// outside the channels), and the source that started the music playing now.
constexpr int kMusicStream = -2;
const AudioSource* musicOwner = nullptr;

std::string defaultRoot() {
  char* base = SDL_GetBasePath();
  std::string r = base ? std::string(base) + "assets" : "assets";
  SDL_free(base);
  return r;
}

uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

// A clip path names a file under the root: no absolute paths, no "..", no backslashes.
bool confined(const std::string& p) {
  if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos) return false;
  for (auto& part : fs::path(p))
    if (part == "..") return false;
  return true;
}

// Where a clip's file really is, when a link takes it out of the assets folder (as sprites are
// checked): the text of the path alone cannot tell.
std::optional<std::string> escapesRoot(const std::string& file) {
  std::error_code ec, rootEc;
  fs::path real = fs::canonical(file, ec);
  fs::path realRoot = fs::canonical(Audio::root(), rootEc);
  if (ec || rootEc) return std::nullopt;  // missing: reported as a missing sound
  if (std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end()).first == realRoot.end()) return std::nullopt;
  return real.string();
}
}  // namespace

AudioClip::~AudioClip() {
  if (deviceOpen) release();
}

void AudioClip::release() {
  if (chunk_) Mix_FreeChunk(chunk_);
  if (stream_) Mix_FreeMusic(stream_);
  chunk_ = nullptr;
  stream_ = nullptr;
  triedChunk_ = triedStream_ = false;
}

Mix_Music* AudioClip::stream() {
  if (!deviceOpen) return nullptr;
  if (!triedStream_) {
    triedStream_ = true;
    stream_ = Mix_LoadMUS(file_.c_str());
    if (!stream_) Log::warn("cannot open sound " + path_ + " as music: " + Mix_GetError());
  }
  return stream_;
}

Mix_Chunk* AudioClip::chunk() {
  if (!deviceOpen) return nullptr;
  if (!triedChunk_) {
    triedChunk_ = true;
    chunk_ = Mix_LoadWAV(file_.c_str());
    if (!chunk_) Log::warn("cannot decode sound " + path_ + ": " + Mix_GetError());
  }
  return chunk_;
}

bool Audio::open(bool device) {
  if (!device) return false;
  if (deviceOpen) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::warn(std::string("no sound device (") + SDL_GetError() + "); sound is silent");
    return false;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::warn(std::string("cannot open the sound device (") + Mix_GetError() + "); sound is silent");
    return false;
  }
  Mix_AllocateChannels(24);
  deviceOpen = true;
  return true;
}

void Audio::close() {
  if (deviceOpen) {
    Mix_HaltMusic();
    for (auto& [p, c] : cache) c->release();
    Mix_CloseAudio();
  }
  deviceOpen = false;
  channelOwner.clear();
  musicOwner = nullptr;
}

bool Audio::hasDevice() { return deviceOpen; }

void Audio::setRoot(const std::string& folder) {
  rootDir = folder;
  cache.clear();
}

const std::string& Audio::root() {
  if (rootDir.empty()) rootDir = defaultRoot();
  return rootDir;
}

double Audio::wavLength(const std::string& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return -1;
  unsigned char h[12];
  double result = -1;
  if (std::fread(h, 1, 12, f) == 12 && std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVE", 4) == 0) {
    uint32_t byteRate = 0;
    unsigned char ch[8];
    while (std::fread(ch, 1, 8, f) == 8) {
      uint32_t size = le32(ch + 4);
      if (std::memcmp(ch, "fmt ", 4) == 0 && size >= 16) {
        unsigned char fmt[16];
        if (std::fread(fmt, 1, 16, f) != 16) break;
        byteRate = le32(fmt + 8);
        (void)le16(fmt);
        if (std::fseek(f, long(size - 16 + (size & 1)), SEEK_CUR) != 0) break;
      } else if (std::memcmp(ch, "data", 4) == 0) {
        if (byteRate > 0) result = double(size) / byteRate;
        break;
      } else if (std::fseek(f, long(size + (size & 1)), SEEK_CUR) != 0) {
        break;
      }
    }
  }
  std::fclose(f);
  return result;
}

AudioClipRef Audio::clip(const std::string& path) {
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  if (!confined(path)) {
    Log::error("sound path '" + path + "' leaves the assets folder; refused");
    return nullptr;
  }
  std::string file = root() + "/" + path + ".wav";
  if (auto real = escapesRoot(file)) {
    Log::error("sound path '" + path + "' leads out of the assets folder (to " + *real + "); refused");
    return nullptr;
  }
  std::error_code ec;
  // Only a plain file is opened: a FIFO in its place would stall the game.
  double len = fs::is_regular_file(file, ec) ? wavLength(file) : -1;
  if (len < 0) {
    Log::error("no sound '" + path + "' (looked for " + file + ")");
    return nullptr;
  }
  auto c = std::make_shared<AudioClip>();
  c->path_ = path;
  c->name_ = fs::path(path).filename().string();
  c->file_ = file;
  c->length_ = len;
  cache[path] = c;
  return c;
}

void Audio::setPaused(bool paused) {
  if (!deviceOpen) return;
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

// ---- AudioSource

void AudioSource::awake() {
  if (playOnAwake) play();
}

void AudioSource::play() {
  if (!clip) return;
  if (Trace::steps()) Trace::step("sound", gameObject(), {{"clip", clip->path()}});
  halt();
  double now = Runtime::current().time().time;
  looping_ = loop;
  endsAt_ = now + clip->length();
  Mix_Music* stream = music ? clip->stream() : nullptr;
  if (stream) {
    // Halted, not faded: starting a music while another fades out would wait for the fade.
    Mix_HaltMusic();
    if (Mix_PlayMusic(stream, loop ? -1 : 1) == 0) {
      Mix_VolumeMusic(int(volume * MIX_MAX_VOLUME));
      channel_ = kMusicStream;
      musicOwner = this;
    }
  } else if (Mix_Chunk* chunk = clip->chunk()) {
    channel_ = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel_ >= 0) {
      Mix_Volume(channel_, int(volume * MIX_MAX_VOLUME));
      channelOwner[channel_] = this;
    }
  }
}

void AudioSource::stop() {
  if (Trace::steps()) Trace::step("sound_stop", gameObject(), {{"clip", clip ? clip->path() : std::string()}});
  halt();
}

void AudioSource::halt() {
  if (channel_ == kMusicStream && deviceOpen && musicOwner == this) {
    Mix_FadeOutMusic(kStopFadeMs);
    musicOwner = nullptr;
  }
  if (channel_ >= 0 && deviceOpen) {
    auto it = channelOwner.find(channel_);
    if (it != channelOwner.end() && it->second == this) {
      // The channel fades on by itself and frees itself; the source lets go of it at once, so a
      // new play takes another channel and a later stop cannot cut someone else's sound.
      Mix_FadeOutChannel(channel_, kStopFadeMs);
      channelOwner.erase(it);
    }
  }
  channel_ = -1;
  endsAt_ = -1;
  looping_ = false;
}

bool AudioSource::isPlaying() const {
  if (endsAt_ < 0) return false;
  if (looping_) return true;
  return Runtime::current().time().time < endsAt_;
}

void AudioSource::onDisable() { halt(); }
void AudioSource::onDestroy() { halt(); }

void FieldCodec<AudioClipRef>::load(AudioClipRef& v, const json& j, LoadContext& ctx) {
  v.reset();
  if (j.is_null()) return;
  if (!j.is_string()) throw FieldError(std::string("expected a ") + typeName() + ", got " + shownValue(j));
  std::string p = j.get<std::string>();
  if (!confined(p)) throw FieldError("sound path '" + p + "' leaves the assets folder");
  if (auto real = escapesRoot(Audio::root() + "/" + p + ".wav"))
    throw FieldError("sound path '" + p + "' leads out of the assets folder (to " + *real + ")");
  LogCapture quiet;  // the loader reports the missing sound itself, with the file and field
  v = Audio::clip(p);
  if (!v) ctx.error("field '" + ctx.fieldPath() + "': no sound '" + p + "' (looked for " + Audio::root() + "/" + p + ".wav)");
}

void registerAudioTypes() {
  registerType<AudioSource>("AudioSource", [](TypeBuilder<AudioSource>& b) {
    b.field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("volume", &AudioSource::volume)
        .field("music", &AudioSource::music);
    b.op("Play", &AudioSource::play).op("Stop", &AudioSource::stop);
  });
}

}  // namespace engine
