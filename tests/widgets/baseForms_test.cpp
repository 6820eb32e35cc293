/*
 * Checks the base form and the OK/Cancel dialog built on it: which interface font a form picks
 * from the faces a text layer reports, the dialog's fixed layout and how its two modes move the
 * cancel role, where it appears across the monitors, and which modal result each way of closing
 * gives. Every test first makes sure a Qt application exists. Each test installs the text layer or
 * monitor set it needs only for its own scope, so nothing carries over to the next test.
 */
#include "gui/widgets/baseForms.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "main/ui/monitors.h"
#include "support/qtApp.h"
#include "support/scopedLayers.h"
#include "support/scriptedDialogs.h"
#include "support/windowInput.h"

namespace {

using testsupport::FaceListLayer;
using testsupport::ScopedMonitors;
using testsupport::ScopedTextLayer;
using testsupport::TypeKey;

TEST(BaseForm, TakesTheFirstInterfaceFaceForTheJapaneseSet) {
  testsupport::EnsureQtApp();
  struct Case {
    std::set<std::u16string> faces;
    std::u16string name;
    int32_t height;
  };
  // The cases fix an order of preference: MS UI Gothic wins over Arial, and Arial wins over
  // IPAPGothic. Each face brings its own height: 11 for Arial, 12 for the others.
  const Case cases[] = {
      {{u"Arial", u"MS UI Gothic"}, u"MS UI Gothic", 12},
      {{u"Arial", u"IPAPGothic"}, u"Arial", 11},
      {{u"IPAPGothic"}, u"IPAPGothic", 12},
      // None of them: the design's face and height stay.
      {{}, u"MS UI Gothic", 12},
  };
  for (const Case& c : cases) {
    // Faces known for the Japanese character set only.
    FaceListLayer layer(c.faces, SHIFTJIS_CHARSET);
    ScopedTextLayer installed(&layer);
    TBaseForm form;
    // Narrows each UTF-16 unit to a char; that is enough for these ASCII face names, which are
    // used only as failure labels.
    const std::string label(c.name.begin(), c.name.end());
    EXPECT_EQ(form.UIFont().Name, c.name) << label;
    EXPECT_EQ(form.UIFont().Height, c.height) << label;
    EXPECT_EQ(form.UIFont().Charset, SHIFTJIS_CHARSET) << label;
    // The widget's Qt font must follow UIFont in both family and pixel size.
    EXPECT_EQ(form.font().family(), QString::fromStdU16String(c.name)) << label;
    EXPECT_EQ(form.font().pixelSize(), c.height) << label;
  }
}

TEST(BaseForm, HeadlessTextKeepsTheDesignFontAndClientSize) {
  testsupport::EnsureQtApp();
  // With no text layer installed there are no faces to choose from, so the form keeps the design
  // font and its design client size.
  ScopedTextLayer none(nullptr);
  TBaseForm form;
  EXPECT_EQ(form.UIFont().Name, u"MS UI Gothic");
  EXPECT_EQ(form.size(), QSize(192, 77));
}

TEST(DialogBaseForm, LayoutAndModes) {
  testsupport::EnsureQtApp();
  TDialogBaseForm dialog;
  EXPECT_EQ(dialog.size(), QSize(320, 80));
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(dialog.font().pixelSize(), dialog.UIFont().Height);
  EXPECT_EQ(dialog.ButtonOK->geometry(), QRect(216, 8, 88, 20));
  EXPECT_EQ(dialog.ButtonOK->text(), QStringLiteral("OK"));
  EXPECT_TRUE(dialog.ButtonOK->isDefault());
  EXPECT_EQ(dialog.ButtonCancel->geometry(), QRect(216, 40, 88, 20));
  EXPECT_EQ(dialog.ButtonCancel->text(), QString::fromUtf8("キャンセル"));
  EXPECT_FALSE(dialog.ButtonCancel->isDefault());

  EXPECT_EQ(dialog.DialogMode(), dmOKCancel);
  EXPECT_EQ(dialog.CancelButton(), dialog.ButtonCancel);
  EXPECT_TRUE(dialog.ButtonCancel->isVisibleTo(&dialog));
  // In OK-only mode the OK button takes the cancel role and Cancel is hidden; switching back
  // restores both.
  dialog.SetDialogMode(dmOK);
  EXPECT_EQ(dialog.CancelButton(), dialog.ButtonOK);
  EXPECT_FALSE(dialog.ButtonCancel->isVisibleTo(&dialog));
  dialog.SetDialogMode(dmOKCancel);
  EXPECT_EQ(dialog.CancelButton(), dialog.ButtonCancel);
  EXPECT_TRUE(dialog.ButtonCancel->isVisibleTo(&dialog));

  // The buttons keep to the top right as the dialog grows.
  dialog.show();
  // Both buttons are anchored to the right edge. At the design width the left edge is 320 - 104 =
  // 216, and at the new width it is 400 - 104 = 296. The top offsets stay the same.
  dialog.resize(400, 120);
  EXPECT_EQ(dialog.ButtonOK->geometry(), QRect(296, 8, 88, 20));
  EXPECT_EQ(dialog.ButtonCancel->geometry(), QRect(296, 40, 88, 20));
}

TEST(DialogBaseForm, ShownCentredOnThePrimaryMonitorUnlessPlaced) {
  testsupport::EnsureQtApp();
  // The first monitor, which the test treats as primary, spans x 100 to 1124. The owner sits on
  // the second monitor, left of zero, yet the dialog still goes to the primary.
  const TFixedMonitors monitors({sRect{100, 0, 1124, 768}, sRect{-1024, 0, 0, 768}});
  ScopedMonitors installed(monitors);
  QWidget owner;
  owner.setGeometry(-900, 100, 200, 100);
  TDialogBaseForm centred(&owner);
  centred.show();
  // Centring the 320 x 80 frame gives x = 100 + (1024 - 320) / 2 = 452 and y = (768 - 80) / 2 =
  // 344.
  EXPECT_EQ(centred.frameGeometry().topLeft(), QPoint(100 + (1024 - 320) / 2, (768 - 80) / 2));
  TDialogBaseForm placed(&owner);
  // A position given before showing is kept rather than replaced by centring.
  placed.move(30, 40);
  placed.show();
  EXPECT_EQ(placed.pos(), QPoint(30, 40));
}

TEST(DialogBaseForm, HowItCloses) {
  testsupport::EnsureQtApp();
  using Action = std::function<void(TDialogBaseForm&)>;
  const Action escape = [](TDialogBaseForm& d) { TypeKey(d, Qt::Key_Escape); };
  const Action enter = [](TDialogBaseForm& d) { TypeKey(d, Qt::Key_Return); };
  const Action ok = [](TDialogBaseForm& d) { d.ButtonOK->click(); };
  const Action cancel = [](TDialogBaseForm& d) { d.ButtonCancel->click(); };
  const Action closeWindow = [](TDialogBaseForm& d) { d.close(); };
  struct Case {
    const char* name;
    TDialogMode mode;
    Action action;
    TModalResult result;
  };
  // In OK-only mode Escape answers mrOk, because OK then holds the cancel role. Closing the window
  // gives mrCancel in both modes.
  const Case cases[] = {
      {"OK/Cancel: Escape", dmOKCancel, escape, mrCancel},
      {"OK/Cancel: Enter", dmOKCancel, enter, mrOk},
      {"OK/Cancel: OK", dmOKCancel, ok, mrOk},
      {"OK/Cancel: Cancel", dmOKCancel, cancel, mrCancel},
      {"OK/Cancel: closed", dmOKCancel, closeWindow, mrCancel},
      {"OK: Escape answers OK", dmOK, escape, mrOk},
      {"OK: Enter", dmOK, enter, mrOk},
      {"OK: OK", dmOK, ok, mrOk},
      {"OK: closed", dmOK, closeWindow, mrCancel},
  };
  for (const Case& c : cases) {
    // The scripted runner hands the dialog to the step below while ShowModal runs. The step's
    // return value is the result the dialog holds.
    testsupport::ScriptedModalRunner script;
    TDialogBaseForm dialog;
    dialog.SetDialogMode(c.mode);
    bool stillShown = true;
    script.Then([&](QDialog& d) {
      d.show();
      c.action(dialog);
      stillShown = d.isVisible();
      return d.result();
    });
    EXPECT_EQ(dialog.ShowModal(), c.result) << c.name;
    // Every way of closing must also hide the dialog.
    EXPECT_FALSE(stillShown) << c.name;
  }
}

// A dialog that checks its input when OK is pressed.
class CheckingDialog : public TDialogBaseForm {
 public:
  bool valid = false;

 protected:
  void ButtonOKClick() override {
    TDialogBaseForm::ButtonOKClick();
    // Setting the result back to mrNone after the base click keeps the dialog open; this is how a
    // subclass refuses OK.
    if (!valid) SetModalResult(mrNone);
  }
};

TEST(DialogBaseForm, OKMovesTheFocusAndASubclassMayRefuseIt) {
  testsupport::EnsureQtApp();
  testsupport::ScriptedModalRunner script;
  CheckingDialog dialog;
  script.Then([&](QDialog& d) {
    d.show();
    d.activateWindow();
    dialog.ButtonCancel->setFocus();
    dialog.ButtonOK->click();
    EXPECT_TRUE(d.isVisible());  // refused: still open
    // The click moved the focus from Cancel to OK even though OK was refused.
    EXPECT_EQ(d.focusWidget(), dialog.ButtonOK);
    dialog.valid = true;
    dialog.ButtonOK->click();
    return d.result();
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
