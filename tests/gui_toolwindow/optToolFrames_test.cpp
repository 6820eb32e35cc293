/*
 * Tests the tool option frames built on TFrameOptTool: fill figure, seed fill, select, layer move,
 * free transform, gradation, grabber and eyedropper. Each test changes the shared AppProfile
 * preferences. The fixture saves and restores them, and Watch logs every FOnChange id. The tests
 * check that initView loads preferences or arguments into rows without reporting, that user
 * actions report once with their control's id, and how the shared capture edit and the
 * Shift-snapping dial behave. Input is sent straight to widgets with sendEvent, bypassing the
 * window system.
 */
#include "gui/toolwindow/optToolFrames.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <vector>

#include "gui/lists/gradientListView.h"
#include "gui/widgets/captureEdit.h"
#include "gui/widgets/graphicTrackbar.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/labelEdit.h"
#include "main/shell/appProfile.h"
#include "support/qtApp.h"
#include "support/showActive.h"

namespace opt_tool_frames_test {
namespace {

using S = TOptionSender;

void SendKey(QWidget& ATarget, QEvent::Type AType, Qt::Key AKey) {
  // A Space press carries " " as its text, so widgets that read the event's text see a real space
  // and not just the key code.
  QKeyEvent key(AType, AKey, Qt::NoModifier, AKey == Qt::Key_Space ? QStringLiteral(" ") : QString());
  QCoreApplication::sendEvent(&ATarget, &key);
}

void SendMouse(QWidget& ATarget, QEvent::Type AType, QPoint APos, Qt::KeyboardModifiers AMods) {
  // Always the left button. It is held on press and move and released on release, so a press
  // followed by a release forms one click.
  const Qt::MouseButtons held = AType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(AType, QPointF(APos), ATarget.mapToGlobal(QPointF(APos)), Qt::LeftButton, held, AMods);
  QCoreApplication::sendEvent(&ATarget, &e);
}

// Counts the key presses that reach a widget.
class KeyCounter : public QObject {
 public:
  int Presses = 0;

 protected:
  // Counts presses without filtering them. It is used to prove that Return never reached the
  // owner.
  bool eventFilter(QObject*, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::KeyPress) ++Presses;
    return false;
  }
};

class OptToolFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A copy of the global profile, taken before any test edits it. TearDown copies it back so
    // that preference changes do not leak between tests.
    saved = AppProfile();
    owner.setGeometry(100, 100, 260, 400);
    owner.setFocusPolicy(Qt::ClickFocus);
  }
  void TearDown() override { AppProfile() = saved; }

  // Hooks the frame's change callback to the reports log and returns it. This lets a test create,
  // watch and bind a frame in one expression.
  template <typename F>
  F& Watch(F& AFrame) {
    AFrame.FOnChange = [this](S AId) { reports.push_back(AId); };
    return AFrame;
  }

  testsupport::QtAppFirst app;
  CAppProfile saved;
  QWidget owner;
  std::vector<S> reports;
};

