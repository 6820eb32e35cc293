/*
 * Maps a cell's size and a point to a part, and keeps, notifies and draws the colours of the
 * picker and twin cells. Colour writes go through StoreSelectColor or StorePickupColor, which
 * return early when IsEqualPickerColor reports no change and otherwise run ChangeRebuildPaint:
 * OnChange, then RebuildImage, then OnPaint. Drawing and hit testing both use TwinColorCellRects,
 * so clicks land on the square that is painted. The twin model's FStatus bits send foreground and
 * background reads and writes to the pickup colours until an end call copies them into the
 * committed ones.
 */
#include "main/toolwindow/colorCells.h"

#include <algorithm>

#include "main/ui/appearance.h"

namespace {

// Turns position and size into x0, y0, x1, y1; for example RectWH(3, 2, 10, 5) gives {3, 2, 13,
// 7}.
sRect RectWH(int32_t X, int32_t Y, int32_t W, int32_t H) {
  return sRect{X, Y, X + W, Y + H};
}

// Half-open: left and top edges are inside, right and bottom are outside, so two rectangles that
// touch never both claim a pixel.
bool RectHas(const sRect& R, TPoint P) {
  return P.x >= R.x0 && P.x < R.x1 && P.y >= R.y0 && P.y < R.y1;
}

// Opaque fills: the surface takes the colour as it is.
void FillOpaque(TMemoryGraphic& G, const sRect& R, TColor32 C) {
  (void)G.FillRectangle(R, C, BlendCopy, BlendCopy);
}

// One square of a twin cell: an outer and an inner one-pixel outline (the
// highlight pair for the active part), the colour inside.
void DrawTwinSquare(TMemoryGraphic& G, const sRect& R, bool AActive, TColor32 AColor) {
  (void)G.DrawRectangle(R, 1, AActive ? SysColor32Highlight : SysColor32GrayText, BlendCopy,
                        BlendCopy);
  // The inner outline is inset by one pixel and the fill by two, so both outlines stay visible; a
  // square 4 pixels wide gets an empty fill.
  const sRect inner{R.x0 + 1, R.y0 + 1, R.x1 - 1, R.y1 - 1};
  (void)G.DrawRectangle(inner, 1, AActive ? SysColor32HighlightText : SysColor32BtnFace, BlendCopy,
                        BlendCopy);
  FillOpaque(G, sRect{R.x0 + 2, R.y0 + 2, R.x1 - 2, R.y1 - 2}, AColor);
}

// The swap glyph: the arrow set's left-and-right arrows, normal state.
constexpr int32_t kSwapGlyphKind = 5;

}  // namespace

// ---- Parts and geometry ----

TPickerColorCellPart PickerColorCellPartAt(int32_t AWidth, int32_t AHeight, bool ADrawInitialColor,
                                           TPoint APoint) {
  // For a width of 20, only x from 2 to 18 counts as part of the cell; the same holds for y
  // against the height.
  if (APoint.x <= 1 || APoint.x > AWidth - 2 || APoint.y <= 1 || APoint.y > AHeight - 2) {
    return pccNonClient;
  }
  if (!ADrawInitialColor) return pccSelectColor;
  // For a height of 20, y from 2 to 9 is the initial colour and y from 10 to 18 is the selected
  // colour.
  return APoint.y < AHeight / 2 ? pccInitialColor : pccSelectColor;
}

TTwinColorCellRects TwinColorCellRects(int32_t AWidth, int32_t AHeight) {
  // For a 30 x 24 cell, a = 10 and b = 8. That gives foreground {0,0,20,16}, background
  // {10,8,30,24} and swap corner {20,0,30,8}.
  const int32_t a = AWidth / 3;
  const int32_t b = AHeight / 3;
  return TTwinColorCellRects{RectWH(0, 0, AWidth - a, AHeight - b),
                             RectWH(a, b, AWidth - a, AHeight - b), RectWH(AWidth - a, 0, a, b)};
}

TTwinColorCellPart TwinColorCellPartAt(int32_t AWidth, int32_t AHeight, TPoint APoint) {
  const TTwinColorCellRects r = TwinColorCellRects(AWidth, AHeight);
  // Order matters: the overlap of the two squares, {10,8,20,16} in the 30 x 24 example, goes to
  // the foreground. A point such as (25,4) misses both squares and reaches the swap corner.
  if (RectHas(r.foreground, APoint)) return tccForegroundColor;
  if (RectHas(r.background, APoint)) return tccBackgroundColor;
  if (RectHas(r.exchange, APoint)) return tccExchangeColor;
  return tccNonClient;
}

