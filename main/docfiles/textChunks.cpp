#include "main/docfiles/textChunks.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "main/events/eventRecords.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/clipLayerAttr.h"
#include "main/paper/Paper.h"
#include "main/raster/vclStream.h"
#include "main/system/leBytes.h"
#include "main/system/winRecords.h"
#include "main/text/textData.h"
#include "main/text/textGlyphs.h"

namespace {

constexpr uint32_t kTagQLTC = ChunkTag("QLTC");
constexpr uint32_t kTagQLCC = ChunkTag("QLCC");
constexpr int32_t kTextHeadSize = 48;
constexpr uint32_t kCharRecordVersion = 1;
// The character chunk of each version, outline not counted.
constexpr int32_t kCharSizeV1 = 242;
constexpr int32_t kCharSizeV0 = 240;
constexpr int64_t kCurveSize = 16;
// The outline's byte length is a 16-bit field.
constexpr size_t kMaxOutlinePoints = 0xFFFF / kCurveSize;
constexpr size_t kMaxFaceBytes = 124;

constexpr uint32_t kFlagItalic = 0x1;
constexpr uint32_t kFlagBold = 0x2;
constexpr uint32_t kFlagUnderline = 0x4;
constexpr uint32_t kFlagStrikeOut = 0x8;
constexpr uint32_t kFlagBorder = 0x10;
constexpr uint32_t kFlagOutline = 0x20;
constexpr uint32_t kFlagAntialias = 0x80;

// The face name in the system code page, cut to what the field holds. The cut
// falls between characters, so a double-byte character is never halved into a
// byte the reader would turn into a replacement character.
std::string FaceBytes(const std::u16string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    size_t n = 1;
    if (name[i] >= 0xD800 && name[i] <= 0xDBFF && i + 1 < name.size()) n = 2;
    const std::string one = WideToSystemAnsi(std::u16string_view(name).substr(i, n));
    if (out.size() + one.size() > kMaxFaceBytes) break;
    out += one;
    i += n - 1;
  }
  // The reader stops at the first zero byte.
  return out.substr(0, out.find('\0'));
}

// The version 1 character chunk, outline not included. The clipboard's
// record of a character is the same bytes without the 8-byte head.
std::array<uint8_t, kCharSizeV1> CharChunk(const TEditTextData& e) {
  std::array<uint8_t, kCharSizeV1> b{};
  uint8_t* p = b.data();
  le::Store32(p + 0, kTagQLCC);
  le::Store32(p + 4, uint32_t(kCharSizeV1 - kChunkHeadSize));
  le::Store16(p + 8, uint16_t(e.FCharacter));
  uint32_t flags = 0;
  if (const TFontData* fd = e.FFontData.get()) {
    if (const TFont* f = fd->FFont.get()) {
      const std::string face = FaceBytes(f->Name);
      p[10] = uint8_t(face.size());
      std::copy(face.begin(), face.end(), p + 11);
      le::Store16(p + 135, f->Charset);
      le::Store16(p + 137, uint16_t(f->Size));
      if ((f->Style & fsItalic) != 0) flags |= kFlagItalic;
      if ((f->Style & fsBold) != 0) flags |= kFlagBold;
      if ((f->Style & fsUnderline) != 0) flags |= kFlagUnderline;
      if ((f->Style & fsStrikeOut) != 0) flags |= kFlagStrikeOut;
    }
    StoreTEXTMETRICW(fd->FTextInfo,
                     std::span<uint8_t, kTEXTMETRICWSize>(p + 139, kTEXTMETRICWSize));
    StoreGLYPHMETRICS(fd->FGlyphInfo,
                      std::span<uint8_t, kGLYPHMETRICSSize>(p + 199, kGLYPHMETRICSSize));
  }
  const SStyleData& st = e.FStyleData;
  if (st.border) flags |= kFlagBorder;
  if (st.outline) flags |= kFlagOutline;
  if (st.antialias) flags |= kFlagAntialias;
  le::Store32(p + 219, uint32_t(st.kerning));
  le::Store32(p + 223, uint32_t(st.leading));
  le::Store32(p + 227, flags);
  le::Store32(p + 231, st.color.all);
  le::Store16(p + 235, uint16_t(e.outLine.size() * kCurveSize));
  return b;
}

