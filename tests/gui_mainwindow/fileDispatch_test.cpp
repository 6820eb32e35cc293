#include "gui/mainwindow/fileDispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/docwindow/clipboard.h"
#include "main/docwindow/drawWindow.h"
#include "main/events/runMode.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/rulers/rulerData.h"
#include "support/fileTestDir.h"
#include "support/scriptedDialogs.h"
#include "support/strokeShell.h"

namespace fileDispatch_test {

namespace fs = std::filesystem;

// The main window as file dispatch sees it: headless document windows in a
// list, the last made or focused one active; every call it gets recorded.
class CFakeHost final : public IFileDispatchHost {
 public:
  TDrawWindow* CreateMDIChild() override {
    log.push_back("create");
    if (refuseWindows) return nullptr;
    windows.push_back(std::make_unique<TDrawWindow>(settings));
    windows.back()->SetClipboard(clipboard);
    active = windows.back().get();
    return active;
  }
  std::vector<TDrawWindow*> DrawWindows() const override {
    std::vector<TDrawWindow*> out;
    for (const auto& w : windows) out.push_back(w.get());
    return out;
  }
  TDrawWindow* ActiveDrawWindow() const override { return active; }
  void FocusWindow(TDrawWindow& AWindow) override {
    log.push_back("focus " + Caption(AWindow));
    active = &AWindow;
  }
  bool CloseWindow(TDrawWindow& AWindow) override {
    log.push_back("close " + Caption(AWindow));
    if (refuseClose) return false;
    Remove(AWindow);
    return true;
  }
  void ReleaseWindow(TDrawWindow& AWindow) override {
    log.push_back("release");
    Remove(AWindow);
  }
  void UpdateCaption(TDrawWindow& /*AWindow*/) override {}
  void UpdateControls(TDrawWindow& /*AWindow*/) override {}
  std::string WindowCaption(const TDrawWindow& AWindow) const override { return Caption(AWindow); }
  void ToolWindowSetWindow(TDrawWindow* AWindow) override { toolWindow = AWindow; }
  void UpdateToolLists() override {}
  void RelayoutToolLists() override { log.push_back("relayout"); }
  void EventPlayStarted(TDrawWindow& /*AWindow*/) override { log.push_back("play started"); }
  void ShowWarning(std::string_view AText) override { warnings.emplace_back(AText); }
  void ShowInformation(std::string_view AText) override { informations.emplace_back(AText); }
  TModalResult ConfirmYesNo(std::string_view AText) override {
    questions.emplace_back(AText);
    return answer;
  }
  void ShowStatusHint(std::string_view AText) override { hints.emplace_back(AText); }
  void SetWaitCursor(bool AWait) override { log.push_back(AWait ? "wait" : "unwait"); }
  void BringToFront() override { log.push_back("front"); }
  IClipboard& Clipboard() override { return clipboard; }
  void RenderQuit(const std::string& APath, int32_t ACode) override {
    log.push_back("render quit " + APath + " " + std::to_string(ACode));
  }
  bool silentFileIO() const override { return silent; }
  bool UseDateFileName() const override { return false; }

  static std::string Caption(const TDrawWindow& AWindow) {
    return AWindow.paper() != nullptr ? AWindow.paper()->Filename() : std::string();
  }
  size_t Count(const std::string& AEntry) const {
    return size_t(std::count(log.begin(), log.end(), AEntry));
  }

  SRenderSettings settings;
  TMemoryClipboard clipboard;
  std::vector<std::unique_ptr<TDrawWindow>> windows;
  TDrawWindow* active = nullptr;
  TDrawWindow* toolWindow = nullptr;
  std::vector<std::string> log, warnings, informations, questions, hints;
  TModalResult answer = mrNo;
  bool silent = false;
  bool refuseWindows = false;
  bool refuseClose = false;

