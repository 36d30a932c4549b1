/*
 * Writes pointer actions to a file of JSON lines and plays such a file back. The recorder writes
 * and flushes one line per action, while the replay parses the whole text up front into a list
 * ordered by frame, and feed moves an index through that list as the frames go by. Loading must
 * therefore come before feeding. A line that cannot be accepted empties the list, so a recording
 * is never played in part.
 */
#include "app/replay.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/plain_file.h"

namespace bloom {

using engine::PointerAction;

namespace {
const char* kindName(PointerAction::Kind k) {
  switch (k) {
    case PointerAction::Down: return "down";
    case PointerAction::Move: return "move";
    case PointerAction::Up: return "up";
  }
  // Reached only by a value outside the enum; loadText would refuse a line of this kind.
  return "?";
}
}  // namespace

bool InputRecorder::open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

bool InputRecorder::close() {
  // fclose writes out what is still buffered, so an error can first show here. Clearing the
  // pointer lets the destructor call close again after an explicit call without closing twice.
  if (file_ && std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

InputRecorder::~InputRecorder() { close(); }

void InputRecorder::record(uint64_t frame, const PointerAction& a) {
  if (!file_) return;
  nlohmann::json j = {{"frame", frame}, {"kind", kindName(a.kind)}, {"x", a.position.x}, {"y", a.position.y}, {"finger", a.finger}};
  std::string s = j.dump() + "\n";
  // Flushing each line keeps the earlier actions in the file if the process ends abruptly. After a
  // failure later actions are still tried, but the message is printed once.
  if (std::fwrite(s.data(), 1, s.size(), file_) != s.size() || std::fflush(file_) != 0) {
    if (!failed_) std::fprintf(stderr, "bloomspa: cannot write the recording: %s\n", std::strerror(errno));
    failed_ = true;
  }
}

bool InputReplay::load(const std::string& path, std::string& error) {
  std::string text, why;
  engine::FileRead r = engine::readRegularFile(path, kMaxFileBytes, text, why);
  if (r == engine::FileRead::Missing) why = "there is no such file";
  if (r != engine::FileRead::Read) {
    error = "cannot read the replay file " + path + ": " + why;
    return false;
  }
  return loadText(text, path, error);
}

namespace {

// A coordinate as the recorder writes it: a number that a float holds.
bool coordinate(const nlohmann::json& j, const char* key, float& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return false;
  double d = it->get<double>();
  // Compared as a double because converting a value beyond float's range is undefined: 1e39 is
  // refused, since float ends near 3.4e38.
  if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
  out = float(d);
  return true;
}

}  // namespace

bool InputReplay::loadText(std::string_view text, const std::string& shown, std::string& error) {
  entries_.clear();
  next_ = 0;
  uint64_t lastFrame = 0;
  size_t lineNo = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Counted before blank lines are skipped, so the number in a message matches the line in the
    // file.
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    std::string where = shown + ":" + std::to_string(lineNo) + ": ";
    auto fail = [&](const std::string& why) {
      error = where + why;
      entries_.clear();
      return false;
    };
    // The last argument turns exceptions off: malformed text gives a discarded value, tested next.
    nlohmann::json j = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    Entry e;
    auto frame = j.find("frame");
    auto kind = j.find("kind");
    if (frame == j.end() || !frame->is_number_unsigned() || kind == j.end() || !kind->is_string() ||
        !coordinate(j, "x", e.action.position.x) || !coordinate(j, "y", e.action.position.y))
      return fail("expected {\"frame\": N, \"kind\": \"down|move|up\", \"x\": X, \"y\": Y}");
    e.frame = frame->get<uint64_t>();
    // Equal frames are allowed, as one frame can hold several actions. feed relies on this order,
    // because it stops at the first entry that lies ahead.
    if (e.frame < lastFrame) return fail("frames must not go backwards");
    lastFrame = e.frame;
    const std::string& k = kind->get_ref<const std::string&>();
    if (k == "down") e.action.kind = PointerAction::Down;
    else if (k == "move") e.action.kind = PointerAction::Move;
    else if (k == "up") e.action.kind = PointerAction::Up;
    else return fail("kind must be down, move or up, got " + nlohmann::json(k.substr(0, 40)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (auto finger = j.find("finger"); finger != j.end()) {
      // The parser stores whole numbers from zero up as unsigned and negative ones as signed, so
      // each is compared in its own type. 3000000000 and 1.5 both fail.
      bool fits = finger->is_number_unsigned() ? finger->get<uint64_t>() <= uint64_t(INT32_MAX)
                  : finger->is_number_integer() ? finger->get<int64_t>() >= INT32_MIN && finger->get<int64_t>() <= INT32_MAX
                                                : false;
      if (!fits) return fail("'finger' must be a whole number, got " + std::string(finger->type_name()));
      e.action.finger = finger->get<int>();
    }
    entries_.push_back(e);
  }
  return true;
}

// An entry whose frame has already passed is still delivered, in order: with entries at frames 3,
// 3 and 7, feed(5) pushes two and leaves next_ at 2.
void InputReplay::feed(uint64_t frame, engine::EventSystem& es) {
  while (next_ < entries_.size() && entries_[next_].frame <= frame) es.push(entries_[next_++].action);
}

}  // namespace bloom
