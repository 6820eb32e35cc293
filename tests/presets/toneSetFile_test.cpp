#include "main/presets/toneSetFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "main/brush/toneMngr.h"
#include "main/files/previewChunk.h"
#include "main/presets/presetFolder.h"
#include "main/presets/presetProfile.h"
#include "main/presets/presetSetFile.h"
#include "main/raster/vclStream.h"
#include "main/raster/warning.h"
#include "main/system/leBytes.h"
#include "support/bytes.h"
#include "support/fileTestDir.h"
#include "support/scopedEnv.h"

namespace {

using testsupport::Bytes;
using testsupport::Hex;
using testsupport::ReadFile;
using testsupport::WriteFile;

std::unique_ptr<TChannel> MakeRamp(int32_t w, int32_t h, int32_t seed) {
  auto ch = std::make_unique<TChannel>(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) *ch->seek(x, y) = uint8_t(seed + x * 17 + y * 5);
  return ch;
}

std::vector<uint8_t> Pixels(const CPatObj& p) {
  const TChannel& ch = static_cast<const CPat8&>(p).channel();
  return std::vector<uint8_t>(ch.Buffer(), ch.Buffer() + ch.getImageDataBytes());
}

SToneAttr Attr() {
  SToneAttr a;
  ToneAttrInit(a);
  a.pattern = tptCosDot;
  a.dpi = 600;
  a.line = 60;
  a.percent = 30;
  a.degree = 45;
  a.band = 1;
  a.genName = true;
  return a;
}

// An entry of a kind no set file stores.
class CStrangePat final : public CPat8 {
 public:
  CStrangePat() : CPat8(2, 2, 0) { objType = ePatObjType(5); }
};

class ToneSetFiles : public testsupport::CFileTestDir {
 protected:
  WarningCollector warnings;

