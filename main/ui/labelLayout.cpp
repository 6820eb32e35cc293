/*
 * Turns a caption alignment into DT_ flags and computes the caption rectangle of a framed
 * label-edit, both purely from the arguments.
 */
#include "main/ui/labelLayout.h"

#include <algorithm>

#include "main/raster/ttc.h"

uint32_t CaptionTextFormat(TAlignment Alignment) {
  uint32_t format = DT_SINGLELINE | DT_NOPREFIX;
  if (Alignment == TAlignment::taRightJustify) format |= DT_RIGHT;
  if (Alignment == TAlignment::taCenter) format |= DT_CENTER;
  return format;
}

sRect LabelEditCaptionRect(int32_t Width, int32_t Height, TAlignment Alignment) {
  sRect r{0, 2, Width, Height + 2};
  switch (Alignment) {
    case TAlignment::taLeftJustify:
      r.x0 += 3;
      // For Width 100 the caption spans x 3 to min(103, 96) = 96.
      r.x1 = std::min(r.x1 + 3, Width - 4);
      break;
    case TAlignment::taRightJustify:
      r.x1 -= 3;
      r.x0 = std::max(r.x0 - 3, 4);
      break;
    case TAlignment::taCenter:
      break;
  }
  return r;
}
