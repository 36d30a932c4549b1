#pragma once

#include <string>
#include <vector>

namespace svgshot {

// Checks one SVG against what SDL_image's rasteriser can draw and what the art rules ask;
// returns one message per problem (empty when the file is fine).
std::vector<std::string> lintSvg(const std::string& text);

}  // namespace svgshot
