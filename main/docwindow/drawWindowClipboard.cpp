// The window's clipboard and drop commands: copies of the merged picture and
// of layers, the cut, the pastes as a new layer and into the active layer,
// the crop, and the drops of layers, masks and rulers from the tool window's
// lists.
#include <algorithm>
#include <vector>

#include "main/docwindow/clipboard.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/viewOverlays.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/clipLayerAttr.h"
#include "main/layers/layerGeometry.h"
#include "main/layers/mask2.h"
#include "main/layers/waitCursorScope.h"
#include "main/paper/Paper.h"
#include "main/raster/channel.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "main/raster/utfText.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "main/rulers/rulerData.h"

namespace {

// The layer's whole image as a plain image; nullptr without one or without
// memory.
std::unique_ptr<TMTC> LayerPicture(const CLayerData& ALayer) {
  // Sizes the plain image from the layer's tiles and copies the whole layer into it; the IsValid
  // check catches an image whose pixels could not be allocated.
  const CBlockVMTC* tiles = ALayer.Image();
  if (tiles == nullptr) return nullptr;
  auto image = std::make_unique<TMTC>(tiles->Width(), tiles->Height());
  if (!CDibCore::IsValid(image.get())) return nullptr;
  ALayer.copyTo(*image);
  return image;
}

// The layer's rectangle on the paper.
sRect LayerRectOnPaper(const CLayerData& ALayer) {
  // Callers must make sure the layer has an image, because it is dereferenced here without a
  // check. The offset is negated, so a 100x50 image with viewPos (10,20) covers (-10,-20)-(90,30)
  // on the paper.
  const CBlockVMTC& image = *ALayer.Image();
  return sRect{{{-ALayer.viewPos.x, -ALayer.viewPos.y, image.Width() - ALayer.viewPos.x,
                 image.Height() - ALayer.viewPos.y}}};
}

// A copy of a raster layer with its tiles, attributes and offset, at least as
// large as the paper reaches past its offset; a text layer at the paper's
// size with its attributes, offset and text image; a set marker with its
// attributes. nullptr when the layer cannot be made.
std::unique_ptr<CLayerData> DroppedLayerCopy(const CLayerData& ASource, const sSize& APaper) {
  auto copy = std::make_unique<CLayerData>(0, true);
  const eLayerType type = ASource.LayerType();
  if (type == ltRaster) {
    const CBlockVMTC* tiles = ASource.Image();
    if (tiles == nullptr) return nullptr;
    // The copy must reach the paper's far edge from the source's offset: with a paper width of
    // 800, viewPos.x of 100 and tiles 600 wide, the copy is 900 wide.
    const int32_t w = std::max(tiles->Width(), APaper.x + ASource.viewPos.x);
    const int32_t h = std::max(tiles->Height(), APaper.y + ASource.viewPos.y);
    if (!copy->createLayer(w, h, ASource.Mode(), ltRaster)) return nullptr;
    if (!copy->Image()->copyArea(*tiles)) return nullptr;
    copy->copyAttr(ASource, false);
    copy->viewPos = ASource.viewPos;
    copy->updateMipmapCaches();
    copy->updatePreview();
    return copy;
  }
  if (type == ltText) {
    // A text layer gets a fresh paper-sized image, and its pixels come from copyTextImage rather
    // than from the tiles.
    if (!copy->createLayer(APaper.x, APaper.y, ASource.Mode(), ltText)) return nullptr;
    copy->copyAttr(ASource, true);
    copy->viewPos = ASource.viewPos;
    copy->copyTextImage(ASource);
    return copy;
  }
  if (type == ltSetBegin || type == ltSetEnd) {
    // Set markers are created from the source itself. Their pairing is set afterwards by
    // doPasteLayers, not here.
    if (!copy->createLayer(ASource)) return nullptr;
    copy->copyAttr(ASource, false);
    return copy;
  }
  // Any other layer type cannot be dropped, and the whole drop fails.
  return nullptr;
}

}  // namespace

