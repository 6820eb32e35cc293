/*
 * Reads the fields of a copied layer's header straight from its little-endian bytes, packs and
 * unpacks the text placement record, and applies a header to a pasted layer. The getters decode
 * the bytes at the fixed SClipLayerAttr offsets on every call, so a change to header shows in the
 * next read. SBlkTextData::bytes and fromBytes use the same offsets and casts, so a record written
 * by one reads back field for field through the other.
 */
#include "main/layers/clipLayerAttr.h"

#include <algorithm>

#include "main/layers/Layer.h"
#include "main/raster/layerMode.h"
#include "main/raster/vtc.h"
#include "main/system/leBytes.h"

uint16_t SClipLayerAttr::flags() const { return le::Load16(header.data() + kFlagsAt); }
uint8_t SClipLayerAttr::mode() const { return header[kModeAt]; }
uint8_t SClipLayerAttr::trans() const { return header[kTransAt]; }
sSize SClipLayerAttr::imgSize() const {
  // The width sits at kImgSizeAt and the height four bytes later; each loaded word is
  // reinterpreted as signed.
  return sSize{int32_t(le::Load32(header.data() + kImgSizeAt)),
               int32_t(le::Load32(header.data() + kImgSizeAt + 4))};
}
TPoint SClipLayerAttr::viewPos() const {
  return TPoint{int32_t(le::Load32(header.data() + kViewPosAt)),
                int32_t(le::Load32(header.data() + kViewPosAt + 4))};
}
uint32_t SClipLayerAttr::bgCol() const { return le::Load32(header.data() + kBgColAt); }
uint8_t SClipLayerAttr::layerType() const { return header[kLayerTypeAt]; }

std::array<uint8_t, SBlkTextData::kSize> SBlkTextData::bytes() const {
  std::array<uint8_t, kSize> b{};
  uint8_t* p = b.data();
  le::Store32(p + 0, uint32_t(pos.x));
  le::Store32(p + 4, uint32_t(pos.y));
  le::Store32(p + 8, uint32_t(box.x));
  le::Store32(p + 12, uint32_t(box.y));
  le::Store32(p + 16, uint32_t(box.w));
  le::Store32(p + 20, uint32_t(box.h));
  le::Store32(p + 24, uint32_t(count));
  // align and vert take two bytes each, filling bytes 28..31, so ver starts at byte 32.
  le::Store16(p + 28, align);
  le::Store16(p + 30, vert);
  le::Store32(p + 32, uint32_t(ver));
  le::Store32(p + 36, uint32_t(textLength));
  return b;
}

SBlkTextData SBlkTextData::fromBytes(const uint8_t* p) {
  SBlkTextData r;
  r.pos = TPoint{int32_t(le::Load32(p + 0)), int32_t(le::Load32(p + 4))};
  r.box.x = int32_t(le::Load32(p + 8));
  r.box.y = int32_t(le::Load32(p + 12));
  r.box.w = int32_t(le::Load32(p + 16));
  r.box.h = int32_t(le::Load32(p + 20));
  r.count = int32_t(le::Load32(p + 24));
  r.align = le::Load16(p + 28);
  r.vert = le::Load16(p + 30);
  r.ver = int32_t(le::Load32(p + 32));
  r.textLength = int32_t(le::Load32(p + 36));
  return r;
}

void ApplyLayerAttr(CLayerData& ALayer, const SClipLayerAttr& AAttr,
                    const std::optional<std::string>& ATitle) {
  ALayer.SetMode(TLayerMode(std::min<int32_t>(AAttr.mode(), LM_MAX_NUM - 1)));
  ALayer.SetOpacity(AAttr.trans());
  // The origin is stored here unchecked; checkViewPos at the end clamps it.
  ALayer.viewPos = AAttr.viewPos();
  // Every level, so that the reduced levels show uncommitted tiles as level
  // 0 does.
  sBGRA bg;
  bg.all = AAttr.bgCol();
  // An image missing at some level is skipped.
  for (int32_t level = 0; level < CLayerData::kLevelCount; ++level)
    if (CBlockVMTC* image = ALayer.GetImage(level)) image->setBgCol(bg);
  const uint16_t flags = AAttr.flags();
  ALayer.SetVisible((flags & SClipLayerAttr::kFlagVisible) != 0);
  ALayer.SetLockTransparent((flags & SClipLayerAttr::kFlagLocked) != 0);
  // When no title is given, the layer keeps its current caption.
  if (ATitle.has_value()) ALayer.SetCaption(*ATitle);
  (void)ALayer.checkViewPos(true);
}
