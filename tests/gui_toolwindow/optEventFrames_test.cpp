/*
 * Tests the option frames for replaying recorded events and for rulers, through their public
 * accessors and callbacks. The event frame gets a fake brush-image frame that counts its calls.
 * The tests pass brushes through initView and then updateParam, and check hints, row visibility,
 * value text and read-only state. The ruler fixture connects every frame callback to vectors, so
 * the tests can compare the exact order of change, mouse and edit reports. Mouse input goes
 * through the window system; focus and key input are sent to the edits directly.
 */
#include "gui/toolwindow/optEventFrames.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QTest>
#include <cmath>
#include <memory>
#include <vector>

#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"
#include "main/rulers/rulerPers.h"
#include "main/toolwindow/optEventRules.h"
#include "main/ui/glyphManager.h"
#include "support/qtApp.h"
#include "support/windowInput.h"

namespace opt_event_frames_test {
namespace {

// Counts the key presses that reach a widget.
struct KeyPresses : QObject {
  int Count = 0;
  bool eventFilter(QObject*, QEvent* AEvent) override {
    // The bool comparison adds 0 or 1. Returning false lets every event go on to its target, so
    // the filter only counts and never swallows anything.
    Count += AEvent->type() == QEvent::KeyPress;
    return false;
  }
};

QString Utf8(const char* text) {
  return QString::fromUtf8(text);
}

// The brush image frame as the tool window hands it over: it counts what the
// replay frame asks of it and can ask the frame again from inside.
class FakeBrushImage : public IEventBrushImage {
 public:
  // Keeps the last mode it was given, so the test can check that the frame forwarded the brush it
  // was handed and not a default.
  void PrepareReplayedBrush(const TPaintParam& ABrush) override {
    ++prepared;
    lastMode = ABrush.FMode;
  }
  void ShowReplayedBrush(const TPaintParam& ABrush) override {
    ++shown;
    // When reenter is set, this calls updateParam on the frame from inside its own show step. The
    // test then checks that this nested call does not raise the shown count a second time.
    if (reenter != nullptr) reenter->updateParam(ABrush);
  }
  int prepared = 0;
  int shown = 0;
  TPaintMode lastMode = pmPencil3;
  TFrameOptEvent* reenter = nullptr;
};

class EventFrame : public ::testing::Test {
 protected:
  // Declared first so the application exists before the widgets below are built. Members are
  // destroyed in reverse order, so it also outlives them.
  testsupport::QtAppFirst app;
  QWidget host;
  // The frame is created with host as parent, so host's destructor deletes it. The raw pointer
  // needs no delete of its own.
  TFrameOptEvent* frame = new TFrameOptEvent(&host);
};

TEST_F(EventFrame, AReplayedBrushShowsReadOnlyWithItsModesHint) {
  FakeBrushImage image;
  auto* imageFrame = new QWidget(&host);
  imageFrame->resize(200, 70);
  // Handing over the image frame moves it into the event frame. The checks below expect it to be
  // reparented and placed at (45, 3), and the frame to take a fixed 260x420 size.
  frame->setBrushImageFrame(imageFrame, &image);
  EXPECT_EQ(frame->brushImageFrame(), imageFrame);
  EXPECT_EQ(imageFrame->parentWidget(), frame);
  EXPECT_EQ(imageFrame->pos(), QPoint(45, 3));
  EXPECT_EQ(frame->size(), QSize(260, 420));

  TPaintParam brush(pmWaterColor4);
  brush.FEffect1 = 40.6f;
  brush.FEffect2 = 12.0f;
  brush.FEffect3 = 99.9f;
  brush.FPrsGamma = 2.0f;
  brush.FPrsDensity = true;
  brush.FPrsRadius = false;
  brush.FDigitize = false;
  brush.FAirMap = pamPinTop;
  frame->initView(brush);
  frame->updateParam(brush);

  TQrGlyphButton& play = frame->btnPlayBrush();
  // The hint combines the mode's name with its compatibility suffix. The glyph comes from the same
  // mode through ToolGlyphIndex.
  EXPECT_EQ(play.GetHint(), Utf8("透明水彩 - 4互換"));
  EXPECT_EQ(play.GetGlyphType(), ToolGlyphIndex(pmWaterColor4));
  EXPECT_TRUE(play.GetDown());
  EXPECT_TRUE(play.GetReadOnly());
  // One initView plus one updateParam should prepare the image once and show it once.
  EXPECT_EQ(image.prepared, 1);
  EXPECT_EQ(image.shown, 1);
  EXPECT_EQ(image.lastMode, pmWaterColor4);

  // Nothing the user could change.
  EXPECT_FALSE(frame->colorCell().isEnabled());
  // Each box is expected to be disabled, unfocusable and tristate. Tristate lets it show the
  // recorded setting while the user cannot toggle it.
  for (QCheckBox* box : {&frame->chkAntiAlias(), &frame->chkGradation(), &frame->chkTone(),
                         &frame->chkDens(), &frame->chkSize()}) {
    EXPECT_FALSE(box->isEnabled()) << box->text().toStdString();
    EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(box->isTristate());
  }
  EXPECT_TRUE(frame->prsGamma().GetReadOnly());
  EXPECT_TRUE(frame->airMapControl().GetReadOnly());
  EXPECT_TRUE(frame->btnPlay().GetReadOnly());
  EXPECT_EQ(frame->btnPlay().GetGlyphType(), qgPause);

  // The watercolour rows with their values; the blur and exposure rows hidden.
  EXPECT_FALSE(frame->rowExtend().Value->isHidden());
  // The values are truncated, not rounded: 40.6 shows as "40" and 99.9 as "99".
  EXPECT_EQ(frame->rowExtend().Value->text(), "40");
  EXPECT_EQ(frame->rowBlur().Value->text(), "12");
  EXPECT_EQ(frame->rowEffect().Value->text(), "99");
  EXPECT_TRUE(frame->rowBlurStrength().Caption->isHidden());
  EXPECT_TRUE(frame->rowExposure().Caption->isHidden());
  EXPECT_EQ(frame->rowMaxRadius().Unit->text(), "px");
  EXPECT_TRUE(frame->chkAntiAlias().isChecked());
  EXPECT_TRUE(frame->chkDens().isChecked());
  EXPECT_FALSE(frame->chkSize().isChecked());
  EXPECT_FLOAT_EQ(frame->prsGamma().GetGamma(), 2.0f);
  EXPECT_TRUE(frame->airMapControl().isEnabled());
  // The air map control stays enabled but read-only. Its type follows the watercolour brush's
  // generation, and it shows pamPinTop.
  EXPECT_EQ(frame->airMapControl().GetAirMapType(), pamt4);
  EXPECT_EQ(frame->airMapControl().GetAirMap(), pamPinTop);

  TPaintParam blur(pmBlur4);
  blur.FEffect1 = 70.0f;
  // Switching to a blur brush is expected to hide the watercolour extend row and show the blur
  // strength row holding FEffect1.
  frame->initView(blur);
  frame->updateParam(blur);
  EXPECT_EQ(play.GetHint(), Utf8("ぼかし"));
  EXPECT_FALSE(frame->rowBlurStrength().Caption->isHidden());
  EXPECT_EQ(frame->rowBlurStrength().Value->text(), "70");
  EXPECT_TRUE(frame->rowExtend().Caption->isHidden());
}

TEST_F(EventFrame, ABitmapNibShowsItsScaleInPercentWithOneDecimal) {
  TPaintParam brush(pmPencil4);
  brush.FUseShapeImage = true;
  // A bitmap nib shows its scale instead of a pixel radius: 0.255 becomes "25.5" with a "%" unit.
  // With FUseShapeImage off, the same row shows FRadius 40 as "40.0" px.
  brush.FShapeImageScale = 0.255f;
  brush.FRadius = 40.0f;
  frame->initView(brush);
  frame->updateParam(brush);
  EXPECT_FALSE(frame->rowMaxRadius().Caption->isHidden());
  EXPECT_EQ(frame->rowMaxRadius().Unit->text(), "%");
  EXPECT_EQ(frame->rowMaxRadius().Value->text(), "25.5");

  brush.FUseShapeImage = false;
  frame->initView(brush);
  frame->updateParam(brush);
  EXPECT_EQ(frame->rowMaxRadius().Unit->text(), "px");
  EXPECT_EQ(frame->rowMaxRadius().Value->text(), "40.0");
}

TEST_F(EventFrame, EventTypeZeroDisablesPlayAndStep) {
  // Event type 0 disables play and step but leaves stop usable. Any later nonzero type, here 2,
  // enables them again.
  frame->setEventType(0);
  EXPECT_FALSE(frame->btnPlay().isEnabled());
  EXPECT_FALSE(frame->btnStep().isEnabled());
  EXPECT_TRUE(frame->btnStop().isEnabled());
  frame->setEventType(2);
  EXPECT_TRUE(frame->btnPlay().isEnabled());
  EXPECT_TRUE(frame->btnStep().isEnabled());
}

TEST_F(EventFrame, NothingWithoutAParentAndNoSecondUpdateFromInside) {
  FakeBrushImage image;
  // This frame has no parent. After initView and updateParam it is expected to set no hint and
  // never touch the brush image.
  TFrameOptEvent orphan;
  orphan.setBrushImageFrame(nullptr, &image);
  TPaintParam brush(pmAirBrush5);
  orphan.initView(brush);
  orphan.updateParam(brush);
  EXPECT_TRUE(orphan.btnPlayBrush().GetHint().isEmpty());
  EXPECT_EQ(image.prepared, 0);
  EXPECT_EQ(image.shown, 0);

  image.reenter = frame;
  // The image frame widget is null here, but the brush image is still registered, so updateParam
  // shows through it. Each outer updateParam adds exactly one show, even though ShowReplayedBrush
  // calls updateParam again from inside.
  frame->setBrushImageFrame(nullptr, &image);
  frame->updateParam(brush);
  EXPECT_EQ(image.shown, 1);
  frame->updateParam(brush);
  EXPECT_EQ(image.shown, 2);
}

TEST_F(EventFrame, PlayColoursFromTheirBytes) {
  // The background value sets only the top byte, so its rgb channels are expected to be zero,
  // giving a sum of 0.
  frame->setPlayColor(0x00336699u, 0xFF000000u);  // blue 0x99, green 0x66, red 0x33
  const TColorPickerValue fg = frame->colorCell().GetForegroundColor();
  EXPECT_FLOAT_EQ(fg.rgb[0], 0x33 / 255.0f);
  EXPECT_FLOAT_EQ(fg.rgb[1], 0x66 / 255.0f);
  EXPECT_FLOAT_EQ(fg.rgb[2], 0x99 / 255.0f);
  const TColorPickerValue bg = frame->colorCell().GetBackgroundColor();
  EXPECT_FLOAT_EQ(bg.rgb[0] + bg.rgb[1] + bg.rgb[2], 0.0f);
}

// ---- The ruler frame

class RulerFrame : public ::testing::Test {
 protected:
  // Each callback appends to a log. Mouse events are tagged 'D' and 'U' and edits 'S' and 'E', and
  // changes go to their own vector. The edit callbacks also record isEditing at the moment they
  // fire, to pin down when the flag changes.
  RulerFrame() {
    host.resize(300, 300);
    frame->move(0, 0);
    frame->FOnChange = [this](TOptionSender s) { changes.push_back(s); };
    frame->FOnMouseDownTrackBar = [this](TOptionSender s) { events.push_back({'D', s}); };
    frame->FOnMouseUpTrackBar = [this](TOptionSender s) { events.push_back({'U', s}); };
    frame->FOnEditStart = [this](TOptionSender s) {
      events.push_back({'S', s});
      editingDuringStart = frame->isEditing();
    };
    frame->FOnEditEnd = [this](TOptionSender s) {
      events.push_back({'E', s});
      editingDuringEnd = frame->isEditing();
    };
  }

