// The document, as far as the layer stack, the masks, the undo records and
// the flow image read it: the paper size, the layer stack and the flow image,
// under the document's own names.
#pragma once

#include <memory>

#include "main/document/flowImage.h"
#include "main/document/layer2.h"
#include "main/raster/geomRecords.h"

class TStroke;

// NOT BUILT YET: the rest of the document object (its masks, undo history,
// compositing and events); a TPaper holds the paper size (0 x 0 until set),
// an empty layer stack and an empty flow image.
class TPaper {
 public:
  // The layer list's room when the document is made.
  static constexpr int32_t kInitialLayerCapacity = 24;

  // An empty layer list and an empty flow image.
  TPaper();
  TPaper(const TPaper&) = delete;
  TPaper& operator=(const TPaper&) = delete;
  ~TPaper();

  // Paper width and height in pixels.
  sSize m_paperSize{0, 0};

  [[nodiscard]] const sSize& PaperSize() const { return m_paperSize; }

  // ---- The layer stack.

  [[nodiscard]] CLayerMngr* __getLayerMngr() const { return layerMngr.get(); }
  [[nodiscard]] int32_t ActiveLayer() const;
  [[nodiscard]] int32_t getLayerCount() const;
  // nullptr for an index outside the stack.
  [[nodiscard]] CLayerData* getLayerData(int32_t AIndex) const;
  [[nodiscard]] CLayerData* getActiveLayerData() const;
  // The largest width and the largest height over all layer images; false,
  // ASize untouched, when no layer has an image.
  bool getMaxSize(sSize& ASize) const;

  // ---- The flow image.

  [[nodiscard]] TFlowImage& getActiveFlow() { return *FFlowImage; }
  [[nodiscard]] TFlowImage& FlowImage() { return *FFlowImage; }
  // AFlow.SetFlow (ALayerIndex, that layer's level-0 tiles, AForce): whether
  // the flow image was (re)filled. False for an index without a layer image.
  bool SetFlow(TFlowImage& AFlow, int32_t ALayerIndex, bool AForce);
  void ClearFlowAlpha();
  // Copies ARect (flow coordinates, clipped to the flow image) between the
  // flow image and layer ALayerIndex: with AToLayer the flow pixels go into
  // the layer's tiles at full opacity (its reduced levels follow) and the
  // layer gives its uniform tiles back; otherwise the layer's pixels come
  // into the flow image (uncommitted tiles as their background) and the flow
  // image's type becomes fitActiveLayer. Then the whole coverage channel is
  // cleared and the flow image's reduced levels are rebuilt for the box.
  // Returns the copy's result: false, nothing changed, for an index without
  // a layer image; false when the rectangle leaves nothing to copy or a tile
  // could not be committed (the coverage is cleared all the same).
  bool RefreshFlow(TFlowImage& AFlow, int32_t ALayerIndex, const sRect& ARect, bool AToLayer);
  // The same for the whole image (the whole flow image into the layer, or
  // the whole layer into the flow image), rebuilding the reduced levels over
  // the active layer's area; the flow image's type is left as it is.
  bool RefreshFlow(TFlowImage& AFlow, int32_t ALayerIndex, bool AToLayer);

  // NOT BUILT YET: the active stroke (the main window's, or the event
  // player's while the owning window plays); getActiveStroke returns nullptr,
  // so binding the flow image tells no stroke its drawing layer.
  [[nodiscard]] TStroke* getActiveStroke() const { return nullptr; }

  // The layer stack, index 0 at the bottom.
  std::unique_ptr<CLayerMngr> layerMngr;

 private:
  std::unique_ptr<TFlowImage> FFlowImage;
};
