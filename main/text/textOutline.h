// A character's outline from its cubic contours to its coverage image, with
// no font involved: the containers of the contours, the reader of the cubic
// outline buffer the font layer hands over, the flattening into segments and
// the supersampling rasteriser with the nonzero winding rule.
//
// The coverage image of a glyph whose black box is bx x by is
// ((bx + 3) & ~1) x ((by + 3) & ~1) pixels; its outline is moved so that the
// black box starts one pixel from the left and bottom edges, and worked in a
// supersampled space of factor a (8, or 4 above 200 points) with y growing
// upwards. The flattened segments, in that space, are what a character stores
// (TEditTextData::outLine) and what its image is drawn again from when a text
// is read back without its fonts, so the arithmetic below must never change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "main/raster/channel.h"
#include "main/raster/geomRecords.h"
#include "main/system/winRecords.h"
#include "main/text/textData.h"

// One cubic piece of a contour. A straight piece has its control points on
// its own ends (start, start, end, end).
struct TCubicBezierCurve {
  sFPos startPoint;
  sFPos controlPointS;
  sFPos controlPointE;
  sFPos endPoint;
};

// The curves of one contour, in order, each starting where the one before
// ends; the last ends at the first's start.
struct TBezierHeader {
  std::vector<TCubicBezierCurve> curves;
};

// The contours of one glyph in the order the font engine gave them.
struct TOutLine {
  std::vector<TBezierHeader> contours;
};

// One straight segment of a flattened outline: the stored segment itself, so
// that flattening writes straight into what a character keeps.
using TApproximateCurve = SApproximateCurve;
using TApproximateCurveList = TApproximateOutLine;

// The largest black box side a character may have; a bigger one fails its
// build instead of asking for an image of absurd size.
inline constexpr uint32_t kMaxGlyphBlackBox = 4096;

// Reads a cubic outline buffer into out, replacing what out held.
//
// The buffer is a sequence of contours, every field little-endian:
//   header, 16 bytes: uint32 byte size of the whole contour (header
//     included), uint32 type, start point x and y as 16.16 fixed values;
//   then curve records up to the contour's size: uint16 type, uint16 point
//     count, the points as pairs of 16.16 fixed values (int32 / 65536).
// Only contours of type 24 (a polygon) give curves; others are skipped. A
// record of type 1 gives one straight curve per point, type 3 one cubic curve
// per three points (control, control, end); the first curve starts at the
// header's start point, each next one where the one before ended. A record of
// any other type ends its contour there, without the closing curve; otherwise
// a contour that does not end on its start point gets a straight curve back
// to it. Contours are read while at least two bytes remain.
//
// False, out unchanged, for a damaged buffer: a contour size below 16 or
// reaching past the end of the buffer, a header cut off, or a curve record or
// its points reaching past the end of their contour. Nothing is read outside
// [data, data + size). A null data with size 0 is an empty outline.
[[nodiscard]] bool ParseOutlineBuffer(const uint8_t* data, size_t size, TOutLine& out);

// 8, or 4 for fonts above 200 points.
[[nodiscard]] constexpr int32_t SupersampleFactor(int32_t pointSize) {
  return pointSize > 200 ? 4 : 8;
}

// The coverage image size of a black box, ((bx + 3) & ~1) x ((by + 3) & ~1);
// (0, 0) for a side above kMaxGlyphBlackBox.
[[nodiscard]] sSize GlyphImageSize(const GLYPHMETRICS& metrics);

// Appends the straight segments of one curve to out, in curve order. A curve
// whose four x or four y are all equal is one segment; any other is halved
// until the middle of each chord lies less than one unit from the curve.
// Every emitted coordinate is clamped to [0, maxX] and [0, maxY]. The curve's
// points must be finite.
void FlattenBezierCurve(const TCubicBezierCurve& curve, Single maxX, Single maxY,
                        TApproximateCurveList& out);

// Rasterises segments in the supersampled space of factor a (8 or 4) into
// image, whose size (W x H) gives the space [0, W*a - 1] x [0, H*a - 1], with
// the nonzero winding rule. Each pixel covers a x a samples and gets
// count * 255 / (a * a), at most 255, written where above 0 (the image is
// expected cleared). Image rows run top-down: the highest y lands in row 0.
// Coordinates outside the space are clamped into it. False, image untouched,
// for a non-finite coordinate, a factor other than 4 or 8, an image without
// memory, or segments crossing the rows more than 64 times the rows (H * a)
// or 2^24 times in all (no glyph comes near; only a damaged stored outline
// does); allocation failures are caught.
[[nodiscard]] bool RasterizeOutline(const TApproximateOutLine& segments, int32_t a,
                                    TChannel& image);

// The font-free part of building a character: outline is the glyph's outline
// as the font layer took it (ParseOutlineBuffer) with metrics of that same
// glyph. Moves the outline by (1 - origin x, black box y - origin y + 1),
// scales it by the factor of pointSize, flattens it into entry.outLine and
// rasterises it into a new entry.FMask of GlyphImageSize(metrics). Line-break
// entries (13, 10) succeed at once and are left alone. False, the entry left
// as it was, for a black box side above kMaxGlyphBlackBox, a non-finite point
// or one far outside any glyph's space, or a memory shortage. The glyph
// metrics of the entry are the caller's to store.
[[nodiscard]] bool BuildEntryFromOutline(TEditTextData& entry, const TOutLine& outline,
                                         const GLYPHMETRICS& metrics, int32_t pointSize);

// Draws the entry's coverage image again from its stored outline and glyph
// metrics, with the factor of its font's point size; no font is consulted.
// Line-break entries succeed and are left alone. False, the entry left as it
// was, for an entry without font data, a black box side above
// kMaxGlyphBlackBox, a stored outline RasterizeOutline refuses or a memory
// shortage.
[[nodiscard]] bool RebuildEntryFromStoredOutline(TEditTextData& entry);

namespace detail {

// One place where a segment crosses a supersampled row; dir is +1 for a
// segment going down, -1 going up.
struct SOutlineCrossing {
  int32_t x;
  int32_t row;
  int32_t dir;
};

// The crossings one segment adds, in the order it adds them, for the space
// [0, maxX] x [0, maxY].
void AppendSegmentCrossings(const SApproximateCurve& seg, int32_t maxX, int32_t maxY,
                            std::vector<SOutlineCrossing>& out);

}  // namespace detail
