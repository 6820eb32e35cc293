#include "main/presets/gradSetFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/brush/gradMngr.h"
#include "main/presets/presetFolder.h"
#include "main/presets/presetProfile.h"
#include "main/presets/presetSetFile.h"
#include "main/raster/vclStream.h"
#include "main/raster/warning.h"
#include "support/bytes.h"
#include "support/fileTestDir.h"
#include "support/memoryStreams.h"
#include "support/scopedEnv.h"

namespace {

using testsupport::Bytes;
using testsupport::Hex;
using testsupport::ReadFile;
using testsupport::StreamBytes;
using testsupport::WriteFile;

sRGBA Fixed(uint8_t r, uint8_t g, uint8_t b) { return sRGBA{{r, g, b, kCRSlotSourceFixed}}; }

// Little-endian bytes laid out field by field, as the record tables give them.
struct Le {
  std::vector<uint8_t> b;
  Le& u8(uint32_t v) {
    b.push_back(uint8_t(v));
    return *this;
  }
  Le& u16(uint32_t v) { return u8(v).u8(v >> 8); }
  Le& u32(uint32_t v) { return u16(v).u16(v >> 16); }
  Le& zeros(uint32_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  Le& tag(const char* t) { return u8(t[0]).u8(t[1]).u8(t[2]).u8(t[3]); }
};

// Every stored field of two entries: attributes, name and slot bytes.
void ExpectSameGradation(const CGradObj& a, const CGradObj& b) {
  EXPECT_EQ(a.attr.enbAttr, b.attr.enbAttr);
  EXPECT_EQ(a.attr.gradType, b.attr.gradType);
  EXPECT_EQ(a.attr.gradMap, b.attr.gradMap);
  EXPECT_EQ(a.attr.gradRep, b.attr.gradRep);
  EXPECT_EQ(a.attr.gradRepCnt, b.attr.gradRepCnt);
  EXPECT_EQ(a.crsg->name, b.crsg->name);
  std::vector<uint8_t> sa, sb;
  EXPECT_TRUE(a.crsg->getSlotImage(sa));
  EXPECT_TRUE(b.crsg->getSlotImage(sb));
  EXPECT_EQ(Hex(sa), Hex(sb));
}

// A record of two stops, black to white, named "ab", with attributes of its
// own, byte by byte from the record's layout.
TEST(GradChunk, GoldenBytesOfARecord) {
  CGradObj g(Fixed(0, 0, 0), Fixed(255, 255, 255), u"ab");
  g.attr = SGradAttr{true, gtRot, gmReturn, grEndless, 3};
  TMemoryStream s;
  ASSERT_EQ(WriteGradChunk(s, *g.crsg, g.attr), frSuccess);
  const std::string want =
      "51 47 52 44 50 00 00 00"  // "QGRD", 28 + 4 + 48
      " 01 00 02 00 01 00 01 00 01 00 03 00"  // enbAttr, version 2, type, map, rep, count
      " 00 00 00 00 00 00 00 00 00 00"  // zero
      " 02 00 18 00 04 00"  // two stops of 24 bytes, a 4-byte name
      " 61 00 62 00"  // "ab"
      // black: enabled, used, union 1, opaque; id 0; colour; width, left, rate
      " 01 01 01 FF 00 00 00 00 00 00 00 FF 00 00 01 00 00 00 00 00 00 00 01 00"
      // white: id 1; left 0x10000, rate 0
      " 01 01 01 FF 01 00 00 00 FF FF FF FF 00 00 01 00 00 00 01 00 00 00 00 00";
  EXPECT_EQ(Hex(StreamBytes(s)), Hex(Bytes(want)));

  ASSERT_TRUE(s.SetPosition(0));
  CGradObj back;
  ASSERT_EQ(ReadGradChunk(s, *back.crsg, back.attr), frSuccess);
  ASSERT_TRUE(back.refresh());
  ExpectSameGradation(g, back);
  EXPECT_EQ(s.GetPosition(), s.GetSize());
}

TEST(GradChunk, RefusedRecords) {
  CGradObj g(Fixed(0, 0, 0), Fixed(255, 255, 255), u"");
  TMemoryStream good;
  ASSERT_EQ(WriteGradChunk(good, *g.crsg, g.attr), frSuccess);
  const std::vector<uint8_t> bytes = StreamBytes(good);
  struct Case {
    const char* what;
    size_t at;  // where the patch goes; SIZE_MAX cuts the record there instead
    std::vector<uint8_t> patch;
    size_t cut;
    TFileResult want;
  } cases[] = {
      {"another tag", 0, {'Q', 'G', 'R', 'X'}, 0, frChunkTag},
      {"record version 3", 10, {3, 0}, 0, frVersion},
      {"size past the stream", 4, {0xFF, 0, 0, 0}, 0, frChunkSize},
      {"size below the head", 4, {4, 0, 0, 0}, 0, frChunkSize},
      {"name past the chunk", 34, {0xF0, 0}, 0, frChunkSize},
      {"only one stop fits", 4, {28 + 24, 0, 0, 0}, 0, frGradationStops},
      {"cut in the head", 0, {}, 20, frReadShort},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = bytes;
    std::copy(c.patch.begin(), c.patch.end(), b.begin() + std::ptrdiff_t(c.at));
    if (c.cut != 0) b.resize(c.cut);
    TMemoryStream s;
    ASSERT_TRUE(s.WriteBuffer(b.data(), int64_t(b.size())));
    ASSERT_TRUE(s.SetPosition(0));
    CGradObj back;
    SGradAttr attr{};
    EXPECT_EQ(ReadGradChunk(s, *back.crsg, attr), c.want) << c.what;
    EXPECT_EQ(back.crsg->getSlotMaxIdx(), -1) << c.what;
  }
  // A group that is not packed is not written.
  CColorSlotGroup loose(4);
  ASSERT_TRUE(loose.setColor(0, Fixed(1, 2, 3), 0x10000, 255));
  ASSERT_TRUE(loose.setColor(2, Fixed(1, 2, 3), 0x10000, 255));
  ASSERT_TRUE(loose.refresh());
  TMemoryStream s;
  EXPECT_EQ(WriteGradChunk(s, loose, g.attr), frGradationStops);
}

class GradSetFiles : public testsupport::CFileTestDir {
 protected:
  TPresetProfile profile;
  WarningCollector warnings;

