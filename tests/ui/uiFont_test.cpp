/*
 * Tests SelectUIFont and FontFamilyExists against a fake text layer whose face list is given per
 * case. The layer records the character set of each lookup in FCharsets, and ScopedTextLayer
 * installs it, or no layer, for one scope.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "main/ui/uiText.h"
#include "support/scopedLayers.h"

namespace {

using testsupport::FaceListLayer;
using testsupport::ScopedTextLayer;

const std::u16string kGothic = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";

TEST(SelectUIFont, TakesTheFirstFaceThatExists) {
  struct Case {
    std::set<std::u16string> faces;
    bool found;
    std::u16string name;
    int32_t height;
  };
  // Rows give the installed faces, whether a face is found, and the name and height then expected.
  // std::set sorts the faces, so the winner comes from the function's own preference: for example,
  // Tahoma beats both Arial and MS UI Gothic, and Arial beats IPAPGothic.
  const Case cases[] = {
      {{u"MS UI Gothic"}, true, u"MS UI Gothic", 12},
      {{u"Arial", u"MS UI Gothic", u"Tahoma"}, true, u"Tahoma", 11},
      {{u"Arial", u"Microsoft Sans Serif"}, true, u"Microsoft Sans Serif", 11},
      {{kGothic, u"Arial"}, true, kGothic, 12},
      {{u"Arial", u"IPAPGothic"}, true, u"Arial", 11},
      {{u"IPAPGothic", u"DejaVu Sans"}, true, u"IPAPGothic", 12},
      // None of them: only the character set changes.
      {{u"DejaVu Sans"}, false, u"Kept", 17},
      {{}, false, u"Kept", 17},
  };
  for (const Case& c : cases) {
    FaceListLayer layer(c.faces);
    ScopedTextLayer installed(&layer);
    TUIFont font;
    // Preset fields show what gets written: Name and Height only when a face is found, Charset
    // always, Bold never.
    font.Name = u"Kept";
    font.Height = 17;
    font.Bold = true;
    EXPECT_EQ(SelectUIFont(font, SHIFTJIS_CHARSET), c.found);
    EXPECT_EQ(font.Name, c.name);
    EXPECT_EQ(font.Height, c.height);
    EXPECT_EQ(font.Charset, SHIFTJIS_CHARSET);
    EXPECT_TRUE(font.Bold);
    // Every face was asked for the font's character set.
    ASSERT_FALSE(layer.FCharsets.empty());
    for (uint8_t charset : layer.FCharsets)
      EXPECT_EQ(charset, SHIFTJIS_CHARSET);
  }
}

TEST(SelectUIFont, WithoutATextLayerNoFaceExists) {
  ScopedTextLayer none(nullptr);
  EXPECT_FALSE(FontFamilyExists(u"Tahoma", DEFAULT_CHARSET));
  TUIFont font;
  font.Name = u"Kept";
  EXPECT_FALSE(SelectUIFont(font, SHIFTJIS_CHARSET));
  EXPECT_EQ(font.Name, u"Kept");
  EXPECT_EQ(font.Charset, SHIFTJIS_CHARSET);
}

TEST(FontFamilyExists, AsksTheInstalledLayer) {
  FaceListLayer layer({u"Arial"});
  ScopedTextLayer installed(&layer);
  EXPECT_TRUE(FontFamilyExists(u"Arial", DEFAULT_CHARSET));
  EXPECT_FALSE(FontFamilyExists(u"Tahoma", DEFAULT_CHARSET));
  // Each FontFamilyExists call makes one lookup and passes its character set through.
  EXPECT_EQ(layer.FCharsets, (std::vector<uint8_t>{DEFAULT_CHARSET, DEFAULT_CHARSET}));
}

}  // namespace
