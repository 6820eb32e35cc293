#include "main/shell/shortCutStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "main/presets/fileDialog.h"
#include "main/raster/warning.h"
#include "main/shell/shortCutManager.h"
#include "main/system/virtualKeys.h"
#include "support/fileTestDir.h"

namespace {

constexpr uint16_t Key(char c) {
  return static_cast<uint16_t>(c);
}

struct Bound {
  uint16_t key;
  bool shift, ctrl, alt;
  bool operator==(const Bound&) const = default;
};

// The bindings of each command, in list order.
std::map<uint16_t, std::vector<Bound>> ByCommand(const CShortCutMngr& m) {
  std::map<uint16_t, std::vector<Bound>> by;
  for (int32_t i = 0; i < m.getCount(); ++i) {
    const CShortCutObj& o = *m.getObj(i);
    by[o.FCommand].push_back({o.FKey, o.FShift, o.FCtrl, o.FAlt});
  }
  return by;
}

int32_t BoundCount(const CShortCutMngr& m) {
  int32_t n = 0;
  for (int32_t i = 0; i < m.getCount(); ++i)
    n += m.getObj(i)->FKey != 0 ? 1 : 0;
  return n;
}

void Append(CShortCutMngr& m, uint16_t command, uint16_t key, bool shift = false, bool ctrl = false,
            bool alt = false) {
  ASSERT_GE(m.setData(m.getCount(), smOther, sbOther, command, key, shift, ctrl, alt, false), 0);
}

// Every command of the table named at least once, and nothing outside it.
void ExpectNamesEveryCommand(const CShortCutMngr& m) {
  std::set<uint16_t> named, table;
  for (int32_t i = 0; i < m.getCount(); ++i)
    named.insert(m.getObj(i)->FCommand);
  for (const SShortCutSet& e : ShortCutCommandTable)
    table.insert(e.command);
  EXPECT_EQ(named, table);
}

// A file of version 1.01 that holds no binding: every command of the table
// in table order, each with the first default of its command unless an
// earlier one already holds that key and modifier state.
TEST(ShortCutNormalize, AnEmptyCurrentListGetsTheFirstDefaultOfEachCommand) {
  CShortCutMngr m;
  m.FVersion = kShortCutFileVersion;
  m.normalize();
  ASSERT_EQ(m.getCount(), kShortCutCommandCount);
  for (int32_t i = 0; i < m.getCount(); ++i) {
    EXPECT_EQ(m.getObj(i)->FCommand, ShortCutCommandTable[size_t(i)].command) << i;
    EXPECT_EQ(m.getObj(i)->FMainType, smOther) << i;
    EXPECT_EQ(m.getObj(i)->FSubType, sbOther) << i;
  }
  const auto by = ByCommand(m);
  const Bound none{0, false, false, false};
  const std::pair<uint16_t, Bound> cases[] = {
      {16, {Key('N'), false, true, false}},
      {25, none},                              // no default
      {0, none},                               // the empty entry counts as a command of the table
      {55, {kVkDelete, false, false, false}},  // not Backspace as well
      {208, {kVkAdd, false, true, false}},
      {209, {kVkSubtract, false, true, false}},
      {1328, {kVkAdd, false, true, true}},
      {1329, {kVkSubtract, false, true, true}},
      {512, {Key('A'), false, false, false}},  // the group's first variant has the letter
      {513, none},
      {514, none},
      {528, {Key('S'), false, false, false}},
      {531, none},
      {593, none},
      {704, {Key('W'), false, false, false}},
      {721, none},
      {1364, {Key('N'), true, true, true}},
  };
  for (const auto& [command, bound] : cases) {
    ASSERT_EQ(by.at(command).size(), 1u) << command;
    EXPECT_EQ(by.at(command)[0], bound) << command;
  }
  // 139 defaults, less the further keys of 208, 209, 55, 1328 and 1329 (7)
  // and the later variants of the tool groups (25).
  EXPECT_EQ(BoundCount(m), 139 - 7 - 25);
}

// A version-1.0 file binding only "消去" to Delete: every other command of
// version 1.0 counts as unbound by the user, "消去" gets Backspace besides,
// the commands of 1.0 the table no longer has go, and the commands new since
// 1.0 get their defaults.
TEST(ShortCutNormalize, AVersion100ListIsUpgraded) {
  CShortCutMngr m;
  Append(m, 55, kVkDelete);
  m.FVersion = 1.0f;
  m.normalize();
  ExpectNamesEveryCommand(m);
  // 267 commands, 55 twice.
  EXPECT_EQ(m.getCount(), kShortCutCommandCount + 1);
  const auto by = ByCommand(m);
  EXPECT_EQ(by.at(55),
            (std::vector<Bound>{{kVkDelete, false, false, false}, {kVkBack, false, false, false}}));
  const Bound none{0, false, false, false};
  const std::pair<uint16_t, Bound> cases[] = {
      {16, none},  // of version 1.0: the user had it unbound
      {512, none},
      {1364, none},
      {62, {kVkInsert, true, false, false}},
      {239, {kVkF1 + 11, false, false, false}},
      {240, {kVkF1 + 10, false, false, false}},
      {1373, {kVkOem6, true, false, false}},
      {1374, {kVkOem4, true, false, false}},
      {111, none},
      {275, none},
      {817, none},
      {1358, none},
      {1359, none},
      {1365, none},
      {1372, none},
  };
  for (const auto& [command, bound] : cases) {
    ASSERT_EQ(by.at(command).size(), 1u) << command;
    EXPECT_EQ(by.at(command)[0], bound) << command;
  }
  EXPECT_EQ(BoundCount(m), 2 + 5);
  for (const uint16_t gone : {27, 189, 190, 191, 192, 193})
    EXPECT_EQ(by.count(gone), 0u) << gone;
  // The upgrade's own order: 55's Backspace comes where 55 stands in the
  // version-1.0 table, after the unbound commands before it.
  EXPECT_EQ(m.getObj(0)->FCommand, 55);
  EXPECT_EQ(m.getObj(1)->FCommand, 0);
  EXPECT_EQ(m.getObj(2)->FCommand, 16);
}

TEST(ShortCutNormalize, KeepsTheUsersChoicesAndDropsUnknownCommands) {
  CShortCutMngr m;
  Append(m, 48, Key('N'), false, true, false);  // undo moved to Ctrl+N
  Append(m, 9999, Key('Q'));                    // a command the table does not know
  Append(m, 49, 0);                             // redo unbound
  Append(m, 49, 0);
  Append(m, 50, Key('X'), false, true, false);
  Append(m, 51, Key('X'), false, true, false);  // both kept: the earlier one wins
  m.FVersion = kShortCutFileVersion;
  m.normalize();
  ExpectNamesEveryCommand(m);
  const auto by = ByCommand(m);
  EXPECT_EQ(by.count(9999), 0u);
  EXPECT_EQ(by.at(48), (std::vector<Bound>{{Key('N'), false, true, false}}));
  EXPECT_EQ(by.at(49), (std::vector<Bound>{{0, false, false, false}, {0, false, false, false}}));
  EXPECT_EQ(by.at(16), (std::vector<Bound>{{0, false, false, false}}));  // Ctrl+N is taken
  EXPECT_EQ(by.at(51), (std::vector<Bound>{{Key('X'), false, true, false}}));
  uint16_t command = 0;
  ASSERT_TRUE(m.getCommandFromKey(Key('X'), false, true, false, command));
  EXPECT_EQ(command, 50);
  // A second normalize changes nothing.
  const auto once = ByCommand(m);
  const int32_t count = m.getCount();
  m.normalize();
  EXPECT_EQ(m.getCount(), count);
  EXPECT_EQ(ByCommand(m), once);
}

// Headless programs have no reader or writer of the file: every read is
// unreadable and every write fails, with their messages.
class ShortCutStoreHeadless : public testsupport::CFileTestDir {
 protected:
  void SetUp() override {
    CFileTestDir::SetUp();
    old_ = InstallShortCutFileFormat({});
  }
  void TearDown() override {
    (void)InstallShortCutFileFormat(old_);
    CFileTestDir::TearDown();
  }
  std::string Folder() const { return dir_.string() + "/"; }