// Puts an empty set on the clipboard and returns false, so a failing copy path can return this
// call directly.
bool TDrawWindow::failedCopy() {
  (void)FClipboard->Put(TClipSet{});
  return false;
}

// ---- Copies

bool TDrawWindow::copyToClipboard(int32_t /*AUnused*/) {
  if (!canAcceptEditCmd(false, false, true, true)) return false;
  // While text is being edited, the copy takes the text instead of the layer.
  if (isTextEditing()) return copyTextToClipboard();
  return copyLayerToClipboard(FPaper->ActiveLayer());
}

bool TDrawWindow::copyVramToClipboard() {
  if (FPaper == nullptr) return false;
  const WaitCursorScope wait;
  // Waits for the merge to finish so the merged picture is current. During event playback it does
  // not wait.
  if (!m_eventPlaying) WaitMergeIdle();
  const TTC& merged = FPaper->GetVRAM();
  const sBox whole{0, 0, merged.Width(), merged.Height()};
  TClipSet set;
  bool put = false;
  const CMaskData* mask = FPaper->getActiveMaskData();
  // With an active mask the picture is put at 32 bits together with an opaque box. Without one it
  // is put at 24 bits.
  if (FPaper->isMaskEnable() && CMaskData::hasMask(mask)) {
    // The selection's box keeps its colours over white; the merged picture
    // itself stays as composited (the opaque box is the block's matter).
    sRect selected{};
    sRect onPaper = SBoxToSRect(whole);
    sBox opaque = whole;
    // The clip box is added only when the selection's rectangle overlaps the paper. Otherwise the
    // opaque box stays the whole picture.
    if (mask->getMaskEnbRect(selected) && SRectIntersect(onPaper, selected)) {
      opaque = SRectToSBox(onPaper);
      (void)AddClipboardClipBox(set, opaque);
    }
    put = AddClipboardDib(set, merged, whole, 32, &opaque);
  } else {
    put = AddClipboardDib(set, merged, whole, 24);
  }
  if (!put) return failedCopy();
  return FClipboard->Put(std::move(set));
}

bool TDrawWindow::copyLayerToClipboard(int32_t idx) {
  if (FPaper == nullptr) return false;
  // A negative index means the active layer. Masked copies only apply to non-text layers.
  const int32_t index = idx < 0 ? FPaper->ActiveLayer() : idx;
  const CLayerData* layer = FPaper->getLayerData(index);
  if (layer == nullptr) return false;
  if (FPaper->isMaskEnable() && CMaskData::hasMask(FPaper->getActiveMaskData()) &&
      !layer->isTextLayer())
    return copyLayerToClipboardWithMask(index, -1, nullptr);
  const WaitCursorScope wait;
  TClipSet set;
  (void)AddClipboardLayerAttr(set, *layer, index);
  if (layer->isTextLayer()) (void)AddClipboardTextLayer(set, *layer);
  const std::unique_ptr<TMTC> picture = LayerPicture(*layer);
  if (picture == nullptr ||
      !AddClipboardImage(set, *picture, sBox{0, 0, picture->Width(), picture->Height()}))
    return failedCopy();
  return FClipboard->Put(std::move(set));
}

