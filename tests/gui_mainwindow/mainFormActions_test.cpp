// The main window joined to its actions: the actions' enabled states follow
// the window, menu commands and keys of the shortcut file reach their
// handlers, the File commands run over the real file dispatch, and the
// status panels open their pop-ups.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/base/messageBoxes.h"
#include "gui/base/modalRunner.h"
#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/inputRouter.h"
#include "gui/mainwindow/inputRoutingFilter.h"
#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/mainMenus.h"
#include "gui/mainwindow/shortCutDispatch.h"
#include "main/events/runMode.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/presets/fileDialog.h"
#include "main/shell/appProfile.h"
#include "main/raster/vclUtil.h"
#include "main/system/system.h"
#include "main/system/virtualKeys.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"

namespace mainFormActions_test {

using A = TMainAction;
constexpr int32_t kW = 160;
constexpr int32_t kH = 120;
constexpr Cardinal kWhite = 0xFFFFFFFFu;

void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A picture of kW x kH: its left half red, its right half white.
void WritePicture(const std::string& APath) {
  QImage image(kW, kH, QImage::Format_RGB32);
  image.fill(QColor(255, 255, 255));
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW / 2; ++x) image.setPixelColor(x, y, QColor(255, 0, 0));
  ASSERT_TRUE(image.save(QString::fromStdString(APath), "PNG"));
}

// Every question answered Yes, counted.
class YesBoxes final : public TMessageBoxService {
 public:
  TModalResult Show(const TMessageBoxRequest&) override {
    ++asked;
    return mrYes;
  }
  int asked = 0;
};

// The save dialog answers with a fixed path, the kinds it was asked for
// written down.
// An open dialog answers gOpenPath when it is set.
std::string gSavePath;
std::string gOpenPath;
std::vector<TOpenFilterType> gDialogKinds;
bool SaveDialog(const SFileDialogRequest& ARequest, SFileDialogAnswer& AAnswer) {
  gDialogKinds.push_back(ARequest.kind);
  if (!ARequest.save && !gOpenPath.empty()) {
    AAnswer.path = gOpenPath;
    AAnswer.filterIndex = ARequest.filterIndex;
    return true;
  }
  if (!ARequest.save || gSavePath.empty()) return false;
  AAnswer.path = gSavePath;
  AAnswer.filterIndex = ARequest.filterIndex;
  return true;
}

// The Ctrl key held while a test says so.
bool gCtrl = false;
uint8_t HeldKeys(int32_t AKey) { return AKey == kVkControl && gCtrl ? 0x80 : 0; }

class MainFormActions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    picture_ = dir_.path().toStdString() + "/picture.png";
    WritePicture(picture_);
    // The shortcut file is read from here (none: the defaults).
    presetPath_ = AppProfile().presetPath;
    AppProfile().presetPath = dir_.path().toStdString() + "/";
    previousBoxes_ = SetMessageBoxService(&boxes_);
    previousDialog_ = InstallFileDialog(&SaveDialog);
    previousKeys_ = platform::SetKeyStateHook(&HeldKeys);
    gCtrl = false;
    gSavePath.clear();
    gOpenPath.clear();
    gDialogKinds.clear();
  }
  void TearDown() override {
    platform::SetKeyStateHook(previousKeys_);
    (void)InstallFileDialog(previousDialog_);
    SetMessageBoxService(previousBoxes_);
    AppProfile().presetPath = presetPath_;
  }

  void ShowActive(TMainForm& AForm) {
    AForm.resize(800, 600);
    AForm.show();
    AForm.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&AForm));
    Settle();
    ASSERT_FALSE(AForm.firstActivatePending());
  }
  static bool Enabled(TMainForm& AForm, TMainAction AAction) {
    AForm.Actions().UpdateAction(AAction);
    return AForm.Actions().Action(AAction).isEnabled();
  }
  static Cardinal Pixel(TDrawWindowWidget& AWidget, int32_t x, int32_t y) {
    TPaper& p = *AWidget.Window().paper();
    return p.getLayerData(p.ActiveLayer())->Image()->PixelGet(x, y);
  }
  // The menu's item for the action, triggered as a click on it does.
  static void Choose(TMainForm& AForm, TMainMenu AMenu, TMainAction AAction) {
    QAction* wanted = &AForm.Actions().Action(AAction);
    std::vector<QMenu*> menus{&AForm.Menus().Menu(AMenu)};
    for (size_t i = 0; i < menus.size(); ++i) {
      for (QAction* a : menus[i]->actions()) {
        if (a == wanted) {
          a->trigger();
          return;
        }
        if (a->menu() != nullptr) menus.push_back(a->menu());
      }
    }
    ADD_FAILURE() << "no item " << ActionEntry(AAction).name;
  }

  testsupport::QtAppFirst app_;
  QTemporaryDir dir_;
  std::string picture_;
  std::string presetPath_;
  YesBoxes boxes_;
  TMessageBoxService* previousBoxes_ = nullptr;
  TFileDialogRunner previousDialog_ = nullptr;
  platform::KeyStateHook previousKeys_ = nullptr;
};

