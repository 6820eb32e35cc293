/*
 * Lays a list of character entries out in lines or columns, draws each character's coverage image
 * into an RGBA image or a channel, and measures the rectangle the text covers. One templated walk,
 * WalkText, places every character from stored metrics and hands each placement to a drawing
 * callback. Image drawing, mask drawing and plain measuring differ only in that callback, apart
 * from the pixel mix the image drawing installs. The public line measures feed the walk and can
 * also be used alone. ScaleTextList rescales point sizes and measures the entries again in place,
 * leaving their coverage images as they are.
 */
#include "main/text/textRender.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "main/brush/channelTransfer.h"
#include "main/raster/paintSlots.h"
#include "main/raster/pixelMix.h"
#include "main/text/textEntryMetrics.h"
#include "main/text/textGlyphs.h"

namespace {

using text_entry::Advance;
using text_entry::CharAt;
using text_entry::CellHeight;
using text_entry::Clamp32;
using text_entry::GlyphInfo;
using text_entry::kCR;
using text_entry::kLF;
using text_entry::TextInfo;

// An entry counts as drawable only when it has a mask of positive size. The walks skip every other
// entry entirely, so it neither grows the rectangle nor moves the pen.
bool HasImage(const TEditTextData& e) {
  return e.FMask != nullptr && e.FMask->Width() > 0 && e.FMask->Height() > 0;
}

// The alignment offset of the line holding AIndex, with the widest line's
// width already known (the walks compute it once per call).
int32_t AlignOffsetWith(const TFontList& AList, int32_t AIndex, int32_t AMaxWidth) {
  switch (AList.FAlign) {
    case taCenter: {
      const int64_t w = LineExtent(AList, AIndex).width;
      // For centring with maxWidth 100 and a line width of 60, the offset is 50 - 20 = 30, so the
      // line starts 30 before the origin and its middle falls on the origin. The value is computed
      // in 64 bits and then clamped.
      return Clamp32(int64_t(AMaxWidth) / 2 - (int64_t(AMaxWidth) - w) / 2);
    }
    case taRight:
      // Right alignment starts the line its full advance before the origin, so the pen ends on the
      // origin.
      return LineExtent(AList, AIndex).advance;
    default:
      return 0;
  }
}

// One character placed by a walk: its image's top left corner, its image and
// the entry.
struct SPlaced {
  // The top left corner is kept in 64 bits, so placements far outside the int32 range can still be
  // computed and measured.
  int64_t X, Y;
  const TEditTextData* entry;
};

// Positions beyond this can meet no image; they are still measured.
constexpr int64_t kDrawLimit = int64_t(1) << 30;

// The walk of both directions; draw(SPlaced) is called for every character
// that has a coverage image, after which the rectangle grows.
template <class Draw>
bool WalkText(const TFontList& AList, const TPoint& AOrigin, sRect& ARect, Draw draw) {
  const int32_t n = AList.Count();
  // The input rectangle's left and top give the start point of the first line.
  const TPoint start{ARect.x0, ARect.y0};
  if (n == 0) {
    // An empty list yields the start point's empty rectangle and succeeds.
    ARect = sRect{start.x, start.y, start.x, start.y};
    return true;
  }
  // The widest line is needed only for centring, so other alignments skip that scan of the whole
  // list.
  const int32_t maxWidth = AList.FAlign == taCenter ? MaxLineWidth(AList) : 0;
  int64_t left = start.x, top = start.y, right = start.x, bottom = start.y;

  // The bounds grow by the image, but along the writing direction by at least the cell increment
  // plus any positive kerning, so the spacing after a character counts as covered. Negative
  // kerning never shrinks the bounds.
  auto grow = [&](int64_t X, int64_t Y, int64_t w, int64_t h, const TEditTextData& e) {
    const GLYPHMETRICS& gm = GlyphInfo(e);
    const int64_t kern = std::max<int64_t>(e.FStyleData.kerning, 0);
    left = std::min(left, X);
    top = std::min(top, Y);
    if (AList.FVert) {
      right = std::max(right, X + w);
      bottom = std::max(bottom, Y + std::max<int64_t>(gm.gmCellIncY, h) + kern);
    } else {
      right = std::max(right, X + std::max<int64_t>(gm.gmCellIncX, w) + kern);
      bottom = std::max(bottom, Y + h);
    }
  };

  if (!AList.FVert) {
    // The first line starts its alignment offset before the start point.
    int64_t x = int64_t(start.x) - AlignOffsetWith(AList, 0, maxWidth);
    int64_t y = start.y;
    int32_t maxDescent = 0;
    int32_t lineHeight = 0;
    for (int32_t i = 0; i < n; ++i) {
      const TEditTextData& e = *AList.GetItem(i);
      // The descent is tracked over the whole line, break entries included, so the baseline step
      // below uses the deepest descender of the line just finished.
      maxDescent = std::max(maxDescent, TextInfo(e).tmDescent);
      // kCR entries take no space; only kLF breaks the line.
      if (e.FCharacter == kCR) continue;
      if (e.FCharacter == kLF) {
        (void)NextLineHeight(AList, i, lineHeight);
        // lineHeight has just become the coming line's cell height; it keeps its old value when
        // kLF is the last entry. The next baseline lies lower by this line's deepest descent, the
        // next line's height and the break's leading.
        y += int64_t(maxDescent) + lineHeight + e.FStyleData.leading;
        x = int64_t(AOrigin.x) - AlignOffsetWith(AList, i, maxWidth);
        maxDescent = 0;
        continue;
      }
      if (!HasImage(e)) continue;
      const GLYPHMETRICS& gm = GlyphInfo(e);
      const int64_t w = e.FMask->Width(), h = e.FMask->Height();
      // The image's left edge is the pen plus the glyph origin, one pixel to the left, plus half
      // of any image width beyond the black box. For example, a width of 12 with a black box of 10
      // adds 1.
      const int64_t X = x + gm.gmptGlyphOrigin.x - 1 + (w - int64_t(gm.gmBlackBoxX)) / 2;
      // The glyph origin lies above the baseline, and any image rows beyond the black box sit
      // above it. For example, baseline 100, origin y 20, height 24 and black box 22 give 100 + 1
      // - 20 - 2 = 79.
      const int64_t Y = y + 1 - gm.gmptGlyphOrigin.y - (h - int64_t(gm.gmBlackBoxY));
      draw(SPlaced{X, Y, &e});
      grow(X, Y, w, h, e);
      // The pen moves by the cell increment plus the kerning, which may be negative.
      x += int64_t(gm.gmCellIncX) + e.FStyleData.kerning;
    }
  } else {
    int32_t colWidth = 0;
    // Vertical text needs the first column's width before anything is placed. The empty list has
    // already returned, so only FirstColumnWidth itself can fail here.
    if (!FirstColumnWidth(AList, colWidth)) return false;
    int64_t x = start.x;
    // Columns run top to bottom, so the alignment offset moves the column's start upwards.
    int64_t y = int64_t(start.y) - AlignOffsetWith(AList, 0, maxWidth);
    int32_t maxIL = 0;
    for (int32_t i = 0; i < n; ++i) {
      const TEditTextData& e = *AList.GetItem(i);
      // The column's largest internal leading spaces it from the next column.
      maxIL = std::max(maxIL, TextInfo(e).tmInternalLeading);
      if (e.FCharacter == kCR) continue;
      if (e.FCharacter == kLF) {
        // Columns go right to left. x moves left by the finished column's width, its largest
        // internal leading and the leading, and only after that does colWidth become the coming
        // column's width.
        x -= int64_t(colWidth) + maxIL + e.FStyleData.leading;
        (void)NextLineHeight(AList, i, colWidth);
        y = int64_t(AOrigin.y) - AlignOffsetWith(AList, i, maxWidth);
        maxIL = 0;
        continue;
      }
      if (!HasImage(e)) continue;
      const GLYPHMETRICS& gm = GlyphInfo(e);
      const int64_t w = e.FMask->Width(), h = e.FMask->Height();
      const int64_t c = CellHeight(AList, i);
      // A cell of height c is centred in the column that ends at x, then shifted by the glyph
      // origin and half of the extra image width.
      const int64_t X = x - colWidth + (colWidth - c) / 2 + gm.gmptGlyphOrigin.x +
                        (w - int64_t(gm.gmBlackBoxX)) / 2;
      const int64_t Y = y - gm.gmptGlyphOrigin.y - (h - int64_t(gm.gmBlackBoxY));
      draw(SPlaced{X, Y, &e});
      grow(X, Y, w, h, e);
      y += int64_t(gm.gmCellIncY) + e.FStyleData.kerning;
    }
  }
  // The bounds are clamped to int32_t; right and bottom are exclusive.
  ARect = sRect{Clamp32(left), Clamp32(top), Clamp32(right), Clamp32(bottom)};
  return true;
}

// The drawing callbacks narrow X and Y to int32_t. A placement is drawn only when both lie
// strictly within plus or minus 2^30, which keeps that narrowing in range; placements outside are
// still measured.
bool Drawable(const SPlaced& p) {
  return p.X > -kDrawLimit && p.X < kDrawLimit && p.Y > -kDrawLimit && p.Y < kDrawLimit;
}

}  // namespace