bool TDrawWindow::copyLayerToClipboardWithMask(int32_t idx, int32_t midx,
                                               std::unique_ptr<CLayerData>* newld) {
  if (FPaper == nullptr) return false;
  const int32_t index = idx < 0 ? FPaper->ActiveLayer() : idx;
  // Negative indices mean the active layer and the active mask.
  const int32_t maskIndex = midx < 0 ? FPaper->getActiveMaskIndex() : midx;
  const CLayerData* layer = FPaper->getLayerData(index);
  const CMaskData* mask = FPaper->getMaskData(maskIndex);
  if (!FPaper->isMaskEnable() || !CMaskData::hasMask(mask) || layer == nullptr ||
      layer->Image() == nullptr)
    return false;
  const WaitCursorScope wait;
  // The masked copy is built before anything is put on the clipboard. If it cannot be made, the
  // clipboard is left untouched.
  std::unique_ptr<CLayerData> masked = makeMaskedLayerCopy(*layer, *mask);
  if (masked == nullptr) return false;
  TClipSet set;
  (void)AddClipboardLayerAttr(set, *layer, index);
  sRect selected{};
  sRect onLayer = LayerRectOnPaper(*layer);
  // The clip box is the layer's full rectangle on the paper, and it is added only when the
  // selection overlaps that rectangle.
  if (mask->getMaskEnbRect(selected) && SRectIntersect(onLayer, selected))
    (void)AddClipboardClipBox(set, SRectToSBox(onLayer));
  // The masked copy at full opacity, in a picture of the source's size.
  const CBlockVMTC& source = *layer->Image();
  auto picture = std::make_unique<TMTC>(source.Width(), source.Height());
  if (!CDibCore::IsValid(picture.get())) return failedCopy();
  // Cleared to zero first, so every pixel the masked copy does not cover stays zero.
  picture->PixelFill(0);
  masked->copyTo(*picture);
  if (!AddClipboardImage(set, *picture, sBox{0, 0, source.Width(), source.Height()}))
    return failedCopy();
  if (!FClipboard->Put(std::move(set))) return false;
  // The caller receives the masked layer only after the clipboard accepted the set. On any failure
  // *newld is unchanged.
  if (newld != nullptr) *newld = std::move(masked);
  return true;
}

bool TDrawWindow::copyLayerToClipboardWithMask(int32_t ALayerIndex, int32_t AMaskIndex) {
  return copyLayerToClipboardWithMask(ALayerIndex, AMaskIndex, nullptr);
}

// ---- Cut, pastes and crop

bool TDrawWindow::doCutLayer() {
  if (FPaper == nullptr) return false;
  // Commits any pending object move first, so the cut sees the layer in its final position.
  dragMoveObjectExecute();
  if (!FPaper->eventEditCutLayer(FPaper->FlowImage(), FPaper->ActiveLayer(), -1, true))
    return false;
  (void)setModified(true);
  FView.UpdateAll();
  return true;
}

bool TDrawWindow::doPasteNew() {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  SClipLayerAttr attr;
  // Without layer attributes on the clipboard, the image is pasted as a plain raster layer with an
  // empty title.
  const bool hasAttr = GetClipboardLayerAttr(*FClipboard, attr);
  SBlkTextData block;
  std::unique_ptr<TFontList> text;
  if (hasAttr && attr.layerType() == ltText) {
    text = std::make_unique<TFontList>();
    // A text layer needs both its block data and its font list. If either is missing the paste
    // fails before anything changes.
    if (!GetClipboardTextLayer(*FClipboard, block, *text)) return false;
  }
  // Even a text layer paste requires a clipboard image.
  const std::unique_ptr<TMTC> image = GetClipboardImage(*FClipboard);
  if (image == nullptr) return false;
  // The pasted layer comes in as the only selected layer.
  FPaper->deselectAllLayers();
  bool pasted = true;
  if (!hasAttr) {
    pasted = FPaper->eventPasteNewLayer(FPaper->FlowImage(), *image, nullptr, u"", true);
  } else if (attr.layerType() == ltRaster) {
    pasted = FPaper->eventPasteNewLayer(FPaper->FlowImage(), *image, &attr, attr.title, true);
  } else if (attr.layerType() == ltText) {
    pasted = FPaper->eventPasteNewTextLayer(attr, attr.title, block, text, true);
  }
  if (!pasted) return false;
  (void)setModified(true);
  FView.UpdateAll();
  return true;
}