// Shows the form's modal state while the runner holds it.
class TStateRunner final : public TModalRunner {
 public:
  explicit TStateRunner(std::function<void()> AInside) : FInside(std::move(AInside)) {}
  int modalCount() const override { return 1; }
  int runModal(QDialog&) override {
    FInside();
    return 2;
  }

 private:
  std::function<void()> FInside;
};

TEST_F(MainFormActions, EnabledStatesFollowTheWindowState) {
  TMainForm form(SMainFormStart{});
  ShowActive(form);
  const A actions[] = {A::ActFileNew,   A::ActFileOpen,  A::ActFileClose,
                       A::ActImgFlipH,  A::ActViewZoomI, A::actWebHelp};
  struct Row {
    const char* state;
    std::vector<bool> enabled;
  };
  const Row none{"no document", {true, true, false, false, false, true}};
  const Row document{"a document", {true, true, true, true, true, true}};
  // Behind a modal form the main window starts no command but the help,
  // quitting and the docked views.
  const Row modal{"a modal form", {false, false, false, false, false, true}};
  const auto check = [&](const Row& ARow) {
    for (size_t i = 0; i < std::size(actions); ++i)
      EXPECT_EQ(Enabled(form, actions[i]), ARow.enabled[i])
          << ARow.state << ": " << ActionEntry(actions[i]).name;
  };
  check(none);
  ASSERT_NE(form.openFile(picture_), nullptr);
  check(document);
  TStateRunner runner([&] { check(modal); });
  TModalRunner* before = SetModalRunner(&runner);
  QDialog dialog;
  EXPECT_EQ(form.doShowModal(dialog), 2);
  SetModalRunner(before);
  check(document);
}

TEST_F(MainFormActions, AMenuCommandReachesItsHandler) {
  TMainForm form(SMainFormStart{});
  ShowActive(form);
  TDrawWindowWidget* widget = form.openFile(picture_);
  ASSERT_NE(widget, nullptr);
  ASSERT_NE(Pixel(*widget, 0, 0), kWhite);
  Choose(form, TMainMenu::mmImage, A::ActImgFlipH);
  EXPECT_EQ(Pixel(*widget, 0, 0), kWhite);
  EXPECT_NE(Pixel(*widget, kW - 1, 0), kWhite);
  EXPECT_TRUE(widget->Window().documentModified());
  // Undone from the Edit menu.
  Choose(form, TMainMenu::mmEdit, A::ActEditUndo);
  EXPECT_NE(Pixel(*widget, 0, 0), kWhite);
}

