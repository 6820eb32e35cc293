// The documents benchmarks, tests and fuzz targets work on: a TPaper whose
// managers are sized for the fixture instead of by the application's
// preferences, recording without the application's stroke and tones, and
// optionally its paper made; or a bare one, sized and given its layers and
// managers directly, for work below the document's edit operations.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/layers/layer2.h"
#include "main/layers/layerBlend.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/rulers/rulerData.h"

namespace papersupport {

struct SPaperManagers {
  // Records each way of the undo manager put in place of the document's;
  // below 0 the manager the document made for itself stays.
  int32_t undoMax = 64;
  // Steps each way of the recorder's history.
  int32_t history = 98;
  // The recorder's segment and largest packet.
  uint32_t segmentBytes = 1u << 20;
  uint32_t packetBytes = 1u << 16;
  // Whether the undo manager put in place steps through the document's own
  // handler; without one it refuses the document's value records.
  bool undoHandler = true;
};

// Puts an undo manager of AMax records each way in place of the document's,
// with the document's own handler when AHandler.
inline void InstallUndoMngr(TPaper& APaper, int32_t AMax, bool AHandler = true) {
  TPaperTestHooks::UndoMngr(APaper) =
      std::make_unique<CUndoMngrEx>(&APaper, APaper.__getLayerMngr(), AMax, AMax, 32);
  if (AHandler) APaper.__getUndoMngr()->setHandler(&TPaperTestHooks::UndoHandler(APaper));
}

// Puts a mask list of 16 masks, an undo manager as AParts says, a recorder
// that records (no stroke, no tones) and an empty ruler list in place of the
// document's. Whether the recording started.
[[nodiscard]] inline bool InstallManagers(TPaper& APaper, const SPaperManagers& AParts = {}) {
  TPaperTestHooks::MaskMngr(APaper) = std::make_unique<CMaskMngr>(&APaper, 16);
  if (AParts.undoMax >= 0) InstallUndoMngr(APaper, AParts.undoMax, AParts.undoHandler);
  TPaperTestHooks::EventMngr(APaper) =
      std::make_unique<CEventMngr>(&APaper, AParts.segmentBytes, AParts.packetBytes);
  TPaperTestHooks::RulerMngr(APaper) = std::make_unique<TRulerMngr>();
  return APaper.__getEventMngr()->startRecording(nullptr, nullptr, AParts.history,
                                                 AParts.history);
}

// How MakePaper creates the paper: its file name, resolution and whether the
// canvas and the first layer are transparent.
struct SPaperCreate {
  std::string fileName = "/pictures/cat.qvs";
  int32_t dpi = 0;
  bool canvasTransparent = false;
  bool layerTransparent = false;
};

// InstallManagers, then the paper of AWidth x AHeight with one layer of that
// size, created and recorded as ACreate says. Whether both worked.
[[nodiscard]] inline bool MakePaper(TPaper& APaper, int32_t AWidth, int32_t AHeight,
                                    const SPaperManagers& AParts, const SPaperCreate& ACreate) {
  return InstallManagers(APaper, AParts) &&
         APaper.eventEditCreate(ACreate.fileName, APaper.FlowImage(), AWidth, AHeight, ACreate.dpi,
                                ACreate.canvasTransparent, ACreate.layerTransparent);
}

// The same with one opaque layer, the canvas shown, resolution 0, recorded
// as AFileName.
[[nodiscard]] inline bool MakePaper(TPaper& APaper, int32_t AWidth, int32_t AHeight,
                                    const SPaperManagers& AParts = {},
                                    const std::string& AFileName = "/pictures/cat.qvs") {
  SPaperCreate create;
  create.fileName = AFileName;
  return MakePaper(APaper, AWidth, AHeight, AParts, create);
}

// The same on a new document; nullptr when either step failed.
[[nodiscard]] inline std::unique_ptr<TPaper> MakePaper(int32_t AWidth, int32_t AHeight,
                                                       const SPaperManagers& AParts = {}) {
  auto paper = std::make_unique<TPaper>();
  if (!MakePaper(*paper, AWidth, AHeight, AParts)) return nullptr;
  return paper;
}

// One entry of SBarePaper::stack, bottom first: a raster layer, or a layer
// set's begin or end marker. The entries between a begin and its end are the
// set's members.
struct SBareLayer {
  enum EKind : uint8_t { kRaster, kSetBegin, kSetEnd };
  EKind kind = kRaster;
  // A raster layer's image size (0: the paper's), and where the paper's
  // origin lies in the image (the layer's viewPos; a layer moved by (-x, -y)).
  int32_t width = 0;
  int32_t height = 0;
  TPoint offset{0, 0};
  // A set's caption, given at its begin entry.
  std::string caption = "Set";
};

// A document that is not created: the paper's size set in the document and
// its layer list, the layers added directly, nothing recorded. For tests and
// benchmarks of the layers, the compositing and the undo records below the
// document's edit operations.
struct SBarePaper {
  // Layers of the paper's size added bottom first (0, 1, ...), opaque, of
  // this blend mode, current as adding them leaves it.
  int32_t layers = 0;
  TLayerMode layerMode = LM_STD;
  // Above those, these entries, bottom first, of layerMode and layerUndo;
  // a raster entry joins no clipping group.
  std::vector<SBareLayer> stack{};
  // Whether each layer keeps its own image records.
  bool layerUndo = false;
  // The view and scratch images of the paper's size, at the current layer
  // bind version.
  bool viewImages = false;
  // Records each way of an undo manager put in place of the document's,
  // with undoHandler (nullptr: the document's own, unless noUndoHandler);
  // below 0 the document's manager stays.
  int32_t undoMax = -1;
  IUndoHandler* undoHandler = nullptr;
  bool noUndoHandler = false;
  // Steps each way of a recorder put in place of the document's, recording
  // (no stroke, no tones); below 0 the document's recorder stays.
  int32_t history = -1;
  // A mask list of 16 masks and an empty ruler list in place of the
  // document's.
  bool masks = false;
  bool rulers = false;
};

// Sets APaper up as AParts says at AWidth x AHeight. Whether every layer and
// image could be had and the recording started.
[[nodiscard]] inline bool MakeBarePaper(TPaper& APaper, int32_t AWidth, int32_t AHeight,
                                        const SBarePaper& AParts = {}) {
  TPaperTestHooks::PaperSize(APaper) = sSize{AWidth, AHeight};
  CLayerMngr& layers = *APaper.__getLayerMngr();
  layers.setPaperSize(AWidth, AHeight);
  if (AParts.viewImages) {
    if (!APaper.resizeViewImages(AWidth, AHeight)) return false;
    APaper.SetLayerBindVersion(kLayerBindVersionCurrent);
  }
  for (int32_t i = 0; i < AParts.layers; ++i)
    if (layers.addLayer(AWidth, AHeight, AParts.layerMode, AParts.layerUndo, 255, true) != i)
      return false;
  // Where the next entry goes: a set's members go between its markers.
  int32_t at = AParts.layers;
  for (const SBareLayer& e : AParts.stack) {
    switch (e.kind) {
      case SBareLayer::kRaster: {
        const int32_t w = e.width > 0 ? e.width : AWidth;
        const int32_t h = e.height > 0 ? e.height : AHeight;
        if (layers.insertLayer(at, w, h, AParts.layerMode, ltRaster, AParts.layerUndo, 255,
                               true) != at)
          return false;
        layers.getLayer(at)->viewPos = e.offset;
        break;
      }
      case SBareLayer::kSetBegin:
        if (layers.InsertLayerSet(at, AParts.layerMode, e.caption, true) != at + 1) return false;
        break;
      case SBareLayer::kSetEnd:
        if (layers.getLayer(at) == nullptr || layers.getLayer(at)->LayerType() != ltSetEnd)
          return false;
        break;
    }
    ++at;
  }
  if (AParts.undoMax >= 0) {
    TPaperTestHooks::UndoMngr(APaper) =
        std::make_unique<CUndoMngrEx>(&APaper, &layers, AParts.undoMax, AParts.undoMax, 32);
    if (!AParts.noUndoHandler)
      APaper.__getUndoMngr()->setHandler(AParts.undoHandler != nullptr
                                             ? AParts.undoHandler
                                             : &TPaperTestHooks::UndoHandler(APaper));
  }
  if (AParts.history >= 0) {
    TPaperTestHooks::EventMngr(APaper) = std::make_unique<CEventMngr>(&APaper, 1u << 20, 1u << 16);
    if (!APaper.__getEventMngr()->startRecording(nullptr, nullptr, AParts.history, AParts.history))
      return false;
  }
  if (AParts.masks) TPaperTestHooks::MaskMngr(APaper) = std::make_unique<CMaskMngr>(&APaper, 16);
  if (AParts.rulers) TPaperTestHooks::RulerMngr(APaper) = std::make_unique<TRulerMngr>();
  return true;
}

}  // namespace papersupport
