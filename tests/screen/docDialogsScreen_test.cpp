// The document window's small dialogs as the window system shows them, each
// opened from its menu command: new layer, layer and mask properties,
// selection expand and contract, the JPEG options of a save, and the
// playback report at a record's end; their controls at their places.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <string>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/docDialogs.h"
#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/mainMenus.h"
#include "main/paper/Paper.h"
#include "main/presets/fileDialog.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "support/scriptedDialogs.h"
#include "tests/screen/dialogScreen.h"
#include "tests/screen/mainFormAlone.h"

namespace docDialogsScreen_test {

namespace fs = std::filesystem;
using testsupport::Choose;
using testsupport::LayoutMatches;
using testsupport::ShowAndCheck;
using testsupport::WriteBluePicture;

// Shifts a box given in a group's own coordinates by the group's position in its parent. For
// example, a group at (8,152) and the box (88,18,144,20) give (96,170,144,20).
QRect In(const QWidget* AGroup, const QRect& ABox) {
  return ABox.translated(AGroup->geometry().topLeft());
}

// The save dialog answers with this path.
std::string gSavePath;
// Installed as the file dialog for the Save-as step. It answers only save requests, and only while
// gSavePath is set. It returns that path with the request's own filter index unchanged, so the
// chosen file type is the one the request offered.
bool SaveDialog(const SFileDialogRequest& ARequest, SFileDialogAnswer& AAnswer) {
  if (!ARequest.save || gSavePath.empty()) return false;
  AAnswer.path = gSavePath;
  AAnswer.filterIndex = ARequest.filterIndex;
  return true;
}

// Each dialog's check is queued on the runner before its menu item is triggered, because the modal
// dialog opens inside that trigger. After each trigger, runs is raised and compared with the
// runner's count, so a dialog that failed to show is caught at its own step.
TEST(DocDialogsScreen, EachDialogOpensFromItsMenuWithItsLayout) {
  testsupport::QtAppFirst app;
  QTemporaryDir dir;
  std::string picture;
  // ASSERT_NO_FATAL_FAILURE stops the test here if the picture could not be written, since every
  // later step opens it.
  ASSERT_NO_FATAL_FAILURE(WriteBluePicture(dir, picture));

  TMainForm form(SMainFormStart{});
  ASSERT_TRUE(testsupport::ShowMainForm(form));
  TDrawWindowWidget* widget = form.openFile(picture);
  ASSERT_NE(widget, nullptr);

  testsupport::ScriptedModalRunner runner;
  int runs = 0;
  // Layer > New layer.
  runner.Then(ShowAndCheck<TFormNewLayer>([](TFormNewLayer& f) {
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("新規レイヤ"));
    EXPECT_EQ(f.size(), QSize(320, 144));
    EXPECT_TRUE(LayoutMatches(f, {{"EdtName", f.EdtName, QRect(88, 8, 120, 20)},
                                  {"CmbMode", f.CmbMode, QRect(88, 36, 120, 20)},
                                  {"Opaque", f.Opaque.Edit, QRect(88, 64, 48, 20)},
                                  {"CmbColor", f.CmbColor, QRect(88, 112, 120, 20)},
                                  {"ChkTransparent", f.ChkTransparent, QRect(216, 114, 96, 16)},
                                  {"OK", f.ButtonOK, QRect(216, 8, 88, 20)}}));
    EXPECT_TRUE(f.Opaque.Track->isVisible());
  }));
  Choose(form, TMainMenu::mmLayer, TMainAction::ActLyrNew);
  EXPECT_EQ(runner.Runs(), ++runs);

