#include "main/docwindow/drawWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "main/docwindow/docDialogValues.h"
#include "main/docwindow/windowServices.h"
#include "main/paper/Paper.h"
#include "main/raster/warning.h"
#include "support/fileTestDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

class DrawWindowFiles : public testsupport::CFileTestDir {
 protected:
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      out.push_back(e.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // A window with default settings holding an 8 x 6 picture to save.
  void OpenPicture() {
    window_ = std::make_unique<TDrawWindow>(settings_);
    ASSERT_NE(window_->paper(), nullptr);
    TPaper& paper = *window_->paper();
    ASSERT_TRUE(paper.eventEditCreate("pic", paper.FlowImage(), 8, 6, 0, false, false));
  }

  // The window closes before the folder goes, as it would at the end of a
  // test that owned it.
  void TearDown() override {
    window_.reset();
    CFileTestDir::TearDown();
  }

  SRenderSettings settings_;
  std::unique_ptr<TDrawWindow> window_;
};

TEST(DrawWindow, SnapshotSlotsFollowTheTenthsOfTheRecord) {
  const struct {
    uint32_t p, n;
    int32_t index;
  } cases[] = {
      {0, 0, -1}, {5, 0, -1},  // no events: no snapshot, no division by zero
      {0, 25, -1}, {2, 25, 0}, {4, 25, 1}, {24, 25, 9}, {25, 25, 9},
      {0, 5, 1},  {4, 5, 9},  {0, 1, 9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TDrawWindow::SnapshotIndex(c.p, c.n), c.index) << c.p << " of " << c.n;
  }
}

TEST_F(DrawWindowFiles, OnlyTheFirstMarkerOfARunIsWrittenAndTheFirstCodeStands) {
  SRenderSettings settings;
  settings.RenderMode = true;
  settings.RenderOutputDir = dir_.string();
  TDrawWindow window(settings);
  window.renderQuit("/records/sample.qv5", kRenderProtected);
  window.renderQuit("/records/sample.qv5", kRenderError);
  EXPECT_TRUE(window.closeRequested());
  EXPECT_EQ(window.resultCode(), kRenderProtected);
  EXPECT_EQ(Names(), std::vector<std::string>{"sample.prt"});
}

TEST_F(DrawWindowFiles, SavePaperByExtension) {
  ASSERT_NO_FATAL_FAILURE(OpenPicture());
  TDrawWindow& window = *window_;
  WarningCollector warnings;
  EXPECT_TRUE(window.savePaper(Path("a.bmp"), true));
  EXPECT_TRUE(window.savePaper(Path("a.PNG"), true));
  EXPECT_EQ(warnings.count(), 0);
  EXPECT_FALSE(window.savePaper(Path("a.tbi"), true));
  EXPECT_FALSE(window.savePaper(Path("a.txt"), true));
  ASSERT_EQ(warnings.count(), 2);
  EXPECT_EQ(warnings.messages()[0], "この形式での保存はサポートしていません");
  EXPECT_EQ(warnings.messages()[1], Path("a.txt") + " は未対応の形式です");
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.PNG", "a.bmp"}));
}

// Without the shell's JPEG options (headless, render runs) a JPEG save is
// cancelled without a word and writes nothing; with them it asks through
// ExecuteJpegOptionDialog and writes with the quality chosen.
TEST_F(DrawWindowFiles, JpegSaveAsksTheShellsOptions) {
  TJpegSaveOption option;
  EXPECT_FALSE(ExecuteJpegOptionDialog(option));
  ASSERT_NO_FATAL_FAILURE(OpenPicture());
  TDrawWindow& window = *window_;
  WarningCollector warnings;
  EXPECT_FALSE(window.savePaper(Path("a.jpg"), true));
  EXPECT_EQ(warnings.count(), 0);
  EXPECT_TRUE(Names().empty());

  int asked = 0;
  int32_t quality = 0;
  bool answer = false;
  TDocDialogHooks hooks;
  hooks.JpegOption = [&](TJpegSaveOption& o) {
    ++asked;
    o.Quality = quality;
    o.QualityType = kJpegQualityOther;
    return answer;
  };
  const TDocDialogHooks old = SetDocDialogHooks(std::move(hooks));
  EXPECT_FALSE(window.savePaper(Path("cancel.jpg"), true));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(Names().empty());
  answer = true;
  quality = 10;
  EXPECT_TRUE(window.savePaper(Path("low.jpg"), true));
  quality = 100;
  EXPECT_TRUE(window.savePaper(Path("high.jpg"), true));
  (void)SetDocDialogHooks(old);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(Names(), (std::vector<std::string>{"high.jpg", "low.jpg"}));
  // The chosen quality reaches the file: the finest is the larger.
  EXPECT_GT(std::filesystem::file_size(Path("high.jpg")), std::filesystem::file_size(Path("low.jpg")));
}

// A PSD save writes the layered file and says so; a recording window keeps
// its document modified, since the record is not in the PSD file.
TEST_F(DrawWindowFiles, APsdSaveWritesTheLayeredFile) {
  ASSERT_NO_FATAL_FAILURE(OpenPicture());
  TDrawWindow& window = *window_;
  window.paper()->SetModified(true);
  WarningCollector warnings;
  EXPECT_TRUE(window.savePaper(Path("a.psd"), true));
  EXPECT_EQ(warnings.count(), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.psd"}));
  EXPECT_EQ(window.paper()->Modified(), window.isEventRecording());
}

// A PSD save that fails says the writer's code and leaves the document
// modified.
TEST_F(DrawWindowFiles, AFailedPsdSaveKeepsTheDocumentModified) {
  ASSERT_NO_FATAL_FAILURE(OpenPicture());
  TDrawWindow& window = *window_;
  window.paper()->SetModified(true);
  WarningCollector warnings;
  EXPECT_FALSE(window.savePaper(Path("missing/a.psd"), false));
  ASSERT_GE(warnings.count(), 1);
  EXPECT_EQ(warnings.messages().back().rfind("PSD の保存に失敗しました (err=", 0), 0u);
  EXPECT_TRUE(window.paper()->Modified());
}

// The native document: written whole, with its section flags.
TEST_F(DrawWindowFiles, ANativeSaveWritesTheDocument) {
  ASSERT_NO_FATAL_FAILURE(OpenPicture());
  TDrawWindow& window = *window_;
  WarningCollector warnings;
  EXPECT_TRUE(window.savePaper(Path("a.qri"), true));
  EXPECT_EQ(warnings.count(), 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"a.qri"});
}

}  // namespace
