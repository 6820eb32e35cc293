// A document's part of the undo records, reduced to what the managers need
// to be tested, and pushes that tag their records.
#pragma once

#include "tests/layers/undoUtyTestLayers.h"

namespace {

// The tags of the records of a list, newest first: image records pushed
// through the general form carry the tag as their layer ID, value records
// built by the test handler too.
[[maybe_unused]] std::vector<int32_t> Tags(const CUndoList& list) {
  std::vector<int32_t> tags;
  for (int32_t i = 0; i < list.Count(); ++i)
    tags.push_back(list.getAt(i)->getLayerID());
  return tags;
}

// A heavy record without a layer: a filter's whole tiled image.
[[maybe_unused]] bool PushImage(CUndoMngrEx& m, int32_t tag) {
  TUndoObject image(std::make_unique<CBlockVMTC>(32, 32));
  return m.pushUndo(std::move(image), udcnImageFilter, 0, tag, 0, 0, TUndoObject());
}

// The document's part, reduced to what the managers need to be tested: value
// records take their tag from v1, structural, mask and ruler records keep O.
class TestHandler final : public IUndoHandler {
 public:
  bool refuse = false;
  bool refuseAfterTaking = false;
  bool throwAfterTaking = false;
  bool undoResult = true;
  bool dropOnUndo = false;
  int32_t undoCalls = 0;

  bool makeValueData(CUndoData& d, TUndoPushArgs& a) override {
    if (refuse) return false;
    d.setValue(a.p0.value, a.cmdName, a.p0.value, a.p1.value, 0, 0);
    if (!a.object.empty()) d.dataValObj[0] = std::move(a.object);
    if (!a.pointer.empty()) d.dataValObj[1] = std::move(a.pointer);
    return true;
  }
  bool makeComplexData(CUndoData& d, TUndoPushArgs& a) override { return keep(d, a); }
  bool makeMaskData(CUndoData& d, TUndoPushArgs& a) override { return keep(d, a); }
  bool makeRulerData(CUndoData& d, TUndoPushArgs& a) override { return keep(d, a); }

  bool undoValue(std::unique_ptr<CUndoData>& r, CLayerData*, sBox& b, int32_t& i) override {
    return restore(r, b, i);
  }
  bool undoComplex(std::unique_ptr<CUndoData>& r, CLayerData*, sBox& b, int32_t& i) override {
    return restore(r, b, i);
  }
  bool undoMask(std::unique_ptr<CUndoData>& r, CLayerData*, sBox& b, int32_t& i) override {
    return restore(r, b, i);
  }
  bool undoRuler(std::unique_ptr<CUndoData>& r, CLayerData*, sBox& b, int32_t& i) override {
    return restore(r, b, i);
  }

 private:
  bool keep(CUndoData& d, TUndoPushArgs& a) {
    if (refuse) return false;
    d.layerID = a.p0.value;
    d.dataObj = std::move(a.object);
    d.dataPtr = std::move(a.pointer);
    if (throwAfterTaking) throw std::bad_alloc();
    return !refuseAfterTaking;
  }
  bool restore(std::unique_ptr<CUndoData>& r, sBox& b, int32_t& i) {
    ++undoCalls;
    if (!undoResult) return false;
    if (dropOnUndo) {
      r.reset();
    } else {
      r->bNowRedo = !r->bNowRedo;
    }
    b = sBox{1, 2, 3, 4};
    i = 42;
    return true;
  }
};

[[maybe_unused]] bool PushValue(CUndoMngrEx& m, CLayerData& layer, int32_t tag) {
  return m.pushUndo(layer, tag, 0, udcnValueLayerTrans);
}

}  // namespace