// ---- Line measures -------------------------------------------------------------

int32_t LineStartIndex(const TFontList& AList, int32_t AIndex) {
  const int32_t n = AList.Count();
  // An index at or past the end scans from the last entry. An empty list gives 0.
  for (int32_t i = std::min(AIndex, n - 1); i >= 0; --i)
    if (CharAt(AList, i) == kLF) return i + 1;
  return 0;
}

int32_t LineEndIndex(const TFontList& AList, int32_t AIndex) {
  const int32_t n = AList.Count();
  // A negative index scans from 0. With no kCR after the entry the line ends at the last index,
  // and an empty list gives -1.
  for (int32_t i = std::max(AIndex, 0); i < n; ++i)
    if (CharAt(AList, i) == kCR) return i - 1;
  return n - 1;
}

SLineExtent LineExtent(const TFontList& AList, int32_t AIndex) {
  const int32_t first = LineStartIndex(AList, AIndex);
  const int32_t last = LineEndIndex(AList, AIndex);
  int64_t pen = 0, lowest = 0, highest = 0, advance = 0;
  // An empty line, where last lies below first, gives a width and advance of 0.
  for (int32_t i = first; i <= last; ++i) {
    const TEditTextData& e = *AList.GetItem(i);
    pen += Advance(AList, e);
    // Kerning may pull the pen back, so the width is the span of positions reached, not the final
    // pen. Advances of 10 and 10 with kerning -3 each reach 10, 7, 17 and 14, giving width 17 and
    // advance 17.
    lowest = std::min(lowest, pen);
    highest = std::max(highest, pen);
    advance = pen;
    pen += e.FStyleData.kerning;
    lowest = std::min(lowest, pen);
    highest = std::max(highest, pen);
  }
  return SLineExtent{Clamp32(highest - lowest), Clamp32(advance)};
}

