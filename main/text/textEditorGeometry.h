// Where the text editor's caret, selection and display rectangle stand on
// the page, and which index a point on the page falls on.
//
// The editor keeps a caret index, not a position; these functions turn
// indexes into document-pixel points and back. They step through the text by
// the same rules as layout (textRender.h): the same alignment offsets, line
// heights, descents, internal leadings, advances, kernings and leadings, so
// the caret lands exactly where the glyphs are drawn. Everything here is
// integer arithmetic over the metrics stored with the characters; nothing is
// measured again, except the editor font cell that stands in for an empty
// text.
//
// Horizontal text: a caret point is on the baseline at the left edge of the
// character the caret stands before. Vertical text: a caret point is the
// left edge of the column at the top of that character.
#pragma once

#include <cstdint>
#include <vector>

#include "main/raster/geomRecords.h"
#include "main/text/textData.h"

// The cell an empty text shows its caret with: the font of the editor's
// current attributes, its cell height along the writing direction (the ascent
// for horizontal text, ascent + descent - internal leading for vertical
// text), the descent of a space in it, its internal leading and its widest
// character.
struct SEditorFontCell {
  int32_t height = 0;
  int32_t descent = 0;
  int32_t internalLeading = 0;
  int32_t cellWidth = 0;
};

// Measures the cell of AFont for the writing direction: the font's own text
// metrics and the descent of a space as a typed space would be measured.
// False, the cell zeroed, when either cannot be measured.
[[nodiscard]] bool MeasureEditorFontCell(const TFont& AFont, bool AVert, SEditorFontCell& ACell);

// What every function below reads: the text (its writing direction and
// alignment included), its origin in document pixels (the baseline start of
// the first line, or the top right of the first column) and the editor font
// cell.
struct SEditorGeometry {
  const TFontList& list;
  TPoint origin{0, 0};
  SEditorFontCell cell{};
};

// ---- Lines ---------------------------------------------------------------------

// The line holding a caret index: the line starts after the last 10 before
// the index, so an index between 13 and 10 belongs to the line the break
// ends, and the index after a final 10 to the empty last line.
struct SEditorLineMetrics {
  // Cell height of the line, the height layout gives it: the largest cell
  // height of its characters up to its 13; for an empty line that of the 10
  // before it (of its own 13 at the start of the text); for the empty line
  // after a final line break that of its 13.
  int32_t height = 0;
  // The largest descent and internal leading of the line's entries with its
  // line break (13 and 10): what layout moves the next line down (or left)
  // by. For the empty line after a final line break, those of its 13.
  int32_t descent = 0;
  int32_t internalLeading = 0;
  // Index of the line's first entry (the list's count for the empty line
  // after a final line break).
  int32_t lineStart = 0;
};

// The metrics of the line holding AIndex (0 to count). False for an index
// outside that; false for an empty text, which gets the editor font cell
// (line start 0); false after a text that is a lone 10 (stored texts are
// read as they stand), whose empty last line has no 13 to measure.
[[nodiscard]] bool EditorLineMetrics(const SEditorGeometry& AGeom, int32_t AIndex,
                                     SEditorLineMetrics& AMetrics);

// The cell height of the line after the one holding AIndex: the largest cell
// height of its characters; for an empty line, and for the empty line after a
// final line break, that of the 10 before it. When no line follows, the
// height of the line holding AIndex; for an empty text the editor font
// cell's. False, AHeight left as it was, for an index outside 0 to count.
//
// It differs from layout's NextLineHeight only at a final line break, where
// layout draws nothing and measures nothing; the editor's caret goes on into
// the empty last line and needs its height.
[[nodiscard]] bool EditorNextLineHeight(const SEditorGeometry& AGeom, int32_t AIndex,
                                        int32_t& AHeight);

// ---- Caret ---------------------------------------------------------------------

// The caret point for an index: the pen position before the entry at AIndex
// (an index past the end stands for the end, a negative one for the start).
// For an empty vertical text, the origin moved left by the editor font
// cell's height.
[[nodiscard]] TPoint EditorCaretPoint(const SEditorGeometry& AGeom, int32_t AIndex);

// An index with its caret point.
struct SEditorCaret {
  int32_t index = 0;
  TPoint point{0, 0};
};

