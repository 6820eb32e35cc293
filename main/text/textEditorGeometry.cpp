#include "main/text/textEditorGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "main/text/textEntryMetrics.h"
#include "main/text/textGlyphs.h"
#include "main/text/textRender.h"

namespace {

using text_entry::Advance;
using text_entry::CellHeight;
using text_entry::Clamp32;
using text_entry::GlyphInfo;
using text_entry::kCR;
using text_entry::kLF;
using text_entry::TextInfo;

const TEditTextData& Entry(const TFontList& AList, int32_t i) {
  return *AList.GetItem(i);
}

// The first 10 at or after AIndex, or -1.
int32_t NextLineFeed(const TFontList& AList, int32_t AIndex) {
  for (int32_t i = std::max(AIndex, 0); i < AList.Count(); ++i)
    if (Entry(AList, i).FCharacter == kLF) return i;
  return -1;
}

// The start of the line holding a caret index: after the last 10 before it.
int32_t CaretLineStart(const TFontList& AList, int32_t AIndex) {
  return AIndex <= 0 ? 0 : LineStartIndex(AList, AIndex - 1);
}

// A rectangle being grown, in 64 bits until it is handed out.
struct SGrowRect {
  int64_t x0, y0, x1, y1;

  static SGrowRect Box(int64_t ax0, int64_t ay0, int64_t ax1, int64_t ay1) {
    return SGrowRect{std::min(ax0, ax1), std::min(ay0, ay1), std::max(ax0, ax1),
                     std::max(ay0, ay1)};
  }
  void Grow(const SGrowRect& b) {
    x0 = std::min(x0, b.x0);
    y0 = std::min(y0, b.y0);
    x1 = std::max(x1, b.x1);
    y1 = std::max(y1, b.y1);
  }
  [[nodiscard]] sRect Rect() const {
    return sRect{Clamp32(x0), Clamp32(y0), Clamp32(x1), Clamp32(y1)};
  }
};

// The pen stepping through the text by layout's rules (textRender.cpp's
// walk): the same alignment offsets, the same line heights, the largest
// descent (horizontal) or internal leading (vertical) of every entry of a
// line, its 13 and 10 included, and the 10's leading between lines. Only the
// line after a final 10 differs: layout stops measuring there, the editor
// steps into the empty last line (EditorNextLineHeight).
//
// Horizontal pen: the baseline point at the left edge of the next entry.
// Vertical pen: the left edge of the column at the top of the next entry;
// the column's right edge is x + lineHeight, where layout keeps its pen.
class TEditorWalk {
 public:
  explicit TEditorWalk(const SEditorGeometry& AGeom) : FGeom(AGeom), FCount(AGeom.list.Count()) {
    SEditorLineMetrics first;
    // An empty text gets the editor font cell.
    (void)EditorLineMetrics(AGeom, 0, first);
    FLineHeight = first.height;
    const int64_t offset = AlignOffset(AGeom.list, 0);
    if (AGeom.list.FVert) {
      FX = int64_t(AGeom.origin.x) - first.height;
      FY = int64_t(AGeom.origin.y) - offset;
    } else {
      FX = int64_t(AGeom.origin.x) - offset;
      FY = AGeom.origin.y;
    }
    FLineX = FX;
    FLineY = FY;
  }

  [[nodiscard]] bool AtEnd() const { return FStopped || FIndex >= FCount; }
  // The entry the pen stands before.
  [[nodiscard]] int32_t Index() const { return FIndex; }
  [[nodiscard]] int64_t X() const { return FX; }
  [[nodiscard]] int64_t Y() const { return FY; }
  [[nodiscard]] TPoint Point() const { return TPoint{Clamp32(FX), Clamp32(FY)}; }
  // The current line: its first entry, the pen at its start and its cell
  // height (the column's width for vertical text).
  [[nodiscard]] int32_t LineStart() const { return FLineStart; }
  [[nodiscard]] int64_t LineX() const { return FLineX; }
  [[nodiscard]] int64_t LineY() const { return FLineY; }
  [[nodiscard]] int32_t LineHeight() const { return FLineHeight; }

