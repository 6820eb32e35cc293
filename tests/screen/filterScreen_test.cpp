// A dialog filter as a person uses it on an opened picture: chosen from the
// Filter menu, previewed on the document while its dialog shows, confirmed
// with OK, repeated with Ctrl+F (no dialog), reopened with Alt+Ctrl+F and
// confirmed again; the three runs replay to the same pixels and three undos
// give back the opened picture byte for byte.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <string>
#include <vector>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/filters/filterForm.h"
#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/mainMenus.h"
#include "main/events/eventMngr.h"
#include "main/filters/filterCommands.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "support/qtApp.h"
#include "support/eventPackets.h"
#include "support/screenCheck.h"
#include "support/scriptedDialogs.h"
#include "support/windowInput.h"
#include "support/xtestKeys.h"
#include "tests/filters/coreFixture.h"
#include "tests/replay/sameDocumentReplay.h"
#include "tests/screen/dialogScreen.h"

namespace filterScreen_test {

using testsupport::Settle;

// The filter under test: its Filter menu action, the item's caption, the
// name the repeat shows and the kind ("group,code") of its event.
struct SFilterCase {
  TMainAction action;
  const char* caption;
  const char* repeatName;
  const char* kind;
};

// A 160 x 120 picture of varied colours, so that any filter changes it.
void WriteVariedPicture(const QTemporaryDir& ADir, std::string& APicture) {
  ASSERT_TRUE(ADir.isValid());
  APicture = ADir.path().toStdString() + "/varied.png";
  QImage image(160, 120, QImage::Format_RGB32);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) image.setPixel(x, y, qRgb(x * 3 / 2, y * 2, (x ^ y) & 255));
  ASSERT_TRUE(image.save(QString::fromStdString(APicture), "PNG"));
}

// The item of AAction in AMenu or one of its submenus.
QAction* FindItem(QMenu& AMenu, QAction* AWanted) {
  for (QAction* a : AMenu.actions()) {
    if (a == AWanted) return a;
    if (QMenu* sub = a->menu()) {
      if (QAction* found = FindItem(*sub, AWanted)) return found;
    }
  }
  return nullptr;
}

// Keys typed into the main window with modifiers held in the X server (the
// window reads Alt from the server's keyboard state).
void TypeWithHeld(TMainForm& AForm, testsupport::TXTestKeys& AKeys,
                  std::vector<testsupport::TXTestModifier> AHeld, Qt::Key AKey,
                  Qt::KeyboardModifiers AMods, const QString& AText) {
  for (const auto m : AHeld) ASSERT_TRUE(AKeys.Press(m));
  Settle(30);
  testsupport::TypeKey(AForm, AKey, AMods, AText);
  Settle(30);
  AKeys.ReleaseAll();
  Settle(30);
}

// The dialog a filter command opened, shown on the screen and settled, as
// the filter dialog it must be (null, and a failure, when it is not).
TFormFilter* ShowFilterDialog(QDialog& ADialog) {
  ADialog.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&ADialog));
  Settle();
  auto* form = dynamic_cast<TFormFilter*>(&ADialog);
  EXPECT_NE(form, nullptr);
  return form;
}

class FilterScreen : public ::testing::TestWithParam<SFilterCase> {};

