// The players of alpha blocks (group 13): packed 8-bit coverage images that
// carry the result of a seed fill, a magic wand, a text, a colour range or a
// pasted mask, applied again without computing them; and the colour range
// (state code 136) kept for the next colour-range block.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/imaging/imkPack.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/paper/paperColorRange.h"
#include "main/paper/paperPixelWriter.h"
#include "main/raster/channel.h"
#include "main/replay/documentPlayers.h"
#include "main/replay/fillSelectPlayers.h"
#include "main/replay/playAnswers.h"
#include "main/replay/playCursorScope.h"
#include "main/system/leBytes.h"

using detail::documentPlayers::IsPlayedSide;

namespace {

enum : uint8_t {
  kAlphaSeedFill = 0,
  kAlphaMagicWand = 1,
  kAlphaSeedFillEx = 2,
  kAlphaMagicWandEx = 3,
  kAlphaSeedErase = 4,
  kAlphaSeedEraseEx = 5,
  kAlphaTextFill = 16,
  kAlphaTextSelect = 17,
  kAlphaColorRange = 32,
  kAlphaPasteMask = 33,
};

constexpr uint32_t kFixed54 = 54;
constexpr uint32_t kFixed72 = 72;
constexpr uint32_t kFixed50 = 50;

// The coverage image of a block: its box and its packed bytes, checked and
// unpacked.
struct SCoverage {
  sBox box{};
  std::vector<uint8_t> raw;
};

// The box sides are bounded as any image a packet asks for, the raw length
// is exactly the box's bytes and the packed bytes lie within the body; the
// unpacker then checks the block itself.
bool ReadCoverage(const CEventPacketReader& rd, uint32_t boxAt, uint32_t rawAt,
                  uint32_t packedAt, uint32_t dataAt, SCoverage& out) {
  sBox box{};
  uint32_t rawLen = 0, packedLen = 0;
  if (!rd.readI32(boxAt, box.x) || !rd.readI32(boxAt + 4, box.y) ||
      !rd.readI32(boxAt + 8, box.w) || !rd.readI32(boxAt + 12, box.h) ||
      !rd.readU32(rawAt, rawLen) || !rd.readU32(packedAt, packedLen))
    return false;
  if (!IsPlayedSide(box.w) || !IsPlayedSide(box.h)) return false;
  if (uint64_t(box.w) * uint64_t(box.h) != rawLen) return false;
  if (packedLen == 0 || uint64_t(dataAt) + packedLen > rd.size()) return false;
  try {
    std::vector<uint8_t> packed(packedLen);
    if (!rd.read(dataAt, packed.data(), packedLen)) return false;
    std::vector<uint8_t> raw(rawLen);
    if (ImkDllDecode(packed.data(), packedLen, raw.data(), rawLen) != IMKDLLERR_NOTHING) return false;
    out.box = box;
    out.raw = std::move(raw);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The coverage copied into the channel at its box, clipped to the channel;
// false when nothing of it lies on the channel. Box arithmetic in 64 bits.
bool CopyCoverage(const SCoverage& cov, TChannel& ch) {
  const int64_t x0 = std::max<int64_t>(cov.box.x, 0);
  const int64_t y0 = std::max<int64_t>(cov.box.y, 0);
  const int64_t x1 = std::min<int64_t>(int64_t(cov.box.x) + cov.box.w, ch.Width());
  const int64_t y1 = std::min<int64_t>(int64_t(cov.box.y) + cov.box.h, ch.Height());
  if (x0 >= x1 || y0 >= y1) return false;
  for (int64_t y = y0; y < y1; ++y) {
    const size_t from = size_t(y - cov.box.y) * size_t(cov.box.w) + size_t(x0 - cov.box.x);
    std::memcpy(ch.seek(int32_t(x0), int32_t(y)), &cov.raw[from], size_t(x1 - x0));
  }
  return true;
}

}  // namespace

bool CFillSelectPlayers::playAlphaPacket(const SEventPacket& pkt, SEvPlayCursor& cur) {
  const CPlayCursorScope scope(cur_, cur);
  if (pkt.hdr.group != kEvGroupAlpha) return false;
  const CEventPacketReader rd(mngr_, pkt);
  switch (pkt.hdr.code) {
    case kAlphaSeedFill:
    case kAlphaMagicWand:
    case kAlphaSeedFillEx:
    case kAlphaMagicWandEx:
    case kAlphaSeedErase:
    case kAlphaSeedEraseEx:
    case kAlphaTextFill:
    case kAlphaTextSelect:
    case kAlphaColorRange:
      return playAlphaCoverage(rd, pkt.hdr.code);
    case kAlphaPasteMask:
      return playAlphaPasteMask(rd);
    default:
      return false;
  }
}

bool CFillSelectPlayers::playAlphaCoverage(const CEventPacketReader& rd, uint8_t code) {
  const bool ex = code == kAlphaSeedFillEx || code == kAlphaMagicWandEx || code == kAlphaSeedEraseEx;
  uint16_t idx = 0, midx = 0;
  TPoint seed{0, 0}, ofs{0, 0};
  sSize size{0, 0};
  uint8_t mat = 0, op2 = 0;
  SCoverage cov;
  if (!rd.readU16(0, idx) || !rd.readU16(2, midx)) return false;
  if (ex) {
    if (!rd.readI32(4, size.x) || !rd.readI32(8, size.y) || !rd.readI32(12, ofs.x) ||
        !rd.readI32(16, ofs.y) || !rd.readI32(20, seed.x) || !rd.readI32(24, seed.y) ||
        !rd.readU8(37, mat) || !rd.readU8(39, op2) || !ReadCoverage(rd, 44, 64, 68, kFixed72, cov))
      return false;
    // The layer takes the recorded size before the coverage is applied.
    if (!IsPlayedSide(size.x) || !IsPlayedSide(size.y)) return false;
  } else {
    if (!rd.readI32(12, seed.x) || !rd.readI32(16, seed.y) || !rd.readU8(21, mat) ||
        !rd.readU8(23, op2) || !ReadCoverage(rd, 26, 46, 50, kFixed54, cov))
      return false;
  }
  // The text blocks draw on the active layer.
  const bool text = code == kAlphaTextFill || code == kAlphaTextSelect;
  const int32_t layer = text ? paper_.ActiveLayer() : int32_t(idx);
  if (!isLayerIndex(layer)) return false;
  if ((code == kAlphaMagicWand || code == kAlphaMagicWandEx) && mat > uint32_t(matAnd))
    return false;
  if (code == kAlphaColorRange) {
    if (!isMaskIndex(midx)) return false;
    // A colour-range block takes the colours recorded just before it.
    if (playColorRange_.empty()) return false;
  }
  TStroke* stroke = paper_.getActiveStroke();
  if (text && stroke == nullptr) return false;

  TFlowImage& flow = paper_.FlowImage();
  (void)paper_.SetFlow(flow, layer, false);
  flow.clearAlpha();
  if (!CopyCoverage(cov, flow.Alpha())) return false;
  if (stroke != nullptr) {
    const TPaperPixelWriterDocument document(paper_);
    SetupStrokePixelWriters(*stroke, &document);
  }

  const bool anti = op2 != 0;
  const auto add = eMaskAddType(mat);
  eEvApply done = eaRefused;
  switch (code) {
    case kAlphaSeedFill:
    case kAlphaSeedErase:
      done = paper_.__applySeedFill_Old(flow, layer, seed, anti, code == kAlphaSeedErase, false);
      break;
    case kAlphaMagicWand:
      done = AnswerOf(paper_.__eventMagicWand_Old(flow, layer, seed, add, anti, false));
      break;
    case kAlphaSeedFillEx:
    case kAlphaSeedEraseEx:
      done = paper_.__applySeedFillEx(flow, layer, seed, ofs, size, anti, code == kAlphaSeedEraseEx,
                                      false);
      break;
    case kAlphaMagicWandEx:
      done = AnswerOf(paper_.__eventMagicWandEx(flow, layer, seed, ofs, size, add, anti, false));
      break;
    case kAlphaTextFill:
      stroke->SetDrawLayer(layer);
      done = AnswerOf(paper_.eventDrawTextOld(layer, *stroke, cov.box, false));
      break;
    case kAlphaTextSelect:
      stroke->SetDrawLayer(layer);
      done = AnswerOf(paper_.eventSelectText(flow, layer, cov.box, matNew, false));
      break;
    default:
      done = AnswerOf(playColorRangeMask(layer, midx));
      flow.clearAlpha();
      break;
  }
  if (!PlaysOn(done)) return false;
  if (done == eaNothing) return true;
  if (code == kAlphaMagicWand || code == kAlphaMagicWandEx || code == kAlphaTextSelect ||
      code == kAlphaColorRange)
    raise({updtAnts});
  else
    raise({updtRefresh});
  return true;
}

// The colour range kept by the last state code 136: the record, then the
// picked colours; consumed whatever the outcome.
bool CFillSelectPlayers::playColorRangeMask(int32_t layer, int32_t mask) {
  const std::vector<uint8_t> block = std::move(playColorRange_);
  playColorRange_.clear();
  const uint8_t* p = block.data();
  SColorMask param{};
  param.cnt = int32_t(le::Load32(p));
  param.isVRAM = p[4] != 0;
  param.resv0 = p[5];
  param.resv1 = le::Load16(p + 6);
  param.mode = int32_t(le::Load32(p + 8));
  param.resv2 = le::Load32(p + 12);
  param.resv3 = le::Load32(p + 16);
  if (param.cnt < 1 || param.cnt > kMaxPicColors) return false;
  std::vector<SPicCol> colors;
  try {
    colors.resize(size_t(param.cnt));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int32_t i = 0; i < param.cnt; ++i) {
    const uint8_t* c = p + SEvColorMask::kSize + size_t(i) * SEvPicCol::kSize;
    colors[size_t(i)].col = sBGRA{c[0], c[1], c[2], c[3]};
    colors[size_t(i)].sign = c[4] != 0;
    colors[size_t(i)].range = c[5];
    colors[size_t(i)].resv2 = le::Load16(c + 6);
  }
  return playSelectColorRange(paper_, paper_.FlowImage().Alpha(), layer, false, colors.data(),
                              param, mask);
}

// The mask paste: the coverage goes into a channel of its own, which becomes
// a new mask at the recorded index, origin and title.
bool CFillSelectPlayers::playAlphaPasteMask(const CEventPacketReader& rd) {
  uint16_t midx = 0, titleLen = 0;
  TPoint view{0, 0};
  if (!rd.readU16(0, midx) || !rd.readI32(20, view.x) || !rd.readI32(24, view.y) ||
      !rd.readU16(28, titleLen))
    return false;
  std::u16string title;
  if (titleLen != 0 && !detail::documentPlayers::ReadText16(rd, kFixed50, titleLen, title))
    return false;
  SCoverage cov;
  if (!ReadCoverage(rd, 2, 30, 34, kFixed50 + titleLen, cov)) return false;
  if (midx > paper_.getMaskCount()) return false;
  // The recorder stores only the painted box of the pasted channel; the
  // channel reaches from its origin to the box's far corner, so that every
  // value lands where it lay on the paper.
  if (cov.box.x < 0 || cov.box.y < 0) return false;
  const int64_t w = int64_t(cov.box.x) + cov.box.w;
  const int64_t h = int64_t(cov.box.y) + cov.box.h;
  if (!IsPlayedSide(w) || !IsPlayedSide(h)) return false;
  try {
    TChannel ch{int32_t(w), int32_t(h)};
    if (!ch.isEnable()) return false;
    ch.PixelFill(0);
    if (!CopyCoverage(cov, ch)) return false;
    if (!paper_.eventPasteMask(midx, &ch, view, title, false)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  raise({updtAnts});
  return true;
}

// ---------------------------------------------------------------------------
// State code 136

bool CFillSelectPlayers::playColorRangePacket(const SEventPacket& pkt, SEvPlayCursor& cur) {
  const CPlayCursorScope scope(cur_, cur);
  if (pkt.hdr.group != 0 || pkt.hdr.code != kEvColorRangeState) return false;
  const CEventPacketReader rd(mngr_, pkt);
  uint32_t n = 0;
  if (!rd.readU32(0, n) || uint64_t(n) + 4 > rd.size()) return false;
  // The record, then as many picked colours as it counts, all within the
  // block.
  int32_t cnt = 0;
  if (n < SEvColorMask::kSize || !rd.readI32(4, cnt)) return false;
  if (cnt < 0 || uint64_t(SEvColorMask::kSize) + uint64_t(cnt) * SEvPicCol::kSize > n) return false;
  std::vector<uint8_t> block;
  try {
    block.resize(n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!rd.read(4, block.data(), n)) return false;
  playColorRange_ = std::move(block);
  return true;
}