bool TDrawWindow::pasteStd() {
  if (FPaper == nullptr) return false;
  const std::unique_ptr<TMTC> image = GetClipboardImage(*FClipboard);
  if (image == nullptr) {
    ShowWarning("ビットマップデータがクリップボードにありません");
    return false;
  }
  // Pastes into the active layer rather than making a new one. The caption and view are refreshed
  // even if the paste fails.
  const bool pasted =
      FPaper->eventLayerPaste(FPaper->FlowImage(), FPaper->ActiveLayer(), *image, nullptr, u"",
                              true);
  if (pasted) (void)setModified(true);
  ViewHost().UpdateCaption();
  FView.UpdateAll();
  return pasted;
}

bool TDrawWindow::doCrop() {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  const CMaskData* mask = FPaper->getActiveMaskData();
  sRect crop{};
  // The crop rectangle is the active mask's enabled rectangle. Without a mask or a selection there
  // is nothing to crop.
  if (mask == nullptr || !mask->getMaskEnbRect(crop)) return false;
  const TTC& merged = FPaper->GetVRAM();
  sRect paper{{{0, 0, merged.Width(), merged.Height()}}};
  // The selection is clipped to the paper, and a selection entirely off the paper cancels the
  // crop.
  if (!SRectIntersect(paper, crop)) return false;
  if (!FPaper->eventEditCrop2(FPaper->FlowImage(), FPaper->ActiveLayer(), SRectToSBox(paper),
                              true, 1))
    return false;
  // After the paper size changes, auto zoom is recomputed if it is on. Then the scroll, centre,
  // ruler image and view index are reset before the merge restarts over the changed area.
  if (FView.CheckZoomAuto())
    (void)FView.ZoomAuto(false, nullptr, (ViewHost().EnbAutoSize() & 4) == 0);
  (void)setModified(true);
  FView.initScrollPos();
  FView.MoveToCenter();
  (void)makeRulerImage(FView);
  ViewHost().SetThreadViewIndex(FView.Geometry().GetImageIndex());
  FView.UpdatePaperView(nullptr, true);
  ViewHost().Repaint();
  markResizePreview();
  ViewHost().StartMergeThread(FPaper->LastUpdateRect(), true);
  return true;
}

// ---- Drops

bool TDrawWindow::FormDragOver(const SDragItem& AItem) const {
  // Drops are refused during event playback and from a source document whose recording is file
  // protected.
  if (m_eventPlaying || AItem.Document == nullptr) return false;
  const CEventMngr* recorder = AItem.Document->__getEventMngr();
  if (recorder != nullptr && recorder->fileProtected) return false;
  switch (AItem.Source) {
    case EDragSource::LayerList:
    case EDragSource::RulerList:
      return true;
    case EDragSource::MaskList:
      // A mask can be dropped only when it actually holds a mask.
      return CMaskData::hasMask(AItem.Mask);
    case EDragSource::Other:
      break;
  }
  return false;
}

bool TDrawWindow::FormDragDrop(const SDragItem& AItem) {
  // Repeats the drag-over checks, because a drop may arrive without a prior drag-over.
  if (!FormDragOver(AItem)) return false;
  switch (AItem.Source) {
    case EDragSource::LayerList:
      return doPasteLayers(*AItem.Document);
    case EDragSource::MaskList:
      return AItem.Mask != nullptr && doPasteMask(*AItem.Mask);
    case EDragSource::RulerList:
      return AItem.Ruler != nullptr && doPasteRuler(*AItem.Ruler);
    case EDragSource::Other:
      break;
  }
  return false;
}

