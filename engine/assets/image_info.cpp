/*
 * Works out an image's pixel size from its bytes, without decoding or rendering it. For SVG, the
 * root tag's text is cut out, split into attributes and turned into lengths, with the viewBox
 * filling in what width and height leave open. For PNG, the two sizes are read at fixed offsets in
 * the header. Both entry points return nothing on failure and put the reason in `error`, which
 * they leave untouched on success. No state is kept between calls.
 */
#include "engine/assets/image_info.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace engine {

namespace {

// Skips the prolog (XML declaration, comments, doctype) and returns the root <svg ...> tag's
// attribute text, or nothing when the document does not start with an svg element.
std::optional<std::string_view> rootTag(std::string_view s, std::string& error) {
  size_t p = 0;
  // A UTF-8 byte order mark may precede the markup; it is three bytes long.
  if (s.substr(0, 3) == "\xEF\xBB\xBF") p = 3;
  while (true) {
    while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
    // Comments must be tested before the general "<!" case, which ends at the first '>' and would
    // stop inside a comment such as <!-- a > b -->.
    if (s.compare(p, 4, "<!--") == 0) {
      size_t e = s.find("-->", p + 4);
      // Unterminated: p stays on the "<!--", so the <svg check below fails and reports the error.
      if (e == std::string_view::npos) break;
      p = e + 3;
    } else if (s.compare(p, 2, "<?") == 0) {
      size_t e = s.find("?>", p + 2);
      if (e == std::string_view::npos) break;
      p = e + 2;
    } else if (s.compare(p, 2, "<!") == 0) {
      size_t e = s.find('>', p + 2);
      if (e == std::string_view::npos) break;
      p = e + 1;
    } else {
      break;
    }
  }
  // The character after "<svg" must end the name, so "<svgfoo>" is refused; the length test keeps
  // s[p + 4] in range.
  if (s.compare(p, 4, "<svg") != 0 || p + 4 >= s.size() ||
      !(std::isspace(static_cast<unsigned char>(s[p + 4])) || s[p + 4] == '>' || s[p + 4] == '/')) {
    error = "the document does not start with an <svg> element";
    return std::nullopt;
  }
  size_t start = p + 4;
  // Holds the open quote character, or 0 outside a value, so a '>' inside a quoted value does not
  // end the tag.
  char quote = 0;
  for (size_t i = start; i < s.size(); ++i) {
    char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      // A view into the caller's text, valid only as long as that text is.
      return s.substr(start, i - start);
    }
  }
  error = "the <svg> element is not closed";
  return std::nullopt;
}

// The name="value" pairs of a tag's attribute text.
std::map<std::string, std::string, std::less<>> attributes(std::string_view t) {
  std::map<std::string, std::string, std::less<>> out;
  size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && (std::isspace(static_cast<unsigned char>(t[i])) || t[i] == '/')) ++i;
    size_t nameStart = i;
    while (i < t.size() && t[i] != '=' && !std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    std::string name(t.substr(nameStart, i - nameStart));
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    // A name without a value is dropped and parsing goes on with the next one.
    if (i >= t.size() || t[i] != '=') continue;
    ++i;
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    // An unquoted value ends the parse; the pairs read so far are kept.
    if (i >= t.size() || (t[i] != '"' && t[i] != '\'')) break;
    char q = t[i++];
    size_t e = t.find(q, i);
    if (e == std::string_view::npos) break;
    // For a repeated name the last value wins.
    out[name] = std::string(t.substr(i, e - i));
    i = e + 1;
  }
  return out;
}

// Reads one number at the front of `s` and advances past it.
std::optional<float> number(std::string_view& s) {
  while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.front())) || s.front() == ',')) s.remove_prefix(1);
  float v = 0;
#ifdef __EMSCRIPTEN__
  // The browser compiler's C++ library has no from_chars for floats; the C locale's strtof reads the same.
  std::string text(s.substr(0, std::min<size_t>(s.size(), 64)));
  char* end = nullptr;
  v = std::strtof(text.c_str(), &end);
  if (end == text.c_str()) return std::nullopt;
  s.remove_prefix(static_cast<size_t>(end - text.c_str()));
#else
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc()) return std::nullopt;
  s.remove_prefix(static_cast<size_t>(end - s.data()));
#endif
  return v;
}

// A length in pixels at 96 per inch; nothing for relative units (%, em, ex) or bad text.
std::optional<float> absoluteLength(std::string_view s) {
  // number() consumes the digits, leaving only the unit in s: "72pt" gives 72 and "pt", hence 96
  // pixels.
  auto v = number(s);
  if (!v) return std::nullopt;
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  static const std::pair<const char*, float> units[] = {
      {"", 1.0f}, {"px", 1.0f}, {"pt", 96.0f / 72.0f}, {"pc", 16.0f}, {"mm", 96.0f / 25.4f}, {"cm", 96.0f / 2.54f}, {"in", 96.0f}};
  for (auto& [unit, factor] : units)
    if (s == unit) return *v * factor;
  return std::nullopt;
}

// Needs at + 4 <= b.size(). Going through uint8_t stops bytes above 127 from sign-extending into
// the higher bits.
uint32_t bigEndian32(std::string_view b, size_t at) {
  return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) | (uint32_t(uint8_t(b[at + 2])) << 8) |
         uint32_t(uint8_t(b[at + 3]));
}

}  // namespace

std::optional<Vec2> svgDocumentSize(std::string_view svg, std::string& error) {
  auto tag = rootTag(svg, error);
  if (!tag) return std::nullopt;
  auto attrs = attributes(*tag);
  std::optional<float> w, h;
  if (auto it = attrs.find("width"); it != attrs.end()) w = absoluteLength(it->second);
  if (auto it = attrs.find("height"); it != attrs.end()) h = absoluteLength(it->second);
  if (auto it = attrs.find("viewBox"); it != attrs.end() && (!w || !h)) {
    std::string_view vb = it->second;
    // Declarators are initialised left to right, each call continuing where the previous one
    // stopped.
    auto x = number(vb), y = number(vb), vw = number(vb), vh = number(vb);
    if (x && y && vw && vh) {
      // Only a missing side is replaced: width="100%" with viewBox="0 0 200 100" gives 200.
      if (!w) w = *vw;
      if (!h) h = *vh;
    }
  }
  if (!w || !h) {
    error = "the <svg> element gives no absolute width and height and no viewBox";
    return std::nullopt;
  }
  // Written as a negated test so that NaN, which fails every comparison, is refused too.
  if (!(*w > 0 && *h > 0) || *w > 1e5f || *h > 1e5f) {
    error = "the <svg> element's size " + std::to_string(*w) + " x " + std::to_string(*h) + " is not usable";
    return std::nullopt;
  }
  return Vec2{*w, *h};
}

std::optional<Vec2> pngHeaderSize(std::string_view b, std::string& error) {
  static constexpr std::string_view signature("\x89PNG\r\n\x1a\n", 8);
  // 24 bytes cover the signature (8), chunk length (4), chunk type (4), width (4) and height (4),
  // so the reads at 16 and 20 stay in range.
  if (b.size() < 24 || b.substr(0, 8) != signature || b.substr(12, 4) != "IHDR") {
    error = "not a PNG file (no PNG signature and header)";
    return std::nullopt;
  }
  uint32_t w = bigEndian32(b, 16), h = bigEndian32(b, 20);
  if (w == 0 || h == 0 || w > 65535 || h > 65535) {
    error = "the PNG header's size " + std::to_string(w) + " x " + std::to_string(h) + " is not usable";
    return std::nullopt;
  }
  return Vec2{float(w), float(h)};
}

}  // namespace engine