TEST_F(OptToolFramesTest, FillFigureArrangesItsRowsAndLoadsThePreferencesSilently) {
  CAppProfile& p = AppProfile();
  p.fillAspectRock = true;
  p.fillCenter = false;
  p.fillFigureAntiAlias = true;
  TFrameOptFillFigure& f = Watch(*new TFrameOptFillFigure(&owner));
  // The frame has a fixed 210x104 size. For an ellipse, the anti-alias box sits 6 px below the
  // centre box.
  EXPECT_EQ(f.size(), QSize(210, 104));

  f.initView(tskFillEllipse);
  EXPECT_FALSE(f.chkAntiAlias->isHidden());
  EXPECT_EQ(f.chkAntiAlias->y(), f.chkCenter->geometry().bottom() + 1 + 6);
  EXPECT_FALSE(f.chkFixRaito->isHidden());
  EXPECT_TRUE(f.Checked(S::FillFixRatio));
  EXPECT_FALSE(f.Checked(S::FillCenter));
  EXPECT_TRUE(f.Checked(S::FillAntiAlias));

  // Ellipse to rectangle: anti-alias goes, the other two stay.
  f.initView(tskFillRectangle);
  EXPECT_TRUE(f.chkAntiAlias->isHidden());
  EXPECT_FALSE(f.chkFixRaito->isHidden());
  EXPECT_FALSE(f.chkCenter->isHidden());

  // Polygon: the two go, anti-alias takes the first row.
  p.fillAspectRock = false;
  // The polygon mode hides the two rectangle options and moves anti-alias up to the ratio box's
  // row. The preference was cleared first, so the unticked ratio proves this mode still loads it.
  f.initView(tskFillPolygon);
  EXPECT_TRUE(f.chkFixRaito->isHidden());
  EXPECT_TRUE(f.chkCenter->isHidden());
  EXPECT_FALSE(f.chkAntiAlias->isHidden());
  EXPECT_EQ(f.chkAntiAlias->y(), f.chkFixRaito->y());
  EXPECT_FALSE(f.Checked(S::FillFixRatio));

  // A mode of another frame loads nothing.
  p.fillAspectRock = true;
  // A seed-fill mode belongs to another frame, so the ratio stays unticked even though the
  // preference now says true.
  f.initView(tskSeedFill);
  EXPECT_FALSE(f.Checked(S::FillFixRatio));
  EXPECT_TRUE(reports.empty());

  // A user's tick is reported; the opacity set by the tool window too.
  f.chkCenter->click();
  // setToolDens reports like a user change, unlike initView. The density row's trackbar moves to
  // match its number model.
  f.setToolDens(40);
  EXPECT_EQ(reports, (std::vector<S>{S::FillCenter, S::FillDens}));
  EXPECT_EQ(f.Value(S::FillDens), 40);
  EXPECT_FLOAT_EQ(f.Row(S::FillDens)->Track->GetPosition(), f.NumMngrDens.GetPosition());
}

TEST_F(OptToolFramesTest, SeedFillLoadsTheWandsOrTheBucketsSettingsPerMode) {
  CAppProfile& p = AppProfile();
  p.fillLimit = 12;
  p.fillTarget = 0;
  p.fillAntiAlias = true;
  p.wandLimit = 90;
  p.wandTarget = 1;
  p.wandAntiAlias = false;
  TFrameOptSeedFill& f = Watch(*new TFrameOptSeedFill(&owner));
  const TFrameOptTool::TValueRow& dens = *f.Row(S::SeedDens);
  const TFrameOptTool::TValueRow& diff = *f.Row(S::SeedColorDiff);

  // The magic wand hides the density row and loads the wand preferences: limit 90, display image
  // ticked and anti-alias off. The checkboxes then close up to 23 px below the colour difference
  // track, 20 px apart.
  f.initView(tskMagicWand);
  EXPECT_TRUE(dens.Track->isHidden());
  EXPECT_TRUE(dens.Edit->isHidden());
  EXPECT_EQ(f.Value(S::SeedColorDiff), 90);
  EXPECT_TRUE(f.Checked(S::SeedDispImage));
  EXPECT_FALSE(f.Checked(S::SeedAntiAlias));
  EXPECT_EQ(f.chkDispImage->y(), diff.Track->y() + 23);
  EXPECT_EQ(f.chkAntiAlias->y(), f.chkDispImage->y() + 20);

  // tskSeedErase loads the bucket's limit of 12 and its target and anti-alias, but still shows no
  // density row.
  f.initView(tskSeedErase);  // the bucket's settings, still no opacity
  EXPECT_TRUE(dens.Track->isHidden());
  EXPECT_EQ(f.Value(S::SeedColorDiff), 12);
  EXPECT_FALSE(f.Checked(S::SeedDispImage));
  EXPECT_TRUE(f.Checked(S::SeedAntiAlias));

  f.initView(tskSeedFill);
  EXPECT_FALSE(dens.Track->isHidden());
  EXPECT_EQ(f.chkDispImage->y(), dens.Track->y() + 23);
  EXPECT_TRUE(reports.empty());

  // The trackbar moves the value and the change is reported once.
  diff.Track->SetPosition(1.0f);
  EXPECT_EQ(f.Value(S::SeedColorDiff), 255);
  EXPECT_EQ(reports, (std::vector<S>{S::SeedColorDiff}));
}