  // Steps over the entry at Index(). A 10 whose next line cannot be
  // measured stops the walk there.
  void Step() {
    const TFontList& list = FGeom.list;
    const TEditTextData& e = Entry(list, FIndex);
    const TEXTMETRICW& tm = TextInfo(e);
    FMaxDescent = std::max(FMaxDescent, tm.tmDescent);
    FMaxIL = std::max(FMaxIL, tm.tmInternalLeading);
    if (e.FCharacter == kCR) {
      ++FIndex;
      return;
    }
    if (e.FCharacter == kLF) {
      int32_t next = 0;
      if (!EditorNextLineHeight(FGeom, FIndex, next)) {
        FStopped = true;
        return;
      }
      const int64_t offset = AlignOffset(list, FIndex + 1);
      if (list.FVert) {
        FX -= int64_t(FMaxIL) + next + e.FStyleData.leading;
        FY = int64_t(FGeom.origin.y) - offset;
      } else {
        FY += int64_t(FMaxDescent) + next + e.FStyleData.leading;
        FX = int64_t(FGeom.origin.x) - offset;
      }
      FMaxDescent = 0;
      FMaxIL = 0;
      ++FIndex;
      FLineStart = FIndex;
      FLineHeight = next;
      FLineX = FX;
      FLineY = FY;
      return;
    }
    const int64_t step = int64_t(Advance(list, e)) + e.FStyleData.kerning;
    if (list.FVert)
      FY += step;
    else
      FX += step;
    ++FIndex;
  }

 private:
  const SEditorGeometry& FGeom;
  const int32_t FCount;
  int32_t FIndex = 0;
  bool FStopped = false;
  int64_t FX = 0, FY = 0;
  int32_t FMaxDescent = 0, FMaxIL = 0;
  int32_t FLineStart = 0;
  int32_t FLineHeight = 0;
  int64_t FLineX = 0, FLineY = 0;
};

// The pen after a character: one advance and its kerning along the line.
TPoint AfterCharacter(const TEditorWalk& w, const TFontList& AList, const TEditTextData& e) {
  const int64_t step = int64_t(Advance(AList, e)) + e.FStyleData.kerning;
  return AList.FVert ? TPoint{Clamp32(w.X()), Clamp32(w.Y() + step)}
                     : TPoint{Clamp32(w.X() + step), Clamp32(w.Y())};
}

// Where a position along the line (x for horizontal, y for vertical text)
// falls on the character the walk stands before: true with the caret before
// it (left or upper half) or after it (the rest of its advance and kerning);
// false beyond it.
bool PickCharacter(const TEditorWalk& w, const TFontList& AList, const TEditTextData& e,
                   int64_t AAlong, SEditorCaret& ACaret) {
  const int64_t pen = AList.FVert ? w.Y() : w.X();
  const int32_t advance = Advance(AList, e);
  if (AAlong <= pen + advance / 2) {
    ACaret = SEditorCaret{w.Index(), w.Point()};
    return true;
  }
  if (AAlong < pen + advance + e.FStyleData.kerning) {
    ACaret = SEditorCaret{w.Index() + 1, AfterCharacter(w, AList, e)};
    return true;
  }
  return false;
}

// The caret in the line starting at ALineStart nearest the position along
// it: the hit test's rules for a point inside that line's row.
SEditorCaret PickInLine(const SEditorGeometry& AGeom, int32_t ALineStart, int64_t AAlong) {
  const TFontList& list = AGeom.list;
  TEditorWalk w(AGeom);
  while (!w.AtEnd() && w.Index() < ALineStart)
    w.Step();
  while (!w.AtEnd()) {
    const TEditTextData& e = Entry(list, w.Index());
    if (e.FCharacter == kCR || e.FCharacter == kLF) return SEditorCaret{w.Index(), w.Point()};
    SEditorCaret caret;
    if (PickCharacter(w, list, e, AAlong, caret)) return caret;
    w.Step();
  }
  return SEditorCaret{list.Count(), w.Point()};
}

int32_t ClampIndex(const TFontList& AList, int32_t AIndex) {
  return std::clamp(AIndex, 0, AList.Count());
}

bool AnySelected(const TFontList& AList) {
  for (int32_t i = 0; i < AList.Count(); ++i)
    if (Entry(AList, i).FIsSelect) return true;
  return false;
}

}  // namespace

// ---- Editor font cell ------------------------------------------------------------