  std::vector<QWidget*> RowWidgets() const {
    // This order matches the bool vectors in the row-visibility cases.
    return {frame->lblRot,     frame->tbrRot,     frame->tbrOpacity,   frame->chkLockHeight,
            frame->lblSnapWay, frame->cmbSnapWay, frame->tbrDiameterX, frame->tbrDiameterY};
  }
  std::vector<bool> Shown() const {
    std::vector<bool> shown;
    for (QWidget* w : RowWidgets())
      shown.push_back(!w->isHidden());
    return shown;
  }

  void ShowHost() {
    host.show();
    // The mouse helper needs a real window handle and an exposed window, so tests that use it call
    // this first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  }

  // A press or release of the mouse on a control, through the window system.
  void Mouse(QWidget& w, QEvent::Type type, Qt::MouseButton button, QPoint at,
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWindow* window = host.windowHandle();
    const QPoint global = w.mapToGlobal(at);
    // A release carries no held buttons and a press carries the pressed one, matching what a real
    // device reports.
    const Qt::MouseButtons state = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    // Injecting through the window system makes the frame see real press and release sequences
    // with modifiers. The support helper supplies a fresh timestamp for each event. processEvents
    // then delivers them before the helper returns.
    qt_handleMouseEvent(window, window->mapFromGlobal(global), QPointF(global), state, button, type,
                        mods, testsupport::NextInputTimestamp());
    QApplication::processEvents();
  }

  testsupport::QtAppFirst app;
  QWidget host;
  TFrameOptRuler* frame = new TFrameOptRuler(&host);
  std::vector<TOptionSender> changes;
  std::vector<std::pair<char, TOptionSender>> events;
  bool editingDuringStart = false;
  bool editingDuringEnd = false;
};

TEST_F(RulerFrame, RowsPerKindAndAnEmptyFrameForAHiddenRuler) {
  const sRect rect{0, 0, 400, 300};
  TPerspectiveData pers(false);
  // Each ruler kind gets its own expected row set. The frame should show nothing until a visible
  // ruler is loaded, and show nothing again when the same ruler is hidden.
  pers.initOnePointParam(rect);
  TParallelData parallel(false);
  TRadiantData radiant(rect, false);
  TCircleRulerData circle(rect, false);
  struct Case {
    TRulerData* ruler;
    // lblRot, tbrRot, tbrOpacity, chkLockHeight, lblSnapWay, cmbSnapWay,
    // tbrDiameterX, tbrDiameterY
    std::vector<bool> rows;
  } cases[] = {
      {&pers, {1, 1, 1, 1, 0, 0, 0, 0}},
      {&parallel, {1, 1, 1, 0, 1, 1, 0, 0}},
      {&radiant, {0, 0, 1, 0, 0, 0, 0, 0}},
      {&circle, {1, 1, 1, 0, 0, 0, 1, 1}},
  };
  // Before any initView, all eight rows are hidden.
  EXPECT_EQ(Shown(), std::vector<bool>(8, false));
  for (Case& c : cases) {
    c.ruler->setVisible(true);
    frame->initView(c.ruler, false);
    EXPECT_EQ(Shown(), c.rows) << "kind " << int(c.ruler->FRulerType);
    c.ruler->setVisible(false);
    frame->initView(c.ruler, false);
    EXPECT_EQ(Shown(), std::vector<bool>(8, false)) << "hidden kind " << int(c.ruler->FRulerType);
  }

  // The radial ruler's opacity row takes the angle row's place.
  radiant.setVisible(true);
  // For the radial ruler the opacity trackbar sits 4 px above the label row and its value label on
  // it. For the circle ruler the trackbar moves down 28 px and the label 31 px, below the angle
  // row. The second Y diameter trackbar is placed fully below the first.
  frame->initView(&radiant, false);
  EXPECT_EQ(frame->tbrOpacity->y(), frame->lblRot->y() - 4);
  EXPECT_EQ(frame->lblOpacityValue->y(), frame->lblRot->y());
  // The circle is still hidden at this call, so the layout checked next comes from the call after
  // setVisible.
  frame->initView(&circle, false);
  circle.setVisible(true);
  frame->initView(&circle, false);
  EXPECT_EQ(frame->tbrOpacity->y(), frame->lblRot->y() + 28);
  EXPECT_EQ(frame->lblOpacityValue->y(), frame->lblRot->y() + 31);
  EXPECT_GT(frame->tbrDiameterY->y(), frame->tbrDiameterX->y() + frame->tbrDiameterX->height());

  // No ruler: the frame stays as it was.
  frame->initView(nullptr, false);
  // A null ruler changes nothing, so the circle's diameter rows stay shown.
  EXPECT_FALSE(frame->tbrDiameterX->isHidden());
}

TEST_F(RulerFrame, LoadsTheRulersValuesAndShowsWholeNumbersAfterwards) {
  TParallelData parallel(false);
  parallel.setVisible(true);
  // Density 255 loads as opacity 100. Angle 0.5 rad is 28.6479 degrees, and its label shows "28",
  // dropping the fraction rather than rounding up.
  parallel.setDens(255);
  parallel.FRulerData.angle = 0.5f;  // 28.65 degrees
  parallel.FRulerData.snapWay = proWay3;
  changes.clear();
  frame->initView(&parallel, false);
  EXPECT_FLOAT_EQ(frame->numOpacity.GetValue(), 100.0f);
  EXPECT_EQ(frame->lblOpacityValue->text(), "100");
  EXPECT_NEAR(frame->numRot.GetValue(), 28.6479f, 1e-3);
  EXPECT_EQ(frame->lblRotValue->text(), "28");
  // proWay3 is expected to select combo index 2.
  EXPECT_EQ(frame->ItemIndex(TOptionSender::RulerSnapWay), 2);
  EXPECT_FLOAT_EQ(float(frame->Value(TOptionSender::RulerRot)), frame->numRot.GetValue());
  EXPECT_EQ(frame->tbrOpacity->GetPosition(), frame->numOpacity.GetPosition());
  // The angle and opacity report like any change; the combo box does not.
  EXPECT_EQ(changes,
            (std::vector<TOptionSender>{TOptionSender::RulerRot, TOptionSender::RulerOpacity}));

  TCircleRulerData circle(sRect{0, 0, 400, 300}, false);
  circle.setVisible(true);
  circle.FTmpRulerData.radius = {12.0f, 40.5f};
  // The circle's temporary radii 12 and 40.5 load as diameters 24 and 81, because each is doubled.
  // This relies on passing true, which uses FTmpRulerData.
  frame->initView(&circle, true);
  EXPECT_EQ(frame->Value(TOptionSender::RulerDiameterX), 24.0);
  EXPECT_EQ(frame->Value(TOptionSender::RulerDiameterY), 81.0);
  EXPECT_EQ(frame->lblDiameterX->text(), "24");

  TPerspectiveData pers(false);
  pers.initTwoPointParam(sRect{0, 0, 400, 300});
  pers.setVisible(true);
  pers.FLockHeight = true;
  frame->initView(&pers, false);
  EXPECT_TRUE(frame->Checked(TOptionSender::RulerLockHeight));
}

TEST_F(RulerFrame, EachChangeIsReportedOnceWithItsControlsIdentity) {
  changes.clear();
  // Setting a value through its number model moves the matching trackbar and label and reports
  // once. The trackbar's 0 end gives diameter 1 and its 1 end gives 5000. A negative angle shows
  // one decimal, "-12.2".
  frame->numOpacity.SetValue(50);
  EXPECT_EQ(frame->lblOpacityValue->text(), "50");
  EXPECT_FLOAT_EQ(frame->tbrOpacity->GetPosition(), frame->numOpacity.GetPosition());
  frame->tbrDiameterX->SetPosition(0.0f);
  EXPECT_FLOAT_EQ(frame->numDiameterX.GetValue(), 1.0f);
  EXPECT_EQ(frame->lblDiameterX->text(), "1");
  frame->tbrDiameterY->SetPosition(1.0f);
  EXPECT_EQ(frame->lblDiameterY->text(), "5000");
  frame->numRot.SetValue(-12.25f);
  EXPECT_EQ(frame->lblRotValue->text(), "-12.2");
  frame->chkLockHeight->setChecked(true);
  EXPECT_EQ(changes,
            (std::vector<TOptionSender>{TOptionSender::RulerOpacity, TOptionSender::RulerDiameterX,
                                        TOptionSender::RulerDiameterY, TOptionSender::RulerRot,
                                        TOptionSender::RulerLockHeight}));
}

TEST_F(RulerFrame, ShiftSnapsTheAngleToFifteenDegrees) {
  TParallelData parallel(false);
  parallel.setVisible(true);
  frame->initView(&parallel, false);
  ShowHost();
  TGraphicTrackbar& dial = *frame->tbrRot;
  // A point near the dial's top right corner. The ASSERT_NE below proves the free position is off
  // the 15-degree grid before Shift is tested.
  const QPoint at(dial.width() - 3, 6);  // up and right of the centre: no 15-degree step

  Mouse(dial, QEvent::MouseButtonPress, Qt::LeftButton, at);
  Mouse(dial, QEvent::MouseButtonRelease, Qt::LeftButton, at);
  const float free = dial.GetPosition();
  ASSERT_NE(SnapRulerAnglePosition(free), free);

  changes.clear();
  // The same click with Shift should land on SnapRulerAnglePosition of the free position, a
  // multiple of 15 degrees, and report exactly one angle change.
  Mouse(dial, QEvent::MouseButtonPress, Qt::LeftButton, at, Qt::ShiftModifier);
  Mouse(dial, QEvent::MouseButtonRelease, Qt::LeftButton, at, Qt::ShiftModifier);
  EXPECT_FLOAT_EQ(dial.GetPosition(), SnapRulerAnglePosition(free));
  const float degrees = frame->numRot.GetValue();
  EXPECT_NEAR(std::remainder(degrees, 15.0f), 0.0f, 1e-3) << degrees;
  EXPECT_EQ(changes, std::vector<TOptionSender>{TOptionSender::RulerRot});
}

TEST_F(RulerFrame, TrackbarsReportTheLeftButtonGoingDownBeforeTheValueAndComingUp) {
  TCircleRulerData circle(sRect{0, 0, 400, 300}, false);
  circle.setVisible(true);
  frame->initView(&circle, false);
  ShowHost();
  // Changes are logged as 'C' in the same log as the mouse events, so their order relative to 'D'
  // and 'U' can be checked.
  frame->FOnChange = [this](TOptionSender s) { events.push_back({'C', s}); };
  events.clear();
  const QPoint at(frame->tbrOpacity->width() / 3, frame->tbrOpacity->height() / 2);
  Mouse(*frame->tbrOpacity, QEvent::MouseButtonPress, Qt::LeftButton, at);
  Mouse(*frame->tbrOpacity, QEvent::MouseButtonRelease, Qt::LeftButton, at);
  // A right-button press and release on a trackbar is expected to report nothing at all.
  Mouse(*frame->tbrDiameterY, QEvent::MouseButtonPress, Qt::RightButton, at);
  Mouse(*frame->tbrDiameterY, QEvent::MouseButtonRelease, Qt::RightButton, at);
  const std::vector<std::pair<char, TOptionSender>> expected = {{'D', TOptionSender::RulerOpacity},
                                                                {'C', TOptionSender::RulerOpacity},
                                                                {'U', TOptionSender::RulerOpacity}};
  EXPECT_EQ(events, expected);
}

TEST_F(RulerFrame, EditsReportStartAndEndAndTheKeysAreTaken) {
  // A FocusOut on an edit that never received a FocusIn must not report an end. Start and end are
  // expected only in pairs.
  QFocusEvent in(QEvent::FocusIn);
  QFocusEvent out(QEvent::FocusOut);
  // Leaving an edit that was never entered reports nothing.
  QApplication::sendEvent(frame->edtOpacity, &out);
  EXPECT_TRUE(events.empty());

  QApplication::sendEvent(frame->edtRot, &in);
  EXPECT_TRUE(frame->isEditing());
  EXPECT_TRUE(editingDuringStart);
  QApplication::sendEvent(frame->edtRot, &out);
  // isEditing is already true when the start callback fires and still true when the end callback
  // fires. It clears only after the end has been reported.
  EXPECT_TRUE(editingDuringEnd);
  EXPECT_FALSE(frame->isEditing());
  QApplication::sendEvent(frame->edtOpacity, &in);
  QApplication::sendEvent(frame->edtOpacity, &out);
  const std::vector<std::pair<char, TOptionSender>> expected = {{'S', TOptionSender::RulerRot},
                                                                {'E', TOptionSender::RulerRot},
                                                                {'S', TOptionSender::RulerOpacity},
                                                                {'E', TOptionSender::RulerOpacity}};
  EXPECT_EQ(events, expected);

  // Enter leaves the edit and goes no further.
  bool returned = false;
  QObject::connect(frame->edtRot, &QLineEdit::returnPressed, [&] { returned = true; });
  // The frame takes Return before QLineEdit handles it, so returnPressed is never emitted.
  QTest::keyClick(frame->edtRot, Qt::Key_Return);
  EXPECT_FALSE(returned);

  // Space never toggles the height lock.
  changes.clear();
  // The box is shown so that it can receive the key at all. Space should neither tick it nor
  // report a change.
  frame->chkLockHeight->show();
  QTest::keyClick(frame->chkLockHeight, Qt::Key_Space);
  EXPECT_FALSE(frame->chkLockHeight->isChecked());
  EXPECT_TRUE(changes.empty());
}

TEST_F(RulerFrame, EnterInAnEditEndsTheEditAndLeavesTheFocusWithTheFrame) {
  ShowHost();
  KeyPresses hostKeys;
  host.installEventFilter(&hostKeys);
  for (QLineEdit* edit : {frame->edtRot, frame->edtOpacity}) {
    SCOPED_TRACE(edit == frame->edtRot ? "angle" : "opacity");
    events.clear();
    edit->show();
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    ASSERT_TRUE(frame->isEditing());
    // Enter sends the focus to the parent; the edit's losing it ends the
    // edit and hands the focus to the frame, shown.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(frame->isEditing());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events.back().first, 'E');
    EXPECT_EQ(QApplication::focusWidget(), frame);
  }
  // No key press reached host, so the frame consumed every Return rather than letting it bubble
  // up.
  EXPECT_EQ(hostKeys.Count, 0);  // consumed
  host.removeEventFilter(&hostKeys);
}

}  // namespace
}  // namespace opt_event_frames_test