TEST_F(MainFormActions, AKeyBoundInTheShortcutFileReachesItsActionThroughTheRouting) {
  {
    std::ofstream f(dir_.filePath("keyConfig.qsk").toStdString());
    f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ShortCuts>\n"
         "  <Info ShortCutVersion=\"1.01\"/>\n"
         "  <ShortCut Command=\"73\" Key=\"120\" Shift=\"false\" Ctrl=\"true\" Alt=\"false\"/>\n"
         "</ShortCuts>\n";
  }
  TMainForm form(SMainFormStart{});
  ShowActive(form);
  EXPECT_EQ(form.Actions().Caption(A::ActImgInvert), "色調反転(&N)\tCtrl+F9");
  EXPECT_TRUE(form.Actions().Action(A::ActImgInvert).shortcut().isEmpty());
  TDrawWindowWidget* widget = form.openFile(picture_);
  ASSERT_NE(widget, nullptr);
  Settle();
  ASSERT_EQ(Pixel(*widget, kW - 1, 0), kWhite);
  // The key as the routing has it from the application's hook, typed in
  // the document window with Ctrl held.
  SRoutedMessage msg;
  msg.Kind = TRoutedKind::KeyDown;
  msg.TargetIsDocument = true;
  msg.Key = kVkF1 + 8;
  gCtrl = true;
  msg.Shift = ssCtrl;
  EXPECT_TRUE(form.Routing().Router().AppMessage(msg));
  gCtrl = false;
  Settle();
  EXPECT_EQ(Pixel(*widget, kW - 1, 0) & 0xFFFFFFu, 0u);
  // The document window translates keys through the same manager.
  uint16_t command = 0;
  EXPECT_TRUE(form.getCommandFromKey(kVkF1 + 8, false, command, false, true));
  EXPECT_EQ(command, 73);
  // The routing's system path gives Alt before Ctrl.
  EXPECT_FALSE(form.execSysShortCutKey(kVkF1 + 8, false, true, false));
  EXPECT_TRUE(form.execSysShortCutKey(kVkF1 + 8, false, false, true));
  EXPECT_FALSE(form.shortCutManagerActive());
}

TEST_F(MainFormActions, TheFoldersChosenInTheOpenDialogsAreKeptAtExit) {
  CAppProfile& profile = AppProfile();
  const CAppProfile before = profile;
  const std::string folder = dir_.path().toStdString() + "/";
  const std::string events = folder + "records/";
  ASSERT_TRUE(std::filesystem::create_directory(events));
  std::ofstream(events + "broken.qv5") << "not a record";
  profile.FileIODir = 2;
  profile.loadPath = "/start/load/";
  profile.eventPath = "/start/events/";
  {
    TMainForm form(SMainFormStart{});
    ShowActive(form);
    gOpenPath = picture_;
    form.openFileDialog();
    ASSERT_EQ(form.DocumentWindows().size(), 1u);
    ASSERT_TRUE(form.FileDispatch().closeActiveWindow());
    Settle();
    // The record does not open; its folder is still the one chosen.
    gOpenPath = events + "broken.qv5";
    form.openEventDialog();
    Settle();
    EXPECT_TRUE(form.close());
  }
  EXPECT_EQ(profile.loadPath, folder);
  EXPECT_EQ(profile.eventPath, events);
  profile = before;
}

// A record that fails to open in a viewer run, from the open dialog or a
// drop: the window's marker beside it is the run's only one, and the run
// ends with 10 after the viewer's wait.
TEST_F(MainFormActions, AViewerRunWhoseRecordFailsEndsOnceAfterItsWait) {
  const std::string record = dir_.path().toStdString() + "/broken.qv5";
  std::ofstream(record) << "not a record";
  QTemporaryDir elsewhere;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.path().toStdString());
  {
    const ScopedRunMode viewer(RunMode::kViewer);
    SMainFormStart start;
    start.settings.RenderMode = true;
    start.settings.ViewerMode = true;
    // A wait whose milliseconds no 32-bit number holds waits as long as the
    // timer can.
    start.viewerWaitSeconds = 2200000;
    TMainForm form(std::move(start));
    ShowActive(form);
    EXPECT_EQ(form.openFile(record), nullptr);
    Settle();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.ExitCode(), 10);
  }
  EXPECT_EQ(ViewerCloseDelayMs(-5), 0);
  EXPECT_EQ(ViewerCloseDelayMs(3), 3000);
  EXPECT_EQ(ViewerCloseDelayMs(2147483647), 2147483647);
  std::filesystem::current_path(before);
  EXPECT_TRUE(std::filesystem::exists(dir_.path().toStdString() + "/broken.bad"));
  EXPECT_FALSE(std::filesystem::exists(elsewhere.path().toStdString() + "/broken.bad"));
}

