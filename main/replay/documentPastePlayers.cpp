// The paste of a layer list: every layer of the list arrives as a state
// packet (0, 97), a text layer's characters before it as (0, 96) packets,
// and the layer packet (4, 119) pastes what was collected.
#include <new>
#include <utility>

#include "main/events/eventLayerRecords.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/replay/documentPlayers.h"
#include "main/text/textData.h"

using namespace detail::documentPlayers;

namespace {

// The head of a pasted layer, the attribute record after it and the text
// extension of a text layer.
constexpr uint32_t kHeadBytes = 54;
constexpr uint32_t kTitleAt = kHeadBytes + SEvLayerAttrEx::kSize;
constexpr uint32_t kTextExtBytes = 40;
constexpr uint8_t kHeadWithLayer = 1;
struct SPastedHead {
  uint16_t index = 0;
  int32_t areaWidth = 0, areaHeight = 0;
  uint8_t withLayer = 0;
  uint16_t titleLen = 0;
  uint32_t pixelLen = 0;
  int32_t imageWidth = 0, imageHeight = 0;
  int32_t areaX = 0, areaY = 0;
  int32_t viewX = 0, viewY = 0;
};

bool ReadHead(const CEventPacketReader& rd, SPastedHead& h) {
  return rd.readU16(0, h.index) && rd.readI32(2, h.areaWidth) && rd.readI32(6, h.areaHeight) &&
         rd.readU8(11, h.withLayer) && rd.readU16(16, h.titleLen) && rd.readU32(18, h.pixelLen) &&
         rd.readI32(22, h.imageWidth) && rd.readI32(26, h.imageHeight) && rd.readI32(30, h.areaX) &&
         rd.readI32(34, h.areaY) && rd.readI32(38, h.viewX) && rd.readI32(42, h.viewY);
}

// The area's pixels, rows top-down, into a new image of the area's size.
// The area's sides are bounded as any other image a packet asks for, and the
// pixel length must be exactly the area's bytes: the image is made only for
// bytes the body holds, whatever size the head claims. An empty area carries
// no pixels and is not read.
std::unique_ptr<TMTC> ReadArea(const CEventPacketReader& rd, uint32_t at, const SPastedHead& h) {
  if (!IsPlayedSide(h.areaWidth) || !IsPlayedSide(h.areaHeight)) return nullptr;
  const uint64_t rowBytes = uint64_t(h.areaWidth) * 4;
  if (rowBytes * uint64_t(h.areaHeight) != h.pixelLen) return nullptr;
  if (uint64_t(at) + h.pixelLen > rd.size()) return nullptr;
  auto area = std::make_unique<TMTC>(h.areaWidth, h.areaHeight);
  if (!area->isEnable()) return nullptr;
  for (int32_t y = 0; y < h.areaHeight; ++y)
    if (!rd.read(at + uint32_t(rowBytes) * uint32_t(y), area->seek(0, y), uint32_t(rowBytes)))
      return nullptr;
  return area;
}

}  // namespace

