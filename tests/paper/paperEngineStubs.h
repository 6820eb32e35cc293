// Engines that only preview, for tests of compositing: every step of a run
// and every apply refuses, so a test's fake implements the previews alone.
#pragma once

#include "main/paper/paperPreviews.h"

namespace testsupport {

// Every method answers with a refusal or a neutral value: each bool setter and each copy returns
// false, each rectangle or box it hands back is empty, and the queries report a layer target,
// nearest-neighbour mapping, a perspective ratio of 100 and a simple transform that is never
// modified.
struct PreviewOnlyTransform : IPaperFreeTransform {
  // Refusing the source mask and the first parameters is how a run's setup reports failure here.
  bool setSrcMask(CMaskData*, int32_t, int32_t) override { return false; }
  bool setFirstParam(const sRect*, eTransformTarget, const sSize*, eMappingMethod) override {
    return false;
  }
  void setTransformMode(eTransformMode) override {}
  void setMarkerTypeInPos(const sFPos*, Single) override {}
  void SetTransformCommand(eCommandShiftType) override {}
  eTransformCommand transformCommand() const override { return tcDoNothing; }
  void setTransformCommandValue(eTransformCommand) override {}
  sFPos lastDragPos() const override { return sFPos{0, 0}; }
  void dragStart(const sFPos*) override {}
  void transform(const sFPos*) override {}
  void transform() override {}
  void dragEnd() override {}
  void setTransformOfs(const TPoint*) override {}
  void flipHorizontal() override {}
  void flipVertical() override {}
  void calcTransformParam() override {}
  void changeTransformParam(eTransformCommand, Single, Single, Single) override {}
  void SetPerspectiveRatio(uint32_t) override {}
  uint32_t perspectiveRatio() const override { return 100; }
  void SetMappingType(eMappingMethod) override {}
  eMappingMethod mappingType() const override { return mmNearestNeighbor; }
  void setStopMergeFlag(bool) override {}
  // The three rectangle queries write an empty rectangle through r rather than leaving it as it
  // was, so a caller that reads it sees zero extent and not whatever it held before.
  void calcTransformRect(sRect* r) const override { *r = sRect{0, 0, 0, 0}; }
  void calcFirstRect(sRect* r) const override { *r = sRect{0, 0, 0, 0}; }
  void getAllUpdateRect(sRect* r) const override { *r = sRect{0, 0, 0, 0}; }
  sFPos viewPoint(int32_t) const override { return sFPos{0, 0}; }
  sFPos firstPoint(int32_t) const override { return sFPos{0, 0}; }
  bool isModified() const override { return false; }
  eTransformTarget transformTarget() const override { return transTargetLayer; }
  bool isSimpleTrans() const override { return true; }
  void setSimpleTrans(bool) override {}
  void setTransformMethod(eTransformMethod) override {}
  void setProcVersion(uint32_t) override {}
  void setTransformPoints(const sFPos*, int32_t) override {}
  void SnapViewPoints() override {}
  void transformCancel() override {}
  // The copies return false without writing to the destination image or channel.
  bool CopyTransformImage(TMTC&, const CLayerData&, sBox, int32_t, int32_t, int32_t) override {
    return false;
  }
  bool CopyTransformImageWithMask(TMTC&, const CLayerData&, sBox, int32_t, int32_t,
                                  int32_t) override {
    return false;
  }
  bool CopyTransformMask(TChannel&, const sBox*, int32_t, int32_t, int32_t) override {
    return false;
  }
  // There is no base mask to report, so null is returned.
  const CMaskData* baseMask() const override { return nullptr; }
  void setTransformPoints(const sFPos&, const sFPos&, const sFPos&, const sFPos&) override {}
  bool setTransMask(CMaskData*) override { return false; }
  bool setTransImage(CLayerData&) override { return false; }
  void setLastUpdateBox() override {}
  // Apply does nothing and the update box below stays empty, so an apply changes no pixels.
  void transformApply(bool) override {}
  sBox getUpdateBox() const override { return sBox{0, 0, 0, 0}; }
};

// The select-move engine refuses its parameters, ignores both offset calls and always reports a
// drawn offset of (0, 0) and no source copy.
struct PreviewOnlyMove : IPaperSelectMove {
  bool setParam(const CMaskData*, const sSize&, bool) override { return false; }
  void moveOffset(int32_t, int32_t) override {}
  void addOffset(int32_t, int32_t) override {}
  bool CopySrc() const override { return false; }
  TPoint DrawnOffset() const override { return TPoint{0, 0}; }
  // This copy returns nothing, so unlike the transform's copies it cannot signal a refusal; it
  // leaves the destination as it was.
  void CopyMoveImage(TMTC&, const CLayerData&, sBox, int32_t, int32_t, int32_t) const override {}
};

}  // namespace testsupport
