// The document's side of text: drawing a text list into the flow image and a
// text layer, the recorded draw, move and rasterize operations, and the
// replay of old text events that drew through the flow image's coverage.
//
// Every recorded operation writes its packet and undo record only after the
// change has been made; a draw that fails records nothing.
#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "main/brush/channelTransfer.h"
#include "main/brush/stroke.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/layerGeometry.h"
#include "main/layers/mask2.h"
#include "main/layers/previewLimits.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTextDetail.h"
#include "main/paper/paperLayerAttrDetail.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/blocks.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/raster/vtc.h"
#include "main/text/textEditor.h"
#include "main/text/textGlyphs.h"
#include "main/text/textRender.h"

using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;

namespace {

// The tint under a selection text's coverage while it is edited, and the
// colour the coverage is shown in.
constexpr Cardinal kSelectTextTint = 0x88FF0000u;
constexpr Cardinal kSelectTextShown = 0x88FFFFFFu;
// The largest text image a text layer is given: two thirds of the largest
// paper's pixels, and no side beyond a million pixels. A stored or recorded
// glyph placed farther out (its origin, advances and kerning come from the
// file) would otherwise make an image of gigabytes.
constexpr int64_t kMaxTextImageSide = int64_t(1) << 20;
constexpr int64_t kMaxTextImagePixels = int64_t(1) << 26;

// A null list and a list with no characters are both treated as empty, so a null list clears the
// old rendering and draws nothing.
bool IsEmptyList(const TFontList* AList) {
  return AList == nullptr || AList->Count() == 0;
}

// A null list is never a selection text, so it takes the ordinary path, where it counts as empty.
bool IsSelectText(const TFontList* AList) {
  return AList != nullptr && AList->FMask;
}

// The box starts at the origin and spans the whole image, e.g. a 640 by 480 image gives x 0, y 0,
// w 640, h 480.
sBox WholeBox(const TMTC& AImage) {
  return SBoxFromSize(*AImage.PSZ());
}

// The character records of a list, for the draw-text packet.
bool CharsOf(const TFontList& AList, std::vector<SEvTextChar>& AChars) {
  AChars.resize(size_t(AList.Count()));
  for (int32_t i = 0; i < AList.Count(); ++i)
    if (!EvTextCharFrom(*AList.GetItem(i), AChars[size_t(i)])) return false;
  return true;
}

// The text layer's attributes as the rasterize packet carries them.
detail::SLayerEventAttr RasterizeAttr(const CLayerData& ALayer, int32_t AIndex) {
  detail::SLayerEventAttr a;
  a.index = AIndex;
  a.mode = uint8_t(ALayer.Mode());
  a.opacity = ALayer.Opacity();
  a.visible = ALayer.Visible();
  a.lockTransparent = ALayer.MaskProtected();
  a.clipped = ALayer.isClipped();
  a.dither = ALayer.ditherEnable;
  a.ditherDensity = ALayer.dither;
  a.layerType = uint8_t(ALayer.LayerType());
  a.ditherSeed = ALayer.DitherState().seed;
  return a;
}

}  // namespace

// A text whose rect cannot be worked out counts as not fitting. Sides are taken in 64 bits so that
// a far-out coordinate cannot overflow. Example: 10000 by 10000 passes the side test but gives
// 100,000,000 pixels, over the 67,108,864 limit, so it fails; 1,048,576 by 64 is exactly at the
// limit and fits.
bool detail::paperText::TextImageFits(const TFontList& AList, const TPoint& APos) {
  sRect r{};
  if (!CalcTextLayerRect(AList, APos, r)) return false;
  const int64_t w = int64_t(r.x1) - r.x0;
  const int64_t h = int64_t(r.y1) - r.y0;
  return w <= kMaxTextImageSide && h <= kMaxTextImageSide && w * h <= kMaxTextImagePixels;
}

// ---------------------------------------------------------------------------
// The editor