TEST_F(OptToolFramesTest, SelectAndLayerMoveLoadTheirPreferencesAndReportTheirButtons) {
  CAppProfile& p = AppProfile();
  p.selectAspectRock = false;
  p.selectCenter = true;
  p.selectAntiAlias = true;
  p.layerMoveClickSelect = true;
  p.layerMoveWithCtrlKey = false;
  p.UseOldShortCut = true;
  TFrameOptSelect& s = Watch(*new TFrameOptSelect(&owner));
  // Moving by drag hides the ratio and anti-alias boxes but still loads the centre preference. The
  // ellipse shows them, and the execute button starts disabled.
  s.initView(tskSelectDragMove);
  EXPECT_TRUE(s.chkFixRaito->isHidden());
  EXPECT_TRUE(s.chkAntiAlias->isHidden());
  EXPECT_TRUE(s.Checked(S::SelectCenter));
  s.initView(tskSelectEllipse);
  EXPECT_FALSE(s.chkAntiAlias->isHidden());
  EXPECT_FALSE(s.chkCenter->isHidden());
  EXPECT_FALSE(s.btnExecute->isEnabled());

  TFrameOptLayerMove& m = Watch(*new TFrameOptLayerMove(&owner));
  m.initView();
  EXPECT_TRUE(m.Checked(S::LayerMoveClickSelect));
  EXPECT_FALSE(m.Checked(S::LayerMoveWithKey));
  // The check box's text and tooltip are rebuilt on each initView from UseOldShortCut.
  EXPECT_EQ(m.CheckLayerMoveWithKey->text(), QString::fromUtf8("Shift+Ctrl でレイヤー移動にシフト"));
  p.UseOldShortCut = false;
  m.initView();
  EXPECT_EQ(m.CheckLayerMoveWithKey->text(), QString::fromUtf8("Ctrl でレイヤー移動にシフト"));
  EXPECT_EQ(m.CheckLayerMoveWithKey->toolTip(),
            QString::fromUtf8("Ctrlを押している間レイヤー移動ツールにシフト"));
  EXPECT_TRUE(reports.empty());

  // The execute buttons report when the mouse goes up, once enabled.
  m.btnExecute->setEnabled(true);
  // Clicking through QTest gives a press and a release. The execute report is expected once,
  // before the check box's.
  QTest::mouseClick(m.btnExecute, Qt::LeftButton);
  m.CheckLayerMoveWithKey->click();
  EXPECT_EQ(reports, (std::vector<S>{S::LayerMoveExecute, S::LayerMoveWithKey}));
}

TEST_F(OptToolFramesTest, FreeTransformLoadsAnObjectsRangesWithoutReporting) {
  TFrameOptFreeTransform& f = Watch(*new TFrameOptFreeTransform(&owner));
  EXPECT_EQ(f.size(), QSize(210, 340));
  // Values set beforehand, which initView must reset without reporting.
  f.NumMngrWidth.SetValue(250);
  f.chkFix->setChecked(true);
  f.tbrPers->SetPosition(0.3f);
  reports.clear();

  // The X range follows 101: from -50 to 151, centred and defaulting at 50. The Y range follows
  // 40: from -20 to 60. The X value becomes 10 and Y 7.5. Width goes back to 100, the lock is
  // unticked, rotation is 0 with the dial at 0.5, and perspective is at 1.0.
  f.initView(101, 40, 7.5f, 10);
  EXPECT_EQ(f.NumMngrX.ValueMin(), -50);
  EXPECT_EQ(f.NumMngrX.ValueMax(), 151);
  EXPECT_EQ(f.NumMngrX.WrapMin(), -50);
  EXPECT_EQ(f.NumMngrX.WrapMax(), 151);
  EXPECT_EQ(f.NumMngrX.ValueCenter(), 50);
  EXPECT_EQ(f.NumMngrX.ValueDefault(), 50);
  EXPECT_TRUE(f.NumMngrX.UseCenter());
  EXPECT_EQ(f.Value(S::TransX), 10);
  EXPECT_EQ(f.NumMngrY.ValueMin(), -20);
  EXPECT_EQ(f.NumMngrY.ValueMax(), 60);
  EXPECT_EQ(f.Value(S::TransY), 7.5);
  EXPECT_EQ(f.Value(S::TransWidth), 100);
  EXPECT_FALSE(f.Checked(S::TransFix));
  EXPECT_EQ(f.Value(S::TransRot), 0);
  EXPECT_FLOAT_EQ(f.tbrRot->GetPosition(), 0.5f);
  EXPECT_EQ(f.tbrPers->GetPosition(), 1.0f);
  EXPECT_TRUE(reports.empty());
}

