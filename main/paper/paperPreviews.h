// What the document asks of a running free transform or selection move:
// the previews compositing draws, the steps the window drives and the apply
// of the recorded events. The engines live in a library above the document,
// so the document reaches them only through these two interfaces, which the
// engines implement, and makes them through the factory that library
// registers (SetPaperEngineFactory).
//
// Threads: the compositor calls them from the window's merge thread while the
// main thread drives the engine, so each implementation answers from state
// that is safe to read then (the transform from its snapshot of the frame,
// the move from its atomic offsets).
#pragma once

#include <cstdint>
#include <memory>

#include "main/raster/geomRecords.h"

class CLayerData;
class CLayerMngr;
class CMaskData;
class CMaskMngr;
class TChannel;
class TMTC;

// The vocabulary of the free transform, shared by the engine and the
// document's events (the recorded packets keep these values).
enum eTransformMode : uint8_t {
  tmScale,
  tmRotate,
  tmSkew,
  tmPerspective,
  tmDistort,
  tmFreeTransform
};

enum eTransformCommand : uint8_t {
  tcMove,
  tcMoveOneSide,
  tcAnchor,
  tcScale,
  tcScaleProportionally,
  tcScaleAnchor,
  tcScaleAnchorProportionally,
  tcRotate,
  tcSkew,
  tcSkewSymmetry,
  tcSkewAnchor,
  tcPerspective,
  tcDistort,
  tcDistortSymmetry,
  tcDistortAnchor,
  tcDoNothing
};

enum eTransformMethod : uint8_t { tmMesh, tmWarp, tmHomography };

enum eTransformTarget : uint8_t {
  transTargetLayer,
  transTargetSelection,
  transTargetBoth
};

// Bit 0 Alt, bit 1 Ctrl, bit 2 Shift.
enum eCommandShiftType : uint8_t {
  csNone,
  csAlt,
  csCtrl,
  csCtrlAlt,
  csShift,
  csShiftAlt,
  csShiftCtrl,
  csShiftCtrlAlt
};

enum eMappingMethod : uint8_t { mmNearestNeighbor, mmIntegration, mmAnisotropic };

// The free-transform engine as compositing sees it. Boxes are in the pixels
// of view level `level`; dst is that level's image (or a scratch image of
// its size).
class IPaperFreeTransform {
 public:
  virtual ~IPaperFreeTransform() = default;

  // The first parameters are set and the target includes the layers' pixels.
  [[nodiscard]] virtual bool TransformsImage() const = 0;
  // The first parameters are set and the target includes the selection.
  [[nodiscard]] virtual bool TransformsSelection() const = 0;
  // The four corners of the frame the preview draws form a convex
  // quadrilateral.
  [[nodiscard]] virtual bool PreviewPointsAreConvex() const = 0;