// The index under the document point APoint with the caret point at the
// chosen side of the character (always EditorCaretPoint of the index).
// Horizontal: the first line whose row the point is not below (a row reaches
// down to its baseline + descent + half the character's leading) takes it;
// there the character whose left half holds x gives the index before it, its
// right part the index after it; a point right of the line's last character
// goes before the line's 13; a point below every line, or right of the last
// line's end, goes to the end of the text. Vertical text the same turned a
// quarter: columns from the right, a column reaching left to its left edge
// less half the character's leading, y along the column.
// False, ACaret untouched, for an empty vertical text (the caret does not
// move).
//
// A line's 13 takes any point its characters would take, not only points
// inside the 13's own cell (or, vertically, within the widest character
// passed): in a line of mixed sizes a click beside the line's end, at the
// height of its tallest character, belongs to that line; a click just below a
// line, above the cell of the empty line after it, belongs to the empty line;
// and a click above the first line (right of the first column) beside its
// end must not fall through to the line below it.
[[nodiscard]] bool EditorHitTest(const SEditorGeometry& AGeom, const TPoint& APoint,
                                 SEditorCaret& ACaret);

// A point from the window (document pixels as floats) as the pixel it lies
// in: both coordinates rounded down (floor), so the pixel x covers [x, x + 1)
// also left of the origin, clamped into 32 bits. False for a coordinate that
// is not finite.
[[nodiscard]] bool EditorHitPoint(const sFPos& APos, TPoint& APoint);

// The caret one line up from AIndex (the arrow key; clamped into 0 to
// count): index 0 from the first line; otherwise the index in the previous
// line nearest the caret's x (vertical: the previous column, to the right, by
// the caret's y), chosen by the hit test's rules for that line.
//
// The line is picked by its index, not by hit-testing a point one line up:
// such a point can land in another line's row when the line holds characters
// of different sizes or its leading is negative, and the caret would not
// move.
[[nodiscard]] SEditorCaret EditorLineUp(const SEditorGeometry& AGeom, int32_t AIndex);
// The caret one line down (vertical: the next column, to the left); the end
// of the caret's line when no line follows, the end of the text from the end
// of the text.
[[nodiscard]] SEditorCaret EditorLineDown(const SEditorGeometry& AGeom, int32_t AIndex);

// The caret as a segment to draw, from its caret point ACaretPoint at index
// AIndex. The reference entry is the one before the caret (the first entry
// at 0; the editor font cell for an empty text or an index outside 0 to
// count), with cell height h and descent d.
// Horizontal: from (x, y - h) to (x, y + d). Vertical: from (x - d, y) to
// (x + H, y) with H the height of the column the caret stands in.
struct SEditorCaretSegment {
  TPoint start{0, 0};
  TPoint end{0, 0};
};
[[nodiscard]] SEditorCaretSegment EditorCaretSegment(const SEditorGeometry& AGeom, int32_t AIndex,
                                                     const TPoint& ACaretPoint);

// ---- Selection and display rectangle --------------------------------------

// One rectangle (right and bottom exclusive) per line holding selected
// characters, in reading order; line breaks are never boxed. None without a
// selection.
// Horizontal: the union of the boxes (x, y - h, x + advance + kerning, y + d)
// of the line's selected characters, its left not left of the line start
// and its top not below the baseline. Vertical: per column whose right edge
// is r and cell height H, the union of (r - H - h div 10, y, r, y + advance +
// kerning), its top not above the column's start.
[[nodiscard]] std::vector<sRect> EditorSelectRects(const SEditorGeometry& AGeom);

// The rectangle in which a press places the caret (right and bottom
// exclusive): the origin point, grown by the box of every character but 13
// and 10 (horizontal (x, y - h, x + advance + max(kerning, 0), y + d),
// vertical (r - h - d, y, r, y + advance + max(kerning, 0)) with r the
// column's right edge), and by a box one pixel wide across the line (one
// pixel plus the non-negative kerning along the column) for each 13 and 10
// met before the first character and for a line break ending the text. A
// 13's box stands at its pen position, a 10's where the line it starts
// begins, so a final line break brings the empty last line in. An empty text
// gives the origin point.
[[nodiscard]] sRect EditorDisplayRect(const SEditorGeometry& AGeom);