TEST_F(OptToolFramesTest, ShiftOnTheRotationDialLandsOnFifteenDegrees) {
  TFrameOptFreeTransform& f = Watch(*new TFrameOptFreeTransform(&owner));
  std::vector<S> enters, exits;
  f.FOnEditEnter = [&](S AId) { enters.push_back(AId); };
  f.FOnEditExit = [&](S AId) { exits.push_back(AId); };
  TGraphicTrackbar& dial = *f.tbrRot;
  const QPoint centre(dial.width() / 2, dial.height() / 2);
  // Points around the dial at odd angles.
  const QPoint points[] = {centre + QPoint(20, 7), centre + QPoint(-13, 17), centre + QPoint(5, -21),
                           centre + QPoint(-19, -4)};
  for (const QPoint& at : points) {
    reports.clear();
    SendMouse(dial, QEvent::MouseButtonPress, at, Qt::ShiftModifier);
    SendMouse(dial, QEvent::MouseButtonRelease, at, Qt::ShiftModifier);
    // A whole 24th of the turn, in the value model's single precision.
    const double degrees = f.Value(S::TransRot);
    // Each Shift release should give a multiple of 15 degrees, report one rotation change, and
    // leave the dial's stored position equal to the number model's.
    EXPECT_NEAR(degrees, 15.0 * std::round(degrees / 15.0), 1e-4) << degrees;
    EXPECT_EQ(reports, (std::vector<S>{S::TransRot}));
    EXPECT_FLOAT_EQ(dial.GetStoredPosition(), f.NumMngrRot.GetPosition());
  }
  // Without Shift the value follows the pointer.
  SendMouse(dial, QEvent::MouseButtonPress, points[0], Qt::NoModifier);
  SendMouse(dial, QEvent::MouseButtonRelease, points[0], Qt::NoModifier);
  const double free = f.Value(S::TransRot);
  EXPECT_GT(std::abs(free - 15.0 * std::round(free / 15.0)), 0.5) << free;
  // Four Shift clicks plus one free click: each press and release counts as one edit enter and one
  // edit exit.
  EXPECT_EQ(enters.size(), 5u);
  EXPECT_EQ(exits.size(), 5u);
}

TEST_F(OptToolFramesTest, FreeTransformKeepsTheRatioOfTheScaleEditEntered) {
  TFrameOptFreeTransform& f = Watch(*new TFrameOptFreeTransform(&owner));
  ASSERT_TRUE(testsupport::ShowActive(owner));
  f.NumMngrWidth.SetValue(200);
  f.NumMngrHeight.SetValue(50);
  std::vector<S> enters;
  f.FOnEditEnter = [&](S AId) { enters.push_back(AId); };
  // A press on the row's label edit opens the shared capture edit, and Return closes it again.
  auto open = [&](S AId) {
    TNumLabelEdit& edit = *f.Row(AId)->Edit;
    SendMouse(edit, QEvent::MouseButtonPress, QPoint(4, 4), Qt::NoModifier);
    SendKey(CaptureNumEdit(), QEvent::KeyPress, Qt::Key_Return);
    EXPECT_TRUE(CaptureNumEdit().isHidden());
  };
  // Width 200 and height 50. Without the lock no ratio is taken, so it stays 0. With it, the width
  // edit takes 50/200 = 0.25 and the height edit 200/50 = 4.
  open(S::TransWidth);  // not fixed: no ratio taken
  EXPECT_EQ(f.FixedRatio(), 0);
  f.chkFix->click();
  open(S::TransWidth);
  EXPECT_FLOAT_EQ(f.FixedRatio(), 0.25f);
  open(S::TransHeight);
  EXPECT_FLOAT_EQ(f.FixedRatio(), 4.0f);
  EXPECT_EQ(enters, (std::vector<S>{S::TransWidth, S::TransWidth, S::TransHeight}));
  // Enter took the focus to the frame's parent.
  EXPECT_EQ(QApplication::focusWidget(), &owner);
}