bool TwinColorCellShowsGlyph(int32_t AWidth, int32_t AHeight) {
  // At 33 x 33 both thirds are 11, so the glyph shows; at 30 x 30 they are 10, so it does not.
  return AWidth / 3 > 10 && AHeight / 3 > 10;
}

// ---- TCustomColorCellModel ----

void TCustomColorCellModel::SetSize(int32_t AWidth, int32_t AHeight) {
  // Stored without comparing to the old size. Only RebuildImage runs, with no OnPaint, so the new
  // picture appears when the control repaints.
  FWidth = AWidth;
  FHeight = AHeight;
  (void)RebuildImage();
}

bool TCustomColorCellModel::RebuildImage() {
  return FHasParent;
}

void TCustomColorCellModel::StoreSelectColor(const TColorPickerValue& AValue) {
  // A result of 0 means equal, so setting the same colour twice stores and notifies only once.
  if (IsEqualPickerColor(FSelectColor.GetColors(), AValue) == 0) return;
  FSelectColor.SetColors(AValue);
  ChangeRebuildPaint();
}

void TCustomColorCellModel::StorePickupColor(const TColorPickerValue& AValue) {
  if (IsEqualPickerColor(FPickupColor.GetColors(), AValue) == 0) return;
  FPickupColor.SetColors(AValue);
  ChangeRebuildPaint();
}

// Base setters only forward to the stores; the twin cell overrides SetSelectColor to route by its
// active part.
void TCustomColorCellModel::SetSelectColor(const TColorPickerValue& AValue) {
  StoreSelectColor(AValue);
}

TColorPickerValue TCustomColorCellModel::GetSelectColor() const {
  return FSelectColor.GetColors();
}

void TCustomColorCellModel::SetPickupColor(const TColorPickerValue& AValue) {
  StorePickupColor(AValue);
}

TColorPickerValue TCustomColorCellModel::GetPickupColor() const {
  return FPickupColor.GetColors();
}

// Listeners see the new colour before the image is rebuilt.
void TCustomColorCellModel::ChangeRebuildPaint() {
  if (OnChange) OnChange();
  RebuildPaint();
}

void TCustomColorCellModel::RebuildPaint() {
  (void)RebuildImage();
  Paint();
}

void TCustomColorCellModel::Paint() {
  if (OnPaint) OnPaint();
}

// ---- TPickerColorCellModel ----

TPickerColorCellModel::TPickerColorCellModel() = default;

// Unlike the base, the picker redraws, because the disabled overlay changes the picture; no
// OnChange fires.
void TPickerColorCellModel::SetEnabled(bool AValue) {
  TCustomColorCellModel::SetEnabled(AValue);
  RebuildPaint();
}

bool TPickerColorCellModel::RebuildImage() {
  // A minimum of 6 leaves at least 2 x 2 pixels for colour inside the 2-pixel frame.
  const int32_t w = std::max(Width(), 6);
  const int32_t h = std::max(Height(), 6);
  // The surface is reallocated only when its size changes or it is not prepared; if that fails,
  // nothing is drawn and false is returned.
  if ((FImage.Width() != w || FImage.Height() != h || !FImage.GetPrepared()) &&
      !FImage.SetSize(w, h)) {
    return false;
  }
  const sRect whole{0, 0, w, h};
  (void)FImage.DrawRectangle(whole, 1, SysColor32BtnShadow, SysColor32BtnHighlight, BlendCopy,
                             BlendCopy);
  (void)FImage.DrawRectangle(sRect{1, 1, w - 1, h - 1}, 1, SysColor32WindowFrame, BlendCopy,
                             BlendCopy);
  const TColor32 select = FSelectColor.GetColor32();
  if (FDrawInitialColor) {
    // For h = 20, split = 2 + 8 = 10: the initial colour fills rows 2 to 9 and the selected colour
    // rows 10 to 17, which matches the hit test's y < 10.
    const int32_t split = 2 + (h - 4) / 2;
    FillOpaque(FImage, sRect{2, 2, w - 2, split}, FInitialColor.GetColor32());
    FillOpaque(FImage, sRect{2, split, w - 2, h - 2}, select);
  } else {
    FillOpaque(FImage, sRect{2, 2, w - 2, h - 2}, select);
  }
  // Drawn last and over the whole surface, border included, so the disabled look covers
  // everything.
  if (!Enabled()) {
    (void)FImage.FillRectangle(whole, SysColor32BtnFaceTwoThirds, LerpByteSingle, BlendKeep);
  }
  return true;
}