int32_t MaxLineWidth(const TFontList& AList) {
  const int32_t n = AList.Count();
  int32_t widest = 0;
  int32_t i = 0;
  // One measure per line: from each line start to the next line's.
  while (i <= n) {
    // i may equal n, which stands for the empty place after a trailing kLF, so such a last empty
    // line is measured too, with width 0.
    widest = std::max(widest, LineExtent(AList, i).width);
    // Finds the kLF that ends this line; reaching n means no further line follows.
    int32_t next = i;
    while (next < n && CharAt(AList, next) != kLF) ++next;
    if (next >= n) break;
    i = next + 1;
  }
  return widest;
}

int32_t AlignOffset(const TFontList& AList, int32_t AIndex) {
  return AlignOffsetWith(AList, AIndex, AList.FAlign == taCenter ? MaxLineWidth(AList) : 0);
}

bool NextLineHeight(const TFontList& AList, int32_t AIndex, int32_t& AHeight) {
  const int32_t n = AList.Count();
  // A kLF at the last index has no following line, so AHeight is left untouched.
  if (AIndex < 0 || AIndex + 1 >= n) return false;
  // A kCR straight after the kLF means the next line is empty, so its height is the kLF's own cell
  // height.
  if (CharAt(AList, AIndex + 1) == kCR) {
    AHeight = CellHeight(AList, AIndex);
    return true;
  }
  int32_t h = 0;
  for (int32_t i = AIndex + 1; i < n && CharAt(AList, i) != kCR; ++i)
    h = std::max(h, CellHeight(AList, i));
  AHeight = h;
  return true;
}

bool FirstColumnWidth(const TFontList& AList, int32_t& AWidth) {
  const int32_t n = AList.Count();
  AWidth = 0;
  if (n == 0) return false;
  // The first line follows the same rule as NextLineHeight, with the list start in place of a kLF.
  if (CharAt(AList, 0) == kCR) {
    AWidth = CellHeight(AList, 0);
    return true;
  }
  for (int32_t i = 0; i < n && CharAt(AList, i) != kCR; ++i)
    AWidth = std::max(AWidth, CellHeight(AList, i));
  return true;
}

