// The free-transform engine of one document (TSelectTransform): the frame as
// ten points, the command a drag performs, the geometry of each command, the
// numeric parameters the tool window shows, and the tables that map the
// frame's pixels back to the source rectangle. It records nothing itself: the
// document's transform events apply the final frame.
//
// Threads: the main thread runs every operation; the document's merge thread
// takes SnapViewPoints at the start of a preview pass, switches the mapping
// type and reads the tables. The view points are written and snapshotted
// under one short lock; the stop flag, the mapping type, the ratio and the
// table flags are atomics; nothing that renders holds a lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "main/raster/geomRecords.h"
#include "main/transform/transformGeometry.h"
#include "main/transform/transformTypes.h"

class CLayerMngr;
class CMaskMngr;
class CMaskData;
class CLayerData;
class CBlockVCH;
class CBlockVMTC;
class TChannel;
class TMTC;
union sBGRA;

namespace platform {
class BandPool;
}  // namespace platform

// The command of a corner or edge handle by mode, marker class (0 corner,
// 1 edge) and modifier state, before the fixed-aspect switch applies.
using TTransformCommandTable = eTransformCommand[6][2][8];
extern const TTransformCommandTable kTransformCommandTable;

class TSelectTransform final {
 public:
  TSelectTransform(CLayerMngr* ALayerMngr, CMaskMngr* AMaskMngr, int32_t AActiveLayerIndex);
  ~TSelectTransform();
  TSelectTransform(const TSelectTransform&) = delete;
  TSelectTransform& operator=(const TSelectTransform&) = delete;

  // Takes the source rectangle; the anchor starts where AAnchorPos says
  // (kAnchorOnPaperCentre or, for any other value, the frame centre). False
  // (the engine as it was) when the rectangle or the paper size is unusable.
  // The tables are made by the passes that fill them, each for the pixels
  // its frame can reach.
  [[nodiscard]] bool setFirstParam(const sRect* ATransformRect, eTransformTarget ATransformTarget,
                                   const sSize* APaperSize, eMappingMethod AMappingType,
                                   uint32_t AAnchorPos);

  void setMarkerTypeInPos(const sFPos* pos, Single ADistance);
  [[nodiscard]] eTransformCommand GetTransformCommand(eCommandShiftType ACommandShift) const;
  void SetTransformCommand(eCommandShiftType ACommandShift);

  void dragStart(const sFPos* pos);
  void transform(const sFPos* pos);
  void transform();
  void dragEnd();

  // The command geometry; (ADx, ADy) is the whole movement since the drag
  // started, in frame axes for the frame-relative commands.
  void Move(Single ADx, Single ADy);
  void Scale(Single ADx, Single ADy);
  void ScaleProportionally(Single ADx, Single ADy);
  void ScaleAnchor(Single ADx, Single ADy);
  void ScaleAnchorProportionally(Single ADx, Single ADy);
  void Skew(Single ADx, Single ADy);
  void SkewSymmetry(Single ADx, Single ADy);
  void SkewAnchor(Single ADx, Single ADy);
  void Perspective(Single ADx, Single ADy);
  void Distort(Single ADx, Single ADy);
  void DistortSymmetry(Single ADx, Single ADy);
  void DistortAnchor(Single ADx, Single ADy);
  void MoveAnchor(const sFPos* pos);

  void setTransformOfs(const TPoint* ofs);
  void flipHorizontal();
  void flipVertical();
  void calcTransformParam();
  void changeTransformParam(eTransformCommand activeType, Single dx, Single dy, Single angle);
  void SetPerspectiveRatio(uint32_t ratio);
  void SetMappingType(eMappingMethod m);
  void SnapViewPoints();

