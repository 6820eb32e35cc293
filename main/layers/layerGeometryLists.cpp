// Whole layer lists rebuilt for a canvas resize, a crop and a change of
// resolution.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string_view>

#include "main/layers/layerGeometry.h"
#include "main/layers/layerGeometryDetail.h"
#include "main/layers/waitCursorScope.h"
#include "main/raster/debugOutput.h"
#include "main/raster/rounding.h"

namespace detail::layerGeometry {

// The preview size is copied before any layer is built because MakeZoomedList fits each new
// thumbnail to this list's PreviewSize(); the layer counters are carried over so that new layers
// numbered later continue from the source's count.
std::unique_ptr<CLayerMngr> NewListLike(const CLayerMngr& src, sSize paper) {
  auto list = std::make_unique<CLayerMngr>(24);
  list->setPaperSize(paper.x, paper.y);
  list->SetPreviewSize(src.PreviewSize());
  list->SetTotalNumber(src.TotalNumber());
  list->SetTotalLayerSet(src.TotalLayerSet());
  return list;
}

// A nullptr from a failed builder counts as failure without touching the list, so callers can pass
// a builder's result straight in. Layers go in at 0, 1, 2 … in order, so each insertAt must return
// i; FinishList pairs markers by index and relies on both lists lining up.
bool InsertAtSameIndex(CLayerMngr& list, int32_t index, std::unique_ptr<CLayerData> layer) {
  return layer != nullptr && list.insertAt(index, std::move(layer)) == index;
}

// This runs only after every layer exists, since a marker's pair may sit above it. For example, a
// begin marker at 2 paired with an end marker at 5 needs list.getLayer(5) while i is 2.
void FinishList(CLayerMngr& list, const CLayerMngr& src) {
  for (int32_t i = 0; i < src.getLayerCount(); ++i) {
    const CLayerData* pair = src.getLayer(i)->LayerSetPair();
    if (pair == nullptr) continue;
    // A pair that src cannot find (j < 0) leaves the new marker unpaired rather than failing the
    // list.
    const int32_t j = src.indexOf(pair);
    if (j >= 0) list.getLayer(i)->SetLayerSetPair(list.getLayer(j));
  }
  list.renumberIndex();
  (void)list.setCurIndex(src.ActiveLayer());
}

}  // namespace detail::layerGeometry

using namespace detail::layerGeometry;

namespace {

// Each builder's try block writes one of these lines when it catches an exception, then returns
// nullptr.
constexpr std::string_view kResizeExDebug = "makeResizeLayerEx: Exception!";
constexpr std::string_view kResizeDebug = "makeResizeLayer: Exception!";
constexpr std::string_view kZoomDebug = "makeZoomLayer: Exception!";

bool IsMarker(const CLayerData& layer) {
  return layer.LayerType() == ltSetBegin || layer.LayerType() == ltSetEnd;
}

// A layer for src in a new list: src's type (or the one given), visibility
// and opacity.
std::unique_ptr<CLayerData> NewListLayer(const CLayerData& src, int64_t width, int64_t height,
                                         eLayerType type) {
  // Visibility and opacity are set here, whatever attribute choice follows, so even a title-only
  // copy keeps them.
  auto layer = NewLayerLike(src, width, height, type);
  if (layer == nullptr) return nullptr;
  layer->SetVisible(src.Visible());
  layer->SetOpacity(src.Opacity());
  return layer;
}

// All attributes, or the title only. A text layer keeps its text either way:
// the text is the layer's content, not one of its attributes.
void CopyAttributes(CLayerData& layer, const CLayerData& src, bool all) {
  if (all) {
    layer.copyAttr(src, true);
  } else {
    layer.title = src.title;
  }
  // The text follows the attribute copy in both branches, so a title-only copy does not leave a
  // text layer empty.
  CopyTextContent(layer, src);
}

}  // namespace

// ===========================================================================
// Canvas resize and crop