TEST_F(OptToolFramesTest, GradationDisablesAndClearsItsOwnSettingsWhenNotAllowed) {
  TFrameOptGradation& f = Watch(*new TFrameOptGradation(&owner));
  EXPECT_EQ(f.size(), QSize(209, 147));
  // The remind box is disabled and unticked when not allowed, yet the other fields still load:
  // grade type at index 2, return, endless and repeat 12.
  const SGradAttr own{true, gtGrade, gmReturn, grEndless, 12};
  f.initView(own, false);
  EXPECT_FALSE(f.chkRemind->isEnabled());
  EXPECT_FALSE(f.chkRemind->isChecked());
  EXPECT_EQ(f.ItemIndex(S::GradType), 2);
  EXPECT_TRUE(f.Checked(S::GradReturn));
  EXPECT_TRUE(f.Checked(S::GradInfinit));
  EXPECT_EQ(f.Value(S::GradRepeat), 12);
  EXPECT_FLOAT_EQ(f.Row(S::GradRepeat)->Track->GetPosition(), f.NumMngrRepeat.GetPosition());

  f.initView(own, true);
  EXPECT_TRUE(f.chkRemind->isEnabled());
  EXPECT_TRUE(f.chkRemind->isChecked());
  EXPECT_TRUE(reports.empty());

  // A hidden frame is left as it is.
  f.hide();
  // A hidden frame ignores initView, so the earlier values survive this call.
  f.initView(SGradAttr{false, gtLinear, gmNormal, grTimes, 1}, false);
  EXPECT_TRUE(f.chkRemind->isChecked());
  EXPECT_EQ(f.ItemIndex(S::GradType), 2);
  f.show();

  // The user's changes, each reported once.
  f.cmbGrad->setCurrentIndex(0);
  // Each user action reports once, in order. setToolDens reports too.
  f.FBtnReturn->SetDown(false);
  f.chkRemind->click();
  f.setToolDens(55);
  EXPECT_EQ(reports, (std::vector<S>{S::GradType, S::GradReturn, S::GradRemind, S::GradDens}));
  EXPECT_FALSE(f.Checked(S::GradReturn));

  // The list's supported commands follow the switch.
  f.setSupportEditDailog(lvcEditDialog, false);
  // The command is a bit in SupportCommand at position lvcEditDialog, cleared and set by the
  // switch.
  EXPECT_EQ(f.FDrpGrad->SupportCommand() & (1u << lvcEditDialog), 0u);
  f.setSupportEditDailog(lvcEditDialog, true);
  EXPECT_NE(f.FDrpGrad->SupportCommand() & (1u << lvcEditDialog), 0u);
}

TEST_F(OptToolFramesTest, GrabberAndEyedropperShowWhatTheyAreGiven) {
  TFrameOptGrabber& g = Watch(*new TFrameOptGrabber(&owner));
  EXPECT_EQ(g.ItemIndex(S::GrabberSize), 1);
  g.initView(2, true);
  EXPECT_EQ(g.ItemIndex(S::GrabberSize), 2);
  EXPECT_TRUE(g.Checked(S::GrabberDblClickReset));
  // An out-of-range size falls back to index 1, the same as the default.
  g.initView(7, false);  // a damaged preference
  EXPECT_EQ(g.ItemIndex(S::GrabberSize), 1);
  TFrameOptEyedropper& e = Watch(*new TFrameOptEyedropper(&owner));
  e.initView(true);
  EXPECT_TRUE(e.Checked(S::EyedropperDrag));
  EXPECT_TRUE(reports.empty());
  g.cmbSize->setCurrentIndex(0);
  e.chkPickupWhileDragging->click();
  EXPECT_EQ(reports, (std::vector<S>{S::GrabberSize, S::EyedropperDrag}));
}

