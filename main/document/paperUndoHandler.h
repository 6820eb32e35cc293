// The document's part of its undo records: it builds the value, structural,
// mask and ruler records from what an edit hands over, and restores them.
// The document owns one and installs it on its undo manager.
#pragma once

#include <memory>

#include "main/document/undoUty.h"

class TPaper;

class TPaperUndoHandler final : public IUndoHandler {
 public:
  explicit TPaperUndoHandler(TPaper& APaper) : FPaper(APaper) {}

  // Value records (paperUndoValue.cpp).
  [[nodiscard]] bool makeValueData(CUndoData& AData, TUndoPushArgs& AArgs) override;
  [[nodiscard]] bool undoValue(std::unique_ptr<CUndoData>& ARecord, CLayerData* ALayer,
                               sBox& ABox, int32_t& ALayerIndex) override;

  // Structural layer edits (paperUndoComplex.cpp).
  [[nodiscard]] bool makeComplexData(CUndoData& AData, TUndoPushArgs& AArgs) override;
  [[nodiscard]] bool undoComplex(std::unique_ptr<CUndoData>& ARecord, CLayerData* ALayer,
                                 sBox& ABox, int32_t& ALayerIndex) override;

  // Masks and rulers (paperUndoMaskRuler.cpp).
  [[nodiscard]] bool makeMaskData(CUndoData& AData, TUndoPushArgs& AArgs) override;
  [[nodiscard]] bool makeRulerData(CUndoData& AData, TUndoPushArgs& AArgs) override;
  [[nodiscard]] bool undoMask(std::unique_ptr<CUndoData>& ARecord, CLayerData* ALayer,
                              sBox& ABox, int32_t& ALayerIndex) override;
  [[nodiscard]] bool undoRuler(std::unique_ptr<CUndoData>& ARecord, CLayerData* ALayer,
                               sBox& ABox, int32_t& ALayerIndex) override;

 private:
  TPaper& FPaper;
};
