// Text layers drawn again after loading, from their stored outlines alone,
// and the clipboard's record of a text layer read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/paperBuilder.h"
#include "main/docfiles/docHeader.h"
#include "main/docfiles/qriFile.h"
#include "main/docfiles/textChunks.h"
#include "main/fonts/fontEngine.h"
#include "main/layers/Layer.h"
#include "main/layers/clipLayerAttr.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclStream.h"
#include "main/raster/warning.h"
#include "main/system/leBytes.h"
#include "main/text/textData.h"
#include "support/fileTestDir.h"
#include "support/handText.h"
#include "support/textSession.h"

namespace {

using testsupport::CoveredPixels;
using testsupport::TextImagePixels;

using Bytes = std::vector<uint8_t>;

// A font engine with no fonts at all, counting what it is asked.
class CNoFonts final : public TFontEngine {
 public:
  // Each override bumps this counter before answering, so a single call to any font query during
  // the load shows up as a nonzero count at the end of the test.
  int32_t asked = 0;
  uint32_t GlyphIndex(const SFontRequest&, char32_t) override {
    ++asked;
    return kMissingGlyph;
  }
  bool TextMetrics(const SFontRequest&, TEXTMETRICW& AMetrics) override {
    ++asked;
    // The metrics are zeroed even though the call reports failure, so a caller that reads them
    // anyway gets zeros rather than leftovers.
    AMetrics = TEXTMETRICW{};
    return false;
  }
  bool GlyphOutline(const SFontRequest&, char32_t, bool, GLYPHMETRICS&,
                    std::vector<uint8_t>*) override {
    ++asked;
    return false;
  }
  bool GlyphGray(const SFontRequest&, char32_t, bool, GLYPHMETRICS&,
                 std::vector<uint8_t>&) override {
    ++asked;
    return false;
  }
  std::vector<std::u16string> Families(uint16_t) override {
    ++asked;
    return {};
  }
  bool FamilyExists(std::u16string_view, uint16_t) override {
    ++asked;
    return false;
  }
};

// Adds nothing of its own; the saved files go to the paths that CFileTestDir's Path gives.
class TextRedraw : public testsupport::CFileTestDir {};

// A document with horizontal, vertical and pasted text layers, saved and
// loaded with a font engine that has no fonts: every text image comes back
// byte for byte, drawn from the stored outlines.
TEST_F(TextRedraw, TextLayersLoadedWithoutFontsRedrawByteIdenticalTextImages) {
  testsupport::CTextSession session;
  ASSERT_TRUE(session.Record()) << session.failure;
  TPaper& doc = session.paper();
  const std::string path = Path("text.qri");
  // The document is saved with layers, masks and thumbnail, so the load below has to get past all
  // three kinds of chunk.
  ASSERT_TRUE(SaveDocFile(path, doc, kDocHasLayers | kDocHasMasks | kDocHasThumbnail));

  // No font is installed, and none is asked for.
  CNoFonts noFonts;
  // From here on, noFonts is the engine the load can reach; any font lookup it made would raise
  // noFonts.asked.
  const TScopedFontEngine engine(noFonts);
  TPaper back;
  ASSERT_TRUE(papersupport::InstallManagers(back));
  WarningCollector warnings;
  ASSERT_EQ(LoadDocFile(path, back), frSuccess);
  // Only the first message is printed, and only when there is one, so an empty collector is never
  // indexed.
  EXPECT_EQ(warnings.count(), 0) << (warnings.count() ? warnings.messages()[0] : "");
  ASSERT_EQ(back.getLayerCount(), doc.getLayerCount());
  int32_t texts = 0;
  bool vertical = false;
  // Layers are matched by index, so this loop also relies on the load keeping the layer order.
  for (int32_t i = 0; i < doc.getLayerCount(); ++i) {
    SCOPED_TRACE(i);
    const CLayerData& want = *doc.getLayerData(i);
    const CLayerData& got = *back.getLayerData(i);
    ASSERT_EQ(got.isTextLayer(), want.isTextLayer());
    if (!want.isTextLayer()) continue;
    ++texts;
    vertical = vertical || want.textList()->FVert;
    // The original must cover more than 40 pixels; otherwise a redraw that produced nothing could
    // still match an empty original.
    EXPECT_GT(CoveredPixels(want.GetTextImage(0)), 40);
    // Every level of the text image is compared, not just level 0.
    for (int32_t k = 0; k < CLayerData::kLevelCount; ++k)
      EXPECT_EQ(TextImagePixels(got.GetTextImage(k)), TextImagePixels(want.GetTextImage(k)))
          << "level " << k;
  }
  EXPECT_EQ(texts, 3);
  EXPECT_TRUE(vertical);
  // Zero questions to the engine shows that all three layers were drawn from their stored outlines
  // alone.
  EXPECT_EQ(noFonts.asked, 0);
}

// A stored character that cannot be drawn again costs its layer's text (the
// load reports the layer) and nothing else.
TEST_F(TextRedraw, AStoredCharacterThatCannotBeDrawnIsReportedForItsLayer) {
  struct SCase {
    const char* what;
    void (*damage)(uint8_t* chunk);
  };
  const SCase cases[] = {
      {"black box 5000", [](uint8_t* c) { le::Store32(c + 199, 5000); }},
      {"a point that is not a number", [](uint8_t* c) { le::StoreF32(c + 242, std::nanf("")); }},
      {"a glyph placed 4 million pixels out", [](uint8_t* c) { le::Store32(c + 207, 1u << 22); }},
  };
  // Each case saves a fresh document, so one case's damage never carries into the next.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::CTextSession session;
    ASSERT_TRUE(session.Record()) << session.failure;
    const std::string path = Path("damaged.qri");
    ASSERT_TRUE(SaveDocFile(path, session.paper(), kDocHasLayers));
    Bytes file = testsupport::ReadFile(path);
    const char tag[] = "QLCC";
    // The damage offsets count from the first byte of the first "QLCC" tag in the file; later
    // chunks with the same tag are left as they are.
    const auto at = std::search(file.begin(), file.end(), tag, tag + 4);
    ASSERT_NE(at, file.end());
    c.damage(&*at);
    testsupport::WriteFile(path, file);
    TPaper back;
    ASSERT_TRUE(papersupport::InstallManagers(back));
    WarningCollector warnings;
    // The load as a whole still succeeds; the damage only shows up as a warning.
    ASSERT_EQ(LoadDocFile(path, back), frSuccess);
    ASSERT_GE(warnings.count(), 1);
    EXPECT_EQ(warnings.messages()[0], "レイヤーの読み込みに失敗しました (err=11)");
    ASSERT_EQ(back.getLayerCount(), session.paper().getLayerCount());
    // Layer 2 comes back as a layer but with an empty text image.
    EXPECT_EQ(CoveredPixels(back.getLayerData(2)->GetTextImage(0)), 0);
    // The text layers after it are drawn as before.
    EXPECT_EQ(TextImagePixels(back.getLayerData(3)->GetTextImage(0)),
              TextImagePixels(session.paper().getLayerData(3)->GetTextImage(0)));
  }
}

