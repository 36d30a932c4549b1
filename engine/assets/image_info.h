#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

// The size an SVG document declares, in its own pixels (96 per inch, as the rasteriser reads it):
// the root element's width and height, or its viewBox for either that is missing or relative.
// Returns nothing and says why in `error` when the document has no usable size.
std::optional<Vec2> svgDocumentSize(std::string_view svg, std::string& error);

// The pixel size in a PNG file's header, or nothing with a reason when it is not a PNG.
std::optional<Vec2> pngHeaderSize(std::string_view bytes, std::string& error);

}  // namespace engine