 private:
  void Remove(TDrawWindow& AWindow) {
    if (active == &AWindow) active = nullptr;
    std::erase_if(windows, [&](const auto& w) { return w.get() == &AWindow; });
    if (active == nullptr && !windows.empty()) active = windows.back().get();
  }
};

// The readers of the kinds the tests do not write for real: each records
// the path it read and makes a small document, or fails with its code.
struct SFakeReads {
  std::vector<std::string> paths;
  int32_t psdCode = 0;
  bool tbiOk = true;
};

bool MakeDocument(TPaper& APaper, const std::string& APath) {
  return APaper.eventEditCreate(APath, APaper.FlowImage(), 6, 4, 72, false, false);
}

class FileDispatch : public testsupport::CFileTestDir {
 protected:
  void SetUp() override {
    CFileTestDir::SetUp();
    mru_.SetMaximum(9);
    SFileReaders& r = dispatch_.Readers();
    r.LoadPsdFile = [this](const std::string& APath, TPaper& APaper) {
      fake_.paths.push_back(APath);
      if (fake_.psdCode != 0) return fake_.psdCode;
      return MakeDocument(APaper, APath) ? 0 : 99;
    };
    r.LoadFromFile2 = [this](TPaper& APaper, TFlowImage&, const std::string& APath,
                             TEventPacket&) {
      fake_.paths.push_back(APath);
      return fake_.tbiOk && MakeDocument(APaper, APath);
    };
  }
  void TearDown() override {
    host_.windows.clear();
    CFileTestDir::TearDown();
  }

  // A new document of 8 x 6 saved at APath by its extension; the window
  // closed again.
  void WriteDocument(const std::string& APath) {
    ASSERT_TRUE(dispatch_.newDocument(8, 6, "doc", false, false, 72));
    TDrawWindow* w = host_.active;
    ASSERT_TRUE(w->savePaper(APath, false)) << APath;
    host_.ReleaseWindow(*w);
    host_.log.clear();
  }
  void Touch(const std::string& APath, std::string_view ABytes = "data") {
    testsupport::WriteFile(APath, std::vector<uint8_t>(ABytes.begin(), ABytes.end()));
  }

