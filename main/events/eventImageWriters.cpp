// The recorder's writers of pasted images (group 12 and the image packets of
// group 0) and of alpha images (group 13): packed 8-bit coverage images that
// carry the result of a seed fill, a magic wand, a text, a colour range or a
// pasted mask, so that the player need not compute it again.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "main/events/eventFillRecords.h"
#include "main/events/eventFilterRecords.h"
#include "main/events/eventMngr.h"
#include "main/events/eventRecords.h"
#include "main/events/eventState.h"
#include "main/events/eventWriterParts.h"
#include "main/imaging/imkPack.h"
#include "main/raster/channel.h"
#include "main/raster/dynArray.h"
#include "main/raster/tmtc.h"
#include "main/system/leBytes.h"

using detail::CFixedPart;
using detail::CodeIn;
using detail::CVarPart;
using detail::FinishEvent;

namespace {

// The packer's output buffer starts at 64 KiB and grows as it needs.
constexpr uint64_t kPackBufferSize = 64 * 1024;

constexpr uint8_t kEvColorRange = 136;

constexpr TPoint kNoPos{0, 0};

const TPoint& PosOr0(const TPoint* p) {
  return p != nullptr ? *p : kNoPos;
}

uint32_t RoundUpEven(uint32_t n) {
  return n + (n & 1);
}

// ---------------------------------------------------------------------------
// Images

// The image packet's 22-byte head, and everything after it: the layer header, the
// name and the pixels top-down, padded to an even length. False for a
// missing image, a header that is not 72 bytes, a name or image too long for
// its field, and when memory runs out.
bool BuildImageRest(int32_t idx, const TMTC& tc, std::span<const uint8_t> lyr,
                    std::optional<std::u16string_view> nam, CFixedPart& head,
                    std::vector<uint8_t>& rest) {
  if (!tc.isEnable() || (!lyr.empty() && lyr.size() != kEvImageHeaderSize)) return false;
  CVarPart name;
  if (nam.has_value() && !name.Text(*nam)) return false;
  const int32_t w = tc.Width();
  const int32_t h = tc.Height();
  const uint64_t rowBytes = uint64_t(w) * 4;
  const uint64_t pixelBytes = rowBytes * uint64_t(h);
  const uint64_t restBytes = lyr.size() + name.size() + pixelBytes;
  if (restBytes + 1 > UINT32_MAX) return false;
  try {
    rest.reserve(size_t(restBytes + 1));
    rest.assign(lyr.begin(), lyr.end());
    rest.insert(rest.end(), name.bytes().begin(), name.bytes().end());
    // Rows are read through the image's row table, so a bottom-up image is
    // written top-down without being flipped in place.
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* row = tc.seek(0, y);
      rest.insert(rest.end(), row, row + rowBytes);
    }
    if (rest.size() % 2 != 0) rest.push_back(0);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  head.U16(uint32_t(idx)).I32(w).I32(h).U8(32).U8(lyr.empty() ? 0 : 1).U32(uint32_t(rest.size()));
  head.U16(name.size()).U32(uint32_t(pixelBytes));
  return true;
}

// ---------------------------------------------------------------------------
// Alpha images

// The non-empty box of a coverage channel, its bytes packed.
struct SPackedBox {
  sBox box{};
  uint32_t rawLen = 0;
  std::vector<uint8_t> packed;
};

// False for a channel without a non-zero pixel, and when memory runs out.
bool PackChannelBox(const TChannel& ch, SPackedBox& out) {
  sRect r{};
  if (!ch.findRect(r)) return false;
  out.box.x = r.x0;
  out.box.y = r.y0;
  out.box.w = r.x1 - r.x0;
  out.box.h = r.y1 - r.y0;
  const uint64_t rawLen = uint64_t(out.box.w) * uint64_t(out.box.h);
  if (rawLen > kImkPackMaxRaw) return false;
  out.rawLen = uint32_t(rawLen);
  void* buffer = nullptr;
  uint64_t size = kPackBufferSize;
  if (!TryGetMem(buffer, size)) return false;
  bool ok = false;
  try {
    std::vector<uint8_t> raw(out.rawLen);
    for (int32_t y = 0; y < out.box.h; ++y)
      std::memcpy(&raw[size_t(y) * size_t(out.box.w)], ch.seek(out.box.x, out.box.y + y),
                  size_t(out.box.w));
    const uint64_t n = ImkDllEncodeToMemory(raw.data(), raw.size(), buffer, size);
    // The padded length and the paste's title must still fit 32 bits.
    if (n != 0 && n <= UINT32_MAX - 0x10000) {
      const auto* p = static_cast<const uint8_t*>(buffer);
      out.packed.assign(p, p + n);
      ok = true;
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  FreeMem(buffer);
  return ok;
}

// The packed bytes followed by zeros up to varLen.
bool PaddedBytes(const SPackedBox& pk, std::span<const uint8_t> before, uint32_t varLen,
                 std::vector<uint8_t>& out) {
  try {
    out.reserve(before.size() + varLen);
    out.assign(before.begin(), before.end());
    out.insert(out.end(), pk.packed.begin(), pk.packed.end());
    out.resize(before.size() + varLen, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void PutBox(CFixedPart& f, const sBox& b) {
  f.I32(b.x).I32(b.y).I32(b.w).I32(b.h);
}

// The data kind a code's packet says it holds.
uint8_t AlphaDataKind(uint8_t code) {
  switch (code) {
    case kEvAlphaMagicWand:
      return 1;
    case kEvAlphaTextFill:
      return 2;
    case kEvAlphaTextSelect:
      return 3;
    case kEvAlphaSeedFillEx:
    case kEvAlphaSeedEraseEx:
      return 4;
    case kEvAlphaMagicWandEx:
      return 5;
    case kEvAlphaColorRange:
      return 6;
    case kEvAlphaPasteMask:
      return 7;
    default:
      return 0;
  }
}

// The 54-byte form's fixed part.
CFixedPart Alpha54(int32_t idx, int32_t midx, const TChannel& ch, const TPoint& seed, uint8_t code,
                   uint8_t mt, uint8_t op0, uint16_t op1, uint8_t op2, const SPackedBox& pk) {
  CFixedPart f(54);
  f.U16(uint32_t(idx)).U16(uint32_t(midx)).I32(ch.Width()).I32(ch.Height());
  f.I32(seed.x).I32(seed.y).U8(AlphaDataKind(code)).U8(mt).U8(op0).U8(op2).U16(op1);
  PutBox(f, pk.box);
  const auto packedLen = uint32_t(pk.packed.size());
  f.U32(RoundUpEven(packedLen)).U32(pk.rawLen).U32(packedLen);
  return f;
}

// The alpha packet of the 54-byte form as the event's last packet.
bool FinishAlpha54(CEventMngr& m, int32_t idx, int32_t midx, const TChannel& ch, const TPoint& seed,
                   uint8_t code, uint8_t mt, uint8_t op0, uint16_t op1, uint8_t op2,
                   const SPackedBox& pk) {
  std::vector<uint8_t> var;
  if (!PaddedBytes(pk, {}, RoundUpEven(uint32_t(pk.packed.size())), var)) return false;
  return FinishEvent(m, kEvGroupAlpha, code,
                     Alpha54(idx, midx, ch, seed, code, mt, op0, op1, op2, pk), var);
}

// The colour range (0, 136): its length, the colour mask record and the
// picked colours.
bool WriteColorRange(CEventMngr& m, const SEvColorMask& cm, std::span<const SEvPicCol> col) {
  const uint32_t n = SEvColorMask::kSize + SEvPicCol::kSize * uint32_t(col.size());
  std::vector<uint8_t> body;
  try {
    body.resize(n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint8_t* p = body.data();
  le::Store32(p, uint32_t(cm.cnt));
  p[4] = cm.isVRAM;
  p[5] = cm.resv0;
  le::Store16(p + 6, cm.resv1);
  le::Store32(p + 8, uint32_t(cm.mode));
  le::Store32(p + 12, cm.resv2);
  le::Store32(p + 16, cm.resv3);
  p += SEvColorMask::kSize;
  for (const SEvPicCol& c : col) {
    p[0] = c.col.B;
    p[1] = c.col.G;
    p[2] = c.col.R;
    p[3] = c.col.A;
    p[4] = c.sign;
    p[5] = c.range;
    le::Store16(p + 6, c.resv2);
    p += SEvPicCol::kSize;
  }
  uint8_t len[4];
  le::Store32(len, n);
  return m.writePacketHdr(kEvGroupState, kEvColorRange, len, 4, body.data(), n);
}

}  // namespace

// ---------------------------------------------------------------------------
// Group 12

bool CEventMngr::pushEventImage(const SEvAllState& st, int32_t idx, const TMTC& tc,
                                std::span<const uint8_t> lyr,
                                std::optional<std::u16string_view> nam, uint8_t code) {
  if (!CodeIn(code, {{0, 1}, {3, 5}})) return false;
  if (!canRecord()) return false;
  CFixedPart head(22);
  std::vector<uint8_t> rest;
  if (!BuildImageRest(idx, tc, lyr, nam, head, rest)) return false;
  if (!::writeAllStatus(*this, st)) return false;
  return FinishEvent(*this, kEvGroupImage, code, head, rest);
}

namespace {

// The state group's image packet (codes 128 and 129) in its two parts: the
// 22-byte head and the rest. False, both parts empty, as BuildImageRest.
bool BuildStateImagePacket(int32_t idx, const TMTC& tc, std::span<const uint8_t> lyr,
                           std::optional<std::u16string_view> nam, std::vector<uint8_t>& fixed,
                           std::vector<uint8_t>& pixels) {
  fixed.clear();
  pixels.clear();
  CFixedPart head(22);
  std::vector<uint8_t> rest;
  if (!BuildImageRest(idx, tc, lyr, nam, head, rest)) return false;
  try {
    fixed.assign(head.data(), head.data() + head.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  pixels = std::move(rest);
  return true;
}

}  // namespace

bool CEventMngr::pushEventImagePacket(int32_t idx, const TMTC& tc, std::span<const uint8_t> lyr,
                                      std::optional<std::u16string_view> nam, uint8_t grp,
                                      uint8_t code) {
  if (grp != kEvGroupState || (code != 128 && code != 129)) return false;
  if (!canRecord()) return true;
  std::vector<uint8_t> fixed, pixels;
  if (!BuildStateImagePacket(idx, tc, lyr, nam, fixed, pixels)) return false;
  return writePacketHdr(grp, code, fixed.data(), uint32_t(fixed.size()), pixels.data(),
                        uint32_t(pixels.size()));
}

bool StoreFloorTexture(const SFltTexture& tex, int32_t AIndex, std::vector<uint8_t>& fixed,
                       std::vector<uint8_t>& pixels) {
  fixed.clear();
  pixels.clear();
  if (tex.tc == nullptr) return false;
  return BuildStateImagePacket(AIndex, *tex.tc, {}, std::u16string_view(tex.path), fixed, pixels);
}

// ---------------------------------------------------------------------------
// Group 13

bool CEventMngr::pushEventAlpha(const SEvAllState& st, int32_t idx, int32_t midx,
                                const TChannel& ch, const TPoint* seedpos, uint8_t mt, uint8_t op0,
                                uint16_t op1, uint8_t op2, uint8_t code) {
  if (code != kEvAlphaSeedFill && code != kEvAlphaMagicWand && code != kEvAlphaSeedErase)
    return false;
  if (!canRecord()) return false;
  SPackedBox pk;
  if (!PackChannelBox(ch, pk)) return false;
  if (!::writeAllStatus(*this, st)) return false;
  return FinishAlpha54(*this, idx, midx, ch, PosOr0(seedpos), code, mt, op0, op1, op2, pk);
}

bool CEventMngr::pushEventAlphaFont(const SEvAllState& st, int32_t idx, int32_t midx,
                                    const TChannel& ch, const TPoint* seedpos, uint8_t mt,
                                    std::u16string_view text, const LOGFONTW& lf, int16_t spac,
                                    int16_t lead, uint8_t code) {
  if (code != kEvAlphaTextFill && code != kEvAlphaTextSelect) return false;
  if (!canRecord()) return false;
  SPackedBox pk;
  if (!PackChannelBox(ch, pk)) return false;
  if (!::writeAllStatus(*this, st) || !writeFontAttr(*this, lf, spac, lead) ||
      !writeFontText(*this, text))
    return false;
  return FinishAlpha54(*this, idx, midx, ch, PosOr0(seedpos), code, mt, 0, 0, 0, pk);
}

bool CEventMngr::pushEventAlphaColorRange(const SEvAllState& st, int32_t idx, int32_t midx,
                                          const SEvColorMask& cm, std::span<const SEvPicCol> col,
                                          const TChannel& ch, uint8_t mt) {
  // The player reads cm.cnt colours behind the record.
  constexpr size_t kMaxColors = (UINT32_MAX - SEvColorMask::kSize) / SEvPicCol::kSize;
  if (cm.cnt < 0 || size_t(cm.cnt) != col.size() || col.size() > kMaxColors) return false;
  if (!canRecord()) return false;
  SPackedBox pk;
  if (!PackChannelBox(ch, pk)) return false;
  if (!::writeAllStatus(*this, st) || !WriteColorRange(*this, cm, col)) return false;
  return FinishAlpha54(*this, idx, midx, ch, kNoPos, kEvAlphaColorRange, mt, 0, 0, 0, pk);
}

bool CEventMngr::pushEventAlphaEx(const SEvAllState& st, int32_t idx, int32_t midx,
                                  const TChannel& ch, const TPoint* seedpos, const TPoint* ofspos,
                                  const sSize* sz, uint8_t mt, uint8_t op0, uint16_t op1,
                                  uint8_t op2, uint8_t code) {
  if (code != kEvAlphaSeedFillEx && code != kEvAlphaMagicWandEx && code != kEvAlphaSeedEraseEx)
    return false;
  if (!canRecord()) return false;
  SPackedBox pk;
  if (!PackChannelBox(ch, pk)) return false;
  const TPoint& seed = PosOr0(seedpos);
  const TPoint& ofs = PosOr0(ofspos);
  const sSize size = sz != nullptr ? *sz : sSize{0, 0};
  const auto packedLen = uint32_t(pk.packed.size());
  CFixedPart f(72);
  f.U16(uint32_t(idx)).U16(uint32_t(midx)).I32(size.x).I32(size.y).I32(ofs.x).I32(ofs.y);
  f.I32(seed.x).I32(seed.y).Zero(8).U8(AlphaDataKind(code)).U8(mt).U8(op0).U8(op2).U16(op1);
  f.Zero(2);
  PutBox(f, pk.box);
  f.U32(RoundUpEven(packedLen)).U32(pk.rawLen).U32(packedLen);
  std::vector<uint8_t> var;
  if (!PaddedBytes(pk, {}, RoundUpEven(packedLen), var)) return false;
  if (!::writeAllStatus(*this, st)) return false;
  return FinishEvent(*this, kEvGroupAlpha, code, f, var);
}

bool CEventMngr::pushEventAlphaPaste(const SEvAllState& st, int32_t /*ALayerIdx*/, int32_t AMaskIdx,
                                     const TChannel& ACh, uint8_t AMatType, const TPoint* AViewPos,
                                     std::u16string_view ATitle, uint8_t ACode) {
  if (ACode != kEvAlphaPasteMask) return false;
  CVarPart title;
  if (!title.Text(ATitle)) return false;
  if (!canRecord()) return false;
  SPackedBox pk;
  if (!PackChannelBox(ACh, pk)) return false;
  const TPoint& view = PosOr0(AViewPos);
  const auto packedLen = uint32_t(pk.packed.size());
  // The length the reader skips by counts the title once more; what lies
  // behind the packed bytes is filler.
  const uint32_t varLen = (packedLen + title.size() + 1) & ~uint32_t(1);
  CFixedPart f(50);
  f.U16(uint32_t(AMaskIdx));
  PutBox(f, pk.box);
  f.U8(AlphaDataKind(ACode)).U8(AMatType).I32(view.x).I32(view.y).U16(title.size());
  f.U32(pk.rawLen).U32(packedLen).U32(varLen);
  std::vector<uint8_t> var;
  if (!PaddedBytes(pk, title.bytes(), varLen, var)) return false;
  if (!::writeAllStatus(*this, st)) return false;
  return FinishEvent(*this, kEvGroupAlpha, ACode, f, var);
}
