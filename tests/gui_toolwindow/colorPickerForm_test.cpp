/*
 * Tests for the colour picker form. A fixture builds a TColorPickerForm once the Qt application
 * exists, then drives its edits, picker, colour cell and kind list with typed keys, pastes and
 * synthetic mouse presses, and compares what the fields show through EditTexts.
 * ShowColorPickerDialog is tested through a scripted modal runner: each queued callback acts on
 * the open dialog and returns its modal result, so the OK and Cancel paths run without a user.
 */
#include "gui/toolwindow/colorPickerForm.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTest>
#include <numbers>
#include <string>

#include "main/ui/modalResult.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"

namespace color_picker_form_test {
namespace {

using testsupport::ScriptedModalRunner;

// Hues are stored in radians, so the degree values typed into the H edit are checked against
// multiples of this.
constexpr float kPi = std::numbers::pi_v<float>;

// Converts with alpha 255 so that picker values can be compared directly with colours built by
// Opaque.
TColor32 Shown(const TColorPickerValue& v) {
  return PickerColorToColor32(v, 255);
}
TColor32 Opaque(uint8_t r, uint8_t g, uint8_t b) {
  // MakeColor32 is given the channels in blue, green, red order.
  return MakeColor32(b, g, r, 255);
}

// What the edits show, in the order H S V U A L R G B #.
std::string EditTexts(TColorPickerForm& f) {
  std::string s;
  // Each edit is cast to QLineEdit* so that the braced list deduces one element type.
  for (QLineEdit* e : {static_cast<QLineEdit*>(f.EditH), static_cast<QLineEdit*>(f.EditS),
                       static_cast<QLineEdit*>(f.EditV), static_cast<QLineEdit*>(f.EditU),
                       static_cast<QLineEdit*>(f.EditA), static_cast<QLineEdit*>(f.EditL),
                       static_cast<QLineEdit*>(f.EditR), static_cast<QLineEdit*>(f.EditG),
                       static_cast<QLineEdit*>(f.EditB), static_cast<QLineEdit*>(f.EditSharp)}) {
    // The space goes only between fields, so the string has no leading or trailing space.
    if (!s.empty()) s += ' ';
    s += e->text().toStdString();
  }
  return s;
}

// Replaces an edit's text by typing it, as the user does.
void TypeInto(QLineEdit& edit, const char* text) {
  // Selecting everything first makes the typed keys replace the old text instead of being inserted
  // into it.
  edit.selectAll();
  // keyClicks sends real key events, so the edit's input filtering and edit handlers run as they
  // would for a user, unlike setText.
  QTest::keyClicks(&edit, QString::fromLatin1(text));
}

void PressOn(QWidget& w, QPoint at) {
  // Press and release are sent straight to the widget at a local point, with the matching global
  // position, so no window needs focus.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w.mapToGlobal(QPointF(at)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), w.mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &release);
}

// app is declared before form, so the Qt application is built before the form and destroyed after
// it.
struct Form : ::testing::Test {
  testsupport::QtAppFirst app;
  TColorPickerForm form;
};

TEST_F(Form, LayoutAndStart) {
  EXPECT_EQ(form.size(), QSize(488, 300));
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("カラーピッカー"));
  EXPECT_EQ(form.ButtonOK->x(), 384);
  EXPECT_EQ(form.ButtonCancel->x(), 384);
  EXPECT_EQ(form.ColorPicker()->geometry(), QRect(11, 5, 284, 266));
  EXPECT_EQ(form.ColorPicker()->GetPickerKind(), 0);
  EXPECT_EQ(form.ColorCell()->geometry(), QRect(312, 8, 56, 56));
  EXPECT_TRUE(form.ColorCell()->GetDrawInitialColor());
  EXPECT_FALSE(form.ColorCell()->GetCallPickerDialog());
  ASSERT_EQ(form.ComboBoxK->count(), 3);
  EXPECT_EQ(form.ComboBoxK->itemText(2), QString::fromUtf8("色相環とスライダ"));
  EXPECT_EQ(form.ComboBoxK->currentIndex(), 0);
  EXPECT_TRUE(form.RadioButtons[cpHSV]->isChecked());
  for (QRadioButton* r : form.RadioButtons)
    EXPECT_TRUE(r->isEnabled());
  EXPECT_EQ(form.RadioLabels[cpSHL]->text(), QStringLiteral("S(&A)"));
  EXPECT_EQ(form.EditSharp->text(), QStringLiteral("000000"));
  EXPECT_EQ(form.EditSharp->maxLength(), 6);
  EXPECT_EQ(form.EditSharp->geometry().topLeft(), QPoint(330, 274));
  EXPECT_EQ(form.EditL->geometry().topLeft(), QPoint(440, 166));
  EXPECT_TRUE(form.CheckBoxC->isChecked());
  EXPECT_EQ(form.ColorSpaces()[2], cpLHS);
}

TEST_F(Form, HexFffAndHsvEditsSynchroniseEveryField) {
  // Read as 000FFF; the hue of (0, 15, 255) is -123.5 degrees, shown folded.
  form.EditSharp->setText(QStringLiteral("FFF"));
  EXPECT_EQ(EditTexts(form), "236 100 100 236 100 50 0 15 255 FFF");
  EXPECT_EQ(Shown(form.ColorPicker()->GetColors()), Opaque(0, 15, 255));
  EXPECT_EQ(Shown(form.ColorCell()->GetSelectColor()), Opaque(0, 15, 255));

  TypeInto(*form.EditS, "50");
  TypeInto(*form.EditV, "50");
  TypeInto(*form.EditH, "120");
  // R, G, B hold 63.75, 127.5, 63.75 and show them rounded; the code
  // truncates.
  EXPECT_EQ(form.Fields().NumR.GetValue(), 63.75f);
  EXPECT_EQ(form.Fields().NumG.GetValue(), 127.5f);
  // Hue 120 at S 50 and V 50 gives G = 0.5 × 255 = 127.5 and R = B = 127.5 × 0.5 = 63.75; the
  // decimal edits round these to 64 and 128, while the hex field truncates them to 3F and 7F.
  EXPECT_EQ(EditTexts(form), "120 50 50 120 33 38 64 128 64 3F7F3F");
  const TColorPickerValue p = form.ColorPicker()->GetColors();
  EXPECT_FLOAT_EQ(p.hsv[0], 2 * kPi / 3);
  EXPECT_EQ(p.hsv[1], 0.5f);
  EXPECT_EQ(p.hsv[2], 0.5f);
  // IsEqualPickerColor returns 0 for equal colours, here and below.
  EXPECT_EQ(IsEqualPickerColor(form.ColorCell()->GetSelectColor(), p), 0);

  // Blue typed as RGB shows hue 240 (the field folds -120).
  TypeInto(*form.EditR, "0");
  TypeInto(*form.EditG, "0");
  TypeInto(*form.EditB, "255");
  EXPECT_EQ(EditTexts(form), "240 100 100 240 100 50 0 0 255 0000FF");
}

TEST_F(Form, TheCodeTakesOnlyHexDigitsAndAPastedBadPairChangesNothing) {
  // Only the hex digits 1, 2, 3, 4, A and b survive the key filter, giving 1234Ab.
  TypeInto(*form.EditSharp, "1g2h3x4AbZ");
  EXPECT_EQ(form.EditSharp->text(), QStringLiteral("1234Ab"));
  EXPECT_EQ(Shown(form.ColorPicker()->GetColors()), Opaque(0x12, 0x34, 0xAB));
  const std::string before = EditTexts(form);
  const TColorPickerValue picker = form.ColorPicker()->GetColors();

  QGuiApplication::clipboard()->setText(QStringLiteral("GG0000"));
  form.EditSharp->selectAll();
  // Pasting bypasses the per-key filter, so the bad text reaches the edit and only the hex field
  // differs from before.
  form.EditSharp->paste();
  EXPECT_EQ(form.EditSharp->text(), QStringLiteral("GG0000"));
  std::string want = before;
  // The hex field is the last six characters of the EditTexts string.
  want.replace(want.size() - 6, 6, "GG0000");
  EXPECT_EQ(EditTexts(form), want);
  EXPECT_EQ(IsEqualPickerColor(form.ColorPicker()->GetColors(), picker), 0);
  EXPECT_EQ(IsEqualPickerColor(form.ColorCell()->GetSelectColor(), picker), 0);

  // A good first pair before a bad one changes nothing either.
  QGuiApplication::clipboard()->setText(QStringLiteral("FFGG00"));
  form.EditSharp->selectAll();
  form.EditSharp->paste();
  // Red stays 0x12, so the valid FF pair is not applied on its own.
  EXPECT_EQ(form.Fields().NumR.GetValue(), 0x12);
  EXPECT_EQ(IsEqualPickerColor(form.ColorPicker()->GetColors(), picker), 0);
}

TEST_F(Form, APressOnTheOldHalfOfTheCellRevertsEverything) {
  // The initial colour, the selected colour and the picker are all set to the same orange, so
  // reverting has one target.
  const TColorPickerValue start = RGBToPickerColor(1, 0.5f, 0);
  form.ColorCell()->SetInitialColor(start);
  form.ColorCell()->SetSelectColor(start);
  form.ColorPicker()->SetColors(start);
  const std::string atStart = EditTexts(form);
  EXPECT_EQ(atStart, "30 100 100 30 100 50 255 128 0 FF8000");
  TypeInto(*form.EditH, "200");
  EXPECT_NE(EditTexts(form), atStart);
  // In the 56-pixel-high cell, y 40 falls in the lower half, which holds the new colour, and y 10
  // in the upper half, which holds the initial one.
  PressOn(*form.ColorCell(), QPoint(30, 40));  // the new half: nothing
  EXPECT_NE(EditTexts(form), atStart);
  PressOn(*form.ColorCell(), QPoint(30, 10));
  EXPECT_EQ(EditTexts(form), atStart);
  EXPECT_EQ(IsEqualPickerColor(form.ColorPicker()->GetColors(), start), 0);
  EXPECT_EQ(IsEqualPickerColor(form.ColorCell()->GetSelectColor(), start), 0);
}

TEST_F(Form, TheKindListReplacesThePickerAndRemembersSpaces) {
  form.EditSharp->setText(QStringLiteral("336699"));
  const TColorPickerValue colour = form.ColorPicker()->GetColors();
  form.ComboBoxK->setCurrentIndex(1);  // the ring and its inner area
  // The picker is read again because changing the kind puts a new picker object in place of the
  // old one.
  TCustomColorPicker* picker = form.ColorPicker();
  EXPECT_EQ(picker->GetPickerKind(), 2);
  EXPECT_EQ(picker->GetColorSpace(), cpHSL);
  EXPECT_EQ(picker->geometry(), QRect(11, 5, 284, 266));
  EXPECT_TRUE(form.RadioButtons[cpHSL]->isChecked());
  for (int i = 0; i < 9; ++i) {
    // With the ring kind, only the HSV and HSL spaces stay selectable.
    EXPECT_EQ(form.RadioButtons[size_t(i)]->isEnabled(), i == cpHSV || i == cpHSL) << i;
  }
  EXPECT_FALSE(form.CheckBoxC->isEnabled());
  EXPECT_EQ(Shown(picker->GetColors()), Shown(colour));

  form.RadioButtons[cpHSV]->click();
  EXPECT_EQ(form.ColorPicker()->GetColorSpace(), cpHSV);
  // The form remembers the space chosen for each kind, so returning to kind 1 below restores HSV.
  EXPECT_EQ(form.ColorSpaces()[1], cpHSV);

  form.ComboBoxK->setCurrentIndex(2);  // the disc
  EXPECT_EQ(form.ColorPicker()->GetPickerKind(), 3);
  EXPECT_EQ(form.ColorPicker()->GetColorSpace(), cpLHS);
  EXPECT_TRUE(form.CheckBoxC->isEnabled());
  form.ComboBoxK->setCurrentIndex(1);
  EXPECT_EQ(form.ColorPicker()->GetColorSpace(), cpHSV);

  // The new picker still reports to the fields.
  form.ColorPicker()->SetColors(RGBToPickerColor(1, 0, 0));
  EXPECT_EQ(form.EditSharp->text(), QStringLiteral("FF0000"));
  form.CheckBoxC->setChecked(false);
  // The check box setting is passed on to the current picker.
  EXPECT_FALSE(form.ColorPicker()->GetSliderColorChange());
}

TEST(ShowColorPickerDialog, OkTakesTheNewColourCancelKeepsTheStart) {
  testsupport::EnsureQtApp();
  ScriptedModalRunner runner;
  std::string seen;
  // Each Then queues the script for the next modal run of a dialog.
  runner.Then([&seen](QDialog& d) {
    auto& form = dynamic_cast<TColorPickerForm&>(d);
    seen = EditTexts(form);
    form.EditSharp->setText(QStringLiteral("00FF00"));
    // Returning mrCancel makes ShowColorPickerDialog return false and leave the colour as it was,
    // even though the edit changed it.
    return int(mrCancel);
  });
  TColorPickerValue colour = Color32ToPickerColor(Opaque(0, 0, 255));
  const TColorPickerValue start = colour;
  EXPECT_FALSE(ShowColorPickerDialog(colour));
  EXPECT_EQ(seen, "240 100 100 240 100 50 0 0 255 0000FF");
  EXPECT_EQ(IsEqualPickerColor(colour, start), 0);

  runner.Then([](QDialog& d) {
    auto& form = dynamic_cast<TColorPickerForm&>(d);
    EXPECT_EQ(Shown(form.ColorCell()->GetInitialColor()), Opaque(0, 0, 255));
    TypeInto(*form.EditS, "50");
    return int(mrOk);
  });
  EXPECT_TRUE(ShowColorPickerDialog(colour));
  // Halving the saturation of full blue gives R and G of 127.5, which the 32-bit conversion shows
  // as 128.
  EXPECT_EQ(Shown(colour), Opaque(128, 128, 255));
  EXPECT_FLOAT_EQ(colour.hsv[1], 0.5f);
  // One run for each queued script.
  EXPECT_EQ(runner.Runs(), 2);
}

}  // namespace
}  // namespace color_picker_form_test