  testsupport::CStrokeShell shell_{4.0f};
  CFakeHost host_;
  TMRUPathList mru_;
  TFileDispatch dispatch_{host_, mru_};
  SFakeReads fake_;
};

// Each kind goes to its reader; the window keeps the path to save to except
// for version 1.1 files, and the path heads the recent files.
TEST_F(FileDispatch, OpenFileReadsEachKindWithItsReader) {
  WriteDocument(Path("pic.qri"));
  WriteDocument(Path("pic.png"));
  WriteDocument(Path("pic.bmp"));
  Touch(Path("pic.psd"));
  Touch(Path("old.tbi"), "TBI2 and the rest");
  struct SCase {
    const char* name;
    bool keepsPath;
  };
  for (const SCase c : {SCase{"pic.qri", true}, SCase{"pic.png", true}, SCase{"pic.bmp", true},
                        SCase{"pic.psd", true}, SCase{"old.tbi", false}}) {
    SCOPED_TRACE(c.name);
    host_.warnings.clear();
    const size_t before = host_.windows.size();
    TDrawWindow* w = dispatch_.openFile(Path(c.name));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(host_.windows.size(), before + 1);
    EXPECT_EQ(w->filePath, c.keepsPath ? Path(c.name) : std::string());
    EXPECT_EQ(w->paper()->Filename(), Path(c.name));
    EXPECT_FALSE(w->FLoadingFromFile);
    EXPECT_EQ(host_.toolWindow, w);
    EXPECT_EQ(mru_.Items().front(), Path(c.name));
    EXPECT_EQ(host_.log.back(), "unwait");
  }
  EXPECT_EQ(fake_.paths, (std::vector<std::string>{Path("pic.psd"), Path("old.tbi")}));
  // A version 1.1 document warns that its events are dropped.
  ASSERT_EQ(host_.warnings.size(), 1u);
  EXPECT_EQ(host_.warnings[0],
            "Qr1.1 のイベントに追記することは出来ません\rイベントデータは無視されます...");
  EXPECT_EQ(host_.windows[0]->paper()->getLayerCount(), 1);
}

// What each failure says, and that it leaves no window and no recent file.
TEST_F(FileDispatch, OpenFileFailuresReportAndLeaveNoWindow) {
  Touch(Path("bad.psd"));
  Touch(Path("bad.png"), "not a picture");
  Touch(Path("bad.qri"), "not a document");
  Touch(Path("odd.tbi"), "XXXX....");
  Touch(Path("short.tbi"), "TB");
  Touch(Path("notes.txt"));
  Touch(Path("bad.tbv"), "nothing");
  fake_.psdCode = 5;
  struct SCase {
    const char* name;
    std::vector<std::string> warnings;
  };
  const std::vector<SCase> cases = {
      {"bad.psd", {Path("bad.psd") + "\rのオープンに失敗しました  (err=5)"}},
      {"bad.png", {}},
      {"odd.tbi", {"未知の形式です"}},
      {"short.tbi", {}},
      {"notes.txt", {Path("notes.txt") + " は未対応の形式です"}},
      {"bad.tbv", {"イベントファイルとして開くことができません"}},
      {"gone.qri", {"ファイルが見つかりません\r    path = " + Path("gone.qri")}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    host_.warnings.clear();
    EXPECT_EQ(dispatch_.openFile(Path(c.name)), nullptr);
    EXPECT_TRUE(host_.windows.empty());
    EXPECT_EQ(host_.warnings, c.warnings);
  }
  // The native reader's own code is reported, and the lists laid out again.
  host_.warnings.clear();
  EXPECT_EQ(dispatch_.openFile(Path("bad.qri")), nullptr);
  ASSERT_EQ(host_.warnings.size(), 1u);
  EXPECT_EQ(host_.warnings[0].rfind(Path("bad.qri") + "\rのオープンに失敗しました  (err=", 0), 0u);
  EXPECT_EQ(host_.Count("relayout"), 1u);
  EXPECT_TRUE(mru_.Items().empty());
  EXPECT_EQ(host_.toolWindow, nullptr);
  // In a viewer (or render) run, a file that gives no window, by whatever
  // road it came, ends the run.
  for (const RunMode mode : {RunMode::kViewer, RunMode::kRender}) {
    host_.log.clear();
    const ScopedRunMode headless(mode);
    EXPECT_EQ(dispatch_.openFile(Path("bad.png")), nullptr);
    EXPECT_EQ(host_.Count("render quit " + Path("bad.png") + " 10"), 1u) << int(mode);
  }
}

// An open, unmodified file is only focused and moved to the top of the
// recent files; a modified one asks first, and Yes reads it again in a new
// window. A window that will not close keeps showing the file.
TEST_F(FileDispatch, AnOpenFileIsActivatedAndRevertedOnlyAfterTheQuestion) {
  WriteDocument(Path("a.qri"));
  WriteDocument(Path("b.qri"));
  TDrawWindow* a = dispatch_.openFile(Path("a.qri"));
  ASSERT_NE(dispatch_.openFile(Path("b.qri")), nullptr);
  EXPECT_EQ(mru_.Items().front(), Path("b.qri"));

  EXPECT_EQ(dispatch_.openFile((dir_ / "." / "a.qri").string()), a);
  EXPECT_EQ(host_.windows.size(), 2u);
  EXPECT_EQ(host_.active, a);
  EXPECT_TRUE(host_.questions.empty());
  EXPECT_EQ(mru_.Items().front(), (dir_ / "." / "a.qri").string());

  (void)a->setModified(true);
  host_.answer = mrNo;
  EXPECT_EQ(dispatch_.openFile(Path("a.qri")), a);
  ASSERT_EQ(host_.questions.size(), 1u);
  EXPECT_EQ(host_.questions[0], Path("a.qri") + "\rに加えられた変更を破棄して再読込していいですか?");
  EXPECT_TRUE(a->documentModified());

  host_.refuseClose = true;
  host_.answer = mrYes;
  EXPECT_EQ(dispatch_.openFile(Path("a.qri")), a);
  EXPECT_EQ(host_.windows.size(), 2u);

  host_.refuseClose = false;
  (void)a->setModified(true);
  TDrawWindow* again = dispatch_.openFile(Path("a.qri"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(host_.windows.size(), 2u);
  EXPECT_EQ(host_.Count("close " + Path("a.qri")), 2u);
  EXPECT_FALSE(again->documentModified());
  EXPECT_EQ(again->filePath, Path("a.qri"));
}

// Files whose names differ only in case are different files here: each gets
// its own window, in the window list too.
TEST_F(FileDispatch, NamesDifferingInCaseOpenTwoWindows) {
  WriteDocument(Path("a.qri"));
  WriteDocument(Path("A.QRI"));
  TDrawWindow* lower = dispatch_.openFile(Path("a.qri"));
  TDrawWindow* upper = dispatch_.openFile(Path("A.QRI"));
  ASSERT_NE(lower, nullptr);
  ASSERT_NE(upper, nullptr);
  EXPECT_NE(lower, upper);
  EXPECT_EQ(upper->filePath, Path("A.QRI"));
  EXPECT_EQ(dispatch_.findDrawWindow(Path("a.qri")), lower);
  EXPECT_EQ(dispatch_.findDrawWindow(Path("A.QRI")), upper);
  EXPECT_EQ(dispatch_.findDrawWindow(Path("A.qri")), nullptr);
  EXPECT_EQ(mru_.Items(), (std::vector<std::string>{Path("A.QRI"), Path("a.qri")}));

  dispatch_.Window1Click();
  const auto& list = dispatch_.windowMRUList();
  EXPECT_EQ(list.Captions, (std::vector<std::string>{Path("a.qri"), Path("A.QRI")}));
  EXPECT_EQ(list.Checked, 1);
  EXPECT_TRUE(dispatch_.windowMRUListMRUItemClick(Path("a.qri")));
  EXPECT_EQ(host_.active, lower);
  EXPECT_FALSE(dispatch_.windowMRUListMRUItemClick(Path("A.qri")));
  EXPECT_EQ(host_.active, lower);
}

// A recent file opens and moves to the top; one that was deleted warns and
// leaves the list.
TEST_F(FileDispatch, RecentFilesFollowOpensAndLoseMissingEntries) {
  WriteDocument(Path("one.png"));
  WriteDocument(Path("two.png"));
  mru_.AddStrings({Path("gone.png"), Path("one.png")});
  ASSERT_NE(dispatch_.openFile(Path("two.png")), nullptr);
  EXPECT_EQ(mru_.Items(), (std::vector<std::string>{Path("two.png"), Path("gone.png"), Path("one.png")}));
  ASSERT_NE(dispatch_.fileMRUListMRUItemClick(mru_.Items()[2]), nullptr);
  EXPECT_EQ(mru_.Items().front(), Path("one.png"));

  EXPECT_EQ(dispatch_.fileMRUListMRUItemClick(mru_.Items()[2]), nullptr);
  EXPECT_EQ(mru_.Items(), (std::vector<std::string>{Path("one.png"), Path("two.png")}));
  EXPECT_EQ(host_.warnings,
            std::vector<std::string>{"ファイルが見つかりません\r    path = " + Path("gone.png")});
}

// Three dropped files, the second missing: the first and third open, one
// warning for the second; the main window comes to the front. A path far
// longer than 260 characters arrives whole.
TEST_F(FileDispatch, DroppedFilesOpenInOrderAndAMissingOneWarnsOnce) {
  fs::path deep = dir_;
  for (int i = 0; i < 4; ++i) deep /= std::string(90, char('a' + i));
  fs::create_directories(deep);
  const std::string longPath = (deep / "third.png").string();
  ASSERT_GT(longPath.size(), 360u);
  WriteDocument(Path("first.png"));
  WriteDocument(longPath);
  Touch(Path("broken.png"), "no picture");
  dispatch_.WMDropFiles({Path("first.png"), Path("second.png"), longPath});
  ASSERT_EQ(host_.windows.size(), 2u);
  EXPECT_EQ(host_.windows[0]->filePath, Path("first.png"));
  EXPECT_EQ(host_.windows[1]->filePath, longPath);
  EXPECT_EQ(host_.warnings,
            std::vector<std::string>{"ファイルが見つかりません\r    path = " + Path("second.png")});
  EXPECT_EQ(host_.log.back(), "front");

  // A picture that cannot be decoded says so on this road.
  host_.warnings.clear();
  dispatch_.WMDropFiles({Path("broken.png")});
  EXPECT_EQ(host_.warnings, std::vector<std::string>{"画像ファイルを開くことができませんでした\r    path = " +
                                                     Path("broken.png")});
}

// Save asks before it overwrites, and No saves nothing; with silentFileIO it
// saves at once and tells the status bar. A window without a file runs Save
// As; none at all answers false.
TEST_F(FileDispatch, SaveAsksUnlessSilentAndNoSavesNothing) {
  EXPECT_FALSE(dispatch_.saveFile());
  WriteDocument(Path("doc.qri"));
  TDrawWindow* w = dispatch_.openFile(Path("doc.qri"));
  ASSERT_NE(w, nullptr);
  fs::remove(Path("doc.qri"));

  host_.answer = mrNo;
  EXPECT_TRUE(dispatch_.saveFile());
  EXPECT_EQ(host_.questions,
            std::vector<std::string>{"上書き保存してよろしいですか？\r    path = " + Path("doc.qri")});
  EXPECT_FALSE(fs::exists(Path("doc.qri")));

  host_.answer = mrYes;
  EXPECT_TRUE(dispatch_.saveFile());
  EXPECT_TRUE(fs::exists(Path("doc.qri")));
  EXPECT_EQ(host_.informations, std::vector<std::string>{"上書き保存しました (" + Path("doc.qri") + ")"});
  EXPECT_TRUE(host_.hints.empty());

  fs::remove(Path("doc.qri"));
  host_.questions.clear();
  host_.silent = true;
  EXPECT_TRUE(dispatch_.saveFile());
  EXPECT_TRUE(host_.questions.empty());
  EXPECT_TRUE(fs::exists(Path("doc.qri")));
  EXPECT_EQ(host_.hints, std::vector<std::string>{"上書き保存しました (" + Path("doc.qri") + ")"});

  // Busy: nothing asked, nothing written.
  fs::remove(Path("doc.qri"));
  host_.silent = false;
  w->FLoadingFromFile = true;
  EXPECT_TRUE(dispatch_.saveFile());
  w->FLoadingFromFile = false;
  EXPECT_FALSE(fs::exists(Path("doc.qri")));

  // A folder that cannot be written to fails with the warning.
  w->filePath = (dir_ / "no such folder" / "doc.qri").string();
  host_.silent = true;
  EXPECT_FALSE(dispatch_.saveFile());
  EXPECT_EQ(host_.warnings.back(), "上書き保存に失敗しました");
}

// The dated names of one day: the plain name, then (2), then (3); another
// day starts again at its plain name.
TEST_F(FileDispatch, DatedBitmapNamesCountUpWithinADay) {
  const std::string folder = dir_.string();
  std::string path = MakeDatedBitmapName(folder, 2024, 3, 9);
  EXPECT_EQ(path, Path("2024-03-09.bmp"));
  Touch(path);
  path = MakeDatedBitmapName(folder, 2024, 3, 9);
  EXPECT_EQ(path, Path("2024-03-09(2).bmp"));
  Touch(path);
  EXPECT_EQ(MakeDatedBitmapName(folder, 2024, 3, 9), Path("2024-03-09(3).bmp"));
  EXPECT_EQ(MakeDatedBitmapName(folder, 2024, 3, 10), Path("2024-03-10.bmp"));
  EXPECT_EQ(MakeDatedBitmapName(folder, 2023, 12, 31), Path("2023-12-31.bmp"));
}

struct SRuler {
  int32_t type;
  std::string title;
  bool operator==(const SRuler&) const = default;
};
std::vector<SRuler> Rulers(const TPaper& APaper) {
  std::vector<SRuler> out;
  for (int32_t i = 0; i < APaper.getRulerCount(); ++i) {
    const TRulerData& r = *APaper.getRulerData(i);
    out.push_back({int32_t(r.FRulerType), r.FTitle});
  }
  return out;
}

// A new document starts with the rulers its record's replay makes, so the
// ruler indices of later events mean the same rulers on replay.
TEST_F(FileDispatch, ANewDocumentHasTheRulersOfItsReplay) {
  ASSERT_TRUE(dispatch_.newDocument(40, 30, "new", true, false, 350));
  TDrawWindow& made = *host_.active;
  TPaper& paper = *made.paper();
  EXPECT_EQ(paper.PaperSize().x, 40);
  EXPECT_EQ(paper.PaperSize().y, 30);
  EXPECT_EQ(paper.getLayerCount(), 1);
  EXPECT_EQ(paper.Filename(), "new");
  EXPECT_EQ(host_.toolWindow, &made);
  EXPECT_EQ(paper.getRulerCount(), 6);
  ASSERT_TRUE(made.ExportEventFile(Path("new.qv5"), false));

  TDrawWindow* played = dispatch_.openFile(Path("new.qv5"));
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(host_.Count("play started"), 1u);
  for (int32_t n = 0; played->isEventPlaying() && n < 1000; ++n) (void)played->playEventQVS();
  EXPECT_EQ(Rulers(*played->paper()), Rulers(paper));
  EXPECT_EQ(played->paper()->getRulerCount(), 6);
}

// A cancelled new-image dialog makes nothing and leaves the value alone; no
// window: the warning and false.
TEST_F(FileDispatch, NewDocumentCancelledDialogAndNoWindow) {
  testsupport::ScriptedModalRunner runner;
  runner.Then([](QDialog&) { return int(mrCancel); });
  runner.Then([](QDialog&) { return int(mrCancel); });
  TNewDocumentValue value{"name", 10, 10, 72, false};
  EXPECT_FALSE(ExecuteNewDocumentDialog(value, host_.Clipboard()));
  EXPECT_EQ(value.Name, "name");
  EXPECT_EQ(value.Width, 10);
  EXPECT_FALSE(dispatch_.newDocumentDialog());
  EXPECT_EQ(runner.Runs(), 2);
  EXPECT_TRUE(host_.windows.empty());

  host_.refuseWindows = true;
  EXPECT_FALSE(dispatch_.newDocument(8, 8, "x", false, false, 72));
  EXPECT_EQ(host_.warnings, std::vector<std::string>{"新規ウインドウの作成に失敗しました"});
}

// The clipboard's picture becomes a new document of its size, without a
// file; an empty clipboard makes nothing.
TEST_F(FileDispatch, NewFromClipboardTakesThePicture) {
  EXPECT_FALSE(dispatch_.newFromClipboard());
  EXPECT_TRUE(host_.windows.empty());
  TMTC picture;
  ASSERT_TRUE(picture.Resize(7, 5));
  picture.fillAll(0xFF2040A0u);
  ASSERT_TRUE(SetClipboardImage(host_.clipboard, picture, sBox{0, 0, 7, 5}));
  ASSERT_TRUE(dispatch_.newFromClipboard());
  ASSERT_EQ(host_.windows.size(), 1u);
  TDrawWindow& w = *host_.windows[0];
  EXPECT_EQ(w.paper()->PaperSize().x, 7);
  EXPECT_EQ(w.paper()->PaperSize().y, 5);
  EXPECT_TRUE(w.filePath.empty());
  EXPECT_EQ(host_.toolWindow, &w);
}

// One document per render or viewer run.
TEST_F(FileDispatch, AHeadlessRunTakesOneDocument) {
  WriteDocument(Path("a.png"));
  WriteDocument(Path("b.png"));
  const ScopedRunMode viewer(RunMode::kViewer);
  EXPECT_TRUE(dispatch_.canAcceptOpenFile());
  ASSERT_NE(dispatch_.openFile(Path("a.png")), nullptr);
  EXPECT_FALSE(dispatch_.canAcceptOpenFile());
  EXPECT_EQ(dispatch_.openFile(Path("b.png")), nullptr);
  EXPECT_EQ(host_.windows.size(), 1u);
}

}  // namespace fileDispatch_test