bool MeasureEditorFontCell(const TFont& AFont, bool AVert, SEditorFontCell& ACell) {
  ACell = SEditorFontCell{};
  TEXTMETRICW tm{};
  TEXTMETRICW space{};
  if (!GetFontTextMetrics(AFont, tm) || !MeasureCharText(AFont, u' ', AVert, space)) return false;
  ACell.height = AVert ? tm.tmAscent + tm.tmDescent - tm.tmInternalLeading : tm.tmAscent;
  ACell.descent = space.tmDescent;
  ACell.internalLeading = tm.tmInternalLeading;
  ACell.cellWidth = tm.tmMaxCharWidth;
  return true;
}

// ---- Lines ---------------------------------------------------------------------

bool EditorLineMetrics(const SEditorGeometry& AGeom, int32_t AIndex, SEditorLineMetrics& AMetrics) {
  const TFontList& list = AGeom.list;
  const int32_t n = list.Count();
  AMetrics = SEditorLineMetrics{};
  if (n == 0) {
    AMetrics =
        SEditorLineMetrics{AGeom.cell.height, AGeom.cell.descent, AGeom.cell.internalLeading, 0};
    return false;
  }
  if (AIndex < 0 || AIndex > n) return false;
  const int32_t s = CaretLineStart(list, AIndex);
  if (s >= n) {
    // The empty line after a final line break: measured by its 13.
    const int32_t r = n - 2;
    if (r < 0) return false;
    AMetrics = SEditorLineMetrics{CellHeight(list, r), TextInfo(Entry(list, r)).tmDescent,
                                  TextInfo(Entry(list, r)).tmInternalLeading, s};
    return true;
  }
  // The height is layout's: the first column's, or the line after a 10's.
  int32_t height = 0;
  if (s == 0)
    (void)FirstColumnWidth(list, height);
  else
    (void)NextLineHeight(list, s - 1, height);
  int32_t descent = 0;
  int32_t il = 0;
  for (int32_t i = s; i < n; ++i) {
    const TEditTextData& e = Entry(list, i);
    descent = std::max(descent, TextInfo(e).tmDescent);
    il = std::max(il, TextInfo(e).tmInternalLeading);
    if (e.FCharacter == kLF) break;
  }
  AMetrics = SEditorLineMetrics{height, descent, il, s};
  return true;
}

bool EditorNextLineHeight(const SEditorGeometry& AGeom, int32_t AIndex, int32_t& AHeight) {
  const TFontList& list = AGeom.list;
  const int32_t n = list.Count();
  if (n == 0) {
    AHeight = AGeom.cell.height;
    return true;
  }
  if (AIndex < 0 || AIndex > n) return false;
  const int32_t lf = NextLineFeed(list, AIndex);
  if (lf < 0) {
    SEditorLineMetrics own;
    if (!EditorLineMetrics(AGeom, AIndex, own)) return false;
    AHeight = own.height;
    return true;
  }
  if (lf + 1 == n) {
    AHeight = CellHeight(list, lf);
    return true;
  }
  return NextLineHeight(list, lf, AHeight);
}

// ---- Caret ---------------------------------------------------------------------

TPoint EditorCaretPoint(const SEditorGeometry& AGeom, int32_t AIndex) {
  const int32_t end = ClampIndex(AGeom.list, AIndex);
  TEditorWalk w(AGeom);
  while (!w.AtEnd() && w.Index() < end)
    w.Step();
  return w.Point();
}