  // The built-in set with the special entry in front.
  static void MakeSet(CGradMngr& m) {
    ASSERT_TRUE(m.makeDefault());
    ASSERT_TRUE(m.useSpecialIndex(true));
    ASSERT_EQ(m.count(), 5);
  }
  std::vector<uint8_t> Saved(CGradMngr& m, const char* name) {
    EXPECT_EQ(WriteGradSet(m, Path(name)), frSuccess);
    return ReadFile(Path(name));
  }
};

// A set of three two-stop gradations (no special entry, the second current),
// laid out byte by byte from the head and record tables: names of 0, 2 and 6
// bytes show the padding of the name area, and each record keeps its own
// attributes and stop colours.
TEST_F(GradSetFiles, GoldenBytesOfASetOfThree) {
  struct Row {
    std::u16string name;
    SGradAttr attr;
    uint8_t from[3], to[3];  // red, green, blue
  } rows[] = {
      {u"", SGradAttr{false, gtLinear, gmNormal, grTimes, 1}, {0, 0, 0}, {255, 255, 255}},
      {u"x",
       SGradAttr{true, gtRot, gmReturn, grEndless, 3},
       {0x10, 0x20, 0x30},
       {0x40, 0x50, 0x60}},
      {u"青空", SGradAttr{true, gtGrade, gmNormal, grTimes, 7}, {0x81, 0x82, 0x83}, {1, 2, 3}},
  };
  CGradMngr m(false, &profile.gradAttr);
  for (const Row& r : rows) {
    auto g = std::make_unique<CGradObj>(Fixed(r.from[0], r.from[1], r.from[2]),
                                        Fixed(r.to[0], r.to[1], r.to[2]), r.name);
    g->attr = r.attr;
    ASSERT_GE(m.appendGrad(std::move(g)), 0);
  }
  ASSERT_EQ(m.count(), 3);
  ASSERT_EQ(m.setCurGrad(1), 1);

  Le want;
  // Head: "GRST", 24, version 2, three records, no flags, current 1, no
  // special entry, 12 zero bytes.
  want.tag("GRST").u32(24).u16(2).u16(3).u32(0).u16(1).u16(0xFFFF).zeros(12);
  for (const Row& r : rows) {
    const uint32_t nameLen = uint32_t(r.name.size() * 2);
    const uint32_t nameArea = (nameLen + 3) / 4 * 4;
    want.tag("QGRD").u32(28 + nameArea + 2 * 24);
    want.u16(r.attr.enbAttr ? 1 : 0).u16(2);  // record version 2
    want.u16(r.attr.gradType).u16(r.attr.gradMap).u16(r.attr.gradRep);
    want.u16(uint32_t(r.attr.gradRepCnt)).zeros(10);
    want.u16(2).u16(24).u16(nameLen);  // two stops of 24 bytes
    for (char16_t c : r.name)
      want.u16(c);
    want.zeros(nameArea - nameLen);
    // The stops: enabled, used, union 1, opaque; id; red, green, blue and
    // the fixed source; width 1.0; left 0 then 1.0; rate 1.0 then 0.
    for (uint32_t stop = 0; stop < 2; ++stop) {
      const uint8_t* c = stop == 0 ? r.from : r.to;
      want.u8(1).u8(1).u8(1).u8(0xFF).u32(stop);
      want.u8(c[0]).u8(c[1]).u8(c[2]).u8(kCRSlotSourceFixed);
      want.u32(0x10000).u32(stop == 0 ? 0 : 0x10000).u32(stop == 0 ? 0x10000 : 0);
    }
  }
  EXPECT_EQ(Hex(Saved(m, "three.qgd")), Hex(want.b));

  CGradMngr back(false, &profile.gradAttr);
  ASSERT_EQ(LoadGradSet(back, Path("three.qgd"), false, profile), frSuccess);
  ASSERT_EQ(back.count(), 3);
  for (int32_t i = 0; i < 3; ++i)
    ExpectSameGradation(*m.getGrad(i), *back.getGrad(i));
}

// The set head of the built-in set behind the special entry (at 0) with the
// current entry at 3: four records stored, current 2, special 0.
TEST_F(GradSetFiles, GoldenHeadAndTheSpecialEntryIsNotStored) {
  CGradMngr m(false, &profile.gradAttr);
  MakeSet(m);
  ASSERT_EQ(m.setCurGrad(3), 3);
  const std::vector<uint8_t> b = Saved(m, "a.qgd");
  ASSERT_GE(b.size(), 32u);
  EXPECT_EQ(Hex(b.data(), 32),
            Hex(Bytes("47 52 53 54 18 00 00 00 02 00 04 00 00 00 00 00 02 00 00 00"
                      " 00 00 00 00 00 00 00 00 00 00 00 00")));
  EXPECT_FALSE(m.isModified());
  EXPECT_EQ(m.getLastPath(), Path("a.qgd"));

  // The special entry current: flag bit 0 and its own index.
  ASSERT_EQ(m.setCurGrad(0), 0);
  const std::vector<uint8_t> c = Saved(m, "b.qgd");
  EXPECT_EQ(Hex(c.data() + 12, 8), Hex(Bytes("01 00 00 00 00 00 00 00")));

  // Only the special entry: nothing to save, no file.
  CGradMngr only(true);
  EXPECT_EQ(WriteGradSet(only, Path("c.qgd")), frPresetEmpty);
  EXPECT_FALSE(PresetFileExists(Path("c.qgd")));
}

// Saved and loaded again: the same gradations in every stored field, the
// special entry gone, the stored current entry selected.
TEST_F(GradSetFiles, RoundTripDropsTheSpecialEntry) {
  CGradMngr m(false, &profile.gradAttr);
  MakeSet(m);
  ASSERT_TRUE(m.changeGradAttr(2, SGradAttr{true, gtGrade, gmReturn, grEndless, 7}, false));
  (void)Saved(m, "a.qgd");

  CGradMngr back(true, &profile.gradAttr);
  ASSERT_EQ(LoadGradSet(back, Path("a.qgd"), false, profile), frSuccess);
  EXPECT_FALSE(back.hasSpecialGrad());
  ASSERT_EQ(back.count(), 4);
  for (int32_t i = 0; i < 4; ++i) ExpectSameGradation(*m.getGrad(i + 1), *back.getGrad(i));
  EXPECT_EQ(back.getCurIndex(), 0);
  EXPECT_FALSE(back.isModified());
  EXPECT_EQ(back.getLastPath(), Path("a.qgd"));
  EXPECT_EQ(warnings.count(), 0);

  // Appending keeps what is there and leaves the collection modified.
  ASSERT_EQ(LoadGradSet(back, Path("a.qgd"), true, profile), frSuccess);
  EXPECT_EQ(back.count(), 8);
  EXPECT_TRUE(back.isModified());
}

// A version 1 set of five with current 2: a first entry from the foreground
// to the background colour, six in all, entry 3 selected.
TEST_F(GradSetFiles, AVersionOneSetGainsTheColourEntry) {
  CGradMngr m(false);
  ASSERT_TRUE(m.makeDefault());
  ASSERT_GE(m.duplicateGrad(0), 0);
  ASSERT_EQ(m.setCurGrad(2), 2);
  std::vector<uint8_t> b = Saved(m, "v2.qgd");
  b[8] = 1;
  WriteFile(Path("v1.qgd"), b);
  profile.colorFG = 0xFF0000;  // red (blue from the low byte up)
  profile.colorBG = 0x00FF00;  // green

  CGradMngr v1(false);
  ASSERT_EQ(LoadGradSet(v1, Path("v1.qgd"), false, profile), frSuccess);
  ASSERT_EQ(v1.count(), 6);
  EXPECT_EQ(v1.getCurIndex(), 3);
  const CColorSlotGroup& first = *v1.getGrad(0)->crsg;
  EXPECT_EQ(first.getColor(0).all, 0xFF0000FFu);
  EXPECT_EQ(first.getColor(0x10000).all, 0xFF00FF00u);

  // Version 2 always selects entry 0.
  CGradMngr v2(false);
  ASSERT_EQ(LoadGradSet(v2, Path("v2.qgd"), false, profile), frSuccess);
  EXPECT_EQ(v2.count(), 5);
  EXPECT_EQ(v2.getCurIndex(), 0);
}

// Damaged sets: each gives its code; a set that gives no gradation leaves the
// collection as it was; a damaged record costs only itself, with a warning.
TEST_F(GradSetFiles, DamagedSets) {
  CGradMngr m(false);
  ASSERT_TRUE(m.makeDefault());
  const std::vector<uint8_t> good = Saved(m, "good.qgd");
  const ptrdiff_t rec1 = 32, rec2 = 32 + 104;  // "untitled1": 20-byte name area, two stops
  auto patched = [&](ptrdiff_t at, std::vector<uint8_t> patch) {
    std::vector<uint8_t> b = good;
    std::copy(patch.begin(), patch.end(), b.begin() + at);
    return b;
  };
  // The first record cut to one stop, its size with it.
  std::vector<uint8_t> oneStop = patched(rec1 + 4, {96 - 24});
  oneStop.erase(oneStop.begin() + rec2 - 24, oneStop.begin() + rec2);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    TFileResult want;
    int32_t count;  // entries afterwards (the old collection has 1)
    int32_t warned;
  } cases[] = {
      {"another tag", patched(0, {'G', 'R', 'S', 'X'}), frChunkTag, 1, 0},
      {"head size", patched(4, {20}), frChunkSizeMismatch, 1, 0},
      {"set version 3", patched(8, {3}), frVersion, 1, 0},
      {"no gradations", patched(10, {0}), frPresetEmpty, 1, 0},
      {"the first record past the file", patched(rec1 + 4, {0xFF, 0xFF}), frSeek, 1, 0},
      {"the second record past the file", patched(rec2 + 4, {0xFF, 0xFF}), frSeek, 1, 1},
      {"a one-stop record is passed over", oneStop, frSuccess, 3, 1},
      {"a name past its chunk", patched(rec1 + 34, {0xFF}), frSuccess, 3, 1},
      {"an unknown chunk is passed over", patched(rec1, {'X'}), frSuccess, 3, 1},
  };
  for (const Case& c : cases) {
    WriteFile(Path("bad.qgd"), c.bytes);
    CGradMngr old(false);
    ASSERT_GE(old.appendGrad(Fixed(1, 1, 1), Fixed(2, 2, 2)), 0);
    warnings.clear();
    EXPECT_EQ(LoadGradSet(old, Path("bad.qgd"), false, profile), c.want) << c.what;
    EXPECT_EQ(old.count(), c.count) << c.what;
    EXPECT_EQ(warnings.count(), c.warned) << c.what;
  }
  EXPECT_EQ(warnings.messages().back(), "1個のグラデーション集が読み込めませんでした");
  CGradMngr none(false);
  EXPECT_EQ(LoadGradSet(none, Path("missing.qgd"), false, profile), frFileNotExist);

