// The preview panes as far as they run without a screen: the zoom limits and
// the zoom trackbar's bent mapping, the zoomed view and the source span a
// zoom gives, the span kept inside the source and dragged against its edges,
// the picture composed over the checkerboard, and the span of a layer put
// through a filter core without leaving a trace in the layer.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"

class CFlt4Core;
class TMTC;

// ---- Zoom (percent)
inline constexpr float kPreviewZoomMin = 6.25f;
inline constexpr float kPreviewZoomMax = 1600.0f;
inline constexpr float kPreviewZoomDefault = 100.0f;
// The pane redraws this often while the view or the zoom is dragged.
inline constexpr int32_t kPreviewDragRedrawMs = 100;

// The trackbar's filters between the linear position p of the zoom model
// (its minimum at 0, its maximum at 1) and the shown position q, for a zoom
// range AMinPercent .. AMaxPercent: 100 % sits at q = 0.5 unless the minimum
// is 100 %, when both leave the position as it is. Inputs are clamped to
// 0..1; the arithmetic is in floats.
[[nodiscard]] float PreviewTrackInFilter(float AMinPercent, float AMaxPercent, float AP);
[[nodiscard]] float PreviewTrackOutFilter(float AMinPercent, float AMaxPercent, float AQ);

// The zoom at which a source of ASrcW x ASrcH fits a view of AViewW x AViewH,
// in percent, computed in long double; never above 100. A source without
// area fits at 100.
[[nodiscard]] float PreviewMinimumZoom(int32_t AViewW, int32_t AViewH, int32_t ASrcW,
                                       int32_t ASrcH);

// ---- The pane's geometry: paint box, zoomed view, source span and place.
// Sizes and places only; the images are the frame's to size after them.
struct TPreviewFrameGeometry {
  // The paint box; the view and span start as its size minus 2.
  void SetPaintBox(int32_t AWidth, int32_t AHeight);
  // The source's size; without a layer the span stays at the origin.
  void SetSource(int32_t AWidth, int32_t AHeight, bool AHasLayer);
  // Clamped to 1 .. paint box size - 2.
  void SetViewWidth(int32_t AValue);
  void SetViewHeight(int32_t AValue);
  // Raised to 0, then lowered to source size - span size (a span wider than
  // the source thus ends at a negative bound, which wins); 0 without layer.
  void SetSourceLeft(int32_t AValue);
  void SetSourceTop(int32_t AValue);
  // A new zoom in percent: the view of the source at that zoom (at most the
  // paint box minus 2), the span it shows, and the span's centre kept (up to
  // the integer halving).
  void Zoom(float APercent);
  // The span's centre on a rectangle of the source.
  void CentreOn(const sRect& ARect);

  // A left press in the paint box: the point the drag starts from.
  void PanStart(int32_t AX, int32_t AY);
  // The pointer held at (AX, AY): the span follows it; the last point moves
  // only on the axes where the span moved, so pushing against an edge
  // stores nothing and moving back moves at once. Whether the span moved.
  bool PanTo(int32_t AX, int32_t AY);

  // The zoomed view's place: centred in the paint box when smaller.
  [[nodiscard]] int32_t ViewLeft() const;
  [[nodiscard]] int32_t ViewTop() const;
  // The span pixel under paint-box point (AX, AY); false outside the view.
  bool SpanPixelAt(int32_t AX, int32_t AY, TPoint& APixel) const;
  // The span as a box of the source.
  [[nodiscard]] sBox SpanBox() const { return sBox{{{FSrcPos.x, FSrcPos.y, SpanW, SpanH}}}; }

  int32_t PaintW = 0, PaintH = 0;
  int32_t ViewW = 1, ViewH = 1;
  int32_t SpanW = 1, SpanH = 1;
  int32_t SourceW = 0, SourceH = 0;
  bool HasLayer = false;
  // Top-left of the span in source coordinates.
  TPoint FSrcPos{0, 0};
  // The last pointer position a drag moved the span from.
  int32_t FLastX = 0;
  int32_t FLastY = 0;
};

// ---- The picture
inline constexpr Cardinal kPreviewCheckColor0 = 0xE0E0E0u;
inline constexpr Cardinal kPreviewCheckColor1 = 0xC8C8C8u;
inline constexpr int32_t kPreviewCheckCell = 8;

// The whole of ASrc onto the whole of ADst: nearest neighbour, or the smooth
// scaler (ADst cleared to 0 first). False when either has no pixels.
bool PreviewStretch(const TMTC& ASrc, TMTC& ADst, bool ASmooth);
// AView filled with ABackground, a one-pixel outline in AFrame around the
// view box at (ALeft, ATop) of ADst's size, a checkerboard of 8 x 8 cells
// (kPreviewCheckColor0 at the box's corner) inside it, and ADst mixed over
// it by its own alpha (MixPixelSourceAlpha at opacity 255). Colours in sBGRA
// order.
void PreviewComposeView(TMTC& AView, const TMTC& ADst, int32_t ALeft, int32_t ATop,
                        Cardinal AFrame, Cardinal ABackground);
// The box ABox of ASrc into AOut at (0, 0), clipped to ASrc; the rest of
// AOut transparent (0).
void PreviewCopySpan(const TMTC& ASrc, const sBox& ABox, TMTC& AOut);

// ---- The filtered span
enum class TPreviewFilterResult : uint8_t {
  Drawn,        // AOut holds the filtered span
  NotReady,     // the core is not bound
  Refused,      // the filter answered false
  OutOfMemory,  // the filter ran short of memory
  Failed,       // the filter failed in another way
};
// The span ASpan (layer-image coordinates) of the core's layer through the
// core's filter with the record AArgp of AArgs bytes: the copy of the layer
// is put over the tiles the span touches, the filter computes the span alone
// (clipped to the layer), the result goes into AOut at (0, 0), and the copy
// is put over those tiles again in every case, also when the filter refuses
// or throws, so the layer never keeps what the pane computed. Only Drawn writes AOut. An
// exception other than a std::exception is passed on after the span is put
// back.
[[nodiscard]] TPreviewFilterResult PreviewFilterSpan(CFlt4Core& ACore, const void* AArgp,
                                                     int32_t AArgs, const sBox& ASpan,
                                                     TMTC& AOut);
