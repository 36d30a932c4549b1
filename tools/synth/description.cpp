#include "tools/synth/description.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace synth {

DescriptionError::DescriptionError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message),
      file_(file), line_(line), message_(message) {}

// Interpolates between evenly spaced points, geometrically for exponential curves.
double Sweep::at(double t, double span) const {
  if (points.size() == 1) return points[0];
  double total = over > 0 ? over : span;
  double x = total > 0 ? std::clamp(t / total, 0.0, 1.0) : 1.0;
  double pos = x * double(points.size() - 1);
  size_t i = std::min(size_t(pos), points.size() - 2);
  double f = pos - double(i);
  double a = points[i], b = points[i + 1];
  if (curve == Curve::Linear) return a + (b - a) * f;
  return a * std::pow(b / a, f);
}

// Semitone of a note letter above C, or -1.
static int letterSemitone(char c) {
  switch (c) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: return -1;
  }
}

// Equal temperament with A4 = 440 Hz.
double noteFrequency(std::string_view name) {
  if (name.size() < 2) return 0;
  int semi = letterSemitone(name[0]);
  if (semi < 0) return 0;
  size_t i = 1;
  if (name[i] == '#') { ++semi; ++i; }
  else if (name[i] == 'b') { --semi; ++i; }
  int octave = 0;
  auto [end, ec] = std::from_chars(name.data() + i, name.data() + name.size(), octave);
  if (ec != std::errc() || end != name.data() + name.size() || octave < 0 || octave > 9) return 0;
  int midi = (octave + 1) * 12 + semi;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

namespace {

// The name a wave is written with.
const char* waveName(Wave w) {
  switch (w) {
    case Wave::Sine: return "sine";
    case Wave::Triangle: return "triangle";
    case Wave::Square: return "square";
    case Wave::Saw: return "saw";
    case Wave::Pluck: return "pluck";
    case Wave::White: return "white";
    case Wave::Pink: return "pink";
    case Wave::Brown: return "brown";
  }
  return "?";
}

// Splits a line into words, dropping everything after '#'.
std::vector<std::string> splitWords(std::string_view line) {
  if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Parses a whole string as a number; false when it is not exactly one.
bool parseNumber(std::string_view s, double& out) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// Splits "200ms" into its number and its unit; false when it does not start with a number.
bool splitUnit(std::string_view s, double& value, std::string& unit) {
  size_t n = 0;
  while (n < s.size() && (std::isdigit(static_cast<unsigned char>(s[n])) || s[n] == '.' || s[n] == '-' ||
                          s[n] == '+' || ((s[n] == 'e' || s[n] == 'E') && n > 0 && n + 1 < s.size() &&
                                          std::isdigit(static_cast<unsigned char>(s[n + 1])))))
    ++n;
  if (n == 0 || !parseNumber(s.substr(0, n), value)) return false;
  unit = std::string(s.substr(n));
  return true;
}

// True for the unit words a time may be followed by.
bool isTimeUnit(std::string_view u) {
  return u == "s" || u == "ms" || u == "beat" || u == "beats" || u == "bar" || u == "bars";
}

// Reads one description line by line, keyword by keyword.
class Parser {
 public:
  explicit Parser(std::string file) : file_(std::move(file)) { sound_.file = file_; }
  Sound run(std::string_view text);

 private:
  using Handler = void (Parser::*)();

  std::string file_;
  Sound sound_;
  Voice* voice_ = nullptr;
  std::vector<std::string> words_;
  size_t pos_ = 0;
  int line_ = 0;
  int lastLine_ = 1;
  std::string keyword_;
  std::map<std::string, int> headerSeen_;
  std::map<std::string, int> voiceSeen_;
  // Header times wait for the whole header, so "length 16 bars" may come before "tempo".
  struct PendingTime {
    double* target;
    std::vector<std::string> words;
    int line;
    std::string what;
    double lo, hi;
  };
  std::vector<PendingTime> pending_;
  bool headerDone_ = false;

  [[noreturn]] void fail(const std::string& message) const { throw DescriptionError(file_, line_, message); }
  [[noreturn]] void failAt(int line, const std::string& message) const { throw DescriptionError(file_, line, message); }
  bool more() const { return pos_ < words_.size(); }
  const std::string& peek() const { return words_[pos_]; }
  std::string next(const std::string& what);
  void done();
  double number(const std::string& what, double lo, double hi);
  int integer(const std::string& what, int lo, int hi);
  double seconds(const std::string& what, double lo, double hi);
  void headerSeconds(double& target, const std::string& what, double lo, double hi);
  void endHeader();
  double toSeconds(double value, const std::string& unit, const std::string& what);
  double decibelsOrLinear(const std::string& what);
  double pitch(const std::string& what);
  void sweepPoints(Sweep& sweep, const std::string& what, bool isPitch);
  bool sweepOption(Sweep& sweep);
  void checkOnce(std::map<std::string, int>& seen);
  void line(int number, std::string_view text);
  void finishVoice();
  void finish();

  void onLength();
  void onChannels();
  void onSeed();
  void onTempo();
  void onMeter();
  void onLoop();
  void onFade();
  void onKind();
  void onReverb();
  void onEcho();
  void onVoice();
  void onAt();
  void onDur();
  void onGain();
  void onPan();
  void onFreq();
  void onChord();
  void onNotes();
  void onGate();
  void onEnv();
  void onFilter();
  void onVibrato();
  void onTremolo();
  void onUnison();
  void onFm();
  void onRepeat();
  void onScatter();

  void needPitched(const char* what);
  void needPitchFree();
  void needStereo();
  void addNote(const std::string& word);

  static const std::map<std::string, Handler>& headerKeywords();
  static const std::map<std::string, Handler>& voiceKeywords();
  static std::string keywordList(const std::map<std::string, Handler>& table);
};

// The keywords of the header, before the first voice.
const std::map<std::string, Parser::Handler>& Parser::headerKeywords() {
  static const std::map<std::string, Handler> table = {
      {"length", &Parser::onLength}, {"channels", &Parser::onChannels}, {"seed", &Parser::onSeed},
      {"tempo", &Parser::onTempo},   {"meter", &Parser::onMeter},       {"loop", &Parser::onLoop},
      {"fade", &Parser::onFade}, {"kind", &Parser::onKind},     {"reverb", &Parser::onReverb},     {"echo", &Parser::onEcho},
      {"voice", &Parser::onVoice}};
  return table;
}

// The keywords that describe the current voice.
const std::map<std::string, Parser::Handler>& Parser::voiceKeywords() {
  static const std::map<std::string, Handler> table = {
      {"at", &Parser::onAt},         {"dur", &Parser::onDur},         {"gain", &Parser::onGain},
      {"pan", &Parser::onPan},       {"freq", &Parser::onFreq},       {"chord", &Parser::onChord},
      {"notes", &Parser::onNotes},   {"gate", &Parser::onGate},       {"env", &Parser::onEnv},
      {"filter", &Parser::onFilter}, {"vibrato", &Parser::onVibrato}, {"tremolo", &Parser::onTremolo},
      {"unison", &Parser::onUnison}, {"fm", &Parser::onFm},           {"repeat", &Parser::onRepeat},
      {"scatter", &Parser::onScatter}};
  return table;
}

// The keywords of a table, comma separated, for "expected one of" messages.
std::string Parser::keywordList(const std::map<std::string, Handler>& table) {
  std::string out;
  for (const auto& [name, handler] : table) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// Parses every line, then checks what only the whole description can tell.
Sound Parser::run(std::string_view text) {
  int number = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    line(++number, raw);
    start = end + 1;
  }
  lastLine_ = std::max(1, number - (text.ends_with('\n') ? 1 : 0));
  finish();
  return sound_;
}

// Dispatches one line to its keyword's handler.
void Parser::line(int number, std::string_view text) {
  words_ = splitWords(text);
  pos_ = 0;
  line_ = number;
  if (words_.empty()) return;
  keyword_ = words_[0];
  pos_ = 1;
  const auto& header = headerKeywords();
  const auto& voice = voiceKeywords();
  if (auto it = header.find(keyword_); it != header.end()) {
    if (voice_ && keyword_ != "voice") fail("'" + keyword_ + "' belongs before the first voice");
    if (keyword_ != "voice") checkOnce(headerSeen_);
    (this->*it->second)();
  } else if (auto vt = voice.find(keyword_); vt != voice.end()) {
    if (!voice_) fail("'" + keyword_ + "' belongs to a voice: start one with 'voice <wave>' first");
    if (keyword_ != "filter" && keyword_ != "notes") checkOnce(voiceSeen_);
    (this->*vt->second)();
  } else {
    fail("unknown keyword '" + keyword_ + "'; expected one of: " +
         keywordList(voice_ ? voice : header) + (voice_ ? ", voice" : ""));
  }
  done();
}

// Refuses a keyword that was already given in the same place.
void Parser::checkOnce(std::map<std::string, int>& seen) {
  auto [it, fresh] = seen.emplace(keyword_, line_);
  if (!fresh) fail("'" + keyword_ + "' is given twice (first on line " + std::to_string(it->second) + ")");
}

// The next word, or an error saying what was expected there.
std::string Parser::next(const std::string& what) {
  if (!more()) fail("'" + keyword_ + "' expects " + what + " but the line ends");
  return words_[pos_++];
}

// Refuses leftover words at the end of a line.
void Parser::done() {
  if (more()) fail("unexpected '" + peek() + "' at the end of the '" + keyword_ + "' line");
}

// A number within [lo, hi].
double Parser::number(const std::string& what, double lo, double hi) {
  std::string w = next(what);
  double v = 0;
  if (!parseNumber(w, v)) fail("expected " + what + " (a number), got '" + w + "'");
  if (v < lo || v > hi) {
    std::ostringstream msg;
    msg << what << " must be between " << lo << " and " << hi << ", got " << w;
    fail(msg.str());
  }
  return v;
}

// A whole number within [lo, hi].
int Parser::integer(const std::string& what, int lo, int hi) {
  double v = number(what, lo, hi);
  if (v != std::floor(v)) fail("expected " + what + " (a whole number), got " + words_[pos_ - 1]);
  return int(v);
}

// Converts a number with a unit (s, ms, beats, bars) to seconds.
double Parser::toSeconds(double value, const std::string& unit, const std::string& what) {
  if (unit.empty() || unit == "s") return value;
  if (unit == "ms") return value / 1000.0;
  if (unit == "beat" || unit == "beats" || unit == "bar" || unit == "bars") {
    if (sound_.tempo <= 0) fail(what + " in " + unit + " needs a 'tempo' line in the header");
    double beats = (unit[1] == 'e') ? value : value * sound_.meter;
    return beats * sound_.beatSeconds();
  }
  fail("unknown unit '" + unit + "' for " + what + "; expected s, ms, beats or bars");
}

// A time: a number in seconds, or with a unit written on it or as the next word.
double Parser::seconds(const std::string& what, double lo, double hi) {
  std::string w = next(what);
  double v = 0;
  std::string unit;
  if (!splitUnit(w, v, unit)) fail("expected " + what + " (a time such as 0.2, 150ms or 2 beats), got '" + w + "'");
  if (unit.empty() && more() && isTimeUnit(peek())) unit = words_[pos_++];
  double s = toSeconds(v, unit, what);
  if (s < lo || s > hi) {
    std::ostringstream msg;
    msg << what << " must be between " << lo << " s and " << hi << " s, got " << w;
    fail(msg.str());
  }
  return s;
}

// A gain written either as a factor (0.5) or in decibels (-6dB or -6 dB).
double Parser::decibelsOrLinear(const std::string& what) {
  std::string w = next(what);
  double v = 0;
  std::string unit;
  if (!splitUnit(w, v, unit)) fail("expected " + what + " (a factor such as 0.5 or a level such as -6dB), got '" + w + "'");
  if (unit.empty() && more() && (peek() == "dB" || peek() == "db")) unit = words_[pos_++];
  if (unit == "dB" || unit == "db") {
    if (v < -60 || v > 12) fail(what + " must be between -60 dB and 12 dB, got " + w);
    return std::pow(10.0, v / 20.0);
  }
  if (!unit.empty()) fail("unknown unit '" + unit + "' for " + what + "; expected dB or a plain factor");
  if (v < 0 || v > 4) fail(what + " as a factor must be between 0 and 4, got " + w);
  return v;
}

// A frequency in Hz (440, 440Hz) or a note name (A4, F#3, Bb2).
double Parser::pitch(const std::string& what) {
  std::string w = next(what);
  double v = 0;
  std::string unit;
  if (splitUnit(w, v, unit) && (unit.empty() || unit == "Hz" || unit == "hz")) {
    if (unit.empty() && more() && (peek() == "Hz" || peek() == "hz")) ++pos_;
  } else {
    v = noteFrequency(w);
    if (v <= 0) fail("expected " + what + " in Hz or a note name like C5 or F#3, got '" + w + "'");
  }
  if (v < 20 || v > maxFrequency) {
    std::ostringstream msg;
    msg << what << " must be between 20 Hz and " << maxFrequency << " Hz, got " << w;
    fail(msg.str());
  }
  return v;
}

// Reads "A -> B -> C": one or more values joined by arrows.
void Parser::sweepPoints(Sweep& sweep, const std::string& what, bool isPitch) {
  sweep.points.push_back(isPitch ? pitch(what) : number(what, 20, maxFrequency));
  while (more() && peek() == "->") {
    ++pos_;
    sweep.points.push_back(isPitch ? pitch(what) : number(what, 20, maxFrequency));
  }
}

// Reads one of "lin", "exp" or "over TIME" after a sweep; false when the next word is none of them.
bool Parser::sweepOption(Sweep& sweep) {
  const std::string& w = peek();
  if (w == "lin" || w == "linear") sweep.curve = Curve::Linear;
  else if (w == "exp" || w == "exponential") sweep.curve = Curve::Exponential;
  else if (w == "over") {
    ++pos_;
    sweep.over = seconds("the sweep time after 'over'", 0.001, 600);
    return true;
  } else return false;
  ++pos_;
  return true;
}

// Keeps a header time's words to be read once tempo and meter are known.
void Parser::headerSeconds(double& target, const std::string& what, double lo, double hi) {
  size_t from = pos_;
  next(what);
  if (more() && isTimeUnit(peek())) ++pos_;
  pending_.push_back({&target, {words_.begin() + long(from), words_.begin() + long(pos_)}, line_, what, lo, hi});
}

// Reads the header times, now that tempo and meter are known.
void Parser::endHeader() {
  if (headerDone_) return;
  headerDone_ = true;
  int voiceLine = line_;
  for (const PendingTime& p : pending_) {
    words_ = p.words;
    pos_ = 0;
    line_ = p.line;
    *p.target = seconds(p.what, p.lo, p.hi);
  }
  line_ = voiceLine;
  sound_.frames = int(std::lround(sound_.length * sampleRate));
}

// "length TIME": the whole sound, in seconds or in beats or bars.
void Parser::onLength() { headerSeconds(sound_.length, "the sound's length", 0.01, 600); }

// "channels 1|2": mono, or stereo with panned voices.
void Parser::onChannels() { sound_.channels = integer("the channel count (1 or 2)", 1, 2); }

// "seed N": the start of every random stream in the sound.
void Parser::onSeed() { sound_.seed = std::uint64_t(integer("the seed", 0, 2000000000)); }

// "tempo BPM": the length of a beat.
void Parser::onTempo() { sound_.tempo = number("the tempo in beats per minute", 20, 1000); }

// "meter N": beats per bar, for bar lengths and bar checks.
void Parser::onMeter() { sound_.meter = integer("the beats per bar", 1, 16); }

// "loop" alone, or "loop yes" / "loop no".
void Parser::onLoop() {
  sound_.loop = true;
  if (more()) {
    std::string w = next("yes or no");
    if (w == "no") sound_.loop = false;
    else if (w != "yes") fail("expected yes or no after 'loop', got '" + w + "'");
  }
}

// "fade TIME": the fade in and out of a one-shot sound.
void Parser::onFade() { headerSeconds(sound_.fade, "the fade time", 0.002, 1); }

// "kind ui|treatment|reward|music": what the sound is for, which sets its loudness.
void Parser::onKind() {
  static const std::map<std::string, Kind> kinds = {
      {"ui", Kind::Ui}, {"treatment", Kind::Treatment}, {"reward", Kind::Reward}, {"music", Kind::Music}};
  std::string w = next("the kind (ui, treatment, reward or music)");
  auto it = kinds.find(w);
  if (it == kinds.end()) fail("unknown kind '" + w + "'; expected ui, treatment, reward or music");
  sound_.kind = it->second;
}

// "reverb SIZE MIX": a small room around the whole sound.
void Parser::onReverb() {
  sound_.reverbSize = number("the reverb room size (0..1)", 0, 1);
  sound_.reverbMix = number("the reverb mix (0..1)", 0, 1);
}

// "echo TIME FEEDBACK MIX": repeats of the whole sound.
void Parser::onEcho() {
  headerSeconds(sound_.echoDelay, "the echo delay", 0.01, 2);
  sound_.echoFeedback = number("the echo feedback (0..0.9)", 0, 0.9);
  sound_.echoMix = number("the echo mix (0..1)", 0, 1);
}

// Starts a new voice of the given wave.
void Parser::onVoice() {
  static const std::map<std::string, Wave> waves = {
      {"sine", Wave::Sine}, {"triangle", Wave::Triangle}, {"square", Wave::Square}, {"saw", Wave::Saw},
      {"pluck", Wave::Pluck}, {"white", Wave::White}, {"noise", Wave::White}, {"pink", Wave::Pink},
      {"brown", Wave::Brown}};
  finishVoice();
  if (!headerDone_) {
    std::vector<std::string> words = words_;
    size_t pos = pos_;
    endHeader();
    words_ = words;
    pos_ = pos;
  }
  std::string w = next("a wave (sine, triangle, square, saw, pluck, white, pink or brown)");
  auto it = waves.find(w);
  if (it == waves.end()) fail("unknown wave '" + w + "'; expected sine, triangle, square, saw, pluck, white, pink or brown");
  sound_.voices.push_back(Voice{});
  voice_ = &sound_.voices.back();
  voice_->line = line_;
  voice_->wave = it->second;
  voiceSeen_.clear();
}

// "at TIME": when the voice starts.
void Parser::onAt() { voice_->at = seconds("the start time", 0, 600); }

// "dur TIME": how long the voice is held, before its release.
void Parser::onDur() {
  if (!voice_->notes.empty()) fail("notes set their own lengths; shorten them with 'gate' instead of 'dur'");
  voice_->dur = seconds("the voice's length", 0.001, 600);
}

// "gain G": the voice's level, as a factor or in dB.
void Parser::onGain() { voice_->gain = decibelsOrLinear("the gain"); }

// "pan P": the voice's place between left (-1) and right (1).
void Parser::onPan() {
  needStereo();
  voice_->pan = number("the pan (-1 left .. 1 right)", -1, 1);
}

// Refuses pitch keywords on a noise voice.
void Parser::needPitched(const char* what) {
  if (voice_->isNoise())
    fail(std::string("a ") + waveName(voice_->wave) + " voice has no pitch, so '" + what +
         "' does not apply; shape noise with 'filter'");
}

// Refuses a second way of giving the pitch of one voice.
void Parser::needPitchFree() {
  const char* other = !voice_->freq.points.empty() ? "freq" : !voice_->chord.empty() ? "chord"
                      : !voice_->notes.empty()      ? "notes" : nullptr;
  if (other && keyword_ != other)
    fail("'" + keyword_ + "' and '" + other + "' both give this voice's pitch; keep one");
}

// Refuses panning in a mono sound.
void Parser::needStereo() {
  if (sound_.channels != 2) fail("'" + keyword_ + "' pans a voice, which needs 'channels 2' in the header");
}

// "freq F [-> F2 ...] [lin|exp] [over TIME]": one pitch, possibly sweeping.
void Parser::onFreq() {
  needPitched("freq");
  needPitchFree();
  sweepPoints(voice_->freq, "a frequency", true);
  while (more() && sweepOption(voice_->freq)) {}
}

// "chord N1 N2 ...": several pitches at once.
void Parser::onChord() {
  needPitched("chord");
  needPitchFree();
  while (more()) voice_->chord.push_back(pitch("a chord note"));
  if (voice_->chord.size() < 2) fail("'chord' expects at least two notes, such as C4 E4 G4");
}

// Reads "C5:1", "C4+E4+G4:2", "r:0.5", "E5:1@0.6" and "|" bar checks.
void Parser::onNotes() {
  needPitched("notes");
  needPitchFree();
  if (voice_->dur >= 0) fail("notes set their own lengths; remove 'dur' from this voice");
  if (sound_.tempo <= 0) fail("notes are timed in beats and need a 'tempo' line in the header");
  if (!more()) fail("'notes' expects notes such as C5:1 E5:0.5 r:0.5");
  while (more()) addNote(next("a note"));
}

// Adds one note word to the current voice's pattern.
void Parser::addNote(const std::string& word) {
  if (word == "|") {
    double inBar = std::fmod(voice_->patternBeats, double(sound_.meter));
    if (std::abs(inBar) > 1e-6 && std::abs(inBar - sound_.meter) > 1e-6) {
      std::ostringstream msg;
      msg << "bar check '|' falls " << inBar << " beats into a bar of " << sound_.meter << " beats";
      fail(msg.str());
    }
    return;
  }
  size_t colon = word.find(':');
  if (colon == std::string::npos || colon == 0)
    fail("expected a note such as C5:1 (name:beats), a rest such as r:1 or '|', got '" + word + "'");
  std::string names = word.substr(0, colon);
  std::string rest = word.substr(colon + 1);
  Note note;
  if (size_t at = rest.find('@'); at != std::string::npos) {
    if (!parseNumber(rest.substr(at + 1), note.velocity) || note.velocity <= 0 || note.velocity > 1)
      fail("expected a velocity between 0 and 1 after '@' in '" + word + "'");
    rest = rest.substr(0, at);
  }
  if (!parseNumber(rest, note.beats) || note.beats <= 0 || note.beats > 64)
    fail("expected a length in beats (such as 1 or 0.5) after ':' in '" + word + "'");
  note.beat = voice_->patternBeats;
  voice_->patternBeats += note.beats;
  if (names == "r" || names == "rest") return;
  size_t start = 0;
  while (start <= names.size()) {
    size_t plus = names.find('+', start);
    if (plus == std::string::npos) plus = names.size();
    std::string name = names.substr(start, plus - start);
    double f = noteFrequency(name);
    if (f <= 0 || f > maxFrequency) fail("expected a note name like C5 or F#3 in '" + word + "', got '" + name + "'");
    note.freqs.push_back(f);
    start = plus + 1;
  }
  voice_->notes.push_back(note);
}

// "gate SHARE": how much of each note's length is held.
void Parser::onGate() {
  voice_->gate = number("the held share of each note (0.05..1)", 0.05, 1);
}

// "env adsr A D S R", "env exp A DECAY" or "env flat".
void Parser::onEnv() {
  std::string kind = next("an envelope kind (adsr, exp or flat)");
  Envelope& e = voice_->env;
  if (kind == "adsr") {
    e.kind = EnvelopeKind::Adsr;
    e.attack = seconds("the attack time", 0.0005, 60);
    e.decay = seconds("the decay time", 0, 60);
    e.sustain = number("the sustain level (0..1)", 0, 1);
    e.release = seconds("the release time", 0.001, 60);
  } else if (kind == "exp") {
    e.kind = EnvelopeKind::Exp;
    e.attack = seconds("the attack time", 0.0005, 60);
    e.decay = seconds("the decay time (to -60 dB)", 0.005, 60);
  } else if (kind == "flat") {
    e = Envelope{};
  } else {
    fail("unknown envelope '" + kind + "'; expected adsr, exp or flat");
  }
}

// "filter lowpass|highpass|bandpass F [-> F2 ...] [lin|exp] [over T] [q Q]"
void Parser::onFilter() {
  static const std::map<std::string, FilterKind> kinds = {
      {"lowpass", FilterKind::LowPass}, {"highpass", FilterKind::HighPass}, {"bandpass", FilterKind::BandPass}};
  std::string k = next("a filter kind (lowpass, highpass or bandpass)");
  auto it = kinds.find(k);
  if (it == kinds.end()) fail("unknown filter '" + k + "'; expected lowpass, highpass or bandpass");
  Filter f;
  f.kind = it->second;
  sweepPoints(f.cutoff, "the cutoff frequency", true);
  while (more()) {
    if (sweepOption(f.cutoff)) continue;
    if (peek() != "q") fail("unexpected '" + peek() + "' in 'filter'; expected lin, exp, over TIME or q VALUE");
    ++pos_;
    f.q = number("the filter's q", 0.3, 20);
  }
  if (voice_->filters.size() >= 4) fail("a voice can chain at most 4 filters");
  voice_->filters.push_back(f);
}

// "vibrato RATE SEMITONES": a pitch wobble.
void Parser::onVibrato() {
  needPitched("vibrato");
  voice_->vibratoRate = number("the vibrato rate in Hz", 0.05, 30);
  voice_->vibratoDepth = number("the vibrato depth in semitones", 0, 2);
}

// "tremolo RATE DEPTH": a level wobble.
void Parser::onTremolo() {
  voice_->tremoloRate = number("the tremolo rate in Hz", 0.05, 200);
  voice_->tremoloDepth = number("the tremolo depth (0..1)", 0, 1);
}

// "unison N CENTS": N copies of each pitch, detuned across +-CENTS.
void Parser::onUnison() {
  needPitched("unison");
  voice_->unison = integer("the unison voice count", 1, 8);
  voice_->unisonCents = number("the unison detune in cents", 0, 50);
}

// "fm RATIO INDEX [DECAY]": a sine modulating the sine voice's phase, for bells and keys.
void Parser::onFm() {
  if (voice_->wave != Wave::Sine) fail("'fm' works on sine voices only");
  voice_->fmRatio = number("the modulator's frequency ratio", 0.01, 16);
  voice_->fmIndex = number("the modulation index", 0, 20);
  if (more()) voice_->fmDecay = seconds("the modulation decay time", 0.005, 60);
}

// "repeat N [every T] [pitch SEMITONES] [gain DB]"
void Parser::onRepeat() {
  Repeat& r = voice_->repeat;
  r.count = integer("the repeat count", 1, 256);
  while (more()) {
    std::string w = next("a repeat option");
    if (w == "every") r.every = seconds("the time between repeats", 0.001, 600);
    else if (w == "pitch") r.pitch = number("the pitch step in semitones", -24, 24);
    else if (w == "gain") r.gainDb = number("the gain step in dB", -24, 12);
    else fail("unexpected '" + w + "' in 'repeat'; expected every TIME, pitch SEMITONES or gain DB");
  }
}

// "scatter N over T [pitch SEMITONES] [gain DB] [pan P]"
void Parser::onScatter() {
  Scatter& s = voice_->scatter;
  s.count = integer("the scatter count", 1, 512);
  bool gotOver = false;
  while (more()) {
    std::string w = next("a scatter option");
    if (w == "over") { s.over = seconds("the scatter time", 0, 600); gotOver = true; }
    else if (w == "pitch") s.pitch = number("the pitch spread in semitones", 0, 24);
    else if (w == "gain") s.gainDb = number("the gain spread in dB", 0, 40);
    else if (w == "pan") { needStereo(); s.pan = number("the pan spread", 0, 1); }
    else fail("unexpected '" + w + "' in 'scatter'; expected over TIME, pitch SEMITONES, gain DB or pan P");
  }
  if (!gotOver) fail("'scatter' needs 'over TIME': the span the copies are spread across");
}

// Checks a voice once all its lines are read.
void Parser::finishVoice() {
  if (!voice_) return;
  Voice& v = *voice_;
  bool pitched = !v.freq.points.empty() || !v.chord.empty() || !v.notes.empty();
  if (!v.isNoise() && !pitched && v.patternBeats == 0)
    failAt(v.line, std::string("a ") + waveName(v.wave) + " voice needs a pitch: add 'freq', 'chord' or 'notes'");
  if (v.patternBeats > 0 && v.notes.empty() && !v.isNoise())
    failAt(v.line, "this voice's notes are all rests");
  if (v.repeat.count > 1 && v.repeat.every < 0 && v.notes.empty())
    failAt(v.line, "'repeat' of a voice without notes needs 'every TIME'");
  voice_ = nullptr;
}

// Checks what needs the whole description: the length, and that every voice starts within it.
void Parser::finish() {
  finishVoice();
  line_ = lastLine_;
  endHeader();
  line_ = lastLine_;
  if (sound_.length <= 0) fail("the description ends without a 'length' line");
  if (sound_.voices.empty()) fail("the description has no voices; add one with 'voice sine' and its lines");
  if (!sound_.loop && sound_.fade * 2 > sound_.length) fail("the fade in and out is longer than the sound");
  for (const Voice& v : sound_.voices)
    if (v.at >= sound_.length) {
      std::ostringstream msg;
      msg << "this voice starts at " << v.at << " s, after the sound ends (length " << sound_.length << " s)";
      failAt(v.line, msg.str());
    }
}

}  // namespace

Sound parseDescription(std::string_view text, const std::string& file) { return Parser(file).run(text); }

Sound loadDescription(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DescriptionError(path.string(), 0, "cannot open the file");
  std::ostringstream text;
  text << in.rdbuf();
  return parseDescription(text.str(), path.string());
}

}  // namespace synth