// ---- Drawing -------------------------------------------------------------------

bool DrawTextLayerImage(const TFontList& AList, const TPoint& AOrigin, sRect& ARect,
                        TMTC* AImage) {
  // Without an image the walk only measures.
  if (AImage == nullptr) return WalkText(AList, AOrigin, ARect, [](const SPlaced&) {});
  // The character's colour goes through the plain writer "over" the image,
  // whatever writer and mix a stroke left installed, so a text draws the same
  // pixels in any tool state and raises the alpha of a transparent text
  // image.
  ScopedPixelMix32 over(&MixPixelAlphaOver);
  return WalkText(AList, AOrigin, ARect, [&](const SPlaced& p) {
    if (!Drawable(p)) return;
    // The whole mask is blended at the placement in the entry's colour. The blend's result is
    // ignored, so one failing character does not stop the walk.
    const TChannel& mask = *p.entry->FMask;
    (void)BlendChannelToImage(*AImage, mask, TPoint{int32_t(p.X), int32_t(p.Y)}, true, false,
                              255, p.entry->FStyleData.color.all,
                              sBox{{{0, 0, mask.Width(), mask.Height()}}});
  });
}

bool DrawTextLayerMask(const TFontList& AList, const TPoint& AOrigin, sRect& ARect,
                       TChannel* AChannel) {
  return WalkText(AList, AOrigin, ARect, [&](const SPlaced& p) {
    // A null channel turns the callback into a no-op, so the same walk still measures.
    if (AChannel == nullptr || !Drawable(p)) return;
    const TChannel& mask = *p.entry->FMask;
    TPoint dpos{int32_t(p.X), int32_t(p.Y)};
    // The whole mask is combined at the placement through BytePutMax.
    sBox box{{{0, 0, mask.Width(), mask.Height()}}};
    (void)AChannel->bltEx(mask, dpos, box, &BytePutMax);
  });
}

bool CalcTextLayerRect(const TFontList& AList, const TPoint& AOrigin, sRect& ARect) {
  // The start point is set to the origin because the walk reads ARect's left and top as the start.
  ARect = sRect{AOrigin.x, AOrigin.y, AOrigin.x, AOrigin.y};
  return DrawTextLayerImage(AList, AOrigin, ARect, nullptr);
}

// ---- Rescaling -----------------------------------------------------------------

bool ScaleTextList(TFontList* AList, float ASx, float ASy, bool AHalve) {
  if (AList == nullptr || !std::isfinite(ASx) || !std::isfinite(ASy)) return false;
  // For example, ASx 1.5 and ASy 0.8 lie 0.5 and 0.2 from 1, so 1.5 is used. Equal distances take
  // ASy.
  const float factor = std::fabs(1.0f - ASx) > std::fabs(1.0f - ASy) ? ASx : ASy;
  // This also rejects zero and negative factors, and nothing has changed yet when it fails.
  if (!(factor > 0.0f)) return false;
  bool measured = true;
  for (int32_t i = 0; i < AList->Count(); ++i) {
    TEditTextData& e = *AList->GetItem(i);
    // Halving happens before the font check, so entries without a font are halved too.
    if (AHalve) {
      e.FStyleData.kerning /= 2;
      e.FStyleData.leading /= 2;
    }
    // An entry without a font keeps its size and makes the result false, but the loop goes on.
    if (!e.FFontData || !e.FFontData->FFont) {
      measured = false;
      continue;
    }
    TFont& font = *e.FFontData->FFont;
    // A size that would round to 0 keeps the character visible at 1 point.
    const float scaled = std::floor(factor * float(font.Size) + 0.5f);
    // For example, size 11 at factor 1.5 gives floor(16.5 + 0.5) = 17. Results of 999 or more
    // become 999.
    font.Size = scaled >= 999.0f ? 999 : scaled <= 1.0f ? 1 : int32_t(scaled);
    TEXTMETRICW tm{};
    GLYPHMETRICS gm{};
    // The metrics go into temporaries and are stored only when both measurements succeed. A
    // failure keeps the old metrics while the new size stays.
    if (MeasureCharText(font, e.FCharacter, AList->FVert, tm) &&
        MeasureCharGlyph(font, e.FCharacter, AList->FVert, gm)) {
      e.FFontData->FTextInfo = tm;
      e.FFontData->FGlyphInfo = gm;
    } else {
      measured = false;
    }
  }
  return measured;
}
