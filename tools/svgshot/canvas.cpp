/*
 * Draws pictures and flat shapes onto an SDL canvas in memory. An SVG's text is read for its pixel
 * size, rasterised at a scale and converted to RGBA32, the four-byte layout that the pixel code
 * here assumes. Drawing walks canvas pixels, maps each one back into the picture, samples it there
 * and composites the result over what is already present, so later draws cover earlier ones.
 * Surfaces hold straight alpha, while the arithmetic in between uses premultiplied colour.
 */
#include "tools/svgshot/canvas.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <regex>
#include <sstream>

namespace svgshot {

namespace {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

// Pointer to the first byte of pixel (x, y) of an RGBA32 surface.
Uint8* pixelAt(SDL_Surface* s, int x, int y) {
    // Rows are stepped by pitch, which counts bytes and may exceed w * 4. There is no bounds
    // check, so callers clip first.
    return static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
}

// Reads one texel as premultiplied colour; outside the picture reads transparent.
Rgba texel(SDL_Surface* s, int x, int y, int fillLimit) {
    // Columns from fillLimit on read as transparent, which is how a partly filled picture is cut
    // off on its right.
    if (x < 0 || y < 0 || x >= s->w || y >= s->h || x >= fillLimit) return {};
    const Uint8* p = pixelAt(s, x, y);
    float a = p[3] / 255.0f;
    // Premultiplying lets the filter average neighbours without a transparent texel's hidden
    // colour tinting the edges.
    return {p[0] / 255.0f * a, p[1] / 255.0f * a, p[2] / 255.0f * a, a};
}

// Bilinear sample at continuous texel coordinates (texel centres at .5).
Rgba sample(SDL_Surface* s, double u, double v, int fillLimit) {
    // With u = 3.0, fu is 2.5, so texels 2 and 3 count half each; with u = 3.5 texel 3 counts
    // alone. Floor matters left of the first centre: u = 0.2 gives x0 = -1 and tx = 0.7, fading
    // the edge into transparency, where a plain cast would give 0 and a negative weight.
    double fu = u - 0.5, fv = v - 0.5;
    int x0 = static_cast<int>(std::floor(fu)), y0 = static_cast<int>(std::floor(fv));
    float tx = static_cast<float>(fu - x0), ty = static_cast<float>(fv - y0);
    Rgba c00 = texel(s, x0, y0, fillLimit), c10 = texel(s, x0 + 1, y0, fillLimit);
    Rgba c01 = texel(s, x0, y0 + 1, fillLimit), c11 = texel(s, x0 + 1, y0 + 1, fillLimit);
    auto mix = [&](float a, float b, float c, float d) {
        return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
    };
    return {mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g),
            mix(c00.b, c10.b, c01.b, c11.b), mix(c00.a, c10.a, c01.a, c11.a)};
}

// Composites a premultiplied colour over one straight-alpha canvas pixel.
void blendOver(Uint8* d, Rgba s) {
    // Nothing to add, and past this point outA is above zero, so the divisions below are defined.
    if (s.a <= 0.0f) return;
    float da = d[3] / 255.0f;
    float outA = s.a + da * (1 - s.a);
    // The canvas colour is straight, so it is weighted by its own alpha and by what the source
    // lets through, then divided by outA to become straight again. Half-opaque over half-opaque
    // gives outA = 0.75 and keep = 0.25.
    float keep = da * (1 - s.a);
    float r = (s.r + d[0] / 255.0f * keep) / outA;
    float g = (s.g + d[1] / 255.0f * keep) / outA;
    float b = (s.b + d[2] / 255.0f * keep) / outA;
    auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    d[0] = byte(r);
    d[1] = byte(g);
    d[2] = byte(b);
    d[3] = byte(outA);
}

}  // namespace

Surface makeSurface(int w, int h) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    // Starts fully transparent, so pixels never drawn on keep alpha 0.
    if (s) SDL_FillRect(s.get(), nullptr, 0);
    return s;
}

Surface toRgba(SDL_Surface* s) {
    return Surface(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
}

// Takes the size from the root tag alone, so widths of inner shapes are not seen. Plain numbers
// and px values match; "100%" or "10mm" makes it return false. The leading \s keeps stroke-width
// from passing as width.
bool svgSize(const std::string& text, double& w, double& h) {
    static const std::regex root(R"(<svg\b[^>]*>)");
    static const std::regex width(R"(\swidth\s*=\s*["']([0-9.]+)(px)?["'])");
    static const std::regex height(R"(\sheight\s*=\s*["']([0-9.]+)(px)?["'])");
    std::smatch m, mw, mh;
    if (!std::regex_search(text, m, root)) return false;
    std::string tag = m.str();
    if (!std::regex_search(tag, mw, width) || !std::regex_search(tag, mh, height)) return false;
    w = std::stod(mw[1].str());
    h = std::stod(mh[1].str());
    return w > 0 && h > 0;
}

Surface loadSvg(const std::string& path, double scale, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return nullptr;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    std::string text = buf.str();
    double w = 0, h = 0;
    if (!svgSize(text, w, h)) {
        error = path + ": root <svg> needs width and height in pixels";
        return nullptr;
    }
    // A tiny picture still gets one pixel: 0.3 at scale 1 rounds to 0 and is raised to 1.
    int pw = std::max(1, static_cast<int>(std::lround(w * scale)));
    int ph = std::max(1, static_cast<int>(std::lround(h * scale)));
    // SDL reads straight from text's buffer without copying, so text must outlive rw.
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, pw, ph);
    SDL_RWclose(rw);
    if (!raw) {
        error = path + ": " + IMG_GetError();
        return nullptr;
    }
    Surface out = toRgba(raw);
    SDL_FreeSurface(raw);
    return out;
}

