// Clipboard contents brought into the document: an image as a new layer or
// into a layer, a text layer, a ruler and a selection mask.
#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "main/events/eventFillRecords.h"
#include "main/events/eventLayerRecords.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/clipLayerAttr.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperRulerRecords.h"
#include "main/paper/paperSelectDetail.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/channel.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/raster/tmtc.h"
#include "main/raster/utfText.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/rulers/rulerData.h"
#include "main/text/textData.h"

using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;

namespace {

using paperselect::AllStateOf;

// The packet kinds of a pasted image.
constexpr uint8_t kImageIntoLayerA = 0;
// PasteNewLayer picks this code when the layer is added through addLayer (the UTF-8 entry) and
// kImageNewLayer when it goes into the slot above the active layer.
constexpr uint8_t kImageNewLayerOnTop = 1;
constexpr uint8_t kImageIntoLayer = 3;
constexpr uint8_t kImageNewLayer = 4;
// Written by eventPasteMask with every mask packet it records.
constexpr uint8_t kAlphaPasteMask = 33;

// The largest side of a pasted layer: what a document file and a replayed
// packet accept, so that what is pasted can be saved and played again.
constexpr int64_t kMaxPastedSide = 10000;

// Gives 0 when there is no active layer, so the undo record still gets an ID to restore.
int32_t LayerID(const CLayerData* ALayer) { return ALayer != nullptr ? ALayer->getUniqueID() : 0; }

// The settings an image or mask packet records; without the application's
// pen settings only the document's own.
// The size of a new layer for an image: the paper's at least; an attribute
// record grows it by its origin, or to the copied layer's own size. A
// negative origin does not shrink it, so the layer covers the paper.
bool PastedLayerSize(const sSize& APaper, const TMTC& AImage, const SClipLayerAttr* AAttr,
                     sSize& ASize) {
  // Worked example: a 1000x500 image on an 800x600 paper starts at 1000x600. With an origin of
  // (50,-20) and no larger-than-paper flag, gx=50 and gy=0, giving 1050x600.
  int64_t w = std::max(AImage.Width(), APaper.x);
  int64_t h = std::max(AImage.Height(), APaper.y);
  if (AAttr != nullptr) {
    const TPoint origin = AAttr->viewPos();
    const int64_t gx = std::max(origin.x, 0);
    const int64_t gy = std::max(origin.y, 0);
    // With the flag and a copied size of 1200x700, w=max(1000, max(1200, 850))=1200 and h=max(600,
    // max(700, 600))=700, so the origin only counts where paper plus origin exceeds the copied
    // size.
    if ((AAttr->flags() & SClipLayerAttr::kFlagLargerThanPaper) != 0) {
      const sSize copied = AAttr->imgSize();
      w = std::max(w, std::max<int64_t>(copied.x, APaper.x + gx));
      h = std::max(h, std::max<int64_t>(copied.y, APaper.y + gy));
    } else {
      w += gx;
      h += gy;
    }
  }
  // A 9990-wide paper with an origin of 20 gives 10010 and the paste is refused outright, not
  // clipped.
  if (w < 1 || h < 1 || w > kMaxPastedSide || h > kMaxPastedSide) return false;
  // Both sides lie in 1..kMaxPastedSide here, so the narrowing to int32_t keeps their values.
  ASize = sSize{int32_t(w), int32_t(h)};
  return true;
}

std::optional<std::string> TitleOf(const SClipLayerAttr* AAttr,
                                   const std::optional<std::u16string>& ATitle) {
  // A title is taken only together with an attribute record; an absent or empty one gives nullopt.
  if (AAttr == nullptr || !ATitle.has_value() || ATitle->empty()) return std::nullopt;
  return Utf16ToUtf8(*ATitle);
}

// Declared ahead so that the public entry points below can call it before its definition.
bool PasteNewLayer(TPaper& APaper, TFlowImage& AFlow, const TMTC& AImage,
                   const SClipLayerAttr* AAttr, const std::optional<std::u16string>& ATitle,
                   bool AOnTop, bool ARecord);

bool PasteIntoLayer(TPaper& APaper, TFlowImage& AFlow, int32_t AIndex, const TMTC& AImage,
                    const SClipLayerAttr* AAttr, const std::optional<std::u16string>& ATitle,
                    uint8_t ACode, bool ARecord);

}  // namespace