// Writes the character's record from byte skip of its chunk on, then its
// outline.
TFileResult WriteCharacter(TStream& stream, const TEditTextData& e, int32_t skip) {
  const std::array<uint8_t, kCharSizeV1> b = CharChunk(e);
  if (!stream.WriteBuffer(b.data() + skip, kCharSizeV1 - skip)) return FileFail(frWriteShort);
  if (e.outLine.empty()) return frSuccess;
  std::vector<uint8_t> o(e.outLine.size() * kCurveSize);
  for (size_t i = 0; i < e.outLine.size(); ++i) {
    const SApproximateCurve& c = e.outLine[i];
    uint8_t* q = o.data() + i * kCurveSize;
    le::StoreF32(q + 0, c.startPoint.x);
    le::StoreF32(q + 4, c.startPoint.y);
    le::StoreF32(q + 8, c.endPoint.x);
    le::StoreF32(q + 12, c.endPoint.y);
  }
  return stream.WriteBuffer(o.data(), int64_t(o.size())) ? TFileResult(frSuccess) : FileFail(frWriteShort);
}

// The byte length of the characters at charSize bytes each plus their
// outlines. Everything that does not fit its field is refused before a byte is
// written: a cut outline or size would come back as a different text.
TFileResult CharactersLength(const TFontList* list, int32_t charSize, uint32_t& length) {
  const int32_t count = list != nullptr ? list->Count() : 0;
  uint64_t total = 0;
  for (int32_t i = 0; i < count; ++i) {
    const TEditTextData* e = list->GetItem(i);
    if (e->outLine.size() > kMaxOutlinePoints) return FileFail(frChunkSizeMismatch);
    if (e->FFontData && e->FFontData->FFont &&
        (e->FFontData->FFont->Size < INT16_MIN || e->FFontData->FFont->Size > INT16_MAX))
      return FileFail(frChunkSizeMismatch);
    total += uint64_t(charSize) + e->outLine.size() * kCurveSize;
  }
  // The clipboard record's size counts the characters besides the head's body.
  if (total > UINT32_MAX - (kTextHeadSize - kChunkHeadSize)) return FileFail(frChunkSizeMismatch);
  length = uint32_t(total);
  return frSuccess;
}

// The "QLTC" chunk head and its characters; charSkip leaves out the head of
// each character chunk (the clipboard's form), and the head's size then counts
// the characters.
TFileResult WriteTextRecord(TStream& stream, const CLayerData& layer, int32_t charSkip) {
  const TFontList* list = layer.textList();
  const int32_t count = list != nullptr ? list->Count() : 0;
  uint32_t textLength = 0;
  if (const TFileResult r = CharactersLength(list, kCharSizeV1 - charSkip, textLength);
      r != frSuccess)
    return r;

  std::array<uint8_t, kTextHeadSize> h{};
  uint8_t* p = h.data();
  const TPoint pos = layer.textDstPos();
  const sBox box = layer.textBox();
  const uint32_t headBody = uint32_t(kTextHeadSize - kChunkHeadSize);
  le::Store32(p + 0, kTagQLTC);
  le::Store32(p + 4, charSkip == 0 ? headBody : headBody + textLength);
  le::Store32(p + 8, uint32_t(pos.x));
  le::Store32(p + 12, uint32_t(pos.y));
  le::Store32(p + 16, uint32_t(box.x));
  le::Store32(p + 20, uint32_t(box.y));
  le::Store32(p + 24, uint32_t(box.w));
  le::Store32(p + 28, uint32_t(box.h));
  le::Store32(p + 32, uint32_t(count));
  le::Store16(p + 36, list != nullptr ? uint16_t(list->FAlign) : uint16_t(taLeft));
  le::Store16(p + 38, list != nullptr && list->FVert ? 1 : 0);
  le::Store32(p + 40, kCharRecordVersion);
  le::Store32(p + 44, textLength);
  if (!stream.WriteBuffer(p, kTextHeadSize)) return FileFail(frWriteShort);
  for (int32_t i = 0; i < count; ++i) {
    if (const TFileResult r = WriteCharacter(stream, *list->GetItem(i), charSkip); r != frSuccess)
      return r;
  }
  return frSuccess;
}

