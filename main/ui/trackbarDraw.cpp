/*
 * Paints a trackbar into a memory surface from a look. The plain form is either a dial (a circle
 * and a pointer line) or a framed groove with an optional centre line and a thumb image. The
 * labelled form, for horizontal bars only, is a level bar with highlights, a caption, an optional
 * icon and a tick. Positions come from geometry helpers; each draw first clears the whole surface,
 * and false means only that the clear failed.
 */
#include "main/ui/trackbarDraw.h"

#include <algorithm>

#include "main/raster/rectConvert.h"
#include "main/ui/appearance.h"
#include "main/ui/memoryGraphic.h"
#include "main/ui/pngIcon.h"
#include "main/ui/uiText.h"

namespace {

// Opaque colours replace what is there; the translucent marks below keep the
// surface's alpha.
void Fill(TMemoryGraphic& G, const sRect& R, TColor32 C) {
  (void)G.FillRectangle(R, C, LerpByteSingle, LerpByteSingle);
}

void Shade(TMemoryGraphic& G, const sRect& R, TColor32 C) {
  (void)G.FillRectangle(R, C, LerpByteSingle, BlendKeep);
}

void BlendThumb(TMemoryGraphic& G, const TMemoryGraphic& Thumb, TPoint At) {
  (void)G.BlendImage(At.x, At.y, Thumb.Width(), Thumb.Height(), Thumb, 0, 0, LerpByteSingle,
                     BlendKeep);
}

void DrawGroove(TMemoryGraphic& G, const TTrackbarLook& Look, const sRect& R) {
  (void)G.DrawRectangle(R, 1, SysColor32BtnShadow, SysColor32BtnHighlight, LerpByteSingle,
                        LerpByteSingle);
  (void)G.DrawRectangle(SRectOf(R.x0 + 1, R.y0 + 1, R.x1 - 1, R.y1 - 1), 1, SysColor32WindowFrame,
                        LerpByteSingle, LerpByteSingle);
  const TAppearanceManager& am = AppearanceManager();
  if (Look.Orientation == gtHorizontal) {
    if (Look.CenterLine) {
      // A one-pixel centre line at the groove's middle, inset 2 at both ends to stay inside the
      // two frames.
      const int32_t x = R.x0 + (R.x1 - R.x0) / 2;
      Fill(G, SRectOf(x, R.y0 + 2, x + 1, R.y1 - 2), SysColor32WindowFrame);
    }
    const TMemoryGraphic& thumb = am.GetPosImage(1);
    BlendThumb(G, thumb, HorizontalThumbPos(Look.Width, thumb.Width(), Look.Position));
    return;
  }
  if (Look.CenterLine) {
    const int32_t y = R.y0 + (R.y1 - R.y0) / 2;
    Fill(G, SRectOf(R.x0 + 2, y, R.x1 - 2, y + 1), SysColor32WindowFrame);
  }
  const TMemoryGraphic& thumb = am.GetPosImage(7);
  BlendThumb(G, thumb, VerticalThumbPos(Look.Width, Look.Height, thumb.Height(), Look.Position));
}

// The circle is placed by R's top-left corner with R's width as its size; DialPointer gives the
// pointer line.
void DrawDial(TMemoryGraphic& G, const TTrackbarLook& Look, const sRect& R) {
  (void)G.DrawCircle(TPoint{R.x0, R.y0}, R.x1 - R.x0, 1, SysColor32WindowFrame, LerpByteSingle,
                     LerpByteSingle);
  const TDialPointer p = DialPointer(Look.AlignRot, Look.Width, Look.Height, Look.Position);
  (void)G.DrawLine(p.From, p.To, SysColor32WindowFrame, LerpByteSingle, LerpByteSingle);
}

}  // namespace

bool SizeTrackbarSurface(TMemoryGraphic& G, int32_t Width, int32_t Height) {
  return G.SetSize(std::max(Width, 4), std::max(Height, 4));
}

bool DrawGraphicTrackbar(TMemoryGraphic& G, const TTrackbarLook& Look) {
  if (!G.Clear()) return false;
  const sRect r = TrackbarInnerRect(Look.Orientation, Look.Width, Look.Height, false);
  if (IsDialOrientation(Look.Orientation)) {
    DrawDial(G, Look, r);
  } else {
    DrawGroove(G, Look, r);
  }
  return true;
}