bool TPaper::createCustomTextEditor(IDocumentWindow* AWindow, const TPoint& ADstPos,
                                    const sBox& ABox, TFontList* AList, bool ASelectText,
                                    bool AMakeTextLayer) {
  // Fails without changes when no factory is registered or an editor is already open. Only one
  // custom editor exists at a time.
  const TTextEditorFactory factory = TextEditorFactory();
  if (factory == nullptr || FHasCustomTextEditor) return false;
  std::unique_ptr<TFontTextEditor> editor;
  // Building the editor and copying the undo mask may allocate. Either one failing is reported
  // through err_memHandler before any paper state changes.
  try {
    editor = factory(AWindow, ADstPos, ABox, AList, ASelectText, AMakeTextLayer);
    // Only a selection text gets an undo mask, and only when the active mask has an image.
    const CMaskData* mask = ASelectText ? getActiveMaskData() : nullptr;
    if (editor != nullptr && mask != nullptr && mask->Image() != nullptr)
      editor->setUndoMask(*mask->Image());
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  }
  if (editor == nullptr) return false;
  // The editor is built outside the lock, and only the swap-in and the flow flags are changed
  // under it.
  TPaperWriteLock change = lockForChange();
  FCustomTextEditor = std::move(editor);
  FHasCustomTextEditor = true;
  strokes_.FUseFlowImage = true;
  strokes_.FMergeFlowImageLast = ASelectText;
  TFlowImage& flow = *FFlowImage;
  // A selection text starts from a wholly transparent flow image with all mipmap levels rebuilt.
  // Ordinary text refreshes the mipmap only over the box.
  if (ASelectText) {
    flow.Image().fillAll(0x00FFFFFFu);
    flow.updateMipmap();
  } else {
    flow.updateMipmap(SBoxToSRect(ABox));
  }
  return true;
}

void TPaper::destroyCustomTextEditor(bool /*AIsComplete*/) {
  // The unnamed flag is not read, and calling this without an open editor does nothing.
  if (!FHasCustomTextEditor) return;
  // Freed after the lock is released: a composite waits for the swap, never for the teardown.
  std::unique_ptr<TFontTextEditor> gone;
  {
    // A composite asks whether the editor's text is a selection text.
    TPaperWriteLock change = lockForChange();
    gone = std::move(FCustomTextEditor);
    FHasCustomTextEditor = false;
    strokes_.FUseFlowImage = false;
    strokes_.FMergeFlowImageLast = false;
  }
}

bool TPaper::copyToTextLayer() {
  const TFontTextEditor* editor = FCustomTextEditor.get();
  CLayerData* layer = getActiveLayerData();
  if (editor == nullptr || layer == nullptr) return false;
  try {
    // The copy and the caption are built before the lock is taken, so a failed allocation leaves
    // the layer untouched.
    auto list = std::make_unique<TFontList>();
    list->copyAll(editor->FTextList.get());
    std::string title = list->getText();
    TPaperWriteLock change = lockForChange();
    // An existing list is overwritten in place; otherwise the layer takes ownership of the new
    // copy.
    if (layer->textList() != nullptr)
      layer->textList()->copyAll(list.get());
    else
      (void)layer->setTextList(std::move(list));
    layer->setTextDstPos(editor->FDstPos);
    layer->setTextBox(editor->FRenderBox);
    layer->SetLayerType(ltText);
    layer->SetCaption(std::move(title));
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  }
  return true;
}

bool TPaper::isLowerTextLayer() const {
  // False when the layer below the active one does not exist, including when the active layer is
  // at the bottom and getLayerData returns null.
  const CLayerData* lower = getLayerData(ActiveLayer() - 1);
  return lower != nullptr && lower->isTextLayer();
}

// ---------------------------------------------------------------------------
// Drawing a list

bool TPaper::drawText(int32_t AIndex, const TFontList* AList, const TPoint& APos, sBox& ABox,
                      bool ARender) {
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr) return false;
  return drawText(*layer, AList, APos, ABox, ARender);
}