// Reads one character chunk of the given record version, which must end by
// end; the stream stands after it on success.
TFileResult ReadCharChunk(TStream& stream, uint32_t ver, int64_t end,
                          std::unique_ptr<TEditTextData>& out) {
  const int32_t recSize = ver == 1 ? kCharSizeV1 : kCharSizeV0;
  const int64_t at = stream.GetPosition();
  if (at < 0) return FileFail(frSeek);
  if (at + recSize > end) return FileFail(frChunkSize);
  std::array<uint8_t, kCharSizeV1> b{};
  const uint8_t* p = b.data();
  if (!stream.ReadBuffer(b.data(), recSize)) return FileFail(frReadShort);
  if (const TFileResult r = CheckChunkHeader(p, kTagQLCC, recSize - int32_t(kChunkHeadSize));
      r != frSuccess)
    return r;
  const size_t faceLen = p[10];
  if (faceLen > kMaxFaceBytes) return FileFail(frChunkSize);

  auto e = std::make_unique<TEditTextData>();
  e->FCharacter = char16_t(le::Load16(p + 8));
  auto font = std::make_unique<TFont>();
  const std::string_view face(reinterpret_cast<const char*>(p + 11), faceLen);
  font->Name = SystemAnsiToWide(face.substr(0, face.find('\0')));
  font->Charset = le::Load16(p + 135);
  font->Size = int16_t(le::Load16(p + 137));
  e->FFontData = std::make_unique<TFontData>();
  e->FFontData->FTextInfo =
      LoadTEXTMETRICW(std::span<const uint8_t, kTEXTMETRICWSize>(p + 139, kTEXTMETRICWSize));
  e->FFontData->FGlyphInfo =
      LoadGLYPHMETRICS(std::span<const uint8_t, kGLYPHMETRICSSize>(p + 199, kGLYPHMETRICSSize));
  uint32_t flags;
  uint32_t outlineBytes;
  SStyleData& st = e->FStyleData;
  if (ver == 1) {
    st.kerning = int32_t(le::Load32(p + 219));
    st.leading = int32_t(le::Load32(p + 223));
    flags = le::Load32(p + 227);
    st.color.all = le::Load32(p + 231);
    outlineBytes = le::Load16(p + 235);
  } else {
    st.kerning = le::Load16(p + 219);
    st.leading = le::Load16(p + 221);
    flags = le::Load32(p + 225);
    st.color.all = le::Load32(p + 229);
    outlineBytes = le::Load16(p + 233);
  }
  font->Style = uint8_t(((flags & kFlagItalic) != 0 ? fsItalic : 0) |
                        ((flags & kFlagBold) != 0 ? fsBold : 0) |
                        ((flags & kFlagUnderline) != 0 ? fsUnderline : 0) |
                        ((flags & kFlagStrikeOut) != 0 ? fsStrikeOut : 0));
  font->Color = st.color;
  e->FFontData->FFont = std::move(font);
  st.border = (flags & kFlagBorder) != 0;
  st.outline = (flags & kFlagOutline) != 0;
  st.antialias = (flags & kFlagAntialias) != 0;

  if (outlineBytes % kCurveSize != 0) return FileFail(frChunkSizeMismatch);
  // The outline is bounded by the text's length before it is allocated.
  if (at + recSize + int64_t(outlineBytes) > end) return FileFail(frChunkSize);
  if (outlineBytes > 0) {
    std::vector<uint8_t> o(outlineBytes);
    if (!stream.ReadBuffer(o.data(), int64_t(o.size()))) return FileFail(frReadShort);
    e->outLine.resize(outlineBytes / kCurveSize);
    for (size_t i = 0; i < e->outLine.size(); ++i) {
      const uint8_t* q = o.data() + i * kCurveSize;
      e->outLine[i] = SApproximateCurve{{le::LoadF32(q + 0), le::LoadF32(q + 4)},
                                        {le::LoadF32(q + 8), le::LoadF32(q + 12)}};
    }
  }
  out = std::move(e);
  return frSuccess;
}

