// The paste of a list of layers (several layers with their sets) just above
// the active layer, and its packet: one pasted-layer record per layer.
#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "main/events/eventLayerRecords.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTextDetail.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/raster/tmtc.h"
#include "main/raster/utfText.h"
#include "main/raster/vtc.h"
#include "main/text/textData.h"
#include "main/text/textGlyphs.h"

using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;

namespace {

using TPasteList = std::vector<std::unique_ptr<CLayerData>>;

bool Listed(const TPasteList& AList, const CLayerData* ALayer) {
  return std::any_of(AList.begin(), AList.end(),
                     [ALayer](const auto& L) { return L.get() == ALayer; });
}

// Every layer of the list is of a known kind, and every set marker is paired
// with a marker of the other kind in the list, the end marker first (the
// list runs from the top of the stack).
bool PasteListSound(const TPasteList& AList) {
  for (size_t k = 0; k < AList.size(); ++k) {
    const CLayerData* L = AList[k].get();
    if (L == nullptr || L->LayerType() >= ltMax) return false;
    if (L->LayerType() != ltSetBegin && L->LayerType() != ltSetEnd) continue;
    const CLayerData* pair = L->LayerSetPair();
    if (pair == nullptr || pair->LayerSetPair() != L || !Listed(AList, pair)) return false;
    const eLayerType other = L->LayerType() == ltSetEnd ? ltSetBegin : ltSetEnd;
    if (pair->LayerType() != other) return false;
    const auto at = std::find_if(AList.begin(), AList.end(),
                                 [pair](const auto& M) { return M.get() == pair; });
    const bool endFirst = L->LayerType() == ltSetEnd ? size_t(at - AList.begin()) > k
                                                     : size_t(at - AList.begin()) < k;
    if (!endFirst) return false;
  }
  return true;
}

// A replayed text layer is drawn again from its characters' outlines once
// it is in the stack. The coverage of every character is made, and the
// text's size checked, before anything is inserted, so that a text that
// cannot be drawn refuses the list whole rather than leaving a text layer
// without its text.
bool CharactersDrawable(CLayerData& ALayer) {
  TFontList* list = ALayer.textList();
  if (ALayer.LayerType() != ltText || list == nullptr || list->Count() == 0) return true;
  const TPoint pos = ALayer.textDstPos();
  const TPoint at{pos.x + ALayer.viewPos.x, pos.y + ALayer.viewPos.y};
  return RebuildTextMasks(*list, list->FMask) && detail::paperText::TextImageFits(*list, at);
}

// One layer as its pasted-layer record carries it, at its index in the
// stack: the pixels of its used area only.
bool PastedLayerOf(const CLayerData& ALayer, int32_t AIndex, const sSize& APaper,
                   SEvPasteLayer& AOut) {
  SEvPasteLayer& p = AOut;
  p.attr.index = uint16_t(AIndex);
  p.attr.mode = uint8_t(ALayer.Mode());
  p.attr.opacity = ALayer.Opacity();
  p.attr.flags = uint16_t((ALayer.Visible() ? kEvLayerVisible : 0) |
                          (ALayer.MaskProtected() ? kEvLayerLockTransparent : 0) |
                          (ALayer.isClipped() ? kEvLayerClipped : 0) |
                          (ALayer.ditherEnable ? kEvLayerDither : 0));
  p.attr.ditherDensity = ALayer.dither;
  p.attr.layerType = uint8_t(ALayer.LayerType());
  p.attr.ditherSeed = ALayer.DitherState().seed;
  p.attr.resv0 = uint32_t(ALayer.getLinkIndex());
  p.title = Utf8ToUtf16(ALayer.Caption());
  p.viewX = ALayer.viewPos.x;
  p.viewY = ALayer.viewPos.y;
  const CBlockVMTC* image = ALayer.Image();
  p.imageWidth = image != nullptr ? image->Width() : APaper.x;
  p.imageHeight = image != nullptr ? image->Height() : APaper.y;
  sRect used{};
  if (image != nullptr && image->findRect(used) && used.x1 > used.x0 && used.y1 > used.y0) {
    const sBox area = SRectToSBox(used);
    TMTC pixels(area.w, area.h);
    if (!pixels.isEnable()) return false;
    sBox all{{{0, 0, area.w, area.h}}};
    (void)pixels.fillBox(all, 0);
    TPoint to{0, 0};
    sBox from = area;
    (void)image->bltTo(pixels, to, from, 255, false);
    p.areaX = area.x;
    p.areaY = area.y;
    p.areaWidth = area.w;
    p.areaHeight = area.h;
    const size_t rowBytes = size_t(area.w) * 4;
    p.pixels.resize(rowBytes * size_t(area.h));
    for (int32_t y = 0; y < area.h; ++y)
      std::copy_n(pixels.seek(0, y), rowBytes, p.pixels.data() + rowBytes * size_t(y));
  }
  if (ALayer.LayerType() == ltText) {
    p.isText = true;
    p.textDstPos = ALayer.textDstPos();
    p.textBox = ALayer.textBox();
    if (const TFontList* list = ALayer.textList()) {
      p.textData.idx = uint16_t(AIndex);
      p.textData.length = uint16_t(list->Count());
      p.textData.align = uint8_t(list->FAlign);
      p.textData.vert = list->FVert ? 1 : 0;
      p.textData.mask = list->FMask ? 1 : 0;
      p.chars.resize(size_t(list->Count()));
      for (int32_t i = 0; i < list->Count(); ++i)
        if (!EvTextCharFrom(*list->GetItem(i), p.chars[size_t(i)])) return false;
    }
  }
  return true;
}

}  // namespace

