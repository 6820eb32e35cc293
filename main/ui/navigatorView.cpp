/*
 * Works out where the document thumbnail sits in the control (Layout) and where the view frame
 * lies on it (CalcBorder), then composes the control's picture in FImage from the thumbnail
 * FPreview, the frame and a surround (Redraw). Each setter stores its value and then redoes these
 * steps in order. Layout comes first because FRate and FPreviewRect feed CalcBorder, and
 * CalcBorder's FBorderPos feeds Redraw. FState collects the pending work bits, and Redraw clears
 * them. The mouse handlers run a drag state machine in FDragState and turn control points into
 * centre and rotation changes through SetDisplayCenter and SetDisplayRotation.
 */
#include "main/ui/navigatorView.h"

#include <algorithm>
#include <cmath>

#include "main/ui/appearance.h"

namespace {

Cardinal ToCardinal(TColor32 c) {
  return c.bgra();
}

bool SameRect(const sRect& a, const sRect& b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// Rotates p about `about` by the angle whose cosine is c and sine is s.
TPointSingle Turn(TPointSingle p, TPointSingle about, float c, float s) {
  const float x = p.x - about.x, y = p.y - about.y;
  return TPointSingle{about.x + x * c - y * s, about.y + x * s + y * c};
}

}  // namespace

// The picture starts at 1x1 in the face colour, until SetControlSize gives it the control's size.
TNavigatorView::TNavigatorView() : FBorderColor(SysColor32Highlight), FImage(1, 1) {
  FImage.PixelFill(ToCardinal(SysColor32BtnFace));
}

sRect TNavigatorView::GetInnerRect() const {
  sRect r;
  // Inset by 2 on each side, which matches the -4 in GetInnerWidth and GetInnerHeight.
  r.x0 = FPreviewRect.x0 + 2, r.y0 = FPreviewRect.y0 + 2;
  r.x1 = FPreviewRect.x1 - 2, r.y1 = FPreviewRect.y1 - 2;
  return r;
}

bool TNavigatorView::Layout() {
  // With no document size there is no ratio to fit, so the rectangle and rates stay as they were.
  if (FDisplaySize.x <= 0 || FDisplaySize.y <= 0) return false;
  const int64_t cx = FDisplaySize.x, cy = FDisplaySize.y;
  int32_t fw = FForceSize.x, fh = FForceSize.y;
  // The forced size keeps its longer side and shrinks the other to the document's ratio. For a
  // force of 32x32 and a display of 1000x500, fh = int(32*500/1000 + 0.5) = 16.
  if (cx < cy) {
    fw = int32_t(float(cx * fw) / float(cy) + 0.5f);
  } else {
    fh = int32_t(float(fh * cy) / float(cx) + 0.5f);
  }
  int32_t ow = FWidth, oh = FHeight;
  // The forced size is used only when it fits inside the control together with its 4-pixel
  // surround; otherwise the control's own size is fitted.
  if (FUseForce && fw + 4 <= FWidth && fh + 4 <= FHeight) {
    ow = fw + 4;
    oh = fh + 4;
  }
  // At least 5 leaves an inner part of at least 1 pixel, so the rates below stay above 0 for a
  // positive document size.
  ow = std::max(ow, 5);
  oh = std::max(oh, 5);
  const float rx = float(ow - 4) / float(cx);
  const float ry = float(oh - 4) / float(cy);
  // The smaller rate wins so that the whole document fits, and the other side then shrinks to the
  // document's ratio. For a 1000x500 display in a 204x154 control: rx = 0.2 and ry = 0.3, so FRate
  // is 0.2, oh = 100 + 4 = 104, and the rectangle becomes 0,25 .. 204,129.
  if (rx < ry) {
    FRate = rx;
    oh = std::max(int32_t(float(cy) * FRate) + 4, 5);
  } else {
    FRate = ry;
    ow = std::max(int32_t(float(cx) * FRate) + 4, 5);
  }
  // Window pixels divided by the scale give document pixels, and FRate turns those into thumbnail
  // pixels, so the frame's size uses FRate / scale.
  FBorderRate = FRate / FDisplayScale;
  sRect r;
  // Centred by integer division, so an odd spare pixel goes to the right or bottom.
  r.x0 = (FWidth - ow) / 2;
  r.y0 = (FHeight - oh) / 2;
  r.x1 = r.x0 + ow;
  r.y1 = r.y0 + oh;
  // An unchanged rectangle returns false without calling CalcBorder, even though the rates were
  // recomputed. That is why callers put the frame anew themselves in that case.
  if (SameRect(r, FPreviewRect)) return false;
  FPreviewRect = r;
  CalcBorder();
  return true;
}

void TNavigatorView::LayoutChanged() {
  (void)FPreview.Resize(std::max(GetInnerWidth(), 0), std::max(GetInnerHeight(), 0));
  // Until the owner draws the thumbnail the new one shows the face colour,
  // never what the memory held.
  if (FPreview.isEnable()) FPreview.PixelFill(ToCardinal(SysColor32BtnFace));
  if (OnResize) OnResize();
}

void TNavigatorView::SetControlSize(int32_t AWidth, int32_t AHeight) {
  FWidth = AWidth;
  FHeight = AHeight;
  // A size below 5 is stored, but the picture, the layout and OnResize are left alone.
  if (AWidth < 5 || AHeight < 5) return;
  // The same size as the picture causes no relayout and no OnResize.
  if (FImage.isEnable() && FImage.Width() == AWidth && FImage.Height() == AHeight) return;
  (void)FImage.Resize(AWidth, AHeight);
  if (FImage.isEnable()) FImage.PixelFill(ToCardinal(SysColor32BtnFace));
  if (Layout()) {
    (void)FPreview.Resize(std::max(GetInnerWidth(), 0), std::max(GetInnerHeight(), 0));
    if (FPreview.isEnable()) FPreview.PixelFill(ToCardinal(SysColor32BtnFace));
  }
  // OnResize fires here whether or not the layout changed.
  if (OnResize) OnResize();
}

void TNavigatorView::SetHasWindow(bool AValue) {
  if (AValue == FHasWindow) return;
  FHasWindow = AValue;
  if (OnResize) OnResize();
}

void TNavigatorView::SetClientSize(sSize AValue) {
  if (AValue.x == FClientSize.x && AValue.y == FClientSize.y) return;
  FClientSize = AValue;
  if (Layout()) {
    LayoutChanged();
  } else {
    // The frame's size follows the window's even when the thumbnail stays.
    CalcBorder();
    UpdatePreview(psModifyBorder);
  }
}

void TNavigatorView::SetDisplaySize(sSize AValue) {
  if (AValue.x == FDisplaySize.x && AValue.y == FDisplaySize.y) return;
  FDisplaySize = AValue;
  if (Layout()) {
    LayoutChanged();
  } else {
    // The frame depends on the document size through FRate, so it is put anew even when the
    // rectangle stays.
    CalcBorder();
    UpdatePreview(psModifyBorder);
  }
}

void TNavigatorView::SetUseForce(bool AValue) {
  if (AValue == FUseForce) return;
  FUseForce = AValue;
  if (Layout()) LayoutChanged();
}

void TNavigatorView::SetForceSize(sSize AValue) {
  // Force sizes below 5 are rejected, keeping the forced rectangle above the 5-pixel minimum that
  // Layout enforces.
  if (AValue.x < 5 || AValue.y < 5) return;
  if (AValue.x == FForceSize.x && AValue.y == FForceSize.y) return;
  FForceSize = AValue;
  if (Layout()) LayoutChanged();
}

void TNavigatorView::SetDisplayCenter(TPoint AValue) {
  if (AValue.x == FDisplayCenter.x && AValue.y == FDisplayCenter.y) return;
  FDisplayCenter = AValue;
  // The corners are computed before the redraw so it draws the new frame, and the event fires
  // last, once the picture already shows it.
  CalcBorder();
  UpdatePreview(psModifyBorder);
  if (OnDisplayCenterChange) OnDisplayCenterChange(AValue.x, AValue.y);
}

void TNavigatorView::SetDisplayScale(float AValue) {
  // A scale of 0 or less (or NaN) has no frame; kept out so the frame's
  // arithmetic never divides by it.
  if (AValue == FDisplayScale || !(AValue > 0.0f)) return;
  FDisplayScale = AValue;
  // FBorderRate is refreshed here because Layout sets it only when it runs.
  FBorderRate = FRate / AValue;
  CalcBorder();
  UpdatePreview(psModifyBorder);
}

void TNavigatorView::SetDisplayRotation(float AValue) {
  if (AValue == FDisplayRotation || !std::isfinite(AValue)) return;
  FDisplayRotation = AValue;
  // Cached for CalcBorder, which turns every corner with them.
  FDisplayCos = std::cos(AValue);
  FDisplaySin = std::sin(AValue);
  CalcBorder();
  UpdatePreview(psModifyBorder);
  if (OnDisplayRotationChange) OnDisplayRotationChange(AValue);
}

void TNavigatorView::CalcBorder() {
  // The frame's centre is the view centre scaled by FRate from the inner origin. Its corners are
  // the half-window offsets, turned by the rotation and scaled by FBorderRate. With inner origin
  // (2,27), centre (500,250), FRate 0.2, a 101x51 client, scale 1 and no rotation: o = (102,77),
  // hx = 50, hy = 25, corner 0 = (92,72) and corner 2 = (112,82).
  const sRect in = GetInnerRect();
  const TPointSingle o{float(in.x0) + float(FDisplayCenter.x) * FRate,
                       float(in.y0) + float(FDisplayCenter.y) * FRate};
  const float hx = float(FClientSize.x - 1) / 2.0f;
  const float hy = float(FClientSize.y - 1) / 2.0f;
  // Corners in the order top-left, top-right, bottom-right, bottom-left, which Redraw joins in
  // turn and closes with (k + 1) & 3.
  const float sx[4] = {-hx, hx, hx, -hx};
  const float sy[4] = {-hy, -hy, hy, hy};
  for (int32_t k = 0; k < 4; ++k) {
    const float x = sx[k] * FDisplayCos - sy[k] * FDisplaySin;
    const float y = sx[k] * FDisplaySin + sy[k] * FDisplayCos;
    FBorderPos[k] = TPointSingle{o.x + FBorderRate * x, o.y + FBorderRate * y};
  }
}

void TNavigatorView::UpdatePreview(TPreviewStatus AState) {
  FState = AState;
  Redraw();
}

void TNavigatorView::Redraw() {
  // Without a picture, the pending work is dropped.
  if (!FImage.isEnable()) {
    FState = 0;
    return;
  }
  // Without a window the picture is plain face colour. The pending work is dropped too, so a later
  // UpdatePreview has to ask for it again.
  if (!FHasWindow) {
    FImage.PixelFill(ToCardinal(SysColor32BtnFace));
    FState = 0;
    PictureChanged();
    return;
  }
  if (FState == 0) return;
  const sRect in = GetInnerRect();
  // The thumbnail is redrawn only on psModifyImage. Otherwise the kept FPreview is copied again,
  // which also wipes the previous frame lines before the new ones are drawn.
  if ((FState & psModifyImage) != 0 && OnDrawImage)
    OnDrawImage(FPreview, GetInnerWidth(), GetInnerHeight());
  if (FPreview.isEnable()) (void)FImage.copyArea(in.x0, in.y0, FPreview);
  if ((FState & psModifyBorder) != 0) {
    const Cardinal col = ToCardinal(FBorderColor);
    // Lines are antialiased only when the frame is turned, so an axis-aligned frame keeps sharp
    // pixel lines.
    const bool aa = FDisplayRotation != 0.0f;
    for (int32_t k = 0; k < 4; ++k) {
      const TPointSingle a = FBorderPos[k], b = FBorderPos[(k + 1) & 3];
      FImage.DrawLine(a.x, a.y, b.x, b.y, col, aa);
    }
    // A dot at the middle of the top edge (corners 0 and 1) shows which side is up when the frame
    // is turned.
    const TPointSingle top{(FBorderPos[0].x + FBorderPos[1].x) / 2.0f,
                           (FBorderPos[0].y + FBorderPos[1].y) / 2.0f};
    FImage.DrawCircle(top.x, top.y, 2.0f, col, 1.0f, true, false);
  }
  // The surround: the face colour outside the preview rectangle, a sunken
  // edge on it and a frame just inside.
  const int32_t w = FImage.Width(), h = FImage.Height();
  const Cardinal face = ToCardinal(SysColor32BtnFace);
  const sRect& p = FPreviewRect;
  // Bands given as x, y, w, h: above, below, left of and right of the preview rectangle. They are
  // filled after the frame, so frame lines reaching outside the rectangle are covered.
  const sBox parts[4] = {{{{0, 0, w, p.y0}}},
                         {{{0, p.y1, w, h - p.y1}}},
                         {{{0, p.y0, p.x0, p.y1 - p.y0}}},
                         {{{p.x1, p.y0, w - p.x1, p.y1 - p.y0}}}};
  for (sBox b : parts) {
    if (b.w > 0 && b.h > 0) (void)FImage.fillBox(b, face);
  }
  sBox edge;
  edge.x = p.x0, edge.y = p.y0, edge.w = p.x1 - p.x0, edge.h = p.y1 - p.y0;
  // The edge and frame are drawn last, over the 2 surround pixels, so no frame line shows there.
  FImage.drawBox(edge, ToCardinal(SysColor32BtnShadow), ToCardinal(SysColor32BtnHighlight), 255);
  sBox frame;
  frame.x = edge.x + 1, frame.y = edge.y + 1, frame.w = edge.w - 2, frame.h = edge.h - 2;
  FImage.drawBox(frame, ToCardinal(SysColor32WindowFrame), 255);
  // The pending work is cleared only after a full composition.
  FState = 0;
  PictureChanged();
}

// Converts to document coordinates by removing the inner origin and dividing by FRate. The margin
// is half the difference between the frame's extent (corner 0 to corner 2) and the thumbnail's. A
// frame 300 wide on a 200-wide thumbnail gives mx = 50, so a runs from -50 to 250.
TPoint TNavigatorView::PointToCenter(TPointSingle P) const {
  const sRect in = GetInnerRect();
  const float a = P.x - float(in.x0);
  const float b = P.y - float(in.y0);
  const float iw = float(GetInnerWidth()), ih = float(GetInnerHeight());
  const float mx = std::fabs(std::fabs(FBorderPos[2].x - FBorderPos[0].x) - iw) / 2.0f;
  const float my = std::fabs(std::fabs(FBorderPos[2].y - FBorderPos[0].y) - ih) / 2.0f;
  const float x = std::clamp(a, -mx, iw + mx) / FRate;
  const float y = std::clamp(b, -my, ih + my) / FRate;
  // Kept within 32 bits whatever the rate: a far point is still a point.
  const auto whole = [](float v) { return int32_t(std::clamp(v, -2147483520.0f, 2147483520.0f)); };
  return TPoint{whole(x), whole(y)};
}

bool TNavigatorView::PointInBorder(TPointSingle P) const {
  // A turned frame and P are turned back about the frame's middle, which restores corner 0 to
  // top-left and corner 2 to bottom-right. The test is then an axis-aligned box check.
  TPointSingle c0 = FBorderPos[0], c2 = FBorderPos[2];
  if (FDisplayRotation != 0.0f) {
    const TPointSingle mid{(c0.x + c2.x) / 2.0f, (c0.y + c2.y) / 2.0f};
    const float c = std::cos(-FDisplayRotation), s = std::sin(-FDisplayRotation);
    c0 = Turn(c0, mid, c, s);
    c2 = Turn(c2, mid, c, s);
    P = Turn(P, mid, c, s);
  }
  return c0.x <= P.x && P.x <= c2.x && c0.y <= P.y && P.y <= c2.y;
}

float TNavigatorView::AngleOf(TPointSingle P) const {
  const int32_t cx = (FPreviewRect.x0 + FPreviewRect.x1) / 2;
  const int32_t cy = (FPreviewRect.y0 + FPreviewRect.y1) / 2;
  // atan2 with x first measures from the downward +y axis toward +x. A point straight to the right
  // of the centre gives pi/2, which CounterRotate negates.
  const float a = std::atan2(P.x - float(cx), P.y - float(cy));
  return CounterRotate ? -a : a;
}

bool TNavigatorView::InInner(TPointSingle P) const {
  const sRect in = GetInnerRect();
  return P.x >= float(in.x0) && P.x < float(in.x1) && P.y >= float(in.y0) && P.y < float(in.y1);
}

bool TNavigatorView::MouseDown(TNavigatorButton AButton, TPointSingle P, bool AAlt,
                               TNavigatorCursor& ACursor) {
  // A press while a drag runs, or outside the thumbnail, is not taken.
  if (FDragState != pdsNone || !InInner(P)) return false;
  FLastPosition = P;
  FDraged = false;
  // The right button or Alt starts a rotation. FLastRotation holds the press angle less the
  // current rotation, which MouseMove combines with the pointer's angle.
  if (AButton == TNavigatorButton::Right || AAlt) {
    FDragState = pdsRotation;
    FLastRotation = AngleOf(P) - FDisplayRotation;
    ACursor = TNavigatorCursor::Arrow;
    return true;
  }
  ACursor = TNavigatorCursor::Grabber;
  // A press on the frame keeps its offset from the frame's middle so the frame does not jump to
  // the pointer. A press beside the frame moves the centre to the pointer at once.
  if (PointInBorder(P)) {
    FDragState = pdsInnerBorderMove;
    FBorderCenterDiffPos = TPointSingle{P.x - (FBorderPos[0].x + FBorderPos[2].x) / 2.0f,
                                        P.y - (FBorderPos[0].y + FBorderPos[2].y) / 2.0f};
  } else {
    FDragState = pdsOuterBorderMove;
    SetDisplayCenter(PointToCenter(P));
  }
  return true;
}

TNavigatorCursor TNavigatorView::MouseMove(TPointSingle P, bool AAlt, bool ARightHeld) {
  switch (FDragState) {
    case pdsNone:
      // With no drag, Alt or the right button shows the arrow that a rotation press would use.
      if (AAlt || ARightHeld) return TNavigatorCursor::Arrow;
      return PointInBorder(P) ? TNavigatorCursor::Grabber : TNavigatorCursor::Fingertip;
    case pdsInnerBorderMove:
      SetDisplayCenter(
          PointToCenter(TPointSingle{P.x - FBorderCenterDiffPos.x, P.y - FBorderCenterDiffPos.y}));
      return TNavigatorCursor::Grabber;
    case pdsOuterBorderMove:
      SetDisplayCenter(PointToCenter(P));
      return TNavigatorCursor::Grabber;
    case pdsRotation:
      // Rotation starts only once the pointer passes the drag threshold with Alt or the right
      // button held. Until then, moves change nothing.
      if (!FDraged && (AAlt || ARightHeld) &&
          (std::fabs(P.x - FLastPosition.x) > float(DragThreshold.x) ||
           std::fabs(P.y - FLastPosition.y) > float(DragThreshold.y))) {
        FDraged = true;
      }
      if (FDraged) SetDisplayRotation(FLastRotation - AngleOf(P));
      return TNavigatorCursor::Arrow;
  }
  return TNavigatorCursor::Arrow;
}

bool TNavigatorView::MouseUp(TNavigatorButton AButton) {
  const bool rotating = FDragState == pdsRotation;
  const bool moved = FDraged;
  FDragState = pdsNone;
  FDraged = false;
  // A rotation press released without dragging sets the rotation back to 0.
  if (rotating && !moved) SetDisplayRotation(0.0f);
  return rotating && AButton == TNavigatorButton::Right;
}