TEST_P(FilterScreen, APreviewedFilterRepeatsReopensReplaysAndUndoesToTheOpenedPicture) {
  const SFilterCase& c = GetParam();
  testsupport::QtAppFirst app;
  QTemporaryDir dir;
  std::string picture;
  ASSERT_NO_FATAL_FAILURE(WriteVariedPicture(dir, picture));
  testsupport::TXTestKeys keys;
  ASSERT_TRUE(keys.Available()) << "no XTEST on the display";
  ResetLastFilter();

  TMainForm form(SMainFormStart{});
  ASSERT_TRUE(testsupport::ShowMainForm(form));
  TDrawWindowWidget* widget = form.openFile(picture);
  ASSERT_NE(widget, nullptr);
  form.Area().setActiveSubWindow(widget->SubWindow());
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
  Settle(100);
  TDrawWindow& window = widget->Window();
  TPaper& paper = *window.paper();
  const int32_t layer = paper.ActiveLayer();
  const auto tiles = [&] { return filtertest::Tiles(*paper.getLayerData(layer)->Image()); };
  const filtertest::STileDump opened = tiles();
  const CEventMngr& recorder = *paper.__getEventMngr();
  const uint32_t from = recorder.getCurLength();

  testsupport::ScriptedModalRunner runner;
  std::vector<uint8_t> confirmed;
  bool previewed = false;
  // The first dialog: shown, its preview on the document, then OK.
  runner.Then([&](QDialog& d) {
    TFormFilter* f = ShowFilterDialog(d);
    if (f == nullptr) return int(mrCancel);
    EXPECT_TRUE(f->GetPreviewChecked());
    previewed = !(tiles() == opened);
    const auto* bytes = static_cast<const uint8_t*>(f->CurParamPtr());
    confirmed.assign(bytes, bytes + f->ParamSize());
    f->ButtonOK->click();
    return d.result();
  });
  // Reopened: the values confirmed before, then OK.
  runner.Then([&](QDialog& d) {
    TFormFilter* f = ShowFilterDialog(d);
    if (f == nullptr) return int(mrCancel);
    const auto* bytes = static_cast<const uint8_t*>(f->CurParamPtr());
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + f->ParamSize()), confirmed);
    f->ButtonOK->click();
    return d.result();
  });

  // The Filter menu's item, as a click on it triggers it.
  QAction& action = form.Actions().Action(c.action);
  form.Actions().UpdateAll();
  ASSERT_TRUE(action.isEnabled());
  QAction* item = FindItem(form.Menus().Menu(TMainMenu::mmFilter), &action);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text().section(QChar('\t'), 0, 0), QString::fromUtf8(c.caption));
  item->trigger();
  Settle(100);
  EXPECT_EQ(runner.Runs(), 1);
  EXPECT_TRUE(previewed) << "no preview on the document";
  EXPECT_FALSE(tiles() == opened);
  const uint32_t eventsOnce = recorder.getEventCnt();

  // Ctrl+F: the same filter with the confirmed values, no dialog.
  form.Actions().UpdateAll();
  QAction& repeat = form.Actions().Action(TMainAction::ActFilterRepeat);
  ASSERT_TRUE(repeat.isEnabled());
  EXPECT_EQ(lastFilterName(), c.repeatName);
  EXPECT_EQ(repeat.text().section(QChar('\t'), 0, 0), QString::fromUtf8(c.repeatName) + QStringLiteral("(&L)"));
  TypeWithHeld(form, keys, {testsupport::TXTestModifier::Control}, Qt::Key_F,
               Qt::ControlModifier, QString(QChar(0x06)));
  EXPECT_EQ(runner.Runs(), 1);
  EXPECT_EQ(recorder.getEventCnt(), eventsOnce + 1);

  // Alt+Ctrl+F: the dialog again, with the confirmed values.
  TypeWithHeld(form, keys,
               {testsupport::TXTestModifier::Control, testsupport::TXTestModifier::Alt},
               Qt::Key_F, Qt::ControlModifier | Qt::AltModifier, QString(QChar(0x06)));
  EXPECT_EQ(runner.Runs(), 2);
  window.waitMergeThreadIdle();
  Settle();

  // Three events of the filter's code.
  std::vector<std::string> kinds;
  for (const std::string& k : testsupport::Kinds(recorder, from, recorder.getCurLength()))
    if (k.rfind("0,", 0) != 0) kinds.push_back(k);
  EXPECT_EQ(kinds, std::vector<std::string>(3, c.kind));

  // The record replays to the same pixels.
  {
    testsupport::CControlReplay play;
    ASSERT_TRUE(play.ok());
    ASSERT_TRUE(play.Load(testsupport::RecordedStream(recorder), recorder.getEventCnt()));
    ASSERT_EQ(play.recorder().startPlaying(), ersOK);
    int32_t steps = 0;
    (void)play.StepToEnd(steps);
    ASSERT_NE(play.paper().getLayerData(layer), nullptr);
    EXPECT_TRUE(filtertest::Tiles(*play.paper().getLayerData(layer)->Image()) == tiles())
        << "the replayed layer differs";
  }

  // Ctrl+Z three times: the opened picture byte for byte.
  for (int i = 0; i < 3; ++i)
    TypeWithHeld(form, keys, {testsupport::TXTestModifier::Control}, Qt::Key_Z,
                 Qt::ControlModifier, QString(QChar(0x1A)));
  window.waitMergeThreadIdle();
  Settle();
  EXPECT_TRUE(tiles() == opened);
  (void)window.setModified(false);
  ResetLastFilter();
}

// The mosaic stands for every dialog filter here.
INSTANTIATE_TEST_SUITE_P(DialogFilters, FilterScreen,
                         ::testing::Values(SFilterCase{TMainAction::actFilterGauss,
                                                       "ぼかし(ガウス)(&G)...", "ぼかし(ガウス)",
                                                       "33,112"},
                                           SFilterCase{TMainAction::actFilterMosaic4,
                                                       "モザイク(&M)...", "モザイク", "33,26"}));

}  // namespace filterScreen_test
