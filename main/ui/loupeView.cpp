/*
 * Renders the loupe picture into FImage. The size, magnification and grid setters each reset it to
 * the empty frame through ClearImage. DrawImages fills the area inside the two-pixel frame with
 * the turned, scaled neighbourhood of a source point, then lays the chosen background behind it.
 * Both drawing paths end in PictureChanged so the control repaints. SetBackground and SetBGStatus
 * only store a value that the next DrawImages reads.
 */
#include "main/ui/loupeView.h"

#include <algorithm>
#include <cmath>

#include "main/raster/pixelMix.h"
#include "main/ui/appearance.h"

namespace {

constexpr Cardinal kEmptyGrey = 0xFFCCCCCCu;
constexpr Cardinal kWhite = 0xFFFFFFFFu;
// Checker cells of 8 x 8 counted from the loupe's top-left corner: the light
// grey where column + row is odd.
constexpr Cardinal kCheckEven = 0xFFC8C8C8u;
constexpr Cardinal kCheckOdd = 0xFFE0E0E0u;
constexpr Cardinal kBlack = 0xFF000000u;

Cardinal ToCardinal(TColor32 c) {
  return c.bgra();
}

}  // namespace

void TLoupeView::SetSize(int32_t AWidth, int32_t AHeight) {
  // The isEnable test makes an unchanged size still resize when there is no picture yet: the first
  // SetSize(0, 0) still builds a 4 x 4 image.
  if (AWidth == FWidth && AHeight == FHeight && FImage.isEnable()) return;
  FWidth = AWidth;
  FHeight = AHeight;
  (void)FImage.Resize(std::max(AWidth, 4), std::max(AHeight, 4));
  ClearImage();
}

void TLoupeView::SetMagnification(float AValue) {
  // NaN compares unequal to everything, so the equality test alone would let it through; isfinite
  // keeps the old value for NaN and infinities.
  if (AValue == FMagnification || !std::isfinite(AValue)) return;
  FMagnification = AValue;
  ClearImage();
}

void TLoupeView::SetGrid(bool AValue) {
  if (AValue == FGrid) return;
  FGrid = AValue;
  ClearImage();
}

void TLoupeView::SetBGStatus(bool ACanvasVisible, bool ACheckBoardVisible) {
  FBackground = ACanvasVisible ? lbCanvas : ACheckBoardVisible ? lbTransparent : lbNone;
}

void TLoupeView::ClearImage() {
  if (FImage.isEnable()) {
    FImage.PixelFill(kEmptyGrey);
    FImage.drawEdge(ToCardinal(SysColor32BtnShadow), ToCardinal(SysColor32BtnHighlight), 255);
    sBox inner;
    // The frame sits one pixel in, inside the edge that drawEdge drew on the outermost ring.
    inner.x = 1, inner.y = 1, inner.w = FImage.Width() - 2, inner.h = FImage.Height() - 2;
    FImage.drawBox(inner, ToCardinal(SysColor32WindowFrame), 255);
    // The fill erased any earlier centre lines, so they are drawn again.
    if (FGrid) DrawCenterLines();
  }
  PictureChanged();
}

void TLoupeView::DrawImages(const TMTC& ASource, int32_t X, int32_t Y, float ARot) {
  if (FImage.isEnable()) {
    sBox box;
    // The picture area starts 2 pixels in from each side, inside edge and frame; a 4 x 4 image
    // leaves a 0 x 0 box.
    box.x = 2, box.y = 2, box.w = FImage.Width() - 4, box.h = FImage.Height() - 4;
    const TPoint centre{X, Y};
    if (!std::isfinite(ARot)) ARot = 0.0f;
    if (ASource.isEnable()) {
      (void)ASource.BltRotationPart(FImage, centre, box, ARot, FMagnification);
    } else {
      (void)FImage.fillBox(box, GetRotationBackColor());
    }
    sRect r;
    r.x0 = box.x, r.y0 = box.y, r.x1 = box.x + box.w, r.y1 = box.y + box.h;
    // lbCanvas mixes nothing, because the source already carries the canvas colour.
    if (FBackground == lbTransparent) {
      (void)FImage.mixInvCheckBoard(r, TPoint{0, 0}, sSize{8, 8}, kCheckEven, kCheckOdd);
    } else if (FBackground == lbNone) {
      (void)FImage.mixInvFill(r, kWhite);
    }
    if (FGrid) DrawCenterLines();
  }
  PictureChanged();
}

// Black through the put that keeps the destination alpha, half covering at
// the loupe's edges and fading out towards the centre.
void TLoupeView::DrawCenterLines() {
  // With w = 100 the vertical centre is x = 50; the lines start 2 pixels from the left and top but
  // stop at w - 4 and h - 4.
  const int32_t w = FImage.Width(), h = FImage.Height();
  const int32_t cx = w / 2, cy = h / 2;
  FImage.drawLine(cx, 2, 128, cx, cy, 0, kBlack, PixelPutCoverage);
  FImage.drawLine(2, cy, 128, cx, cy, 0, kBlack, PixelPutCoverage);
  FImage.drawLine(cx, cy, 0, cx, h - 4, 128, kBlack, PixelPutCoverage);
  FImage.drawLine(cx, cy, 0, w - 4, cy, 128, kBlack, PixelPutCoverage);
}