std::unique_ptr<CLayerMngr> makeResizeLayerEx(const CLayerMngr& src, TPoint offset, sSize paper,
                                              int32_t mode) {
  if (mode < 0 || mode > 3 || paper.x <= 0 || paper.y <= 0) return nullptr;
  WaitCursorScope waitCursor;
  try {
    auto list = NewListLike(src, paper);
    // The new paper in the old paper's coordinates.
    const int64_t px0 = -int64_t{offset.x};
    const int64_t py0 = -int64_t{offset.y};
    const int64_t px1 = px0 + paper.x;
    const int64_t py1 = py0 + paper.y;
    for (int32_t i = 0; i < src.getLayerCount(); ++i) {
      const CLayerData& s = *src.getLayer(i);
      const CBlockVMTC* img = s.Image();
      if (img == nullptr) return nullptr;
      const bool paperSized = mode == 2 && (s.isTextLayer() || IsMarker(s));
      int64_t ux0 = px0, uy0 = py0, ux1 = px1, uy1 = py1;
      // The image origin in old paper coordinates is -viewPos. With viewPos (5, 5) and a 200 x 150
      // image, it spans -5..195 across; the union with -10..90 is -10..195, so the width is 205,
      // the pixels go in at 5 and the new viewPos.x is 0.
      const int64_t rx0 = -int64_t{s.viewPos.x};
      const int64_t ry0 = -int64_t{s.viewPos.y};
      if (!paperSized) {
        ux0 = std::min(ux0, rx0);
        uy0 = std::min(uy0, ry0);
        ux1 = std::max(ux1, rx0 + img->Width());
        uy1 = std::max(uy1, ry0 + img->Height());
      }
      // Only the placements are checked here; the union's width and height are checked by
      // NewLayerLike against the side limit.
      if (!FitsInt32(rx0 - ux0) || !FitsInt32(ry0 - uy0) || !FitsInt32(px0 - ux0) ||
          !FitsInt32(py0 - uy0))
        return nullptr;
      auto layer = NewListLayer(s, ux1 - ux0, uy1 - uy0, s.LayerType());
      if (layer == nullptr) return nullptr;
      layer->clearImage();
      // A paper-sized text layer or marker gets no pixels from its source, only the blank image.
      if (!paperSized && !CopyLevel0(*layer, s, TPoint{int32_t(rx0 - ux0), int32_t(ry0 - uy0)}))
        return nullptr;
      layer->viewPos = TPoint{int32_t(px0 - ux0), int32_t(py0 - uy0)};
      layer->viewSize = paper;
      RefreshLayer(*layer, src.PreviewSize());
      // Text layers copy every attribute whatever the mode. Text coordinates are paper
      // coordinates, and the origin moved by -offset, so a point at old (0, 0) now sits at offset.
      if (s.isTextLayer()) {
        layer->copyAttr(s, true);
        CopyTextContent(*layer, s);
        layer->moveText(offset.x, offset.y);
      } else if (IsMarker(s)) {
        layer->copyAttr(s, false);
      } else {
        // Only raster layers follow mode: 0 copies the title, 1 to 3 copy every attribute.
        CopyAttributes(*layer, s, mode != 0);
      }
      if (!InsertAtSameIndex(*list, i, std::move(layer))) return nullptr;
    }
    FinishList(*list, src);
    return list;
  } catch (const std::exception&) {
    DebugOutput(kResizeExDebug);
    return nullptr;
  }
}

