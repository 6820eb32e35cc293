/*
 * Converts the character record between its fields and its fixed 234-byte form, with the outline
 * segments stored separately after it, and checks at compile time that each listed record's field
 * widths add up to its declared size. StoreEvTextChar zeroes the buffer, then writes each field
 * little-endian at its offset; the face name goes through EvFaceNameBytes, which converts it to
 * the system ANSI code page and cuts it at a whole character. LoadEvTextChar checks the face-name
 * length and the outline byte count before decoding anything, and it reports the outline byte
 * count so the caller can read the segments that follow.
 */
#include "main/events/eventRecords.h"

#include <algorithm>

#include "main/files/myFile.h"
#include "main/system/leBytes.h"

namespace {

// The fold is true only when every record's summed field widths equal its kSize, so a fields()
// list that drops or adds a field stops the build.
template <class... R>
constexpr bool FieldsMatchSizes() {
  return ((detail::EvRecordFieldBytes<R>() == R::kSize) && ...);
}
static_assert(FieldsMatchSizes<
              SEvAppStat, SEvPaperStat, SEvPaperColor, SEvBgColor, SEvGradPos, SEvGradType,
              SEvTrgtObj, SEvFlags, SEvPenFlags, SEvPenAttr, SEvPenSize, SEvPenEffect, SEvToneID,
              SEvPenShapeID, SEvPenMap, SEvPenColor, SEvPenParam, SEvPenAttrEx, SEvPenRenderMode,
              SEvPenRenderParam, SEvPenRenderOpt, SEvPen4StrokeParam, SEvPen5StrokeParam,
              SEvRulerAttr, SEvFontAttrA, SEvFontAttr, SEvCreateTextLayer, SEvTextData>());

// Offsets inside the 234-byte character record.
constexpr size_t kCharOfsCharacter = 0;
// The face name is a length byte at 2 followed by up to 124 bytes, so it ends just before the
// character set at 127 (2 + 1 + 124).
constexpr size_t kCharOfsFaceName = 2;
constexpr size_t kCharOfsCharSet = 127;
constexpr size_t kCharOfsFontSize = 129;
constexpr size_t kCharOfsTextMetric = 131;
constexpr size_t kCharOfsGlyphMetric = 191;
constexpr size_t kCharOfsKerning = 211;
constexpr size_t kCharOfsLeading = 215;
constexpr size_t kCharOfsStyle = 219;
constexpr size_t kCharOfsColor = 223;
constexpr size_t kCharOfsOutLineBytes = 227;

static_assert(kCharOfsTextMetric + kTEXTMETRICWSize == kCharOfsGlyphMetric);
static_assert(kCharOfsGlyphMetric + kGLYPHMETRICSSize == kCharOfsKerning);
// The outline byte count takes 2 bytes at 227, and the last 5 bytes up to 234 are left zero by the
// fill.
static_assert(kCharOfsOutLineBytes + 2 + 5 == SEvTextChar::kSize);

// A lead byte of a two-byte character of code page 932.
bool IsCP932LeadByte(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace

std::string EvFaceNameBytes(std::u16string_view name) {
  std::string bytes = WideToSystemAnsi(name);
  // Bytes after an embedded zero are dropped, because the loader also stops at the first zero and
  // would not read them back.
  if (const size_t zero = bytes.find('\0'); zero != std::string::npos) bytes.resize(zero);
  size_t keep = 0;
  while (keep < bytes.size()) {
    // A lead byte counts together with its trail byte. With 123 bytes kept and a lead byte next,
    // 125 > 124, so the name stops at 123 rather than splitting the pair. A lead byte that is the
    // last converted byte is dropped the same way.
    const size_t len = IsCP932LeadByte(uint8_t(bytes[keep])) ? 2 : 1;
    if (keep + len > SEvTextChar::kFaceNameBytes || keep + len > bytes.size()) break;
    keep += len;
  }
  bytes.resize(keep);
  return bytes;
}

bool StoreEvTextChar(const SEvTextChar& ch, std::span<uint8_t, SEvTextChar::kSize> b) {
  if (ch.outLine.size() > SEvTextChar::kMaxOutLineSegments) return false;
  const std::string face = EvFaceNameBytes(ch.faceName);
  // Zeroing first leaves the unused face-name bytes and the trailing bytes zero.
  std::fill(b.begin(), b.end(), uint8_t(0));
  le::Store16(&b[kCharOfsCharacter], ch.character);
  b[kCharOfsFaceName] = uint8_t(face.size());
  std::memcpy(&b[kCharOfsFaceName + 1], face.data(), face.size());
  le::Store16(&b[kCharOfsCharSet], ch.charSet);
  le::Store16(&b[kCharOfsFontSize], ch.fontSize);
  StoreTEXTMETRICW(ch.textMetric,
                   std::span<uint8_t, kTEXTMETRICWSize>(&b[kCharOfsTextMetric], kTEXTMETRICWSize));
  StoreGLYPHMETRICS(ch.glyphMetric, std::span<uint8_t, kGLYPHMETRICSSize>(&b[kCharOfsGlyphMetric],
                                                                          kGLYPHMETRICSSize));
  le::Store32(&b[kCharOfsKerning], uint32_t(ch.kerning));
  le::Store32(&b[kCharOfsLeading], uint32_t(ch.leading));
  le::Store32(&b[kCharOfsStyle], ch.styleFlags);
  b[kCharOfsColor + 0] = ch.color.B;
  b[kCharOfsColor + 1] = ch.color.G;
  b[kCharOfsColor + 2] = ch.color.R;
  b[kCharOfsColor + 3] = ch.color.A;
  // The check above caps the outline at 4095 segments, so the byte count is at most 65520 and fits
  // 16 bits.
  le::Store16(&b[kCharOfsOutLineBytes],
              uint16_t(ch.outLine.size() * SEvTextChar::kOutLineSegmentBytes));
  return true;
}

std::vector<uint8_t> StoreEvTextOutLine(const SEvTextChar& ch) {
  // Each segment is four little-endian floats; an empty outline gives an empty vector.
  std::vector<uint8_t> out(ch.outLine.size() * SEvTextChar::kOutLineSegmentBytes);
  uint8_t* p = out.data();
  for (const SEvTextOutLineData& seg : ch.outLine) {
    le::StoreF32(p + 0, seg.x0);
    le::StoreF32(p + 4, seg.y0);
    le::StoreF32(p + 8, seg.x1);
    le::StoreF32(p + 12, seg.y1);
    p += SEvTextChar::kOutLineSegmentBytes;
  }
  return out;
}

bool LoadEvTextChar(std::span<const uint8_t, SEvTextChar::kSize> b, SEvTextChar& ch,
                    uint32_t& outLineBytes) {
  const uint8_t faceLen = b[kCharOfsFaceName];
  // Both checks run before any field is decoded, so a failure leaves ch and outLineBytes
  // unchanged.
  if (faceLen > SEvTextChar::kFaceNameBytes) return false;
  const uint32_t olBytes = le::Load16(&b[kCharOfsOutLineBytes]);
  if (olBytes % SEvTextChar::kOutLineSegmentBytes != 0) return false;
  std::string_view face(reinterpret_cast<const char*>(&b[kCharOfsFaceName + 1]), faceLen);
  if (const size_t zero = face.find('\0'); zero != std::string_view::npos)
    face = face.substr(0, zero);
  SEvTextChar r;
  r.character = le::Load16(&b[kCharOfsCharacter]);
  r.faceName = SystemAnsiToWide(face);
  r.charSet = le::Load16(&b[kCharOfsCharSet]);
  r.fontSize = le::Load16(&b[kCharOfsFontSize]);
  r.textMetric = LoadTEXTMETRICW(
      std::span<const uint8_t, kTEXTMETRICWSize>(&b[kCharOfsTextMetric], kTEXTMETRICWSize));
  r.glyphMetric = LoadGLYPHMETRICS(
      std::span<const uint8_t, kGLYPHMETRICSSize>(&b[kCharOfsGlyphMetric], kGLYPHMETRICSSize));
  r.kerning = int32_t(le::Load32(&b[kCharOfsKerning]));
  r.leading = int32_t(le::Load32(&b[kCharOfsLeading]));
  r.styleFlags = le::Load32(&b[kCharOfsStyle]);
  r.color.B = b[kCharOfsColor + 0];
  r.color.G = b[kCharOfsColor + 1];
  r.color.R = b[kCharOfsColor + 2];
  r.color.A = b[kCharOfsColor + 3];
  // Decoding into a local keeps ch whole until success; outLine stays empty.
  ch = std::move(r);
  outLineBytes = olBytes;
  return true;
}
