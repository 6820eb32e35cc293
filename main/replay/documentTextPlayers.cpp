// The players of the text-layer packets: text drawn into the layer the
// last text state (0, 46) named, from the characters collected for it (4, 68
// and 71), the text moved (4, 69), the layer turned into a raster layer
// (4, 70), and a text layer pasted with the characters collected by (0, 96)
// packets (4, 72).
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "main/events/eventLayerRecords.h"
#include "main/events/eventState.h"
#include "main/layers/clipLayerAttr.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/replay/documentPlayers.h"
#include "main/text/textData.h"

namespace {

using detail::documentPlayers::IsPlayedOffset;

enum : uint8_t {
  kTextDraw = 68,
  kTextMove = 69,
  kTextRasterize = 70,
  kTextDrawMask = 71,
  kTextPaste = 72,
};

// The drawn text's place: the text position and box (x, y, width, height).
constexpr uint32_t kTextDrawBytes = 28;
// The paste's fixed part (the length of what follows), the layer header and
// the text placement before the title.
constexpr uint32_t kTextPasteHead = 8;
constexpr uint32_t kTextPasteTitleAt = kTextPasteHead + kEvQlyHeaderSize + kEvBlkTextDataSize;
bool TextPlaceFits(const TPoint& pos, const sBox& box) {
  return IsPlayedOffset(pos.x) && IsPlayedOffset(pos.y) && IsPlayedOffset(box.x) &&
         IsPlayedOffset(box.y) && IsPlayedOffset(box.w) && IsPlayedOffset(box.h);
}

bool IsInt32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// The text position and box of the layer still in 32 bits after a move by
// (dx, dy): a damaged offset must not wrap them.
bool TextMoveFits(const CLayerData& layer, int32_t dx, int32_t dy) {
  const sBox box = layer.textBox();
  const TPoint pos = layer.textDstPos();
  return IsInt32(int64_t(box.x) + dx) && IsInt32(int64_t(box.y) + dy) &&
         IsInt32(int64_t(box.x) + box.w + dx) && IsInt32(int64_t(box.y) + box.h + dy) &&
         IsInt32(int64_t(pos.x) + dx) && IsInt32(int64_t(pos.y) + dy);
}

}  // namespace

bool CDocumentPlayers::playTextLayer(const CEventPacketReader& rd, uint8_t code) {
  uint16_t idx = 0;
  if (!rd.readU16(0, idx)) return false;
  int32_t dx = 0, dy = 0;
  if (code == kTextMove && (!rd.readI32(2, dx) || !rd.readI32(6, dy))) return false;
  if (code == kTextRasterize && rd.size() < SEvLayerAttrEx::kSize) return false;
  if (!isLayerIndex(idx)) return false;
  const CLayerData& layer = *paper_.getLayerData(idx);
  // A layer that holds no text has none to move or rasterize: the packet
  // changes nothing.
  if (!layer.isTextLayer()) return true;
  if (code == kTextMove) {
    if (!TextMoveFits(layer, dx, dy)) return false;
    raise({updtRefresh});
    return paper_.eventTextMove(idx, dx, dy, false);
  }
  raise({updtRefresh, updtLayerWin});
  return paper_.eventRasterizeText(idx, false);
}

bool CDocumentPlayers::playTextDraw(const CEventPacketReader& rd) {
  TPoint pos{0, 0};
  sBox box{};
  if (rd.size() < kTextDrawBytes || !rd.readI32(0, pos.x) || !rd.readI32(4, pos.y) ||
      !rd.readI32(8, box.x) || !rd.readI32(12, box.y) || !rd.readI32(16, box.w) ||
      !rd.readI32(20, box.h))
    return false;
  const SEvStateCache* cache = mngr_.stateCache.get();
  const SEvTextData text = cache != nullptr ? cache->textData : SEvTextData{};
  CLayerData* layer = paper_.getLayerData(text.idx);
  if (layer == nullptr || !TextPlaceFits(pos, box)) return false;
  const bool mask = text.mask != 0;
  TFontList* list = mask ? layer->textMaskList() : layer->textList();
  raise({updtRefresh});
  const bool drawn = paper_.eventDrawText(text.idx, list, pos, box, false, false, true);
  // A selection text lives only until it is turned into the mask.
  if (mask && list != nullptr) (void)paper_.initTextParam(text.idx, true);
  return drawn;
}

bool CDocumentPlayers::playTextPaste(const CEventPacketReader& rd) {
  // The characters collected go in every case: a paste that fails leaves
  // nothing for the next one.
  std::unique_ptr<TFontList> list = std::move(textListStat_);
  uint32_t rest = 0;
  if (!rd.readU32(0, rest)) return false;
  if (rest < kTextPasteTitleAt - kTextPasteHead || uint64_t(kTextPasteHead) + rest > rd.size())
    return false;
  SClipLayerAttr attr;
  std::array<uint8_t, kEvBlkTextDataSize> block{};
  if (!rd.read(kTextPasteHead, attr.header.data(), kEvQlyHeaderSize) ||
      !rd.read(kTextPasteHead + kEvQlyHeaderSize, block.data(), kEvBlkTextDataSize))
    return false;
  const SBlkTextData text = SBlkTextData::fromBytes(block.data());
  if (!TextPlaceFits(text.pos, text.box)) return false;
  std::u16string title;
  if (!detail::documentPlayers::ReadText16(rd, kTextPasteTitleAt, rest - (kTextPasteTitleAt - kTextPasteHead), title))
    return false;
  if (!paper_.eventPasteNewTextLayer(attr, title, text, list, false)) return false;
  raise({updtRefresh, updtLayerWin});
  return true;
}
