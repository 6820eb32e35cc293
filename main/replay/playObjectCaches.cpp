// The object packets and the replay caches: nib images and their
// identifiers, tones and their identifiers, and the gradation colours.
//
// An image arrives packed by the block packer. It is unpacked into a channel
// of exactly its width x height, which the record must state within
// 1..kMaxObjectImageSide and whose raw byte count must be exactly that size:
// a larger count would run past the channel, a smaller one leave it partly
// unwritten.
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "main/brush/gradation.h"
#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/penShape.h"
#include "main/brush/stroke.h"
#include "main/brush/toneMngr.h"
#include "main/events/eventState.h"
#include "main/events/objMap.h"
#include "main/imaging/imkPack.h"
#include "main/raster/channel.h"
#include "main/replay/strokePlayers.h"

namespace {

// The nib image packet's fixed part.
constexpr uint32_t kNibFixed = 40;
constexpr uint32_t kNibID = 0, kNibZoom = 4, kNibWidth = 20, kNibHeight = 24, kNibRaw = 28,
                   kNibPacked = 32, kNibVarLen = 36;
// The tone object packet's fixed part; the pattern record starts at 12.
constexpr uint32_t kToneFixed = 160;
constexpr uint32_t kToneID = 0, kToneBpp = 12, kToneKind = 14, kToneNameLen = 16,
                   kToneFlags = 20, kToneZoom = 24, kToneOfs = 28, kToneSize = 36,
                   kToneAttr = 52, kToneName = 84, kToneRaw = 148, kTonePacked = 152,
                   kToneVarLen = 156;
constexpr uint32_t kToneNameMax = 64;
constexpr uint32_t kToneFlagGenName = 0x1, kToneFlagNega = 0x2;
// SEvToneID.flags.
constexpr uint8_t kToneIDNega = 0x1, kToneIDGenerated = 0x2;
// The gradation group packet's fixed part.
constexpr uint32_t kGradFixed = 12, kGradSlotLen = 6;

// The image of an object packet: w x h bytes unpacked from the variable part
// at varOfs (packed bytes, within varLen). nullptr for a size outside
// 1..kMaxObjectImageSide, a raw count other than w x h, a packed count beyond
// the variable part, damaged packed data or a memory shortage.
std::unique_ptr<TChannel> UnpackObjectImage(const CEventPacketReader& rd, int32_t w, int32_t h,
                                            uint32_t raw, uint32_t packed, uint32_t varOfs,
                                            uint32_t varLen) {
  constexpr int32_t kMax = CStrokePlayers::kMaxObjectImageSide;
  if (w < 1 || h < 1 || w > kMax || h > kMax) return nullptr;
  const uint64_t size = uint64_t(w) * uint64_t(h);
  if (uint64_t(raw) != size || packed > varLen || packed == 0) return nullptr;
  try {
    std::vector<uint8_t> bytes(packed);
    if (!rd.read(varOfs, bytes.data(), packed)) return nullptr;
    auto ch = std::make_unique<TChannel>(w, h);
    if (!ch->isEnable() || ch->getImageDataBytes() != size) return nullptr;
    if (ImkDllDecode(bytes.data(), packed, ch->Buffer(), size) != IMKDLLERR_NOTHING)
      return nullptr;
    return ch;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool MapHolds(CMapDD& map, uint32_t key) {
  uint32_t v = 0;
  return map.lookup(key, v);
}

}  // namespace

// ---------------------------------------------------------------------------
// Nibs

bool CStrokePlayers::makeBitmapShape(const TChannel& img, uint32_t id, int32_t zoom) {
  // The renderers may draw with the nib about to go.
  (void)render4_->setPenShapeObj(shapeObj_.get(), false, false, false);
  (void)render5_->setPenShapeObj(shapeObj_.get(), false, false, false);
  shapeImg_.reset();
  try {
    auto nib = std::make_unique<CPenShapeObj>();
    if (!nib->copy(*shapeObj_) || !nib->setImage(img, false)) return false;
    (void)nib->changeZoom(ClampNibZoom(zoom));
    (void)nib->__setID(int32_t(id));
    shapeImg_ = std::move(nib);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool CStrokePlayers::playPenShapeImage(const CEventPacketReader& rd, SEvStateCache& cache) {
  uint32_t id = 0, raw = 0, packed = 0, varLen = 0;
  uint16_t zoom = 0;
  int32_t w = 0, h = 0;
  if (rd.size() < kNibFixed || !rd.readU32(kNibID, id) || !rd.readU16(kNibZoom, zoom) ||
      !rd.readI32(kNibWidth, w) || !rd.readI32(kNibHeight, h) || !rd.readU32(kNibRaw, raw) ||
      !rd.readU32(kNibPacked, packed) || !rd.readU32(kNibVarLen, varLen))
    return false;
  if (uint64_t(kNibFixed) + varLen != rd.size()) return false;
  // An identifier names one image from one begin packet to the next.
  if (MapHolds(*mngr_.mapPenShapeObj, id)) return false;
  // The plain nib must be set before a bitmap nib can be made from it.
  if (!shapeObj_->enable) return false;
  std::unique_ptr<TChannel> img = UnpackObjectImage(rd, w, h, raw, packed, kNibFixed, varLen);
  if (img == nullptr) return false;
  const TChannel* kept = img.get();
  try {
    shapeList_.push_back(std::move(img));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!mngr_.mapPenShapeObj->setAt(id, uint32_t(shapeList_.size() - 1))) {
    shapeList_.pop_back();
    return false;
  }
  SEvPenShapeID r;
  r.serial = id;
  r.zoom = zoom;
  r.imgSize[0] = w;
  r.imgSize[1] = h;
  const bool v5 = rd.packet().hdr.code == escPen5ShapeImage;
  (v5 ? cache.pen5ShapeID : cache.pen4ShapeID) = r;
  cur_->markState(v5 ? enbPen5ShapeID : enbPen4ShapeID);
  return makeBitmapShape(*kept, id, zoom);
}

bool CStrokePlayers::playPenShapeID(const CEventPacketReader& rd, SEvStateCache& cache) {
  SEvPenShapeID r;
  if (!readStateRecord(rd, r)) return false;
  uint32_t index = 0;
  if (!mngr_.mapPenShapeObj->lookup(r.serial, index)) return false;
  if (index >= shapeList_.size() || shapeList_[index] == nullptr) return false;
  if (!shapeObj_->enable) return false;
  const bool v5 = rd.packet().hdr.code == escPen5ShapeID;
  (v5 ? cache.pen5ShapeID : cache.pen4ShapeID) = r;
  cur_->markState(v5 ? enbPen5ShapeID : enbPen4ShapeID);
  return makeBitmapShape(*shapeList_[index], r.serial, r.zoom);
}

// ---------------------------------------------------------------------------
// Tones

namespace {

SEvToneID ToneIDOf(const CPatObj& pat, uint32_t serial) {
  SEvToneID r;
  r.serial = serial;
  r.objType = uint8_t(pat.objType);
  const bool nega = static_cast<const CPat8&>(pat).Fnega;
  r.flags = uint8_t((nega ? kToneIDNega : 0) | (pat.objType == potTone ? kToneIDGenerated : 0));
  if (pat.objType == potTone) {
    const CToneMaker* maker = static_cast<const CPat8Tone&>(pat).maker();
    r.d = maker != nullptr ? maker->d : 0.0f;
  }
  r.zoom = uint16_t(pat.zoom);
  r.ofs[0] = pat.ofs.x;
  r.ofs[1] = pat.ofs.y;
  return r;
}

}  // namespace

bool CStrokePlayers::playToneObject(const CEventPacketReader& rd, SEvStateCache& cache) {
  uint32_t id = 0, flags = 0, zoom = 0, raw = 0, packed = 0, varLen = 0;
  uint16_t bpp = 0, kind = 0, nameLen = 0;
  int32_t ofsX = 0, ofsY = 0, w = 0, h = 0;
  if (rd.size() < kToneFixed || !rd.readU32(kToneID, id) || !rd.readU16(kToneBpp, bpp) ||
      !rd.readU16(kToneKind, kind) || !rd.readU16(kToneNameLen, nameLen) ||
      !rd.readU32(kToneFlags, flags) || !rd.readU32(kToneZoom, zoom) ||
      !rd.readI32(kToneOfs, ofsX) || !rd.readI32(kToneOfs + 4, ofsY) ||
      !rd.readI32(kToneSize, w) || !rd.readI32(kToneSize + 4, h) ||
      !rd.readU32(kToneRaw, raw) || !rd.readU32(kTonePacked, packed) ||
      !rd.readU32(kToneVarLen, varLen))
    return false;
  if (uint64_t(kToneFixed) + varLen != rd.size()) return false;
  if (kind != potStd && kind != potTone) return false;
  if (nameLen > kToneNameMax) return false;
  if (MapHolds(*mngr_.mapToneObj, id)) return false;
  std::unique_ptr<TChannel> img;
  if (varLen != 0) {
    if (bpp != 8) return false;
    img = UnpackObjectImage(rd, w, h, raw, packed, kToneFixed, varLen);
    if (img == nullptr) return false;
  }
  char name[kToneNameMax] = {};
  if (!rd.read(kToneName, name, kToneNameMax)) return false;
  // A damaged zoom of 0 would give a working copy without pixels.
  const int32_t z = zoom < 1 ? 1 : (zoom > 0xFFFF ? 0xFFFF : int32_t(zoom));
  const TPoint ofs{ofsX, ofsY};

  int32_t index = -1;
  if (kind == potStd) {
    if (img == nullptr) return false;
    index = tones_->appendPattern(*img, z, ofs);
  } else {
    SToneAttr attr;
    ToneAttrInit(attr);
    uint8_t a[24];
    if (!rd.read(kToneAttr, a, sizeof a)) return false;
    std::memcpy(&attr.pattern, a, 4);
    std::memcpy(&attr.dpi, a + 4, 4);
    std::memcpy(&attr.line, a + 8, 4);
    std::memcpy(&attr.percent, a + 12, 4);
    std::memcpy(&attr.degree, a + 16, 4);
    std::memcpy(&attr.band, a + 20, 4);
    attr.genName = (flags & kToneFlagGenName) != 0;
    // The maker divides the resolution by the ruling: both must be numbers
    // above 0, and the angle and percentage numbers.
    if (!(attr.dpi > 0.0f) || !(attr.line > 0.0f) || !std::isfinite(attr.dpi) ||
        !std::isfinite(attr.line) || !std::isfinite(attr.percent) ||
        !std::isfinite(attr.degree))
      return false;
    index = tones_->appendTone(attr, false, img.get());
    if (CPatObj* pat = tones_->getPattern(index)) {
      pat->ofs = ofs;
      pat->zoom = z;
    }
  }
  CPatObj* pat = tones_->getPattern(index);
  if (pat == nullptr) return false;
  pat->setName(std::string(name, nameLen));
  static_cast<CPat8&>(*pat).Fnega = (flags & kToneFlagNega) != 0;
  if (tones_->setCurPat(index) != index || !mngr_.mapToneObj->setAt(id, uint32_t(index))) {
    (void)tones_->deletePattern(index);
    return false;
  }
  cache.toneCache = ToneIDOf(*pat, id);
  cur_->markState(enbToneObj);
  return true;
}

bool CStrokePlayers::playToneID(const CEventPacketReader& rd, SEvStateCache& cache) {
  SEvToneID r;
  if (!readStateRecord(rd, r)) return false;
  uint32_t index = 0;
  if (!mngr_.mapToneObj->lookup(r.serial, index)) return false;
  CPatObj* pat = tones_->getPattern(int32_t(index));
  if (pat == nullptr) return false;
  cache.toneCache = r;
  cur_->markState(enbToneObj);
  pat->ofs = TPoint{r.ofs[0], r.ofs[1]};
  pat->zoom = r.zoom < 1 ? 1 : r.zoom;
  static_cast<CPat8&>(*pat).Fnega = (r.flags & kToneIDNega) != 0;
  return tones_->setCurPat(int32_t(index)) == int32_t(index);
}

// ---------------------------------------------------------------------------
// Gradation colours

bool CStrokePlayers::playGradGroup(const CEventPacketReader& rd) {
  uint16_t slotLen = 0;
  if (rd.size() < kGradFixed || !rd.readU16(kGradSlotLen, slotLen)) return false;
  if (slotLen == 0 || slotLen % kSCRSlotSize != 0 || rd.size() != kGradFixed + slotLen)
    return false;
  if (!mngr_.curGradGroup) return false;
  // The slots are read and set into a group of their own first, so that a
  // rejected slot leaves the group in effect as it was.
  try {
    CColorSlotGroup fresh(kCRSlotMaxNum);
    const uint32_t n = slotLen / uint32_t(kSCRSlotSize);
    for (uint32_t i = 0; i < n; ++i) {
      std::array<uint8_t, kSCRSlotSize> b;
      if (!rd.read(kGradFixed + i * uint32_t(kSCRSlotSize), b.data(), uint32_t(b.size())))
        return false;
      if (!fresh.setColor(int32_t(i), LoadSCRSlot(b))) return false;
    }
    CColorSlotGroup& g = *mngr_.curGradGroup;
    g.reset(0);
    cur_->clearState(enbGradGroup);
    for (uint32_t i = 0; i < n; ++i) {
      if (!g.setColor(int32_t(i), *fresh.getSlot(int32_t(i)))) return false;
    }
    if (g.refresh()) cur_->markState(enbGradGroup);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}
