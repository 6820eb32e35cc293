// The document's part of its undo records: it builds the value, structural,
// mask and ruler records from what an edit hands over, and restores them.
// The document owns one and installs it on its undo manager. Each builder and
// restorer looks the record's command up in the document's undo table
// (paperUndoTable.cpp) and answers false for a command that is not of its
// kind.
#pragma once

#include <memory>

#include "main/layers/undoUty.h"

class TPaper;

class TPaperUndoHandler final : public IUndoHandler {
 public:
  explicit TPaperUndoHandler(TPaper& APaper) : FPaper(APaper) {}

  // Value records.
  [[nodiscard]] bool makeValueData(CUndoData& AData, TUndoPushArgs& AArgs) override;
  [[nodiscard]] bool undoValue(std::unique_ptr<CUndoData>& ARecord, CLayerData* ALayer,
                               sBox& ABox, int32_t& ALayerIndex) override;

  // Structural layer edits.
  [[nodiscard]] bool makeComplexData(CUndoData& AData, TUndoPushArgs& AArgs) override;
  [[nodiscard]] bool undoComplex(std::unique_ptr<CUndoData>& ARecord, CLayerData* ALayer,
                                 sBox& ABox, int32_t& ALayerIndex) override;

  // Masks and rulers. A mask record belongs to layer
  // p0 and a ruler record to the active layer; the push fails without that
  // layer, without the mask or ruler list, or when O and P are not what the
  // command keeps (the caller then keeps them):
  // - an owned mask out of the list for 34, 102, 103 and 109; a reference to
  //   the new mask at p1 for 100 and 101;
  // - for 113 the removed ruler, owned, or a reference to the ruler still at
  //   p0 that the caller hands over (adopt) once it has taken it out;
  // - the title before in O and the new title in P for 110 and 116;
  // - for 117 and 120 an owned copy of the perspective ruler at p0 (ID p1),
  //   out of the list, taken before the change; undo and redo exchange the
  //   constructions of the live ruler and the copy;
  // - for 121, 122 and 123 an owned copy of the parallel, radiant or circle
  //   ruler at p0 (ID p1), out of the list; undo and redo exchange the values
  //   of the live ruler and the copy (the radiant and circle records their
  //   densities as well);
  // - nothing for the other commands.
  // The rectangle of 34 comes whole in p2 (a rectangle) or packed in p2 and
  // p3 (w0 left, w1 top; w0 right, w1 bottom).
  [[nodiscard]] bool makeMaskData(CUndoData& AData, TUndoPushArgs& AArgs) override;
  [[nodiscard]] bool makeRulerData(CUndoData& AData, TUndoPushArgs& AArgs) override;
  [[nodiscard]] bool undoMask(std::unique_ptr<CUndoData>& ARecord, CLayerData* ALayer,
                              sBox& ABox, int32_t& ALayerIndex) override;
  [[nodiscard]] bool undoRuler(std::unique_ptr<CUndoData>& ARecord, CLayerData* ALayer,
                               sBox& ABox, int32_t& ALayerIndex) override;

 private:
  TPaper& FPaper;
};