TEST_F(MainFormActions, TheFileCommandsRunOverTheFileDispatch) {
  TMainForm form(SMainFormStart{});
  ShowActive(form);
  // New: the new-image dialog cancelled makes nothing.
  {
    testsupport::ScriptedModalRunner dialogs;
    dialogs.Then([](QDialog&) { return int(mrCancel); });
    form.Handlers().Execute(A::ActFileNew);
    EXPECT_EQ(dialogs.Runs(), 1);
  }
  EXPECT_TRUE(form.DocumentWindows().empty());

  // Save on an untitled document runs Save As: its dialog cancelled
  // changes nothing, confirmed writes the file.
  ASSERT_TRUE(form.FileDispatch().newDocument(kW, kH, "untitled", false, false, 72));
  TDrawWindowWidget* untitled = form.AC();
  ASSERT_NE(untitled, nullptr);
  ASSERT_FALSE(untitled->Window().hasFileName());
  form.Handlers().Execute(A::ActFileSave);
  EXPECT_EQ(gDialogKinds, (std::vector<TOpenFilterType>{ofAllImagesW}));
  EXPECT_FALSE(untitled->Window().hasFileName());
  gSavePath = dir_.path().toStdString() + "/saved.png";
  form.Handlers().Execute(A::ActFileSave);
  Settle();
  EXPECT_TRUE(std::filesystem::exists(gSavePath));
  EXPECT_EQ(untitled->Window().filePath, gSavePath);

  // Close: the window goes.
  form.Handlers().Execute(A::ActFileClose);
  Settle();
  EXPECT_TRUE(form.DocumentWindows().empty());

  // Revert: the changed document is read again from its file once the
  // question is answered.
  TDrawWindowWidget* widget = form.openFile(picture_);
  ASSERT_NE(widget, nullptr);
  form.Handlers().Execute(A::ActImgFlipH);
  ASSERT_EQ(Pixel(*widget, 0, 0), kWhite);
  boxes_.asked = 0;
  form.Handlers().Execute(A::ActFileRevert);
  Settle();
  EXPECT_EQ(boxes_.asked, 1);
  ASSERT_NE(form.AC(), nullptr);
  EXPECT_NE(Pixel(*form.AC(), 0, 0), kWhite);
  EXPECT_FALSE(form.AC()->Window().documentModified());

  // Save As writes the reverted document under a new name.
  gSavePath = dir_.path().toStdString() + "/copy.png";
  form.Handlers().Execute(A::ActFileSaveAs);
  Settle();
  EXPECT_TRUE(std::filesystem::exists(gSavePath));
}

TEST_F(MainFormActions, AStatusPanelClickOpensItsPopup) {
  TMainForm form(SMainFormStart{});
  ShowActive(form);
  const auto press = [&form](eStatusItem AItem) {
    QLabel& panel = form.StatusPanelLabel(AItem);
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), panel.mapToGlobal(QPointF(2, 2)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &e);
  };
  QMenu& zoom = form.Popups().Menu(TStatusPopup::PopZoom);
  // Without a document window the zoom panel opens nothing.
  press(stiZoom);
  EXPECT_FALSE(zoom.isVisible());
  TDrawWindowWidget* widget = form.openFile(picture_);
  ASSERT_NE(widget, nullptr);
  press(stiZoom);
  ASSERT_TRUE(zoom.isVisible());
  // "200%" is step 14.
  zoom.actions()[14]->trigger();
  zoom.close();
  EXPECT_EQ(widget->Window().View().Geometry().FViewScale, 72000);

  QMenu& rotate = form.Popups().Menu(TStatusPopup::PopRotate);
  press(stiRot);
  ASSERT_TRUE(rotate.isVisible());
  rotate.actions()[1]->trigger();  // "90°"
  rotate.close();
  EXPECT_EQ(widget->Window().View().Geometry().FViewDegree, -90.0f);

  QMenu& reso = form.Popups().Menu(TStatusPopup::PopReso);
  press(stiReso);
  ASSERT_TRUE(reso.isVisible());
  reso.actions()[1]->trigger();
  reso.close();
  EXPECT_EQ(form.statusType(), stAll);
  EXPECT_EQ(form.statusText(stiReso).rfind("使用メモリ", 0), 0u) << form.statusText(stiReso);
}

}  // namespace mainFormActions_test