std::unique_ptr<CLayerMngr> makeResizeLayer(const CLayerMngr& src, sBox box, sSize paper,
                                            bool copyAttrs) {
  if (paper.x <= 0 || paper.y <= 0) return nullptr;
  try {
    auto list = NewListLike(src, paper);
    for (int32_t i = 0; i < src.getLayerCount(); ++i) {
      const CLayerData& s = *src.getLayer(i);
      if (s.Image() == nullptr) return nullptr;
      auto layer = NewListLayer(s, paper.x, paper.y, s.LayerType());
      if (layer == nullptr) return nullptr;
      layer->clearImage();
      // Only raster layers get pixels. Text layers and markers keep a blank paper-sized image.
      if (s.LayerType() == ltRaster) {
        // Image pixel u lies at paper point u - viewPos.x, and the new image starts at paper
        // box.x. With box.x 30 and viewPos.x 10, pixel 40 lands at 0, so dx is -40.
        const int64_t dx = -int64_t{box.x} - s.viewPos.x;
        const int64_t dy = -int64_t{box.y} - s.viewPos.y;
        if (!FitsInt32(dx) || !FitsInt32(dy) ||
            !CopyLevel0(*layer, s, TPoint{int32_t(dx), int32_t(dy)}))
          return nullptr;
      }
      layer->viewPos = TPoint{0, 0};
      layer->viewSize = paper;
      RefreshLayer(*layer, src.PreviewSize());
      CopyAttributes(*layer, s, copyAttrs);
      // The move must follow CopyAttributes, because CopyTextContent brings the text in; a move
      // made earlier would be overwritten.
      if (s.isTextLayer()) layer->moveText(-box.x, -box.y);
      if (!InsertAtSameIndex(*list, i, std::move(layer))) return nullptr;
    }
    FinishList(*list, src);
    return list;
  } catch (const std::exception&) {
    DebugOutput(kResizeDebug);
    return nullptr;
  }
}

// ===========================================================================
// Resolution change

namespace {

// Floor (v * ratio + 0.5) in Single arithmetic, saturated: a side out of
// range fails the new layer's size limit. (A text anchor scales the same way
// but is refused out of range, see ScaleCoordinate in Layer.cpp.)
int64_t ScaleSide(int32_t v, Single ratio) {
  // Example: 200 at ratio 0.5 gives floor(100.5) = 100; 3 at 0.5 gives floor(2.0) = 2.
  return ::detail::FloorToInt32(Single(v) * ratio + 0.5f);
}

// A raster layer of the new list: src's level 0 rescaled by paper / src's
// viewSize, its viewPos scaled and pulled back so that the paper lies inside
// the image.
std::unique_ptr<CLayerData> MakeZoomedRaster(const CLayerMngr& list, const CLayerData& s,
                                             sSize paper, int32_t method, bool alphaWeighted,
                                             bool copyAttrs) {
  const CBlockVMTC* img = s.Image();
  // A zero viewSize would make the ratios below a division by zero, so the layer is refused.
  if (img == nullptr || s.viewSize.x <= 0 || s.viewSize.y <= 0) return nullptr;
  // Example: paper 50 wide over viewSize 100 gives sx 0.5, so a 240-pixel-wide image becomes 120.
  const Single sx = Single(paper.x) / Single(s.viewSize.x);
  const Single sy = Single(paper.y) / Single(s.viewSize.y);
  // A layer never shrinks to nothing: at least one pixel each way.
  const int64_t w = std::max<int64_t>(1, ScaleSide(img->Width(), sx));
  const int64_t h = std::max<int64_t>(1, ScaleSide(img->Height(), sy));
  auto layer = NewListLayer(s, w, h, ltRaster);
  if (layer == nullptr) return nullptr;
  CBlockVMTC& dst = *layer->Image();
  if (method == 1) {
    // The scope counts tile commits that fail during the filter; a single failure refuses the
    // layer instead of keeping a partly written image.
    CCommitWarningScope oneWarning;
    img->FilterSmallenHQ(dst);
    if (oneWarning.failures() != 0) return nullptr;
  } else if (!(alphaWeighted ? scaleLayerTiles2(*img, dst) : scaleLayerTiles(*img, dst))) {
    return nullptr;
  }
  int64_t vx = ScaleSide(s.viewPos.x, sx);
  int64_t vy = ScaleSide(s.viewPos.y, sy);
  // The overhang past the image's right edge is subtracted. With w 120, paper 100 and vx 30, the
  // overhang is 10 and vx becomes 20, so the paper ends at 120. When vx + paper stays within w,
  // nothing changes.
  vx -= std::max<int64_t>(0, vx + paper.x - w);
  vy -= std::max<int64_t>(0, vy + paper.y - h);
  layer->viewPos = TPoint{int32_t(vx), int32_t(vy)};
  layer->viewSize = paper;
  RefreshLayer(*layer, list.PreviewSize());
  if (copyAttrs) {
    // The type is reset after copyAttr, so the result stays raster whatever the source was.
    layer->copyAttr(s, false);
    layer->SetLayerType(ltRaster);
  } else {
    layer->title = s.title;
  }
  return layer;
}

// The list builder of both forms; keepTypes selects the second.
std::unique_ptr<CLayerMngr> MakeZoomedList(const CLayerMngr& src, sSize paper, int32_t method,
                                           bool keepTypes, int32_t textOption, bool copyAttrs) {
  // Methods are checked before any work, so a wrong method costs no allocation and shows no wait
  // cursor.
  if (method != 1 && method != 2) return nullptr;
  if (paper.x <= 0 || paper.y <= 0) return nullptr;
  WaitCursorScope waitCursor;
  try {
    auto list = NewListLike(src, paper);
    for (int32_t i = 0; i < src.getLayerCount(); ++i) {
      const CLayerData& s = *src.getLayer(i);
      std::unique_ptr<CLayerData> layer;
      // In the type-keeping form, text layers and markers get a blank paper-sized image and always
      // copy every attribute; copyAttrs applies only to raster layers.
      if (keepTypes && (s.isTextLayer() || IsMarker(s))) {
        layer = NewListLayer(s, paper.x, paper.y, s.LayerType());
        if (layer == nullptr) return nullptr;
        layer->viewSize = paper;
        RefreshLayer(*layer, list->PreviewSize());
        layer->copyAttr(s, true);
        if (s.isTextLayer()) {
          const Single sx = Single(paper.x) / Single(s.viewSize.x);
          const Single sy = Single(paper.y) / Single(s.viewSize.y);
          // A text that cannot be resized fails the whole list rather than leaving one layer
          // unscaled.
          if (!layer->resizeText(false, textOption != 0, sy, sx)) return nullptr;
        }
      } else {
        // The type-keeping form is also the alpha-weighted one, since keepTypes is passed as
        // alphaWeighted.
        layer = MakeZoomedRaster(*list, s, paper, method, keepTypes, copyAttrs);
      }
      if (!InsertAtSameIndex(*list, i, std::move(layer))) return nullptr;
    }
    // Without keepTypes every marker became raster, so there is nothing to pair; only the
    // numbering and the active index are carried over.
    if (keepTypes) {
      FinishList(*list, src);
    } else {
      list->renumberIndex();
      (void)list->setCurIndex(src.ActiveLayer());
    }
    return list;
  } catch (const std::exception&) {
    DebugOutput(kZoomDebug);
    return nullptr;
  }
}

}  // namespace