TFileResult ReadTextChunks(TStream& stream, CLayerData& layer) {
  const int64_t start = stream.GetPosition();
  if (start < 0) return FileFail(frSeek);
  std::array<uint8_t, kTextHeadSize> h{};
  const uint8_t* p = h.data();
  if (!stream.ReadBuffer(h.data(), kTextHeadSize)) return FileFail(frReadShort);
  if (const TFileResult r = CheckChunkHeader(p, kTagQLTC, kTextHeadSize - int32_t(kChunkHeadSize));
      r != frSuccess)
    return r;
  const SBlkTextData head = SBlkTextData::fromBytes(p + kChunkHeadSize);
  const TPoint pos = head.pos;
  const sBox box = head.box;
  const uint32_t count = uint32_t(head.count);
  const uint16_t align = head.align;
  const uint16_t vert = head.vert;
  const uint32_t ver = uint32_t(head.ver);
  const uint32_t textLength = uint32_t(head.textLength);
  if (align > taRight) return FileFail(frVersion);

  // From here on the layer takes the text as far as it is read: a damaged
  // character costs itself and those after it, not the ones before it.
  const int64_t end = start + kTextHeadSize + int64_t(textLength);
  auto newList = std::make_unique<TFontList>();
  newList->FAlign = TTextAlignType(align);
  newList->FVert = vert != 0;
  layer.setTextDstPos(pos);
  layer.setTextBox(box);
  layer.setTextList(std::move(newList));
  TFontList& list = *layer.textList();
  if (ver > 1) {
    // Characters of a later record version are passed over; the layer keeps
    // its tiles and gets an empty text.
    const int64_t size = stream.GetSize();
    if (size < 0 || end > size || !stream.SetPosition(end)) return FileFail(frSeek);
    return frSuccess;
  }
  // Every character is held against the text's length before it is read and
  // allocated, so a count of any size ends at the first one that does not fit.
  for (uint32_t i = 0; i < count; ++i) {
    std::unique_ptr<TEditTextData> e;
    if (const TFileResult r = ReadCharChunk(stream, ver, end, e); r != frSuccess) return r;
    list.Add(std::move(e));
  }
  // A length that disagrees with its characters would leave the chunk loop
  // inside them.
  if (stream.GetPosition() != end) return FileFail(frChunkSizeMismatch);
  return frSuccess;
}

}  // namespace

TFileResult WriteTextChunk(TStream& stream, const CLayerData& layer) {
  try {
    return WriteTextRecord(stream, layer, 0);
  } catch (const std::bad_alloc&) {
    return FileFail(frNoMemory);
  }
}

TFileResult WriteClipTextData(TStream& stream, const CLayerData& layer, uint32_t* length) {
  if (length != nullptr) *length = 0;
  if (!layer.isTextLayer()) return frSuccess;
  try {
    if (length == nullptr) return WriteTextRecord(stream, layer, int32_t(kChunkHeadSize));
    uint32_t chars = 0;
    if (const TFileResult r =
            CharactersLength(layer.textList(), kCharSizeV1 - int32_t(kChunkHeadSize), chars);
        r != frSuccess)
      return r;
    *length = uint32_t(kTextHeadSize) + chars;
    return frSuccess;
  } catch (const std::bad_alloc&) {
    return FileFail(frNoMemory);
  }
}