void TPickerColorCellModel::SetInitialColor(const TColorPickerValue& AValue) {
  // Only redrawn, with no OnChange, because the initial colour is shown but not edited.
  if (IsEqualPickerColor(FInitialColor.GetColors(), AValue) == 0) return;
  FInitialColor.SetColors(AValue);
  RebuildPaint();
}

void TPickerColorCellModel::SetDrawInitialColor(bool AValue) {
  if (AValue == FDrawInitialColor) return;
  FDrawInitialColor = AValue;
  RebuildPaint();
}

TPickerColorCellPart TPickerColorCellModel::GetPartFromPoint(TPoint APoint) const {
  return PickerColorCellPartAt(Width(), Height(), FDrawInitialColor, APoint);
}

bool TPickerColorCellModel::PressOpensDialog(TPoint APoint) const {
  // Presses on the two-pixel border never open the dialog, and with FCallPickerDialog off no press
  // does.
  return FCallPickerDialog && GetPartFromPoint(APoint) != pccNonClient;
}

// ---- TTwinColorCellModel ----

TTwinColorCellModel::TTwinColorCellModel() {
  // Both background colours start at RGB (1, 1, 1); the foreground colours keep their start value.
  FBackgroundColor.SetRGB(1, 1, 1);
  FBGPickupColor.SetRGB(1, 1, 1);
}

bool TTwinColorCellModel::RebuildImage() {
  if (!HasParent()) return false;
  const int32_t w = std::max(Width(), 8);
  const int32_t h = std::max(Height(), 8);
  // The colour is set first so both a freshly sized surface and Clear fill with the button face.
  FImage.SetColor(SysColor32BtnFace);
  if (FImage.Width() != w || FImage.Height() != h || !FImage.GetPrepared()) {
    if (!FImage.SetSize(w, h)) return false;
  } else {
    (void)FImage.Clear();
  }
  // The rectangles come from the control size, not the clamped surface, so a cell under 8 pixels
  // draws into the top-left of a larger surface.
  const TTwinColorCellRects r = TwinColorCellRects(Width(), Height());
  const bool bgPickup = (FStatus & TwinColorCelStateBit(tccsPickupBackgroundColor)) != 0;
  const bool fgPickup = (FStatus & TwinColorCelStateBit(tccsPickupForegroundColor)) != 0;
  // The background is drawn first so the foreground square lies over the overlap, matching the hit
  // test's priority.
  DrawTwinSquare(FImage, r.background, FActivePart == tccBackgroundColor,
                 (bgPickup ? FBGPickupColor : FBackgroundColor).GetColor32());
  DrawTwinSquare(FImage, r.foreground, FActivePart == tccForegroundColor,
                 (fgPickup ? FPickupColor : FSelectColor).GetColor32());
  if (TwinColorCellShowsGlyph(Width(), Height())) {
    const TMemoryGraphic& glyph = AppearanceManager().GetArrowImage(kSwapGlyphKind, gsNone);
    (void)FImage.BlendImage(w - glyph.Width(), 0, glyph.Width(), glyph.Height(), glyph, 0, 0,
                            LerpByteSingle, BlendKeep);
  }
  return true;
}

void TTwinColorCellModel::SetSelectColor(const TColorPickerValue& AValue) {
  if (FActivePart == tccBackgroundColor) {
    SetBackgroundColor(AValue);
  } else {
    SetForegroundColor(AValue);
  }
}

TColorPickerValue TTwinColorCellModel::GetSelectColor() const {
  return FActivePart == tccBackgroundColor ? GetBackgroundColor() : GetForegroundColor();
}

void TTwinColorCellModel::SetActivate(bool AValue) {
  if (AValue == FActivate) return;
  FActivate = AValue;
  // Deactivating clears the part without OnActivePartChange or a redraw.
  if (!AValue) {
    FActivePart = tccNonClient;
  } else if (FActivePart == tccNonClient) {
    // FActivate is already true here; otherwise SetActivePart would return early.
    SetActivePart(tccForegroundColor);
  }
}

