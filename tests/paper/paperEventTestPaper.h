// A document made the way the program makes one (its managers, then paper
// creation), recording, for the tests of the recorded layer operations; and
// a readable picture of its stack to compare before and after.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/vtc.h"
#include "main/rulers/rulerData.h"
#include "bench/support/paperBuilder.h"
#include "support/eventPackets.h"

namespace testsupport {

struct SEventPaper {
  explicit SEventPaper(int32_t AWidth = 640, int32_t AHeight = 480) {
    EXPECT_TRUE(papersupport::MakePaper(paper, AWidth, AHeight));
  }

  TFlowImage* Flow() { return &paper.FlowImage(); }
  CEventMngr& Recorder() { return *paper.__getEventMngr(); }
  CUndoMngrEx& Undo() { return *paper.__getUndoMngr(); }
  CLayerData& Layer(int32_t i) { return *paper.getLayerData(i); }
  uint32_t Mark() { return Recorder().getCurLength(); }
  std::vector<std::string> KindsSince(uint32_t AFrom) {
    return Kinds(Recorder(), AFrom, Recorder().getCurLength());
  }
  // Paints a box of the layer in a colour and refreshes its reduced levels.
  void Paint(int32_t AIndex, sBox ABox, Cardinal AColor) {
    CLayerData& layer = Layer(AIndex);
    sBox box = ABox;
    ASSERT_TRUE(layer.Image()->fillImage(box, AColor));
    box = ABox;
    ASSERT_TRUE(layer.Image()->setAlpha(box, uint8_t(AColor >> 24)));
    layer.updateMipmapCaches();
  }
  bool Undo1() {
    TRect rect{0, 0, 0, 0};
    udUpdateType type = 0;
    return paper.eventLayerUndo(*Flow(), paper.ActiveLayer(), rect, type);
  }
  bool Redo1() {
    TRect rect{0, 0, 0, 0};
    udUpdateType type = 0;
    return paper.eventLayerRedo(*Flow(), paper.ActiveLayer(), rect, type);
  }

  TPaper paper;
};

// One layer as the tests compare it.
struct SLayerPicture {
  const CLayerData* object;
  int32_t uniqueID;
  std::string title;
  int32_t type;
  int32_t mode;
  int32_t opacity;
  bool visible;
  std::vector<Cardinal> pixels;   // level 0, row by row
  std::vector<Cardinal> reduced;  // levels 1 to 4 one after the other, row by row
  bool operator==(const SLayerPicture&) const = default;
};

struct SStackPicture {
  std::vector<SLayerPicture> layers;
  std::vector<Cardinal> merged;  // view level 0 after a full composite
  bool operator==(const SStackPicture&) const = default;
};

// Without AMerged the view is not composited and merged stays empty.
inline SStackPicture Picture(TPaper& APaper, bool AMerged = true) {
  SStackPicture p;
  for (int32_t i = 0; i < APaper.getLayerCount(); ++i) {
    const CLayerData& L = *APaper.getLayerData(i);
    SLayerPicture l{
        &L,          L.getUniqueID(), L.Caption(), int32_t(L.LayerType()), int32_t(L.Mode()),
        L.Opacity(), L.Visible(),     {},          {}};
    const auto appendPixels = [](const CBlockVMTC& AImage, std::vector<Cardinal>& AOut) {
      for (int32_t y = 0; y < AImage.Height(); ++y)
        for (int32_t x = 0; x < AImage.Width(); ++x)
          AOut.push_back(AImage.getColor(x, y));
    };
    if (const CBlockVMTC* img = L.Image()) {
      l.pixels.reserve(size_t(img->Width()) * size_t(img->Height()));
      appendPixels(*img, l.pixels);
      for (int32_t level = 1; level < CLayerData::kLevelCount; ++level)
        if (const CBlockVMTC* reduced = L.GetImage(level); reduced != nullptr && reduced != img)
          appendPixels(*reduced, l.reduced);
    }
    p.layers.push_back(std::move(l));
  }
  if (!AMerged) return p;
  APaper.makeMergedImage();
  const TMTC& view = *TPaperTestHooks::Views(APaper).FMergedImageList[0];
  for (int32_t y = 0; y < view.Height(); ++y)
    for (int32_t x = 0; x < view.Width(); ++x)
      p.merged.push_back(view.getColor(x, y));
  return p;
}

// Picture with each layer's reduced levels taken over the part that shows
// level 0 only: each halving rounds up, and the rows and columns beyond (the
// rest of their tiles) show nothing, so undo need not restore them.
inline SStackPicture ShownPicture(TPaper& APaper, bool AMerged = true) {
  SStackPicture p = Picture(APaper, AMerged);
  for (size_t i = 0; i < p.layers.size(); ++i) {
    const CLayerData& L = *APaper.getLayerData(int32_t(i));
    std::vector<Cardinal>& reduced = p.layers[i].reduced;
    reduced.clear();
    if (L.Image() == nullptr) continue;
    for (int32_t level = 1; level < CLayerData::kLevelCount; ++level) {
      const CBlockVMTC* image = L.GetImage(level);
      if (image == nullptr || image == L.Image()) continue;
      const int32_t w = std::min(image->Width(), (L.Image()->Width() + (1 << level) - 1) >> level);
      const int32_t h =
          std::min(image->Height(), (L.Image()->Height() + (1 << level) - 1) >> level);
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
          reduced.push_back(image->getColor(x, y));
    }
  }
  return p;
}

// The stack as text, bottom first: a layer's title, "<" for a begin marker
// and the title with ">" for an end marker.
inline std::string Titles(TPaper& APaper) {
  std::ostringstream s;
  for (int32_t i = 0; i < APaper.getLayerCount(); ++i) {
    const CLayerData& L = *APaper.getLayerData(i);
    if (i > 0) s << " | ";
    if (L.LayerType() == ltSetBegin) {
      s << "<";
      continue;
    }
    s << L.Caption();
    if (L.LayerType() == ltSetEnd) s << ">";
  }
  return s.str();
}

}  // namespace testsupport
