/*
 * Tests the XML shortcut file. It covers writing a CShortCutMngr list to text or to disk, reading
 * a file back by appending to a list, and how the version in "Info" is parsed. It also covers
 * which broken inputs give kShortCutFileUnreadable or kShortCutFilePartlyRead, and how the list's
 * own load and save report failures as warnings and repair or upgrade the list. The ShortCutFile
 * fixture works in a per-test folder: it clears the installed file format, installs the shortcut
 * file, and restores the saved format on tear-down. Helpers turn a list into Row values and build
 * the expected file text line by line, so comparisons are exact. ShortCutFileDialogs adds real
 * file dialogs answered by a scripted runner.
 */
#include "gui/forms/shortCutFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gui/forms/fileDialogs.h"
#include "main/raster/warning.h"
#include "main/shell/shortCutManager.h"
#include "main/system/virtualKeys.h"
#include "support/fileTestDir.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"

namespace {

// A letter key is its character code, for example Key('N') gives 78.
constexpr uint16_t Key(char c) {
  return static_cast<uint16_t>(c);
}

// Holds only the fields the file stores. Group types and the delete flag are left out, so rows
// written and read back can be compared with ==.
struct Row {
  uint16_t command;
  uint16_t key;
  bool shift, ctrl, alt;
  bool operator==(const Row&) const = default;
};

// Starting at from lets a test skip rows that were in the list before a read appended to it.
std::vector<Row> Rows(const CShortCutMngr& m, int32_t from = 0) {
  std::vector<Row> rows;
  for (int32_t i = from; i < m.getCount(); ++i) {
    const CShortCutObj& o = *m.getObj(i);
    rows.push_back({o.FCommand, o.FKey, o.FShift, o.FCtrl, o.FAlt});
  }
  return rows;
}

// Appends each row at the current end, all with the same group types. An ASSERT inside this void
// helper returns only from Fill, so a failed setData stops the filling while the test itself goes
// on.
void Fill(CShortCutMngr& m, const std::vector<Row>& rows, TShortCutMainType main = smOther,
          TShortCutSubType sub = sbOther) {
  for (const Row& r : rows)
    ASSERT_GE(m.setData(m.getCount(), main, sub, r.command, r.key, r.shift, r.ctrl, r.alt, false),
              0);
}

const char* Flag(bool b) {
  return b ? "true" : "false";
}

// One "ShortCut" line as the file holds it.
std::string Line(const Row& r) {
  // 160 bytes is about twice the longest line, which has two five-digit numbers and three "false"
  // flags.
  char line[160];
  std::snprintf(line, sizeof line,
                "  <ShortCut Command=\"%u\" Key=\"%u\" Shift=\"%s\" Ctrl=\"%s\" Alt=\"%s\"/>\n",
                unsigned(r.command), unsigned(r.key), Flag(r.shift), Flag(r.ctrl), Flag(r.alt));
  return line;
}

// A whole file: the declaration, the root, "Info" with the version (none
// when version is null), the lines.
std::string File(const char* version, const std::string& lines) {
  // The expected text uses this exact declaration, indentation and newline layout, so the writer's
  // output must match it byte for byte.
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ShortCuts>\n";
  if (version != nullptr) text += std::string("  <Info ShortCutVersion=\"") + version + "\"/>\n";
  return text + lines + "</ShortCuts>\n";
}

// The text is written as raw bytes, so a leading byte-order mark or malformed content reaches the
// reader as given.
std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

class ShortCutFile : public testsupport::CFileTestDir {
 protected:
  // The base SetUp runs first so the folder exists. InstallShortCutFileFormat returns the format
  // it replaces, and TearDown puts that format back before the folder goes.
  void SetUp() override {
    CFileTestDir::SetUp();
    old_ = InstallShortCutFileFormat({});
    InstallShortCutFile();
  }
  void TearDown() override {
    (void)InstallShortCutFileFormat(old_);
    CFileTestDir::TearDown();
  }
  // The trailing slash is needed because the manager takes a folder prefix and appends
  // "keyConfig.qsk" to it, as the save test's path shows.
  std::string Folder() const { return dir_.string() + "/"; }
  std::string Text(const char* name) const {
    const std::vector<uint8_t> b = testsupport::ReadFile(dir_ / name);
    return std::string(b.begin(), b.end());
  }
  void Put(const char* name, const std::string& text) {
    testsupport::WriteFile(dir_ / name, Bytes(text));
  }