  [[nodiscard]] sFPos getMarkerPoints(eMarkerType markerType) const;
  [[nodiscard]] static eMarkerType getSymmetricMarker(eMarkerType AType);
  [[nodiscard]] bool getAngle(Single* angle, const sFPos* pos) const;
  [[nodiscard]] static bool getAngle(Single* angle, const sFPos* pos1, const sFPos* pos2);
  [[nodiscard]] bool getCurAngle(eMarkerType markerType1, eMarkerType markerType2,
                                 Single* angle) const;
  [[nodiscard]] sBox getUpdateBox() const { return FLastUdtBox; }
  [[nodiscard]] static sBox getUpdateBox(const sBox& nowBox, const sBox& lastBox);
  void getAllUpdateRect(sRect* ARect) const;
  void saveTransStartPoints();
  void setTransformPoints(const sFPos* APointArray, int32_t APointCount);
  // When the selection takes part, the active mask gets back the tiles of
  // every level and the origin it had when the engine took its copy; the
  // layers never change before the apply. The position tables are freed.
  void transformCancel();

  // The mapping of Part geometry: all of it reads the snapshot.
  [[nodiscard]] bool transformPointsIsConvex() const;
  [[nodiscard]] bool calcHomographyParam(int32_t AImageIndex, THomography& h) const;
  // False when memory for the tables runs out (the tables then invalid).
  // The preview tables cover the frame's box clipped to the paper at their
  // level, the apply tables the unclipped box at level 0; filling an apply
  // table frees the preview tables, which the apply never reads.
  bool CalcTransformPos(int32_t AImageIndex);
  bool CalcAllTransformPos(int32_t AImageIndex);
  bool calcTransformInfo(int32_t& maxULevel, int32_t& maxVLevel);
  bool calcAllTransformInfo(int32_t& maxULevel, int32_t& maxVLevel);

  // The apply box of the frame at level 0: [x0, x1) x [y0, y1), unclipped.
  [[nodiscard]] sRect ApplyPixelBox() const;

  // ---- Layer resampling (selectTransformResample.cpp).

  // The box of the view corners, and the first rectangle, in whole pixels.
  void calcTransformRect(sRect* ARect) const;
  void calcFirstRect(sRect* ARect) const;
  // The box at `level` of the images of a paper rectangle's corners under the
  // snapshot frame.
  void calcTransformedBounds(const sRect& ARect, int32_t level, sRect* AOut) const;
  // Apply: renders the transformed layer into dst (pre-filled $00FFFFFF by
  // the caller), whose pixel (0, 0) is paper (dx, dy), inside box. Pixels
  // without a source keep the fill. False when memory runs out.
  bool CopyTransformImage(TMTC& dst, const CLayerData& layer, sBox box, int32_t dx, int32_t dy,
                          int32_t level);
  // Previews into a merged image of `level` over box (level pixels): a plain
  // store, the layer mode's opaque blend, or its mix. Blt and Mix draw only a
  // convex frame.
  void CopyTransformImage(TMTC& dst, const CLayerData& layer, sBox box, int32_t level,
                          uint8_t opacity);
  void BltTransformImage(TMTC& dst, const CLayerData& layer, sBox box, int32_t level,
                         uint8_t opacity);
  void MixTransformImage(TMTC& dst, const CLayerData& layer, sBox box, int32_t level,
                         int32_t bindVersion, uint8_t opacity);
  using TPreviewPut = void (*)(sBGRA* dst, uint32_t color, uint32_t coverage);
  void TransformLayer(TMTC& dst, const CLayerData& layer, sBox box, int32_t level,
                      uint8_t opacity, TPreviewPut put);
  [[nodiscard]] const CBlockVMTC* ripmap(int32_t a, int32_t c) const;

  // ---- The band workers the nearest-neighbour previews and their centre
  // table split their rows over; nullptr (the default): the process's pool.
  // Each band writes its own rows, so no pixel depends on the thread count.
  void SetBandPool(platform::BandPool* APool) { FBandPool = APool; }

