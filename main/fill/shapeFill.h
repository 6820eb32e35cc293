// Boxes, ellipses and polygons filled row by row with anti-aliased edges,
// written through the brush engine's current per-pixel writers: a colour
// into a 32-bit image (the stroke's colour, tone, gradation and transparency
// protection are the writer's business), or one 8-bit level into a channel
// (selection fills).
//
// A filler serves one fill: made, its init operation (nothing is filled when
// it answers false), getUpdateBox, dispatchMode, setAlphaMode for a channel
// target, the fill operation, freed. Fills run on the main thread only.
//
// Each row hands a span to the span writer: its left and right x (Singles),
// the row's vertical coverage, and the boundary's run per row at both ends,
// from which the edge ramps of shallow boundaries are built.
#pragma once

#include <cstdint>
#include <vector>

#include "main/fill/rotEllipse.h"
#include "main/raster/channel.h"
#include "main/raster/geomRecords.h"

class CPatObj;
class IPixelWriterDocument;
class TStroke;

// The clip of a fill in the active layer's image coordinates (right and bottom
// exclusive): the layer's whole image; with useSelection, masks enabled and an
// active mask image, the mask's enabled rectangle clamped to the paper and
// moved by the layer's viewPos, or an empty clip when it has none.
[[nodiscard]] sRect MakeFillClip(const sSize& layerImageSize, bool useSelection,
                                 bool maskActive, const sRect* maskEnabledRect,
                                 const sSize& paperSize, const TPoint& layerViewPos);

class CFillMngr {
 public:
  // Installs the stroke's pixel writers for document (nullptr: none).
  CFillMngr(const sRect& clip, bool antiAlias, TStroke& stroke,
            const IPixelWriterDocument* document);
  virtual ~CFillMngr() = default;
  CFillMngr(const CFillMngr&) = delete;
  CFillMngr& operator=(const CFillMngr&) = delete;

  // The box between two corner points (each covering its pixel); false when
  // it misses the clip or its coverage array cannot be had.
  [[nodiscard]] bool initBoxFill(const sFPos& p, const sFPos& q);
  // Rows handed to the span writer; 0 when the init failed.
  int32_t boxFill(CDibCore& target);
  void getUpdateBox(sBox& box) const { box = fillBox; }
  // With the stroke's tone switch, the tone collection's current pattern;
  // the colour span writer; the stroke's writers installed again.
  void dispatchMode();
  // Writes level (0 to 255) through the 8-bit writer from now on.
  void setAlphaMode(uint8_t level);
  void setPattern(CPatObj* pattern);

  [[nodiscard]] bool initOk() const { return initOk_; }
  // After a failed init: whether it failed because the shape lies wholly
  // outside the clip (nothing to fill), not for bad points or memory.
  [[nodiscard]] bool missedClip() const { return missedClip_; }

 protected:
  bool prepareCoverage(int64_t entries);
  int32_t fillSpan();
  int32_t FillSpanColor();
  int32_t FillSpanAlpha();
  // The current span clipped to the clip rectangle and the target image:
  // its first pixel xs, its length n, how many covered pixels were cut off
  // at the left (skip) and the covered fractions of its end pixels. False
  // when nothing of it is to be drawn.
  struct SSpan {
    int32_t xs = 0;
    int32_t n = 0;
    int32_t skip = 0;
    Single fl = 0;
    Single fr = 0;
  };
  bool clipSpan(SSpan& span);
  // The coverage of each pixel of the current span from floor (scanFX0) on:
  // 1 inside, ramps at shallow boundaries. False without storage.
  bool BuildEdgeCoverage();
  void prepareFill(CDibCore& target) { imageTC = &target; }
  // fillFRect clipped; initOk and fillBox from it.
  bool clipShape();

  TStroke& stroke;
  const IPixelWriterDocument* document;
  CPatObj* pat = nullptr;
  bool initOk_ = false;
  bool missedClip_ = false;
  uint8_t color = 255;
  sRect clipRect;
  sFRect clipFRect{};
  sBox fillBox{};
  sFRect fillFRect{};
  bool alphaMode = false;
  CDibCore* imageTC = nullptr;
  Single scanFX0 = 0, scanFX1 = 0;
  int32_t scanIY = 0;
  Single scanFA = 0;
  std::vector<Single> efctArray;
  Single scanDY0 = 0.01f, scanDY1 = 0.01f;
  bool FAntiAlias;
};

class CEllipseFiller : public CFillMngr {
 public:
  // version 0 replays old ellipse fills, whose edge slopes follow the clipped
  // box.
  CEllipseFiller(const sRect& clip, bool antiAlias, int32_t version, TStroke& stroke,
                 const IPixelWriterDocument* document);
  // The ellipse inscribed in the box of two corner points.
  [[nodiscard]] bool initEllipseFill(const sFPos& p, const sFPos& q);
  int32_t ellipseFill(CDibCore& target);

 private:
  void calcEdgeSlope();

  int32_t version;
  sBox fillBoxNC{};
  sFPos pos0{}, pos1{}, pos2{};
  sFRange rngX{};
  SRotEllipse re;
  int32_t dots = 0;
  std::vector<sFPos> fposArray;
};

// Even-odd: a self-crossing outline leaves its doubly covered parts empty.
class CPolygonFiller : public CFillMngr {
 public:
  CPolygonFiller(const sRect& clip, bool antiAlias, TStroke& stroke,
                 const IPixelWriterDocument* document);
  // False for fewer than 3 vertices, a shape missing the clip, or arrays that
  // cannot be had.
  [[nodiscard]] bool initPolygonFill(const sFPos* points, int32_t count);
  // Last row minus first row plus 1 (0 or less when no row lies in the clip).
  int32_t polygonFill(CDibCore& target);

 private:
  struct SPolyEdge {
    Single x;     // at the current row's centre line
    Single dxdy;
    int32_t key;  // edge key runs from vertex key to vertex key + 1
  };
  void addEdge(int32_t key, int32_t y);
  void removeEdge(int32_t key);

  sRange xRng{};
  int32_t nump = 0;
  std::vector<int32_t> idxYArray;
  std::vector<sFPos> fPosArray;
  std::vector<SPolyEdge> edgeArray;
};
