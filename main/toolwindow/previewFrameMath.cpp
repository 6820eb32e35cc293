#include "main/toolwindow/previewFrameMath.h"

#include <algorithm>
#include <exception>
#include <new>

#include "main/filters/filterCore.h"
#include "main/filters/filterWindow.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/imkit.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectClip.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

float PreviewClamp01(float AValue) {
  return std::clamp(AValue, 0.0f, 1.0f);
}

// The first source pixel of a span ASpan long along a source ASource long:
// AValue kept from 0 to ASource - ASpan, the upper end winning when the span
// is the longer.
int32_t PreviewSourceStart(int32_t AValue, int32_t ASource, int32_t ASpan) {
  const int32_t v = std::max(AValue, 0);
  return std::min(v, ASource - ASpan);
}

}  // namespace

// With lo and hi the zoom factors of the range ends and k = (hi - 1) / (1 - lo),
// the shown position of zoom v is q = k (v - lo) / ((k - 1) v + hi - k lo): a
// hyperbola through (lo, 0), (1, 0.5) and (hi, 1). The out filter is its
// inverse. Every step is a float operation, so both directions give the same
// floats on every build.
float PreviewTrackInFilter(float AMinPercent, float AMaxPercent, float AP) {
  const float p = PreviewClamp01(AP);
  const float lo = AMinPercent / 100.0f;
  const float hi = AMaxPercent / 100.0f;
  if (lo == 1.0f || hi == lo) return p;
  const float k = (hi - 1.0f) / (1.0f - lo);
  const float v = lo + (hi - lo) * p;
  return (k * v - k * lo) / ((k - 1.0f) * v + hi - k * lo);
}

float PreviewTrackOutFilter(float AMinPercent, float AMaxPercent, float AQ) {
  const float q = PreviewClamp01(AQ);
  const float lo = AMinPercent / 100.0f;
  const float hi = AMaxPercent / 100.0f;
  if (lo == 1.0f || hi == lo) return q;
  const float k = (hi - 1.0f) / (1.0f - lo);
  const float w = (k * lo + (hi - k * lo) * q) / (k - (k - 1.0f) * q);
  return (w - lo) / (hi - lo);
}

float PreviewMinimumZoom(int32_t AViewW, int32_t AViewH, int32_t ASrcW, int32_t ASrcH) {
  if (ASrcW <= 0 || ASrcH <= 0) return kPreviewZoomDefault;
  const long double fit = std::min(static_cast<long double>(AViewW) * 100 / ASrcW,
                                   static_cast<long double>(AViewH) * 100 / ASrcH);
  return static_cast<float>(std::min<long double>(fit, kPreviewZoomDefault));
}

// ---------------------------------------------------------------------------
// The geometry

void TPreviewFrameGeometry::SetPaintBox(int32_t AWidth, int32_t AHeight) {
  PaintW = std::max(AWidth, 1);
  PaintH = std::max(AHeight, 1);
  SetViewWidth(PaintW - 2);
  SetViewHeight(PaintH - 2);
}

void TPreviewFrameGeometry::SetSource(int32_t AWidth, int32_t AHeight, bool AHasLayer) {
  SourceW = AWidth;
  SourceH = AHeight;
  HasLayer = AHasLayer;
}

void TPreviewFrameGeometry::SetViewWidth(int32_t AValue) {
  ViewW = std::max(1, std::min(AValue, PaintW - 2));
}

void TPreviewFrameGeometry::SetViewHeight(int32_t AValue) {
  ViewH = std::max(1, std::min(AValue, PaintH - 2));
}

void TPreviewFrameGeometry::SetSourceLeft(int32_t AValue) {
  FSrcPos.x = HasLayer ? PreviewSourceStart(AValue, SourceW, SpanW) : 0;
}

void TPreviewFrameGeometry::SetSourceTop(int32_t AValue) {
  FSrcPos.y = HasLayer ? PreviewSourceStart(AValue, SourceH, SpanH) : 0;
}

void TPreviewFrameGeometry::Zoom(float APercent) {
  const int32_t oldW = SpanW;
  const int32_t oldH = SpanH;
  const float z = APercent / 100.0f;
  SetViewWidth(std::min(PaintW - 2, static_cast<int32_t>(static_cast<float>(SourceW) * z + 0.5f)));
  SetViewHeight(std::min(PaintH - 2, static_cast<int32_t>(static_cast<float>(SourceH) * z + 0.5f)));
  const float r = 100.0f / APercent;
  SpanW = std::max(1, static_cast<int32_t>(static_cast<float>(ViewW) * r + 0.5f));
  SpanH = std::max(1, static_cast<int32_t>(static_cast<float>(ViewH) * r + 0.5f));
  SetSourceLeft(FSrcPos.x - (SpanW - oldW) / 2);
  SetSourceTop(FSrcPos.y - (SpanH - oldH) / 2);
}

void TPreviewFrameGeometry::CentreOn(const sRect& ARect) {
  SetSourceLeft((ARect.x0 + ARect.x1 - SpanW) / 2);
  SetSourceTop((ARect.y0 + ARect.y1 - SpanH) / 2);
}

void TPreviewFrameGeometry::PanStart(int32_t AX, int32_t AY) {
  FLastX = AX;
  FLastY = AY;
}

