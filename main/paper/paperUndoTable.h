// The document's table of its undo records: for each command the kind of
// record the document builds and the builder and step that serve it. The
// undo manager picks the handler's builder or restorer by the record's kind
// (the layers' command table); the handler looks the command up here.
//
// Commands whose records the manager keeps itself (images, layer commands,
// alpha planes), a command without records and a number outside the table
// all have an entry of kind uddtNothing whose builder and step answer false
// and change nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "main/layers/undoUty.h"

class TPaper;

// Fills a fresh record from the push arguments; false with the arguments as
// they came.
using fptrPaperUndoBuild = bool (*)(TPaper&, CUndoData&, TUndoPushArgs&);
// Restores a record taken off its list (IUndoHandler's restorers).
using fptrPaperUndoStep = bool (*)(TPaper&, std::unique_ptr<CUndoData>&, CLayerData*, sBox&,
                                   int32_t&);

struct SPaperUndoOps {
  udCmdName command;  // equal to the entry's index
  udDataType kind;    // the command's kind, or uddtNothing: no entry
  fptrPaperUndoBuild build;
  fptrPaperUndoStep step;
};

// The entry of a command; the refusing entry for a command the document does
// not build and for a number outside the table.
[[nodiscard]] const SPaperUndoOps& PaperUndoOps(udCmdName ACmd);

namespace detail {
// Value records (paperUndoValue.cpp).
[[nodiscard]] bool BuildValueRecord(TPaper& APaper, CUndoData& AData, TUndoPushArgs& AArgs);
[[nodiscard]] bool StepValueRecord(TPaper& APaper, std::unique_ptr<CUndoData>& ARecord,
                                   CLayerData* ALayer, sBox& ABox, int32_t& ALayerIndex);
// Mask and ruler records (paperUndoMaskRuler.cpp); what each command keeps is
// told at TPaperUndoHandler::makeMaskData.
[[nodiscard]] bool BuildMaskRecord(TPaper& APaper, CUndoData& AData, TUndoPushArgs& AArgs);
[[nodiscard]] bool StepMaskRecord(TPaper& APaper, std::unique_ptr<CUndoData>& ARecord,
                                  CLayerData* ALayer, sBox& ABox, int32_t& ALayerIndex);
[[nodiscard]] bool BuildRulerRecord(TPaper& APaper, CUndoData& AData, TUndoPushArgs& AArgs);
[[nodiscard]] bool StepRulerRecord(TPaper& APaper, std::unique_ptr<CUndoData>& ARecord,
                                   CLayerData* ALayer, sBox& ABox, int32_t& ALayerIndex);
}  // namespace detail
