// The object states: a bitmap nib and a screen tone go into the stream once,
// as object packets carrying their packed images, and by identifier after
// that. The recorder's maps hold the identifiers already written (with the
// offsets of their packets), until a begin packet or a dropped event lets
// them go.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "main/brush/penShape.h"
#include "main/brush/tone.h"
#include "main/brush/toneMngr.h"
#include "main/events/eventState.h"
#include "main/events/eventStateObjects.h"
#include "main/events/objMap.h"
#include "main/imaging/imkPack.h"
#include "main/raster/channel.h"
#include "main/raster/dynArray.h"
#include "main/system/leBytes.h"

namespace {

// The packing buffer starts at 64 KiB and grows as the packer needs.
constexpr uint64_t kPackBufferSize = 64 * 1024;

// The nib image packet's fixed part: identifier at 0, zoom at 4, zoom range at 8 and 10, width and
// height at 20 and 24, unpacked byte count at 28, packed length at 32 and padded length at 36;
// every other byte stays zero.
constexpr uint32_t kNibFixed = 40;
// The tone object packet's fixed part: the name occupies bytes 84 to 147, and the unpacked, packed
// and padded lengths sit at 148, 152 and 156.
constexpr uint32_t kToneFixed = 160;
// A longer name is cut to 64 bytes, and a name of exactly 64 bytes fills its field with no
// terminating zero.
constexpr uint32_t kToneNameMax = 64;

// The channel's bytes packed by the block packer, padded to even length.
// False when the image has no pixels or memory runs out.
bool PackImage(const TChannel& ch, std::vector<uint8_t>& out, uint32_t& packedLen) {
  if (!ch.isEnable()) return false;
  void* buffer = nullptr;
  uint64_t size = kPackBufferSize;
  if (!TryGetMem(buffer, size)) return false;
  const uint64_t n = ImkDllEncodeToMemory(ch.Buffer(), ch.getImageDataBytes(), buffer, size);
  // Zero means the packer failed. The cap keeps the padded length within 32 bits: n = 5 gives
  // packedLen 5 and six bytes out.
  bool ok = n != 0 && n <= UINT32_MAX - 1;
  if (ok) {
    try {
      const auto* p = static_cast<const uint8_t*>(buffer);
      out.assign(p, p + n);
      // Only the padded copy grows; packedLen keeps the packer's count, so the reader can tell
      // real bytes from the pad.
      if (out.size() % 2 != 0) out.push_back(0);
      packedLen = uint32_t(n);
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  // Reached on every path after the allocation, so a failed copy does not leak the buffer.
  FreeMem(buffer);
  return ok;
}

// Only the key's presence matters; the stored packet offset is discarded.
bool MapHolds(CMapDD& map, uint32_t key) {
  uint32_t v = 0;
  return map.lookup(key, v);
}

// The identifier record compared on later uses; a nib without an image records a size of 0 by 0.
SEvPenShapeID ShapeIDOf(const CPenShapeObj& nib) {
  SEvPenShapeID r;
  r.serial = uint32_t(nib.Fid);
  r.zoom = uint16_t(nib.zoomRate);
  const TChannel* img = nib.getImage();
  r.imgSize[0] = img != nullptr ? img->Width() : 0;
  r.imgSize[1] = img != nullptr ? img->Height() : 0;
  return r;
}

SEvToneID ToneIDOf(const CPatObj& pat) {
  SEvToneID r;
  r.serial = uint32_t(pat.Fid);
  r.objType = uint8_t(pat.objType);
  const bool nega = static_cast<const CPat8&>(pat).Fnega;
  // In this record bit 0 is negative and bit 1 marks a screen tone; the object packet lays out its
  // flags differently.
  r.flags = uint8_t((nega ? 0x1 : 0) | (pat.objType == potTone ? 0x2 : 0));
  if (pat.objType == potTone) {
    const CToneMaker* maker = static_cast<const CPat8Tone&>(pat).maker();
    // A screen tone without a maker records d as 0; other patterns keep the record's default.
    r.d = maker != nullptr ? maker->d : 0.0f;
  }
  r.zoom = uint16_t(pat.zoom);
  r.ofs[0] = pat.ofs.x;
  r.ofs[1] = pat.ofs.y;
  return r;
}

eEvStateWrite WritePenShapeImage(CEventMngr& mngr, SEvStateCache& c, bool v5,
                                 const CPenShapeObj& nib) {
  const TChannel& img = *nib.getImage();
  std::vector<uint8_t> packed;
  uint32_t packedLen = 0;
  try {
    if (!PackImage(img, packed, packedLen)) return StateWriteFail();
  } catch (const std::bad_alloc&) {
    return StateWriteFail();
  }
  uint8_t fixed[kNibFixed] = {};
  le::Store32(&fixed[0], uint32_t(nib.Fid));
  le::Store16(&fixed[4], uint16_t(nib.zoomRate));
  le::Store16(&fixed[8], uint16_t(nib.zoomRng.min));
  le::Store16(&fixed[10], uint16_t(nib.zoomRng.max));
  le::Store32(&fixed[20], uint32_t(img.Width()));
  le::Store32(&fixed[24], uint32_t(img.Height()));
  le::Store32(&fixed[28], uint32_t(img.getImageDataBytes()));
  le::Store32(&fixed[32], packedLen);
  le::Store32(&fixed[36], uint32_t(packed.size()));
  // Taken before the write, so the map points at the start of this packet.
  const uint32_t at = mngr.getCurLength();
  if (!mngr.writePacketHdr(kEvGroupState, v5 ? escPen5ShapeImage : escPen4ShapeImage, fixed,
                           kNibFixed, packed.data(), uint32_t(packed.size())))
    return StateWriteFail();
  // The packet is already in the stream when this fails, yet the set still reports eswError.
  if (!mngr.mapPenShapeObj->setAt(uint32_t(nib.Fid), at)) return StateWriteFail();
  (v5 ? c.pen5ShapeID : c.pen4ShapeID) = ShapeIDOf(nib);
  mngr.evEnbStat.include(v5 ? enbPen5ShapeID : enbPen4ShapeID);
  return eswWritten;
}

eEvStateWrite WriteToneObject(CEventMngr& mngr, SEvStateCache& c, const CPatObj& pat) {
  const auto& pat8 = static_cast<const CPat8&>(pat);
  uint8_t fixed[kToneFixed] = {};
  std::vector<uint8_t> packed;
  uint32_t packedLen = 0;
  uint32_t flags = pat8.Fnega ? 0x2 : 0;
  // Only a standard pattern carries packed pixels (flag 0x100). A screen tone is rebuilt from its
  // parameters, so its packed lengths stay zero.
  if (pat.objType == potStd) {
    try {
      if (!PackImage(pat8.channel(), packed, packedLen)) return StateWriteFail();
    } catch (const std::bad_alloc&) {
      return StateWriteFail();
    }
    flags |= 0x100;
    le::Store32(&fixed[148], uint32_t(pat8.channel().getImageDataBytes()));
  } else if (pat.objType == potTone) {
    const SToneAttr& a = static_cast<const CPat8Tone&>(pat).toneAttr;
    if (a.genName) flags |= 0x1;
    le::Store32(&fixed[52], uint32_t(a.pattern));
    le::StoreF32(&fixed[56], a.dpi);
    le::StoreF32(&fixed[60], a.line);
    le::StoreF32(&fixed[64], a.percent);
    le::StoreF32(&fixed[68], a.degree);
    le::Store32(&fixed[72], uint32_t(a.band));
  } else {
    return StateWriteFail();
  }
  const std::string& name = pat.name();
  const uint32_t nameLen = uint32_t(std::min<size_t>(name.size(), kToneNameMax));
  le::Store32(&fixed[0], uint32_t(pat.Fid));
  le::Store16(&fixed[12], 8);
  le::Store16(&fixed[14], uint16_t(pat.objType));
  le::Store16(&fixed[16], uint16_t(nameLen));
  le::Store16(&fixed[18], 2);
  le::Store32(&fixed[20], flags);
  le::Store32(&fixed[24], uint32_t(pat.zoom));
  le::Store32(&fixed[28], uint32_t(pat.ofs.x));
  le::Store32(&fixed[32], uint32_t(pat.ofs.y));
  le::Store32(&fixed[36], uint32_t(pat8.channel().Width()));
  le::Store32(&fixed[40], uint32_t(pat8.channel().Height()));
  // The copy stops at nameLen; the zeroed buffer supplies any terminator.
  std::memcpy(&fixed[84], name.data(), nameLen);
  le::Store32(&fixed[152], packedLen);
  le::Store32(&fixed[156], uint32_t(packed.size()));
  const uint32_t at = mngr.getCurLength();
  if (!mngr.writePacketHdr(kEvGroupState, escToneObj, fixed, kToneFixed, packed.data(),
                           uint32_t(packed.size())))
    return StateWriteFail();
  if (!mngr.mapToneObj->setAt(uint32_t(pat.Fid), at)) return StateWriteFail();
  c.toneCache = ToneIDOf(pat);
  mngr.evEnbStat.include(enbToneObj);
  return eswWritten;
}

}  // namespace

namespace detail {

eEvStateWrite WritePenShapeState(CEventMngr& mngr, bool v5, const SEvPenEngineState& s) {
  if (!mngr.canRecord()) return eswUnchanged;
  // The nib is recorded only after the brush parameter record, because it follows that record in
  // the set.
  if (!mngr.evEnbStat.contains(v5 ? enbPen5Param : enbPen4Param)) return StateWriteFail();
  if (!s.nibHasImage) return eswUnchanged;
  // A nib said to have an image but not handed over cannot be recorded, and
  // the event must not go without it.
  const CPenShapeObj* nib = s.nib;
  if (nib == nullptr || !nib->enable || nib->getImage() == nullptr) return StateWriteFail();
  SEvStateCache* c = getStateCache(mngr);
  if (c == nullptr) return StateWriteFail();
  // The image was written earlier in this stream, so only the small identifier record can be
  // needed.
  if (MapHolds(*mngr.mapPenShapeObj, uint32_t(nib->Fid))) {
    const eEvEnbFlag flag = v5 ? enbPen5ShapeID : enbPen4ShapeID;
    SEvPenShapeID& cache = v5 ? c->pen5ShapeID : c->pen4ShapeID;
    const SEvPenShapeID fresh = ShapeIDOf(*nib);
    return writeStateIfChanged(mngr, v5 ? escPen5ShapeID : escPen4ShapeID, flag, cache, [&] {
      // If the flag was cleared after a failed write, the record is written again even when it
      // equals the cache.
      if (mngr.evEnbStat.contains(flag) && EvRecordsEqual(cache, fresh)) return eswUnchanged;
      cache = fresh;
      mngr.evEnbStat.include(flag);
      return eswWritten;
    });
  }
  // Only a bitmap nib travels as an image.
  if (nib->shapeType != pstImage) return StateWriteFail();
  return WritePenShapeImage(mngr, *c, v5, *nib);
}

}  // namespace detail

eEvStateWrite writeToneState(CEventMngr& mngr) {
  if (!mngr.canRecord()) return eswUnchanged;
  SEvStateCache* c = getStateCache(mngr);
  if (c == nullptr || !mngr.evEnbStat.contains(enbEvFlags)) return StateWriteFail();
  // This reads the cached event-flags record, not the live setting, so writeEvFlags must run
  // earlier in the same event.
  if ((c->evFlags.flags & kEvFlagUseTone) == 0) return eswUnchanged;
  const CPatObj* pat =
      mngr.ownerToneMngr != nullptr ? mngr.ownerToneMngr->getActiveTone() : nullptr;
  if (pat == nullptr) return StateWriteFail();
  // A tone already in the map needs only its identifier record, and only when that record differs
  // from the cache.
  if (MapHolds(*mngr.mapToneObj, uint32_t(pat->Fid))) {
    const SEvToneID fresh = ToneIDOf(*pat);
    return writeStateIfChanged(mngr, escToneID, enbToneObj, c->toneCache, [&] {
      if (mngr.evEnbStat.contains(enbToneObj) && EvRecordsEqual(c->toneCache, fresh))
        return eswUnchanged;
      c->toneCache = fresh;
      mngr.evEnbStat.include(enbToneObj);
      return eswWritten;
    });
  }
  // Any allocation failure inside the object write becomes eswError rather than escaping the
  // recorder.
  try {
    return WriteToneObject(mngr, *c, *pat);
  } catch (const std::bad_alloc&) {
    return StateWriteFail();
  }
}
