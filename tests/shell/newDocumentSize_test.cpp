/*
 * Checks the new-document size model without any window. The free functions map size kinds to list
 * positions and back, with separator rows between the groups. Each test builds a TNewDocumentModel
 * from empty user presets and starts it, either fresh or from a clipboard picture size. It then
 * drives the model through list picks, typed numbers, unit changes and orientation changes.
 * Finally it reads back the chosen kind, pixel sizes, resolution and units to pin down how those
 * inputs interact.
 */
#include "main/shell/newDocumentSize.h"

#include <gtest/gtest.h>

namespace {

// Gives each model its own default-constructed user presets, so an edit made in one test cannot
// reach another.
TNewDocumentModel::TUserSizes FreshUsers() {
  return {};
}

// Each listed kind must sit at its position and map back to the same kind.
TEST(NewDocumentSize, ListPositionsAndSeparators) {
  struct {
    TDocumentSizeType kind;
    int32_t pos;
  } cases[] = {{dstCustom, 0}, {dstUser1, 2}, {dstUser5, 6}, {dstQVGA, 8}, {dstUXGA, 13},
               {dstA6, 15},    {dstA4, 17},   {dstB6, 19},   {dstP4, 37},  {dstJP_POSTCARD, 39},
               {dstLEGAL, 41}, {dstL, 43},    {dst11x14, 49}};
  for (const auto& c : cases) {
    EXPECT_EQ(DocumentSizeToListPos(c.kind), c.pos) << int(c.kind);
    TDocumentSizeType back = dstCustom;
    ASSERT_TRUE(ListPosToDocumentSize(c.pos, back)) << c.pos;
    EXPECT_EQ(back, c.kind);
  }
  int separators = 0;
  for (int32_t p = 0; p < kDocumentSizeListCount; ++p) {
    TDocumentSizeType k = dstCustom;
    // Every position below kDocumentSizeListCount is either a separator or a kind, never both and
    // never neither, hence the inequality between the two predicates.
    EXPECT_NE(IsDocumentSizeSeparator(p), ListPosToDocumentSize(p, k)) << p;
    separators += IsDocumentSizeSeparator(p) ? 1 : 0;
  }
  // Ten separator rows split the groups; for example position 1 lies between the custom entry at 0
  // and user preset one at 2.
  EXPECT_EQ(separators, 10);
  for (int32_t p : {1, 7, 14, 18, 22, 26, 30, 34, 38, 42})
    EXPECT_TRUE(IsDocumentSizeSeparator(p));
  TDocumentSizeType k = dstCustom;
  // Positions -1 and 50 are outside the list, since 11x14 at 49 is the last listed case, so no
  // kind is produced.
  EXPECT_FALSE(ListPosToDocumentSize(-1, k));
  EXPECT_FALSE(ListPosToDocumentSize(50, k));
  EXPECT_EQ(DocumentSizeText(dstLETTER), "レターサイズ");
  // Width comes first, and each number is printed only with the digits it needs: 11 has no
  // fraction while 8.5 keeps one.
  EXPECT_EQ(DocumentSizeItemText(11, 8.5f, utinch), "11 × 8.5 in");
}

// Without a clipboard picture the model opens on user preset one, with the orientation switch
// disabled.
TEST(NewDocumentSize, OpensOnUserPresetOneOrOnTheClipboardSize) {
  TNewDocumentModel fresh(FreshUsers());
  fresh.Start(false, 0, 0);
  EXPECT_EQ(fresh.SelectedKind(), dstUser1);
  EXPECT_EQ(fresh.PixelWidth(), 640);
  EXPECT_EQ(fresh.PixelHeight(), 480);
  EXPECT_EQ(fresh.Resolution(), 72);
  EXPECT_TRUE(fresh.Transparent());
  EXPECT_FALSE(fresh.OrientationEnabled());

  // A 640 × 480 picture equals the VGA preset, so that kind is chosen in landscape and the caption
  // repeats the picture size.
  TNewDocumentModel clip(FreshUsers());
  clip.Start(true, 640, 480);
  EXPECT_EQ(clip.SelectedKind(), dstVGA);
  EXPECT_TRUE(clip.Horizontal());
  EXPECT_TRUE(clip.OrientationEnabled());
  EXPECT_EQ(clip.GroupCaption(), "画像サイズ ( 640 × 480 px )");

  // A picture whose sides equal the numbers' start values (512) changes no
  // number, yet each side still runs the size update.
  const struct {
    int32_t w, h;
    const char* caption;
  } sizes[] = {
      {512, 512, "画像サイズ ( 512 × 512 px )"},
      {512, 300, "画像サイズ ( 512 × 300 px )"},
      {300, 512, "画像サイズ ( 300 × 512 px )"},
  };
  for (const auto& c : sizes) {
    TNewDocumentModel m(FreshUsers());
    m.Start(true, c.w, c.h);
    EXPECT_EQ(m.GroupCaption(), c.caption);
    EXPECT_EQ(m.PixelWidth(), c.w) << c.caption;
    EXPECT_EQ(m.PixelHeight(), c.h) << c.caption;
    // None of these sizes matches a preset, so the custom entry stays chosen.
    EXPECT_EQ(m.SelectedKind(), dstCustom) << c.caption;
  }
}

TEST(NewDocumentSize, PickingAPresetAgainAfterTypingRestoresIt) {
  TNewDocumentModel m(FreshUsers());
  m.Start(false, 0, 0);
  m.SelectListPos(DocumentSizeToListPos(dstA4));
  ASSERT_EQ(m.SelectedKind(), dstA4);
  const int32_t w = m.PixelWidth();
  const int32_t h = m.PixelHeight();
  // A typed size leaves the preset: the list now shows the custom entry.
  m.NumWidth.SetValue(100);
  ASSERT_EQ(m.SelectedKind(), dstCustom);
  // Selecting the preset again reloads its stored size instead of keeping the typed width of 100.
  m.SelectListPos(DocumentSizeToListPos(dstA4));
  EXPECT_EQ(m.SelectedKind(), dstA4);
  EXPECT_EQ(m.PixelWidth(), w);
  EXPECT_EQ(m.PixelHeight(), h);
}

// At 72 DPI, 842 × 595 pixels is A4 on its side, so typing those numbers into the custom entry
// selects A4 in landscape.
TEST(NewDocumentSize, TypedPixelsMatchAPhysicalPreset) {
  TNewDocumentModel m(FreshUsers());
  m.Start(false, 0, 0);
  m.SelectListPos(0);
  ASSERT_EQ(m.SelectedKind(), dstCustom);
  m.NumWidth.SetValue(842);
  m.NumHeight.SetValue(595);
  EXPECT_EQ(m.SelectedKind(), dstA4);
  EXPECT_TRUE(m.Horizontal());
  EXPECT_EQ(m.Resolution(), 72);
  // One pixel off no longer matches.
  m.NumHeight.SetValue(600);
  EXPECT_EQ(m.SelectedKind(), dstCustom);
  // Back on the custom entry, the orientation switch is disabled again.
  EXPECT_FALSE(m.OrientationEnabled());
}

// A4 is kept in millimetres at 150 DPI; portrait 210 × 297 mm rounds to 1240 × 1754 pixels (210 /
// 25.4 × 150 ≈ 1240.2 and 297 / 25.4 × 150 ≈ 1753.9).
TEST(NewDocumentSize, PortraitA4AtItsResolution) {
  TNewDocumentModel m(FreshUsers());
  m.Start(false, 0, 0);
  m.SelectListPos(DocumentSizeToListPos(dstA4));
  m.SetHorizontal(false);
  EXPECT_EQ(m.SelectedKind(), dstA4);
  EXPECT_FALSE(m.Horizontal());
  EXPECT_EQ(m.WidthUnit(), utmm);
  EXPECT_EQ(m.NumWidth.GetValue(), 210);
  EXPECT_EQ(m.NumHeight.GetValue(), 297);
  EXPECT_EQ(m.Resolution(), 150);
  EXPECT_EQ(m.PixelWidth(), 1240);
  EXPECT_EQ(m.PixelHeight(), 1754);
  EXPECT_EQ(m.WidthFormat(), "%1.6g");
}

// 1000 pixels at 72 DPI is 1000 / 72 × 25.4 ≈ 352.78 mm. Width and height share one unit, so
// setting either unit changes both. Returning to pixels gives exactly 1000, shown with no
// decimals.
TEST(NewDocumentSize, UnitSwitchAndBackKeepsTheTypedValue) {
  TNewDocumentModel m(FreshUsers());
  m.Start(false, 0, 0);
  m.SelectListPos(0);
  m.NumWidth.SetValue(1000);
  m.SetWidthUnit(utmm);
  EXPECT_EQ(m.HeightUnit(), utmm);
  EXPECT_NEAR(m.NumWidth.GetValue(), 352.78f, 0.01f);
  m.SetHeightUnit(utinch);
  EXPECT_EQ(m.WidthUnit(), utinch);
  m.SetWidthUnit(utpixel);
  EXPECT_EQ(m.NumWidth.GetValue(), 1000);
  EXPECT_EQ(m.WidthFormat(), "%1.0f");
}

// At 150 DPI, 100 inches would be 15000 pixels; the width is clamped to 10000 pixels, which is
// 10000 / 150 ≈ 66.6667 inches. The resolution field is bounded to 72..500, so 600 becomes 500.
TEST(NewDocumentSize, ClampAndResolutionRange) {
  TNewDocumentModel m(FreshUsers());
  m.Start(false, 0, 0);
  m.SelectListPos(DocumentSizeToListPos(dstLETTER));
  ASSERT_EQ(m.WidthUnit(), utinch);
  ASSERT_EQ(m.Resolution(), 150);
  m.NumWidth.SetValue(100);
  EXPECT_NEAR(m.NumWidth.GetValue(), 66.6667f, 1e-4f);
  EXPECT_EQ(m.PixelWidth(), 10000);
  m.NumWidth.SetValue(20);
  EXPECT_EQ(m.NumResolution.ValueMin(), 72);
  EXPECT_EQ(m.NumResolution.ValueMax(), 500);
  m.NumResolution.SetValue(600);
  EXPECT_EQ(m.Resolution(), 500);
}

// While a user preset is chosen, edits to unit, width, resolution and transparency are written
// into that preset; user preset three is at index 2.
TEST(NewDocumentSize, EditingAUserPresetChangesIt) {
  TNewDocumentModel m(FreshUsers());
  m.Start(false, 0, 0);
  m.SelectListPos(DocumentSizeToListPos(dstUser3));
  m.SetWidthUnit(utcm);
  m.NumWidth.SetValue(10);
  m.NumResolution.SetValue(300);
  m.SetTransparent(false);
  const TDocumentSizeInfo& u = m.UserSizes()[2];
  EXPECT_EQ(u.Unit, utcm);
  EXPECT_EQ(u.DPI, 300);
  EXPECT_EQ(u.Width, 10);
  EXPECT_FALSE(u.Transparent);
  // A user kind is never swapped for a matching fixed one; the others stay.
  EXPECT_EQ(m.SelectedKind(), dstUser3);
  EXPECT_EQ(m.UserSizes()[0].Width, 640);
  // Coming back shows what was left.
  m.SelectListPos(DocumentSizeToListPos(dstUser1));
  m.SelectListPos(DocumentSizeToListPos(dstUser3));
  EXPECT_EQ(m.WidthUnit(), utcm);
  EXPECT_EQ(m.NumWidth.GetValue(), 10);
  EXPECT_EQ(m.Resolution(), 300);
}

// Moving from 13 down onto the separator at 14 goes on to A6 at 15. Landing on 14 again from 15
// goes back up to UXGA at 13. Position 1, reached from above, falls back to the custom entry at 0.
TEST(NewDocumentSize, SeparatorSkipFollowsTheDirection) {
  TNewDocumentModel m(FreshUsers());
  m.Start(false, 0, 0);
  m.SelectListPos(DocumentSizeToListPos(dstUXGA));  // 13
  m.SelectListPos(14);                              // down onto a separator
  EXPECT_EQ(m.SelectedKind(), dstA6);
  m.SelectListPos(14);  // up onto it
  EXPECT_EQ(m.SelectedKind(), dstUXGA);
  m.SelectListPos(1);
  EXPECT_EQ(m.SelectedKind(), dstCustom);
}

// Backslash, slash, colon, asterisk, question mark, double quote, angle brackets and bar are
// dropped. Dots, spaces, hyphen, underscore and CJK characters are kept, so a leading ".."
// survives.
TEST(NewDocumentSize, ForbiddenNameCharacters) {
  EXPECT_EQ(RemoveForbiddenNameChars("a:b"), "ab");
  EXPECT_EQ(RemoveForbiddenNameChars(R"(..\/x:*?"<>|y)"), "..xy");
  EXPECT_EQ(RemoveForbiddenNameChars("画像 1"), "画像 1");
  for (char32_t c : std::u32string(U"\\/:*?\"<>|"))
    EXPECT_TRUE(IsForbiddenNameChar(c));
  for (char32_t c : std::u32string(U"a .-_画"))
    EXPECT_FALSE(IsForbiddenNameChar(c));
}

}  // namespace