TEST_F(OptToolFramesTest, SpaceNeverTogglesACheckBox) {
  auto* fill = Watch(*new TFrameOptFillFigure(&owner)).chkCenter;
  auto* seed = Watch(*new TFrameOptSeedFill(&owner)).chkDispImage;
  auto* transform = Watch(*new TFrameOptFreeTransform(&owner)).chkFix;
  auto* gradation = Watch(*new TFrameOptGradation(&owner)).chkRemind;
  auto* eyedropper = Watch(*new TFrameOptEyedropper(&owner)).chkPickupWhileDragging;
  ASSERT_TRUE(testsupport::ShowActive(owner));
  for (QCheckBox* check : {fill, seed, transform, gradation, eyedropper}) {
    SCOPED_TRACE(check->text().toStdString());
    // Each box is enabled and focused first, so the test checks that Space is refused rather than
    // dropped by a disabled box.
    check->setEnabled(true);
    check->setFocus();
    const bool before = check->isChecked();
    SendKey(*check, QEvent::KeyPress, Qt::Key_Space);
    SendKey(*check, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(check->isChecked(), before);
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(OptToolFramesTest, EnterInANumericEditTakesTheValueAndMovesTheFocus) {
  TFrameOptFillFigure& fill = Watch(*new TFrameOptFillFigure(&owner));
  TFrameOptGradation& grad = Watch(*new TFrameOptGradation(&owner));
  grad.move(0, 120);
  TFrameOptFreeTransform& transform = Watch(*new TFrameOptFreeTransform(&owner));
  owner.resize(480, 400);
  transform.move(260, 0);
  KeyCounter ownerKeys;
  owner.installEventFilter(&ownerKeys);
  ASSERT_TRUE(testsupport::ShowActive(owner));
  struct Case {
    TFrameOptTool* Frame;
    S Id;
    // The parent for fill figure and free transform, the frame itself for
    // gradation.
    QWidget* Focus;
    S Reported;
  };
  // After Return the value is 37 and its id is the last report. The focus goes to the owner, or to
  // the gradation frame itself.
  const Case cases[] = {{&fill, S::FillDens, &owner, S::FillDens},
                        {&grad, S::GradRepeat, &grad, S::GradRepeat},
                        {&transform, S::TransRot, &owner, S::TransRot}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Id));
    reports.clear();
    TNumLabelEdit& edit = *c.Frame->Row(c.Id)->Edit;
    SendMouse(edit, QEvent::MouseButtonPress, QPoint(4, 4), Qt::NoModifier);
    TCaptureNumEdit& capture = CaptureNumEdit();
    ASSERT_FALSE(capture.isHidden());
    // The capture edit is shared by all frames. Its text is selected so that typing replaces it.
    capture.selectAll();
    QTest::keyClicks(&capture, QStringLiteral("37"));
    SendKey(capture, QEvent::KeyPress, Qt::Key_Return);
    EXPECT_TRUE(capture.isHidden());
    EXPECT_EQ(c.Frame->Value(c.Id), 37);
    EXPECT_EQ(QApplication::focusWidget(), c.Focus);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), c.Reported);
  }
  // No Return reached the owner, so each frame consumed its key.
  EXPECT_EQ(ownerKeys.Presses, 0);  // consumed, never passed on
}

TEST_F(OptToolFramesTest, AClickOnTheBackgroundMovesTheFocusByTheFramesKind) {
  TFrameOptFillFigure& fill = *new TFrameOptFillFigure(&owner);
  TFrameOptFreeTransform& transform = *new TFrameOptFreeTransform(&owner);
  TFrameOptGradation& grad = *new TFrameOptGradation(&owner);
  owner.resize(700, 400);
  transform.move(220, 0);
  grad.move(440, 0);
  ASSERT_TRUE(testsupport::ShowActive(owner));
  struct Case {
    TFrameOptTool* Frame;
    QWidget* Focus;  // the parent for fill figure, the frame itself otherwise
  };
  for (const Case& c : {Case{&fill, &owner}, Case{&transform, &transform}, Case{&grad, &grad}}) {
    SCOPED_TRACE(c.Frame->width());
    // The focus is first put on the other candidate, so a pass proves the click moved it.
    QWidget* other = c.Focus == &owner ? static_cast<QWidget*>(c.Frame) : &owner;
    other->setFocus();
    // A press near the bottom right corner, away from the frame's controls, lands on the frame's
    // background.
    SendMouse(*c.Frame, QEvent::MouseButtonPress, QPoint(c.Frame->width() - 2, c.Frame->height() - 2),
              Qt::NoModifier);
    EXPECT_EQ(QApplication::focusWidget(), c.Focus);
  }
}

}  // namespace
}  // namespace opt_tool_frames_test