void fillSolid(SDL_Surface* dst, SDL_Color c) {
    SDL_FillRect(dst, nullptr, SDL_MapRGBA(dst->format, c.r, c.g, c.b, 255));
}

void fillChecker(SDL_Surface* dst, int cell, SDL_Color a, SDL_Color b) {
    Uint32 ca = SDL_MapRGBA(dst->format, a.r, a.g, a.b, 255);
    Uint32 cb = SDL_MapRGBA(dst->format, b.r, b.g, b.b, 255);
    // Cell must be positive, as it is both the step and the divisor. With cell 8, the square at
    // (8, 0) has sum 1 and takes b, and (8, 8) has sum 2 and takes a. SDL clips squares that
    // overrun the edge.
    for (int y = 0; y < dst->h; y += cell)
        for (int x = 0; x < dst->w; x += cell) {
            SDL_Rect r{x, y, cell, cell};
            SDL_FillRect(dst, &r, ((x / cell + y / cell) % 2) ? cb : ca);
        }
}

void fillRect(SDL_Surface* dst, double cx, double cy, double w, double h, SDL_Color c, double alpha) {
    // Both edges are rounded, not the size, so rectangles sharing an edge meet without gap or
    // overlap. With cx = 10 and w = 5 the edges 7.5 and 12.5 become 8 and 13, with 13 excluded.
    int x0 = std::max(0, static_cast<int>(std::lround(cx - w / 2)));
    int y0 = std::max(0, static_cast<int>(std::lround(cy - h / 2)));
    int x1 = std::min(dst->w, static_cast<int>(std::lround(cx + w / 2)));
    int y1 = std::min(dst->h, static_cast<int>(std::lround(cy + h / 2)));
    float a = static_cast<float>(std::clamp(alpha, 0.0, 1.0)) * c.a / 255.0f;
    Rgba s{c.r / 255.0f * a, c.g / 255.0f * a, c.b / 255.0f * a, a};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) blendOver(pixelAt(dst, x, y), s);
}

namespace {

// Canvas pixels covered by the picture after rotation about its pivot, clamped to the canvas.
SDL_Rect rotatedBounds(SDL_Surface* dst, SDL_Surface* src, const Placement& p, double cs, double sn, double px, double py) {
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (double cu : {0.0, double(src->w)})
        for (double cv : {0.0, double(src->h)}) {
            double lx = cu - px, ly = cv - py;
            double x = p.x + lx * cs + ly * sn, y = p.y - lx * sn + ly * cs;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    // The extra pixel on each side leaves room for the filter's soft edge. A picture wholly off
    // the canvas yields a zero or negative size, and the caller's loops then do not run.
    int x0 = std::max(0, static_cast<int>(std::floor(minX)) - 1);
    int y0 = std::max(0, static_cast<int>(std::floor(minY)) - 1);
    int x1 = std::min(dst->w, static_cast<int>(std::ceil(maxX)) + 1);
    int y1 = std::min(dst->h, static_cast<int>(std::ceil(maxY)) + 1);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void drawPicture(SDL_Surface* dst, SDL_Surface* src, const Placement& p) {
    const double rad = p.rotationDeg * std::numbers::pi / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    // Pivot in texel space: y flips because pictures are stored top row first.
    const double px = p.pivotX * src->w, py = (1.0 - p.pivotY) * src->h;
    // Rounded up, so a part-filled column is shown whole: fill 0.25 of 10 columns keeps 3.
    const int fillLimit = static_cast<int>(std::ceil(std::clamp(p.fill, 0.0, 1.0) * src->w));
    const SDL_Rect box = rotatedBounds(dst, src, p, cs, sn, px, py);
    const float alpha = static_cast<float>(std::clamp(p.alpha, 0.0, 1.0)) * p.tint.a / 255.0f;
    const float tr = p.tint.r / 255.0f, tg = p.tint.g / 255.0f, tb = p.tint.b / 255.0f;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
            double dx = x + 0.5 - p.x, dy = y + 0.5 - p.y;
            // The inverse of the rotation in rotatedBounds; the two must change together. At 90
            // degrees the pixel one above the pivot reads the texel one to its right, so positive
            // angles turn counterclockwise on screen.
            double u = dx * cs - dy * sn, v = dx * sn + dy * cs;
            // Mirrors about the pivot, before the pivot offset is added.
            if (p.flipX) u = -u;
            Rgba c = sample(src, u + px, v + py, fillLimit);
            // Alpha scales all four channels because the colour is premultiplied; the tint scales
            // colour only.
            c = {c.r * tr * alpha, c.g * tg * alpha, c.b * tb * alpha, c.a * alpha};
            blendOver(pixelAt(dst, x, y), c);
        }
}

// Counts every pixel with non-zero alpha, however faint.
long long countOpaque(SDL_Surface* s) {
    long long n = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) n += pixelAt(s, x, y)[3] > 0;
    return n;
}

}  // namespace svgshot
