/*
 * These tests check that TNumEdit, bound to a TNumMngr model, writes typed or pasted text to the
 * model at each keystroke and redraws from the model when focus leaves. The fixture binds two
 * edits on one shown form to the same model, so `other` shows what the model holds while `edit`
 * keeps its typed text. `TypeInto` replaces the whole text by typing, and `Leave` moves focus to
 * `other` to trigger the edit's leave handling. The tests also cover the character filter,
 * clamping and wrapping, warnings, cut and paste, steps by key and wheel, formatting, and a model
 * that is destroyed.
 */
#include "gui/widgets/numEdit.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/raster/warning.h"
#include "support/qtApp.h"
#include "support/showActive.h"

namespace {

class NumEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.setGeometry(100, 100, 300, 100);
    edit.move(10, 10);
    other.move(100, 10);
    edit.SetAssociate(&model);
    other.SetAssociate(&model);
    // Focus and the leave handling need a shown, active window, so the fixture stops here if
    // showing fails.
    ASSERT_TRUE(testsupport::ShowActive(form));
    edit.setFocus();
    QApplication::processEvents();
  }

  // The user replaces the text by typing.
  void TypeInto(TCustomNumEdit& e, const char* keys) {
    // Without the selection the keys would be added to the current text rather than replace it.
    e.selectAll();
    QTest::keyClicks(&e, QString::fromLatin1(keys));
  }

  void Leave() {
    // `processEvents` delivers the focus-out, which is when `edit` rewrites its text from the
    // model.
    other.setFocus();
    QApplication::processEvents();
  }

  // Members are built in declaration order, so the application exists before the model and widgets
  // below are constructed.
  QApplication& qtApp = testsupport::EnsureQtApp();
  TNumMngr model;
  QWidget form;
  TNumEdit edit{&form};
  TNumEdit other{&form};
};