// Clears the previous rendering under the lock, then draws the new text into the flow image, or
// into its alpha for a selection text. When rendering ordinary text, it also rebuilds the layer's
// text images at the new box. ABox is both the old box on entry and the new box on return.
bool TPaper::drawText(CLayerData& ALayer, const TFontList* AList, const TPoint& APos, sBox& ABox,
                      bool ARender) {
  TFlowImage& flow = *FFlowImage;
  TMTC& image = flow.Image();
  const bool select = IsSelectText(AList);
  const bool empty = IsEmptyList(AList);
  // Kept so that FLastUpdateRect reports the area the previous rendering covered.
  const sBox oldBox = ABox;
  // The size check runs before anything is cleared, so an oversized text fails and leaves the
  // previous rendering in place. The position is offset the same way as p below.
  if (ARender && !select && !empty &&
      !detail::paperText::TextImageFits(*AList, TPoint{APos.x + ALayer.viewPos.x, APos.y + ALayer.viewPos.y}))
    return false;
  {
    TPaperWriteLock change = lockForChange();
    // The previous rendering goes first, so that a shorter text leaves
    // nothing of the longer one behind.
    if (select) {
      // For a selection text, the alpha under the old box is cleared and the whole image is
      // retinted. A rendered empty selection text also has its image alpha zeroed.
      sBox b = ABox;
      (void)flow.Alpha().fillBox(b, 0);
      sBox all = WholeBox(image);
      (void)image.fillBox(all, kSelectTextTint);
      if (ARender && empty) image.setAlphaAll(0);
      flow.updateMipmap();
    } else if (ABox.w > 0 && ABox.h > 0) {
      sBox b = ABox;
      (void)image.setAlphaPart(b, 0);
      flow.updateMipmap(SBoxToSRect(ABox));
      // Rendering an empty ordinary text copies the now-cleared flow area into the layer image. A
      // failed copy or a failed commit returns false while still holding the lock.
      if (ARender && empty && ALayer.Image() != nullptr) {
        CCommitWarningScope commits;
        TPoint dpos{ABox.x, ABox.y};
        sBox source = ABox;
        // Clipping can move the source origin, so the destination follows it. Example: a box at x
        // -10 clipped to x 0 writes from x 0.
        if (image.clipping(source)) {
          dpos = TPoint{source.x, source.y};
          const bool copied = ALayer.bltFrom(image, dpos, source, 255);
          if (!copied || commits.failures() != 0) return false;
          const sRect written = SBoxToSRect(sBox{{{dpos.x, dpos.y, source.w, source.h}}});
          ALayer.Image()->shrinkMemory(&written, false);
          ALayer.updatePreview();
        }
      }
    }
  }
  // An empty list stops after the clearing, with ABox and FLastUpdateRect left as they were.
  if (empty) return true;

  // The text position in flow-image coordinates. Example: APos (10,20) with viewPos (100,50) gives
  // p (110,70).
  const TPoint p{APos.x + ALayer.viewPos.x, APos.y + ALayer.viewPos.y};
  // R starts as an empty rect at p, and the draw calls grow it to the text's extent.
  sRect R{p.x, p.y, p.x, p.y};
  if (select) {
    if (!DrawTextLayerMask(*AList, p, R, &flow.Alpha())) return false;
    // When not rendering, the coverage is shown in the image so the selection is visible during
    // editing.
    if (!ARender) {
      const sBox shown = SRectToSBox(R);
      (void)BlendChannelToImage(image, flow.Alpha(), TPoint{shown.x, shown.y}, true, false, 255,
                                kSelectTextShown, shown);
    }
  } else if (!DrawTextLayerImage(*AList, p, R, &image)) {
    return false;
  }
  FLastUpdateRect = SBoxToSRect(oldBox);
  ABox = SRectToSBox(R);
  if (ARender && !select) {
    // The text images are shown at the new box, so the text is placed
    // relative to it, wherever the old box lay.
    if (!ALayer.makeTextImages(ABox)) return false;
    TMTC* level0 = ALayer.GetTextImage(0);
    sRect placed{p.x - R.x0, p.y - R.y0, p.x - R.x0, p.y - R.y0};
    if (level0 == nullptr ||
        !DrawTextLayerImage(*AList, TPoint{placed.x0, placed.y0}, placed, level0))
      return false;
    ALayer.updateTextImageMipmap();
    return true;
  }
  // A rendered selection text leaves a transparent image behind, because eventDrawText moves its
  // alpha into the mask.
  if (ARender && select) {
    image.setAlphaAll(0);
    flow.updateMipmap();
  } else {
    flow.updateMipmap(R);
  }
  return true;
}