bool ReadClipTextData(std::span<const uint8_t> block, SBlkTextData& record, TFontList& list) {
  // The record must hold one character's fixed part at least; a text
  // without characters is not offered as text.
  constexpr uint64_t kCharBytes = SEvTextChar::kSize;
  constexpr uint64_t kMinRecordSize = uint64_t(kTextHeadSize - kChunkHeadSize) + kCharBytes;
  if (block.size() < size_t(kTextHeadSize)) return false;
  const uint8_t* p = block.data();
  if (le::Load32(p) != kTagQLTC) return false;
  const uint64_t size = le::Load32(p + 4);
  // Every bound below is a 64-bit sum: nothing the record says can wrap
  // around and point back inside it.
  const uint64_t end = uint64_t(kChunkHeadSize) + size;
  if (size < kMinRecordSize || end > block.size()) return false;
  const SBlkTextData head = SBlkTextData::fromBytes(p + kChunkHeadSize);
  const uint32_t count = uint32_t(head.count);
  if (count == 0) return false;
  try {
    std::vector<std::unique_ptr<TEditTextData>> chars;
    uint64_t at = kTextHeadSize;
    for (uint32_t i = 0; i < count; ++i) {
      if (at + kCharBytes > end) return false;
      const std::span<const uint8_t, SEvTextChar::kSize> fixed(p + at, SEvTextChar::kSize);
      SEvTextChar ch;
      uint32_t outlineBytes = 0;
      if (!LoadEvTextChar(fixed, ch, outlineBytes)) return false;
      const uint64_t outlineAt = at + kCharBytes;
      if (outlineAt + outlineBytes > end) return false;
      ch.outLine.resize(outlineBytes / kCurveSize);
      for (size_t k = 0; k < ch.outLine.size(); ++k) {
        const uint8_t* q = p + outlineAt + k * kCurveSize;
        ch.outLine[k] = SEvTextOutLineData{le::LoadF32(q + 0), le::LoadF32(q + 4),
                                           le::LoadF32(q + 8), le::LoadF32(q + 12)};
      }
      // Whatever the two counts describe follows the outline; the writer
      // leaves them zero.
      const uint64_t skip = uint64_t(le::Load16(p + at + 229)) * le::Load16(p + at + 231);
      at = outlineAt + outlineBytes + skip;
      if (at > end) return false;
      std::unique_ptr<TEditTextData> e = EditTextFromEvChar(ch);
      if (e == nullptr) return false;
      chars.push_back(std::move(e));
    }
    for (auto& e : chars)
      list.Add(std::move(e));
  } catch (const std::bad_alloc&) {
    return false;
  }
  record = head;
  return true;
}

TFileResult SkipTextChunk(TStream& stream, int64_t chunkStart, const SChunkHead& head) {
  std::array<uint8_t, kTextHeadSize - kChunkHeadSize> body{};
  const int64_t size = stream.GetSize();
  if (head.tag == kTagQLTC && head.size == int32_t(body.size()) && chunkStart >= 0 && size >= 0 &&
      stream.SetPosition(chunkStart + kChunkHeadSize) &&
      stream.ReadBuffer(body.data(), int64_t(body.size()))) {
    const int64_t end = chunkStart + kTextHeadSize + int64_t(le::Load32(&body[44 - 8]));
    if (end <= size) return stream.SetPosition(end) ? TFileResult(frSuccess) : FileFail(frSeek);
  }
  return SkipChunk(stream, chunkStart, head);
}

TFileResult ReadTextChunk(TStream& stream, CLayerData& layer, TPaper& paper) {
  try {
    const TFileResult r = ReadTextChunks(stream, layer);
    if (r != frSuccess) return r;
    // A text layer shows its text images, which files do not keep: the
    // characters' coverage comes from their stored outlines and the text is
    // drawn again where it was, without any font.
    TFontList& list = *layer.textList();
    if (list.Count() == 0) return frSuccess;
    if (!RebuildTextMasks(list, false)) return FileFail(frChunkSize);
    sBox box = layer.textBox();
    if (!paper.drawText(layer, &list, layer.textDstPos(), box, true))
      return FileFail(frChunkSize);
    return frSuccess;
  } catch (const std::bad_alloc&) {
    return FileFail(frNoMemory);
  }
}
