#include "tools/svgshot/lint.h"

#include "tools/svgshot/canvas.h"

#include <regex>
#include <set>

namespace svgshot {

namespace {

// Elements the rasteriser ignores or that need a renderer it lacks.
const char* const unsupportedElements[] = {"text", "tspan", "filter", "clipPath", "mask", "use", "symbol",
                                           "style", "image", "foreignObject", "pattern", "marker"};

// Attributes that silently do nothing in the rasteriser.
const char* const unsupportedAttributes[] = {"filter", "clip-path", "mask", "style", "class"};

// Reports the root size and a viewBox that does not match it.
void checkRoot(const std::string& text, std::vector<std::string>& out) {
    double w = 0, h = 0;
    if (!svgSize(text, w, h)) {
        out.push_back("root <svg> needs width and height in pixels");
        return;
    }
    static const std::regex viewBox(R"(<svg\b[^>]*\sviewBox\s*=\s*["']\s*([-0-9.]+)[ ,]+([-0-9.]+)[ ,]+([0-9.]+)[ ,]+([0-9.]+)\s*["'])");
    std::smatch m;
    if (!std::regex_search(text, m, viewBox)) {
        out.push_back("root <svg> has no viewBox");
        return;
    }
    if (std::stod(m[1]) != 0 || std::stod(m[2]) != 0 || std::stod(m[3]) != w || std::stod(m[4]) != h)
        out.push_back("viewBox " + m[1].str() + " " + m[2].str() + " " + m[3].str() + " " + m[4].str() +
                      " does not match width/height");
}

// Reports elements and attributes the rasteriser does not draw.
void checkFeatures(const std::string& text, std::vector<std::string>& out) {
    for (const char* e : unsupportedElements)
        if (std::regex_search(text, std::regex(std::string("<") + e + R"([\s/>])")))
            out.push_back(std::string("unsupported element <") + e + ">");
    for (const char* a : unsupportedAttributes)
        if (std::regex_search(text, std::regex(std::string(R"(\s)") + a + R"(\s*=)")))
            out.push_back(std::string("unsupported attribute ") + a + "=");
    if (std::regex_search(text, std::regex(R"((rgba|hsla?)\s*\()")))
        out.push_back("colour functions other than rgb() are not understood; use #rrggbb and *-opacity");
}

// Reports pure black outlines, which the art direction rules out.
void checkOutlines(const std::string& text, std::vector<std::string>& out) {
    if (std::regex_search(text, std::regex(R"(stroke\s*=\s*["'](#000000|#000|black)["'])")))
        out.push_back("pure black stroke: outlines are dark tints (e.g. #5a3a4a)");
}

// Reports url(#id) references whose id is never defined.
void checkReferences(const std::string& text, std::vector<std::string>& out) {
    std::set<std::string> ids;
    static const std::regex idAttr(R"(\sid\s*=\s*["']([^"']+)["'])");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), idAttr); it != std::sregex_iterator(); ++it)
        ids.insert((*it)[1].str());
    static const std::regex ref(R"(url\(\s*#([^)\s]+)\s*\))");
    std::set<std::string> reported;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), ref); it != std::sregex_iterator(); ++it) {
        std::string id = (*it)[1].str();
        if (!ids.count(id) && reported.insert(id).second) out.push_back("url(#" + id + ") is not defined");
    }
}

// Reports bounding-box gradients with plain-number coordinates: the rasteriser reads those as
// user-space pixels, so the gradient collapses to its end colour. Percentages work.
void checkGradients(const std::string& text, std::vector<std::string>& out) {
    static const std::regex tag(R"(<(linear|radial)Gradient\b[^>]*>)");
    static const std::regex coord(R"(\s(x1|y1|x2|y2|cx|cy|r|fx|fy)\s*=\s*["']\s*([-0-9.]+)\s*["'])");
    static const std::regex idAttr(R"(\sid\s*=\s*["']([^"']+)["'])");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it) {
        std::string t = it->str();
        if (t.find("userSpaceOnUse") != std::string::npos) continue;
        std::smatch c, id;
        if (std::regex_search(t, c, coord)) {
            std::string name = std::regex_search(t, id, idAttr) ? id[1].str() : "?";
            out.push_back("gradient " + name + ": " + c[1].str() + "=\"" + c[2].str() +
                          "\" needs a percentage (or gradientUnits=\"userSpaceOnUse\")");
        }
    }
}

}  // namespace

std::vector<std::string> lintSvg(const std::string& text) {
    std::vector<std::string> out;
    checkRoot(text, out);
    checkFeatures(text, out);
    checkOutlines(text, out);
    checkReferences(text, out);
    checkGradients(text, out);
    return out;
}

}  // namespace svgshot