bool EditorHitTest(const SEditorGeometry& AGeom, const TPoint& APoint, SEditorCaret& ACaret) {
  const TFontList& list = AGeom.list;
  const int32_t n = list.Count();
  if (n == 0) {
    if (list.FVert) return false;
    ACaret = SEditorCaret{0, EditorCaretPoint(AGeom, 0)};
    return true;
  }
  TEditorWalk w(AGeom);
  int32_t measuredLine = -1;
  int32_t lineDescent = 0;
  while (!w.AtEnd()) {
    const TEditTextData& e = Entry(list, w.Index());
    const int32_t halfLeading = e.FStyleData.leading / 2;
    if (list.FVert) {
      // Not left of this column: the column takes the point.
      const bool inColumn = int64_t(APoint.x) >= w.X() - halfLeading;
      if (e.FCharacter == kCR) {
        if (inColumn) {
          ACaret = SEditorCaret{w.Index(), w.Point()};
          return true;
        }
      } else if (e.FCharacter != kLF && inColumn) {
        if (PickCharacter(w, list, e, APoint.y, ACaret)) return true;
      }
    } else {
      if (w.LineStart() != measuredLine) {
        SEditorLineMetrics m;
        (void)EditorLineMetrics(AGeom, w.LineStart(), m);
        lineDescent = m.descent;
        measuredLine = w.LineStart();
      }
      // Not below this line: the line takes the point.
      const bool inRow = int64_t(APoint.y) <= w.Y() + lineDescent + halfLeading;
      if (e.FCharacter == kCR) {
        if (inRow) {
          ACaret = SEditorCaret{w.Index(), w.Point()};
          return true;
        }
      } else if (e.FCharacter != kLF && inRow) {
        if (PickCharacter(w, list, e, APoint.x, ACaret)) return true;
      }
    }
    w.Step();
  }
  ACaret = SEditorCaret{n, w.Point()};
  return true;
}

bool EditorHitPoint(const sFPos& APos, TPoint& APoint) {
  if (!std::isfinite(APos.x) || !std::isfinite(APos.y)) return false;
  const auto toPixel = [](Single v) {
    const double f = std::floor(double(v));
    return int32_t(std::clamp(f, double(std::numeric_limits<int32_t>::min()),
                              double(std::numeric_limits<int32_t>::max())));
  };
  APoint = TPoint{toPixel(APos.x), toPixel(APos.y)};
  return true;
}

SEditorCaret EditorLineUp(const SEditorGeometry& AGeom, int32_t AIndex) {
  const TFontList& list = AGeom.list;
  const int32_t i = ClampIndex(list, AIndex);
  if (i == 0) return SEditorCaret{0, EditorCaretPoint(AGeom, 0)};
  SEditorLineMetrics m;
  if (!EditorLineMetrics(AGeom, i, m)) return SEditorCaret{i, EditorCaretPoint(AGeom, i)};
  if (m.lineStart == 0) return SEditorCaret{0, EditorCaretPoint(AGeom, 0)};
  // The 10 at lineStart - 1 ends the previous line.
  const int32_t previous = CaretLineStart(list, m.lineStart - 1);
  const TPoint caret = EditorCaretPoint(AGeom, i);
  return PickInLine(AGeom, previous, list.FVert ? caret.y : caret.x);
}

SEditorCaret EditorLineDown(const SEditorGeometry& AGeom, int32_t AIndex) {
  const TFontList& list = AGeom.list;
  const int32_t n = list.Count();
  const int32_t i = ClampIndex(list, AIndex);
  const int32_t lf = i < n ? NextLineFeed(list, i) : -1;
  if (lf < 0) {
    // No line follows: the end of the caret's line.
    int32_t end = i;
    while (end < n && Entry(list, end).FCharacter != kCR)
      ++end;
    return SEditorCaret{end, EditorCaretPoint(AGeom, end)};
  }
  const TPoint caret = EditorCaretPoint(AGeom, i);
  return PickInLine(AGeom, lf + 1, list.FVert ? caret.y : caret.x);
}

SEditorCaretSegment EditorCaretSegment(const SEditorGeometry& AGeom, int32_t AIndex,
                                       const TPoint& ACaretPoint) {
  const TFontList& list = AGeom.list;
  const int32_t n = list.Count();
  const bool useCell = n == 0 || AIndex < 0 || AIndex > n;
  int64_t h = AGeom.cell.height;
  int64_t d = AGeom.cell.descent;
  if (!useCell) {
    const int32_t r = AIndex == 0 ? 0 : AIndex - 1;
    h = CellHeight(list, r);
    d = TextInfo(Entry(list, r)).tmDescent;
  }
  const int64_t x = ACaretPoint.x;
  const int64_t y = ACaretPoint.y;
  if (!list.FVert)
    return SEditorCaretSegment{TPoint{Clamp32(x), Clamp32(y - h)},
                               TPoint{Clamp32(x), Clamp32(y + d)}};
  // The caret spans the column it stands in. Right after a line break the
  // entry before the caret is the 10 that ends the previous column, whose
  // height is not that of the column the caret is drawn in.
  int64_t column = AGeom.cell.height;
  SEditorLineMetrics m;
  if (!useCell && EditorLineMetrics(AGeom, AIndex, m)) column = m.height;
  return SEditorCaretSegment{TPoint{Clamp32(x - d), Clamp32(y)},
                             TPoint{Clamp32(x + column), Clamp32(y)}};
}