  // Layer > Properties: the position group above the general one.
  runner.Then(ShowAndCheck<TFormLayerOption>([](TFormLayerOption& f) {
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("レイヤのプロパティ"));
    EXPECT_EQ(f.size(), QSize(360, 348));
    EXPECT_TRUE(
        LayoutMatches(f, {{"GrpPosition", f.GrpPosition, QRect(8, 8, 240, 136)},
                          {"BoxPreview", f.BoxPreview, In(f.GrpPosition, QRect(8, 18, 112, 112))},
                          {"EdtX", f.EdtX, In(f.GrpPosition, QRect(168, 18, 56, 20))},
                          {"EdtY", f.EdtY, In(f.GrpPosition, QRect(168, 44, 56, 20))},
                          {"ChkCrop", f.ChkCrop, In(f.GrpPosition, QRect(128, 114, 108, 16))},
                          {"GrpGeneral", f.GrpGeneral, QRect(8, 152, 240, 188)},
                          {"EdtName", f.EdtName, In(f.GrpGeneral, QRect(88, 18, 144, 20))},
                          {"CmbMode", f.CmbMode, In(f.GrpGeneral, QRect(88, 44, 144, 20))},
                          {"CmbColor", f.CmbColor, In(f.GrpGeneral, QRect(88, 110, 144, 20))},
                          {"ChkDither", f.ChkDither, In(f.GrpGeneral, QRect(8, 142, 96, 16))}}));
    // The width label shows the layer's width, and the blue picture is written 160 pixels wide.
    EXPECT_EQ(f.LblWidth->text(), QStringLiteral("160"));
    EXPECT_TRUE(f.BoxPreview->isVisible());
  }));
  Choose(form, TMainMenu::mmLayer, TMainAction::ActLyrOpt);
  EXPECT_EQ(runner.Runs(), ++runs);

  // Select > Expand and Contract, over a whole selection.
  Choose(form, TMainMenu::mmSelect, TMainAction::ActSelAll);
  // Both commands open TFormSelExt; expand picks which title is expected, and the other action
  // must show the contract title.
  for (TMainAction action : {TMainAction::ActSelExp, TMainAction::ActSelCol2}) {
    const bool expand = action == TMainAction::ActSelExp;
    runner.Then(ShowAndCheck<TFormSelExt>([expand](TFormSelExt& f) {
      EXPECT_EQ(f.windowTitle(), QString::fromUtf8(expand ? "選択範囲の拡張" : "選択範囲の縮小"));
      EXPECT_EQ(f.size(), QSize(296, 68));
      EXPECT_TRUE(LayoutMatches(f, {{"EdtValue", f.EdtValue, QRect(76, 8, 48, 20)},
                                    {"Unit", f.StaticValueUnit, QRect(128, 12, 32, 14)},
                                    {"Track", f.TrackValue, QRect(8, 36, 160, 12)}}));
    }));
    Choose(form, TMainMenu::mmSelect, action);
    EXPECT_EQ(runner.Runs(), ++runs);
  }

  // Select > New mask, then its properties: no position, no mode.
  Choose(form, TMainMenu::mmSelect, TMainAction::ActMaskNew);
  runner.Then(ShowAndCheck<TFormLayerOption>([](TFormLayerOption& f) {
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("マスクのプロパティ"));
    EXPECT_EQ(f.size(), QSize(360, 230));
    EXPECT_TRUE(
        LayoutMatches(f, {{"GrpPosition", f.GrpPosition, QRect(8, 8, 240, 136)},
                          {"GrpGeneral", f.GrpGeneral, QRect(8, 152, 240, 60)},
                          {"EdtName", f.EdtName, In(f.GrpGeneral, QRect(88, 18, 144, 20))}}));
    // A mask's properties show no blend mode, unlike a layer's.
    EXPECT_FALSE(f.CmbMode->isVisible());
  }));
  Choose(form, TMainMenu::mmSelect, TMainAction::ActMaskOption);
  EXPECT_EQ(runner.Runs(), ++runs);

  // File > Save as a .jpg asks the JPEG options; Cancel writes nothing.
  gSavePath = dir.path().toStdString() + "/copy.jpg";
  // The scripted save dialog replaces the current one, and the returned runner is put back right
  // after the save, so later code sees the dialog as it was.
  const TFileDialogRunner previousDialog = InstallFileDialog(&SaveDialog);
  runner.Then(ShowAndCheck<TFormJpegOption>([](TFormJpegOption& f) {
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("JPEG 設定"));
    EXPECT_EQ(f.size(), QSize(320, 156));
    EXPECT_TRUE(LayoutMatches(f, {{"EdtQuality", f.EdtQuality, QRect(80, 8, 48, 20)},
                                  {"CmbQuality", f.CmbQuality, QRect(136, 8, 72, 20)},
                                  {"TrackQuality", f.TrackQuality, QRect(8, 36, 200, 12)},
                                  {"Smooth", f.Smooth.Edit, QRect(80, 72, 48, 20)},
                                  {"ChkGrayscale", f.ChkGrayscale, QRect(8, 134, 96, 16)},
                                  {"ChkProgressive", f.ChkProgressive, QRect(108, 134, 120, 16)}}));
    EXPECT_TRUE(f.TrackQuality->isVisible());
  }));
  Choose(form, TMainMenu::mmFile, TMainAction::ActFileSaveAs);
  (void)InstallFileDialog(previousDialog);
  EXPECT_EQ(runner.Runs(), ++runs);
  EXPECT_FALSE(fs::exists(gSavePath));
  form.close();
}