  // ---- A layer transformed with its selection (selectTransformWithMask.cpp).
  // The unselected part stays in place and the selected part, cut out by
  // the engine's copy of the mask, is drawn transformed over it. False
  // without that copy, and when memory runs out.
  bool TransformLayerWithMask(TMTC& dst, const CLayerData& layer, sBox box, int32_t level,
                              uint8_t opacity, TPreviewPut put);
  bool CopyTransformImageWithMask(TMTC& dst, const CLayerData& layer, sBox box, int32_t dx,
                                  int32_t dy, int32_t level);

  // ---- The selection mask (selectTransformMask.cpp).

  // Takes the engine's copy of a mask holding a selection and moves the
  // document's mask to origin (0, 0) for the time of the transform. False,
  // nothing changed, without a selection or memory for the copy.
  bool setSrcMask(CMaskData* mask, int32_t paperWidth, int32_t paperHeight);
  // Preview (the selection's outline while the frame changes): the copy
  // point-sampled at `level` into dst, which is cleared whole first; box in
  // level pixels, nullptr for the whole channel.
  void CopyTransformMask(TChannel& dst, const sBox* box, int32_t level);
  // Apply at level 0: dst's pixel (0, 0) is paper (dx, dy). Pixels without a
  // source stay 0. False when memory runs out.
  bool CopyTransformMask(TChannel& dst, const sBox* box, int32_t level, int32_t dx, int32_t dy);
  [[nodiscard]] const CMaskData* baseMask() const { return FBaseMask.get(); }
  [[nodiscard]] const CBlockVCH* maskRipmap(int32_t a, int32_t c) const;

  // ---- The replay of the oldest transform events (selectTransformLegacy.cpp).

  void setTransformPoints(const sFPos& topLeft, const sFPos& topRight, const sFPos& bottomRight,
                          const sFPos& bottomLeft);
  // The mask's copy, its selected area and a result channel; the mask's
  // origin becomes (0, 0). False without a selection or memory.
  bool setTransMask(CMaskData* mask);
  // The selected area mapped into the active mask, which is replaced whole.
  bool transformMask();
  // The layer split into the cut-out to transform (with a one-pixel border)
  // and the layer without it. False for an empty layer, a selection
  // transform without a selection, or no memory.
  bool setTransImage(CLayerData& layer);
  void setLastUpdateBox();
  void transformApply(bool undo);
  void transformImage(bool aa);
  bool transformImage(CBlockVMTC& dst, const TMTC& src, bool aa);
  bool simpleMoveImage(CBlockVMTC& dst, const TMTC& src);
  // Source over destination, straight alpha; a transparent destination
  // takes the source as it is.
  static void mixPixelOver(sBGRA& d, const sBGRA& s);
  [[nodiscard]] const TMTC* trnsImage() const { return FTrnsImage.get(); }
  [[nodiscard]] const CLayerData* delLayer() const { return FDelLayer.get(); }

  // ---- The engine as the document's compositor draws it
  // (selectTransformCompose.cpp). Boxes are in the pixels of view level
  // `level`; dst is that level's image (or a scratch image of its size).