 private:
  TShortCutFileFormat old_;
};

// Mixes letter keys with virtual keys, an unbound row (key 0), one key under two modifier sets and
// several modifier combinations.
const std::vector<Row> kSmallList = {
    {16, Key('N'), false, true, false},   {1364, Key('N'), true, true, true},
    {512, Key('A'), false, false, false}, {25, 0, false, false, false},
    {55, kVkBack, false, false, false},   {208, kVkAdd, false, true, false},
    {1363, kVkOem4, false, false, true},  {84, Key('J'), true, true, false},
};

TEST_F(ShortCutFile, WritesEveryBindingInItsFormat) {
  CShortCutMngr m;
  // The list is filled as smMenu and sbEdit, yet the expected lines carry no group attributes.
  Fill(m, kSmallList, smMenu, sbEdit);  // the groups are not stored
  // A locale that writes numbers with a comma changes nothing.
  const QLocale old;
  // The German locale formats decimals with a comma, while the expected text still says "1.01".
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  ASSERT_EQ(WriteShortCutFile(Path("keyConfig.qsk"), m), kShortCutFileOk);
  QLocale::setDefault(old);
  std::string lines;
  for (const Row& r : kSmallList)
    lines += Line(r);
  EXPECT_EQ(Text("keyConfig.qsk"), File("1.01", lines));
  std::string text;
  // The text produced in memory must equal the file written to disk exactly.
  ASSERT_EQ(ShortCutFileText(m, text), kShortCutFileOk);
  EXPECT_EQ(text, File("1.01", lines));

  // An empty list still has its root and version.
  const CShortCutMngr empty;
  ASSERT_EQ(WriteShortCutFile(Path("empty.qsk"), empty), kShortCutFileOk);
  EXPECT_EQ(Text("empty.qsk"), File("1.01", ""));
  // Only the two written files remain in the folder.
  EXPECT_EQ(FileCount(), 2u);  // no temporary file left
}

TEST_F(ShortCutFile, ReadsBackWhatItWrote) {
  // Every modifier state, shared keys, a command twice, unbound rows, a
  // command the table does not know and the largest key: read back as they
  // were, in their order.
  std::vector<Row> rows = kSmallList;
  // Bit 1 is Shift, 2 is Ctrl and 4 is Alt. For example, mods 5 gives command 165 with Shift and
  // Alt.
  for (int mods = 0; mods < 8; ++mods)
    rows.push_back(
        {uint16_t(160 + mods), Key('F'), (mods & 1) != 0, (mods & 2) != 0, (mods & 4) != 0});
  // Command 16 is already bound in kSmallList, so this adds a second binding of the same command
  // (F4, which is kVkF1 + 3).
  rows.push_back({16, kVkF1 + 3, false, false, false});
  // A command with no table entry and the largest 16-bit key must both survive the round trip.
  rows.push_back({9999, 0xFFFF, true, false, true});
  rows.push_back({0, 0, false, false, false});
  CShortCutMngr m;
  Fill(m, rows);
  ASSERT_EQ(WriteShortCutFile(Path("a.qsk"), m), kShortCutFileOk);

  CShortCutMngr back;
  // This row stays at index 0 after the read, which is why the comparison starts at 1.
  Fill(back, {{48, Key('Z'), false, true, false}});  // the read appends
  // A version of 7 shows that the read overwrites FVersion with the file's version.
  back.FVersion = 7.0f;
  ASSERT_EQ(ReadShortCutFile(Path("a.qsk"), back), kShortCutFileOk);
  EXPECT_EQ(back.FVersion, kShortCutFileVersion);
  ASSERT_EQ(back.getCount(), int32_t(rows.size()) + 1);
  EXPECT_EQ(Rows(back, 1), rows);
  for (int32_t i = 1; i < back.getCount(); ++i) {
    // Every row read gets smOther and sbOther and no delete flag, whatever groups the written list
    // had.
    EXPECT_EQ(back.getObj(i)->FMainType, smOther);
    EXPECT_EQ(back.getObj(i)->FSubType, sbOther);
    EXPECT_FALSE(back.getObj(i)->FDeleteFlag);
  }
}

TEST_F(ShortCutFile, TheVersionIsReadWithAPointOrAComma) {
  const std::string one = Line({48, Key('Z'), false, true, false});
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* what;
    std::string text;
    float version;
  };
  // Each case holds the same single binding, so only the parsed version differs. A comma counts as
  // a point, a byte-order mark is skipped, and "1", an empty version or no "Info" all give 1.0.
  const Case cases[] = {
      {"point", File("1.01", one), 1.01f},
      {"comma", File("1,01", one), 1.01f},
      {"1.0", File("1.0", one), 1.0f},
      {"1", File("1", one), 1.0f},
      {"empty", File("", one), 1.0f},
      {"no Info", File(nullptr, one), 1.0f},
      {"a byte-order mark", bom + File("1.01", one), 1.01f},
      // A first child other than "Info" makes the file 1.0; the late "Info"
      // is passed over like any element that is not a binding.
      {"Info not first",
       "<ShortCuts><!-- x --><Info ShortCutVersion=\"1.01\"/>" + one + "</ShortCuts>", 1.0f},
      {"other elements",
       "<ShortCuts><Info ShortCutVersion=\"1.01\"/><Other/>" + one +
           "<ShortCut2 Command=\"1\"/></ShortCuts>",
       1.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("v.qsk", c.text);
    CShortCutMngr m;
    ASSERT_EQ(ReadShortCutFile(Path("v.qsk"), m), kShortCutFileOk);
    // The compare is exact, so the parse must produce the same float as the literal 1.01f.
    EXPECT_EQ(m.FVersion, c.version);
    EXPECT_EQ(Rows(m), (std::vector<Row>{{48, Key('Z'), false, true, false}}));
  }
}

TEST_F(ShortCutFile, BrokenFilesGiveTheirCodesAndMessages) {
  const std::string a = Line({48, Key('Z'), false, true, false});
  const std::string b = Line({49, Key('Y'), false, true, false});
  // Puts the broken element between two good bindings, so the test can see that reading goes on
  // past it and keeps the order.
  auto withMiddle = [&](const std::string& middle) {
    return File("1.01", a + "  <ShortCut " + middle + "/>\n" + b);
  };
  const std::string whole = File("1.01", a + b);
  struct Case {
    const char* what;
    std::string text;
    TShortCutFileResult code;
  };
  // Faults in the file as a whole or in its version give Unreadable. Faults in one binding give
  // PartlyRead. Flags in any letter case are accepted.
  const Case cases[] = {
      {"empty file", "", kShortCutFileUnreadable},
      {"not XML", "ShortCuts 1.01\n", kShortCutFileUnreadable},
      {"no root", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", kShortCutFileUnreadable},
      {"root without children", "<ShortCuts/>", kShortCutFileUnreadable},
      {"root with white space only", "<ShortCuts>\n  \n</ShortCuts>", kShortCutFileUnreadable},
      {"cut off", whole.substr(0, whole.size() - 8), kShortCutFileUnreadable},
      {"two roots", whole + "<ShortCuts/>", kShortCutFileUnreadable},
      {"version a word", File("one", a), kShortCutFileUnreadable},
      {"version two points", File("1.0.1", a), kShortCutFileUnreadable},
      {"version point and comma", File("1,000.5", a), kShortCutFileUnreadable},
      {"version with a space", File(" 1.01", a), kShortCutFileUnreadable},
      {"version missing", "<ShortCuts><Info/>" + a + "</ShortCuts>", kShortCutFileUnreadable},
      {"Key not a number",
       withMiddle("Command=\"50\" Key=\"x\" Shift=\"false\" Ctrl=\"true\" Alt=\"false\""),
       kShortCutFilePartlyRead},
      {"Key negative",
       withMiddle("Command=\"50\" Key=\"-1\" Shift=\"false\" Ctrl=\"true\" Alt=\"false\""),
       kShortCutFilePartlyRead},
      {"Command past 16 bits",
       withMiddle("Command=\"65536\" Key=\"88\" Shift=\"false\" Ctrl=\"true\" Alt=\"false\""),
       kShortCutFilePartlyRead},
      {"Alt missing", withMiddle("Command=\"50\" Key=\"88\" Shift=\"false\" Ctrl=\"true\""),
       kShortCutFilePartlyRead},
      {"Command empty",
       withMiddle("Command=\"\" Key=\"88\" Shift=\"false\" Ctrl=\"true\" Alt=\"false\""),
       kShortCutFilePartlyRead},
      {"Ctrl empty",
       withMiddle("Command=\"50\" Key=\"88\" Shift=\"false\" Ctrl=\"\" Alt=\"false\""),
       kShortCutFilePartlyRead},
      {"Shift not a Boolean",
       withMiddle("Command=\"50\" Key=\"88\" Shift=\"yes\" Ctrl=\"true\" Alt=\"false\""),
       kShortCutFilePartlyRead},
      {"Shift a number",
       withMiddle("Command=\"50\" Key=\"88\" Shift=\"1\" Ctrl=\"true\" Alt=\"false\""),
       kShortCutFilePartlyRead},
      {"flags in any case",
       withMiddle("Command=\"50\" Key=\"88\" Shift=\"FALSE\" Ctrl=\"True\" Alt=\"fAlSe\""),
       kShortCutFileOk},
  };
  // The earlier row and a version of 7 reveal whether an unreadable file changed anything in the
  // list.
  const std::vector<Row> before = {{1, 2, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("b.qsk", c.text);
    CShortCutMngr m;
    Fill(m, before);
    m.FVersion = 7.0f;
    ASSERT_EQ(int(ReadShortCutFile(Path("b.qsk"), m)), int(c.code));
    if (c.code == kShortCutFileUnreadable) {
      // Nothing of a file that cannot be read is taken.
      EXPECT_EQ(Rows(m), before);
      EXPECT_EQ(m.FVersion, 7.0f);
    } else {
      std::vector<Row> read = {{48, Key('Z'), false, true, false}};
      // A bad element is dropped and its neighbours are kept in order. In the case of a good file,
      // the middle binding reads as command 50, key 88, Ctrl.
      if (c.code == kShortCutFileOk) read.push_back({50, 88, false, true, false});
      read.push_back({49, Key('Y'), false, true, false});
      EXPECT_EQ(Rows(m, 1), read);
    }

    // Loaded through the list, the code is reported: an unreadable file gives
    // the defaults, a partly read one keeps what was read.
    WarningCollector warnings;
    CShortCutMngr loaded;
    // The static load reports its code through a warning, which the WarningCollector catches.
    EXPECT_EQ(int(CShortCutMngr::load(Path("b.qsk"), loaded)), int(c.code));
    if (c.code == kShortCutFileUnreadable) {
      ASSERT_EQ(warnings.count(), 1);
      EXPECT_EQ(warnings.messages()[0], "ショートカット集の読み込みに失敗しました (err=9)");
      // An unreadable file leaves the defaults in the list.
      EXPECT_EQ(Rows(loaded), Rows(DefaultShortCuts()));
    } else if (c.code == kShortCutFilePartlyRead) {
      ASSERT_EQ(warnings.count(), 1);
      EXPECT_EQ(warnings.messages()[0],
                "ショートカット集読み込み中にエラーが検出されました (err=72)");
      // Only the two good bindings are kept, and this static load adds no defaults.
      EXPECT_EQ(loaded.getCount(), 2);
    } else {
      EXPECT_EQ(warnings.count(), 0);
    }
  }
  // A missing file and a folder are unreadable too.
  CShortCutMngr m;
  EXPECT_EQ(ReadShortCutFile(Path("missing.qsk"), m), kShortCutFileUnreadable);
  EXPECT_EQ(ReadShortCutFile(Folder(), m), kShortCutFileUnreadable);
  // Neither failed read appended anything.
  EXPECT_EQ(m.getCount(), 0);
}

TEST_F(ShortCutFile, TheModifierKeysThemselvesAreDropped) {
  std::string lines;
  // Each of the three modifier keys bound on its own is dropped without any error. Only the row
  // bound to Q is kept, and the result is still Ok.
  for (const uint16_t key : {kVkShift, kVkControl, kVkMenu, Key('Q')})
    lines += Line({50, key, false, true, false});
  Put("m.qsk", File("1.01", lines));
  CShortCutMngr m;
  EXPECT_EQ(ReadShortCutFile(Path("m.qsk"), m), kShortCutFileOk);
  EXPECT_EQ(Rows(m), (std::vector<Row>{{50, Key('Q'), false, true, false}}));
}

// The files of the upgrade and the repair, as the main window loads them.
TEST_F(ShortCutFile, LoadUpgradesAndRepairs) {
  WarningCollector warnings;
  // Version 1.0: no "Info", one binding of "消去" to Delete.
  Put("keyConfig.qsk", File(nullptr, Line({55, kVkDelete, false, false, false})));
  // Built with a folder, the manager reads and writes "keyConfig.qsk" inside it.
  CShortCutMngr m(Folder());
  // After loading the 1.0 file there is one row per table command plus one. Command 55 keeps the
  // file's Delete binding and also gains Back.
  ASSERT_EQ(m.load(), kShortCutFileOk);
  EXPECT_EQ(m.getCount(), kShortCutCommandCount + 1);
  auto keysOf = [&](uint16_t command) {
    std::vector<Row> rows;
    for (const Row& r : Rows(m))
      if (r.command == command) rows.push_back(r);
    return rows;
  };
  EXPECT_EQ(keysOf(55), (std::vector<Row>{{55, kVkDelete, false, false, false},
                                          {55, kVkBack, false, false, false}}));
  // The remaining expectations show the upgrade adding commands the file lacks, some unbound and
  // some with a key, while command 27 gets no row.
  EXPECT_EQ(keysOf(16), (std::vector<Row>{{16, 0, false, false, false}}));
  EXPECT_EQ(keysOf(62), (std::vector<Row>{{62, kVkInsert, true, false, false}}));
  EXPECT_EQ(keysOf(239), (std::vector<Row>{{239, kVkF1 + 11, false, false, false}}));
  EXPECT_EQ(keysOf(1374), (std::vector<Row>{{1374, kVkOem4, true, false, false}}));
  EXPECT_EQ(keysOf(27), std::vector<Row>{});

  // Version 1.01 with "Info" alone: the first default of each command.
  Put("keyConfig.qsk", File("1.01", ""));
  // With only "Info", each table command gets its first default, so the count equals the command
  // count exactly.
  ASSERT_EQ(m.load(), kShortCutFileOk);
  ASSERT_EQ(m.getCount(), kShortCutCommandCount);
  EXPECT_EQ(keysOf(55), (std::vector<Row>{{55, kVkDelete, false, false, false}}));
  EXPECT_EQ(keysOf(512), (std::vector<Row>{{512, Key('A'), false, false, false}}));
  EXPECT_EQ(keysOf(513), (std::vector<Row>{{513, 0, false, false, false}}));
  EXPECT_EQ(warnings.count(), 0);

  // A partly read file: what was read, repaired, after the message.
  Put("keyConfig.qsk", File("1.01", Line({16, Key('Q'), false, true, false}) +
                                        "  <ShortCut Command=\"17\" Key=\"\"/>\n"));
  ASSERT_EQ(m.load(), kShortCutFilePartlyRead);
  // The collector has been open since the start of the test, so a count of 1 also shows the two
  // earlier loads gave no warning.
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_EQ(m.getCount(), kShortCutCommandCount);
  EXPECT_EQ(keysOf(16), (std::vector<Row>{{16, Key('Q'), false, true, false}}));
  EXPECT_EQ(keysOf(17), (std::vector<Row>{{17, Key('V'), true, true, false}}));
}

// save() makes the preset folder with its parents and writes the list.
TEST_F(ShortCutFile, SaveMakesTheFolder) {
  // save must create both "a" and "b" before writing.
  CShortCutMngr m(Folder() + "a/b/");
  m.initShortCutAll();
  WarningCollector warnings;
  ASSERT_EQ(m.save(), kShortCutFileOk);
  EXPECT_EQ(warnings.count(), 0);
  CShortCutMngr back;
  ASSERT_EQ(ReadShortCutFile(Folder() + "a/b/keyConfig.qsk", back), kShortCutFileOk);
  EXPECT_EQ(Rows(back), Rows(m));
}

// A write that fails leaves the old file, no temporary file and the list as
// they were, and says so.
TEST_F(ShortCutFile, AFailedWriteKeepsTheOldFile) {
  CShortCutMngr m(Folder() + "preset/");
  m.initShortCutAll();
  // shortCutPath is the folder given at construction plus "keyConfig.qsk".
  const std::string path = m.shortCutPath;
  ASSERT_EQ(m.save(), kShortCutFileOk);
  const std::vector<uint8_t> old = testsupport::ReadFile(path);
  ASSERT_FALSE(old.empty());
  // The list is changed after the good save, so a failed save can be shown to leave the file old
  // and the list new.
  Fill(m, {{25, Key('Q'), false, true, true}});
  const std::vector<Row> list = Rows(m);

  // The failure is set up only around the save itself.
  auto expectFailedSave = [&](const char* what, const std::function<void()>& setUp,
                              const std::function<void()>& tearDown) {
    SCOPED_TRACE(what);
    WarningCollector warnings;
    setUp();
    const TShortCutFileResult code = m.save();
    tearDown();
    EXPECT_EQ(int(code), int(kShortCutFileWriteFailed));
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.messages()[0], "ショートカット集の保存に失敗しました (err=8)");
    EXPECT_EQ(testsupport::ReadFile(path), old);
    EXPECT_EQ(Rows(m), list);
    // Exactly one entry in the folder means the old file is kept and no temporary file was left
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "preset"), {}), 1);
  };
  // A folder the user cannot write to (root writes anywhere).
  if (::geteuid() != 0) {
    namespace fs = std::filesystem;
    expectFailedSave(
        "unwritable folder",
        [&] { fs::permissions(dir_ / "preset", fs::perms::owner_read | fs::perms::owner_exec); },
        [&] { fs::permissions(dir_ / "preset", fs::perms::owner_all); });
  }
  // A device that takes only the first bytes of the new file.
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  // Limits any file this process writes to 64 bytes. Ignoring SIGXFSZ makes an oversized write
  // fail with an error instead of ending the process.
  const rlimit small{64, limit.rlim_max};
  void (*oldSignal)(int) = SIG_DFL;
  expectFailedSave(
      "a short write",
      [&] {
        // The previous handler is kept so the tear-down can put it back.
        oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
      },
      [&] {
        // The limit is lifted before the signal is restored, so nothing in between can hit the
        // limit with the default action in place.
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        std::signal(SIGXFSZ, oldSignal);
      });
  // The path of a folder cannot take the file.
  {
    WarningCollector warnings;
    // The static save is given a path that names a folder, so the file cannot be created there.
    EXPECT_EQ(CShortCutMngr::save(Folder() + "preset", m), kShortCutFileWriteFailed);
    EXPECT_EQ(warnings.count(), 1);
  }
}