 private:
  TShortCutFileFormat old_;
};

TEST_F(ShortCutStoreHeadless, AMissingFileGivesTheDefaultsSilently) {
  WarningCollector warnings;
  CShortCutMngr m(Folder());
  EXPECT_EQ(m.shortCutPath, Folder() + "keyConfig.qsk");
  Append(m, 48, Key('Q'));
  EXPECT_EQ(m.load(), kShortCutFileOk);
  EXPECT_EQ(ByCommand(m), ByCommand(DefaultShortCuts()));
  EXPECT_EQ(m.getCount(), DefaultShortCuts().getCount());
  EXPECT_EQ(warnings.count(), 0);
}

TEST_F(ShortCutStoreHeadless, WithoutTheFormatAReadFailsAndAWriteFails) {
  testsupport::WriteFile(dir_ / "keyConfig.qsk", {'<', '/', '>'});
  WarningCollector warnings;
  CShortCutMngr m(Folder());
  EXPECT_EQ(m.load(), kShortCutFileUnreadable);
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0], "ショートカット集の読み込みに失敗しました (err=9)");
  // The defaults, then normalized: every command of the table is there.
  ExpectNamesEveryCommand(m);

  const auto before = ByCommand(m);
  EXPECT_EQ(m.save(), kShortCutFileWriteFailed);
  ASSERT_EQ(warnings.count(), 2);
  EXPECT_EQ(warnings.messages()[1], "ショートカット集の保存に失敗しました (err=8)");
  EXPECT_EQ(ByCommand(m), before);
  EXPECT_EQ(testsupport::ReadFile(dir_ / "keyConfig.qsk"), (std::vector<uint8_t>{'<', '/', '>'}));
}

// Without the windows' file dialog both answer that nothing was chosen.
TEST_F(ShortCutStoreHeadless, ImportAndExportWithoutADialogChooseNothing) {
  const TFileDialogRunner old = InstallFileDialog(nullptr);
  CShortCutMngr m(Folder());
  m.initShortCutAll();
  CShortCutMngr imported;
  Append(imported, 48, Key('Q'));
  EXPECT_FALSE(m.doImport(imported));
  EXPECT_EQ(imported.getCount(), 0);
  EXPECT_FALSE(m.doExport());
  EXPECT_EQ(FileCount(), 0u);
  (void)InstallFileDialog(old);
}

}  // namespace