  // Cut at every byte: never a crash; a cut that loses a record gives a code
  // or, at a record's end, a warning; whatever was whole before it is kept.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + ptrdiff_t(n));
    CFixedMemStream s(cut.data(), int64_t(cut.size()));
    CGradMngr c(false);
    warnings.clear();
    const TFileResult r = ReadGradSet(c, s, false, profile, "cut.qgd");
    EXPECT_TRUE(r != frSuccess || warnings.count() == 1) << n;
    EXPECT_LT(c.count(), 4) << n;
  }
}

// A save that fails midway (an entry whose stops cannot be stored) leaves
// the old file byte for byte, no temporary file, and the collection modified.
TEST_F(GradSetFiles, AFailedSaveKeepsTheOldFile) {
  CGradMngr m(false);
  ASSERT_TRUE(m.makeDefault());
  const std::vector<uint8_t> before = Saved(m, "a.qgd");
  const size_t files = FileCount();
  auto loose = std::make_unique<CGradObj>();
  ASSERT_TRUE(loose->crsg->setColor(0, Fixed(1, 2, 3), 0x10000, 255));
  ASSERT_TRUE(loose->crsg->setColor(2, Fixed(1, 2, 3), 0x10000, 255));
  ASSERT_GE(m.appendGrad(std::move(loose)), 0);
  ASSERT_TRUE(m.isModified());
  EXPECT_EQ(WriteGradSet(m, Path("a.qgd")), frGradationStops);
  EXPECT_EQ(ReadFile(Path("a.qgd")), before);
  EXPECT_EQ(FileCount(), files);
  EXPECT_TRUE(m.isModified());
  EXPECT_FALSE(SaveGradMngr(m, Path("b.qgd")));
  EXPECT_EQ(warnings.messages().back(), "グラデーション集の保存に失敗しました (err=20)");
  EXPECT_EQ(m.getLastPath(), Path("a.qgd"));
}