void TTwinColorCellModel::SetActivePart(TTwinColorCellPart APart) {
  if (!FActivate || APart == tccNonClient || APart == FActivePart) return;
  FActivePart = APart;
  if (OnActivePartChange) OnActivePartChange();
  RebuildPaint();
}

TColorPickerValue TTwinColorCellModel::GetForegroundColor() const {
  return (FStatus & TwinColorCelStateBit(tccsPickupForegroundColor)) != 0
             ? FPickupColor.GetColors()
             : FSelectColor.GetColors();
}

void TTwinColorCellModel::SetForegroundColor(const TColorPickerValue& AValue) {
  if ((FStatus & TwinColorCelStateBit(tccsPickupForegroundColor)) != 0) {
    StorePickupColor(AValue);
  } else {
    StoreSelectColor(AValue);
  }
}

TColorPickerValue TTwinColorCellModel::GetBackgroundColor() const {
  return (FStatus & TwinColorCelStateBit(tccsPickupBackgroundColor)) != 0
             ? FBGPickupColor.GetColors()
             : FBackgroundColor.GetColors();
}

void TTwinColorCellModel::SetBackgroundColor(const TColorPickerValue& AValue) {
  TColorManager& target = (FStatus & TwinColorCelStateBit(tccsPickupBackgroundColor)) != 0
                              ? FBGPickupColor
                              : FBackgroundColor;
  if (IsEqualPickerColor(target.GetColors(), AValue) == 0) return;
  target.SetColors(AValue);
  ChangeRebuildPaint();
}

void TTwinColorCellModel::SetSelectColors(TColorPickerSpace ASpace, float V1, float V2, float V3) {
  // This writes the committed colours even while a preview runs, and does not compare, so it
  // always notifies.
  TColorManager& target = FActivePart == tccBackgroundColor ? FBackgroundColor : FSelectColor;
  target.SetValues(ASpace, V1, V2, V3);
  ChangeRebuildPaint();
}

void TTwinColorCellModel::ExchangeColors() {
  // The pickup colours are untouched, and the swap notifies even when both colours are equal.
  const TColorPickerValue foreground = FSelectColor.GetColors();
  FSelectColor.SetColors(FBackgroundColor.GetColors());
  FBackgroundColor.SetColors(foreground);
  ChangeRebuildPaint();
}

void TTwinColorCellModel::StartPickupForeground() {
  // The whole status is replaced, so starting one preview drops the other's bit without committing
  // it; nothing is notified.
  FStatus = TwinColorCelStateBit(tccsPickupForegroundColor);
}

void TTwinColorCellModel::StartPickupBackground() {
  FStatus = TwinColorCelStateBit(tccsPickupBackgroundColor);
}

void TTwinColorCellModel::EndPickupForeground() {
  EndPickup(tccsPickupForegroundColor);
}

void TTwinColorCellModel::EndPickupBackground() {
  EndPickup(tccsPickupBackgroundColor);
}

void TTwinColorCellModel::EndPickup(TTwinColorCelState AEnding) {
  // Every running preview is committed, not only AEnding's. For example, EndPickupBackground
  // during a foreground preview copies the foreground pickup colour but leaves its bit set.
  if ((FStatus & TwinColorCelStateBit(tccsPickupForegroundColor)) != 0) {
    FSelectColor.SetColors(FPickupColor.GetColors());
  }
  if ((FStatus & TwinColorCelStateBit(tccsPickupBackgroundColor)) != 0) {
    FBackgroundColor.SetColors(FBGPickupColor.GetColors());
  }
  FStatus = TTwinColorCelStatus(FStatus & ~TwinColorCelStateBit(AEnding));
  ChangeRebuildPaint();
}

TTwinColorCellPart TTwinColorCellModel::GetPartFromPoint(TPoint APoint) const {
  return TwinColorCellPartAt(Width(), Height(), APoint);
}

void TTwinColorCellModel::LeftButtonDown(TPoint APoint) {
  const TTwinColorCellPart part = GetPartFromPoint(APoint);
  // Activation is ignored while inactive, but a click on the swap corner swaps either way.
  if (part == tccForegroundColor || part == tccBackgroundColor) {
    SetActivePart(part);
  } else if (part == tccExchangeColor) {
    ExchangeColors();
  }
}

bool TTwinColorCellModel::DoubleClickOpensDialog(TPoint APoint) const {
  return GetPartFromPoint(APoint) == FActivePart;
}
