#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

namespace svgshot {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Where and how one picture lands on the canvas: its pivot goes to (x, y) in canvas pixels.
struct Placement {
    double x = 0;
    double y = 0;
    double rotationDeg = 0;  // counter-clockwise, as world rotation about z
    double alpha = 1;
    double fill = 1;         // horizontal fill share from the left, like a UI image's fill amount
    double pivotX = 0.5;     // 0 = left edge, 1 = right edge
    double pivotY = 0.5;     // 0 = bottom edge, 1 = top edge (world convention)
    bool flipX = false;
    SDL_Color tint{255, 255, 255, 255};
};

// Makes a blank, fully transparent RGBA surface.
Surface makeSurface(int w, int h);

// Converts any surface to the straight-alpha RGBA layout the canvas works in.
Surface toRgba(SDL_Surface* s);

// Rasterises an SVG file through SDL_image at `scale` times its own pixel size.
Surface loadSvg(const std::string& path, double scale, std::string& error);

// Reads the width and height attributes of an SVG's root element.
bool svgSize(const std::string& text, double& w, double& h);

// Fills the whole surface with one opaque colour.
void fillSolid(SDL_Surface* dst, SDL_Color c);

// Fills the surface with a two-colour checkerboard of `cell`-pixel squares.
void fillChecker(SDL_Surface* dst, int cell, SDL_Color a, SDL_Color b);

// Blends a rectangle of one colour, centred at (cx, cy), over the canvas.
void fillRect(SDL_Surface* dst, double cx, double cy, double w, double h, SDL_Color c, double alpha);

// Draws `src` over `dst` with bilinear sampling, honouring rotation, alpha, tint and fill.
void drawPicture(SDL_Surface* dst, SDL_Surface* src, const Placement& p);

// Counts pixels whose alpha is above zero.
long long countOpaque(SDL_Surface* s);

}  // namespace svgshot