bool TPaper::EventPasteLayers(std::vector<std::unique_ptr<CLayerData>>& APasteLayerList,
                              int32_t ADstIndex, bool AUndo) {
  TPasteList& list = APasteLayerList;
  if (list.empty()) return false;
  const TPaperWriteLock change = lockForChange();
  const auto count = int32_t(std::min<size_t>(list.size(), size_t(INT32_MAX)));
  if (size_t(count) != list.size() || ADstIndex < 0 || ADstIndex > getLayerCount() ||
      !layerMngr->CanAddLayers(count) || !PasteListSound(list))
    return false;
  if (!AUndo && !std::all_of(list.begin(), list.end(),
                             [](const auto& L) { return CharactersDrawable(*L); }))
    return false;

  const int32_t active = ActiveLayer();
  const int32_t base = active + 1;
  const int32_t top = base + count - 1;
  CEventMngr* recorder = AUndo ? TakingRecorder(*this) : nullptr;
  std::vector<int32_t> links;
  std::vector<SEvPasteLayer> records;
  SEvBasicState state;
  auto undoList = std::make_unique<TUndoLayerList>();
  const auto restoreLinks = [&] {
    for (size_t k = 0; k < links.size(); ++k) list[k]->setLinkIndex(links[k]);
  };
  bool prepared = false;
  try {
    if (!layerMngr->reserveLayers(count)) return false;
    for (const auto& L : list) links.push_back(L->getLinkIndex());
    if (AUndo) undoList->entries.reserve(list.size());
    layerMngr->renumberLinkIndex(list);
    prepared = true;
    if (recorder != nullptr) {
      state = MakeBasicState(*this);
      records.resize(list.size());
      for (int32_t k = 0; k < count && prepared; ++k)
        prepared = PastedLayerOf(*list[size_t(k)], top - k, m_paperSize, records[size_t(k)]);
    }
  } catch (const std::bad_alloc&) {
    prepared = false;
  }
  if (!prepared) {
    restoreLinks();
    return false;
  }

  // The list's last layer lands just above the active layer, its first on
  // top; room was reserved, so no insertion can fail.
  sRect dirty{};
  bool first = true;
  for (int32_t k = count - 1; k >= 0; --k) {
    CLayerData& layer = *list[size_t(k)];
    layer.viewSize = m_paperSize;
    if (const CBlockVMTC* image = layer.Image()) {
      const sRect r{{{0, 0, image->Width(), image->Height()}}};
      if (first)
        dirty = r;
      else
        SRectUnion(dirty, r);
      first = false;
    }
    (void)layerMngr->insertAt(top - k, std::move(list[size_t(k)]));
  }
  layerMngr->renumberIndex();

  if (recorder != nullptr) {
    bool written = false;
    try {
      written = recorder->pushEventPasteLayers(state, ADstIndex, records, 0);
    } catch (const std::bad_alloc&) {
      written = false;
    }
    if (!written) {
      // Back into the caller's list, in its order and with its links.
      for (int32_t k = 0; k < count; ++k) list[size_t(k)] = layerMngr->popAt(top - k);
      layerMngr->renumberIndex();
      restoreLinks();
      layerMngr->setCurIndex(active);
      return false;
    }
  }
  list.clear();

  if (!AUndo) {
    // Replayed text layers are drawn again; drawing titles a text layer by
    // its characters, and a pasted one keeps its own title.
    for (int32_t i = base; i <= top; ++i) {
      CLayerData& layer = *getLayerData(i);
      if (layer.LayerType() != ltText) continue;
      const std::string caption = layer.Caption();
      sBox box = layer.textBox();
      (void)eventDrawText(i, layer.textList(), layer.textDstPos(), box, false, false, true);
      layer.SetCaption(caption);
    }
  } else {
    for (int32_t i = top; i >= base; --i) undoList->addReference(*getLayerData(i));
    (void)RecordChange(
        *this, [] { return true; },
        [&] {
          return paperundo::PushLayersPasted(*this, TUndoObject(std::move(undoList)), ADstIndex,
                                             top, SRectToSBox(dirty));
        });
  }

  SetLastUpdateRect(dirty);
  (void)EventLayerActive(FFlowImage.get(), top);
  selectLayers(base, top);
  for (int32_t i = base; i <= top; ++i) {
    CLayerData& layer = *getLayerData(i);
    (void)layer.resizePreview(layerMngr->PreviewSize().x, layerMngr->PreviewSize().y);
    layer.updateMipmapCaches();
    layer.updatePreview();
  }
  return true;
}