  // The first parameters are set and the target includes the layers' pixels
  // (TransformsImage) or the selection (TransformsSelection).
  [[nodiscard]] bool TransformsImage() const;
  [[nodiscard]] bool TransformsSelection() const;
  // The four corners of the frame the preview draws form a convex
  // quadrilateral.
  [[nodiscard]] bool PreviewPointsAreConvex() const;
  // The layer transformed, over box: stored as it is where it has pixels,
  // blended onto an opaque dst with the layer's mode, or mixed into a dst
  // with alpha. The layer's own opacity applies, times `opacity`.
  void CopyPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box, int32_t level,
                        uint8_t opacity);
  void BltPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box, int32_t level,
                       uint8_t opacity);
  void MixPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box, int32_t level,
                       uint32_t bindVersion, uint8_t opacity);

  // ---- The fields below as the document reaches them
  // (selectTransformCompose.cpp). viewPoint and firstPoint: corner i (0 to
  // 3) of the frame as the window left it, and of the frame the transform
  // started from.
  void setTransformMode(eTransformMode AMode) { FTransformMode = AMode; }
  [[nodiscard]] eTransformCommand transformCommand() const { return FTransformCommand; }
  void setTransformCommandValue(eTransformCommand ACommand) { FTransformCommand = ACommand; }
  [[nodiscard]] sFPos lastDragPos() const { return FLastDragPos; }
  void setStopMergeFlag(bool AValue) { FStopMergeFlag.store(AValue); }
  [[nodiscard]] sFPos viewPoint(int32_t i) const;
  [[nodiscard]] sFPos firstPoint(int32_t i) const;
  [[nodiscard]] bool isModified() const { return FModify; }
  [[nodiscard]] eTransformTarget transformTarget() const { return FTransformTarget; }
  [[nodiscard]] bool isSimpleTrans() const { return FIsSimpleTrans; }
  void setSimpleTrans(bool AValue) { FIsSimpleTrans = AValue; }
  void setTransformMethod(eTransformMethod AMethod) { FTransformMethod = AMethod; }
  void setProcVersion(uint32_t AVersion) { FTransformProcVersion = AVersion; }
  // The distortion angles (radians) the shear values of the tool window read.
  [[nodiscard]] Single DistortionH() const { return FDistortionH; }
  [[nodiscard]] Single DistortionV() const { return FDistortionV; }

  // Read and written by the document, the tool window and the window.
  bool FIsTransformSelect = false;
  bool FIsTransformImage = false;
  TStdTransformPoints FViewPoints{};
  eTransformCommand FTransformCommand = tcDoNothing;
  Single FScaleW = 100, FScaleH = 100;
  Single FLastOptAngle = 0;
  bool FModify = false;
  bool FIsSimpleTrans = true;
  eTransformTarget FTransformTarget = transTargetLayer;
  eTransformMethod FTransformMethod = tmHomography;
  eTransformMode FTransformMode = tmFreeTransform;
  uint32_t FTransformProcVersion = 2;
  eMarkerType FMarkerTypeNow = mtNone;
  bool FForceScaleProportionally = false;
  bool FIsSetFirstParam = false;

  // The merge stop flag copied from the document.
  std::atomic<bool> FStopMergeFlag{false};

  [[nodiscard]] eMappingMethod mappingType() const { return FMappingType.load(); }
  [[nodiscard]] uint32_t perspectiveRatio() const { return FPerspectiveRatio.load(); }
  [[nodiscard]] TStdTransformPoints snapViewPoints() const;
  [[nodiscard]] const TStdTransformPoints& firstPoints() const { return FFirstPoints; }
  [[nodiscard]] const TStdTransformPoints& transPoints() const { return FTransPoints; }
  [[nodiscard]] int32_t firstWidth() const { return FFirstWidth; }
  [[nodiscard]] int32_t firstHeight() const { return FFirstHeight; }
  [[nodiscard]] Single frameAngle() const { return FFrameAngle; }
  [[nodiscard]] eMarkerType markerTypeOnAnchor() const { return FMarkerTypeOnAnchor; }
  [[nodiscard]] bool isMovedAnchor() const { return FIsMovedAnchor; }
  [[nodiscard]] bool posCalculated() const { return FPosCalculated.load(); }
  [[nodiscard]] bool allPosCalculated() const { return FAllPosCalculated.load(); }
  [[nodiscard]] int32_t calcPosIndex() const { return FCalcPosIndex.load(); }
  [[nodiscard]] int32_t xRipmapCount() const { return FXRipmapCount; }
  [[nodiscard]] int32_t yRipmapCount() const { return FYRipmapCount; }
  [[nodiscard]] const std::vector<sFPos>& calcPosArray() const { return FCalcPosArray; }
  [[nodiscard]] const std::vector<TTransformInfo>& transformInfoArray() const {
    return FTransformInfoArray;
  }
  // The pixels of FTransformInfoArray, [x0, x1) x [y0, y1) of the level it
  // was filled for, entry (y - y0)(x1 - x0) + (x - x0); and the grid points
  // of FCalcPosArray, x0..x1 x y0..y1, entry (y - y0)(x1 - x0 + 1) + (x - x0).
  [[nodiscard]] sRect transformInfoBox() const { return FTransformInfoBox; }
  [[nodiscard]] sRect calcPosBox() const { return FCalcPosBox; }
  // The entry of pixel (x, y); nullptr outside the table's box.
  [[nodiscard]] const TTransformInfo* transformInfoAt(int64_t x, int64_t y) const;
  // The grid positions of pixel (x, y)'s corners: top-left, top-right,
  // bottom-left, bottom-right; false where the grid does not hold all four.
  [[nodiscard]] bool calcPosCorners(int64_t x, int64_t y, sFPos* c) const;

 private:
  // Command geometry (selectTransformCommands.cpp).
  bool moveCorner(eMarkerType m, eMarkerType o, bool free, Single dx, Single dy);
  bool moveEdge(eMarkerType m, eMarkerType o, bool free, Single dx, Single dy);
  bool moveMarker(eMarkerType m, eMarkerType o, bool free, Single dx, Single dy);
  bool constrainToEdge(Single& dx, Single& dy) const;
  void constrainProportional(bool useAnchor, Single& dx, Single& dy) const;
  bool calcAnchorMirror(Single dx, Single dy, bool mirrorAlong, bool keepOpposite, Single& ox,
                        Single& oy);
  void scaleFrameAbout(const TStdTransformPoints& P, sFPos A, Single w, Single h);
  void calcVanishingPoints();
  void finishFrame();
  void finishTransformStep();
  sFPos movedAnchorInFrameAxes() const;

  bool isPointInFrame(const sFPos& p) const;
  void snapAnchor(const sFPos& pos, Single distance);
  void addDragDelta(const sFPos& pos);
  bool addRotateAngle(const sFPos& pos);
  void runStep(const sFPos& pos);
  void offsetFrame(Single dx, Single dy);
  void refreshAfterFlip();
  sRect calcPointsRect() const;
  TBilinearFrame<int32_t> intBilinearFrame(const sFPos& q) const;

  // The table fillers (selectTransformTables.cpp).
  bool meshPosition(const sFPos* corners, sFPos q, int32_t level, sFPos& out) const;
  bool calcIntegrationPos(int32_t level, bool applyForm);
  bool calcTransformCenter(int32_t level);
  bool fillTransformInfo(bool applyForm, int32_t& maxULevel, int32_t& maxVLevel);
  void releasePreviewTables();
  void releaseTables();

  [[nodiscard]] platform::BandPool& bandPool() const;

  // The resamplers (selectTransformResample.cpp).
  bool buildRipmaps(int32_t nx, int32_t ny, const CLayerData& layer, const sRect& R);
  bool ensureRipmaps();
  sBGRA sampleRipmap(const TTransformInfo& info, bool bicubic) const;
  bool fillBaseImage(const CLayerData& layer, const sRect& R);
  // The area average of FBaseImage (its pixel (0, 0) at paper `origin`) over
  // the footprint of four mapped corners inside Rp; with a mask channel of
  // FBaseImage's grid each alpha is first scaled by its value.
  bool integrationSample(const sFPos* corners, const sFRect& Rp, sFPos origin,
                         const TChannel* mask, sBGRA& out) const;
  void halveRipmaps(int32_t nx, int32_t ny, const sRect& W);
  void renderAnisotropic(TMTC& dst, const CLayerData& layer, const sRect& R, const sBox& box,
                         int32_t dx, int32_t dy, bool apply, uint32_t o, TPreviewPut put);

  TStdTransformPoints FSnapViewPoints{};
  TStdTransformPoints FTransPoints{};
  TStdTransformPoints FFirstPoints{};
  TStdTransformPoints FDragStartTransPoints{};
  int32_t FFirstWidth = 0, FFirstHeight = 0;
  sBox FLastUdtBox{};
  Single FDistortionH = 0, FDistortionV = 0;
  Single FFrameAngle = 0;
  Single FLastAngle = 0;
  Single FRotateAngle = 0;
  bool FIsMovedAnchor = false;
  Single FMoveDx = 0, FMoveDy = 0;
  sFPos FVanishingPoint1{}, FVanishingPoint2{};
  bool FHasVanishingPoint1 = false, FHasVanishingPoint2 = false;
  eMarkerType FMarkerTypeOnAnchor = mtCenter;
  sFPos FDatumPos{}, FLastDatumPos{};
  sFPos FDragStartPos{}, FLastDragPos{};
  CMaskMngr* FMaskMngr;
  CLayerMngr* FLayerMngr;
  int32_t FActiveLayerIndex;
  std::atomic<eMappingMethod> FMappingType{mmAnisotropic};
  std::atomic<uint32_t> FPerspectiveRatio{100};
  uint32_t FSnapPerspectiveRatio = 0;
  sSize FPaperSize{};
  std::vector<sFPos> FCalcPosArray;
  std::vector<TTransformInfo> FTransformInfoArray;
  sRect FCalcPosBox{}, FTransformInfoBox{};
  // Which form each table holds; the apply frees the preview forms.
  bool FCalcPosIsApply = false, FTransformInfoIsApply = false;
  int32_t FXRipmapCount = 0, FYRipmapCount = 0;
  int32_t FMaxXRipmapLevel = 0, FMaxYRipmapLevel = 0;
  std::atomic<int32_t> FCalcPosIndex{0};
  std::atomic<bool> FPosCalculated{false};
  std::atomic<bool> FAllPosCalculated{false};
  std::unique_ptr<TMTC> FBaseImage;
  std::vector<std::unique_ptr<CBlockVMTC>> FRipmapArray;
  platform::BandPool* FBandPool = nullptr;

  // The mask (selectTransformMask.cpp, selectTransformWithMask.cpp).
  bool ensurePreviewCentres(int32_t level);
  bool ensureMaskRipmaps();
  bool buildMaskRipmaps(int32_t nx, int32_t ny, const sRect& R);
  uint8_t sampleMaskRipmap(const TTransformInfo& info) const;
  bool buildMaskedRipmaps(int32_t nx, int32_t ny, const CLayerData& layer);
  int32_t baseMaskValue(int64_t paperX, int64_t paperY) const;
  bool withMaskIntegrationV0(TMTC& dst, const CLayerData& layer, sBox box, int32_t dx,
                             int32_t dy);
  bool withMaskIntegration(TMTC& dst, const CLayerData& layer, sBox box, int32_t dx, int32_t dy);
  bool withMaskAnisotropic(TMTC& dst, const CLayerData& layer, sBox box, int32_t dx, int32_t dy);
  std::unique_ptr<CMaskData> FBaseMask;
  std::unique_ptr<TChannel> FBaseChannel;
  std::unique_ptr<TChannel> FSplitChannel;
  std::vector<std::unique_ptr<CBlockVCH>> FRipmapMaskArray;

  // The oldest replay path (selectTransformLegacy.cpp).
  void copyTranslated();
  void mapBilinearInverse();
  std::unique_ptr<TChannel> FTrnsChannel;
  std::unique_ptr<TChannel> FTrnsResultChannel;
  sRect FBeforeMaskRect{}, FTrnsMaskRect{};
  TPoint FTrnsMaskPos{}, FTrnsMaskViewPos{};
  std::unique_ptr<TMTC> FTrnsImage;
  TPoint FTrnsImagePos{}, FTrnsImageViewPos{};
  std::unique_ptr<CLayerData> FDelLayer;
  std::unique_ptr<CLayerData> FBaseLayer;
  int32_t FLyrTrans = 255;
  // Guards FViewPoints against the snapshot, and the snapshot itself.
  mutable std::mutex viewPointsLock_;
};
