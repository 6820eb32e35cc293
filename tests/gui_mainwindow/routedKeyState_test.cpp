// The key state the program reads (platform::KeyState) follows the user's
// keys and mouse buttons as they enter the program at a window, so that a
// key bound with Ctrl in the shortcut list runs its command when typed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "gui/base/messageBoxes.h"
#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/actionHandlers.h"
#include "gui/mainwindow/inputRoutingFilter.h"
#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/mainForm.h"
#include "main/files/imageFile.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclUtil.h"
#include "main/shell/appProfile.h"
#include "main/system/system.h"
#include "main/system/virtualKeys.h"
#include "support/qtApp.h"
#include "support/showActive.h"
#include "support/windowInput.h"

namespace routedKeyState_test {

bool Held(int32_t AKey) { return (platform::KeyState(AKey) & 0x80) != 0; }

void Key(QWidget& AAt, QEvent::Type AType, Qt::Key AKey, Qt::KeyboardModifiers AMods,
         const QString& AText = QString()) {
  qt_handleKeyEvent(AAt.window()->windowHandle(), AType, AKey, AMods, AText, false, 1);
  QApplication::processEvents();
}

// Every question counted and answered No.
class CountingBoxes final : public TMessageBoxService {
 public:
  TModalResult Show(const TMessageBoxRequest&) override {
    ++asked;
    return mrNo;
  }
  int asked = 0;
};

class RoutedKeyState : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The shortcut file is read from here (none: the defaults, Ctrl+S
    // among them).
    presetPath_ = AppProfile().presetPath;
    AppProfile().presetPath = dir_.path().toStdString() + "/";
    previousBoxes_ = SetMessageBoxService(&boxes_);
    previousKeys_ = platform::SetKeyStateHook(nullptr);
  }
  void TearDown() override {
    (void)platform::SetKeyStateHook(previousKeys_);
    SetMessageBoxService(previousBoxes_);
    AppProfile().presetPath = presetPath_;
  }

  testsupport::QtAppFirst app_;
  QTemporaryDir dir_;
  std::string presetPath_;
  CountingBoxes boxes_;
  TMessageBoxService* previousBoxes_ = nullptr;
  platform::KeyStateHook previousKeys_ = nullptr;
};

TEST_F(RoutedKeyState, KeysAndButtonsReadHeldWhileDownAndTheStateIsTheProgramsWhileTheFormLives) {
  {
    TMainForm form{SMainFormStart{}};
    ASSERT_TRUE(testsupport::ShowActive(form));
    EXPECT_EQ(platform::SetKeyStateHook(&::RoutedKeyState), &::RoutedKeyState);
    Key(form, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(Held(kVkShift));
    Key(form, QEvent::KeyPress, Qt::Key_B, Qt::ShiftModifier, QStringLiteral("B"));
    EXPECT_TRUE(Held('B'));
    EXPECT_FALSE(Held(kVkControl));
    EXPECT_EQ(GetInputShiftState(), uint32_t(ssShift));
    Key(form, QEvent::KeyRelease, Qt::Key_B, Qt::ShiftModifier, QStringLiteral("B"));
    EXPECT_FALSE(Held('B'));
    EXPECT_TRUE(Held(kVkShift));
    // The release of Shift reports Shift among its modifiers; the key is up.
    Key(form, QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_FALSE(Held(kVkShift));

    const QPoint at = form.mapToGlobal(form.rect().center());
    testsupport::SendMouse(form, QEvent::MouseButtonPress, Qt::RightButton, at);
    EXPECT_TRUE(Held(kVkRButton));
    EXPECT_FALSE(Held(kVkLButton));
    testsupport::SendMouse(form, QEvent::MouseButtonRelease, Qt::RightButton, at);
    EXPECT_FALSE(Held(kVkRButton));

    // What is held when the program loses the keyboard is let go.
    Key(form, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    ASSERT_TRUE(Held(kVkControl));
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &deactivate);
    EXPECT_FALSE(Held(kVkControl));
  }
  // Gone with the form.
  EXPECT_EQ(platform::SetKeyStateHook(nullptr), nullptr);
}

TEST_F(RoutedKeyState, AKeyStateInstalledBeforeTheFormStays) {
  const platform::KeyStateHook own = [](int32_t) -> uint8_t { return 0; };
  (void)platform::SetKeyStateHook(own);
  {
    TMainForm form{SMainFormStart{}};
    EXPECT_EQ(platform::KeyState(kVkControl), 0);
    EXPECT_EQ(platform::SetKeyStateHook(own), own);
  }
  EXPECT_EQ(platform::SetKeyStateHook(nullptr), own);
}

TEST_F(RoutedKeyState, CtrlSTypedIntoTheDocumentWindowSavesIt) {
  const std::string path = dir_.path().toStdString() + "/picture.png";
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(QColor(255, 255, 255));
  for (int y = 0; y < 30; ++y) image.setPixelColor(0, y, QColor(255, 0, 0));
  ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));

  TMainForm form{SMainFormStart{}};
  form.resize(800, 600);
  ASSERT_TRUE(testsupport::ShowActive(form));
  TDrawWindowWidget* widget = form.openFile(path);
  ASSERT_NE(widget, nullptr);
  QApplication::processEvents();
  ASSERT_TRUE(form.Actions().Action(TMainAction::ActFileSave).shortcut().isEmpty());
  // Mirrored: the red column goes to the right edge.
  form.Handlers().Execute(TMainAction::ActImgFlipH);
  ASSERT_TRUE(widget->Window().documentModified());

  Key(*widget, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  Key(*widget, QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QString(QChar(0x13)));
  Key(*widget, QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier, QString(QChar(0x13)));
  Key(*widget, QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
  EXPECT_EQ(boxes_.asked, 0);
  // Written mirrored (a flat picture leaves the document modified: its
  // layers are not in the file).
  const auto redAt = [&path](int32_t x) {
    const std::unique_ptr<TMTC> saved = LoadImageFile(path);
    return saved != nullptr && (saved->getColor(x, 10) & 0xFFFFFFu) == 0xFF0000u;
  };
  EXPECT_TRUE(redAt(39));
  EXPECT_FALSE(redAt(0));
  // S alone is no save.
  form.Handlers().Execute(TMainAction::ActImgFlipH);
  Key(*widget, QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
  Key(*widget, QEvent::KeyRelease, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
  EXPECT_TRUE(redAt(39));
  EXPECT_FALSE(redAt(0));
  (void)widget->Window().setModified(false);
}

}  // namespace routedKeyState_test
