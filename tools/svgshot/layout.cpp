/*
 * Turns a line-based text description of a screen into a Layout. parseLayout cuts each line into
 * words, and the first word picks the directive; item lines go on to parseItem, which hands
 * trailing key=value words to applyOption. The lower levels return false and leave a short reason
 * in `why`, to which parseLayout adds the path and line number before stopping at the first bad
 * line. Results are written straight into the caller's objects, so a failed parse leaves whatever
 * was read before it.
 */
#include "tools/svgshot/layout.h"

#include <fstream>
#include <sstream>

namespace svgshot {

namespace {

// Splits a line into words; "double quoted" words may hold spaces. A '#' word starts a comment
// only at the beginning of the line, so colours like #ffeecc stay words.
std::vector<std::string> tokenize(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        // A quote is special only as the first character of a word; inside a word it is an
        // ordinary character. There is no escape for a quote within quotes.
        if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            // An unclosed quote runs to the end of the line, and the `end + 1` below then ends the
            // loop.
            if (end == std::string::npos) end = line.size();
            out.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        size_t start = i;
        while (i < line.size() && !isspace(static_cast<unsigned char>(line[i]))) ++i;
        out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Parses a whole word as a number.
bool toNumber(const std::string& s, double& out) {
    // std::stod throws on empty, non-numeric or out-of-range text, which becomes a plain false
    // here.
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        // Rejects trailing characters: "12px" converts to 12 with `used` 2, but the word has 4
        // characters. `out` has already been overwritten by then.
        return used == s.size();
    } catch (...) {
        return false;
    }
}

// Parses "a,b" into two numbers.
bool toPair(const std::string& s, double& a, double& b) {
    size_t comma = s.find(',');
    if (comma == std::string::npos) return false;
    // A third part fails too: "1,2,3" leaves "2,3" for b, where the conversion stops at the comma.
    return toNumber(s.substr(0, comma), a) && toNumber(s.substr(comma + 1), b);
}

// Applies one key=value option to an item.
bool applyOption(LayoutItem& item, const std::string& key, const std::string& val, std::string& why) {
    double n = 0;
    // In these lines the right side of || runs only on failure; its comma expression sets `why`
    // and yields false.
    if (key == "scale") return toNumber(val, item.scale) || (why = "scale needs a number", false);
    if (key == "rot") return toNumber(val, item.rotation) || (why = "rot needs degrees", false);
    if (key == "alpha") return toNumber(val, item.alpha) || (why = "alpha needs 0..1", false);
    if (key == "fill") return toNumber(val, item.fill) || (why = "fill needs 0..1", false);
    if (key == "pivot") return toPair(val, item.pivotX, item.pivotY) || (why = "pivot needs x,y", false);
    if (key == "flip") return item.flipX = (val == "1" || val == "x"), true;
    // The fraction is dropped, so 24.9 becomes 24.
    if (key == "size") return toNumber(val, n) ? (item.size = static_cast<int>(n), true) : (why = "size needs px", false);
    if (key == "tint" || key == "color") return parseColor(val, item.color) || (why = "colour needs #rrggbb", false);
    if (key == "outline") {
        size_t colon = val.find(':');
        if (colon == std::string::npos || !parseColor(val.substr(0, colon), item.outline) ||
            !toNumber(val.substr(colon + 1), n))
            return why = "outline needs #rrggbb:width", false;
        return item.outlineWidth = static_cast<int>(n), true;
    }
    why = "unknown option '" + key + "'";
    return false;
}

// Parses one item line: KIND value x y [w h] [key=value ...].
bool parseItem(const std::vector<std::string>& w, LayoutItem& item, std::string& why) {
    // The caller must pass one of the three item words, since anything but sprite or text is taken
    // as a rect.
    const std::string& kind = w[0];
    item.kind = kind == "sprite" ? LayoutItem::Kind::sprite
              : kind == "text"   ? LayoutItem::Kind::text
                                 : LayoutItem::Kind::rect;
    size_t need = item.kind == LayoutItem::Kind::rect ? 5 : 4;
    if (w.size() < need) return why = kind + " needs " + (need == 5 ? "x y w h colour" : "value x y"), false;
    // `at` is the next unread word. In "sprite UI/Btn_Play 0 100 scale=2" the value is word 1, x
    // and y are 2 and 3, and options start at 4; a rect's options start at 6.
    size_t at = 1;
    if (item.kind != LayoutItem::Kind::rect) item.value = w[at++];
    if (!toNumber(w[at++], item.x) || !toNumber(w[at++], item.y)) return why = "x and y must be numbers", false;
    if (item.kind == LayoutItem::Kind::rect) {
        // The size test must come first: || stops there, before words 3 to 5 are read.
        if (w.size() < 6 || !toNumber(w[at++], item.width) || !toNumber(w[at++], item.height) ||
            !parseColor(w[at++], item.color))
            return why = "rect needs x y w h #colour", false;
    }
    for (; at < w.size(); ++at) {
        // Splits at the first '=', so a value may itself contain one. A repeated key overwrites
        // the earlier value.
        size_t eq = w[at].find('=');
        if (eq == std::string::npos) return why = "expected key=value, got '" + w[at] + "'", false;
        if (!applyOption(item, w[at].substr(0, eq), w[at].substr(eq + 1), why)) return false;
    }
    return true;
}

}  // namespace

bool parseColor(const std::string& text, SDL_Color& out) {
    if (text.empty() || text[0] != '#') return false;
    std::string h = text.substr(1);
    // Doubles each digit of the short form: "fc0" becomes "ffcc00", giving 255, 204, 0.
    if (h.size() == 3) h = {h[0], h[0], h[1], h[1], h[2], h[2]};
    if (h.size() != 6 && h.size() != 8) return false;
    // Checked up front because std::stoi would throw on a pair like "zz" and accept "1z" as 1.
    // `out` is untouched on every failure.
    for (char c : h)
        if (!isxdigit(static_cast<unsigned char>(c))) return false;
    auto byte = [&](int i) { return static_cast<Uint8>(std::stoi(h.substr(i * 2, 2), nullptr, 16)); };
    out = {byte(0), byte(1), byte(2), h.size() == 8 ? byte(3) : Uint8{255}};
    return true;
}

bool parseLayout(const std::string& path, Layout& out, std::string& error) {
    std::ifstream in(path);
    if (!in) return error = "cannot open " + path, false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so messages match the line numbers
        // in an editor.
        ++number;
        std::vector<std::string> w = tokenize(line);
        if (w.empty() || w[0][0] == '#') continue;
        std::string why;
        // Captures by reference, so it sees the `why` assigned just before the call in the `return
        // why = ..., fail()` lines.
        auto fail = [&]() { error = path + ":" + std::to_string(number) + ": " + why; return false; };
        double a = 0, b = 0;
        if (w[0] == "canvas") {
            if (w.size() < 3 || !toNumber(w[1], a) || !toNumber(w[2], b) || a < 1 || b < 1)
                return why = "canvas needs width height [#colour]", fail();
            out.width = static_cast<int>(a), out.height = static_cast<int>(b);
            if (w.size() > 3 && !parseColor(w[3], out.background)) return why = "bad colour " + w[3], fail();
        } else if (w[0] == "root") {
            if (w.size() != 2) return why = "root needs one folder", fail();
            out.root = w[1];
        } else if (w[0] == "sprite" || w[0] == "text" || w[0] == "rect") {
            LayoutItem item;
            // Kept so that an error while drawing the item can still point to its line.
            item.line = number;
            if (!parseItem(w, item, why)) return fail();
            out.items.push_back(item);
        } else {
            why = "unknown directive '" + w[0] + "' (expected canvas, root, sprite, text or rect)";
            return fail();
        }
    }
    return true;
}

}  // namespace svgshot