// ---------------------------------------------------------------------------
// Images

bool TPaper::eventPasteNewLayer(TFlowImage& AFlow, const TMTC& AImage, const SClipLayerAttr* AAttr,
                                const std::u16string& ATitle, bool ARecord) {
  // The UTF-16 entry adds the layer in the slot above the active layer and records it as
  // kImageNewLayer.
  return PasteNewLayer(*this, AFlow, AImage, AAttr, ATitle, false, ARecord);
}

bool TPaper::eventPasteNewLayerA(TFlowImage& AFlow, const TMTC& AImage,
                                 const SClipLayerAttr* AAttr, const std::string& ATitle,
                                 bool ARecord) {
  std::optional<std::u16string> title;
  try {
    // A failed conversion ends the paste before the lock is taken or anything changes.
    title = Utf8ToUtf16(ATitle);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return PasteNewLayer(*this, AFlow, AImage, AAttr, title, true, ARecord);
}

namespace {

bool PasteNewLayer(TPaper& APaper, TFlowImage& AFlow, const TMTC& AImage,
                   const SClipLayerAttr* AAttr, const std::optional<std::u16string>& ATitle,
                   bool AOnTop, bool ARecord) {
  // An empty or disabled image is refused before the paper is locked.
  if (!AImage.isEnable() || AImage.Width() < 1 || AImage.Height() < 1) return false;
  const TPaperWriteLock change = APaper.lockForChange();
  sSize size{0, 0};
  // Both checks come before any change, so a refusal here leaves the stack untouched.
  if (!APaper.__getLayerMngr()->canAddLayer() ||
      !PastedLayerSize(APaper.PaperSize(), AImage, AAttr, size))
    return false;
  SEvAllState state;
  std::optional<std::string> title;
  try {
    // The state is captured before the layer is added, so the packet holds the document as it was
    // before the paste.
    if (ARecord) state = AllStateOf(APaper);
    title = TitleOf(AAttr, ATitle);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The active index, its layer ID and the caption counter are kept for the undo record and for
  // taking the paste back.
  const int32_t active = APaper.ActiveLayer();
  const int32_t activeID = LayerID(APaper.getActiveLayerData());
  const int32_t captionNumber = APaper.__getLayerMngr()->TotalNumber();
  int32_t index = -1;
  try {
    index = AOnTop ? APaper.__getLayerMngr()->addLayer(size.x, size.y, LM_STD, false, 255, true)
                   : APaper.__getLayerMngr()->addLayerAt(active + 1, size.x, size.y, LM_STD, false,
                                                         255, true);
  } catch (const std::bad_alloc&) {
    index = -1;
  }
  CLayerData* layer = APaper.getLayerData(index);
  if (layer == nullptr || layer->Image() == nullptr) return false;
  (void)APaper.__getLayerMngr()->setDefaultCaption(index, 1);
  // The layer is anchored at the paper origin with the paper's view size, even when
  // PastedLayerSize made it larger.
  layer->viewPos = TPoint{0, 0};
  layer->viewSize = APaper.PaperSize();
  (void)layer->resizePreview(APaper.__getLayerMngr()->PreviewSize().x,
                             APaper.__getLayerMngr()->PreviewSize().y);

  // The whole image fits, since PastedLayerSize made each side of the layer at least the image's.
  const sBox whole{{{0, 0, AImage.Width(), AImage.Height()}}};
  TPoint at{0, 0};
  sBox box = whole;
  (void)layer->bltFrom(AImage, at, box, 255);
  if (AAttr != nullptr) ApplyLayerAttr(*layer, *AAttr, title);

  if (ARecord) {
    bool written = true;
    if (CEventMngr* recorder = TakingRecorder(APaper)) {
      std::optional<std::u16string_view> name;
      // With an attribute record the packet always names the layer, with an empty name when no
      // title came; without one it carries no name at all.
      if (AAttr != nullptr) name = ATitle.has_value() ? std::u16string_view(*ATitle) : u"";
      try {
        // The packet names the previously active index rather than the new one, along with the
        // state captured before the add.
        written = recorder->pushEventImage(
            state, active, AImage,
            AAttr != nullptr ? std::span<const uint8_t>(AAttr->header) : std::span<const uint8_t>(),
            name, AOnTop ? kImageNewLayerOnTop : kImageNewLayer);
      } catch (const std::bad_alloc&) {
        written = false;
      }
    }
    if (!written) {
      // The paste is taken back whole: the layer, its caption number and the
      // active layer as they were.
      (void)APaper.__getLayerMngr()->removeAt(index);
      APaper.__getLayerMngr()->SetTotalNumber(captionNumber);
      APaper.__getLayerMngr()->setCurIndex(active);
      return false;
    }
    (void)RecordChange(
        APaper, [] { return true; },
        [&] {
          // The packet was pushed above, so the first step only reports success; undo gets the new
          // layer by index and ID and the layer to make active again.
          return paperundo::PushLayerAdded(APaper, udcnComplexPasteLayer, index,
                                           layer->getUniqueID(), active, activeID);
        });
  }

  sRect dirty = SBoxToSRect(whole);
  // viewPos was set to (0,0) above, so the rectangle stays at the image's size at the paper
  // origin.
  SRectOffset(dirty, -layer->viewPos.x, -layer->viewPos.y);
  APaper.SetLastUpdateRect(dirty);
  // The flow image grows to hold the new layer only once the paste stands,
  // since a new size empties it.
  (void)AFlow.changeSize(false);
  // The top-placed layer is selected and bound to the flow directly; the other case goes through
  // EventLayerActive.
  if (AOnTop) {
    APaper.__getLayerMngr()->setCurIndex(index);
    (void)APaper.SetFlow(AFlow, index, true);
  } else {
    (void)APaper.EventLayerActive(&AFlow, index);
  }
  // Caches and preview are refreshed last, once the pixels and attributes are final.
  layer->updateMipmapCaches();
  layer->updatePreview();
  return true;
}

}  // namespace

bool TPaper::eventLayerPaste(TFlowImage& AFlow, int32_t AIndex, const TMTC& AImage,
                             const SClipLayerAttr* AAttr, const std::u16string& ATitle,
                             bool ARecord) {
  return PasteIntoLayer(*this, AFlow, AIndex, AImage, AAttr, ATitle, kImageIntoLayer, ARecord);
}

bool TPaper::eventLayerPasteA(TFlowImage& AFlow, int32_t AIndex, const TMTC& AImage,
                              const SClipLayerAttr* AAttr, const std::string& ATitle,
                              bool ARecord) {
  std::optional<std::u16string> title;
  try {
    title = Utf8ToUtf16(ATitle);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return PasteIntoLayer(*this, AFlow, AIndex, AImage, AAttr, title, kImageIntoLayerA, ARecord);
}

namespace {

bool PasteIntoLayer(TPaper& APaper, TFlowImage& AFlow, int32_t AIndex, const TMTC& AImage,
                    const SClipLayerAttr* AAttr, const std::optional<std::u16string>& ATitle,
                    uint8_t ACode, bool ARecord) {
  const TPaperWriteLock change = APaper.lockForChange();
  CLayerData* layer = APaper.getLayerData(AIndex);
  if (layer == nullptr || layer->Image() == nullptr || !AImage.isEnable()) return false;
  const CBlockVMTC& image = *layer->Image();
  // Only the overlap is pasted: a 300x200 image into a 250x400 layer gives a 250x200 fit, and the
  // rest of the image is dropped.
  const sBox fit{{{0, 0, std::min(AImage.Width(), image.Width()),
                   std::min(AImage.Height(), image.Height())}}};
  if (fit.w < 1 || fit.h < 1) return false;
  std::optional<std::string> title;
  try {
    title = TitleOf(AAttr, ATitle);
  } catch (const std::bad_alloc&) {
    return false;
  }

  // Both are recorded before the change: the packet carries only what is
  // pasted, and the undo record keeps the pixels the paste covers. A packet
  // that cannot be written leaves nothing to take back.
  if (ARecord) {
    // Without a recorder no packet is needed, but the covered pixels are still stocked for undo.
    if (CEventMngr* recorder = TakingRecorder(APaper)) {
      bool written = false;
      try {
        std::optional<std::u16string_view> name;
        if (AAttr != nullptr) name = ATitle.has_value() ? std::u16string_view(*ATitle) : u"";
        written = recorder->pushEventImage(
            AllStateOf(APaper), AIndex, AImage,
            AAttr != nullptr ? std::span<const uint8_t>(AAttr->header) : std::span<const uint8_t>(),
            name, ACode);
      } catch (const std::bad_alloc&) {
        written = false;
      }
      if (!written) return false;
    }
    // A copy of fit goes to undoStockPart, so whatever it does with its box leaves fit as computed
    // for the blit and the dirty area.
    sBox saved = fit;
    (void)RecordChange(
        APaper, [] { return true; },
        [&] { return APaper.undoStockPart(AIndex, saved, udcnImagePaste); });
  }

  TPoint at{0, 0};
  sBox box = fit;
  // The result of the blit becomes the return value; attributes, caches and the flow are updated
  // either way.
  const bool copied = layer->bltFrom(AImage, at, box, 255);
  if (AAttr != nullptr) ApplyLayerAttr(*layer, *AAttr, title);
  sRect dirty = SBoxToSRect(fit);
  SRectOffset(dirty, -layer->viewPos.x, -layer->viewPos.y);
  APaper.SetLastUpdateRect(dirty);
  layer->updateMipmapCaches();
  layer->updatePreview();
  // The flow image stands in for the active layer; it must show the paste.
  if (AIndex == APaper.ActiveLayer()) (void)APaper.SetFlow(AFlow, AIndex, true);
  return copied;
}

}  // namespace

// ---------------------------------------------------------------------------
// Text layers

bool TPaper::eventPasteNewTextLayer(const SClipLayerAttr& AHeader, const std::u16string& ATitle,
                                    const SBlkTextData& ABlock, std::unique_ptr<TFontList>& AList,
                                    bool ARecord) {
  // A selection text would draw into the mask instead of the layer.
  if (AHeader.layerType() != ltText || (AList != nullptr && AList->FMask) ||
      ABlock.align > taRight)
    return false;
  // The lock is taken only after the header, list and block have been checked.
  const TPaperWriteLock change = lockForChange();
  if (!layerMngr->canAddLayer()) return false;
  SEvBasicState state;
  std::optional<std::string> title;
  std::unique_ptr<TFontList> empty;
  // The caller's alignment and direction are saved because the block overwrites them below, and
  // takeBack has to return the list unchanged.
  const bool hadList = AList != nullptr;
  const TTextAlignType oldAlign = hadList ? AList->FAlign : taLeft;
  const bool oldVert = hadList && AList->FVert;
  try {
    if (ARecord) state = MakeBasicState(*this);
    if (!ATitle.empty()) title = Utf16ToUtf8(ATitle);
    // With no list from the caller, the layer gets a fresh empty one, made here while an
    // allocation failure can still return cleanly.
    if (AList == nullptr) empty = std::make_unique<TFontList>();
  } catch (const std::bad_alloc&) {
    return false;
  }
  const int32_t active = ActiveLayer();
  const int32_t activeID = LayerID(getActiveLayerData());
  const int32_t captionNumber = layerMngr->TotalNumber();
  int32_t index = -1;
  try {
    // A text layer is always paper-sized and placed in the slot above the active layer.
    index = layerMngr->addLayerAt(active + 1, m_paperSize.x, m_paperSize.y, LM_STD, false, 255,
                                  true);
  } catch (const std::bad_alloc&) {
    index = -1;
  }
  CLayerData* layer = getLayerData(index);
  if (layer == nullptr) return false;
  (void)layerMngr->setDefaultCaption(index, 1);
  layer->viewPos = TPoint{0, 0};
  layer->viewSize = m_paperSize;
  (void)layer->resizePreview(layerMngr->PreviewSize().x, layerMngr->PreviewSize().y);
  ApplyLayerAttr(*layer, AHeader, title);
  // The type is set after ApplyLayerAttr, so the header's attributes cannot leave the layer as
  // anything but text.
  layer->SetLayerType(ltText);
  (void)layer->setTextList(AList != nullptr ? std::move(AList) : std::move(empty));
  // The block carries the text's alignment and direction; the characters
  // alone do not, and a replay lays the text out from the block as well.
  layer->textList()->FAlign = TTextAlignType(ABlock.align);
  layer->textList()->FVert = ABlock.vert != 0;
  layer->setTextDstPos(ABlock.pos);
  layer->setTextBox(ABlock.box);

  // What the list, the stack and the caption numbers were, for a paste that
  // cannot be completed.
  const auto takeBack = [&] {
    // The list is detached from the layer; a caller's list goes back through AList, while a list
    // made here is freed when this function ends.
    std::unique_ptr<TFontList> list = layer->setTextList(nullptr);
    if (hadList) {
      list->FAlign = oldAlign;
      list->FVert = oldVert;
      AList = std::move(list);
    }
    (void)layerMngr->removeAt(index);
    layerMngr->SetTotalNumber(captionNumber);
    layerMngr->setCurIndex(active);
    return false;
  };
  // The default caption is kept so that it can be restored after drawing.
  const std::string caption = layer->Caption();
  sBox box = ABlock.box;
  if (!eventDrawText(index, layer->textList(), ABlock.pos, box, false, true, true))
    return takeBack();
  // Drawing titles a text layer by its characters; a paste keeps its own.
  layer->SetCaption(caption);

  if (ARecord) {
    if (CEventMngr* recorder = TakingRecorder(*this)) {
      bool written = false;
      try {
        // One record per character; any failed conversion stops the loop and counts as an
        // unwritten packet.
        std::vector<SEvTextChar> chars(size_t(layer->textList()->Count()));
        bool charsMade = true;
        for (int32_t i = 0; i < layer->textList()->Count() && charsMade; ++i)
          charsMade = EvTextCharFrom(*layer->textList()->GetItem(i), chars[size_t(i)]);
        // An empty title is recorded as the layer's own text, so a replay gets a name either way.
        const std::u16string recordedTitle =
            ATitle.empty() ? Utf8ToUtf16(layer->textList()->getText()) : ATitle;
        const auto block = ABlock.bytes();
        written = charsMade && recorder->pushEventLayerPasteTextLayer(
                                   state, AHeader.header, block, chars, recordedTitle);
      } catch (const std::bad_alloc&) {
        written = false;
      }
      if (!written) return takeBack();
    }
    (void)RecordChange(
        *this, [] { return true; },
        [&] {
          return paperundo::PushLayerAdded(*this, udcnComplexPasteTextLayer, index,
                                           layer->getUniqueID(), active, activeID);
        });
  }
  (void)EventLayerActive(FFlowImage.get(), index);
  layer->updateMipmapCaches();
  layer->updatePreview();
  return true;
}

// ---------------------------------------------------------------------------
// Rulers

bool TPaper::eventPasteNewRuler(int32_t AIndex, std::unique_ptr<TRulerData>& ARuler,
                                bool ARecord) {
  TRulerMngr* rulers = FRulerMngr.get();
  // AIndex may equal Count, which appends the ruler after the last one.
  if (rulers == nullptr || ARuler == nullptr || AIndex < 0 || AIndex > rulers->Count())
    return false;
  const int32_t activeBefore = rulers->FActiveIndex;
  // The address is kept because ARuler itself is handed to insertData and, on failure, to
  // removeData.
  TRulerData* ruler = ARuler.get();
  if (rulers->insertData(AIndex, ARuler) < 0) return false;
  rulers->setActiveIndex(AIndex);

  if (ARecord) {
    bool written = false;
    try {
      CEventMngr* recorder = TakingRecorder(*this);
      // Without a recorder the paste counts as written and goes straight to the undo record.
      written = recorder == nullptr ||
                recorder->pushEventRuler(AIndex, EvRulerOf(*ruler), kRulerPaste, 0, 0);
    } catch (const std::bad_alloc&) {
      written = false;
    }
    if (!written) {
      (void)rulers->removeData(AIndex, ARuler);
      // The earlier active index is put back directly rather than through setActiveIndex.
      rulers->FActiveIndex = activeBefore;
      return false;
    }
    (void)RecordChange(
        *this, [] { return true; },
        [&] {
          // Undo finds the ruler by its unique ID as well as its index.
          return paperundo::PushRulerInserted(*this, udcnRulerInsert, AIndex, ruler->FUniqueID);
        });
  }
  return true;
}

// ---------------------------------------------------------------------------
// Masks

bool TPaper::eventPasteMask(int32_t AIndex, const TChannel* AChannel, const TPoint& APos,
                            const std::u16string& ATitle, bool ARecord) {
  if (AChannel == nullptr || maskMngr == nullptr || !AChannel->isEnable()) return false;
  const int32_t w = AChannel->Width();
  const int32_t h = AChannel->Height();
  // AIndex may equal the mask count, which appends the new mask.
  if (w < 1 || h < 1 || AIndex < 0 || AIndex > maskMngr->getMaskCount()) return false;
  const TPaperWriteLock change = lockForChange();
  std::unique_ptr<CMaskData> made;
  SEvAllState state;
  try {
    if (ARecord) state = AllStateOf(*this);
    made = std::make_unique<CMaskData>(AIndex);
    // A failed create or copy returns early, and made frees the half-built mask.
    if (!made->createMask(w, h) || !made->Image()->copy(*AChannel, 0, 0)) return false;
    (void)made->updateMipmap();
    (void)made->makePreview(m_paperSize.x, m_paperSize.y);
    // The mask keeps the channel's size and sits at APos on the paper.
    made->viewPos = APos;
    made->SetCaption(Utf16ToUtf8(ATitle));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // A reference is kept because made is moved into the list below.
  CMaskData& mask = *made;
  // The current mask and active layer are read before the insert, for the packet, the undo record
  // and the take-back.
  const int32_t current = maskMngr->getCurIndex();
  const int32_t layerIndex = ActiveLayer();
  // A mask the list refuses stays in made and goes with it.
  if (maskMngr->insertMask(AIndex, std::move(made)) < 0) return false;

  if (ARecord) {
    bool written = false;
    try {
      CEventMngr* recorder = TakingRecorder(*this);
      // The packet carries the original channel, its position and title, and the new-mask mode.
      written = recorder == nullptr ||
                recorder->pushEventAlphaPaste(state, layerIndex, AIndex, *AChannel, uint8_t(matNew), &APos,
                                              ATitle, kAlphaPasteMask);
    } catch (const std::bad_alloc&) {
      written = false;
    }
    if (!written) {
      // Taken out and freed; the list and its current mask as they were.
      (void)maskMngr->removeAt(AIndex);
      // Indexes are renumbered after the removal so the masks after AIndex close the gap.
      maskMngr->renumberIndex();
      (void)maskMngr->setCurIndex(current);
      return false;
    }
    (void)RecordChange(
        *this, [] { return true; },
        [&] {
          // The undo record holds a reference to the inserted mask, along with its index, its ID
          // and the mask that was current before.
          return paperundo::PushMaskInserted(*this, udcnMaskPaste, layerIndex, AIndex,
                                             mask.getUniqueID(), AIndex, current,
                                             TUndoObject::reference(mask));
        });
  }
  maskMngr->renumberIndex();
  (void)maskMngr->setCurIndex(AIndex);
  // Masking is switched on and shown so the pasted mask takes effect at once.
  bEnbMask = true;
  bVisMask = true;
  return true;
}
