// svgshot: looks at the game's SVG art the way the game will rasterise it.
//   svgshot [--scale S] IN.svg OUT.png                 one sprite to PNG
//   svgshot --sheet OUT.png [--cell PX] [--cols N] [--dark] FILE...   a labelled contact sheet
//   svgshot --compose LAYOUT OUT.png [--scale S] [--root DIR] [--canvas WxH]   a screen mock-up
//   svgshot --lint FILE...                             rasteriser and art-rule checks, with timings
#include "tools/svgshot/canvas.h"
#include "tools/svgshot/layout.h"
#include "tools/svgshot/lint.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace svgshot;

namespace {

const char* const fontPath = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";

struct Options {
    std::string mode = "single";
    std::vector<std::string> files;
    double scale = 1;
    int cell = 320;
    int cols = 5;
    bool dark = false;
    std::string root;
    int canvasW = 0, canvasH = 0;  // overrides the layout's canvas, e.g. 1440x1920 for a 3:4 tablet
};

// Fonts by pixel size and outline width, opened on first use.
class Fonts {
public:
    ~Fonts() {
        for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    }
    // Returns the caption font at `size` pixels with an outline of `outline` pixels.
    TTF_Font* get(int size, int outline) {
        auto key = std::make_pair(size, outline);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(fontPath, size);
        if (f && outline > 0) TTF_SetFontOutline(f, outline);
        fonts_[key] = f;
        return f;
    }

private:
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
};

// Reads a whole file into a string.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buf;
    buf << in.rdbuf();
    out = buf.str();
    return true;
}

// Writes a surface as PNG, creating the folder, and says where it went.
bool savePng(SDL_Surface* s, const std::string& path) {
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    if (IMG_SavePNG(s, path.c_str()) != 0) {
        std::fprintf(stderr, "svgshot: cannot write %s: %s\n", path.c_str(), IMG_GetError());
        return false;
    }
    std::printf("wrote %s (%dx%d)\n", path.c_str(), s->w, s->h);
    return true;
}

// Renders a caption with an optional outline behind it, in straight-alpha RGBA.
Surface renderText(Fonts& fonts, const std::string& text, int size, SDL_Color color, SDL_Color outline,
                   int outlineWidth) {
    TTF_Font* body = fonts.get(size, 0);
    if (!body) return nullptr;
    SDL_Surface* inner = TTF_RenderUTF8_Blended(body, text.c_str(), color);
    if (!inner) return nullptr;
    Surface innerRgba = toRgba(inner);
    SDL_FreeSurface(inner);
    if (outlineWidth <= 0) return innerRgba;
    SDL_Surface* outer = TTF_RenderUTF8_Blended(fonts.get(size, outlineWidth), text.c_str(), outline);
    if (!outer) return innerRgba;
    Surface out = toRgba(outer);
    SDL_FreeSurface(outer);
    Placement p;
    p.x = out->w / 2.0;
    p.y = out->h / 2.0;
    drawPicture(out.get(), innerRgba.get(), p);
    return out;
}

// Loads a resource path ("UI/Btn_Play") from the art folder, SVG first, then PNG.
Surface loadResource(const std::string& root, const std::string& res, double scale, std::string& error) {
    fs::path base = fs::path(root) / res;
    if (fs::exists(base.string() + ".svg")) return loadSvg(base.string() + ".svg", scale, error);
    if (fs::exists(base.string() + ".png")) {
        SDL_Surface* raw = IMG_Load((base.string() + ".png").c_str());
        if (!raw) return error = IMG_GetError(), nullptr;
        Surface s = toRgba(raw);
        SDL_FreeSurface(raw);
        return s;  // PNGs are drawn at their own size in mock-ups
    }
    error = "no sprite " + res + " under " + root;
    return nullptr;
}

// Finds assets/Resources by walking up from the layout file's folder.
std::string findRoot(const std::string& layoutPath) {
    for (fs::path p = fs::absolute(layoutPath).parent_path(); !p.empty(); p = p.parent_path()) {
        if (fs::is_directory(p / "assets" / "Resources")) return (p / "assets" / "Resources").string();
        if (p == p.root_path()) break;
    }
    return "assets/Resources";
}

