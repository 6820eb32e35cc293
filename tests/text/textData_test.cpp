/*
 * Tests the text list and its entries: turning the stored UTF-16 characters into UTF-8 text, deep
 * copies of whole lists and single entries, coverage images rebuilt from stored outlines,
 * replacing entries, changing font size over an index range, and reading the layout cell. MakeList
 * builds most starting lists. It makes one entry per UTF-16 unit, with a colour derived from the
 * character so copied entries can be told apart. Coverage builds filled channels for the
 * image-copy cases. Each test builds its own lists, so no state is shared between tests.
 */
#include "main/text/textData.h"

#include <gtest/gtest.h>

#include <memory>

#include "main/text/textGlyphs.h"

namespace text_data_test {
namespace {

// A surrogate pair becomes two entries, as does "\r\n". The colour is opaque alpha OR'd with the
// character code, so 'b' (0x62) gives 0xFF000062.
std::unique_ptr<TFontList> MakeList(std::u16string_view chars) {
  auto list = std::make_unique<TFontList>();
  for (char16_t c : chars) {
    auto e = std::make_unique<TEditTextData>();
    e->FCharacter = c;
    e->FStyleData.color.all = 0xFF000000u | c;
    list->Add(std::move(e));
  }
  return list;
}

TEST(TextData, GetTextLeavesOutLineBreaksAndGivesUtf8) {
  // The two line-break entries are dropped and only a, b and c are encoded.
  EXPECT_EQ(MakeList(u"ab\r\nc")->getText(), "abc");
  // "あ" and a surrogate pair (U+1F600).
  EXPECT_EQ(MakeList(u"\u3042\U0001F600")->getText(), "\xE3\x81\x82\xF0\x9F\x98\x80");
  // A lone surrogate is replaced, not passed on as broken UTF-8.
  const char16_t lone[] = {u'x', char16_t(0xD800), u'y', 0};
  // The lone 0xD800 comes out as U+FFFD, encoded as EF BF BD, between the x and the y.
  EXPECT_EQ(MakeList(lone)->getText(), "x\xEF\xBF\xBDy");
  EXPECT_EQ(MakeList(u"")->getText(), "");
}

TEST(TextData, CopyAllIsDeepAndAbsentSourceChangesNothing) {
  auto src = MakeList(u"ab");
  src->FAlign = taRight;
  src->FVert = true;
  src->FMask = true;
  auto dst = MakeList(u"xyz");
  // The target's three entries give way to copies of the source's two, and the alignment, vertical
  // and mask flags come along.
  dst->copyAll(src.get());
  ASSERT_EQ(dst->Count(), 2);
  EXPECT_EQ(dst->FAlign, taRight);
  EXPECT_TRUE(dst->FVert);
  EXPECT_TRUE(dst->FMask);
  // The entries are separate objects, so the edits to the source below must not reach the target.
  EXPECT_NE(dst->GetItem(0), src->GetItem(0));
  src->GetItem(0)->FCharacter = u'q';
  src->GetItem(0)->FStyleData.kerning = 5;
  EXPECT_EQ(dst->GetItem(0)->FCharacter, u'a');
  EXPECT_EQ(dst->GetItem(0)->FStyleData.kerning, 0);
  EXPECT_EQ(dst->GetItem(1)->FStyleData.color.all, 0xFF000000u | u'b');

  // With a null source the list keeps its entries and flags.
  dst->copyAll(nullptr);
  EXPECT_EQ(dst->Count(), 2);
  EXPECT_EQ(dst->FAlign, taRight);
  // Copying from itself still leaves two entries rather than emptying or doubling the list.
  dst->copyAll(dst.get());
  EXPECT_EQ(dst->Count(), 2);
  // Indices past either end give null instead of failing.
  EXPECT_EQ(dst->GetItem(2), nullptr);
  EXPECT_EQ(dst->GetItem(-1), nullptr);
  // The estimate grows by 4 per entry here: two entries give 8, and the four entries of "a\r\nb"
  // give 16 later.
  EXPECT_EQ(dst->calcMemSize(), 8u);
}

TEST(TextData, AnEntryCopiesItsFontMetricsStyleAndOutlineDeeply) {
  TEditTextData src;
  src.FCharacter = u'z';
  src.FIsSelect = true;
  src.FStyleData = SStyleData{.kerning = -2,
                              .leading = 7,
                              .color = sBGRA{},
                              .border = true,
                              .outline = true,
                              .antialias = false};
  src.FStyleData.color.all = 0x80112233u;
  TFont font;
  font.Name = u"ＭＳ 明朝";
  font.Size = 24;
  font.Style = fsBold | fsItalic;
  src.FFontData = std::make_unique<TFontData>(font);
  src.FFontData->FTextInfo.tmAscent = 21;
  src.FFontData->FGlyphInfo.gmCellIncX = -4;
  src.outLine = {SApproximateCurve{{1, 2}, {3, 4}}, SApproximateCurve{{3, 4}, {5, 6}}};
  TEditTextData copy;
  // The source's font size and outline are changed after this copy, so equal values below prove
  // the font object and curves were duplicated.
  copy.copy(src);
  src.FFontData->FFont->Size = 9;
  src.outLine[0].startPoint.x = 100;
  EXPECT_EQ(copy.FCharacter, u'z');
  EXPECT_TRUE(copy.FIsSelect);
  EXPECT_EQ(copy.FStyleData.kerning, -2);
  EXPECT_EQ(copy.FStyleData.leading, 7);
  EXPECT_EQ(copy.FStyleData.color.all, 0x80112233u);
  EXPECT_TRUE(copy.FStyleData.border);
  EXPECT_TRUE(copy.FStyleData.outline);
  EXPECT_FALSE(copy.FStyleData.antialias);
  ASSERT_TRUE(copy.FFontData && copy.FFontData->FFont);
  EXPECT_NE(copy.FFontData->FFont.get(), src.FFontData->FFont.get());
  EXPECT_EQ(copy.FFontData->FFont->Name, u"ＭＳ 明朝");
  EXPECT_EQ(copy.FFontData->FFont->Size, 24);
  EXPECT_EQ(copy.FFontData->FTextInfo.tmAscent, 21);
  EXPECT_EQ(copy.FFontData->FGlyphInfo.gmCellIncX, -4);
  ASSERT_EQ(copy.outLine.size(), 2u);
  EXPECT_EQ(copy.outLine[0].startPoint.x, 1.0f);
  EXPECT_EQ(copy.outLine[1].endPoint.y, 6.0f);
  // Although bold and italic were copied, initFontStyle resets the copy's style to 0.
  copy.FFontData->initFontStyle();
  EXPECT_EQ(copy.FFontData->FFont->Style, 0);
  // A copy from an entry without a font has none either.
  copy.copy(TEditTextData{});
  EXPECT_EQ(copy.FFontData, nullptr);
  EXPECT_TRUE(copy.outLine.empty());
}

TEST(TextData, CoverageImagesAreRebuiltFromStoredOutlines) {
  // a: a stored box of 6 x 8 samples in a 7 x 4 black box; b: no outline.
  auto list = MakeList(u"a\r\nb");
  // Entries 0 and 3 are 'a' and 'b'; 1 and 2 are the line break and get no font.
  for (int32_t i : {0, 3}) {
    TEditTextData& e = *list->GetItem(i);
    TFont font;
    font.Size = 12;
    e.FFontData = std::make_unique<TFontData>(font);
    e.FFontData->FGlyphInfo.gmBlackBoxX = 7;
    e.FFontData->FGlyphInfo.gmBlackBoxY = 4;
  }
  list->GetItem(0)->outLine = {SApproximateCurve{{0, 0}, {5, 0}}, SApproximateCurve{{5, 0}, {5, 8}},
                               SApproximateCurve{{5, 8}, {0, 8}},
                               SApproximateCurve{{0, 8}, {0, 0}}};
  ASSERT_TRUE(RebuildTextMasks(*list, false));
  const TChannel* a = list->GetItem(0)->FMask.get();
  const TChannel* b = list->GetItem(3)->FMask.get();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Both images are expected to be 10 by 6. In a's image, column 0 of row 5 is partly covered at
  // 191, while row 4 stays 0.
  EXPECT_EQ(a->Width(), 10);
  EXPECT_EQ(a->Height(), 6);
  EXPECT_EQ(a->getColor(0, 5), 191);
  EXPECT_EQ(a->getColor(0, 4), 0);
  sRect r{};
  // b has no outline, so its image holds no covered pixel for findRect to bound.
  EXPECT_FALSE(b->findRect(r));
  EXPECT_EQ(b->Width(), 10);
  // The line-break entries have no font and are left without an image.
  EXPECT_EQ(list->GetItem(1)->FMask, nullptr);
  EXPECT_EQ(list->GetItem(2)->FMask, nullptr);
}

TEST(TextData, AnEmptyListAndItsMemoryEstimate) {
  TFontList list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.calcMemSize(), 0u);
  EXPECT_EQ(list.FAlign, taLeft);
  EXPECT_FALSE(list.FVert);
  EXPECT_FALSE(list.FMask);
  auto filled = MakeList(u"a\r\nb");
  EXPECT_EQ(filled->calcMemSize(), 16u);
  filled->Clear();
  EXPECT_EQ(filled->Count(), 0);
  EXPECT_EQ(filled->getText(), "");
}

std::unique_ptr<TChannel> Coverage(int32_t w, int32_t h, uint8_t v) {
  auto c = std::make_unique<TChannel>();
  // A zero or negative size leaves the channel unsized, which gives the "empty image" case.
  if (w > 0 && h > 0) {
    EXPECT_TRUE(c->Resize(w, h));
    c->PixelFill(v);
  }
  return c;
}

TEST(TextData, ACopyTakesTheCoverageImageOnlyWhenItHasPixels) {
  struct Case {
    // A negative width means the source gets no image at all.
    int32_t srcW, srcH;  // -1: the source has no image
    int32_t wantW, wantH;
    uint8_t want;
  };
  // The target starts with a 4 x 2 image of 9.
  const Case cases[] = {
      {-1, -1, 4, 2, 9},  // no image: the target's own stays
      {0, 0, 4, 2, 9},    // an empty image: the same
      {6, 3, 6, 3, 200},  // an image: copied, resized
  };
  for (const Case& c : cases) {
    TEditTextData src;
    if (c.srcW >= 0) src.FMask = Coverage(c.srcW, c.srcH, 200);
    TEditTextData dst;
    dst.FMask = Coverage(4, 2, 9);
    ASSERT_TRUE(dst.copy(src));
    ASSERT_TRUE(dst.FMask);
    EXPECT_EQ(dst.FMask->Width(), c.wantW);
    EXPECT_EQ(dst.FMask->Height(), c.wantH);
    // The bottom-right pixel shows whether the target kept its own 9 or took the source's 200.
    EXPECT_EQ(dst.FMask->getColor(c.wantW - 1, c.wantH - 1), c.want);
    // Only when the source has pixels must the target own a separate copy of them.
    if (src.FMask && src.FMask->Width() > 0) {
      EXPECT_NE(dst.FMask.get(), src.FMask.get());
    }
  }
  // A target without an image gets one made.
  TEditTextData src;
  src.FMask = Coverage(2, 2, 77);
  TEditTextData dst;
  ASSERT_TRUE(dst.copy(src));
  ASSERT_TRUE(dst.FMask);
  EXPECT_EQ(dst.FMask->getColor(1, 0), 77);
}

TEST(TextData, ReplaceDataHandsBackACopyOfTheReplacedEntry) {
  auto list = MakeList(u"abc");
  list->GetItem(1)->FMask = Coverage(2, 2, 5);
  auto put = std::make_unique<TEditTextData>();
  put->FCharacter = u'x';
  TEditTextData* putAt = put.get();
  // The new entry takes index 1, and the old 'b' comes back as a copy that still carries its
  // image.
  auto old = list->replaceData(1, std::move(put));
  ASSERT_TRUE(old);
  EXPECT_EQ(old->FCharacter, u'b');
  ASSERT_TRUE(old->FMask);
  EXPECT_EQ(old->FMask->getColor(0, 0), 5);
  // The list holds the very object passed in, not a copy of it.
  EXPECT_EQ(list->GetItem(1), putAt);
  EXPECT_EQ(list->getText(), "axc");
  // Outside the list, or nothing to put: the list is as it was.
  for (int32_t index : {-1, 3}) {
    EXPECT_EQ(list->replaceData(index, std::make_unique<TEditTextData>()), nullptr);
  }
  // A null entry is refused and returns null, leaving "axc" unchanged.
  EXPECT_EQ(list->replaceData(0, nullptr), nullptr);
  EXPECT_EQ(list->getText(), "axc");
}

TEST(TextData, ChangeFontSizeAndTheLayoutCell) {
  auto list = MakeList(u"abcd");
  for (int32_t i = 0; i < 4; ++i) {
    TFont font;
    font.Size = 10;
    list->GetItem(i)->FFontData = std::make_unique<TFontData>(font);
    TEXTMETRICW& tm = list->GetItem(i)->FFontData->FTextInfo;
    tm.tmAscent = 20 + i;
    tm.tmDescent = 5;
    tm.tmInternalLeading = 3;
    tm.tmMaxCharWidth = 30;
  }
  const auto sizes = [&] {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < 4; ++i) v.push_back(list->GetItem(i)->FFontData->FFont->Size);
    return v;
  };
  struct Range {
    int32_t first, last;
    std::vector<int32_t> want;
  };
  // The ranges apply in turn to one list, so each expected row includes earlier changes. {2, 4}
  // runs past the end, and even entries 2 and 3 stay untouched.
  const Range ranges[] = {
      {1, 2, {10, 12, 12, 10}}, {3, 3, {10, 12, 12, 12}},
      {2, 4, {10, 12, 12, 12}},  // past the last entry: nothing
      {2, 1, {10, 12, 12, 12}},  // first after last: nothing
      {-1, 0, {10, 12, 12, 12}},
  };
  for (const Range& r : ranges) {
    list->changeFontSize(12, r.first, r.last);
    EXPECT_EQ(sizes(), r.want) << r.first << ".." << r.last;
  }
  const auto cell = [&](int32_t i) {
    const sSize s = list->getFontSize(i);
    return std::pair{s.x, s.y};
  };
  // Horizontally, entry 1's cell is its max character width by its ascent: 30 by 21.
  EXPECT_EQ(cell(1), std::pair(30, 21));
  list->FVert = true;
  // Vertically, the descent is added and the internal leading subtracted: 21 + 5 - 3 = 23.
  EXPECT_EQ(cell(1), std::pair(30, 21 + 5 - 3));
  // An index past the end or below zero gives an empty cell.
  EXPECT_EQ(cell(4), std::pair(0, 0));
  EXPECT_EQ(cell(-1), std::pair(0, 0));
}

}  // namespace
}  // namespace text_data_test