// The record is written twice, once only to learn the length the writer reports and once for the
// bytes, and the two must agree.
Bytes ClipRecord(const CLayerData& ALayer) {
  uint32_t length = 0;
  TMemoryStream measured;
  EXPECT_EQ(WriteClipTextData(measured, ALayer, &length), frSuccess);
  TMemoryStream s;
  EXPECT_EQ(WriteClipTextData(s, ALayer, nullptr), frSuccess);
  Bytes b(size_t(s.GetSize()));
  EXPECT_EQ(b.size(), length);
  EXPECT_TRUE(s.SetPosition(0));
  // An empty record skips ReadBuffer, so it is never asked for zero bytes.
  EXPECT_TRUE(b.empty() || s.ReadBuffer(b.data(), int64_t(b.size())));
  return b;
}

// The clipboard's record of a text layer reads back to the same placement
// and characters, and pasted it draws the same text image.
TEST(TextClipboard, TheRecordOfATextLayerRoundTripsAndPastesTheSameText) {
  testsupport::CTextSession session;
  ASSERT_TRUE(session.Record()) << session.failure;
  const CLayerData& source = *session.paper().getLayerData(3);
  // A vertical layer is chosen so that the vert field of the block is tested with a nonzero value.
  ASSERT_TRUE(source.textList()->FVert);
  const Bytes record = ClipRecord(source);
  const TFontList& want = *source.textList();

  SBlkTextData block;
  TFontList got;
  ASSERT_TRUE(ReadClipTextData(record, block, got));
  EXPECT_EQ(block.pos.x, source.textDstPos().x);
  EXPECT_EQ(block.pos.y, source.textDstPos().y);
  EXPECT_EQ(block.box.w, source.textBox().w);
  EXPECT_EQ(block.count, want.Count());
  EXPECT_EQ(block.align, uint16_t(want.FAlign));
  EXPECT_EQ(block.vert, 1);
  ASSERT_EQ(got.Count(), want.Count());
  for (int32_t i = 0; i < want.Count(); ++i) {
    SCOPED_TRACE(i);
    const TEditTextData& a = *want.GetItem(i);
    const TEditTextData& b = *got.GetItem(i);
    EXPECT_EQ(a.FCharacter, b.FCharacter);
    ASSERT_TRUE(b.FFontData && b.FFontData->FFont);
    EXPECT_EQ(a.FFontData->FFont->Name, b.FFontData->FFont->Name);
    EXPECT_EQ(a.FFontData->FFont->Size, b.FFontData->FFont->Size);
    EXPECT_EQ(a.FFontData->FFont->Charset, b.FFontData->FFont->Charset);
    // Both metric structures are compared byte for byte, so every field of each has to survive the
    // round trip.
    EXPECT_EQ(std::memcmp(&a.FFontData->FTextInfo, &b.FFontData->FTextInfo, sizeof(TEXTMETRICW)),
              0);
    EXPECT_EQ(std::memcmp(&a.FFontData->FGlyphInfo, &b.FFontData->FGlyphInfo, sizeof(GLYPHMETRICS)),
              0);
    EXPECT_EQ(a.FStyleData.color.all, b.FStyleData.color.all);
    EXPECT_EQ(a.FStyleData.antialias, b.FStyleData.antialias);
    ASSERT_EQ(a.outLine.size(), b.outLine.size());
    for (size_t k = 0; k < a.outLine.size(); ++k) {
      EXPECT_EQ(a.outLine[k].startPoint.x, b.outLine[k].startPoint.x);
      EXPECT_EQ(a.outLine[k].startPoint.y, b.outLine[k].startPoint.y);
      EXPECT_EQ(a.outLine[k].endPoint.x, b.outLine[k].endPoint.x);
      EXPECT_EQ(a.outLine[k].endPoint.y, b.outLine[k].endPoint.y);
    }
  }

  // Pasted into another document of the same size, the text is drawn again.
  testsupport::CTextSession other;
  ASSERT_TRUE(other.Record()) << other.failure;
  TPaper& p = other.paper();
  SClipLayerAttr attr;
  attr.header[SClipLayerAttr::kLayerTypeAt] = uint8_t(ltText);
  // The header marks the paste as a text layer at full transparency value 255.
  attr.header[SClipLayerAttr::kTransAt] = 255;
  auto list = std::make_unique<TFontList>();
  // The record is read again into a new list, which is the one handed to the paste.
  ASSERT_TRUE(ReadClipTextData(record, block, *list));
  ASSERT_TRUE(p.eventPasteNewTextLayer(attr, u"", block, list, true));
  // The new layer is reached as the active layer after the paste.
  const CLayerData& pasted = *p.getLayerData(p.ActiveLayer());
  ASSERT_TRUE(pasted.isTextLayer());
  EXPECT_TRUE(pasted.textList()->FVert);
  EXPECT_EQ(TextImagePixels(pasted.GetTextImage(0)), TextImagePixels(source.GetTextImage(0)));
}