bool TPreviewFrameGeometry::PanTo(int32_t AX, int32_t AY) {
  const TPoint before = FSrcPos;
  SetSourceLeft(static_cast<int32_t>(int64_t(FLastX - AX) * SpanW / ViewW) + FSrcPos.x);
  SetSourceTop(static_cast<int32_t>(int64_t(FLastY - AY) * SpanH / ViewH) + FSrcPos.y);
  if (FSrcPos.x != before.x) FLastX = AX;
  if (FSrcPos.y != before.y) FLastY = AY;
  return FSrcPos.x != before.x || FSrcPos.y != before.y;
}

int32_t TPreviewFrameGeometry::ViewLeft() const {
  return std::max(0, (PaintW - ViewW) / 2);
}

int32_t TPreviewFrameGeometry::ViewTop() const {
  return std::max(0, (PaintH - ViewH) / 2);
}

bool TPreviewFrameGeometry::SpanPixelAt(int32_t AX, int32_t AY, TPoint& APixel) const {
  const int32_t x = AX - ViewLeft();
  const int32_t y = AY - ViewTop();
  if (x < 0 || y < 0 || x >= ViewW || y >= ViewH) return false;
  APixel = TPoint{static_cast<int32_t>(int64_t(x) * SpanW / ViewW),
                  static_cast<int32_t>(int64_t(y) * SpanH / ViewH)};
  return true;
}

// ---------------------------------------------------------------------------
// The picture

bool PreviewStretch(const TMTC& ASrc, TMTC& ADst, bool ASmooth) {
  if (ASmooth) return StretchTMTC(ADst, ASrc, false, 0);
  const sBox whole{{{0, 0, ADst.Width(), ADst.Height()}}};
  const sBox all{{{0, 0, ASrc.Width(), ASrc.Height()}}};
  return ADst.stretchImage(ASrc, whole, all);
}

void PreviewComposeView(TMTC& AView, const TMTC& ADst, int32_t ALeft, int32_t ATop,
                        Cardinal AFrame, Cardinal ABackground) {
  if (!AView.isEnable()) return;
  AView.PixelFill(ABackground);
  const int32_t w = ADst.Width();
  const int32_t h = ADst.Height();
  (void)AView.fillBoxC(sBox{{{ALeft - 1, ATop - 1, w + 2, 1}}}, AFrame);
  (void)AView.fillBoxC(sBox{{{ALeft - 1, ATop + h, w + 2, 1}}}, AFrame);
  (void)AView.fillBoxC(sBox{{{ALeft - 1, ATop, 1, h}}}, AFrame);
  (void)AView.fillBoxC(sBox{{{ALeft + w, ATop, 1, h}}}, AFrame);
  sBox inside{{{ALeft, ATop, w, h}}};
  (void)AView.fillCheckBoard(inside, sSize{kPreviewCheckCell, kPreviewCheckCell},
                             kPreviewCheckColor0, kPreviewCheckColor1);
  if (!ADst.isEnable()) return;
  TPoint at{ALeft, ATop};
  sBox all{{{0, 0, w, h}}};
  (void)ADst.blendToEx(AView, at, all, 255, &MixPixelSourceAlpha);
}

void PreviewCopySpan(const TMTC& ASrc, const sBox& ABox, TMTC& AOut) {
  if (!AOut.isEnable()) return;
  AOut.PixelFill(0);
  TPoint at{0, 0};
  sBox box = ABox;
  (void)AOut.copyArea(ASrc, at, box);
}

// ---------------------------------------------------------------------------
// The filtered span

TPreviewFilterResult PreviewFilterSpan(CFlt4Core& ACore, const void* AArgp, int32_t AArgs,
                                       const sBox& ASpan, TMTC& AOut) {
  if (!ACore.CheckParams()) return TPreviewFilterResult::NotReady;
  CBlockVMTC& image = *ACore.LayerData()->Image();
  const CBlockVMTC& backup = *ACore.BkupTC();
  // A span wider than the layer (a layer smaller than the pane) is cut to
  // it: no filter is asked to compute pixels the layer does not have.
  sRect rect{{{ASpan.x, ASpan.y, ASpan.x + ASpan.w, ASpan.y + ASpan.h}}};
  if (!SRectIntersect(rect, sRect{{{0, 0, image.Width(), image.Height()}}}))
    return TPreviewFilterResult::Refused;
  const sBox clipped{{{rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0}}};
  // Tile for tile over the tiles the span touches: a tile the filter
  // committed goes back to the uniform tile it was, so a cancelled dialog
  // leaves the layer's tiles as they were, not only its pixels.
  const auto putBack = [&] {
    (void)image.simpleCopy(backup, TPoint{clipped.x, clipped.y}, clipped);
  };

  IFilterWindow& window = *ACore.DrawWindow();
  const TPaperWriteLock change = window.paper().lockForChange();
  const CWaitCursor wait(window);
  putBack();
  TPreviewFilterResult result = TPreviewFilterResult::Refused;
  try {
    if (ACore.Filter(AArgp, AArgs, &rect)) {
      AOut.PixelFill(0);
      TPoint at{clipped.x - ASpan.x, clipped.y - ASpan.y};
      sBox box = clipped;
      image.CopyToEx(AOut, at, box);
      result = TPreviewFilterResult::Drawn;
    }
  } catch (const std::bad_alloc&) {
    result = TPreviewFilterResult::OutOfMemory;
  } catch (const std::exception&) {
    result = TPreviewFilterResult::Failed;
  } catch (...) {
    putBack();
    throw;
  }
  // Whatever the filter did, the layer's span holds its unfiltered pixels
  // again: a dialog cancelled without a document preview restores nothing.
  putBack();
  return result;
}