TEST_F(NumEditTest, CreatedRightAlignedShowingZero) {
  TNumEdit fresh;
  EXPECT_EQ(fresh.text(), "0");
  EXPECT_EQ(fresh.width(), 40);
  EXPECT_EQ(fresh.maxLength(), 16);
  EXPECT_EQ(fresh.Alignment(), TAlignment::taRightJustify);
  EXPECT_EQ(fresh.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(fresh.FormatString(), "%1.0f");
  fresh.SetAlignment(TAlignment::taCenter);
  EXPECT_EQ(fresh.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST_F(NumEditTest, TypingPastTheMaximumKeepsTheTextUntilLeaving) {
  std::vector<float> changes;
  model.OnChange = [&changes](TNumMngr& m) { changes.push_back(m.GetValue()); };
  // Each key writes the model: "3" gives 3, "30" gives 30, and "300" is clamped to 255, while the
  // text stays "300".
  TypeInto(edit, "300");
  EXPECT_EQ(edit.text(), "300");
  EXPECT_EQ(model.GetValue(), 255);
  EXPECT_EQ(other.text(), "255");
  EXPECT_EQ(changes, (std::vector<float>{3, 30, 255}));
  Leave();
  EXPECT_EQ(edit.text(), "255");
}

TEST_F(NumEditTest, LeavingShowsTheValueAlsoWhenTheTypingHadMovedTheModel) {
  TypeInto(edit, "007");
  EXPECT_EQ(model.GetValue(), 7);
  Leave();
  EXPECT_EQ(edit.text(), "7");
}

TEST_F(NumEditTest, TypingIntoAHueEditFoldsAtOnce) {
  model.SetValueMin(-999);
  model.SetValueMax(999);
  // With wrapping over 0..360, the 400 reached by typing folds to 400 - 360 = 40 at once, but only
  // `other` shows it until leaving.
  ASSERT_TRUE(model.SetWraps(nullptr, true, 0, 360));
  TypeInto(edit, "400");
  EXPECT_EQ(model.GetValue(), 40);
  EXPECT_EQ(other.text(), "40");
  EXPECT_EQ(edit.text(), "400");
  Leave();
  EXPECT_EQ(edit.text(), "40");
}

TEST_F(NumEditTest, OnlyTheCharactersOfANumberCanBeTyped) {
  TypeInto(edit, "1x.2.5a");
  EXPECT_EQ(edit.text(), "1.25");
  EXPECT_FLOAT_EQ(model.GetValue(), 1.25f);
  TypeInto(edit, "-7");  // unsigned model: no minus
  EXPECT_EQ(edit.text(), "7");

  model.SetValueMin(-100);
  TypeInto(edit, "-7");
  EXPECT_EQ(model.GetValue(), -7);
  // The minus is accepted at the end because the model now allows negatives, but "-7-" does not
  // parse, so the model keeps -7.
  QTest::keyClicks(&edit, "-");  // a minus may be typed anywhere
  EXPECT_EQ(edit.text(), "-7-");
  EXPECT_EQ(model.GetValue(), -7);
  QTest::keyClick(&edit, Qt::Key_Backspace);  // control keys still work
  QTest::keyClick(&edit, Qt::Key_Backspace);
  // The two backspaces turn "-7-" into "-7" and then into "-".
  EXPECT_EQ(edit.text(), "-");
  EXPECT_EQ(model.GetValue(), -7);  // a lone minus is still being typed
}

TEST_F(NumEditTest, AHalfTypedNumberWaitsAndLeavingItWarnsOnce) {
  WarningCollector warnings;
  model.SetValueMin(-10);
  model.SetValue(4);
  TypeInto(edit, "-.");  // on the way to "-.5": no box while typing
  EXPECT_EQ(warnings.count(), 0);
  EXPECT_EQ(model.GetValue(), 4);
  Leave();
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0], "EConvertError:'-.' is not a valid floating point value");
  EXPECT_EQ(model.GetValue(), 4);
  EXPECT_EQ(edit.text(), "4");
}

TEST_F(NumEditTest, APasteIsReadAsTypedText) {
  // The filter drops the letters of "a1b2", so the model gets 12.
  QGuiApplication::clipboard()->setText(QStringLiteral("a1b2"));
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(model.GetValue(), 12);
  EXPECT_EQ(edit.text(), "12");
  EXPECT_EQ(other.text(), "12");
}

TEST_F(NumEditTest, ShiftUpStepsTenFromTheTypedText) {
  edit.setText(QStringLiteral("37"));  // not typed: the model is still 0
  EXPECT_EQ(model.GetValue(), 0);
  QTest::keyClick(&edit, Qt::Key_Up, Qt::ShiftModifier);
  // Shift+Up parses the edit's own text "37", not the model's 0, and steps by 10. A plain Down
  // then steps by 1, from 47 to 46.
  EXPECT_EQ(model.GetValue(), 47);
  EXPECT_EQ(edit.text(), "47");
  QTest::keyClick(&edit, Qt::Key_Down);
  EXPECT_EQ(model.GetValue(), 46);
  EXPECT_EQ(other.text(), "46");
}

TEST_F(NumEditTest, AValueLongerThanTheEditStaysWhenLeftOrStepped) {
  // 1e20f formats to 21 digits, 100000002004087734272; the edit keeps 16.
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"focused and left", [this] { Leave(); }},
      {"stepped down", [this] { edit.StepDown(true); }},
      {"stepped up", [this] { edit.StepUp(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case resets the maximum, the value and the focus, and the loop ends by putting the
    // model back to 0 for the next case.
    model.SetValueMax(1e20f);
    model.SetValue(1e20f);
    edit.setFocus();
    QApplication::processEvents();
    // The 21-digit text is cut to the edit's 16 characters. Each action must not parse that cut
    // text back into the model.
    ASSERT_EQ(edit.text(), "1000000020040877");
    c.act();
    EXPECT_EQ(model.GetValue(), 1e20f);
    model.SetValue(0);
  }
}

TEST_F(NumEditTest, TheWheelStepsOncePerEvent) {
  model.SetValue(100);
  const auto wheel = [this](int delta, Qt::KeyboardModifiers mods) {
    QWheelEvent event(QPointF(5, 5), QPointF(15, 15), QPoint(), QPoint(0, delta), Qt::NoButton,
                      mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&edit, &event);
  };
  // A delta of 360 is three notches of 120 but gives one step, from 100 to 101. Shift with -15
  // steps down by 10, to 91, and a zero delta does nothing.
  wheel(360, Qt::NoModifier);
  EXPECT_EQ(model.GetValue(), 101);
  wheel(-15, Qt::ShiftModifier);
  EXPECT_EQ(model.GetValue(), 91);
  wheel(0, Qt::NoModifier);
  EXPECT_EQ(model.GetValue(), 91);
}

TEST_F(NumEditTest, ACutResetsTheModelToItsDefaultButNotInAReadOnlyEdit) {
  model.SetValueDefault(10);
  model.SetValue(50);
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
  // The cut copies the shown "50" and then resets the model to its default of 10.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "50");
  EXPECT_EQ(model.GetValue(), 10);
  EXPECT_EQ(edit.text(), "10");

  // A read-only edit only copies.
  model.SetValue(60);
  edit.setReadOnly(true);
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "60");
  EXPECT_EQ(model.GetValue(), 60);
  // Nor does it step or take a paste.
  QTest::keyClick(&edit, Qt::Key_Up);
  QWheelEvent wheel(QPointF(5, 5), QPointF(15, 15), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&edit, &wheel);
  QGuiApplication::clipboard()->setText(QStringLiteral("5"));
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(model.GetValue(), 60);
  EXPECT_EQ(edit.text(), "60");
}

TEST_F(NumEditTest, TheEditsChangeEventComesAfterTheModelMoved) {
  std::vector<std::string> seen;
  edit.OnChange = [this, &seen](TCustomEditEx& e) {
    // The model is read inside the edit's handler, so "4=4" shows that the model had already moved
    // when the edit's change fired.
    seen.push_back(e.text().toStdString() + "=" + std::to_string(int(model.GetValue())));
  };
  TypeInto(edit, "42");
  EXPECT_EQ(seen, (std::vector<std::string>{"4=4", "42=42"}));
}

TEST_F(NumEditTest, TheModelsFormatAndItsEnd) {
  model.SetValue(12.53f);
  // `%1.0f` rounds 12.53 to "13".
  EXPECT_EQ(other.text(), "13");
  other.SetFormatString("%1.2f");
  EXPECT_EQ(other.text(), "12.53");
  EXPECT_FLOAT_EQ(model.GetValue(), 12.53f);  // re-formatting writes nothing

  auto gone = std::make_unique<TNumMngr>();
  gone->SetValue(9);
  TNumEdit bound(&form);
  bound.SetAssociate(gone.get());
  EXPECT_EQ(bound.text(), "9");
  // Destroying the model unbinds the edit, which then shows "0" and ignores steps.
  gone.reset();
  EXPECT_EQ(bound.Associate(), nullptr);
  EXPECT_EQ(bound.text(), "0");
  QTest::keyClick(&bound, Qt::Key_Up);  // no model: nothing happens
  EXPECT_EQ(bound.text(), "0");
}

}  // namespace