bool TPaper::eventDrawText(int32_t AIndex, TFontList* AList, const TPoint& APos, sBox& ABox,
                           bool ARecord, bool ANewLayer, bool AReplay) {
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr) return false;
  // During replay, the list's masks are rebuilt before it is drawn.
  if (AReplay && !IsEmptyList(AList) && !RebuildTextMasks(*AList, AList->FMask)) return false;
  // The packet keeps the box the edit was drawn over, as it came: the
  // replay clears the same box before it draws.
  const sBox givenBox = ABox;
  const bool select = IsSelectText(AList);
  // What the undo record of an edit keeps: the text as it was before.
  std::unique_ptr<TFontList> before;
  // Read before the draw, for the edit's undo record.
  const TPoint beforePos = layer->textDstPos();
  try {
    if (ARecord && !select && !ANewLayer) {
      before = std::make_unique<TFontList>();
      before->copyAll(layer->textList());
    }
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  }
  // The text is rendered into the layer only when replaying or recording; otherwise it is only
  // previewed in the flow image.
  if (!drawText(*layer, AList, APos, ABox, AReplay || ARecord)) return false;

  // A null list is recorded and captioned as an empty one.
  const TFontList noText;
  const TFontList& drawn = AList != nullptr ? *AList : noText;
  if (select) {
    if (AReplay || ARecord) {
      const int32_t maskIndex = getActiveMaskIndex();
      std::unique_ptr<CMaskData> old;
      // The new mask is sized to the layer image, or to the paper when the layer has none. The
      // replaced mask is moved into old for the undo record.
      const sSize size = layer->Image() != nullptr ? *layer->Image()->PSZ() : m_paperSize;
      bool replaced = false;
      try {
        TPaperWriteLock change = lockForChange();
        replaced = maskMngr != nullptr &&
                   maskMngr->replaceMask(maskIndex, FFlowImage->Alpha(), size, layer->viewPos, old,
                                         matNew);
      } catch (const std::bad_alloc&) {
        replaced = false;
      }
      // If the mask cannot be replaced, the coverage is discarded and nothing is recorded.
      if (!replaced) {
        ClearFlowAlpha();
        return false;
      }
      bEnbMask = true;
      bVisMask = true;
      if (ARecord) {
        // The ID is read after the replacement, so the undo record names the new mask.
        const int32_t newID = maskMngr->getMask(maskIndex)->getUniqueID();
        (void)RecordChange(
            *this,
            [&] {
              std::vector<SEvTextChar> chars;
              CEventMngr* recorder = TakingRecorder(*this);
              // A null recorder means no packet is wanted, which counts as success.
              return recorder == nullptr ||
                     (CharsOf(drawn, chars) && recorder->pushEventLayerDrawText(
                                                   AIndex, m_paperSize.x, m_paperSize.y, APos, givenBox,
                                                   drawn, chars, drawn.FVert, false, true));
            },
            [&] {
              return paperundo::PushMaskReplaced(*this, TUndoObject(std::move(old)), AIndex,
                                                 maskIndex, newID);
            });
      }
      // The coverage now lives in the mask, so the flow alpha is cleared and the flow rebound to
      // the layer.
      ClearFlowAlpha();
      (void)SetFlow(*FFlowImage, AIndex, true);
    } else {
      ClearFlowAlpha();
    }
    FLastUpdateRect = sRect{0, 0, FFlowImage->Image().Width(), FFlowImage->Image().Height()};
    return true;
  }

  // Only a replay stores the position, box and caption here.
  if (AReplay) {
    layer->setTextDstPos(APos);
    layer->setTextBox(ABox);
    layer->SetCaption(drawn.getText());
  }
  if (ARecord) {
    // Looked up before recording, so the added-layer undo record can name its lower neighbour, or
    // 0 when there is none.
    const CLayerData* below = getLayerData(AIndex - 1);
    (void)RecordChange(
        *this,
        [&] {
          std::vector<SEvTextChar> chars;
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 (CharsOf(drawn, chars) &&
                  recorder->pushEventLayerDrawText(AIndex, m_paperSize.x, m_paperSize.y, APos, givenBox,
                                                   drawn, chars, drawn.FVert, ANewLayer, false));
        },
        [&] {
          if (ANewLayer)
            return paperundo::PushLayerAdded(*this, udcnComplexAddTextLayer, AIndex,
                                             layer->getUniqueID(), AIndex - 1,
                                             below != nullptr ? below->getUniqueID() : 0);
          return paperundo::PushTextEdited(*this, TUndoObject(std::move(before)), AIndex,
                                           beforePos);
        });
  }
  return true;
}