  // A pattern (4 x 2, zoom 50, offset (1, 2), inverted, named "p") and a
  // tone whose stored image is not the one its attributes make.
  static void MakeSet(CToneMngr& m, int32_t toneSide = 64) {
    ASSERT_EQ(m.appendPattern(*MakeRamp(4, 2, 1), 50, TPoint{1, 2}), 0);
    ASSERT_TRUE(m.changeName(0, "p"));
    static_cast<CPat8*>(m.getPattern(0))->Fnega = true;
    const auto img = MakeRamp(toneSide, toneSide, 9);
    ASSERT_EQ(m.appendTone(Attr(), false, img.get()), 1);
    ASSERT_EQ(m.setCurPat(1), 1);
  }
  std::vector<uint8_t> Saved(CToneMngr& m, const char* name) {
    EXPECT_EQ(WriteToneSet(m, Path(name)), frSuccess);
    return ReadFile(Path(name));
  }
};

TEST_F(ToneSetFiles, GoldenBytesOfAPatternAndATone) {
  CToneMngr m;
  MakeSet(m);
  const std::vector<uint8_t> b = Saved(m, "a.qtn");
  // The head: version 1, two entries, current 1.
  EXPECT_EQ(Hex(b.data(), 32), Hex(Bytes("50 54 53 54 18 00 00 00 00 00 01 00 02 00 01 00"
                                         " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00")));
  // The pattern's record: 8 bits, kind 0, a 2-byte name, version 2, flags
  // inverted | pattern, zoom 50, offset, size; then "p" padded.
  EXPECT_EQ(Hex(b.data() + 32, 84),
            Hex(Bytes("51 50 41 54 4C 00 00 00 08 00 00 00 02 00 02 00 02 01 00 00 32 00 00 00"
                      " 01 00 00 00 02 00 00 00 04 00 00 00 02 00 00 00"
                      " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                      " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 70 00 00 00")));
  // Its image: scrambled, pattern format, G 3, the set's key, S 2, T 0.
  const uint8_t* qtnl = b.data() + 32 + 84;
  EXPECT_EQ(le::Load32(qtnl), kTagQTNL);
  EXPECT_EQ(Hex(qtnl + 8, 12), Hex(Bytes("02 00 04 00 03 3C 02 00 04 00 00 00")));
  // The tone's record after it: kind 1, the generated-name flag, zoom 100,
  // 64 x 64, the attributes at 48.
  const uint8_t* tone = qtnl + 8 + le::Load32(qtnl + 4);
  EXPECT_EQ(le::Load32(tone), kTagQPAT);
  EXPECT_EQ(Hex(tone + 8, 40), Hex(Bytes("08 00 01 00 0C 00 02 00 01 00 00 00 64 00 00 00"
                                         " 00 00 00 00 00 00 00 00 40 00 00 00 40 00 00 00"
                                         " 00 00 00 00 00 00 00 00")));
  uint8_t attr[24];
  le::Store32(attr, tptCosDot);
  le::StoreF32(attr + 4, 600);
  le::StoreF32(attr + 8, 60);
  le::StoreF32(attr + 12, 30);
  le::StoreF32(attr + 16, 45);
  le::Store32(attr + 20, 1);
  EXPECT_EQ(Hex(tone + 48, 24), Hex(attr, 24));
  EXPECT_EQ(le::Load16(tone + 80 + 12 + 8 + 2), kPreviewFormatTone);  // after "円(Cos)"
}

// Loaded again: every stored field; the tone shows its stored image, its
// working copy is made from its attributes.
TEST_F(ToneSetFiles, RoundTripKeepsTheStoredToneImage) {
  CToneMngr m;
  MakeSet(m);
  (void)Saved(m, "a.qtn");
  CToneMngr back;
  ASSERT_EQ(LoadToneSet(back, Path("a.qtn"), false), frSuccess);
  ASSERT_EQ(back.count(), 2);
  EXPECT_EQ(back.getCurIndex(), 1);
  EXPECT_FALSE(back.isModified());
  EXPECT_EQ(back.getLastPath(), Path("a.qtn"));
  for (int32_t i = 0; i < 2; ++i) {
    const CPatObj& a = *m.getPattern(i);
    const CPatObj& b = *back.getPattern(i);
    EXPECT_EQ(b.objType, a.objType);
    EXPECT_EQ(b.name(), a.name());
    EXPECT_EQ(b.zoom, a.zoom);
    EXPECT_EQ(b.ofs.x, a.ofs.x);
    EXPECT_EQ(b.ofs.y, a.ofs.y);
    EXPECT_EQ(static_cast<const CPat8&>(b).Fnega, static_cast<const CPat8&>(a).Fnega);
    EXPECT_EQ(Pixels(b), Pixels(a)) << i;
  }
  const CPat8Tone& t = *back.getToneObj(1);
  EXPECT_EQ(t.toneAttr.pattern, tptCosDot);
  EXPECT_EQ(t.toneAttr.dpi, 600.0f);
  EXPECT_EQ(t.toneAttr.degree, 45.0f);
  EXPECT_EQ(t.toneAttr.band, 1);
  EXPECT_TRUE(t.toneAttr.genName);
  const auto stored = MakeRamp(64, 64, 9);
  EXPECT_EQ(Pixels(t), std::vector<uint8_t>(stored->Buffer(), stored->Buffer() + 64 * 64));
  ASSERT_NE(back.workingPattern(), nullptr);
  EXPECT_NE(Pixels(*back.workingPattern()), Pixels(t));

  // Empty: nothing saved, no file.
  CToneMngr empty;
  EXPECT_EQ(WriteToneSet(empty, Path("e.qtn")), frPresetEmpty);
  EXPECT_FALSE(PresetFileExists(Path("e.qtn")));
}

TEST_F(ToneSetFiles, DamagedSets) {
  CToneMngr m;
  MakeSet(m, 8);
  const std::vector<uint8_t> good = Saved(m, "good.qtn");
  const ptrdiff_t qtnl = 32 + 84;
  auto patched = [&](ptrdiff_t at, std::vector<uint8_t> patch) {
    std::vector<uint8_t> b = good;
    std::copy(patch.begin(), patch.end(), b.begin() + at);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    TFileResult want;
    int32_t count;  // entries afterwards (the old collection has 1)
    int32_t warned;
  } cases[] = {
      {"another tag", patched(0, {'X'}), frChunkTag, 1, 0},
      {"the zero word", patched(8, {1}), frPreviewFormat, 1, 0},
      {"set version 2", patched(10, {2}), frVersion, 1, 0},
      {"no entries", patched(12, {0}), frPresetEmpty, 1, 0},
      {"a record past the file", patched(32 + 4, {0xFF, 0xFF, 0xFF}), frSeek, 1, 0},
      {"a name past its record", patched(32 + 12, {0xFF}), frSuccess, 1, 1},
      {"bits per pixel 32", patched(32 + 8, {32}), frSuccess, 1, 1},
      {"a kind 7 entry", patched(32 + 10, {7}), frSuccess, 1, 1},
      {"a huge image", patched(qtnl + 8 + 16, {0x20, 0x4E}), frSuccess, 1, 1},
      {"an image of 32 bits", patched(qtnl + 8 + 2, {0}), frSuccess, 1, 1},
  };
  for (const Case& c : cases) {
    WriteFile(Path("bad.qtn"), c.bytes);
    CToneMngr old;
    ASSERT_EQ(old.appendPattern(*MakeRamp(2, 2, 0), 100, TPoint{0, 0}), 0);
    warnings.clear();
    EXPECT_EQ(LoadToneSet(old, Path("bad.qtn"), false), c.want) << c.what;
    EXPECT_EQ(old.count(), c.count) << c.what;
    EXPECT_EQ(warnings.count(), c.warned) << c.what;
  }
  EXPECT_EQ(warnings.messages().back(), "1個のトーン集が読み込めませんでした");

  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + ptrdiff_t(n));
    CFixedMemStream s(cut.data(), int64_t(cut.size()));
    CToneMngr c;
    warnings.clear();
    const TFileResult r = ReadToneSet(c, s, false, "cut.qtn");
    EXPECT_TRUE(r != frSuccess || warnings.count() == 1) << n;
    EXPECT_LT(c.count(), 2) << n;
  }
}

// A 407-byte set whose pattern claims a zoom of 3276900 %: the zoom is held
// to the pattern's range as the set is read, so the working copy of the
// 96 x 64 pattern is 192 x 128, not 10000 x 10000. (The bytes after the
// pattern are no chunk: the load ends with 10 and keeps the pattern.)
TEST_F(ToneSetFiles, AHugeStoredZoomIsHeldToTheZoomRange) {
  const std::string file =
      std::string(QR_SOURCE_DIR) + "/tests/presets/data/hugeZoomToneSet.qtn";
  ASSERT_EQ(ReadFile(file).size(), 407u);
  CToneMngr m;
  ASSERT_EQ(LoadToneSet(m, file, false), frSeek);
  ASSERT_EQ(m.count(), 1);
  const CPatObj& p = *m.getPattern(0);
  EXPECT_EQ(p.objType, potStd);
  EXPECT_EQ(p.size.x, 96);
  EXPECT_EQ(p.size.y, 64);
  EXPECT_EQ(p.zoom, 200);
  ASSERT_NE(m.workingPattern(), nullptr);
  EXPECT_EQ(m.workingPattern()->size.x, 192);
  EXPECT_EQ(m.workingPattern()->size.y, 128);
}

// Every ranged field of a record is held to its range as it is read: the
// zoom to the entry's zoom range (a 64 x 64 pattern: 15 to 200; the tone at
// 60 lines and 600 dpi: 35 to 1275), the tone's dot shape to the ten (any
// other is drawn as the last), its percentage to 0..100 and its band to
// 0..100 steps. Values inside their ranges are kept.
TEST_F(ToneSetFiles, StoredFieldsAreHeldToTheirRanges) {
  CToneMngr m;
  ASSERT_EQ(m.appendPattern(*MakeRamp(64, 64, 3), 100, TPoint{0, 0}), 0);
  const auto img = MakeRamp(64, 64, 9);
  ASSERT_EQ(m.appendTone(Attr(), false, img.get()), 1);
  const std::vector<uint8_t> good = Saved(m, "good.qtn");
  const size_t pat = 32;  // unnamed: an 80-byte record, then its image
  const size_t tone = pat + 80 + 8 + le::Load32(good.data() + pat + 80 + 4);
  ASSERT_EQ(le::Load32(good.data() + tone), kTagQPAT);

  enum Field { kPatZoom, kToneZoom, kShape, kPercent, kBand };
  struct Case {
    const char* what;
    Field field;
    uint32_t stored;  // the bytes written (singles by their bits)
    float want;
  };
  const auto bits = [](float f) {
    uint8_t b[4];
    le::StoreF32(b, f);
    return le::Load32(b);
  };
  const Case cases[] = {
      {"pattern zoom 0", kPatZoom, 0, 15},
      {"pattern zoom below", kPatZoom, 14, 15},
      {"pattern zoom smallest", kPatZoom, 15, 15},
      {"pattern zoom largest", kPatZoom, 200, 200},
      {"pattern zoom above", kPatZoom, 201, 200},
      {"pattern zoom negative", kPatZoom, uint32_t(-7), 15},
      {"pattern zoom huge", kPatZoom, 0x7FFFFFFF, 200},
      {"tone zoom below", kToneZoom, 34, 35},
      {"tone zoom inside", kToneZoom, 100, 100},
      {"tone zoom above", kToneZoom, 1276, 1275},
      {"tone zoom huge", kToneZoom, 0x00320064, 1275},
      {"dot shape last", kShape, tptRhomboid, tptRhomboid},
      {"dot shape 10", kShape, 10, tptRhomboid},
      {"dot shape negative", kShape, uint32_t(-1), tptRhomboid},
      {"percent inside", kPercent, bits(42.5f), 42.5f},
      {"percent above", kPercent, bits(250.0f), 100},
      {"percent negative", kPercent, bits(-3.0f), 0},
      {"percent not a number", kPercent, 0x7FC00000, 0},
      {"percent infinite", kPercent, 0x7F800000, 100},
      {"band inside", kBand, 7, 7},
      {"band negative", kBand, uint32_t(-4), 0},
      {"band above", kBand, 1000, 100},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = good;
    const size_t at[] = {pat + 20, tone + 20, tone + 48, tone + 60, tone + 68};
    le::Store32(b.data() + at[c.field], c.stored);
    WriteFile(Path("c.qtn"), b);
    CToneMngr back;
    ASSERT_EQ(LoadToneSet(back, Path("c.qtn"), false), frSuccess) << c.what;
    ASSERT_EQ(back.count(), 2) << c.what;
    const CPat8Tone& t = *back.getToneObj(1);
    const float got[] = {float(back.getPattern(0)->zoom), float(t.zoom), float(t.toneAttr.pattern),
                         t.toneAttr.percent, float(t.toneAttr.band)};
    EXPECT_EQ(got[c.field], c.want) << c.what;
  }

  // A pattern under 5 pixels, whose smallest zoom (1000 div 2) lies above
  // its largest: only the largest holds, and the zoom stays at least 1.
  CToneMngr small;
  ASSERT_EQ(small.appendPattern(*MakeRamp(4, 2, 1), 50, TPoint{0, 0}), 0);
  const std::vector<uint8_t> tiny = Saved(small, "tiny.qtn");
  for (const auto& [stored, want] : {std::pair{50u, 50}, std::pair{500u, 200}, std::pair{0u, 1}}) {
    std::vector<uint8_t> b = tiny;
    le::Store32(b.data() + pat + 20, stored);
    WriteFile(Path("t.qtn"), b);
    CToneMngr back;
    ASSERT_EQ(LoadToneSet(back, Path("t.qtn"), false), frSuccess);
    EXPECT_EQ(back.getPattern(0)->zoom, want) << stored;
  }
}

TEST_F(ToneSetFiles, AFailedSaveKeepsTheOldFile) {
  CToneMngr m;
  MakeSet(m);
  const std::vector<uint8_t> before = Saved(m, "a.qtn");
  const size_t files = FileCount();
  ASSERT_EQ(m.appendPattern(std::make_unique<CStrangePat>()), 2);
  EXPECT_EQ(WriteToneSet(m, Path("a.qtn")), frGradationStops);
  EXPECT_EQ(ReadFile(Path("a.qtn")), before);
  EXPECT_EQ(FileCount(), files);
  EXPECT_TRUE(m.isModified());
  EXPECT_EQ(m.getLastPath(), Path("a.qtn"));
  EXPECT_FALSE(SaveToneMngr(m, Path("a.qtn")));
  EXPECT_EQ(warnings.messages().back(), "トーン集の保存に失敗しました (err=20)");
}

TEST_F(ToneSetFiles, TheDefaultSet) {
  {
    testsupport::ScopedEnv xdg("XDG_DATA_HOME", Path("data").c_str());
    TPresetProfile profile;
    CToneMngr m;
    ASSERT_TRUE(LoadDefaultToneMngr(m, profile, true));
    const std::string file = Path("data") + "/quillorama/preset/default.qtn";
    EXPECT_EQ(profile.toneFile, file);
    EXPECT_EQ(ReadFile(file), ReadFile(ShippedPresetPath() + "default.qtn"));
    EXPECT_EQ(m.count(), 2);

    CToneMngr mine;
    ASSERT_EQ(mine.appendPattern(*MakeRamp(3, 3, 0), 100, TPoint{0, 0}), 0);
    ASSERT_EQ(WriteToneSet(mine, file), frSuccess);
    const std::vector<uint8_t> own = ReadFile(file);
    TPresetProfile fresh;
    CToneMngr again;
    ASSERT_TRUE(LoadDefaultToneMngr(again, fresh, true));
    EXPECT_EQ(again.count(), 1);
    EXPECT_EQ(ReadFile(file), own);
  }
  {
    WriteFile(Path("file"), {1});
    testsupport::ScopedEnv xdg("XDG_DATA_HOME", Path("file").c_str());
    TPresetProfile profile;
    CToneMngr m;
    EXPECT_TRUE(LoadDefaultToneMngr(m, profile, true));
    EXPECT_EQ(m.count(), 2);
    EXPECT_TRUE(profile.toneFile.empty());
    EXPECT_TRUE(m.getLastPath().empty());
  }
}

}  // namespace