  // The layer transformed, over box: stored as it is where it has pixels,
  // blended onto an opaque dst with the layer's mode, or mixed into a dst
  // with alpha. The layer's own opacity applies, times `opacity`.
  virtual void CopyPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box,
                                int32_t level, uint8_t opacity) = 0;
  virtual void BltPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box,
                               int32_t level, uint8_t opacity) = 0;
  virtual void MixPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box,
                               int32_t level, uint32_t bindVersion, uint8_t opacity) = 0;

  // ---- Starting. The selection's copy is taken before the first
  // parameters; a mask taken moves to origin (0, 0) until the apply or
  // transformCancel gives it back its place.
  [[nodiscard]] virtual bool setSrcMask(CMaskData* mask, int32_t paperWidth,
                                        int32_t paperHeight) = 0;
  [[nodiscard]] virtual bool setFirstParam(const sRect* ATransformRect,
                                           eTransformTarget ATransformTarget,
                                           const sSize* APaperSize,
                                           eMappingMethod AMappingType) = 0;
  virtual void setTransformMode(eTransformMode AMode) = 0;

  // ---- The window's steps.
  virtual void setMarkerTypeInPos(const sFPos* pos, Single ADistance) = 0;
  virtual void SetTransformCommand(eCommandShiftType ACommandShift) = 0;
  [[nodiscard]] virtual eTransformCommand transformCommand() const = 0;
  virtual void setTransformCommandValue(eTransformCommand ACommand) = 0;
  [[nodiscard]] virtual sFPos lastDragPos() const = 0;
  virtual void dragStart(const sFPos* pos) = 0;
  virtual void transform(const sFPos* pos) = 0;
  virtual void transform() = 0;
  virtual void dragEnd() = 0;
  virtual void setTransformOfs(const TPoint* ofs) = 0;
  virtual void flipHorizontal() = 0;
  virtual void flipVertical() = 0;
  virtual void calcTransformParam() = 0;
  virtual void changeTransformParam(eTransformCommand activeType, Single dx, Single dy,
                                    Single angle) = 0;
  virtual void SetPerspectiveRatio(uint32_t ratio) = 0;
  [[nodiscard]] virtual uint32_t perspectiveRatio() const = 0;
  virtual void SetMappingType(eMappingMethod m) = 0;
  [[nodiscard]] virtual eMappingMethod mappingType() const = 0;
  virtual void setStopMergeFlag(bool AValue) = 0;

  // ---- The frame. Rectangles in whole paper pixels, right and bottom
  // exclusive.
  virtual void calcTransformRect(sRect* ARect) const = 0;
  virtual void calcFirstRect(sRect* ARect) const = 0;
  virtual void getAllUpdateRect(sRect* ARect) const = 0;
  // Corner i (0 to 3) of the frame as the window left it, and of the frame
  // the transform started from.
  [[nodiscard]] virtual sFPos viewPoint(int32_t i) const = 0;
  [[nodiscard]] virtual sFPos firstPoint(int32_t i) const = 0;
  [[nodiscard]] virtual bool isModified() const = 0;
  [[nodiscard]] virtual eTransformTarget transformTarget() const = 0;
  [[nodiscard]] virtual bool isSimpleTrans() const = 0;
  virtual void setSimpleTrans(bool AValue) = 0;
  virtual void setTransformMethod(eTransformMethod AMethod) = 0;
  virtual void setProcVersion(uint32_t AVersion) = 0;
  virtual void setTransformPoints(const sFPos* APointArray, int32_t APointCount) = 0;
  virtual void SnapViewPoints() = 0;
  // The selection's copy back in the active mask; the layers never change
  // before the apply.
  virtual void transformCancel() = 0;

  // ---- The apply, at level 0: dst's pixel (0, 0) is paper (dx, dy). The
  // layer forms take box in dst's pixels and leave pixels without a source
  // as the caller filled them; the mask form takes box in paper pixels. False
  // when memory runs out.
  [[nodiscard]] virtual bool CopyTransformImage(TMTC& dst, const CLayerData& layer, sBox box,
                                                int32_t dx, int32_t dy, int32_t level) = 0;
  [[nodiscard]] virtual bool CopyTransformImageWithMask(TMTC& dst, const CLayerData& layer,
                                                        sBox box, int32_t dx, int32_t dy,
                                                        int32_t level) = 0;
  [[nodiscard]] virtual bool CopyTransformMask(TChannel& dst, const sBox* box, int32_t level,
                                               int32_t dx, int32_t dy) = 0;
  // The copy of the selection taken at the start; nullptr without one.
  [[nodiscard]] virtual const CMaskData* baseMask() const = 0;

  // ---- The four-corner transform of the oldest records, applied in place.
  virtual void setTransformPoints(const sFPos& topLeft, const sFPos& topRight,
                                  const sFPos& bottomRight, const sFPos& bottomLeft) = 0;
  [[nodiscard]] virtual bool setTransMask(CMaskData* mask) = 0;
  [[nodiscard]] virtual bool setTransImage(CLayerData& layer) = 0;
  virtual void setLastUpdateBox() = 0;
  virtual void transformApply(bool undo) = 0;
  [[nodiscard]] virtual sBox getUpdateBox() const = 0;
};

// The selection move as compositing sees it: a layer with its selected pixels
// cut out (or kept, for a copy) and drawn again at the drag's offset.
class IPaperSelectMove {
 public:
  virtual ~IPaperSelectMove() = default;

  // The moved layer over box: copied as it is (dst keeps its pixels outside
  // the layer image), blended onto an opaque dst, or mixed into a dst with
  // alpha, with the layer's mode and opacity.
  virtual void CopyPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box,
                                int32_t level) const = 0;
  virtual void BltPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box,
                               int32_t level) const = 0;
  virtual void MixPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box,
                               int32_t level) const = 0;
  // The moved layer's colour at paper pixel (x, y), level 0; $AARRGGBB.
  [[nodiscard]] virtual Cardinal PreviewColor(const CLayerData& layer, int32_t x,
                                              int32_t y) const = 0;

  // ---- The run. The mask is not owned and must outlive the move.
  [[nodiscard]] virtual bool setParam(const CMaskData* ASrcMask, const sSize& APaperSize,
                                      bool ACopySrc) = 0;
  virtual void moveOffset(int32_t x, int32_t y) = 0;
  virtual void addOffset(int32_t x, int32_t y) = 0;
  [[nodiscard]] virtual bool CopySrc() const = 0;
  // The finished drags plus the current one.
  [[nodiscard]] virtual TPoint DrawnOffset() const = 0;
  // The moved layer at level 0 into dst, whose pixel (0, 0) is paper
  // (dx, dy); box in dst's pixels.
  virtual void CopyMoveImage(TMTC& dst, const CLayerData& layer, sBox box, int32_t dx,
                             int32_t dy, int32_t level) const = 0;
};

// What makes the engines: the library that holds them registers it once
// (process-wide). Without it no transform or move can start.
struct TPaperEngineFactory {
  std::unique_ptr<IPaperFreeTransform> (*makeFreeTransform)(CLayerMngr* ALayerMngr,
                                                            CMaskMngr* AMaskMngr,
                                                            int32_t AActiveLayerIndex);
  std::unique_ptr<IPaperSelectMove> (*makeSelectMove)();
};
void SetPaperEngineFactory(const TPaperEngineFactory* AFactory);
[[nodiscard]] const TPaperEngineFactory* PaperEngineFactory();