bool TDrawWindow::doPasteLayers(TPaper& ASource) {
  if (FPaper == nullptr) return false;
  const TTC& merged = FPaper->GetVRAM();
  const sSize paper{merged.Width(), merged.Height()};
  std::vector<std::unique_ptr<CLayerData>> list;
  bool made = true;
  // Copies one layer, pairing a begin marker with the end marker last opened.
  std::vector<CLayerData*> open;
  // The source is walked from the top down, so an end marker is met before its begin. Ends are
  // pushed onto open, and each begin pairs with the most recently opened end. A begin with no open
  // end fails the whole drop.
  const auto add = [&](const CLayerData& ASourceLayer) {
    std::unique_ptr<CLayerData> copy = DroppedLayerCopy(ASourceLayer, paper);
    if (copy == nullptr) return false;
    if (copy->LayerType() == ltSetEnd) {
      open.push_back(copy.get());
    } else if (copy->LayerType() == ltSetBegin) {
      if (open.empty()) return false;
      copy->SetLayerSetPair(open.back());
      open.back()->SetLayerSetPair(copy.get());
      open.pop_back();
    }
    list.push_back(std::move(copy));
    return true;
  };
  // Begin markers are skipped here because they are only copied as part of their set's walk. A
  // selected set is taken whole, even if its members are not selected.
  for (int32_t i = ASource.getLayerCount() - 1; i >= 0 && made; --i) {
    const CLayerData* layer = ASource.getLayerData(i);
    if (layer == nullptr || !ASource.SelectedLayer(i) || layer->LayerType() == ltSetBegin)
      continue;
    if (layer->LayerType() != ltSetEnd) {
      made = add(*layer);
      continue;
    }
    // The whole set, down to its begin marker; the walk goes on below it.
    int32_t depth = 0;
    // Depth tracks nested sets. For example, end at 5, raster at 4 and begin at 3 give depth 1,
    // then 1, then 0, so i becomes 3 and the outer loop continues at 2.
    for (int32_t k = i; k >= 0 && made; --k) {
      const CLayerData* member = ASource.getLayerData(k);
      made = member != nullptr && add(*member);
      if (!made) break;
      if (member->LayerType() == ltSetEnd) ++depth;
      if (member->LayerType() == ltSetBegin && --depth == 0) {
        i = k;
        break;
      }
    }
  }
  bool pasted = false;
  // Pastes only when every copy was made, something was copied and every end marker found its
  // begin. Otherwise the copies are discarded. The layers go in just above the active layer.
  if (made && !list.empty() && open.empty()) {
    pasted = FPaper->EventPasteLayers(list, FPaper->ActiveLayer() + 1, true);
    if (pasted) {
      FPlayHost->UpdateLayerWin();
      (void)setModified(true);
    }
  }
  FView.UpdateAll();
  FPlayHost->UpdateLayerWin();
  return pasted;
}

bool TDrawWindow::doPasteMask(const CMaskData& AMask) {
  if (FPaper == nullptr || AMask.Image() == nullptr) return false;
  const CBlockVCH& tiles = *AMask.Image();
  TChannel channel(tiles.Width(), tiles.Height());
  // The mask's tiles are copied into a full-size channel, and the channel is pasted just after the
  // active mask with the source's offset and caption.
  if (!CDibCore::IsValid(&channel) || !tiles.copyTo(channel, 0, 0, false)) return false;
  const bool pasted = FPaper->eventPasteMask(FPaper->getActiveMaskIndex() + 1, &channel,
                                             AMask.viewPos, Utf8ToUtf16(AMask.Caption()), true);
  if (!pasted) return false;
  FView.UpdateAll();
  FPlayHost->UpdateSelectWin();
  (void)setModified(true);
  return true;
}

bool TDrawWindow::doPasteRuler(const TRulerData& ARuler) {
  // Rulers of unknown type are refused. The copy is inserted just after the active ruler, and the
  // ruler image is rebuilt to show it.
  if (FPaper == nullptr || !IsKnownRulerType(ARuler.FRulerType)) return false;
  std::unique_ptr<TRulerData> copy = ARuler.CopyRuler();
  if (copy == nullptr) return false;
  if (!FPaper->eventPasteNewRuler(FPaper->getActiveRulerIndex() + 1, copy, true)) return false;
  (void)setModified(true);
  (void)makeRulerImage(FView);
  FView.UpdateAll();
  FPlayHost->UpdateRulerWin();
  return true;
}
