// A 640 x 480 document for the filter core's tests: a layer of varied,
// partly transparent pixels, a window that logs what the core asks of it,
// test filters and the layer's tiles as bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/support/paperBuilder.h"
#include "main/filters/filterParams.h"
#include "main/filters/filterWindow.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/blocks.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace filtertest {

// Every tile of a tiled image: whether it is committed, its background and,
// committed, its memory.
struct STileDump {
  std::vector<uint8_t> commit;
  std::vector<Cardinal> background;
  std::vector<uint8_t> bytes;
  bool operator==(const STileDump&) const = default;
};

inline STileDump Tiles(const CBlockImage& AImage) {
  STileDump d;
  for (int32_t r = 0; r < AImage.RepeatSize().y; ++r)
    for (int32_t c = 0; c < AImage.RepeatSize().x; ++c) {
      const SBlockPack* bp = AImage.seekBlockBP(c, r);
      d.commit.push_back(bp->commit ? 1 : 0);
      d.background.push_back(bp->bgCol.all);
      if (bp->commit) {
        const uint32_t n = uint32_t(bp->size.x) * uint32_t(bp->size.y) * AImage.PixelBytes();
        d.bytes.insert(d.bytes.end(), bp->vAddr, bp->vAddr + n);
      }
    }
  return d;
}

// The window as a log of the core's calls; the merge thread's call also notes
// how many events and undo records existed at that moment.
class CLogWindow final : public IFilterWindow {
 public:
  explicit CLogWindow(TPaper& APaper) : paper_(APaper) {}
  TPaper& paper() override { return paper_; }
  void setWaitCursor(bool AOn) override { log.push_back(AOn ? "wait" : "unwait"); }
  void UpdatePaperView() override { log.push_back("view"); }
  void Repaint() override { log.push_back("repaint"); }
  void StartMergeThread(const sRect& ARect, bool AUpdateList, bool AForceUpdate) override {
    merged = ARect;
    eventsAtMerge = paper_.__getEventMngr()->getEventCnt();
    undoAtMerge = paper_.__getUndoMngr()->getUndoList().Count();
    log.push_back(std::string("merge") + (AUpdateList ? " list" : "") +
                  (AForceUpdate ? " force" : ""));
  }
  void setModified(bool AValue) override {
    log.push_back(AValue ? "modified" : "unmodified");
    paper_.SetModified(AValue);
  }
  void reportOutOfMemory() override { log.push_back("out of memory"); }
  void reportFailure() override { log.push_back("failure"); }

  std::vector<std::string> log;
  sRect merged{};
  uint32_t eventsAtMerge = 0;
  int32_t undoAtMerge = 0;

 private:
  TPaper& paper_;
};

// Pixels that vary in every channel, alpha included, so that any filter
// changes them; written into layer 0 without an event.
inline void PaintPattern(TPaper& APaper, int32_t AIndex) {
  CLayerData& layer = *APaper.getLayerData(AIndex);
  CBlockVMTC& image = *layer.Image();
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) {
      const uint32_t b = uint32_t(x * 3 + y);
      const uint32_t g = uint32_t(x ^ y);
      const uint32_t r = uint32_t(y * 2 + (x >> 2));
      const uint32_t a = 96 + uint32_t((x + y) % 160);
      image.setPixel(x, y, (b & 255) | (g & 255) << 8 | (r & 255) << 16 | a << 24);
    }
  layer.updateMipmapCaches();
  layer.updatePreview();
  (void)APaper.SetFlow(APaper.FlowImage(), AIndex, true);
}

struct SCoreDocument {
  std::unique_ptr<TPaper> paper = papersupport::MakePaper(640, 480);
  std::unique_ptr<CLogWindow> window;

  SCoreDocument() {
    if (paper == nullptr) return;
    PaintPattern(*paper, 0);
    window = std::make_unique<CLogWindow>(*paper);
  }
  [[nodiscard]] bool ok() const { return window != nullptr; }
  TPaper& p() { return *paper; }
  TFlowImage& flow() { return paper->FlowImage(); }
  CBlockVMTC& image() { return *paper->getLayerData(0)->Image(); }
  uint32_t events() const { return paper->__getEventMngr()->getEventCnt(); }
  int32_t undoCount() const { return paper->__getUndoMngr()->getUndoList().Count(); }
};

// Test filters. Each checks its block and size first, reads the unfiltered
// pixels from the flow image and writes only where the weight is not 0.

// Colours inverted, alpha kept; no record.
inline bool TestInvert(sFlt4Params* p, const void* /*obj*/, int32_t len) {
  if (!CheckFlt4Params(p) || len != 0) return false;
  for (int32_t y = p->dstRect.y0; y < p->dstRect.y1; ++y)
    for (int32_t x = p->dstRect.x0; x < p->dstRect.x1; ++x) {
      if (FilterWeight(*p, x, y) == 0) continue;
      p->layerTC->setPixel(x, y, p->flowTC->getColor(x, y) ^ 0x00FFFFFFu);
    }
  return true;
}

// Blue raised by data0.all (wrapping); an 8-byte record.
inline bool TestAddBlue(sFlt4Params* p, const void* obj, int32_t len) {
  if (!CheckFlt4Params(p) || len != 8 || obj == nullptr) return false;
  const int32_t add = static_cast<const int32_t*>(obj)[0];
  for (int32_t y = p->dstRect.y0; y < p->dstRect.y1; ++y)
    for (int32_t x = p->dstRect.x0; x < p->dstRect.x1; ++x) {
      if (FilterWeight(*p, x, y) == 0) continue;
      const Cardinal c = p->flowTC->getColor(x, y);
      p->layerTC->setPixel(x, y, (c & 0xFFFFFF00u) | ((c + Cardinal(add)) & 0xFFu));
    }
  return true;
}

// The upper half of the filter's rectangle inverted from the flow image.
inline void InvertUpperHalf(sFlt4Params* p) {
  const int32_t half = p->dstRect.y0 + (p->dstRect.y1 - p->dstRect.y0) / 2;
  for (int32_t y = p->dstRect.y0; y < half; ++y)
    for (int32_t x = p->dstRect.x0; x < p->dstRect.x1; ++x)
      p->layerTC->setPixel(x, y, p->flowTC->getColor(x, y) ^ 0x00FFFFFFu);
}

// Inverts the upper half of the rectangle, then runs out of memory.
inline bool TestRunsOutHalfWay(sFlt4Params* p, const void* obj, int32_t len) {
  if (!CheckFlt4Params(p) || len != 0) return false;
  InvertUpperHalf(p);
  (void)obj;
  throw std::bad_alloc();
}

// Inverts the upper half of the rectangle, then gives up.
inline bool TestGivesUpHalfWay(sFlt4Params* p, const void* obj, int32_t len) {
  if (!CheckFlt4Params(p) || len != 0) return false;
  InvertUpperHalf(p);
  (void)obj;
  return false;
}

}  // namespace filtertest