// The default set: copied into an empty preset folder and loaded; a user's
// own file is loaded and never overwritten; a folder that cannot be made
// falls back to the built-in set.
TEST_F(GradSetFiles, TheDefaultSet) {
  {
    testsupport::ScopedEnv xdg("XDG_DATA_HOME", Path("data").c_str());
    CGradMngr m(false);
    ASSERT_TRUE(LoadDefaultGradMngr(m, profile, true));
    const std::string file = Path("data") + "/quillorama/preset/default.qgd";
    EXPECT_EQ(profile.gradFile, file);
    EXPECT_EQ(ReadFile(file), ReadFile(ShippedPresetPath() + "default.qgd"));
    EXPECT_EQ(m.count(), 4);
    EXPECT_EQ(m.getLastPath(), file);

    // The user's own set (one entry) stays as it is.
    CGradMngr mine(false);
    ASSERT_GE(mine.appendGrad(Fixed(9, 9, 9), Fixed(8, 8, 8)), 0);
    ASSERT_EQ(WriteGradSet(mine, file), frSuccess);
    const std::vector<uint8_t> own = ReadFile(file);
    TPresetProfile fresh;
    CGradMngr again(false);
    ASSERT_TRUE(LoadDefaultGradMngr(again, fresh, true));
    EXPECT_EQ(again.count(), 1);
    EXPECT_EQ(ReadFile(file), own);
  }
  {
    WriteFile(Path("file"), {1});
    testsupport::ScopedEnv xdg("XDG_DATA_HOME", Path("file").c_str());
    TPresetProfile fresh;
    CGradMngr m(false);
    EXPECT_TRUE(LoadDefaultGradMngr(m, fresh, true));
    EXPECT_EQ(m.count(), 4);
    EXPECT_TRUE(fresh.gradFile.empty());
    EXPECT_TRUE(m.getLastPath().empty());
    CGradMngr none(false);
    EXPECT_FALSE(LoadDefaultGradMngr(none, fresh, false));
    EXPECT_EQ(none.count(), 0);
  }
}

}  // namespace
