#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <vector>

namespace svgshot {

// One line of a mock-up layout: a sprite, a caption or a flat rectangle.
struct LayoutItem {
    enum class Kind { sprite, text, rect };
    Kind kind = Kind::sprite;
    int line = 0;
    std::string value;         // resource path ("UI/Btn_Play") or caption text
    double x = 0, y = 0;       // reference pixels from the screen centre, y up
    double scale = 1, rotation = 0, alpha = 1, fill = 1;
    double pivotX = 0.5, pivotY = 0.5;
    double width = 0, height = 0;  // rect only
    bool flipX = false;
    int size = 48;                 // text only, in reference pixels
    int outlineWidth = 0;          // text only
    SDL_Color color{255, 255, 255, 255};
    SDL_Color outline{90, 58, 74, 255};
};

// A whole screen: its reference size, backdrop and items in draw order.
struct Layout {
    int width = 1080;
    int height = 1920;
    SDL_Color background{40, 30, 40, 255};
    std::string root;  // folder that resource paths are relative to; empty = found from the file
    std::vector<LayoutItem> items;
};

// Parses "#rgb", "#rrggbb" or "#rrggbbaa".
bool parseColor(const std::string& text, SDL_Color& out);

// Reads a layout file; on failure `error` names the file, the line and what was expected.
bool parseLayout(const std::string& path, Layout& out, std::string& error);

}  // namespace svgshot