std::unique_ptr<CLayerMngr> makeZoomLayer(const CLayerMngr& src, sSize paper, int32_t method,
                                          bool copyAttrs) {
  return MakeZoomedList(src, paper, method, false, 0, copyAttrs);
}

std::unique_ptr<CLayerMngr> makeZoomLayer(const CLayerMngr& src, sSize paper, int32_t method,
                                          int32_t textOption, bool copyAttrs) {
  return MakeZoomedList(src, paper, method, true, textOption, copyAttrs);
}

// Method 1 (FilterSmallenHQ), with every layer made raster.
std::unique_ptr<CLayerMngr> makeZoomLayerOld(const CLayerMngr& src, sSize paper, bool copyAttrs) {
  return makeZoomLayer(src, paper, 1, copyAttrs);
}

// Method 2 (scaleLayerTiles), with every layer made raster.
std::unique_ptr<CLayerMngr> makeZoomLayerHQ(const CLayerMngr& src, sSize paper, bool copyAttrs) {
  return makeZoomLayer(src, paper, 2, copyAttrs);
}

// Method 2, keeping types. Note the parameter order (copyAttrs, textOption), which is the reverse
// of makeZoomLayer's.
std::unique_ptr<CLayerMngr> makeZoomLayerHQ2(const CLayerMngr& src, sSize paper, bool copyAttrs,
                                             int32_t textOption) {
  return makeZoomLayer(src, paper, 2, textOption, copyAttrs);
}