// ---------------------------------------------------------------------------
// Building a list during replay

bool TPaper::eventAddText(int32_t AIndex, std::unique_ptr<TEditTextData> AChar, bool AToMask) {
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr || AChar == nullptr) return false;
  try {
    if (AToMask) {
      if (layer->textMaskList() == nullptr)
        (void)layer->setTextMaskList(std::make_unique<TFontList>());
      layer->textMaskList()->Add(std::move(AChar));
    } else {
      if (layer->textList() == nullptr) (void)layer->setTextList(std::make_unique<TFontList>());
      layer->textList()->Add(std::move(AChar));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Drops the chosen list so that the next eventAddText starts a fresh one. An unknown index still
// returns true.
bool TPaper::initTextParam(int32_t AIndex, bool AMaskList) {
  if (CLayerData* layer = getLayerData(AIndex)) {
    if (AMaskList)
      (void)layer->setTextMaskList(nullptr);
    else
      (void)layer->setTextList(nullptr);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Moving and rasterizing a text layer

bool TPaper::eventTextMove(int32_t AIndex, int32_t dx, int32_t dy, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr || !layer->isTextLayer()) return false;
  if (ARecord) {
    // The record saves the pixels under the box and the box as they are
    // now; the box first takes in where the text comes from as well.
    sBox box = layer->textBox();
    sBox from = box;
    SBoxOffset(from, -dx, -dy);
    SBoxUnion(box, from);
    layer->setTextBox(box);
    // The position before the move, for the undo record.
    const TPoint oldPos = layer->textDstPos();
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr || recorder->pushEventLayerMoveText(AIndex, dx, dy);
        },
        [&] { return paperundo::PushTextMoved(*this, AIndex, oldPos); });
  }
  layer->moveText(dx, dy);
  FLastUpdateRect = SBoxToSRect(layer->textBox());
  return true;
}

bool TPaper::getText2RasterizeLayer(const CLayerData& AText, std::unique_ptr<CLayerData>& ALayer) {
  ALayer.reset();
  if (!AText.isTextLayer()) return false;
  try {
    const sBox text = AText.textBox();
    // The new layer covers both the paper and the text box, so text lying outside the paper is
    // kept.
    sBox box = SBoxFromSize(m_paperSize);
    SBoxUnion(box, text);
    if (box.w <= 0 || box.h <= 0) return false;
    auto L = std::make_unique<CLayerData>(AText.getIndex(), false);
    if (!L->createLayer(box.w, box.h, AText.Mode(), ltRaster)) return false;
    L->copyAttr(AText, false);
    L->SetLayerType(ltRaster);
    L->viewSize = m_paperSize;
    // Shifts the layer so that text left of or above the paper lands at non-negative pixels.
    // Example: text.x -30, text.y 20 gives viewPos (30,0), and the text is copied to x 0.
    L->viewPos = TPoint{std::max(-text.x, 0), std::max(-text.y, 0)};
    // A missing or disabled level-0 text image leaves the new layer empty, but the call still
    // succeeds.
    if (const TMTC* image = AText.GetTextImage(0); image != nullptr && image->isEnable()) {
      CCommitWarningScope commits;
      TPoint dpos{text.x + L->viewPos.x, text.y + L->viewPos.y};
      sBox source = WholeBox(*image);
      (void)L->Image()->bltFrom(*image, dpos, source, 255);
      // A failed commit returns false with ALayer still reset.
      if (commits.failures() != 0) return false;
    }
    ALayer = std::move(L);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool TPaper::eventRasterizeText(int32_t AIndex, bool ARecord) {
  CLayerData* text = getLayerData(AIndex);
  if (text == nullptr || !text->isTextLayer()) return false;
  std::unique_ptr<CLayerData> L;
  try {
    // The new layer is built, trimmed, and a layer slot reserved before the lock, so the swap
    // itself does no fallible work.
    if (!getText2RasterizeLayer(*text, L)) return false;
    (void)shrinkLayerToContent(m_paperSize, L);
    if (!layerMngr->reserveLayers(1)) return false;
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  }
  L->updateMipmapCaches();
  const int32_t newID = L->getUniqueID();
  std::unique_ptr<CLayerData> old;
  {
    // Pop and insert happen under one lock, so a composite never sees the stack one layer short.
    TPaperWriteLock change = lockForChange();
    old = layerMngr->popAt(AIndex);
    (void)layerMngr->insertLayer(AIndex, std::move(L));
  }
  (void)FFlowImage->changeSize(false);
  (void)SetFlow(*FFlowImage, AIndex, true);
  // Read before old is moved into the undo record.
  const sBox oldBox = old->textBox();
  if (ARecord) {
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 detail::PushLayerRasterizeTextEvent(*recorder, MakeBasicState(*this),
                                                     RasterizeAttr(*old, AIndex));
        },
        [&] {
          return paperundo::PushLayerReplaced(*this, udcnComplexRasterizeTextLayer,
                                              TUndoObject(std::move(old)), AIndex, newID);
        });
  }
  CLayerData& now = *getLayerData(AIndex);
  // The replacement carries no text parameters and is typed as raster.
  now.initTextParam(false);
  now.SetLayerType(ltRaster);
  if (now.resizePreview(kLayerListPreviewMax, kLayerListPreviewMax)) now.updatePreview();
  // The update covers where the text was and where the new layer's pixels are.
  sRect r = SBoxToSRect(oldBox);
  SRectUnion(r, now.getLayerRect());
  FLastUpdateRect = r;
  return true;
}

// ---------------------------------------------------------------------------
// Old text events

bool TPaper::eventDrawTextOld(int32_t AIndex, TStroke& AStroke, const sBox& ABox, bool ARecord) {
  if (ARecord) {
    // The draw layer's pixels under the box are saved for undo before the stroke's coverage is
    // applied.
    sBox saved = ABox;
    (void)undoStockPart(AStroke.m_drawLayer, saved, udcnImageFont);
  }
  (void)flowBltAlphaStd(*FFlowImage, AStroke, ABox);
  TPoint dpos{ABox.x, ABox.y};
  sBox box = ABox;
  (void)bltToLayer(AIndex, FFlowImage->Image(), dpos, box, 255);
  // The box is in layer coordinates and is moved to paper coordinates by the layer's origin. If
  // that lookup fails, it stays in layer coordinates.
  sRect r = SBoxToSRect(ABox);
  TPoint origin{0, 0};
  if (LayerPosToPaperPos(AIndex, origin)) SRectOffset(r, origin.x, origin.y);
  FLastUpdateRect = r;
  ClearFlowAlpha();
  return true;
}
