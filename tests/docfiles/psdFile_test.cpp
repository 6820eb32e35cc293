/*
 * Tests PSD import and export. LoadPsdFile builds layers and masks in a TPaper from bytes made by
 * MakePsd plans, and SavePsdFile writes documents that CPsdReader and LoadPsdFile read back.
 * Import tests write the bytes into the fixture's directory and load them into a paper whose
 * managers were installed beforehand. Round-trip tests build a document in an SEventPaper, save
 * it, load it into the fixture's paper, and compare field by field and pixel by pixel. Other tests
 * cover LoadPSDFileEx previews, error codes for damaged or unsupported files, PsdExportErrorCode's
 * mapping, and loading every 4-byte truncation of an export.
 */
#include "bench/support/paperBuilder.h"
#include "main/docfiles/psdFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/imaging/psdCodec.h"
#include "main/imaging/psdImage.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "main/rulers/rulerData.h"
#include "paper/paperEventTestPaper.h"
#include "support/fileTestDir.h"
#include "support/psdBytes.h"

namespace psd_file_test {
namespace {

using testsupport::MakePsd;
using testsupport::PsdBytes;
using testsupport::ReadFile;
using testsupport::SEventPaper;
using testsupport::SPsdFilePlan;
using testsupport::SPsdLayerPlan;
using testsupport::WriteFile;

struct SFreshPaper {
  SFreshPaper() {
    // EXPECT rather than ASSERT, because a constructor cannot return early; a failure is still
    // reported.
    EXPECT_TRUE(papersupport::InstallManagers(paper));
  }
  TPaper paper;
};

PsdBytes Fill(size_t n, uint8_t v) { return PsdBytes(n, v); }

// A 4 x 2 RGB file with one opaque layer of the document's size.
SPsdFilePlan OneLayerPlan() {
  SPsdFilePlan p;
  SPsdLayerPlan l;
  l.right = 4;
  l.bottom = 2;
  // Channel id c is filled with 10 + c, so every layer pixel reads 0x0A0B0C, and there is no
  // transparency channel.
  for (int16_t id : {0, 1, 2}) l.channels.push_back({id, 1, Fill(8, uint8_t(10 + id)), {}});
  p.layers = {l};
  for (int c = 0; c < 3; ++c) p.merged.push_back(Fill(8, 0));
  return p;
}

// The colour of paper pixel (x, y) of a layer.
Cardinal PaperPixel(const CLayerData& layer, int32_t x, int32_t y) {
  // Adds the layer's viewPos because the layer image can be larger than the paper and offset from
  // it. For example, with viewPos (10, 5), paper (1, 0) reads image (11, 5).
  return layer.Image()->getColor(x + layer.viewPos.x, y + layer.viewPos.y);
}

class PsdFile : public testsupport::CFileTestDir {
 protected:
  int32_t Load(const PsdBytes& bytes) {
    WriteFile(Path("in.psd"), bytes);
    // Returns LoadPsdFile's code; 0 is success.
    return LoadPsdFile(Path("in.psd"), doc_.paper);
  }
  SFreshPaper doc_;
  // Collects the warnings raised while the fixture lives; the round-trip test expects none.
  WarningCollector warnings_;
};

TEST_F(PsdFile, GrayscaleImportsWithEqualRedGreenAndBlue) {
  SPsdFilePlan p;
  p.mode = 1;
  p.channels = 1;
  SPsdLayerPlan l;
  l.right = 4;
  l.bottom = 2;
  PsdBytes gray = {0, 40, 80, 120, 160, 200, 240, 255};
  // Channel -1 is the transparency channel, filled opaque.
  l.channels.push_back({-1, 1, Fill(8, 255), {}});
  l.channels.push_back({0, 1, gray, {}});
  l.legacyName = "g";
  p.layers = {l};
  p.merged.push_back(Fill(8, 0));
  ASSERT_EQ(Load(MakePsd(p)), 0);
  ASSERT_EQ(doc_.paper.getLayerCount(), 1);
  const CLayerData& layer = *doc_.paper.getLayerData(0);
  for (int32_t i = 0; i < 8; ++i) {
    const uint32_t v = gray[size_t(i)];
    // Byte i is paper pixel (i % 4, i / 4), and gray v is copied into red, green and blue; for
    // example, 40 becomes 0xFF282828.
    EXPECT_EQ(PaperPixel(layer, i % 4, i / 4), 0xFF000000u | v << 16 | v << 8 | v) << i;
  }
}

TEST_F(PsdFile, WithoutLayersTheMergedPictureBecomesTheBackground) {
  struct Case {
    const char* what;
    uint16_t mode, depth, channels;
    std::vector<PsdBytes> planes;
    std::vector<Cardinal> expect;  // the first row
  };
  const Case cases[] = {
      {"RGB", 3, 8, 3, {Fill(8, 0x11), Fill(8, 0x22), Fill(8, 0x33)},
       {0xFF112233u, 0xFF112233u, 0xFF112233u, 0xFF112233u}},
      {"gray", 1, 8, 1, {Fill(8, 0x44)}, {0xFF444444u, 0xFF444444u, 0xFF444444u, 0xFF444444u}},
      // Rows of one byte; a set bit is black.
      {"1-bit", 0, 1, 1, {PsdBytes{0xA0, 0x00}}, {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SFreshPaper fresh;
    SPsdFilePlan p;
    p.mode = c.mode;
    p.depth = c.depth;
    p.channels = c.channels;
    p.merged = c.planes;
    p.mergedCompression = 1;
    WriteFile(Path("m.psd"), MakePsd(p));
    ASSERT_EQ(LoadPsdFile(Path("m.psd"), fresh.paper), 0);
    ASSERT_EQ(fresh.paper.getLayerCount(), 1);
    const CLayerData& layer = *fresh.paper.getLayerData(0);
    // With no layer records, the single layer built from the merged picture carries this caption.
    EXPECT_EQ(layer.Caption(), "(背景)");
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(PaperPixel(layer, x, 0), c.expect[size_t(x)]) << x;
  }
}

TEST_F(PsdFile, DissolveImportsAsDitherAndExportsBackAsDissolve) {
  SPsdFilePlan p = OneLayerPlan();
  p.layers[0].key = "diss";
  p.layers[0].opacity = 128;
  ASSERT_EQ(Load(MakePsd(p)), 0);
  CLayerData& layer = *doc_.paper.getLayerData(0);
  // Dissolve moves the file opacity into the dither value: layer opacity becomes 255, dithering is
  // enabled at 128, and the mode is standard.
  EXPECT_EQ(layer.Opacity(), 255);
  EXPECT_TRUE(layer.ditherEnable);
  EXPECT_EQ(layer.dither, 128);
  EXPECT_EQ(layer.Mode(), LM_STD);

  // The final true allows overwriting; ErrorCodes shows that false fails on an existing file.
  ASSERT_EQ(SavePsdFile(Path("out.psd"), doc_.paper, 6, true), 0);
  CPsdReader reader;
  ASSERT_EQ(reader.Open(ReadFile(Path("out.psd")), 10000), IMKDLLERR_NOTHING);
  SPsdLayerRecord r;
  ASSERT_EQ(reader.ReadLayer(0, r), IMKDLLERR_NOTHING);
  // On export, the dither value goes back into the record's opacity under the dissolve key.
  EXPECT_EQ(std::string(r.key.data(), 4), "diss");
  EXPECT_EQ(r.opacity, 128);
}

TEST_F(PsdFile, LayerAboveAndLeftOfTheDocumentGetsItsViewPosition) {
  SPsdFilePlan p = OneLayerPlan();
  SPsdLayerPlan& l = p.layers[0];
  l.left = -10;
  l.top = -5;
  l.right = 2;
  l.bottom = 1;
  l.channels.clear();
  // The rectangle spans 12 x 6 pixels, from (-10, -5) to (2, 1), so each plane holds 72 bytes.
  PsdBytes red(12 * 6, 0);
  // The last byte is rectangle pixel (11, 5), which is paper (11 - 10, 5 - 5) = (1, 0).
  red.back() = 0x77;  // paper pixel (1, 0)
  l.channels.push_back({0, 1, red, {}});
  l.channels.push_back({-1, 0, Fill(12 * 6, 200), {}});
  ASSERT_EQ(Load(MakePsd(p)), 0);
  const CLayerData& layer = *doc_.paper.getLayerData(0);
  EXPECT_EQ(layer.viewPos.x, 10);
  EXPECT_EQ(layer.viewPos.y, 5);
  // The box covers the rectangle and the whole document.
  EXPECT_EQ(layer.Image()->Width(), 14);
  EXPECT_EQ(layer.Image()->Height(), 7);
  // Green and blue were not in the file and keep the new layer's white.
  EXPECT_EQ(PaperPixel(layer, 1, 0), 0xC877FFFFu);
  // Outside the rectangle the layer is transparent.
  EXPECT_EQ(PaperPixel(layer, 3, 1) >> 24, 0u);
}

TEST_F(PsdFile, LayerFieldsAndTitles) {
  SPsdFilePlan p = OneLayerPlan();
  SPsdLayerPlan base = p.layers[0];
  p.layers.clear();
  struct Case {
    const char* what;
    void (*change)(SPsdLayerPlan&);
    std::string title;
  };
  const Case cases[] = {
      {"unnamed background", [](SPsdLayerPlan&) {}, "(*背景)"},
      {"unnamed with an ID", [](SPsdLayerPlan& l) { l.id = 7; }, "(レイヤー 7)"},
      {"unnamed without an ID", [](SPsdLayerPlan&) {}, "(*レイヤー 2)"},
      // "赤" in the system code page.
      {"legacy name", [](SPsdLayerPlan& l) { l.legacyName = "\x90\xd4"; }, "赤"},
      {"Unicode name first",
       [](SPsdLayerPlan& l) {
         l.legacyName = "x";
         l.withUnicode = true;
         l.unicodeName = u"青い";
       },
       "青い"},
      {"irrelevant pixels", [](SPsdLayerPlan& l) { l.flags = 0x18; }, "(*レイヤー 5)"},
      {"unknown key", [](SPsdLayerPlan& l) { l.key = "zzzz"; }, "(*レイヤー 6)"},
  };
  // Each case appends a copy of the base layer and applies its change, so case i becomes layer i.
  // Unnamed layers without an ID are titled by their list index; index 0 gets the background
  // title.
  for (const Case& c : cases) {
    p.layers.push_back(base);
    c.change(p.layers.back());
  }
  p.layers[1].key = "scrn";
  // Layer 2 keeps its index-based title; only its flags and clipping are checked.
  p.layers[2].flags = kPsdFlagProtected | kPsdFlagHidden;
  p.layers[2].clipping = 1;
  ASSERT_EQ(Load(MakePsd(p)), 0);
  ASSERT_EQ(doc_.paper.getLayerCount(), int32_t(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(doc_.paper.getLayerData(int32_t(i))->Caption(), cases[i].title) << cases[i].what;
  EXPECT_EQ(doc_.paper.getLayerData(1)->Mode(), LM_SCR);
  EXPECT_TRUE(doc_.paper.getLayerData(2)->MaskProtected());
  EXPECT_FALSE(doc_.paper.getLayerData(2)->Visible());
  EXPECT_TRUE(doc_.paper.getLayerData(2)->isClipped());
  // The irrelevant-pixels flags make layer 5 load hidden.
  EXPECT_FALSE(doc_.paper.getLayerData(5)->Visible());
  // An unknown blend key falls back to standard.
  EXPECT_EQ(doc_.paper.getLayerData(6)->Mode(), LM_STD);
  EXPECT_TRUE(doc_.paper.getLayerData(0)->Visible());
  // No transparency channel: the rectangle is opaque.
  EXPECT_EQ(PaperPixel(*doc_.paper.getLayerData(0), 3, 1), 0xFF0A0B0Cu);
}

TEST_F(PsdFile, AlphaChannelsBecomeMasksNamedByTheirResource) {
  SPsdFilePlan p = OneLayerPlan();
  p.channels = 6;
  // The first extra channel is the merged transparency and is no mask.
  p.mergedAlpha = true;
  p.resources.push_back({kPsdResAlphaNames, testsupport::PsdAlphaNames({"t", "", "\x90\xd4"})});
  // These planes follow the three zero colour planes from OneLayerPlan, giving 50, 100 and 150.
  // The 50 plane is the merged transparency, so mask 0 reads 100 and mask 1 reads 150. The alpha
  // names line up the same way: "t" goes to the transparency, an empty name gives mask 0 its
  // default title, and the third name gives mask 1 its title.
  for (int c = 0; c < 3; ++c) p.merged.push_back(Fill(8, uint8_t(50 * (c + 1))));
  ASSERT_EQ(Load(MakePsd(p)), 0);
  const CMaskMngr& masks = *doc_.paper.__getMaskMngr();
  ASSERT_EQ(masks.getMaskCount(), 3);
  EXPECT_EQ(masks.getMask(0)->Caption(), "(マスク 1)");
  EXPECT_EQ(masks.getMask(1)->Caption(), "赤");
  EXPECT_EQ(masks.getMask(0)->getMaskValue(3, 1), 100);
  EXPECT_EQ(masks.getMask(1)->getMaskValue(0, 0), 150);
  // An empty mask follows, current.
  EXPECT_FALSE(masks.getMask(2)->hasMask());
  EXPECT_EQ(masks.getCurIndex(), 2);
}

// A document with a painted layer, a layer set holding an offset hidden
// layer, a locked clipped layer, and a mask.
void BuildDocument(SEventPaper& doc) {
  doc.Paint(0, sBox{2, 3, 20, 10}, 0xFF3366CCu);
  doc.Layer(0).SetCaption("下地");
  // CreateLayer returns the index it placed the layer at. The set's begin and end are at 1 and 3,
  // with the multiply layer inside them at 2.
  ASSERT_EQ(doc.paper.CreateLayer(1, 40, 30, LM_STD, ltSetBegin, 255, true), 1);
  ASSERT_EQ(doc.paper.CreateLayer(2, 50, 40, LM_MUL, ltRaster, 180, false), 2);
  ASSERT_EQ(doc.paper.CreateLayer(3, 40, 30, LM_OVLY, ltSetEnd, 200, true), 3);
  ASSERT_EQ(doc.paper.CreateLayer(4, 40, 30, LM_STD, ltRaster, 255, true), 4);
  doc.Layer(1).SetCaption("セット");
  doc.Layer(3).SetCaption("セット");
  doc.Layer(3).ChangeExpand();
  doc.Layer(2).SetCaption("影");
  doc.Layer(2).viewPos = TPoint{6, 4};
  // Pixel i goes to (i, i % 9) as half-transparent red whose low byte is i, so each written pixel
  // differs.
  for (int32_t i = 0; i < 30; ++i) doc.Layer(2).Image()->setPixel(i, i % 9, 0x80FF0000u | uint32_t(i));
  doc.Layer(4).SetCaption("線");
  doc.Layer(4).SetLockTransparent(true);
  (void)doc.Layer(4).ChangeUnderLyrClip(true);
  doc.Paint(4, sBox{0, 0, 5, 5}, 0xC0102030u);
  // Pairs the set's begin and end layers; this runs after both ends exist.
  doc.paper.setLayerSetPair();
  auto mask = std::make_unique<CMaskData>(1, 40, 30);
  for (int32_t y = 5; y < 9; ++y)
    for (int32_t x = 0; x < 40; ++x) mask->Image()->setPixel(x, y, uint32_t(x * 6));
  mask->SetCaption("選択");
  CMaskMngr& masks = *doc.paper.__getMaskMngr();
  ASSERT_GE(masks.insertAt(masks.getMaskCount(), std::move(mask)), 0);
  masks.renumberIndex();
}

TEST_F(PsdFile, ExportedDocumentImportsWithItsLayersAndMasks) {
  SEventPaper doc(40, 30);
  ASSERT_NO_FATAL_FAILURE(BuildDocument(doc));
  ASSERT_EQ(SavePsdFile(Path("doc.psd"), doc.paper, 6, true), 0);
  // Only doc.psd exists, so the save left no temporary file behind.
  EXPECT_EQ(FileCount(), 1u);
  ASSERT_EQ(LoadPsdFile(Path("doc.psd"), doc_.paper), 0);
  EXPECT_EQ(warnings_.count(), 0) << (warnings_.count() ? warnings_.messages()[0] : "");
  ASSERT_EQ(doc_.paper.getLayerCount(), doc.paper.getLayerCount());
  EXPECT_EQ(doc_.paper.PaperSize().x, 40);
  for (int32_t i = 0; i < doc.paper.getLayerCount(); ++i) {
    SCOPED_TRACE(i);
    const CLayerData& a = *doc.paper.getLayerData(i);
    const CLayerData& b = *doc_.paper.getLayerData(i);
    EXPECT_EQ(b.Caption(), a.Caption());
    EXPECT_EQ(b.LayerType(), a.LayerType());
    EXPECT_EQ(b.Mode(), a.Mode());
    EXPECT_EQ(b.Opacity(), a.Opacity());
    EXPECT_EQ(b.Visible(), a.Visible());
    EXPECT_EQ(b.isClipped(), a.isClipped());
    EXPECT_EQ(b.MaskProtected(), a.MaskProtected());
    EXPECT_EQ(b.IsExpand(), a.IsExpand());
    EXPECT_EQ(b.viewPos.x, a.viewPos.x);
    EXPECT_EQ(b.viewPos.y, a.viewPos.y);
    // ASSERT on the sizes, because the pixel loop relies on both images being the same size.
    ASSERT_EQ(b.Image()->Width(), a.Image()->Width());
    ASSERT_EQ(b.Image()->Height(), a.Image()->Height());
    for (int32_t y = 0; y < a.Image()->Height(); ++y)
      for (int32_t x = 0; x < a.Image()->Width(); ++x)
        ASSERT_EQ(b.Image()->getColor(x, y), a.Image()->getColor(x, y)) << x << "," << y;
  }
  // The list's empty first mask travels as an empty channel; an empty mask
  // follows the loaded ones.
  const CMaskMngr& masks = *doc_.paper.__getMaskMngr();
  ASSERT_EQ(masks.getMaskCount(), 3);
  EXPECT_EQ(masks.getMask(0)->Caption(), doc.paper.__getMaskMngr()->getMask(0)->Caption());
  EXPECT_EQ(masks.getMask(1)->Caption(), "選択");
  EXPECT_FALSE(masks.getMask(2)->hasMask());
  const CMaskData& want = *doc.paper.__getMaskMngr()->getMask(1);
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      // The first mask came from the list's empty mask, so it is 0 everywhere.
      ASSERT_EQ(masks.getMask(0)->getMaskValue(x, y), 0);
      ASSERT_EQ(masks.getMask(1)->getMaskValue(x, y), want.getMaskValue(x, y)) << x << "," << y;
    }
}

TEST_F(PsdFile, ExportLeavesTextLayersInPlace) {
  SEventPaper doc(40, 30);
  ASSERT_EQ(doc.paper.CreateLayer(1, 40, 30, LM_STD, ltText, 255, true), 1);
  const CLayerData* text = doc.paper.getLayerData(1);
  ASSERT_EQ(SavePsdFile(Path("t.psd"), doc.paper, 6, true), 0);
  // Export must leave the text layer object at its index, still a text layer, and the layer count
  // unchanged.
  EXPECT_EQ(doc.paper.getLayerData(1), text);
  EXPECT_TRUE(doc.paper.getLayerData(1)->isTextLayer());
  EXPECT_EQ(doc.paper.getLayerCount(), 2);
}

// Names longer than the file holds: 255 characters of Unicode, and a legacy
// name cut at a whole double-byte character.
TEST_F(PsdFile, LongTitlesAreCutAtWholeCharacters) {
  // 300 characters is more than either name field holds.
  SEventPaper doc(8, 8);
  std::string title;
  for (int i = 0; i < 300; ++i) title += "あ";
  doc.Layer(0).SetCaption(title);
  ASSERT_EQ(SavePsdFile(Path("n.psd"), doc.paper, 6, true), 0);
  CPsdReader reader;
  ASSERT_EQ(reader.Open(ReadFile(Path("n.psd")), 10000), IMKDLLERR_NOTHING);
  SPsdLayerRecord r;
  ASSERT_EQ(reader.ReadLayer(0, r), IMKDLLERR_NOTHING);
  // The Unicode name is cut to 255 characters.
  EXPECT_EQ(r.name, std::u16string(255, u'あ'));
  // 254 bytes is 127 double-byte characters; a 255-byte cut would split the 128th character.
  EXPECT_EQ(r.legacyName.size(), 254u);
}

TEST_F(PsdFile, PreviewAndFullSize) {
  SEventPaper doc(300, 150);
  doc.Paint(0, sBox{0, 0, 300, 150}, 0xFF204080u);
  ASSERT_EQ(SavePsdFile(Path("p.psd"), doc.paper, 6, true), 0);
  std::filesystem::copy_file(Path("p.psd"), Path("P.PSD"));
  // The upper-case copy checks that the extension is matched without regard to case.
  for (const char* name : {"p.psd", "P.PSD"}) {
    sSize full{0, 0};
    const std::unique_ptr<TMTC> preview = LoadPSDFileEx(Path(name), full);
    ASSERT_NE(preview, nullptr) << name;
    EXPECT_EQ(full.x, 300);
    EXPECT_EQ(full.y, 150);
    // 128 x 64, already a multiple of 4 wide.
    EXPECT_EQ(preview->Width(), 128);
    EXPECT_EQ(preview->Height(), 64);
    // (60, 30) lies inside the preview of the fully painted document.
    EXPECT_EQ(preview->getColor(60, 30), 0xFF204080u);
  }
  std::filesystem::copy_file(Path("p.psd"), Path("p.psdx"));
  sSize full{0, 0};
  // A different extension gives no preview, even though the bytes are a valid PSD.
  EXPECT_EQ(LoadPSDFileEx(Path("p.psdx"), full), nullptr);
  // The merged picture through the decoder form.
  CImkBlock image, second;
  // The decoder form reports the full 300 x 150 picture, not the preview size.
  ASSERT_EQ(psdGetImage(Path("p.psd"), image, second), IMKDLLERR_NOTHING);
  BITMAPINFOHEADER h{};
  ASSERT_TRUE(ImkGetImageHeader(image, h));
  EXPECT_EQ(h.biWidth, 300);
  EXPECT_EQ(h.biHeight, 150);
}

TEST_F(PsdFile, ErrorCodes) {
  EXPECT_EQ(LoadPsdFile(Path("missing.psd"), doc_.paper), kPsdErrNoFile);
  struct Case {
    const char* what;
    PsdBytes bytes;
    int32_t code;
  };
  std::vector<Case> cases;
  // A wrong signature and an empty file give the same code.
  cases.push_back({"not a PSD file", PsdBytes{'8', 'B', 'P', 'X', 0, 1}, kPsdErrNotPsd});
  cases.push_back({"empty file", PsdBytes{}, kPsdErrNotPsd});
  {
    SPsdFilePlan p = OneLayerPlan();
    p.width = 10001;
    cases.push_back({"width above 10000", MakePsd(p), kPsdErrHeader});
  }
  {
    SPsdFilePlan p = OneLayerPlan();
    p.height = 0;
    cases.push_back({"height of 0", MakePsd(p), kPsdErrHeader});
  }
  {
    SPsdFilePlan p = OneLayerPlan();
    p.mode = 4;  // CMYK
    p.channels = 4;
    cases.push_back({"CMYK", MakePsd(p), kPsdErrColorMode});
  }
  {
    SPsdFilePlan p = OneLayerPlan();
    p.depth = 16;
    cases.push_back({"16 bits", MakePsd(p), kPsdErrColorMode});
  }
  {
    SPsdFilePlan p = OneLayerPlan();
    // The raw overrides make every channel of the one layer unusable, so the load finds no layer.
    p.layers[0].channels[0].rawOverride = {0, 1, 0, 1, 9};
    p.layers[0].channels[1].rawOverride = {0, 1};
    p.layers[0].channels[2].rawOverride = {0, 1};
    cases.push_back({"no channel of any layer", MakePsd(p), kPsdErrNoLayer});
  }
  {
    SPsdFilePlan p = OneLayerPlan();
    p.layers[0].right = 10001;
    p.layers[0].channels.resize(1);
    p.layers[0].channels[0].rawOverride = {0};
    // A layer box over 10000 also ends as "no layer", not as a header error.
    cases.push_back({"layer box above 10000", MakePsd(p), kPsdErrNoLayer});
  }
  {
    SPsdFilePlan p = OneLayerPlan();
    p.layers.clear();
    p.merged.clear();
    // With no layers and no merged planes, nothing can become the background.
    cases.push_back({"merged picture without data", MakePsd(p), kPsdErrNoMergedChannel});
  }
  for (const Case& c : cases) {
    // Each case loads into a fresh paper, so no case sees layers left by an earlier one.
    SFreshPaper fresh;
    WriteFile(Path("e.psd"), c.bytes);
    EXPECT_EQ(LoadPsdFile(Path("e.psd"), fresh.paper), c.code) << c.what;
  }

  // Export: an existing file without overwriting, and a failure midway
  // (a layer wider than the format holds) leave the target as it was.
  SEventPaper doc(40, 30);
  WriteFile(Path("keep.psd"), PsdBytes{1, 2, 3});
  // Without overwrite, the existing file stops the export before anything is written.
  EXPECT_EQ(SavePsdFile(Path("keep.psd"), doc.paper, 6, false), kPsdErrFileExists);
  ASSERT_EQ(doc.paper.CreateLayer(1, 30001, 10, LM_STD, ltRaster, 255, true), 1);
  // The 30001-wide layer makes the export fail with the imaging library's invalid-parameter
  // result, mapped through PsdExportErrorCode.
  EXPECT_EQ(SavePsdFile(Path("keep.psd"), doc.paper, 6, true),
            PsdExportErrorCode(IMKDLLERR_INVALID_PARAM));
  // The target keeps its three original bytes after the failed export.
  EXPECT_EQ(ReadFile(Path("keep.psd")), (PsdBytes{1, 2, 3}));
  // keep.psd and e.psd: no temporary file is left.
  EXPECT_EQ(FileCount(), 2u);
}

TEST(PsdExportErrorCode, MapsTheImagingResults) {
  const std::pair<int, int32_t> table[] = {
      {0, 0},  {1, 64}, {2, 38}, {3, 1},   {4, 61},  {5, 52}, {6, 62},  {7, 63}, {8, 3},
      {9, 3},  {10, 2}, {11, 2}, {12, 62}, {13, 62}, {14, 2}, {15, 2},  {16, 6}, {17, 9},
      {18, 8}, {19, 2}, {20, 65}, {21, 66}, {22, 2}, {255, 2},
  };
  // Each imaging result in the table must map to its paired code; several results share a code,
  // and 255 is checked too.
  for (const auto& [err, code] : table) EXPECT_EQ(PsdExportErrorCode(ImkDllErr(err)), code) << err;
}

// Every cut-off of an exported document gives a code or a document, never a
// crash or a read past the file (the sanitizers watch).
TEST_F(PsdFile, TruncatedExportsLoadOrFail) {
  SEventPaper doc(12, 8);
  doc.Paint(0, sBox{1, 1, 5, 5}, 0xFF3366CCu);
  ASSERT_EQ(doc.paper.CreateLayer(1, 12, 8, LM_SCR, ltRaster, 99, true), 1);
  auto mask = std::make_unique<CMaskData>(1, 12, 8);
  mask->Image()->setPixel(3, 3, 200);
  CMaskMngr& masks = *doc.paper.__getMaskMngr();
  // The mask is inserted at the front of the list, ahead of the paper's existing masks.
  ASSERT_GE(masks.insertAt(0, std::move(mask)), 0);
  masks.renumberIndex();
  ASSERT_EQ(SavePsdFile(Path("whole.psd"), doc.paper, 6, true), 0);
  const PsdBytes whole = ReadFile(Path("whole.psd"));
  // Cuts the export at every multiple of 4 bytes, from empty up to one step short of the whole
  // file.
  for (size_t n = 0; n < whole.size(); n += 4) {
    SCOPED_TRACE(n);
    SFreshPaper fresh;
    // The iterator offset needs a signed ptrdiff_t.
    WriteFile(Path("cut.psd"), PsdBytes(whole.begin(), whole.begin() + std::ptrdiff_t(n)));
    const int32_t r = LoadPsdFile(Path("cut.psd"), fresh.paper);
    // A cut that still loads must give at least one layer and keep the 12-pixel width from the
    // header.
    if (r == 0) {
      ASSERT_GE(fresh.paper.getLayerCount(), 1);
      EXPECT_EQ(fresh.paper.PaperSize().x, 12);
    }
  }
}

}  // namespace
}  // namespace psd_file_test
