/*
 * Paints the pop-up number buttons into a memory surface in system colours, using rectangle fills,
 * two-colour edges and arrows set pixel by pixel. DrawNumLabelEditPopup takes its label and arrow
 * rectangles from NumLabelEditPopupParts and draws the arrow part through
 * DrawNumLabelEditPopupButton before its frames and text. The two whole-button drawers answer
 * false only when their first fill fails; the results of later steps are dropped.
 */
#include "main/ui/numPopupDraw.h"

#include <algorithm>

#include "main/raster/ttc.h"
#include "main/ui/appearance.h"
#include "main/ui/labelLayout.h"

namespace {

// Writes only points the surface contains, so an arrow reaching past the surface edge is cut off.
void Pixel(TMemoryGraphic& G, int32_t X, int32_t Y, TColor32 C) {
  if (G.GetContains(X, Y)) G.SetPixel(X, Y, C);
}

// The scroll arrow pointing right, its tip column Half pixels right of its
// back, the back 2 * Half + 1 high, centred in Rect and moved by Shift.
void DrawScrollArrow(TMemoryGraphic& G, const sRect& Rect, int32_t Shift, TColor32 C) {
  const int32_t w = Rect.x1 - Rect.x0;
  const int32_t h = Rect.y1 - Rect.y0;
  // Half grows with the smaller side and is at least 1. A 16 x 16 rect gives (16 - 4) / 4 = 3, an
  // arrow 4 columns wide whose back, at x0 + 6, is 7 pixels high.
  const int32_t half = std::max(1, (std::min(w, h) - 4) / 4);
  const int32_t left = Rect.x0 + (w - (half + 1)) / 2 + Shift;
  const int32_t cy = Rect.y0 + h / 2 + Shift;
  // Column i is 2 * (half - i) + 1 pixels tall around cy, so each column is two shorter down to
  // the single tip pixel.
  for (int32_t i = 0; i <= half; ++i) {
    for (int32_t y = cy - (half - i); y <= cy + (half - i); ++y)
      Pixel(G, left + i, y, C);
  }
}

}  // namespace

bool DrawNumPopupArrowButton(TMemoryGraphic& G, const sRect& Rect, eNUDStatus Status) {
  if (!G.FillRectangle(Rect, SysColor32BtnFace, BlendCopy, BlendCopy)) return false;
  if (Status == nudPushed) {
    (void)G.DrawRectangle(Rect, 1, SysColor32BtnShadow, BlendCopy, BlendCopy);
    DrawScrollArrow(G, Rect, 1, SysColor32BtnText);
    return true;
  }
  (void)G.DrawRectangle(Rect, 1, SysColor32Light, SysColor32DkShadow, BlendCopy, BlendCopy);
  const sRect inner{Rect.x0 + 1, Rect.y0 + 1, Rect.x1 - 1, Rect.y1 - 1};
  (void)G.DrawRectangle(inner, 1, SysColor32BtnHighlight, SysColor32BtnShadow, BlendCopy,
                        BlendCopy);
  if (Status == nudInactive) {
    // The highlight copy goes first, one pixel down and right, and the shadow arrow drawn over it
    // leaves only a highlight rim showing, which gives the embossed look; the order decides which
    // colour stays on top.
    DrawScrollArrow(G, Rect, 1, SysColor32BtnHighlight);
    DrawScrollArrow(G, Rect, 0, SysColor32BtnShadow);
  } else {
    DrawScrollArrow(G, Rect, 0, SysColor32BtnText);
  }
  return true;
}

bool DrawNumLabelEditPopupButton(TMemoryGraphic& G, const sRect& ButtonRect, eNUDStatus Status,
                                 bool Enabled) {
  const sRect inside{ButtonRect.x0 + 1, ButtonRect.y0 + 1, ButtonRect.x1 - 1, ButtonRect.y1 - 1};
  const bool filled = G.FillRectangle(inside, SysColor32BtnFace, BlendCopy, BlendCopy);
  TColor32 topLeft = SysColor32Window;
  TColor32 bottomRight = SysColor32Window;
  if (Status == nudHot) {
    topLeft = SysColor32BtnHighlight;
    bottomRight = SysColor32BtnShadow;
  } else if (Status == nudPushed) {
    topLeft = SysColor32BtnShadow;
    bottomRight = SysColor32BtnHighlight;
  }
  const bool edged = G.DrawRectangle(ButtonRect, 1, topLeft, bottomRight, BlendCopy, BlendCopy);
  // Hot or pushed arrows keep the window-text ink even when disabled; only an inactive button, or
  // a disabled one at rest, turns grey.
  const bool grey = Status == nudInactive || (Status == nudNone && !Enabled);
  const TColor32 ink = grey ? SysColor32GrayText : SysColor32WindowText;
  const int32_t cx = (ButtonRect.x0 + ButtonRect.x1) / 2;
  const int32_t cy = (ButtonRect.y0 + ButtonRect.y1) / 2;
  // Three columns, each line's last point left out.
  for (int32_t y = cy - 2; y < cy + 3; ++y)
    Pixel(G, cx - 1, y, ink);
  for (int32_t y = cy - 1; y < cy + 2; ++y)
    Pixel(G, cx, y, ink);
  Pixel(G, cx + 1, cy, ink);
  // True when either the fill or the edge reached the surface.
  return filled || edged;
}

bool DrawNumLabelEditPopup(TMemoryGraphic& G, const TNumLabelEditPopupLook& Look) {
  const TNumPopupParts parts = NumLabelEditPopupParts(Look.Width, Look.Height);
  const sRect client{0, 0, Look.Width, Look.Height};
  if (!G.FillRectangle(client, SysColor32BtnFace, BlendCopy, BlendCopy)) return false;
  (void)DrawNumLabelEditPopupButton(G, parts.ButtonRect, Look.Status, Look.Enabled);
  if (Look.Hover) {
    (void)G.DrawRectangle(client, 1, SysColor32BtnShadow, SysColor32BtnHighlight, BlendCopy,
                          BlendCopy);
  } else {
    (void)G.DrawRectangle(client, 1, SysColor32BtnFace, BlendCopy, BlendCopy);
  }
  const sRect inner{1, 1, Look.Width - 1, Look.Height - 1};
  (void)G.DrawRectangle(inner, 1, SysColor32BtnFace, BlendCopy, BlendCopy);
  (void)G.FillRectangle(parts.LabelRect, SysColor32Window, BlendCopy, BlendCopy);
  if (!Look.Text.empty()) {
    sRect box = parts.LabelRect;
    const TColor32 ink = Look.Enabled ? SysColor32WindowText : SysColor32GrayText;
    (void)G.DrawText(Look.Text, box, Look.Font, ink, CaptionTextFormat(TAlignment::taRightJustify));
  }
  return true;
}