// A record played to its end in the main window shows the report: the
// thumbnails' box above the texts, the close button beside them.
TEST(DocDialogsScreen, ThePlaybackReportShowsAtTheRecordsEnd) {
  testsupport::QtAppFirst app;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path record = fs::path(dir.path().toStdString()) / "sample.qv5";
  // The record is played from a copy in the temporary folder, not from the sample in the source
  // tree.
  fs::copy_file(fs::path(QR_SOURCE_DIR) / "resources" / "samples" / "sample.qv5", record);

  TMainForm form(SMainFormStart{});
  uint32_t now = 0;
  // Each read of the clock moves it one second on, so the times the playback measures do not
  // depend on the machine's speed.
  form.SetClock([&now] { return now += 1000; });
  ASSERT_TRUE(testsupport::ShowMainForm(form));
  TDrawWindowWidget* widget = form.openFile(record.string());
  ASSERT_NE(widget, nullptr);
  // Opening a record starts its playback; the steps below drive it to the end.
  ASSERT_TRUE(widget->Window().isEventPlaying());

  testsupport::ScriptedModalRunner runner;
  // This step closes the report with mrOk instead of the default cancel.
  runner.Then(ShowAndCheck<TFormEventReport>(
      [](TFormEventReport& f) {
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8("再生結果"));
        EXPECT_EQ(f.size(), QSize(512, 304));
        EXPECT_TRUE(LayoutMatches(f, {{"BoxIndex", f.BoxIndex, QRect(0, 0, 512, 206)},
                                      {"LblState", f.LblState, QRect(0, 214, 512, 14)},
                                      {"LblFile", f.LblFile, QRect(0, 234, 512, 14)},
                                      {"LblTime", f.LblTime, QRect(96, 258, 200, 14)},
                                      {"LblStep", f.LblStep, QRect(96, 278, 200, 14)}}));
        EXPECT_EQ(f.LblState->text(), QString::fromUtf8("イベントの再生が終了しました"));
        EXPECT_EQ(f.ButtonOK->text(), QString::fromUtf8("閉じる(&C)"));
        EXPECT_TRUE(f.ButtonOK->isVisible());
        EXPECT_FALSE(f.ButtonCancel->isVisible());
        // The close button sits in the form, level with the step line.
        EXPECT_EQ(f.ButtonOK->y(), 274);
        EXPECT_TRUE(f.rect().contains(f.ButtonOK->geometry()));
        // A thumbnail was drawn: the index is not all background.
        const QImage& index = f.IndexImage();
        bool drawn = false;
        // Every fourth pixel is compared with the one at (1,1), taken as the background; any
        // difference means a thumbnail was drawn.
        for (int y = 0; y < index.height() && !drawn; y += 4)
          for (int x = 0; x < index.width() && !drawn; x += 4)
            drawn = index.pixel(x, y) != index.pixel(1, 1);
        EXPECT_TRUE(drawn);
      },
      int(mrOk)));
  // Playback is stepped until it stops, bounded at a million steps so that a record that never
  // ends cannot hang the test. The report dialog runs inside the last step.
  for (int i = 0; i < 1000000 && widget->Window().isEventPlaying(); ++i)
    form.playEventStep(widget);
  ASSERT_FALSE(widget->Window().isEventPlaying());
  // Exactly one report is expected for one playback.
  EXPECT_EQ(runner.Runs(), 1);
  form.close();
}

}  // namespace docDialogsScreen_test