class ShortCutFileDialogs : public ShortCutFile {
 protected:
  void SetUp() override {
    // The Qt application must exist before any dialog is installed. InstallFileDialog returns the
    // runner it replaces, which is restored on tear-down.
    testsupport::EnsureQtApp();
    ShortCutFile::SetUp();
    oldDialog_ = InstallFileDialog(nullptr);
    InstallFileDialogs();
  }
  void TearDown() override {
    InstallFileDialog(oldDialog_);
    ShortCutFile::TearDown();
  }

 private:
  TFileDialogRunner oldDialog_ = nullptr;
};

TEST_F(ShortCutFileDialogs, ExportAndImportThroughTheDialog) {
  // The runner answers each modal dialog with the next scripted step, in the order the steps were
  // added.
  testsupport::ScriptedModalRunner runner;
  CShortCutMngr m(Folder());
  m.initShortCutAll();
  Fill(m, {{25, Key('Q'), false, true, true}});

  // The dialog starts in the preset folder with the shortcut file's name and
  // offers .qsk files.
  QString folder, name;
  QStringList filters;
  // Records the starting folder, the filters and the name box, then picks "mine.qsk" and accepts
  // the dialog.
  runner.Then([&](QDialog& d) {
    auto& fd = dynamic_cast<QFileDialog&>(d);
    folder = fd.directory().absolutePath();
    filters = fd.nameFilters();
    if (auto* edit = fd.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name = edit->text();
    fd.selectFile(QString::fromStdString(Path("mine.qsk")));
    return int(QDialog::Accepted);
  });
  ASSERT_TRUE(m.doExport());
  EXPECT_EQ(folder.toStdString(), dir_.string());
  EXPECT_EQ(name, "keyConfig.qsk");
  ASSERT_EQ(filters.size(), 1);
  EXPECT_TRUE(filters[0].contains("*.qsk"));
  std::string written;
  ASSERT_EQ(ShortCutFileText(m, written), kShortCutFileOk);
  // The exported file must equal the list's text exactly.
  EXPECT_EQ(Text("mine.qsk"), written);

  // Imported into a list that had something: the file's bindings, repaired.
  CShortCutMngr imported;
  Fill(imported, {{48, Key('W'), false, false, true}});
  runner.Then([&](QDialog& d) {
    dynamic_cast<QFileDialog&>(d).selectFile(QString::fromStdString(Path("mine.qsk")));
    return int(QDialog::Accepted);
  });
  // The earlier row in imported is gone. What remains is m's rows, followed by an unbound row for
  // each table command that m lacks.
  ASSERT_TRUE(m.doImport(imported));
  std::vector<Row> expected = Rows(m);
  for (const SShortCutSet& e : ShortCutCommandTable) {
    if (m.getObjByCommand(e.command) == nullptr)
      expected.push_back({e.command, 0, false, false, false});
  }
  EXPECT_EQ(Rows(imported), expected);

  // Cancelled: nothing chosen, and the list was cleared.
  runner.Then([](QDialog&) { return int(QDialog::Rejected); });
  // A cancelled import returns false, yet the target list is left empty.
  EXPECT_FALSE(m.doImport(imported));
  EXPECT_EQ(imported.getCount(), 0);
  runner.Then([](QDialog&) { return int(QDialog::Rejected); });
  EXPECT_FALSE(m.doExport());
  // Four dialogs ran: the export, the import, the cancelled import and the cancelled export.
  EXPECT_EQ(runner.Runs(), 4);

  // An unreadable file: the message, then the defaults, normalized.
  Put("bad.qsk", "not a shortcut file");
  runner.Then([&](QDialog& d) {
    dynamic_cast<QFileDialog&>(d).selectFile(QString::fromStdString(Path("bad.qsk")));
    return int(QDialog::Accepted);
  });
  WarningCollector warnings;
  // An unreadable file still makes doImport return true. The list is then the normalized defaults.
  ASSERT_TRUE(m.doImport(imported));
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0], "ショートカット集の読み込みに失敗しました (err=9)");
  CShortCutMngr defaults;
  defaults.initShortCutAll();
  defaults.normalize();
  EXPECT_EQ(Rows(imported), Rows(defaults));
}

}  // namespace
