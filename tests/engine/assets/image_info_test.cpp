/*
 * Checks how a picture's size is found from its bytes alone, through svgDocumentSize for SVG text
 * and pngHeaderSize for the start of a PNG. Both give a result that tests false on failure and
 * explain themselves in the error string passed in. The SVG cases are rows of one table, each run
 * as its own test.
 */
#include "engine/assets/image_info.h"

#include <gtest/gtest.h>

using namespace engine;

struct SvgSizeCase {
  const char* svg;
  float w, h;  // 0 x 0: no usable size
};

class SvgSize : public ::testing::TestWithParam<SvgSizeCase> {};

TEST_P(SvgSize, ReadsTheRootElementsSizeAsTheRasteriserDoes) {
  std::string error;
  auto size = svgDocumentSize(GetParam().svg, error);
  // Only w picks the refusal branch, so a row that expects failure must have w 0.
  if (GetParam().w == 0) {
    EXPECT_FALSE(size) << GetParam().svg;
    EXPECT_FALSE(error.empty());
    return;
  }
  ASSERT_TRUE(size) << error;
  EXPECT_FLOAT_EQ(size->x, GetParam().w);
  EXPECT_FLOAT_EQ(size->y, GetParam().h);
}

// Units become pixels at 96 to the inch, so 1in and 72pt both give 96. A percentage is no absolute
// size and the viewBox stands in for it: width 100% with height 75 gives 300 x 75.
INSTANTIATE_TEST_SUITE_P(
    Images, SvgSize,
    ::testing::Values(
        SvgSizeCase{"<svg width=\"1080\" height=\"1920\"></svg>", 1080, 1920},
        SvgSizeCase{"<svg width='240px' height='120px'/>", 240, 120},
        SvgSizeCase{"<?xml version=\"1.0\"?>\n<!-- a <svg width=\"1\"> in a comment -->\n<!DOCTYPE svg>\n"
                    "<svg\n  xmlns=\"http://www.w3.org/2000/svg\"\n  width=\"64\" height=\"32\">",
                    64, 32},
        SvgSizeCase{"\xEF\xBB\xBF<svg height=\"10\" width=\"20\">", 20, 10},
        SvgSizeCase{"<svg width=\"1in\" height=\"72pt\">", 96, 96},
        SvgSizeCase{"<svg viewBox=\"0 0 300 150\">", 300, 150},
        SvgSizeCase{"<svg viewBox=\"0,0,300,150\" width=\"100%\" height=\"75\">", 300, 75},
        SvgSizeCase{"<svg data-note=\"a > b\" width=\"5\" height=\"6\">", 5, 6},
        SvgSizeCase{"<svg>", 0, 0},
        SvgSizeCase{"<svg width=\"100%\" height=\"100%\">", 0, 0},
        SvgSizeCase{"<svg width=\"0\" height=\"10\">", 0, 0},
        SvgSizeCase{"<svgx width=\"1\" height=\"1\">", 0, 0},
        SvgSizeCase{"<html><svg width=\"1\" height=\"1\"></svg></html>", 0, 0},
        SvgSizeCase{"<svg width=\"4\" height=\"4\"", 0, 0},
        SvgSizeCase{"", 0, 0}));

TEST(Images, PngHeaderSize) {
  // The length 24 is spelled out because the bytes hold zeros, at which a plain C string would
  // end. Width is big-endian 0x0438 = 1080, height 0x0780 = 1920.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x04\x38\0\0\x07\x80", 24);
  std::string error;
  auto size = pngHeaderSize(png, error);
  ASSERT_TRUE(size) << error;
  EXPECT_EQ(*size, (Vec2{1080, 1920}));
  // Twenty bytes end right after the width, so the height is missing.
  EXPECT_FALSE(pngHeaderSize(png.substr(0, 20), error));
  EXPECT_FALSE(pngHeaderSize("<svg width=\"1\" height=\"1\"></svg>", error));
  EXPECT_NE(error.find("not a PNG"), std::string::npos);
}