bool CDocumentPlayers::playPasteLayer(const CEventPacketReader& rd) {
  SPastedHead head;
  if (!ReadHead(rd, head) || head.withLayer != kHeadWithLayer) return false;
  std::array<uint8_t, SEvLayerAttrEx::kSize> attrBytes;
  if (!rd.read(kHeadBytes, attrBytes.data(), SEvLayerAttrEx::kSize)) return false;
  const SEvLayerAttrEx attr = LoadEvRecord<SEvLayerAttrEx>(attrBytes);
  std::string title;
  if (head.titleLen != 0 && !ReadTitle16(rd, kTitleAt, head.titleLen, title)) return false;
  uint32_t at = kTitleAt + head.titleLen;

  const bool text = attr.layerType == ltText;
  TPoint dstPos{0, 0};
  sBox box{};
  SEvTextData textData;
  if (text) {
    std::array<uint8_t, SEvTextData::kSize> textBytes;
    if (!rd.readI32(at, dstPos.x) || !rd.readI32(at + 4, dstPos.y) || !rd.readI32(at + 8, box.x) ||
        !rd.readI32(at + 12, box.y) || !rd.readI32(at + 16, box.w) || !rd.readI32(at + 20, box.h) ||
        !rd.read(at + 28, textBytes.data(), SEvTextData::kSize))
      return false;
    textData = LoadEvRecord<SEvTextData>(textBytes);
    if (textData.align > taRight) return false;
    at += kTextExtBytes;
  }
  if (attr.layerType >= ltMax || attr.mode >= LM_MAX_NUM || !IsPlayedSide(head.imageWidth) ||
      !IsPlayedSide(head.imageHeight) || !IsPlayedOffset(head.viewX) ||
      !IsPlayedOffset(head.viewY))
    return false;

  try {
    std::unique_ptr<TMTC> area;
    if (head.pixelLen != 0) {
      area = ReadArea(rd, at, head);
      if (area == nullptr) return false;
    }
    auto layer = std::make_unique<CLayerData>(attr.index, false);
    if (!layer->createLayer(head.imageWidth, head.imageHeight, TLayerMode(attr.mode),
                            eLayerType(attr.layerType)))
      return false;
    if (area != nullptr) {
      TPoint dst{head.areaX, head.areaY};
      sBox whole{0, 0, area->Width(), area->Height()};
      (void)layer->bltFrom(*area, dst, whole, 255);
    }
    layer->viewPos = TPoint{head.viewX, head.viewY};
    layer->viewSize = paper_.PaperSize();
    layer->SetOpacity(attr.opacity);
    layer->SetVisible((attr.flags & kEvLayerVisible) != 0);
    (void)layer->ChangeUnderLyrClip((attr.flags & kEvLayerClipped) != 0);
    layer->SetLockTransparent((attr.flags & kEvLayerLockTransparent) != 0);
    layer->ditherEnable = (attr.flags & kEvLayerDither) != 0;
    layer->dither = attr.ditherDensity;
    layer->setDitherState(attr.ditherSeed);
    layer->SetCaption(std::move(title));
    layer->setLinkIndex(int32_t(attr.resv0));
    if (layer->LayerType() == ltText) {
      // The characters collected so far are this layer's; the next text
      // layer starts a list of its own.
      std::unique_ptr<TFontList> list =
          textListStat_ != nullptr ? std::move(textListStat_) : std::make_unique<TFontList>();
      list->FAlign = TTextAlignType(textData.align);
      list->FVert = textData.vert != 0;
      list->FMask = textData.mask != 0;
      (void)layer->setTextList(std::move(list));
      layer->setTextDstPos(dstPos);
      layer->setTextBox(box);
    }
    if (layerListStat_ == nullptr)
      layerListStat_ = std::make_unique<std::vector<std::unique_ptr<CLayerData>>>();
    layerListStat_->push_back(std::move(layer));
  } catch (const std::bad_alloc&) {
    return false;
  }
  cur_->markState(enbPasteLayers);
  return true;
}

bool CDocumentPlayers::playPasteLayers(const CEventPacketReader& rd) {
  // The list goes in every case: a paste that fails leaves nothing collected
  // for the next one.
  std::unique_ptr<std::vector<std::unique_ptr<CLayerData>>> list = std::move(layerListStat_);
  uint16_t dst = 0, cnt = 0;
  if (!rd.readU16(0, dst) || !rd.readU16(2, cnt)) return false;
  if (list == nullptr || list->size() != cnt || dst > paper_.getLayerCount()) return false;
  // The list runs from the top: an end marker comes before its begin marker,
  // and each begin marker pairs with the nearest unpaired end before it.
  std::vector<CLayerData*> ends;
  try {
    for (const auto& layer : *list) {
      if (layer->LayerType() == ltSetEnd) {
        ends.push_back(layer.get());
      } else if (layer->LayerType() == ltSetBegin) {
        if (ends.empty()) return false;
        layer->SetLayerSetPair(ends.back());
        ends.back()->SetLayerSetPair(layer.get());
        ends.pop_back();
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!ends.empty()) return false;
  raise({updtRefresh, updtPreview});
  return paper_.EventPasteLayers(*list, dst, false);
}
