// The players of the text-layer packets that need no text engine: a text
// layer's text moved (4, 69) and the layer turned into a raster layer
// (4, 70). The packets that draw text or paste a text layer wait for the
// text tool (documentLayerPlayers.cpp).
#include <cstdint>
#include <limits>

#include "main/events/eventLayerRecords.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/replay/documentPlayers.h"

namespace {

enum : uint8_t {
  kTextMove = 69,
  kTextRasterize = 70,
};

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
