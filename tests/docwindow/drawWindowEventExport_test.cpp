#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/docwindow/drawWindow.h"
#include "main/events/eventMngr.h"
#include "main/events/runMode.h"
#include "main/paper/Paper.h"
#include "main/presets/fileDialog.h"
#include "main/raster/warning.h"
#include "support/answeringUndoSaveHost.h"
#include "support/fileTestDir.h"

namespace drawWindowEventExport_test {

namespace fs = std::filesystem;

// The event dialog's answer: the path (empty: cancelled) and its protected
// box; what it was asked.
struct SDialog {
  std::string path;
  bool checked = false;
  std::vector<SFileDialogRequest> requests;
};
SDialog& Dialog() {
  static SDialog d;
  return d;
}
bool RunDialog(const SFileDialogRequest& request, SFileDialogAnswer& answer) {
  Dialog().requests.push_back(request);
  if (Dialog().path.empty()) return false;
  answer.path = Dialog().path;
  answer.checked = Dialog().checked;
  return true;
}

// Questions left unanswered are cancelled.
class CHost final : public testsupport::CAnsweringUndoSaveHost {
 public:
  CHost() : CAnsweringUndoSaveHost(mrCancel) {}
};

class DrawWindowEventExport : public testsupport::CFileTestDir {
 protected:
  void SetUp() override {
    CFileTestDir::SetUp();
    Dialog() = SDialog{};
    previous_ = InstallFileDialog(&RunDialog);
    window_ = std::make_unique<TDrawWindow>(settings_);
    window_->SetUndoSaveHost(host_);
    TPaper& p = *window_->paper();
    ASSERT_TRUE(p.eventEditCreate((dir_ / "pic.qri").string(), p.FlowImage(), 16, 12, 72, false,
                                  false));
    ASSERT_TRUE(p.eventBeginRecording());
    ASSERT_TRUE(window_->isEventRecording());
    host_.Folders().FileIODir = 2;
    host_.Folders().eventPath = dir_.string();
  }
  void TearDown() override {
    window_.reset();
    (void)InstallFileDialog(previous_);
    CFileTestDir::TearDown();
  }
  CEventMngr& Recorder() { return *window_->paper()->__getEventMngr(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // Whether the recording's flags say protected.
  bool StreamProtected() {
    bool query = true;
    EXPECT_TRUE(Recorder().setEventProtect(true, query));
    return query;
  }
  // Whether a render run refuses the file as a protected record.
  bool FileProtected(const std::string& APath) {
    SRenderSettings settings;
    settings.RenderMode = true;
    settings.RenderOutputDir = (dir_ / "out").string();
    fs::create_directories(settings.RenderOutputDir);
    const ScopedRunMode render(RunMode::kRender);
    TDrawWindow w(settings);
    const bool opened = w.openQVS(APath);
    return !opened && w.resultCode() == kRenderProtected;
  }

  SRenderSettings settings_;
  CHost host_;
  std::unique_ptr<TDrawWindow> window_;
  TFileDialogRunner previous_ = nullptr;
};

// The plain and the protected export: the dialog starts with the record's
// name in the event folder, its box as asked; only the file is protected.
TEST_F(DrawWindowEventExport, AProtectedExportWritesAProtectedFileAndTheRecordingStaysOpen) {
  Dialog().path = Path("plain.qv5");
  EXPECT_TRUE(window_->exportEventDlg(false));
  ASSERT_EQ(Dialog().requests.size(), 1u);
  EXPECT_EQ(Dialog().requests[0].fileName, "pic");
  EXPECT_EQ(Dialog().requests[0].initialFolder, dir_.string());
  EXPECT_FALSE(Dialog().requests[0].checked);

  Dialog().path = Path("locked.qv5");
  Dialog().checked = true;
  EXPECT_TRUE(window_->exportEventDlg(true));
  EXPECT_TRUE(Dialog().requests[1].checked);
  EXPECT_FALSE(StreamProtected());
  EXPECT_TRUE(window_->canSaveEvent());
  EXPECT_FALSE(FileProtected(Path("plain.qv5")));
  EXPECT_TRUE(FileProtected(Path("locked.qv5")));

  // Cancelled: nothing written.
  const std::vector<std::string> before = Names();
  Dialog().path.clear();
  EXPECT_FALSE(window_->exportEventDlg(false));
  EXPECT_FALSE(window_->exportEventDlg(true));
  EXPECT_EQ(Dialog().requests.size(), 4u);
  EXPECT_EQ(Names(), before);
}

// The protected export refused with its warning when the recording already
// carries the mark; nothing is written.
TEST_F(DrawWindowEventExport, AnAlreadyProtectedRecordingIsNotExported) {
  Dialog().path = Path("x.qv5");
  Dialog().checked = true;
  bool set = false;
  ASSERT_TRUE(Recorder().setEventProtect(true, set));
  WarningCollector warnings;
  EXPECT_FALSE(window_->exportEventDlg(true));
  EXPECT_EQ(warnings.messages(),
            std::vector<std::string>{"このイベントファイルはすでに保護されているため保存できません"});
  EXPECT_FALSE(fs::exists(Path("x.qv5")));
}

// A recording whose protection cannot be read (a stray byte after its last
// packet) is not exported protected: its warning, nothing written.
TEST_F(DrawWindowEventExport, ARecordingWhoseProtectionCannotBeReadIsNotExportedProtected) {
  const uint8_t stray = 0;
  ASSERT_EQ(Recorder().writeDataEx(&stray, 1), 1u);
  Dialog().path = Path("x.qv5");
  Dialog().checked = true;
  WarningCollector warnings;
  EXPECT_FALSE(window_->exportEventDlg(true));
  EXPECT_EQ(warnings.messages(),
            std::vector<std::string>{"イベントファイルの保護状態の確認に失敗しました"});
  EXPECT_FALSE(fs::exists(Path("x.qv5")));
}

// Stopping the recording: Cancel keeps it; OK then Yes exports first; the
// stop cannot be undone; a window not recording answers true at once.
TEST_F(DrawWindowEventExport, StopRecordingAsksThenOffersTheExport) {
  host_.answers = {mrCancel};
  EXPECT_FALSE(window_->eventStopRecording(true));
  EXPECT_TRUE(window_->isEventRecording());
  ASSERT_EQ(host_.questions.size(), 1u);
  EXPECT_EQ(host_.questions[0],
            "イベント記録を終了します。\r一度終了すると、記録を再開することはできません");

  host_.answers = {mrOk, mrYes};
  Dialog().path = Path("last.qv5");
  EXPECT_TRUE(window_->eventStopRecording(true));
  ASSERT_EQ(host_.questions.size(), 3u);
  EXPECT_EQ(host_.questions[2], "今までのイベントを保存しますか?");
  EXPECT_TRUE(fs::exists(Path("last.qv5")));
  EXPECT_FALSE(window_->isEventRecording());
  EXPECT_FALSE(window_->exportEventDlg(false)) << "nothing left to export";
  EXPECT_TRUE(window_->eventStopRecording(true));
  EXPECT_EQ(host_.questions.size(), 3u);
}

TEST_F(DrawWindowEventExport, StopRecordingWithoutAQuestion) {
  EXPECT_TRUE(window_->eventStopRecording(false));
  EXPECT_TRUE(host_.questions.empty());
  EXPECT_FALSE(window_->isEventRecording());
  EXPECT_TRUE(Dialog().requests.empty());
}

}  // namespace drawWindowEventExport_test