// Draws one layout item onto the mock-up canvas.
bool drawItem(SDL_Surface* canvas, const Layout& layout, const LayoutItem& item, double scale, Fonts& fonts,
              std::string& error) {
    double cx = canvas->w / 2.0 + item.x * scale, cy = canvas->h / 2.0 - item.y * scale;
    if (item.kind == LayoutItem::Kind::rect) {
        fillRect(canvas, cx, cy, item.width * scale, item.height * scale, item.color, item.alpha);
        return true;
    }
    Surface pic;
    if (item.kind == LayoutItem::Kind::text) {
        pic = renderText(fonts, item.value, std::max(4, int(std::lround(item.size * item.scale * scale))),
                         item.color, item.outline, int(std::lround(item.outlineWidth * scale)));
        if (!pic) return error = "cannot render text: " + std::string(TTF_GetError()), false;
    } else {
        pic = loadResource(layout.root, item.value, item.scale * scale, error);
        if (!pic) return false;
    }
    Placement p;
    p.x = cx, p.y = cy;
    p.rotationDeg = item.rotation;
    p.alpha = item.alpha;
    p.fill = item.fill;
    p.pivotX = item.pivotX, p.pivotY = item.pivotY;
    p.flipX = item.flipX;
    if (item.kind == LayoutItem::Kind::sprite) p.tint = item.color;
    drawPicture(canvas, pic.get(), p);
    return true;
}

// Composes a screen from a layout file.
int runCompose(const Options& o) {
    if (o.files.size() != 2) return std::fprintf(stderr, "usage: svgshot --compose LAYOUT OUT.png\n"), 2;
    Layout layout;
    std::string error;
    if (!parseLayout(o.files[0], layout, error)) return std::fprintf(stderr, "svgshot: %s\n", error.c_str()), 1;
    if (!o.root.empty()) layout.root = o.root;
    if (o.canvasW > 0) layout.width = o.canvasW, layout.height = o.canvasH;
    if (layout.root.empty()) layout.root = findRoot(o.files[0]);
    else if (fs::path(layout.root).is_relative())
        layout.root = (fs::absolute(o.files[0]).parent_path() / layout.root).string();
    Surface canvas = makeSurface(int(std::lround(layout.width * o.scale)), int(std::lround(layout.height * o.scale)));
    fillSolid(canvas.get(), layout.background);
    Fonts fonts;
    for (const LayoutItem& item : layout.items)
        if (!drawItem(canvas.get(), layout, item, o.scale, fonts, error))
            return std::fprintf(stderr, "svgshot: %s:%d: %s\n", o.files[0].c_str(), item.line, error.c_str()), 1;
    return savePng(canvas.get(), o.files[1]) ? 0 : 1;
}

// Draws one labelled sheet cell: the sprite fitted on a checkerboard, its name and size below.
bool drawSheetCell(SDL_Surface* sheet, const std::string& file, int cx, int cy, const Options& o, Fonts& fonts) {
    const int label = 44, pad = 14;
    Surface cell = makeSurface(o.cell - 2 * pad, o.cell - 2 * pad);
    fillChecker(cell.get(), 16, o.dark ? SDL_Color{70, 56, 78, 255} : SDL_Color{238, 230, 240, 255},
                o.dark ? SDL_Color{84, 68, 92, 255} : SDL_Color{226, 240, 234, 255});
    std::string text, error;
    double w = 0, h = 0;
    if (!readFile(file, text) || !svgSize(text, w, h))
        return std::fprintf(stderr, "svgshot: %s: cannot read its size\n", file.c_str()), false;
    double fit = std::min(1.0, std::min((o.cell - 2 * pad - 8) / w, (o.cell - 2 * pad - 8) / h));
    Surface pic = loadSvg(file, fit, error);
    if (!pic) return std::fprintf(stderr, "svgshot: %s\n", error.c_str()), false;
    Placement p;
    p.x = cell->w / 2.0, p.y = cell->h / 2.0;
    drawPicture(cell.get(), pic.get(), p);
    Placement at;
    at.x = cx + o.cell / 2.0, at.y = cy + o.cell / 2.0;
    drawPicture(sheet, cell.get(), at);
    char caption[256];
    std::snprintf(caption, sizeof caption, "%s  %gx%g", fs::path(file).stem().c_str(), w, h);
    SDL_Color ink = o.dark ? SDL_Color{250, 240, 246, 255} : SDL_Color{90, 58, 74, 255};
    if (Surface t = renderText(fonts, caption, 17, ink, {}, 0)) {
        Placement tp;
        tp.x = cx + o.cell / 2.0, tp.y = cy + o.cell + label / 2.0 - 8;
        drawPicture(sheet, t.get(), tp);
    }
    return true;
}