bool DrawLabeledGraphicTrackbar(TMemoryGraphic& G, const TLabeledTrackbarLook& Look) {
  const TTrackbarLook& base = Look.Base;
  if (base.Orientation != gtHorizontal) return DrawGraphicTrackbar(G, base);
  if (!G.Clear()) return false;
  sRect r = TrackbarInnerRect(gtHorizontal, base.Width, base.Height, true);
  // Too small an inner rectangle leaves the surface cleared and still answers true.
  if (r.x1 <= 15 || r.y1 <= 15) return true;

  Fill(G, r, Look.InnerRectBgColor);
  if (Look.Icon != nullptr && !Look.Icon->Empty()) {
    const TPngImage& icon = *Look.Icon;
    (void)DrawPngIcon(G, 0, 1, 16, 16, (icon.Height - 16) / 2, (icon.Width - 16) / 2, icon);
    // With an icon, the frame and bar start 16 pixels further right, past the icon.
    r.x0 += 16;
  }
  (void)G.DrawRectangle(r, 1, SysColor32WindowFrame, LerpByteSingle, LerpByteSingle);
  const bool type1 = Look.Type == TQrTrackbarType::Type1;
  // Type1 repaints the upper half of the framed area with the background, erasing the frame's top
  // edge and upper sides, and its bar then starts at r.y0.
  if (type1) Fill(G, SRectOf(r.x0, r.y0, r.x1, r.y0 + (r.y1 - r.y0) / 2), Look.InnerRectBgColor);

  const sRect b = SRectOf(r.x0 + 1, type1 ? r.y0 : r.y0 + 1, r.x1 - 1, r.y1 - 1);
  if (Look.Type == TQrTrackbarType::Type3) {
    (void)G.FillCheckBoard(b, sSize{2, 1}, Look.BarColor1, Look.BarColor2, LerpByteSingle,
                           LerpByteSingle);
  } else {
    const TBarCornerColors& c = Look.Corners;
    (void)G.FillRectangle(b, c.TopLeft, c.TopRight, c.BottomRight, c.BottomLeft, LerpByteSingle,
                          LerpByteSingle);
  }
  // A minimum width wider than the bar would put the level past its end.
  const int32_t level =
      std::clamp(LabeledBarLevel(b, Look.MinimumWidth, base.Position), b.x0, std::max(b.x0, b.x1));
  // Right of the level the background returns, so the bar shows only up to the level.
  Fill(G, SRectOf(level, b.y0, b.x1, b.y1), Look.InnerRectBgColor);
  if (level > b.x0) {
    // When any bar shows, a half-white line lights its top up to the level and a faint dark line
    // runs along the whole bottom.
    Shade(G, SRectOf(r.x0 + 1, b.y0, level, b.y0 + 1), MakeColor32(255, 255, 255, 128));
    Shade(G, SRectOf(r.x0 + 1, b.y1 - 1, r.x1, b.y1), MakeColor32(0, 0, 0, 40));
  }
  if (Look.Hovered) {
    // Hover draws a 2-pixel highlight at the level, even at the bar's start; otherwise a
    // translucent grey 1-pixel line marks the level only when it is past the start.
    Fill(G, SRectOf(level - 1, b.y0 + 1, level + 1, b.y1), SysColor32Highlight);
  } else if (level > b.x0) {
    Shade(G, SRectOf(level, b.y0, level + 1, b.y1), MakeColor32(192, 192, 192, 128));
  }
  if (Look.Font != nullptr && !Look.Caption.empty()) {
    sRect text = SRectOf(r.x0 + 3, r.y0, r.x1 - 3, r.y1);
    (void)G.DrawText(Look.Caption, text, *Look.Font, SysColor32MenuText, Look.LabelFormat);
  }
  if (base.CenterLine) {
    const int32_t x = r.x0 + (r.x1 - r.x0) / 2;
    const int32_t h = r.y1 - r.y0;
    // The tick rises (h - 1) / 3 pixels from the bottom edge: for h = 19 it covers the 6 rows just
    // above row r.y1 - 1.
    Fill(G, SRectOf(x - 1, r.y1 - 1 - (h - 1) / 3, x, r.y1 - 1), SysColor32WindowFrame);
  }
  return true;
}
