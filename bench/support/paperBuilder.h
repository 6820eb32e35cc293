// The documents benchmarks, tests and fuzz targets work on: a TPaper whose
// managers are sized for the fixture instead of by the application's
// preferences, recording without the application's stroke and tones, and
// optionally its paper made.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "main/events/eventMngr.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/rulers/rulerData.h"

namespace papersupport {

struct SPaperManagers {
  // Records each way of the document's undo manager.
  int32_t undoMax = 64;
  // Steps each way of the recorder's history.
  int32_t history = 98;
  // The recorder's segment and largest packet.
  uint32_t segmentBytes = 1u << 20;
  uint32_t packetBytes = 1u << 16;
};

// Puts a mask list of 16 masks, an undo manager with the document's own
// handler, a recorder that records (no stroke, no tones) and an empty ruler
// list in place of the document's. Whether the recording started.
[[nodiscard]] inline bool InstallManagers(TPaper& APaper, const SPaperManagers& AParts = {}) {
  TPaperTestHooks::MaskMngr(APaper) = std::make_unique<CMaskMngr>(&APaper, 16);
  TPaperTestHooks::UndoMngr(APaper) = std::make_unique<CUndoMngrEx>(
      &APaper, APaper.__getLayerMngr(), AParts.undoMax, AParts.undoMax, 32);
  APaper.__getUndoMngr()->setHandler(&TPaperTestHooks::UndoHandler(APaper));
  TPaperTestHooks::EventMngr(APaper) =
      std::make_unique<CEventMngr>(&APaper, AParts.segmentBytes, AParts.packetBytes);
  TPaperTestHooks::RulerMngr(APaper) = std::make_unique<TRulerMngr>();
  return APaper.__getEventMngr()->startRecording(nullptr, nullptr, AParts.history,
                                                 AParts.history);
}

// InstallManagers, then the paper of AWidth x AHeight with one opaque layer
// of that size, the canvas shown, resolution 0, recorded as AFileName.
// Whether both worked.
[[nodiscard]] inline bool MakePaper(TPaper& APaper, int32_t AWidth, int32_t AHeight,
                                    const SPaperManagers& AParts = {},
                                    const std::string& AFileName = "/pictures/cat.qvs") {
  return InstallManagers(APaper, AParts) &&
         APaper.eventEditCreate(AFileName, APaper.FlowImage(), AWidth, AHeight, 0, false, false);
}

// The same on a new document; nullptr when either step failed.
[[nodiscard]] inline std::unique_ptr<TPaper> MakePaper(int32_t AWidth, int32_t AHeight,
                                                       const SPaperManagers& AParts = {}) {
  auto paper = std::make_unique<TPaper>();
  if (!MakePaper(*paper, AWidth, AHeight, AParts)) return nullptr;
  return paper;
}

}  // namespace papersupport
