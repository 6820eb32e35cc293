/*
 * Tests the value dialogs: the single-number forms built as TFormValue (plain, split and log-count
 * kinds), the two-sided TFormForce, and the ShowSplitDialog, ShowLogCountDialog and
 * ShowForceDialog entries that run them modally. The form tests build each dialog directly and
 * check its caption, size, ranges, label/edit/unit/slider wiring, and that a TNumMngr model and
 * its TGraphicTrackbar follow each other without rounding the number. The entry tests queue one
 * scripted step on a ScriptedModalRunner; when the entry opens its dialog, the step checks what is
 * shown, changes it, and closes with OK, Cancel or the window. The test then checks the returned
 * bool and the in/out value. Every test first makes sure a Qt application exists, and the last one
 * makes allocation fail to check that the entries give up without showing anything.
 */
#include "gui/toolwindow/valueDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "support/failingNew.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"

namespace {

using testsupport::ScriptedModalRunner;

// The expected captions and labels hold non-ASCII characters; decoding the literal bytes
// explicitly as UTF-8 gives the same QString the widgets hold.
QString Utf8(const char* text) {
  return QString::fromUtf8(text);
}

// A number's edit, label, unit and slider as the user sees them.
void ExpectNumberRow(const QLabel& label, const TNumEdit& edit, const QLabel& unit,
                     const QWidget& box, const TGraphicTrackbar& track, const TNumMngr& model,
                     const char* labelText, const char* unitText, const std::string& format,
                     QSize boxSize) {
  EXPECT_EQ(label.text(), Utf8(labelText));
  // The buddy link is what lets the label's "&" mnemonic move focus to the edit.
  EXPECT_EQ(label.buddy(), &edit);
  EXPECT_EQ(unit.text(), Utf8(unitText));
  // The edit must be bound to this exact model object, not to a copy, or typing would not reach
  // the slider.
  EXPECT_EQ(edit.Associate(), &model);
  EXPECT_EQ(edit.FormatString(), format);
  // The edit's text must equal the model value passed through FormatNumber with the row's format,
  // so the check holds for any starting value.
  EXPECT_EQ(edit.text().toStdString(), FormatNumber(format, model.GetValue()));
  EXPECT_EQ(box.size(), boxSize);
  // The slider fills exactly the rectangle of its box, so the box's size check above also sizes
  // the slider.
  EXPECT_EQ(track.geometry(), box.geometry());
  EXPECT_EQ(track.GetPosition(), model.GetPosition());
  EXPECT_FALSE(model.UseCenter());
  EXPECT_EQ(model.Amount(), 1.0f);
}

// One row per kind of single-number dialog; min, max, value and center are what the dialog's
// NumValue must report, and value is both the start and the default.
struct ValueKind {
  const char* name;
  // Builds the dialog as a TFormValue, so every kind is checked through the base type the same
  // way.
  std::function<std::unique_ptr<TFormValue>()> make;
  const char* caption;
  const char* label;
  const char* unit;
  std::string format;
  float min, max, value, center;
};

// For the log-count row, a start of 10 on 0..50 puts the slider at (10 - 0) / 50 = 0.2, the
// position checked at the end of the first test.
const ValueKind kValueKinds[] = {
    {"value", [] { return std::make_unique<TFormValue>(); }, "数値入力", "値(&V)", "%", "%1.5g", 0,
     255, 0, 127.5f},
    {"split", [] { return std::make_unique<TFormSplit>(); }, "分割", "分割数(&D)", "個", "%1.0f", 2,
     16, 2, 10},
    {"log count", [] { return std::make_unique<TFormLogCount>(); }, "ログの表示数", "表示数(&L)",
     "行", "%1.0f", 0, 50, 10, 25},
};

// Runs the shared checks over each kind; SCOPED_TRACE adds the kind's name to any failure inside
// the loop.
TEST(FormValue, EachKindShowsItsTextsRangeAndSlider) {
  testsupport::EnsureQtApp();
  for (const ValueKind& k : kValueKinds) {
    SCOPED_TRACE(k.name);
    const std::unique_ptr<TFormValue> form = k.make();
    EXPECT_EQ(form->windowTitle(), Utf8(k.caption));
    // All three kinds share one window size, 296 x 68, and one edit box size of 160 x 12.
    EXPECT_EQ(form->size(), QSize(296, 68));
    EXPECT_EQ(form->DialogMode(), dmOKCancel);
    EXPECT_EQ(form->NumValue.ValueMin(), k.min);
    EXPECT_EQ(form->NumValue.ValueMax(), k.max);
    EXPECT_EQ(form->NumValue.GetValue(), k.value);
    // The starting value must also be the default, so resetting the dialog lands where it opened.
    EXPECT_EQ(form->NumValue.ValueDefault(), k.value);
    EXPECT_EQ(form->NumValue.ValueCenter(), k.center);
    ExpectNumberRow(*form->StaticValue, *form->EdtValue, *form->StaticValueUnit, *form->BoxValue,
                    *form->TrackValue, form->NumValue, k.label, k.unit, k.format, QSize(160, 12));
    // The buttons stay clear of the controls.
    EXPECT_FALSE(form->ButtonOK->geometry().intersects(form->TrackValue->geometry()));
    EXPECT_FALSE(form->ButtonOK->geometry().intersects(form->StaticValueUnit->geometry()));
  }
  // The capacity's slider starts a fifth of the way along.
  EXPECT_EQ(TFormLogCount().TrackValue->GetPosition(), 0.2f);
}

// The model maps its value linearly onto the slider's 0..1 position over its range, and back.
TEST(FormValue, NumberAndSliderFollowEachOther) {
  testsupport::EnsureQtApp();
  TFormLogCount form;
  // 25 on the log-count range 0..50 is (25 - 0) / 50 = 0.5, and "%1.0f" shows it as "25".
  form.NumValue.SetValue(25);
  EXPECT_EQ(form.TrackValue->GetPosition(), 0.5f);
  EXPECT_EQ(form.EdtValue->text(), "25");
  // Position 0.3 maps back to 0 + 0.3 * 50 = 15.
  form.TrackValue->SetPosition(0.3f);
  // A float compare with tolerance, because 0.3 * 50 computed in float need not give exactly 15.
  EXPECT_FLOAT_EQ(form.NumValue.GetValue(), 15.0f);
  EXPECT_EQ(form.EdtValue->text(), "15");

  // Moving the slider for the number never writes the number back: every
  // value stays exactly as set, halves included.
  for (const ValueKind& k : kValueKinds) {
    const std::unique_ptr<TFormValue> f = k.make();
    // Quarter steps are exact in binary floating point, so v lands on each quarter without drift
    // and an exact compare is fair; split's 2..16 gives 57 values.
    for (float v = k.min; v <= k.max; v += 0.25f) {
      f->NumValue.SetValue(v);
      // ASSERT stops the test at the first value that changed, instead of reporting every later
      // one.
      ASSERT_EQ(f->NumValue.GetValue(), v) << k.name;
      // The slider must show the model's own position, computed from the value just set.
      ASSERT_EQ(f->TrackValue->GetPosition(), f->NumValue.GetPosition()) << k.name;
    }
  }
}

// Both sides use the same 16..256 range and start at its minimum.
TEST(FormForce, ShowsTwoSidesOfSixteenTo256) {
  testsupport::EnsureQtApp();
  TFormForce form;
  EXPECT_EQ(form.windowTitle(), Utf8("最大サイズの指定"));
  // Width and height each have their own model, and both must carry identical ranges.
  for (TNumMngr* model : {&form.NumWidth, &form.NumHeight}) {
    EXPECT_EQ(model->ValueMin(), 16.0f);
    EXPECT_EQ(model->ValueMax(), 256.0f);
    EXPECT_EQ(model->GetValue(), 16.0f);
    EXPECT_EQ(model->ValueDefault(), 16.0f);
  }
  ExpectNumberRow(*form.StaticWidth, *form.EdtWidth, *form.StaticWidthUnit, *form.BoxWidth,
                  *form.TrkWidth, form.NumWidth, "幅(&W)", "px", "%1.0f", QSize(176, 12));
  ExpectNumberRow(*form.StaticHeight, *form.EdtHeight, *form.StaticHeightUnit, *form.BoxHeight,
                  *form.TrkHeight, form.NumHeight, "高さ(&H)", "px", "%1.0f", QSize(176, 12));
  // Layout checks: the width slider must not overlap the height edit, and the Cancel button must
  // not overlap the height slider.
  EXPECT_FALSE(form.TrkWidth->geometry().intersects(form.EdtHeight->geometry()));
  EXPECT_FALSE(form.ButtonCancel->geometry().intersects(form.TrkHeight->geometry()));

  // Each side follows its own slider and moves nothing of the other.
  form.NumWidth.SetValue(136);
  // 136 on 16..256 is (136 - 16) / 240 = 0.5.
  EXPECT_EQ(form.TrkWidth->GetPosition(), 0.5f);
  // The height keeps its minimum value of 16, so its slider stays at 0.
  EXPECT_EQ(form.TrkHeight->GetPosition(), 0.0f);
  // Position 1.0 is the top of the range, 256 px.
  form.TrkHeight->SetPosition(1.0f);
  EXPECT_EQ(form.NumHeight.GetValue(), 256.0f);
  EXPECT_EQ(form.NumWidth.GetValue(), 136.0f);
  // Half steps are exact in float; 16..256 in steps of 0.5 sets 481 values, and none may come back
  // changed.
  for (float v = 16; v <= 256; v += 0.5f) {
    form.NumHeight.SetValue(v);
    ASSERT_EQ(form.NumHeight.GetValue(), v);
  }
}

// A scripted answer: looks at the dialog, changes it, then presses OK or
// Cancel (or closes the window) and answers what the dialog closed with.
enum class Close { Ok, Cancel, Window };

// Builds one runner step for a dialog of type TForm: it checks the dialog's type, applies act,
// closes the dialog the chosen way, and returns the dialog's result as the modal exit code.
template <class TForm>
ScriptedModalRunner::Step Answer(std::function<void(TForm&)> act, Close how) {
  return [act, how](QDialog& d) {
    // The runner hands over whichever dialog the code under test opened, so the type is checked
    // before use.
    auto* form = dynamic_cast<TForm*>(&d);
    EXPECT_NE(form, nullptr) << "another kind of dialog";
    // On a wrong dialog type, answering mrCancel makes the entry see a refusal instead of touching
    // a null form.
    if (form == nullptr) return int(mrCancel);
    // An empty act closes the dialog untouched.
    if (act) act(*form);
    switch (how) {
      case Close::Ok:
        // Clicking goes through the dialog's own button handling, so result() holds whatever OK
        // leaves there.
        form->ButtonOK->click();
        break;
      case Close::Cancel:
        form->ButtonCancel->click();
        break;
      case Close::Window:
        // reject() is called through QDialog, the path a window close takes, bypassing either
        // button.
        static_cast<QDialog*>(form)->reject();
        break;
    }
    // The entry under test gets this value back as the modal exit code.
    return form->result();
  };
}

// The split count comes back only on OK, rounded to the nearest whole number, with the dialog's
// maximum being the smaller of 16 and the limit passed in.
TEST(ShowSplitDialog, CountComesBackRoundedOnlyOnOk) {
  testsupport::EnsureQtApp();
  struct Case {
    const char* name;
    int32_t limit;
    std::optional<float> set;
    Close how;
    bool confirmed;
    int32_t count;  // afterwards; it starts at -1
    // The dialog's maximum as seen inside it: limit 3 gives 3, limit 300 gives 16.
    float shownMax;
  };
  // 7.5 rounds up to 8 and 7.4 down to 7. Setting 10 when the maximum is 3 returns 3, and setting
  // 20 under limit 300 returns 16. Cancel and window close leave count at -1.
  const Case cases[] = {
      {"untouched", 16, std::nullopt, Close::Ok, true, 2, 16},
      {"half goes up", 16, 7.5f, Close::Ok, true, 8, 16},
      {"below a half", 16, 7.4f, Close::Ok, true, 7, 16},
      {"three free stops", 3, 10.0f, Close::Ok, true, 3, 3},
      {"room for more", 300, 20.0f, Close::Ok, true, 16, 16},
      {"cancelled", 16, 9.0f, Close::Cancel, false, -1, 16},
      {"window closed", 16, 9.0f, Close::Window, false, -1, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedModalRunner runner;
    // -1 remains if the step never ran, which the equality check would catch.
    float shownMax = -1;
    runner.Then(Answer<TFormSplit>(
        [&](TFormSplit& f) {
          shownMax = f.NumValue.ValueMax();
          // The dialog opens at 2 whatever count holds, here -1.
          EXPECT_EQ(f.NumValue.GetValue(), 2.0f);
          if (c.set) f.NumValue.SetValue(*c.set);
        },
        c.how));
    int32_t count = -1;
    EXPECT_EQ(ShowSplitDialog(count, c.limit), c.confirmed);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(shownMax, c.shownMax);
    // Exactly one dialog was shown per call.
    EXPECT_EQ(runner.Runs(), 1);
  }
}

// The split range starts at 2, so a limit below 2 leaves no valid count: the entry returns false,
// leaves count alone and shows nothing.
TEST(ShowSplitDialog, NoRoomForTwoOpensNothing) {
  testsupport::EnsureQtApp();
  for (const int32_t limit : {1, 0, -4}) {
    ScriptedModalRunner runner;
    int32_t count = 5;
    // The limit is streamed into each message because the loop has no SCOPED_TRACE.
    EXPECT_FALSE(ShowSplitDialog(count, limit)) << limit;
    EXPECT_EQ(count, 5) << limit;
    EXPECT_EQ(runner.Runs(), 0) << limit;
  }
}

// The log count opens at the passed count held to 0..50, and OK returns the shown or changed value
// rounded.
TEST(ShowLogCountDialog, StartsAtTheCountAndReturnsItRounded) {
  testsupport::EnsureQtApp();
  struct Case {
    const char* name;
    int32_t count;
    // What the dialog must show after holding count to 0..50: 60 shows 50 and -3 shows 0.
    float shown;
    std::optional<float> set;
    Close how;
    bool confirmed;
    int32_t after;
  };
  // OK writes the shown value back even if it was only held into range: -3 becomes 0 and 60
  // becomes 50. Closing the window keeps the 60 that was passed in.
  const Case cases[] = {
      {"half goes up", 10, 10, 7.5f, Close::Ok, true, 8},
      // The slider's position of 26.5 maps back to just below it; the
      // number must keep what was set.
      {"half kept by the slider", 10, 10, 26.5f, Close::Ok, true, 27},
      {"zero is a capacity", 30, 30, 0.0f, Close::Ok, true, 0},
      {"zero kept", 0, 0, std::nullopt, Close::Ok, true, 0},
      {"above fifty shows fifty", 60, 50, std::nullopt, Close::Ok, true, 50},
      {"below zero shows zero", -3, 0, std::nullopt, Close::Ok, true, 0},
      {"cancelled", 30, 30, 40.0f, Close::Cancel, false, 30},
      {"window closed", 60, 50, 40.0f, Close::Window, false, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedModalRunner runner;
    runner.Then(Answer<TFormLogCount>(
        [&](TFormLogCount& f) {
          EXPECT_EQ(f.NumValue.GetValue(), c.shown);
          EXPECT_EQ(f.NumValue.ValueMin(), 0.0f);
          EXPECT_EQ(f.NumValue.ValueMax(), 50.0f);
          // The slider shows value / 50, for example 10 / 50 = 0.2.
          EXPECT_EQ(f.TrackValue->GetPosition(), c.shown / 50.0f);
          if (c.set) f.NumValue.SetValue(*c.set);
        },
        c.how));
    // count is in/out: it supplies the starting value and receives the result.
    int32_t count = c.count;
    EXPECT_EQ(ShowLogCountDialog(count), c.confirmed);
    EXPECT_EQ(count, c.after);
  }
}

// Typing into the edit updates the model at once, and OK rounds the typed number.
TEST(ShowLogCountDialog, TypedNumberIsTakenOnOk) {
  testsupport::EnsureQtApp();
  ScriptedModalRunner runner;
  runner.Then(Answer<TFormLogCount>(
      [](TFormLogCount& f) {
        // Selecting all first makes the typed text replace the "10" already shown instead of
        // adding to it.
        f.EdtValue->selectAll();
        QTest::keyClicks(f.EdtValue, QStringLiteral("7.5"));
        // The model holds 7.5 unrounded while the dialog is open, and the slider sits at 7.5 / 50
        // = 0.15.
        EXPECT_EQ(f.NumValue.GetValue(), 7.5f);
        EXPECT_EQ(f.TrackValue->GetPosition(), 7.5f / 50.0f);
      },
      Close::Ok));
  int32_t count = 10;
  EXPECT_TRUE(ShowLogCountDialog(count));
  // 7.5 comes back rounded up to 8.
  EXPECT_EQ(count, 8);
}

// Both sides are held to 16..256 before showing, and come back rounded only on OK.
TEST(ShowForceDialog, SidesAreHeldToTheRangeAndComeBackRounded) {
  testsupport::EnsureQtApp();
  struct Case {
    const char* name;
    sSize size;
    sSize shown;
    std::optional<sSize> dragTo;  // slider positions in 1/240, 0 = 16 px
    std::optional<float> setWidth, setHeight;
    Close how;
    bool confirmed;
    sSize after;
  };
  // Shown values are the input held to 16..256, so 8 x 1000 shows 16 x 256. OK rounds 100.5 to 101
  // and 31.2 to 31. Slider steps 240 and 0 give 256 and 16. Closing the window returns the
  // original 8 x 1000, not the held values.
  const Case cases[] = {
      {"kept",
       {100, 200},
       {100, 200},
       std::nullopt,
       std::nullopt,
       std::nullopt,
       Close::Ok,
       true,
       {100, 200}},
      {"held to 16 .. 256",
       {8, 1000},
       {16, 256},
       std::nullopt,
       std::nullopt,
       std::nullopt,
       Close::Ok,
       true,
       {16, 256}},
      {"rounded", {100, 200}, {100, 200}, std::nullopt, 100.5f, 31.2f, Close::Ok, true, {101, 31}},
      {"by the sliders",
       {100, 200},
       {100, 200},
       sSize{240, 0},
       std::nullopt,
       std::nullopt,
       Close::Ok,
       true,
       {256, 16}},
      {"cancelled",
       {100, 200},
       {100, 200},
       std::nullopt,
       50.0f,
       60.0f,
       Close::Cancel,
       false,
       {100, 200}},
      {"window closed",
       {8, 1000},
       {16, 256},
       std::nullopt,
       50.0f,
       60.0f,
       Close::Window,
       false,
       {8, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedModalRunner runner;
    runner.Then(Answer<TFormForce>(
        [&](TFormForce& f) {
          // Each side's model opens at the held value, and its slider matches the model's
          // position.
          EXPECT_EQ(f.NumWidth.GetValue(), float(c.shown.x));
          EXPECT_EQ(f.NumHeight.GetValue(), float(c.shown.y));
          EXPECT_EQ(f.TrkWidth->GetPosition(), f.NumWidth.GetPosition());
          EXPECT_EQ(f.TrkHeight->GetPosition(), f.NumHeight.GetPosition());
          if (c.dragTo) {
            // Dividing the step count by 240 turns it into the 0..1 position, so a step equals one
            // pixel of the 16..256 range.
            f.TrkWidth->SetPosition(float(c.dragTo->x) / 240.0f);
            f.TrkHeight->SetPosition(float(c.dragTo->y) / 240.0f);
          }
          // Values are set after any dragging, so a direct set overrides a drag.
          if (c.setWidth) f.NumWidth.SetValue(*c.setWidth);
          if (c.setHeight) f.NumHeight.SetValue(*c.setHeight);
        },
        c.how));
    sSize size = c.size;
    EXPECT_EQ(ShowForceDialog(size), c.confirmed);
    EXPECT_EQ(size.x, c.after.x);
    EXPECT_EQ(size.y, c.after.y);
  }
}

// Each entry runs inside its own FailingNewScope, so the allocation failure applies to that call
// only.
TEST(ValueDialogEntries, NoMemoryForTheDialogAnswersFalseAndKeepsTheValue) {
  testsupport::EnsureQtApp();
  ScriptedModalRunner runner;
  int32_t split = 5;
  int32_t capacity = 30;
  sSize size{100, 200};
  {
    FailingNewScope fail(1);
    EXPECT_FALSE(ShowSplitDialog(split, 16));
  }
  {
    FailingNewScope fail(1);
    EXPECT_FALSE(ShowLogCountDialog(capacity));
  }
  {
    FailingNewScope fail(1);
    EXPECT_FALSE(ShowForceDialog(size));
  }
  EXPECT_EQ(split, 5);
  EXPECT_EQ(capacity, 30);
  EXPECT_EQ(size.x, 100);
  EXPECT_EQ(size.y, 200);
  // No dialog was shown for any of the three entries.
  EXPECT_EQ(runner.Runs(), 0);
}

}  // namespace
