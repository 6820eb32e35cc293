#include "main/text/textData.h"

#include <gtest/gtest.h>

#include <memory>

#include "main/text/textGlyphs.h"

namespace {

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
  EXPECT_EQ(MakeList(u"ab\r\nc")->getText(), "abc");
  // "あ" and a surrogate pair (U+1F600).
  EXPECT_EQ(MakeList(u"\u3042\U0001F600")->getText(), "\xE3\x81\x82\xF0\x9F\x98\x80");
  // A lone surrogate is replaced, not passed on as broken UTF-8.
  const char16_t lone[] = {u'x', char16_t(0xD800), u'y', 0};
  EXPECT_EQ(MakeList(lone)->getText(), "x\xEF\xBF\xBDy");
  EXPECT_EQ(MakeList(u"")->getText(), "");
}

TEST(TextData, CopyAllIsDeepAndAbsentSourceChangesNothing) {
  auto src = MakeList(u"ab");
  src->FAlign = taRight;
  src->FVert = true;
  src->FMask = true;
  auto dst = MakeList(u"xyz");
  dst->copyAll(src.get());
  ASSERT_EQ(dst->Count(), 2);
  EXPECT_EQ(dst->FAlign, taRight);
  EXPECT_TRUE(dst->FVert);
  EXPECT_TRUE(dst->FMask);
  EXPECT_NE(dst->GetItem(0), src->GetItem(0));
  src->GetItem(0)->FCharacter = u'q';
  src->GetItem(0)->FStyleData.kerning = 5;
  EXPECT_EQ(dst->GetItem(0)->FCharacter, u'a');
  EXPECT_EQ(dst->GetItem(0)->FStyleData.kerning, 0);
  EXPECT_EQ(dst->GetItem(1)->FStyleData.color.all, 0xFF000000u | u'b');

  dst->copyAll(nullptr);
  EXPECT_EQ(dst->Count(), 2);
  EXPECT_EQ(dst->FAlign, taRight);
  dst->copyAll(dst.get());
  EXPECT_EQ(dst->Count(), 2);
  EXPECT_EQ(dst->GetItem(2), nullptr);
  EXPECT_EQ(dst->GetItem(-1), nullptr);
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
  copy.FFontData->initFontStyle();
  EXPECT_EQ(copy.FFontData->FFont->Style, 0);
  // A copy from an entry without a font has none either.
  copy.copy(TEditTextData{});
  EXPECT_EQ(copy.FFontData, nullptr);
  EXPECT_TRUE(copy.outLine.empty());
}

TEST(TextDataNotBuiltYet, CoverageImagesAreNotRebuiltFromOutlines) {
  auto list = MakeList(u"ab");
  list->GetItem(0)->outLine = {SApproximateCurve{{0, 0}, {8, 8}}};
  EXPECT_FALSE(RebuildTextMasks(*list, false));
}

TEST(TextDataNotBuiltYet, AListOnlyOwnsCopiesAndMeasuresItsEntries) {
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

}  // namespace
