/*
 * Tests CLayerData's region flips and turns by drawing layers from character art and dumping them
 * back for comparison. Flip calls take a source layer and a scratch TMTC; the selection variants
 * also take a mask and a TChannel. Rectangles are in paper coordinates, and paper (x, y) is image
 * (x + viewPos.x, y + viewPos.y) of each layer. Larger cases check every pixel against a mirror
 * formula across several tiles. Refused calls are counted by BugCounter, which swaps in a handler
 * that increments gBugCount while the counter lives. Reports adjusts the expected count for
 * release builds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "main/raster/vch.h"
#include "main/system/bugCheck.h"

namespace layer_region_test {
namespace {

// One character per pixel: '.' any pixel with alpha 0, an upper-case letter
// an opaque colour, '?' anything else.
using Art = std::vector<std::string>;

// Colours are ARGB with the alpha in the top byte. Every entry is fully opaque, so CharOf can find
// it again.
constexpr struct {
  char ch;
  Cardinal color;
} kPalette[] = {
    {'A', 0xFFFF0000u}, {'B', 0xFF00FF00u}, {'C', 0xFF0000FFu}, {'D', 0xFF000000u},
    {'E', 0xFFFFFF00u}, {'F', 0xFF00FFFFu}, {'Z', 0xFF808080u},
};

Cardinal ColorOf(char c) {
  for (const auto& p : kPalette)
    if (p.ch == c) return p.color;
  // Unknown characters get a colour with alpha 0, which CharOf reads as '.'.
  return 0x00FFFFFFu;
}

char CharOf(Cardinal color) {
  // Any fully transparent pixel dumps as '.', whatever its RGB, so empty pixels compare equal
  // however they were cleared.
  if ((color >> 24) == 0) return '.';
  for (const auto& p : kPalette)
    if (p.color == color) return p.ch;
  // Partly transparent or unlisted colours show as '?', which no expected art uses.
  return '?';
}

// A raster layer whose level-0 image is w x h with the paper origin at
// viewPos.
std::unique_ptr<CLayerData> MakeLayer(int32_t w, int32_t h, TPoint viewPos = {0, 0}) {
  auto layer = std::make_unique<CLayerData>(0, false);
  // A failed createLayer is reported as a test failure, but the layer is still returned.
  EXPECT_TRUE(layer->createLayer(w, h, LM_MUL, ltRaster));
  // With viewPos set, paper (0, 0) is image (viewPos.x, viewPos.y).
  layer->viewPos = viewPos;
  return layer;
}

// Art rows are rows of the layer image (not of the paper).
std::unique_ptr<CLayerData> LayerFromArt(const Art& art, TPoint viewPos = {0, 0}) {
  // The first row sets the width, so every row must have that length.
  auto layer = MakeLayer(int32_t(art[0].size()), int32_t(art.size()), viewPos);
  for (size_t y = 0; y < art.size(); ++y) {
    for (size_t x = 0; x < art[y].size(); ++x) {
      // Pixels marked '.' are left as the new layer created them, which is empty.
      if (art[y][x] != '.') layer->Image()->setPixel(int32_t(x), int32_t(y), ColorOf(art[y][x]));
    }
  }
  return layer;
}

Art Dump(const CLayerData& layer) {
  const CBlockVMTC& img = *layer.Image();
  // Dumps the whole image in image coordinates, including any part outside the paper.
  Art art(size_t(img.Height()), std::string(size_t(img.Width()), '.'));
  for (int32_t y = 0; y < img.Height(); ++y) {
    for (int32_t x = 0; x < img.Width(); ++x) art[size_t(y)][size_t(x)] = CharOf(img.getColor(x, y));
  }
  return art;
}

// The handler is a captureless lambda, so the count it increments lives at namespace scope.
int gBugCount = 0;

// Bug reports are compiled into debug builds only; a release build takes the
// same recovery path silently. The count a test expects of n reports.
constexpr int Reports([[maybe_unused]] int n) {
#ifdef NDEBUG
  return 0;
#else
  return n;
#endif
}

class BugCounter {
 public:
  // The previous handler is saved and the count reset, so each test counts only its own reports.
  BugCounter() : previous_(platform::SetBugHandler([](const char*, const char*, int) { ++gBugCount; })) {
    gBugCount = 0;
  }
  // Restoring on destruction puts the previous handler back for later tests. Copying is deleted so
  // the handler is restored only once.
  ~BugCounter() { platform::SetBugHandler(previous_); }
  BugCounter(const BugCounter&) = delete;
  BugCounter& operator=(const BugCounter&) = delete;

 private:
  platform::BugHandler previous_;
};

// ---------------------------------------------------------------------------
// Flips of a region

struct FlipCase {
  const char* name;
  bool horizontal;
  Art source;
  TPoint sourceView{0, 0};
  // All three are half-open paper rectangles {x0, y0, x1, y1}. The area sets the mirror axis,
  // mapping x to area.x0 + area.x1 - 1 - x.
  sRect sourceRect, destRect, area;
  Art dest;  // the destination before the flip
  TPoint destView{0, 0};
  bool result;
  Art expected;
};

const Art kEmpty6x3 = {"......", "......", "......"};

// In the first case, area 0..6 maps x to 5 - x, so A at 0 lands at 5 and B at 1 lands at 4. In the
// third, area 1..5 also maps x to 5 - x but leaves out A at column 0, so C at 2 goes to 3 and B
// goes to 4. In the sixth, source row -1 is outside its image, so it writes empty pixels over dest
// image row 0, because destView shifts paper row -1 to image row 0.
const FlipCase kFlipCases[] = {
    {.name = "left edge ends at the right edge",
     .horizontal = true,
     .source = {"AB....", "C.....", "DE...."},
     .sourceRect = {0, 0, 2, 3},
     .destRect = {4, 0, 6, 3},
     .area = {0, 0, 6, 3},
     .dest = kEmpty6x3,
     .result = true,
     .expected = {"....BA", ".....C", "....ED"}},
    {.name = "top edge ends at the bottom edge",
     .horizontal = false,
     .source = {"A.....", "B.C...", "......"},
     .sourceRect = {0, 0, 3, 2},
     .destRect = {0, 1, 3, 3},
     .area = {0, 0, 6, 3},
     .dest = kEmpty6x3,
     .result = true,
     .expected = {"......", "B.C...", "A....."}},
    {.name = "only the part inside the area takes part",
     .horizontal = true,
     .source = {"ABC...", "......", "......"},
     .sourceRect = {0, 0, 3, 1},
     .destRect = {3, 0, 6, 1},
     .area = {1, 0, 5, 3},
     .dest = kEmpty6x3,
     .result = true,
     .expected = {"...CB.", "......", "......"}},
    {.name = "rows of the tile row outside destRect stay",
     .horizontal = true,
     .source = {"A.....", "B.....", "C....."},
     .sourceRect = {0, 1, 1, 2},
     .destRect = {5, 1, 6, 2},
     .area = {0, 0, 6, 3},
     .dest = {"ZZZZZZ", "ZZZZZZ", "ZZZZZZ"},
     .result = true,
     .expected = {"ZZZZZZ", "ZZZZZB", "ZZZZZZ"}},
    {.name = "each layer with its own viewPos",
     .horizontal = true,
     .source = {"........", ".AB.....", ".C......", ".DE.....", "........"},
     .sourceView = {1, 1},
     .sourceRect = {0, 0, 2, 3},
     .destRect = {4, 0, 6, 3},
     .area = {0, 0, 6, 3},
     .dest = {"......", "......", "......", "......"},
     .destView = {0, 1},
     .result = true,
     .expected = {"......", "....BA", ".....C", "....ED"}},
    {.name = "source beyond its image gives empty pixels",
     .horizontal = true,
     .source = {"AB....", "AB....", "AB...."},
     .sourceRect = {0, -1, 2, 3},
     .destRect = {4, -1, 6, 3},
     .area = {0, -1, 6, 3},
     .dest = {"ZZZZZZ", "ZZZZZZ", "ZZZZZZ", "ZZZZZZ"},
     .destView = {0, 1},
     .result = true,
     .expected = {"ZZZZ..", "ZZZZBA", "ZZZZBA", "ZZZZBA"}},
    {.name = "empty sourceRect",
     .horizontal = true,
     .source = {"AB....", "......", "......"},
     .sourceRect = {2, 0, 2, 3},
     .destRect = {4, 0, 6, 3},
     .area = {0, 0, 6, 3},
     .dest = kEmpty6x3,
     .result = false,
     .expected = kEmpty6x3},
    {.name = "sourceRect outside the area",
     .horizontal = false,
     .source = {"AB....", "......", "......"},
     .sourceRect = {0, 0, 2, 1},
     .destRect = {0, 0, 6, 3},
     .area = {0, 1, 6, 3},
     .dest = kEmpty6x3,
     .result = false,
     .expected = kEmpty6x3},
    {.name = "destRect outside the destination image",
     .horizontal = true,
     .source = {"AB....", "......", "......"},
     .sourceRect = {0, 0, 2, 1},
     .destRect = {4, 5, 6, 6},
     .area = {0, 0, 6, 3},
     .dest = kEmpty6x3,
     .result = false,
     .expected = kEmpty6x3},
};

TEST(LayerRegionFlip, Cases) {
  for (const FlipCase& c : kFlipCases) {
    SCOPED_TRACE(c.name);
    auto source = LayerFromArt(c.source, c.sourceView);
    auto dest = LayerFromArt(c.dest, c.destView);
    // For a horizontal flip the scratch must be at least the area's width by one 32-pixel tile
    // row. For a vertical flip it must be one tile column by the area's height. The refusal test
    // shows that 5 wide or 31 high is not enough.
    TMTC temp = c.horizontal ? TMTC(6, 32) : TMTC(32, 6);
    const bool result =
        c.horizontal
            ? dest->flipRegionHorizontally(*source, temp, c.sourceRect, c.destRect, c.area)
            : dest->flipRegionVertically(*source, temp, c.sourceRect, c.destRect, c.area);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Dump(*dest), c.expected);
  }
}

// Strips follow the source's tiles whatever its viewPos; every pixel lands on
// its mirror image across several tile rows and columns.
TEST(LayerRegionFlip, AcrossTilesMatchesTheMirrorFormula) {
  // Each source pixel encodes its own image coordinates as x << 8 | y, so any misplaced pixel
  // differs from its expected value.
  const sRect paper{0, 0, 70, 45};
  const TPoint sourceView{3, 9};
  // A 75 x 60 image with viewPos (3, 9) puts the source's tiles off the paper's grid. It still
  // covers the 70 x 45 paper plus the offset, since 73 <= 75 and 54 <= 60.
  auto source = MakeLayer(75, 60, sourceView);
  for (int32_t y = 0; y < 60; ++y) {
    for (int32_t x = 0; x < 75; ++x)
      source->Image()->setPixel(x, y, 0xFF000000u | Cardinal(x << 8) | Cardinal(y));
  }
  const sRect area{2, 1, 68, 44};
  // This is the colour of a pixel nobody has written, expected everywhere outside the area.
  const Cardinal blank = MakeLayer(1, 1)->Image()->getColor(0, 0);
  for (const bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal);
    auto dest = MakeLayer(70, 45);
    // A scratch of 66 x 32 or 32 x 43 matches the 66 x 43 area.
    TMTC temp = horizontal ? TMTC(66, 32) : TMTC(32, 43);
    const bool ok = horizontal ? dest->flipRegionHorizontally(*source, temp, area, area, area)
                               : dest->flipRegionVertically(*source, temp, area, area, area);
    EXPECT_TRUE(ok);
    int32_t wrong = 0;
    for (int32_t y = paper.y0; y < paper.y1; ++y) {
      for (int32_t x = paper.x0; x < paper.x1; ++x) {
        const bool inside = x >= area.x0 && x < area.x1 && y >= area.y0 && y < area.y1;
        // For area x 2..68, the mirror of x = 2 is 2 + 68 - 1 - 2 = 67.
        const int32_t sx = horizontal ? area.x0 + area.x1 - 1 - x : x;
        const int32_t sy = horizontal ? y : area.y0 + area.y1 - 1 - y;
        const Cardinal want =
            inside ? source->Image()->getColor(sx + sourceView.x, sy + sourceView.y) : blank;
        if (dest->Image()->getColor(x, y) != want) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(LayerRegionFlip, RefusesItselfAndTooSmallScratch) {
  // Three refusals are expected. The first uses the layer as its own source. The second uses a
  // scratch one column narrower than the 6-wide area, and the third a scratch one row short of 32.
  BugCounter bugs;
  auto layer = LayerFromArt({"AB....", "......", "......"});
  auto dest = MakeLayer(6, 3);
  TMTC temp(6, 32);
  const sRect all{0, 0, 6, 3};
  EXPECT_FALSE(layer->flipRegionHorizontally(*layer, temp, all, all, all));
  TMTC narrow(5, 32);
  EXPECT_FALSE(dest->flipRegionHorizontally(*layer, narrow, all, all, all));
  TMTC low(6, 31);
  EXPECT_FALSE(dest->flipRegionHorizontally(*layer, low, all, all, all));
  // Each refusal raises one report in debug builds.
  EXPECT_EQ(gBugCount, Reports(3));
  // Refused calls leave both layers as they were.
  EXPECT_EQ(Dump(*layer), (Art{"AB....", "......", "......"}));
  EXPECT_EQ(Dump(*dest), kEmpty6x3);
}

// ---------------------------------------------------------------------------
// Flips inside the selection

// A mask over the paper 6 x 3 whose image is offset by viewPos (1, 1); art
// rows are paper rows, '#' fully selected.
std::unique_ptr<CMaskData> MaskFromArt(const Art& art) {
  // The 8 x 5 mask image with viewPos (1, 1) holds the 6 x 3 paper with a one-pixel border on
  // every side.
  auto mask = std::make_unique<CMaskData>(0, 8, 5);
  mask->viewPos = TPoint{1, 1};
  for (size_t y = 0; y < art.size(); ++y) {
    for (size_t x = 0; x < art[y].size(); ++x) {
      // Paper (x, y) is mask image (x + 1, y + 1), and 255 selects a pixel fully.
      if (art[y][x] == '#') mask->Image()->setPixel(int32_t(x) + 1, int32_t(y) + 1, 255);
    }
  }
  return mask;
}

sRect MaskRectOf(const CMaskData& mask) {
  // Starts as an empty rectangle before getMaskEnbRect fills in the selected bounds; the call's
  // result is not checked.
  sRect r{0, 0, 0, 0};
  (void)mask.getMaskEnbRect(r);
  return r;
}

struct MaskFlipCase {
  const char* name;
  bool horizontal;
  Art source;
  Art mask;
  bool result;
  Art expected;
};

// In the first case the selection's rectangle is x 1..4, which maps x to 4 - x. In row 0, x = 1
// takes D from column 3, x = 2 keeps C and x = 3 takes B. In row 1, x = 1 would take column 3,
// which is unselected there, so it becomes empty. x = 3 is unselected but still takes B, because
// its mirror, column 1, is selected.
const MaskFlipCase kMaskFlipCases[] = {
    {.name = "selected part mirrored inside the selection over the rest",
     .horizontal = true,
     .source = {"ABCDEF", "ABCDEF", "......"},
     .mask = {".###..", ".##...", "......"},
     .result = true,
     .expected = {"ADCBEF", "A.CBEF", "......"}},
    {.name = "the same top-bottom",
     .horizontal = false,
     .source = {"AAA...", "BBB...", "CCC..."},
     .mask = {".##...", ".##...", "..#..."},
     .result = true,
     .expected = {"A.C...", "BBB...", "CAA..."}},
    {.name = "an empty selection copies the layer",
     .horizontal = true,
     .source = {"ABCDEF", "A.....", "......"},
     .mask = {"......", "......", "......"},
     .result = true,
     .expected = {"ABCDEF", "A.....", "......"}},
};

TEST(LayerRegionFlipInMask, Cases) {
  for (const MaskFlipCase& c : kMaskFlipCases) {
    SCOPED_TRACE(c.name);
    auto source = LayerFromArt(c.source);
    auto mask = MaskFromArt(c.mask);
    auto dest = MakeLayer(6, 3);
    source->updateMipmapCaches();
    sRect layerRect{0, 0, 0, 0};
    // layerRect is the source's used rectangle, found after the mipmap caches are brought up to
    // date.
    ASSERT_TRUE(source->findRect(&layerRect));
    // Horizontal flips get a scratch image and channel 6 wide by one 32-pixel tile row. Vertical
    // flips get one tile column by the 3-row paper.
    TMTC temp = c.horizontal ? TMTC(6, 32) : TMTC(32, 3);
    TChannel channel = c.horizontal ? TChannel(6, 32) : TChannel(32, 3);
    const sRect maskRect = MaskRectOf(*mask);
    const bool result =
        c.horizontal ? dest->flipRegionHorizontallyInMask(*source, *mask, temp, channel,
                                                          layerRect, maskRect)
                     : dest->flipRegionVerticallyInMask(*source, *mask, temp, channel, layerRect,
                                                        maskRect);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Dump(*dest), c.expected);
  }
}

// Fully selected and unselected pixels across several tiles of the layer
// (32) and of the mask (64): a selected pixel takes the source pixel at its
// mirror inside the selection's rectangle when that one is selected too, an
// unselected one keeps its own, and what is left is empty.
TEST(LayerRegionFlipInMask, AcrossTilesMatchesTheModel) {
  const sRect paper{0, 0, 70, 45};
  const TPoint sourceView{3, 9};
  auto source = MakeLayer(75, 60, sourceView);
  for (int32_t y = 0; y < 60; ++y) {
    for (int32_t x = 0; x < 75; ++x)
      source->Image()->setPixel(x, y, 0xFF000000u | Cardinal(x << 8) | Cardinal(y));
  }
  // An 80 x 50 mask with viewPos (2, 1) maps paper (x, y) to mask image (x + 2, y + 1). Its tiles
  // are therefore offset from both the paper and the layer's tiles.
  CMaskData mask(0, 80, 50);
  mask.viewPos = TPoint{2, 1};
  const auto selected = [](int32_t x, int32_t y) {
    // A sparse pattern inside x 5..50 and y 4..40, selecting pixels where (7x + 3y) mod 5 is 0 or
    // 1, about two in five. For example, (5, 5) gives 50 mod 5 = 0 and is selected.
    return x >= 5 && x < 50 && y >= 4 && y < 40 && (x * 7 + y * 3) % 5 < 2;
  };
  for (int32_t y = paper.y0; y < paper.y1; ++y) {
    for (int32_t x = paper.x0; x < paper.x1; ++x)
      if (selected(x, y)) mask.Image()->setPixel(x + 2, y + 1, 255);
  }
  const sRect maskRect = MaskRectOf(mask);
  for (const bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal);
    auto dest = MakeLayer(70, 45);
    TMTC temp = horizontal ? TMTC(70, 32) : TMTC(32, 45);
    TChannel channel = horizontal ? TChannel(70, 32) : TChannel(32, 45);
    const bool ok =
        horizontal
            ? dest->flipRegionHorizontallyInMask(*source, mask, temp, channel, paper, maskRect)
            : dest->flipRegionVerticallyInMask(*source, mask, temp, channel, paper, maskRect);
    EXPECT_TRUE(ok);
    int32_t wrong = 0;
    for (int32_t y = paper.y0; y < paper.y1; ++y) {
      for (int32_t x = paper.x0; x < paper.x1; ++x) {
        // Mirrors are taken across the mask's selected rectangle, not the layer's.
        const int32_t mx = horizontal ? maskRect.x0 + maskRect.x1 - 1 - x : x;
        const int32_t my = horizontal ? y : maskRect.y0 + maskRect.y1 - 1 - y;
        const bool inSelection =
            x >= maskRect.x0 && x < maskRect.x1 && y >= maskRect.y0 && y < maskRect.y1;
        // 0 stands for an empty pixel: a selected pixel whose mirror is not selected.
        Cardinal want = 0;
        if (inSelection && selected(mx, my))
          want = source->Image()->getColor(mx + sourceView.x, my + sourceView.y);
        else if (!selected(x, y))
          want = source->Image()->getColor(x + sourceView.x, y + sourceView.y);
        const Cardinal got = dest->Image()->getColor(x, y);
        // Empty pixels compare by alpha only, since their colour bytes need not match.
        const bool same = (want >> 24) == 0 ? (got >> 24) == 0 : got == want;
        if (!same) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// A partly selected pixel leaves 255 - m of its alpha in place and takes m of
// it to the mirror position; a fully selected one laid over it covers it.
TEST(LayerRegionFlipInMask, PartialSelectionSplitsTheAlpha) {
  auto source = LayerFromArt({"AB....", "......", "......"});
  CMaskData mask(0, 6, 3);
  // (0, 0) is half selected at 128 and (1, 0) is fully selected.
  mask.Image()->setPixel(0, 0, 128);
  mask.Image()->setPixel(1, 0, 255);
  auto dest = MakeLayer(6, 3);
  TMTC temp(6, 32);
  TChannel channel(6, 32);
  EXPECT_TRUE(dest->flipRegionHorizontallyInMask(*source, mask, temp, channel, sRect{0, 0, 2, 1},
                                                 MaskRectOf(mask)));
  // B moves fully from column 1 to column 0 and covers the 127 of A's alpha left there.
  EXPECT_EQ(dest->Image()->getColor(0, 0), ColorOf('B'));
  // A sends 128 of its alpha to its mirror at column 1, which gives 0x80 with A's colour.
  EXPECT_EQ(dest->Image()->getColor(1, 0), 0x80FF0000u);

  // Without the pixel laid over it the rest stays in place.
  auto lone = LayerFromArt({"A.....", "......", "......"});
  mask.Image()->setPixel(1, 0, 0);
  auto rest = MakeLayer(6, 3);
  // The mask rectangle is passed as 0..2 rather than asked for. This keeps the mirror axis where
  // it was, though (1, 0) is no longer selected.
  EXPECT_TRUE(rest->flipRegionHorizontallyInMask(*lone, mask, temp, channel, sRect{0, 0, 1, 1},
                                                 sRect{0, 0, 2, 1}));
  // 255 - 128 = 127, or 0x7F, of A's alpha stays in place.
  EXPECT_EQ(rest->Image()->getColor(0, 0), 0x7FFF0000u);
  EXPECT_EQ(rest->Image()->getColor(1, 0), 0x80FF0000u);
}

TEST(LayerRegionFlipInMask, MaskWithoutImageSelectsNothing) {
  auto source = LayerFromArt({"ABC...", "......", "......"});
  auto dest = MakeLayer(6, 3);
  // A mask built without an image selects nothing, so the result is a plain copy, as with an empty
  // selection.
  const CMaskData mask(0);
  TMTC temp(6, 32);
  TChannel channel(6, 32);
  EXPECT_TRUE(dest->flipRegionHorizontallyInMask(*source, mask, temp, channel, sRect{0, 0, 3, 1},
                                                 sRect{0, 0, 6, 3}));
  EXPECT_EQ(Dump(*dest), (Art{"ABC...", "......", "......"}));
}

TEST(LayerRegionFlipInMask, EmptyLayerRectAndSmallScratch) {
  BugCounter bugs;
  auto source = LayerFromArt({"ABC...", "......", "......"});
  auto mask = MaskFromArt({"###...", "......", "......"});
  auto dest = MakeLayer(6, 3);
  TMTC temp(6, 32);
  TChannel channel(6, 32);
  // An empty layer rectangle is refused without a report.
  EXPECT_FALSE(dest->flipRegionHorizontallyInMask(*source, *mask, temp, channel,
                                                  sRect{0, 0, 0, 0}, MaskRectOf(*mask)));
  EXPECT_EQ(gBugCount, 0);
  // A channel 2 wide is narrower than the 6-wide region, so it is refused with one report.
  TChannel narrow(2, 32);
  EXPECT_FALSE(dest->flipRegionHorizontallyInMask(*source, *mask, temp, narrow,
                                                  sRect{0, 0, 3, 1}, MaskRectOf(*mask)));
  EXPECT_EQ(gBugCount, Reports(1));
  EXPECT_EQ(Dump(*dest), kEmpty6x3);
}

// ---------------------------------------------------------------------------
// Turns

enum class Turn { k90, k180, k270 };

struct TurnCase {
  const char* name;
  Turn turn;
  sRect sourceRect, destRect;
  bool result = false;  // rotateRegion180 only
  Art expected;
};

const Art kTurnSource = {"ABC...", "DEF...", "......"};
const Art kTurnDest = {"ZZZZZZ", "ZZZZZZ", "ZZZZZZ"};

// A quarter turn of the 3 x 2 block ABC/DEF needs a 2 x 3 destRect. A 90 turn puts DEF in the left
// column and ABC in the right; a 270 turn reads the columns from the right as CF, BE, AD. The
// turned region is anchored at destRect's corner even when part of it falls off the image, so
// clipping drops pixels without shifting the rest. Source pixels outside the image arrive as empty
// pixels and overwrite the destination.
const TurnCase kTurnCases[] = {
    {.name = "90: the top-left pixel was the bottom-left one",
     .turn = Turn::k90,
     .sourceRect = {0, 0, 3, 2},
     .destRect = {0, 0, 2, 3},
     .expected = {"DAZZZZ", "EBZZZZ", "FCZZZZ"}},
    {.name = "270",
     .turn = Turn::k270,
     .sourceRect = {0, 0, 3, 2},
     .destRect = {4, 0, 6, 3},
     .expected = {"ZZZZCF", "ZZZZBE", "ZZZZAD"}},
    {.name = "180",
     .turn = Turn::k180,
     .sourceRect = {0, 0, 3, 2},
     .destRect = {3, 1, 6, 3},
     .result = true,
     .expected = {"ZZZZZZ", "ZZZFED", "ZZZCBA"}},
    {.name = "90 with destRect cut at the left keeps the mapping",
     .turn = Turn::k90,
     .sourceRect = {0, 0, 3, 2},
     .destRect = {-1, 0, 1, 3},
     .expected = {"AZZZZZ", "BZZZZZ", "CZZZZZ"}},
    {.name = "270 with destRect larger than the turned region",
     .turn = Turn::k270,
     .sourceRect = {0, 0, 3, 2},
     .destRect = {0, 0, 6, 3},
     .expected = {"CFZZZZ", "BEZZZZ", "ADZZZZ"}},
    {.name = "180 with the source beyond its image",
     .turn = Turn::k180,
     .sourceRect = {-1, 0, 2, 2},
     .destRect = {0, 0, 3, 2},
     .result = true,
     .expected = {"ED.ZZZ", "BA.ZZZ", "ZZZZZZ"}},
    {.name = "180 with destRect cut at the left keeps the mapping",
     .turn = Turn::k180,
     .sourceRect = {0, 0, 3, 2},
     .destRect = {-1, 0, 2, 2},
     .result = true,
     .expected = {"EDZZZZ", "BAZZZZ", "ZZZZZZ"}},
    {.name = "180 of an empty sourceRect",
     .turn = Turn::k180,
     .sourceRect = {0, 0, 0, 2},
     .destRect = {0, 0, 3, 2},
     .result = false,
     .expected = kTurnDest},
    {.name = "90 into a destRect outside the image",
     .turn = Turn::k90,
     .sourceRect = {0, 0, 3, 2},
     .destRect = {6, 0, 8, 3},
     .expected = kTurnDest},
    {.name = "180 into a destRect outside the image",
     .turn = Turn::k180,
     .sourceRect = {0, 0, 3, 2},
     .destRect = {0, 3, 3, 5},
     .result = false,
     .expected = kTurnDest},
};

TEST(LayerRegionTurn, Cases) {
  for (const TurnCase& c : kTurnCases) {
    SCOPED_TRACE(c.name);
    auto source = LayerFromArt(kTurnSource);
    auto dest = LayerFromArt(kTurnDest);
    switch (c.turn) {
      case Turn::k90:
        dest->rotateRegion90(*source, c.sourceRect, c.destRect);
        break;
      case Turn::k180:
        // Only rotateRegion180 returns a result; the quarter turns are checked by their pixels
        // alone.
        EXPECT_EQ(dest->rotateRegion180(*source, c.sourceRect, c.destRect), c.result);
        break;
      case Turn::k270:
        dest->rotateRegion270(*source, c.sourceRect, c.destRect);
        break;
    }
    EXPECT_EQ(Dump(*dest), c.expected);
  }
}

TEST(LayerRegionTurn, TurnsWithOddSizesAndViewPos) {
  // A 5 x 3 region of a layer whose paper origin is at (2, 1), turned into a
  // layer with another origin: a quarter turn there and back gives the
  // pixels back, and so do two half turns.
  auto source = LayerFromArt({"........", "........", "..ABCDE.", "..BCDEA.", "..CDEAB."},
                             TPoint{2, 1});
  // Paper columns 0..5 and rows 1..4 are the source's image columns 2..7 and rows 2..5, the ABCDE
  // block.
  const sRect region{0, 1, 5, 4};
  // once has viewPos (1, 0), so destRect {0, 0, 3, 5} covers its image columns 1..4 and rows 0..5.
  auto once = MakeLayer(8, 8, TPoint{1, 0});
  once->rotateRegion90(*source, region, sRect{0, 0, 3, 5});
  EXPECT_EQ(Dump(*once), (Art{".CBA....", ".DCB....", ".EDC....", ".AED....", ".BAE....", "........",
                              "........", "........"}));
  auto back = MakeLayer(8, 5, TPoint{2, 1});
  // Turning 270 back into a layer with the source's viewPos must reproduce the source image
  // exactly.
  back->rotateRegion270(*once, sRect{0, 0, 3, 5}, region);
  EXPECT_EQ(Dump(*back), Dump(*source));

  auto half = MakeLayer(8, 5, TPoint{2, 1});
  EXPECT_TRUE(half->rotateRegion180(*source, region, region));
  auto twice = MakeLayer(8, 5, TPoint{2, 1});
  EXPECT_TRUE(twice->rotateRegion180(*half, region, region));
  EXPECT_EQ(Dump(*twice), Dump(*source));
}

TEST(LayerRegionTurn, RefusesItselfAndReleasesUniformTiles) {
  BugCounter bugs;
  auto layer = LayerFromArt(kTurnSource);
  const sRect region{0, 0, 3, 2};
  // A layer used as its own source is refused by both turns, with one report each in debug builds,
  // and is left unchanged.
  EXPECT_FALSE(layer->rotateRegion180(*layer, region, region));
  layer->rotateRegion90(*layer, region, region);
  EXPECT_EQ(gBugCount, Reports(2));
  EXPECT_EQ(Dump(*layer), kTurnSource);

  // Empty pixels written over an empty tile leave it without memory.
  auto empty = MakeLayer(6, 3);
  auto dest = MakeLayer(6, 3);
  dest->rotateRegion270(*empty, region, sRect{0, 0, 2, 3});
  // Writing only empty pixels must not commit any tiles, so the destination still has no block
  // memory.
  EXPECT_EQ(dest->Image()->getCommitBlockCount(), 0);
}

}  // namespace
}  // namespace layer_region_test