// Lays sprites out in a grid on a checkerboard, each labelled with its name and size.
int runSheet(const Options& o) {
    if (o.files.size() < 2) return std::fprintf(stderr, "usage: svgshot --sheet OUT.png FILE...\n"), 2;
    std::vector<std::string> inputs(o.files.begin() + 1, o.files.end());
    const int label = 44;
    int cols = std::min<int>(o.cols, int(inputs.size()));
    int rows = int((inputs.size() + cols - 1) / cols);
    Surface sheet = makeSurface(cols * o.cell, rows * (o.cell + label));
    fillSolid(sheet.get(), o.dark ? SDL_Color{58, 44, 62, 255} : SDL_Color{250, 244, 246, 255});
    Fonts fonts;
    for (size_t i = 0; i < inputs.size(); ++i)
        if (!drawSheetCell(sheet.get(), inputs[i], int(i % cols) * o.cell, int(i / cols) * (o.cell + label), o, fonts))
            return 1;
    return savePng(sheet.get(), o.files[0]) ? 0 : 1;
}

// Checks each file and times its rasterising at the reference size.
int runLint(const Options& o) {
    int bad = 0;
    for (const std::string& f : o.files) {
        std::string text, error;
        if (!readFile(f, text)) {
            std::printf("%s: cannot read\n", f.c_str());
            ++bad;
            continue;
        }
        std::vector<std::string> problems = lintSvg(text);
        auto t0 = std::chrono::steady_clock::now();
        Surface pic = loadSvg(f, 1.0, error);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!pic) problems.push_back(error);
        else if (countOpaque(pic.get()) == 0) problems.push_back("renders fully transparent");
        std::printf("%-60s %6.1f ms %s\n", f.c_str(), ms, problems.empty() ? "ok" : "");
        for (const std::string& p : problems) std::printf("    %s\n", p.c_str());
        bad += !problems.empty();
    }
    std::printf("%zu files, %d with problems\n", o.files.size(), bad);
    return bad ? 1 : 0;
}

// Rasterises one SVG to a PNG.
int runSingle(const Options& o) {
    if (o.files.size() != 2) return std::fprintf(stderr, "usage: svgshot [--scale S] IN.svg OUT.png\n"), 2;
    std::string error;
    Surface pic = loadSvg(o.files[0], o.scale, error);
    if (!pic) return std::fprintf(stderr, "svgshot: %s\n", error.c_str()), 1;
    return savePng(pic.get(), o.files[1]) ? 0 : 1;
}

// Reads the command line; returns false on a malformed option.
bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--sheet" || a == "--compose" || a == "--lint") o.mode = a.substr(2);
        else if (a == "--dark") o.dark = true;
        else if (a == "--canvas") {
            const char* v = next();
            if (!v || std::sscanf(v, "%dx%d", &o.canvasW, &o.canvasH) != 2 || o.canvasW < 1 || o.canvasH < 1) return false;
        }
        else if (a == "--scale" || a == "--cell" || a == "--cols" || a == "--root") {
            const char* v = next();
            if (!v) return false;
            if (a == "--scale") o.scale = std::atof(v);
            else if (a == "--cell") o.cell = std::atoi(v);
            else if (a == "--cols") o.cols = std::atoi(v);
            else o.root = v;
        } else if (a.rfind("--", 0) == 0) return false;
        else o.files.push_back(a);
    }
    return o.scale > 0 && o.cell > 64 && o.cols > 0;
}

}  // namespace

// Dispatches to the chosen mode.
int main(int argc, char** argv) {
    Options o;
    if (!parseArgs(argc, argv, o)) {
        std::fprintf(stderr, "usage: svgshot [--scale S] IN.svg OUT.png | --sheet OUT.png FILE... | "
                             "--compose LAYOUT OUT.png [--canvas WxH] | --lint FILE...\n");
        return 2;
    }
    if (TTF_Init() != 0) return std::fprintf(stderr, "svgshot: %s\n", TTF_GetError()), 1;
    int rc = o.mode == "sheet"     ? runSheet(o)
             : o.mode == "compose" ? runCompose(o)
             : o.mode == "lint"    ? runLint(o)
                                   : runSingle(o);
    TTF_Quit();
    SDL_Quit();
    return rc;
}