// A record is refused, the record and the list untouched, unless its
// characters, their outlines and what their counts pass over lie inside it,
// and it inside the block.
TEST(TextClipboard, DamagedRecordsAreRefused) {
  auto layer = std::make_unique<CLayerData>(0, false);
  ASSERT_TRUE(layer->createLayer(32, 32, LM_STD, ltText));
  layer->setTextList(testsupport::HandText(u"ab"));
  // A 32 x 32 text layer holding "ab" gives a record with exactly two characters.
  const Bytes good = ClipRecord(*layer);
  // The first character's fixed part starts at 48, its outline at 282.
  constexpr size_t kFirst = 48;
  // The first character's outline length is a 16-bit value at 227 bytes into its fixed part; for
  // this text it must be 64.
  const uint32_t outline = le::Load16(&good[kFirst + 227]);
  ASSERT_EQ(outline, 4u * 16);
  // The second character starts after the first one's 234 fixed bytes and its outline: 48 + 234 +
  // 64 = 346.
  const size_t second = kFirst + 234 + outline;
  struct SCase {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  const SCase cases[] = {
      {"another tag", [](Bytes& b) { b[0] = 'X'; }},
      {"no characters: size 40", [](Bytes& b) { le::Store32(&b[4], 40); }},
      {"no characters: count 0", [](Bytes& b) { le::Store32(&b[32], 0); }},
      {"no characters: size 48, count 0",
       [](Bytes& b) {
         // A size of 48 together with a count of 0 means a head with no characters at all.
         le::Store32(&b[4], 48);
         le::Store32(&b[32], 0);
       }},
      {"size past the block", [](Bytes& b) { le::Store32(&b[4], uint32_t(b.size() - 8 + 1)); }},
      {"block shorter than its head", [](Bytes& b) { b.resize(40); }},
      {"one character more than it holds", [](Bytes& b) { le::Store32(&b[32], 3); }},
      {"a count of characters beyond any record",
       [](Bytes& b) { le::Store32(&b[32], 0xFFFFFFFFu); }},
      {"outline past the record",
       [=](Bytes& b) { le::Store16(&b[second + 227], uint16_t(outline + 16)); }},
      {"outline length not whole points",
       [=](Bytes& b) { le::Store16(&b[kFirst + 227], uint16_t(outline - 4)); }},
      {"skip past the record",
       [=](Bytes& b) {
         // On the second character, counts of 1 and 1 pass over one byte, and that byte lies
         // beyond the record's end.
         le::Store16(&b[second + 229], 1);
         le::Store16(&b[second + 231], 1);
       }},
      {"skip of the largest counts",
       [=](Bytes& b) {
         // 0xFFFF times 0xFFFF is 4294836225, which still fits in 32 bits but passes far beyond
         // the record.
         le::Store16(&b[kFirst + 229], 0xFFFF);
         le::Store16(&b[kFirst + 231], 0xFFFF);
       }},
      {"face name longer than its field", [=](Bytes& b) { b[kFirst + 2] = 125; }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = good;
    c.damage(b);
    SBlkTextData block;
    // -7 and the single 'z' act as markers: a refused record must leave both exactly as they were.
    block.count = -7;
    TFontList list;
    list.Add(testsupport::HandChar(u'z', 0xFF000000u));
    EXPECT_FALSE(ReadClipTextData(b, block, list));
    EXPECT_EQ(block.count, -7);
    EXPECT_EQ(list.Count(), 1);
  }
  // Bytes the counts pass over inside the record are passed over.
  Bytes padded = good;
  // Six 0xEE bytes go in right before the second character, at byte 346.
  padded.insert(padded.begin() + std::ptrdiff_t(second), 6, 0xEE);
  // The size at byte 4 counts the bytes after the first 8, so it grows by the six bytes inserted.
  le::Store32(&padded[4], le::Load32(&padded[4]) + 6);
  // Counts of 2 and 3 on the first character pass over 2 × 3 = 6 bytes, exactly the padding
  // inserted.
  le::Store16(&padded[kFirst + 229], 2);
  le::Store16(&padded[kFirst + 231], 3);
  SBlkTextData block;
  TFontList list;
  ASSERT_TRUE(ReadClipTextData(padded, block, list));
  ASSERT_EQ(list.Count(), 2);
  // The second character is still 'b', which shows the reader resumed right after the skipped
  // bytes.
  EXPECT_EQ(list.GetItem(1)->FCharacter, u'b');
  EXPECT_EQ(block.count, 2);
}

}  // namespace
