// A session of text recorded on one document with hand-built characters
// (support/handText.h): a new horizontal text layer and an edit of its text,
// a new vertical, centred text layer with a line break, a text selection
// turned into the mask, and a pasted right-aligned text layer. The text tool's
// editor puts a drawn text into its layer after the document has recorded it;
// the session does the same by hand, and makes the characters' coverage from
// their outlines where the editor would have made it from the fonts. Free of the test framework, so
// that the render-run test and the fuzz seeds record the same session.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/clipLayerAttr.h"
#include "main/paper/Paper.h"
#include "main/raster/layerMode.h"
#include "main/system/leBytes.h"
#include "main/text/textGlyphs.h"
#include "support/handText.h"

namespace testsupport {

// A text image as its size followed by its pixels, for comparing two images
// in one expectation; empty for no image.
inline std::vector<Cardinal> TextImagePixels(const TMTC* AImage) {
  std::vector<Cardinal> out;
  if (AImage == nullptr) return out;
  out.push_back(Cardinal(AImage->Width()));
  out.push_back(Cardinal(AImage->Height()));
  for (int32_t y = 0; y < AImage->Height(); ++y)
    for (int32_t x = 0; x < AImage->Width(); ++x)
      out.push_back(AImage->getColor(x, y));
  return out;
}

// How many pixels of a text image have any alpha.
inline int32_t CoveredPixels(const TMTC* AImage) {
  int32_t n = 0;
  if (AImage == nullptr) return 0;
  for (int32_t y = 0; y < AImage->Height(); ++y)
    for (int32_t x = 0; x < AImage->Width(); ++x)
      n += (AImage->getColor(x, y) >> 24) != 0 ? 1 : 0;
  return n;
}

class CTextSession {
 public:
  static constexpr int32_t kW = 160;
  static constexpr int32_t kH = 120;

  TPaper& paper() { return *paper_; }
  CEventMngr& recorder() { return *paper_->__getEventMngr(); }
  std::string failure;

  // AEnd closes the record with the end event (a saved file gets its own).
  bool Record(bool AEnd = true) {
    paper_ = TPaper::Create(nullptr);
    if (paper_ == nullptr) return Fail("paper");
    TPaper& p = *paper_;
    if (!p.eventEditCreate("/pictures/text.qvs", p.FlowImage(), kW, kH, 72, false, false))
      return Fail("create");
    if (!p.startPaintModeQR5()) return Fail("paint mode");
    if (!p.eventLayerAddEx(&p.FlowImage(), 1, kW, kH, LM_STD, 255, 0xFFF0E8D0u, "", true, true))
      return Fail("ground");

    if (!NewText(2, HandText(u"Ab\r\ncd"), TPoint{10, 30})) return false;
    if (!EditText(2, HandText(u"xyz!", false, taLeft), TPoint{14, 36})) return false;
    if (!NewText(3, HandText(u"縦書き\r\nab", true, taCenter), TPoint{130, 20})) return false;

    // A selection text on the active layer becomes the mask.
    std::unique_ptr<TFontList> select = HandText(u"SEL");
    select->FMask = true;
    if (!RebuildTextMasks(*select, true)) return Fail("selection coverage");
    sBox box{};
    if (!p.eventDrawText(3, select.get(), TPoint{40, 90}, box, true, false, false))
      return Fail("selection text");

    SClipLayerAttr attr;
    uint8_t* h = attr.header.data();
    le::Store16(h + SClipLayerAttr::kFlagsAt, SClipLayerAttr::kFlagVisible);
    h[SClipLayerAttr::kModeAt] = uint8_t(LM_MUL);
    h[SClipLayerAttr::kTransAt] = 220;
    le::Store32(h + SClipLayerAttr::kBgColAt, 0x00FFFFFFu);
    h[SClipLayerAttr::kLayerTypeAt] = uint8_t(ltText);
    SBlkTextData block;
    block.pos = TPoint{150, 70};
    block.align = uint16_t(taRight);
    std::unique_ptr<TFontList> pasted = HandText(u"Paste\r\nme");
    if (!p.eventPasteNewTextLayer(attr, u"貼付", block, pasted, true)) return Fail("paste");

    if (AEnd && !recorder().pushEventFin()) return Fail("end");
    return true;
  }

 private:
  bool Fail(const char* what) {
    failure = what;
    return false;
  }

  // A text layer the editor made at AIndex (unrecorded: the draw records
  // it), the text drawn and recorded, then put into the layer.
  bool NewText(int32_t AIndex, std::unique_ptr<TFontList> AList, const TPoint& APos) {
    TPaper& p = *paper_;
    if (!p.eventLayerAdd(&p.FlowImage(), AIndex, kW, kH, LM_STD, 255, true, false))
      return Fail("text layer");
    p.getLayerData(AIndex)->SetLayerType(ltText);
    return DrawAndKeep(AIndex, std::move(AList), APos, true);
  }
  bool EditText(int32_t AIndex, std::unique_ptr<TFontList> AList, const TPoint& APos) {
    return DrawAndKeep(AIndex, std::move(AList), APos, false);
  }
  bool DrawAndKeep(int32_t AIndex, std::unique_ptr<TFontList> AList, const TPoint& APos,
                   bool ANew) {
    TPaper& p = *paper_;
    CLayerData& layer = *p.getLayerData(AIndex);
    sBox box = layer.textBox();
    // The editor has drawn every character it holds; here the outlines do.
    if (!RebuildTextMasks(*AList, false)) return Fail("coverage");
    if (!p.eventDrawText(AIndex, AList.get(), APos, box, true, ANew, false))
      return Fail(ANew ? "new text" : "edited text");
    layer.SetCaption(AList->getText());
    layer.setTextDstPos(APos);
    layer.setTextBox(box);
    (void)layer.setTextList(std::move(AList));
    return true;
  }

  std::unique_ptr<TPaper> paper_;
};

}  // namespace testsupport
