/*
 * Holds the per-presentation sizes of the layer list and the column and row arithmetic built on
 * them. Each function works only from its arguments and the header constants, with no stored
 * state. LayerListContentLeft, LayerListIconZone and LayerListExpandLimit all add LayerListIndent
 * times the nesting level to a fixed left column.
 */
#include "main/ui/layerListGeometry.h"

#include <cmath>
#include <cstdio>

int32_t LayerListIndent(TListViewType t) {
  switch (t) {
    case lvListS:
    case lvText:
      return 12;
    case lvListM:
      return 17;
    case lvListL:
      return 25;
    default:
      return 0;
  }
}

int32_t LayerListIconSide(TListViewType t) {
  switch (t) {
    case lvListS:
      return 17;
    case lvListM:
      return 25;
    case lvListL:
      return 41;
    case lvText:
      return 11;
    default:
      return 0;
  }
}

int32_t LayerListIconSlot(TListViewType t) {
  switch (t) {
    case lvListS:
      return 0;
    case lvListM:
      return 1;
    case lvListL:
      return 2;
    case lvText:
      return 3;
    default:
      return -1;
  }
}

int32_t LayerListContentLeft(TListViewType t, int32_t GroupLevel, int32_t NestLevel) {
  // For example, lvText with group 1 and nest 2 gives 33 + 8 + 24 = 65, and lvListM with the same
  // levels gives 32 + 9 + 34 = 75.
  if (t == lvText) return kLayerTextContentLeft + 8 * GroupLevel + LayerListIndent(t) * NestLevel;
  return kLayerContentLeft + 9 * GroupLevel + LayerListIndent(t) * NestLevel;
}

TLayerPressZone LayerListPressZone(int32_t X) {
  if (X < kLayerLinkLeft) return TLayerPressZone::Eye;
  // Both 16 and 32 fall in the link zone; 33 is the first body column.
  if (X <= kLayerLinkRight) return TLayerPressZone::Link;
  return TLayerPressZone::Body;
}

TLayerIconZone LayerListIconZone(TListViewType t, int32_t NestLevel, bool Clipped,
                                 int32_t RowHeight) {
  const int32_t icon = LayerListIconSide(t);
  // For lvListM, nest 1, clipped, h 32: e = 32 + 17 + 12 + 7 / 2 = 64, and Right = 64 + 25 + 16 =
  // 105.
  const int32_t e = kLayerContentLeft + LayerListIndent(t) * NestLevel + (Clipped ? 12 : 0) +
                    (RowHeight - icon) / 2;
  return TLayerIconZone{e, e + icon + RowHeight / 2};
}

int32_t LayerListExpandLimit(TListViewType t, int32_t NestLevel, int32_t RowHeight) {
  return kLayerContentLeft + LayerListIndent(t) * NestLevel + RowHeight + 3;
}

TLayerDropPlace LayerListDropPlaceAt(int32_t Y, int32_t InnerTop, int32_t ItemHeight,
                                     int32_t ScrollPos, int32_t Count) {
  TLayerDropPlace place;
  if (ItemHeight < 1) return place;
  const int32_t dy = Y - InnerTop;
  // Division truncates toward zero, so a pointer less than a row above InnerTop gives k = 0, like
  // the first row. Example: Count 10, ScrollPos 2, h 20, dy 45 give k 2, Row 5 and within 5, so
  // CursorUpper is true and DropUpper is false.
  const int32_t k = dy / ItemHeight;
  place.Row = Count - 1 - (ScrollPos + k);
  if (place.Row < 0) return place;
  const int32_t within = dy % ItemHeight;
  place.CursorUpper = within < ItemHeight / 2;
  place.DropUpper = within < ItemHeight / 4;
  return place;
}

sSize LayerListPreviewFit(int32_t Side, int32_t ThumbWidth, int32_t ThumbHeight) {
  if (ThumbWidth <= 0 || ThumbHeight <= 0 || ThumbWidth == ThumbHeight) return sSize{Side, Side};
  if (ThumbWidth > ThumbHeight) {
    // The product is formed in 64 bits. Side 40 with a 200 x 100 thumbnail gives 40 x 20.
    return sSize{Side, int32_t(int64_t(ThumbHeight) * Side / ThumbWidth)};
  }
  return sSize{int32_t(int64_t(ThumbWidth) * Side / ThumbHeight), Side};
}

std::u16string LayerListOpacityText(uint8_t Opacity) {
  // opacity x 100 / 255 never ends in exactly one half, so the rounding
  // rule of the format does not matter.
  char buf[16];
  // An Opacity of 128 gives 50.196, which prints as "50%". The result is at most "100%", well
  // within the buffer, and every character is ASCII, so widening each byte yields the same text.
  std::snprintf(buf, sizeof buf, "%1.0f%%", double(Opacity) * 100.0 / 255.0);
  std::u16string out;
  for (const char* p = buf; *p != 0; ++p) out.push_back(char16_t(*p));
  return out;
}
