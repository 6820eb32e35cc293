#include "main/presets/presetSetFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/brush/gradMngr.h"
#include "main/brush/penMethod.h"
#include "main/brush/penShape.h"
#include "main/brush/toneMngr.h"
#include "main/presets/brushSetFile.h"
#include "main/presets/gradSetFile.h"
#include "main/presets/nibSetFile.h"
#include "main/presets/penPresets.h"
#include "main/presets/presetProfile.h"
#include "main/presets/toneSetFile.h"
#include "main/raster/utfText.h"
#include "main/raster/warning.h"
#include "support/fileTestDir.h"

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// What a load may change in a collection.
struct SCollectionState {
  int32_t count = 0;
  int32_t current = -1;
  bool modified = false;
  std::string lastPath;
  std::vector<const void*> entries;

  bool operator==(const SCollectionState&) const = default;
};

template <class Mngr, class Get>
SCollectionState StateOf(const Mngr& m, const std::string& lastPath, Get get) {
  SCollectionState s;
  s.count = m.count();
  s.current = m.getCurIndex();
  s.modified = m.isModified();
  s.lastPath = lastPath;
  for (int32_t i = 0; i < m.count(); ++i)
    s.entries.push_back(get(i));
  return s;
}

class PresetSetLoads : public testsupport::CFileTestDir {
 protected:
  WarningCollector warnings;
  TPresetProfile profile;
};

// A set file whose only entry cannot be read leaves every kind of collection
// exactly as it was, replacing or appending, and the collection's load says
// that the set could not be read. Each set is written by its own writer, so
// its single entry chunk starts at 32, right after the 32-byte head; the
// damage is either a record version no reader takes or a tag that is not the
// entry's.
TEST_F(PresetSetLoads, AFileThatGivesNoEntryChangesNothing) {
  CPenShapeMngr nibs;
  CPenMethodMngr brushes;
  CToneMngr tones;
  CGradMngr grads(false);

  struct Kind {
    const char* name;
    const char* caption;
    size_t versionAt;  // the entry's record version, from the file's start
    std::function<void()> makeOld;
    std::function<void(const std::string&)> writeOneEntry;
    std::function<bool(const std::string&, bool)> load;
    std::function<SCollectionState()> state;
    bool loadAnswers;  // the brushes answer whether every paint mode is there
  };
  const Kind kinds[] = {
      {"nibs", kNibSetCaption, 32 + 8 + 4,
       [&] {
         nibs.reset();
         ASSERT_TRUE(nibs.makeDefault());
         nibs.setCurIndex(3);
       },
       [&](const std::string& path) {
         CPenShapeMngr one;
         ASSERT_TRUE(one.makeDefault());
         while (one.count() > 1)
           ASSERT_TRUE(one.deleteShape(1));
         ASSERT_EQ(WriteNibSet(path, one), frSuccess);
       },
       [&](const std::string& path, bool append) { return LoadPenShapeMngr(nibs, path, append); },
       [&] {
         return StateOf(nibs, Utf16ToUtf8(nibs.getLastPath()),
                        [&](int32_t i) -> const void* { return nibs.getObj(i); });
       },
       false},
      {"brushes", kBrushSetCaption, 32 + 8 + 4,
       [&] {
         brushes.reset();
         ASSERT_TRUE(brushes.makeDefault());
         brushes.setCurIndex(5);
       },
       [&](const std::string& path) {
         CPenMethodMngr one;
         ASSERT_TRUE(one.makeDefault());
         while (one.count() > 1)
           ASSERT_TRUE(one.deleteMethod(1));
         ASSERT_EQ(WriteBrushSet(path, one), frSuccess);
       },
       [&](const std::string& path, bool append) {
         return LoadPenMethodMngr(brushes, path, append);
       },
       [&] {
         return StateOf(brushes, Utf16ToUtf8(brushes.getLastPath()),
                        [&](int32_t i) -> const void* { return brushes.getObj(i); });
       },
       true},
      {"tones", kToneSetCaption, 32 + 14,
       [&] {
         tones.reset();
         ASSERT_TRUE(tones.makeDefault());
         ASSERT_EQ(tones.setCurPat(1), 1);
       },
       [&](const std::string& path) {
         CToneMngr one;
         ASSERT_TRUE(one.makeDefault());
         ASSERT_TRUE(one.deletePattern(1));
         ASSERT_EQ(WriteToneSet(one, path), frSuccess);
       },
       [&](const std::string& path, bool append) { return LoadToneMngr(tones, path, append); },
       [&] {
         return StateOf(tones, tones.getLastPath(),
                        [&](int32_t i) -> const void* { return tones.getPattern(i); });
       },
       false},
      {"gradations", kGradSetCaption, 32 + 10,
       [&] {
         grads.reset();
         ASSERT_TRUE(grads.makeDefault());
         (void)grads.setCurGrad(2);
       },
       [&](const std::string& path) {
         CGradMngr one(false);
         ASSERT_GE(one.appendGrad(sRGBA{{0, 0, 0, kCRSlotSourceFixed}},
                                  sRGBA{{255, 255, 255, kCRSlotSourceFixed}}),
                   0);
         ASSERT_EQ(WriteGradSet(one, path), frSuccess);
       },
       [&](const std::string& path, bool append) {
         return LoadGradMngr(grads, path, append, profile);
       },
       [&] {
         return StateOf(grads, grads.getLastPath(),
                        [&](int32_t i) -> const void* { return grads.getGrad(i); });
       },
       false},
  };

  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    k.makeOld();
    k.writeOneEntry(Path("good"));
    const std::vector<uint8_t> good = ReadFile(Path("good"));
    ASSERT_GT(good.size(), k.versionAt);

    // The undamaged file is read (and replaces the old collection), so the
    // damage below is what makes the entry unreadable.
    ASSERT_TRUE(k.load(Path("good"), false));
    ASSERT_EQ(k.state().count, k.name == std::string("brushes") ? 21 : 1);

    struct Damage {
      const char* what;
      size_t at;
      uint8_t byte;
    };
    for (const Damage& d :
         {Damage{"record version 9", k.versionAt, 9}, Damage{"another tag", 32, 'X'}}) {
      std::vector<uint8_t> bad = good;
      bad[d.at] = d.byte;
      WriteFile(Path("bad"), bad);
      for (const bool append : {false, true}) {
        SCOPED_TRACE(std::string(d.what) + (append ? ", appending" : ", replacing"));
        k.makeOld();
        const SCollectionState before = k.state();
        ASSERT_GT(before.count, 1);
        warnings.clear();
        EXPECT_EQ(k.load(Path("bad"), append), k.loadAnswers);
        EXPECT_TRUE(k.state() == before);
        ASSERT_EQ(warnings.count(), 1);
        EXPECT_EQ(warnings.messages()[0],
                  std::string(k.caption) + "の読み込みに失敗しました (err=37)");
      }
    }
  }
}

}  // namespace