// ---- Selection and display rectangle --------------------------------------

std::vector<sRect> EditorSelectRects(const SEditorGeometry& AGeom) {
  const TFontList& list = AGeom.list;
  std::vector<sRect> rects;
  if (!AnySelected(list)) return rects;
  TEditorWalk w(AGeom);
  bool open = false;
  SGrowRect line{};
  while (!w.AtEnd()) {
    const int32_t i = w.Index();
    const TEditTextData& e = Entry(list, i);
    if (e.FCharacter == kLF) {
      if (open) rects.push_back(line.Rect());
      open = false;
    } else if (e.FCharacter != kCR && e.FIsSelect) {
      const int64_t h = CellHeight(list, i);
      const int64_t step = int64_t(Advance(list, e)) + e.FStyleData.kerning;
      SGrowRect box;
      if (list.FVert) {
        const int64_t right = w.X() + w.LineHeight();
        box = SGrowRect::Box(right - w.LineHeight() - h / 10, w.Y(), right, w.Y() + step);
      } else {
        box = SGrowRect::Box(w.X(), w.Y() - h, w.X() + step, w.Y() + TextInfo(e).tmDescent);
      }
      if (!open) {
        line = box;
        if (list.FVert) {
          line.y0 = std::max(line.y0, w.LineY());
        } else {
          line.x0 = std::max(line.x0, w.LineX());
          line.y0 = std::min(line.y0, w.Y());
        }
        open = true;
      } else {
        line.Grow(box);
      }
    }
    w.Step();
  }
  if (open) rects.push_back(line.Rect());
  return rects;
}

sRect EditorDisplayRect(const SEditorGeometry& AGeom) {
  const TFontList& list = AGeom.list;
  const int32_t n = list.Count();
  SGrowRect rect{AGeom.origin.x, AGeom.origin.y, AGeom.origin.x, AGeom.origin.y};
  if (n == 0) return rect.Rect();
  const bool endsWithBreak =
      n >= 2 && Entry(list, n - 2).FCharacter == kCR && Entry(list, n - 1).FCharacter == kLF;
  // A line break's box: one pixel wide across the line at the pen.
  const auto breakBox = [&](const TEditorWalk& w, const TEditTextData& e, int32_t i) {
    const int64_t h = CellHeight(list, i);
    const int64_t d = TextInfo(e).tmDescent;
    if (list.FVert) {
      const int64_t right = w.X() + w.LineHeight();
      return SGrowRect::Box(right - h - d, w.Y(), right,
                            w.Y() + std::max(e.FStyleData.kerning, 0) + 1);
    }
    return SGrowRect::Box(w.X(), w.Y() - h, w.X() + 1, w.Y() + d);
  };
  bool seenCharacter = false;
  TEditorWalk w(AGeom);
  while (!w.AtEnd()) {
    const int32_t i = w.Index();
    const TEditTextData& e = Entry(list, i);
    const bool boxedBreak = !seenCharacter || (endsWithBreak && i >= n - 2);
    if (e.FCharacter == kCR) {
      if (boxedBreak) rect.Grow(breakBox(w, e, i));
      w.Step();
    } else if (e.FCharacter == kLF) {
      // Boxed where the line it starts begins.
      w.Step();
      if (boxedBreak) rect.Grow(breakBox(w, e, i));
    } else {
      seenCharacter = true;
      const int64_t h = CellHeight(list, i);
      const int64_t d = TextInfo(e).tmDescent;
      const int64_t step = int64_t(Advance(list, e)) + std::max(e.FStyleData.kerning, 0);
      if (list.FVert) {
        const int64_t right = w.X() + w.LineHeight();
        rect.Grow(SGrowRect::Box(right - h - d, w.Y(), right, w.Y() + step));
      } else {
        rect.Grow(SGrowRect::Box(w.X(), w.Y() - h, w.X() + step, w.Y() + d));
      }
      w.Step();
    }
  }
  return rect.Rect();
}
