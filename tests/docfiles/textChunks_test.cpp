/*
 * Tests the text chunk of a text layer. It is a 48-byte QLTC head carrying the placement,
 * character count, alignment, direction, version and text length, followed by one QLCC record per
 * character with its font, metrics, style and outline points. WriteTextChunk and ReadTextChunk are
 * run directly on memory streams, and also through SaveDocFile and LoadDocFile inside a whole
 * document. MakeText builds a five-character text whose fields are each derived from the character
 * and size, so ExpectSameText can tell them apart after reading. The tests check the byte layout,
 * the older version 0 record, the clipboard form from WriteClipTextData, and what each kind of
 * damage leaves in the layer.
 */
#include "bench/support/paperBuilder.h"
#include "main/docfiles/textChunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main/docfiles/docHeader.h"
#include "main/docfiles/qriFile.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/raster/layerMode.h"
#include "main/raster/vclStream.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "main/rulers/rulerData.h"
#include "main/system/leBytes.h"
#include "main/text/textData.h"
#include "paper/paperEventTestPaper.h"
#include "support/fileTestDir.h"

namespace text_chunks_test {
namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::ReadFile;
using testsupport::SEventPaper;

// A document with its managers, not yet created: what the open command hands
// to the loader.
struct SFreshPaper {
  SFreshPaper() {
    EXPECT_TRUE(papersupport::InstallManagers(paper));
  }
  TPaper paper;
};

// Every field is derived from the arguments so a misread field shows: ascent is 3 x size, leading
// is the character code, colour is the code with alpha FF, antialias is on unless bold, border
// only when italic, and outline point i runs from (i/2, -i) to (i + 0.25, 1e30).
std::unique_ptr<TEditTextData> MakeChar(char16_t c, const std::u16string& face, int32_t size,
                                        uint8_t style, size_t points) {
  auto e = std::make_unique<TEditTextData>();
  e->FCharacter = c;
  TFont font;
  font.Name = face;
  // Charset 128 is the Windows Shift-JIS charset, which matches the code page 932 face bytes
  // checked in the layout test.
  font.Charset = 128;
  font.Size = size;
  font.Style = style;
  e->FFontData = std::make_unique<TFontData>(font);
  e->FFontData->FTextInfo.tmAscent = 3 * size;
  e->FFontData->FTextInfo.tmDescent = size;
  e->FFontData->FTextInfo.tmFirstChar = u'字';
  e->FFontData->FTextInfo.tmCharSet = 128;
  e->FFontData->FGlyphInfo.gmBlackBoxX = 17;
  e->FFontData->FGlyphInfo.gmptGlyphOrigin = POINT{-2, 30};
  e->FFontData->FGlyphInfo.gmCellIncX = -5;
  e->FStyleData.kerning = -3;
  e->FStyleData.leading = int32_t(c);
  e->FStyleData.color.all = 0xFF000000u | c;
  e->FStyleData.antialias = (style & fsBold) == 0;
  e->FStyleData.border = (style & fsItalic) != 0;
  for (size_t i = 0; i < points; ++i)
    e->outLine.push_back(
        SApproximateCurve{{Single(i) * 0.5f, -Single(i)}, {Single(i) + 0.25f, 1e30f}});
  return e;
}

// Japanese and Latin characters in two faces, a line break, every style bit.
std::unique_ptr<TFontList> MakeText() {
  auto list = std::make_unique<TFontList>();
  list->Add(MakeChar(u'字', u"ＭＳ 明朝", 24, fsBold | fsItalic, 5));
  list->Add(MakeChar(u'a', u"Arial", 12, fsUnderline | fsStrikeOut, 3));
  list->Add(MakeChar(13, u"Arial", 12, 0, 0));
  list->Add(MakeChar(10, u"Arial", 12, 0, 0));
  list->Add(MakeChar(u'ぁ', u"メイリオ", 300, fsBold, 1));
  list->FAlign = taCenter;
  list->FVert = true;
  return list;
}

void MakeTextLayer(CLayerData& layer) {
  layer.setTextList(MakeText());
  layer.setTextDstPos(TPoint{12, -7});
  layer.setTextBox(sBox{4, 5, 60, 33});
}

// Only the listed fields are compared, and outline points only by start x and end y; a missing
// font on the read side b stops the check with a fatal failure.
void ExpectSameText(const TFontList& a, const TFontList& b) {
  ASSERT_EQ(a.Count(), b.Count());
  EXPECT_EQ(a.FAlign, b.FAlign);
  EXPECT_EQ(a.FVert, b.FVert);
  for (int32_t i = 0; i < a.Count(); ++i) {
    const TEditTextData& x = *a.GetItem(i);
    const TEditTextData& y = *b.GetItem(i);
    EXPECT_EQ(x.FCharacter, y.FCharacter);
    ASSERT_TRUE(y.FFontData && y.FFontData->FFont);
    EXPECT_EQ(x.FFontData->FFont->Name, y.FFontData->FFont->Name);
    EXPECT_EQ(x.FFontData->FFont->Size, y.FFontData->FFont->Size);
    EXPECT_EQ(x.FFontData->FFont->Style, y.FFontData->FFont->Style);
    EXPECT_EQ(x.FFontData->FFont->Charset, y.FFontData->FFont->Charset);
    EXPECT_EQ(x.FFontData->FTextInfo.tmAscent, y.FFontData->FTextInfo.tmAscent);
    EXPECT_EQ(x.FFontData->FTextInfo.tmFirstChar, y.FFontData->FTextInfo.tmFirstChar);
    EXPECT_EQ(x.FFontData->FGlyphInfo.gmptGlyphOrigin.x, y.FFontData->FGlyphInfo.gmptGlyphOrigin.x);
    EXPECT_EQ(x.FFontData->FGlyphInfo.gmCellIncX, y.FFontData->FGlyphInfo.gmCellIncX);
    EXPECT_EQ(x.FStyleData.kerning, y.FStyleData.kerning);
    EXPECT_EQ(x.FStyleData.leading, y.FStyleData.leading);
    EXPECT_EQ(x.FStyleData.color.all, y.FStyleData.color.all);
    EXPECT_EQ(x.FStyleData.border, y.FStyleData.border);
    EXPECT_EQ(x.FStyleData.outline, y.FStyleData.outline);
    EXPECT_EQ(x.FStyleData.antialias, y.FStyleData.antialias);
    ASSERT_EQ(x.outLine.size(), y.outLine.size());
    for (size_t k = 0; k < x.outLine.size(); ++k) {
      EXPECT_EQ(x.outLine[k].startPoint.x, y.outLine[k].startPoint.x);
      EXPECT_EQ(x.outLine[k].endPoint.y, y.outLine[k].endPoint.y);
    }
  }
}

// Copies the whole stream from position 0 and leaves the position at its end.
Bytes StreamBytes(TMemoryStream& s) {
  Bytes b(size_t(s.GetSize()));
  EXPECT_TRUE(s.SetPosition(0));
  EXPECT_TRUE(s.ReadBuffer(b.data(), int64_t(b.size())));
  return b;
}

Bytes WrittenText(CLayerData& layer) {
  TMemoryStream s;
  EXPECT_EQ(WriteTextChunk(s, layer), frSuccess);
  return StreamBytes(s);
}

// Reads bytes as the text chunk of the document's text layer 1.
TFileResult ReadBytes(const Bytes& b, SEventPaper& doc, int64_t* endPos = nullptr) {
  TMemoryStream s;
  EXPECT_TRUE(b.empty() || s.WriteBuffer(b.data(), int64_t(b.size())));
  EXPECT_TRUE(s.SetPosition(0));
  const TFileResult r = ReadTextChunk(s, doc.Layer(1), doc.paper);
  if (endPos != nullptr) *endPos = s.GetPosition();
  return r;
}

class TextChunks : public testsupport::CFileTestDir {};

TEST_F(TextChunks, ATextLayerRoundTripsByteIdenticallyThroughADocument) {
  SEventPaper doc(100, 80);
  // Layer 0 is the document's background and layer 1 the text layer; the text layer also gets a
  // painted box so its tiles hold pixels besides the text.
  ASSERT_EQ(doc.paper.CreateLayer(1, 100, 80, LM_STD, ltText, 255, true), 1);
  MakeTextLayer(doc.Layer(1));
  doc.Paint(1, sBox{10, 10, 30, 20}, 0xFF204060u);
  const std::string path = Path("text.qri");
  WarningCollector warnings;
  ASSERT_TRUE(SaveDocFile(path, doc.paper, kDocHasLayers | kDocHasThumbnail));

  SFreshPaper back;
  ASSERT_EQ(LoadDocFile(path, back.paper), frSuccess);
  EXPECT_EQ(warnings.count(), 0) << (warnings.count() ? warnings.messages()[0] : "");
  ASSERT_EQ(back.paper.getLayerCount(), 2);
  const CLayerData& got = *back.paper.getLayerData(1);
  ASSERT_TRUE(got.isTextLayer());
  ASSERT_NE(got.textList(), nullptr);
  ExpectSameText(*doc.Layer(1).textList(), *got.textList());
  // getText leaves out the carriage return and line feed, so only three of the five characters
  // appear.
  EXPECT_EQ(got.textList()->getText(), "字aぁ");
  EXPECT_EQ(got.textDstPos().x, 12);
  EXPECT_EQ(got.textDstPos().y, -7);
  EXPECT_EQ(got.textBox().w, 60);
  EXPECT_EQ(got.textBox().h, 33);
  // The text is drawn again into the text images; the tiles stay as saved.
  EXPECT_EQ(got.Image()->getColor(15, 15), doc.Layer(1).Image()->getColor(15, 15));
  // (15, 15) lies inside the box painted at x 10, y 10 with width 30, and (5, 5) lies outside it.
  EXPECT_EQ(got.Image()->getColor(5, 5), doc.Layer(1).Image()->getColor(5, 5));

  const std::string again = Path("again.qri");
  ASSERT_TRUE(SaveDocFile(again, back.paper, kDocHasLayers | kDocHasThumbnail));
  // Saving the loaded document again must give the same bytes as the first file.
  EXPECT_EQ(ReadFile(again), ReadFile(path));
}

// Returns the next 4-byte tag at or after from, or b.end() when there is none.
Bytes::iterator Find(Bytes& b, Bytes::iterator from, const char* tag) {
  return std::search(from, b.end(), tag, tag + 4);
}

// A damaged text layer costs only itself: the loop passes its text chunk with
// the characters (whose outlines their chunks' sizes do not count) and reads
// the layer after it; damaged tiles report their own code.
TEST_F(TextChunks, ADamagedTextLayerCostsOnlyItselfAndTheLoadGoesOn) {
  SEventPaper doc(100, 80);
  ASSERT_EQ(doc.paper.CreateLayer(1, 100, 80, LM_STD, ltText, 255, true), 1);
  MakeTextLayer(doc.Layer(1));
  doc.Paint(1, sBox{10, 10, 30, 20}, 0xFF204060u);
  ASSERT_EQ(doc.paper.CreateLayer(2, 100, 80, LM_STD, 255, true), 2);
  doc.Layer(2).SetCaption("after");
  const std::string path = Path("text.qri");
  ASSERT_TRUE(SaveDocFile(path, doc.paper, kDocHasLayers));
  const Bytes saved = ReadFile(path);
  struct Case {
    const char* what;
    bool tiles;
    int32_t character;  // the character whose tag is damaged
    const char* message;
  };
  const Case cases[] = {
      {"the first character's tag", false, 0, "レイヤーの読み込みに失敗しました (err=16)"},
      {"the second character's tag", false, 1, "レイヤーの読み込みに失敗しました (err=16)"},
      {"the text layer's tile run kind", true, 0, "レイヤーの読み込みに失敗しました (err=24)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = saved;
    if (c.tiles) {
      // Skips past the first QLYR tag to find the second one, the text layer's, then that layer's
      // first QBIM run; the 32-bit value at offset 16 of the run becomes 7.
      const auto layer1 = Find(file, Find(file, file.begin(), "QLYR") + 4, "QLYR");
      const auto run = Find(file, layer1, "QBIM");
      ASSERT_NE(run, file.end());
      le::Store32(&*(run + 16), 7);
    } else {
      // Only the text layer holds characters, so the n-th QLCC tag in the file belongs to that
      // layer's n-th character; changing its first byte breaks the tag.
      auto qlcc = Find(file, file.begin(), "QLCC");
      for (int32_t i = 0; i < c.character; ++i) qlcc = Find(file, qlcc + 4, "QLCC");
      ASSERT_NE(qlcc, file.end());
      *qlcc = 'X';
    }
    testsupport::WriteFile(path, file);
    SFreshPaper back;
    WarningCollector warnings;
    ASSERT_EQ(LoadDocFile(path, back.paper), frSuccess);
    ASSERT_GE(warnings.count(), 1);
    EXPECT_EQ(warnings.messages()[0], c.message);
    // The background, the text layer and the layer after it are all present despite the warning.
    ASSERT_EQ(back.paper.getLayerCount(), 3);
    const CLayerData& text = *back.paper.getLayerData(1);
    // The text placement and the characters before the damaged one stay.
    const int32_t kept = c.tiles ? 0 : c.character;
    EXPECT_EQ(text.textList() == nullptr ? 0 : text.textList()->Count(), kept);
    if (kept > 0 && text.textList() != nullptr && text.textList()->Count() > 0)
      EXPECT_EQ(text.textList()->GetItem(0)->FCharacter, u'字');
    // A broken tile run leaves the layer with no characters and a placement x of 0, while a broken
    // character keeps the stored 12.
    EXPECT_EQ(text.textDstPos().x, c.tiles ? 0 : 12);
    if (!c.tiles) {
      EXPECT_EQ(text.Image()->getColor(15, 15), doc.Layer(1).Image()->getColor(15, 15));
    }
    EXPECT_EQ(back.paper.getLayerData(2)->Caption(), "after");
  }
}

TEST_F(TextChunks, ALayoutOfTheChunksAndBothCharacterVersionsRead) {
  SEventPaper doc(64, 64);
  ASSERT_EQ(doc.paper.CreateLayer(1, 64, 64, LM_STD, ltText, 255, true), 1);
  MakeTextLayer(doc.Layer(1));
  const Bytes v1 = WrittenText(doc.Layer(1));
  // 48-byte head, then 242 bytes and 16 per outline point for each character.
  ASSERT_EQ(v1.size(), 48u + 5 * 242 + 16 * 9);
  EXPECT_EQ(std::memcmp(v1.data(), "QLTC", 4), 0);
  // The head's size field counts the 40 bytes after the tag and the size.
  EXPECT_EQ(le::Load32(&v1[4]), 40u);
  EXPECT_EQ(le::Load32(&v1[32]), 5u);
  EXPECT_EQ(le::Load16(&v1[36]), uint16_t(taCenter));
  // 1 is the vertical direction set through FVert, and the version at 40 is the 1 this writer
  // uses.
  EXPECT_EQ(le::Load16(&v1[38]), 1u);
  EXPECT_EQ(le::Load32(&v1[40]), 1u);
  EXPECT_EQ(le::Load32(&v1[44]), v1.size() - 48);
  const uint8_t* c = &v1[48];
  EXPECT_EQ(std::memcmp(c, "QLCC", 4), 0);
  // 234 is the record's 242 bytes less its 8-byte tag and size.
  EXPECT_EQ(le::Load32(c + 4), 234u);
  EXPECT_EQ(le::Load16(c + 8), uint16_t(u'字'));
  // "ＭＳ 明朝" in code page 932.
  const uint8_t face[] = {0x82, 0x6C, 0x82, 0x72, 0x20, 0x96, 0xBE, 0x92, 0xA9};
  // Byte 10 holds the face name's byte count, 9 here, and the name's field ends at 135, where the
  // charset follows.
  ASSERT_EQ(c[10], sizeof face);
  EXPECT_EQ(std::memcmp(c + 11, face, sizeof face), 0);
  EXPECT_EQ(le::Load16(c + 135), 128u);
  EXPECT_EQ(le::Load16(c + 137), 24u);
  EXPECT_EQ(le::Load32(c + 139 + 4), 72u);              // tmAscent
  EXPECT_EQ(le::Load32(c + 199 + 8), uint32_t(-2));     // gmptGlyphOrigin.x
  EXPECT_EQ(le::Load32(c + 219), uint32_t(-3));         // kerning
  EXPECT_EQ(le::Load32(c + 227), 0x1u | 0x2u | 0x10u);  // italic, bold, border
  // The outline's byte count: 5 points of 16 bytes each.
  EXPECT_EQ(le::Load16(c + 235), 5u * 16);

  // The same characters as version 0 records: 16-bit kerning and leading,
  // every later field two bytes earlier, 240 bytes.
  Bytes v0(v1.begin(), v1.begin() + 48);
  le::Store32(&v0[40], 0);
  size_t at = 48;
  uint32_t length = 0;
  // Each version 0 record keeps v1's first 219 bytes and takes size 232. Kerning and leading are
  // cut to 16 bits at 219 and 221; the next two 4-byte fields and the outline length move to 225,
  // 229 and 233; zeros fill up to 240; then the outline bytes follow unchanged.
  for (int32_t i = 0; i < 5; ++i) {
    const uint8_t* r = &v1[at];
    const size_t outline = le::Load16(r + 235);
    Bytes rec(r, r + 219);
    le::Store32(&rec[4], 232);
    rec.resize(240, 0);
    le::Store16(&rec[219], uint16_t(le::Load32(r + 219)));
    le::Store16(&rec[221], uint16_t(le::Load32(r + 223)));
    std::memcpy(&rec[225], r + 227, 4);
    std::memcpy(&rec[229], r + 231, 4);
    std::memcpy(&rec[233], r + 235, 2);
    rec.insert(rec.end(), r + 242, r + 242 + outline);
    v0.insert(v0.end(), rec.begin(), rec.end());
    length += uint32_t(rec.size());
    at += 242 + outline;
  }
  // The head's text length must count the new, shorter records.
  le::Store32(&v0[44], length);

  const std::unique_ptr<TFontList> want = MakeText();
  for (const Bytes* b : {static_cast<const Bytes*>(&v1), static_cast<const Bytes*>(&v0)}) {
    // Dropping the list first makes each read build its own list rather than leave the previous
    // read's in place.
    doc.Layer(1).setTextList(nullptr);
    int64_t end = 0;
    // Read as unsigned 16 bits, version 0's kerning of -3 sets the characters
    // 65533 pixels apart: drawn again, the text would need an image of some
    // 170 million pixels, which is refused after the characters are read.
    ASSERT_EQ(ReadBytes(*b, doc, &end), b == &v0 ? frChunkSize : frSuccess);
    // Both reads stop exactly at the end of the chunk, including the version 0 read that is
    // refused.
    EXPECT_EQ(end, int64_t(b->size()));
    ASSERT_NE(doc.Layer(1).textList(), nullptr);
    if (b == &v0) {
      // Version 0 kept kerning unsigned in 16 bits.
      EXPECT_EQ(doc.Layer(1).textList()->GetItem(0)->FStyleData.kerning, 0xFFFD);
      // The expected list is changed to match, so every other field is still compared.
      for (int32_t i = 0; i < want->Count(); ++i)
        want->GetItem(i)->FStyleData.kerning = 0xFFFD;
    }
    ExpectSameText(*want, *doc.Layer(1).textList());
  }

  // A later character version is passed over: an empty text, its flags kept.
  Bytes v2 = v1;
  le::Store32(&v2[40], 2);
  int64_t end = 0;
  ASSERT_EQ(ReadBytes(v2, doc, &end), frSuccess);
  // The reader passes over the characters by the text length stored at 44 and stops at the end of
  // the chunk.
  EXPECT_EQ(end, int64_t(v2.size()));
  EXPECT_EQ(doc.Layer(1).textList()->Count(), 0);
  EXPECT_TRUE(doc.Layer(1).textList()->FVert);
}

// The clipboard's record is the document's chunks with each character's
// 8-byte head left out and the text head's size counting the characters.
TEST_F(TextChunks, TheClipboardRecordDropsTheCharacterHeads) {
  SEventPaper doc(64, 64);
  ASSERT_EQ(doc.paper.CreateLayer(1, 64, 64, LM_STD, ltText, 255, true), 1);
  CLayerData& layer = doc.Layer(1);
  MakeTextLayer(layer);
  const Bytes chunks = WrittenText(layer);
  // want is built by hand: the head is copied, then each character's bytes from after its 8-byte
  // head up to the next record, found through the outline length at 235.
  Bytes want(chunks.begin(), chunks.begin() + 48);
  for (size_t at = 48; at < chunks.size();) {
    const size_t next = at + 242 + le::Load16(&chunks[at + 235]);
    want.insert(want.end(), chunks.begin() + ptrdiff_t(at + 8), chunks.begin() + ptrdiff_t(next));
    at = next;
  }
  ASSERT_EQ(want.size(), 48u + 5 * 234 + 16 * 9);
  // Both size fields are rewritten to count the characters: the whole record less 8 at offset 4,
  // and the characters' bytes at 44.
  le::Store32(&want[4], uint32_t(want.size() - 8));
  le::Store32(&want[44], uint32_t(want.size() - 48));

  TMemoryStream s;
  // length starts at 1 so the test can see that it is overwritten.
  uint32_t length = 1;
  ASSERT_EQ(WriteClipTextData(s, layer, &length), frSuccess);
  EXPECT_EQ(length, want.size());
  EXPECT_EQ(s.GetSize(), 0) << "the length form writes nothing";
  ASSERT_EQ(WriteClipTextData(s, layer, nullptr), frSuccess);
  EXPECT_EQ(StreamBytes(s), want);

  // No characters: the text head alone, size 40, no text length.
  layer.setTextList(std::make_unique<TFontList>());
  // The stream is emptied before each step, so the size checks show only what that call wrote.
  ASSERT_TRUE(s.SetSize(0));
  ASSERT_EQ(WriteClipTextData(s, layer, &length), frSuccess);
  EXPECT_EQ(length, 48u);
  ASSERT_EQ(WriteClipTextData(s, layer, nullptr), frSuccess);
  const Bytes empty = StreamBytes(s);
  ASSERT_EQ(empty.size(), 48u);
  EXPECT_EQ(std::memcmp(empty.data(), "QLTC", 4), 0);
  EXPECT_EQ(le::Load32(&empty[4]), 40u);
  EXPECT_EQ(le::Load32(&empty[32]), 0u);
  EXPECT_EQ(le::Load32(&empty[44]), 0u);

  // A layer that is not a text layer gives nothing; a text that does not fit
  // its fields is refused in both forms, with nothing written.
  ASSERT_TRUE(s.SetSize(0));
  length = 1;
  // Layer 0 is not a text layer: length is set to 0 and nothing is written.
  EXPECT_EQ(WriteClipTextData(s, doc.Layer(0), &length), frSuccess);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(WriteClipTextData(s, doc.Layer(0), nullptr), frSuccess);
  EXPECT_EQ(s.GetSize(), 0);
  auto bad = std::make_unique<TFontList>();
  // 4096 points make 65536 outline bytes, one more than the 16-bit field at 235 can hold.
  bad->Add(MakeChar(u'q', u"Arial", 10, 0, 4096));
  layer.setTextList(std::move(bad));
  EXPECT_EQ(WriteClipTextData(s, layer, &length), frChunkSizeMismatch);
  EXPECT_EQ(WriteClipTextData(s, layer, nullptr), frChunkSizeMismatch);
  EXPECT_EQ(s.GetSize(), 0);
}

// A damaged head leaves the layer as it was; after a good head the layer has
// the stored placement and a new list holding the characters read before the
// damage.
TEST_F(TextChunks, DamagedChunksGiveTheirCodeAndKeepTheCharactersReadBeforeThem) {
  SEventPaper doc(64, 64);
  ASSERT_EQ(doc.paper.CreateLayer(1, 64, 64, LM_STD, ltText, 255, true), 1);
  MakeTextLayer(doc.Layer(1));
  const Bytes good = WrittenText(doc.Layer(1));
  const std::unique_ptr<TFontList> want = MakeText();
  const size_t c0 = 48;                 // first character chunk
  // The second record starts after the first's 242 bytes and its 5 points of 16 bytes: 48 + 242 +
  // 80 = 370.
  const size_t c1 = 48 + 242 + 5 * 16;  // second
  constexpr int32_t kAsItWas = -1;
  struct Case {
    const char* what;
    void (*damage)(Bytes&);
    TFileResult code;
    int32_t kept;  // characters in the layer's new list, or kAsItWas
  };
  const Case cases[] = {
      {"head cut short", [](Bytes& b) { b.resize(47); }, frReadShort, kAsItWas},
      {"text tag", [](Bytes& b) { b[0] = 'X'; }, frChunkTag, kAsItWas},
      {"text head size", [](Bytes& b) { le::Store32(&b[4], 41); }, frChunkSizeMismatch,
       kAsItWas},
      {"alignment 3", [](Bytes& b) { le::Store16(&b[36], 3); }, frVersion, kAsItWas},
      {"cut inside the last outline", [](Bytes& b) { b.pop_back(); }, frReadShort, 4},
      {"cut inside the second character", [](Bytes& b) { b.resize(c1 + 100); }, frReadShort, 1},
      {"cut after the head", [](Bytes& b) { b.resize(48); }, frReadShort, 0},
      {"count past the text's length", [](Bytes& b) { le::Store32(&b[32], 6); }, frChunkSize, 5},
      {"count 0x80000000", [](Bytes& b) { le::Store32(&b[32], 0x80000000u); }, frChunkSize, 5},
      {"count short of the text's length", [](Bytes& b) { le::Store32(&b[32], 4); },
       frChunkSizeMismatch, 4},
      {"text length past the stream", [](Bytes& b) { le::Store32(&b[44], 0xFFFFFFFFu); },
       frChunkSizeMismatch, 5},
      {"later version past the stream",
       [](Bytes& b) {
         // Version 2 characters are skipped by the text length, set here to the size of the whole
         // chunk, so the skip runs past the end of the stream.
         le::Store32(&b[40], 2);
         le::Store32(&b[44], uint32_t(b.size()));
       },
       frSeek, 0},
      {"first character's tag", [](Bytes& b) { b[c0] = 'X'; }, frChunkTag, 0},
      {"second character's tag", [](Bytes& b) { b[c1] = 'X'; }, frChunkTag, 1},
      {"character size", [](Bytes& b) { le::Store32(&b[c1 + 4], 232); }, frChunkSizeMismatch, 1},
      {"face name longer than its field", [](Bytes& b) { b[c0 + 10] = 125; }, frChunkSize, 0},
      {"outline past the text", [](Bytes& b) { le::Store16(&b[c1 + 235], 0xFFF0); }, frChunkSize,
       1},
      {"outline not whole points", [](Bytes& b) { le::Store16(&b[c0 + 235], 5 * 16 + 1); },
       frChunkSizeMismatch, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = good;
    c.damage(b);
    CLayerData& layer = doc.Layer(1);
    // Each case starts from a full five-character layer with placement -1, -1, so it can tell
    // whether the stored head's placement was applied.
    MakeTextLayer(layer);
    layer.setTextDstPos(TPoint{-1, -1});
    const TFontList* before = layer.textList();
    EXPECT_EQ(ReadBytes(b, doc), c.code);
    ASSERT_NE(layer.textList(), nullptr);
    // A damaged head leaves the same list object, its five characters and the placement untouched.
    if (c.kept == kAsItWas) {
      EXPECT_EQ(layer.textList(), before);
      EXPECT_EQ(layer.textList()->Count(), 5);
      EXPECT_EQ(layer.textDstPos().x, -1);
      continue;
    }
    // After a good head, the stored placement x of 12 and box width 60 are in place even when a
    // character fails.
    EXPECT_EQ(layer.textDstPos().x, 12);
    EXPECT_EQ(layer.textBox().w, 60);
    const TFontList& got = *layer.textList();
    EXPECT_NE(&got, before);
    EXPECT_TRUE(got.FVert);
    ASSERT_EQ(got.Count(), c.kept);
    // The characters kept are the first ones of the text, each with its whole outline.
    for (int32_t i = 0; i < c.kept; ++i) {
      EXPECT_EQ(got.GetItem(i)->FCharacter, want->GetItem(i)->FCharacter);
      EXPECT_EQ(got.GetItem(i)->outLine.size(), want->GetItem(i)->outLine.size());
    }
  }
}

TEST_F(TextChunks, WhatDoesNotFitItsFieldIsCutOrRefused) {
  SEventPaper doc(64, 64);
  ASSERT_EQ(doc.paper.CreateLayer(1, 64, 64, LM_STD, ltText, 255, true), 1);
  CLayerData& layer = doc.Layer(1);
  // Face names cut to 124 bytes between characters: 63 double-byte characters
  // keep 62, and a Latin letter before 62 of them keeps 61.
  auto list = std::make_unique<TFontList>();
  // 63 copies of あ take 126 bytes, two over the 124-byte field, so one character is dropped; a
  // plus 62 of them take 125 bytes, and dropping one whole double-byte character leaves 123.
  list->Add(MakeChar(u'x', std::u16string(63, u'あ'), 10, 0, 0));
  list->Add(MakeChar(u'y', u"a" + std::u16string(62, u'あ'), 10, 0, 0));
  // 124 single-byte letters fill the field exactly, and 4095 points give 65520 outline bytes, the
  // most whole points the 16-bit field can hold.
  list->Add(MakeChar(u'z', std::u16string(124, u'b'), 10, 0, 4095));
  // As many segments as the field holds, lying flat inside the character's
  // image: 4095 segments crossing its rows would be refused as damage when
  // the text is drawn again after reading.
  for (SApproximateCurve& s : list->GetItem(2)->outLine)
    s = SApproximateCurve{{1, 1}, {9, 1}};
  layer.setTextList(std::move(list));
  const Bytes b = WrittenText(layer);
  EXPECT_EQ(b[48 + 10], 124);
  // The second record starts at 48 + 242 because the first character has no outline points.
  EXPECT_EQ(b[48 + 242 + 10], 123);
  doc.Layer(1).setTextList(nullptr);
  ASSERT_EQ(ReadBytes(b, doc), frSuccess);
  const TFontList& got = *layer.textList();
  EXPECT_EQ(got.GetItem(0)->FFontData->FFont->Name, std::u16string(62, u'あ'));
  EXPECT_EQ(got.GetItem(1)->FFontData->FFont->Name, u"a" + std::u16string(61, u'あ'));
  EXPECT_EQ(got.GetItem(2)->FFontData->FFont->Name, std::u16string(124, u'b'));
  // All 4095 flat segments come back, so the largest outline survives the round trip.
  EXPECT_EQ(got.GetItem(2)->outLine.size(), 4095u);

  // An outline of 4096 points or a size beyond 16 bits would come back
  // different: nothing is written.
  for (const auto& [points, size] : {std::pair<size_t, int32_t>{4096, 10}, {0, 40000}}) {
    auto bad = std::make_unique<TFontList>();
    bad->Add(MakeChar(u'q', u"Arial", size, 0, points));
    layer.setTextList(std::move(bad));
    TMemoryStream s;
    EXPECT_EQ(WriteTextChunk(s, layer), frChunkSizeMismatch);
    EXPECT_EQ(s.GetSize(), 0);
  }
}

// A text of 4096 points cannot be written, so the save must fail, leave the existing 777-byte file
// unchanged and give exactly one warning.
TEST_F(TextChunks, AFailedTextChunkFailsTheSaveAndKeepsTheOldFile) {
  SEventPaper doc(100, 80);
  ASSERT_EQ(doc.paper.CreateLayer(1, 100, 80, LM_STD, ltText, 255, true), 1);
  auto list = std::make_unique<TFontList>();
  list->Add(MakeChar(u'q', u"Arial", 10, 0, 4096));
  doc.Layer(1).setTextList(std::move(list));
  const std::string path = Path("picture.qri");
  const Bytes old(777, 0x42);
  testsupport::WriteFile(path, old);
  WarningCollector warnings;
  EXPECT_FALSE(SaveDocFile(path, doc.paper, kDocHasLayers | kDocHasThumbnail));
  EXPECT_EQ(ReadFile(path), old);
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_NE(warnings.messages()[0].find("の保存に失敗しました (err=17)"), std::string::npos);
}

}  // namespace
}  // namespace text_chunks_test
