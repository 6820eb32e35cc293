/*
 * Tests for the brush option frames: one `TFrameOptBrushUtil` holds the brush, stroke,
 * stroke-method, gamma, distribution and nib-image frames in collapsible panels, and sends each
 * user change to its `FOnChange` callback as one `TOptionSender`. The fixture records every such
 * report in `reports` and can forward it to a per-test `onReport` hook, so a test can make changes
 * from inside a report's handler and check that those are not reported again. `SavedProfile` takes
 * a snapshot of the shared application profile (panel collapsed flags and brush auto-save) and
 * restores it after each test, because the tests write into that profile. The tests check these
 * things: loading a brush param is silent and scales each control, user changes are reported once,
 * layout follows the paint mode, and collapsed states are kept in the profile.
 */
#include "gui/toolwindow/optBrushFrames.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <memory>
#include <vector>

#include "gui/widgets/aspectRotationGauge.h"
#include "gui/widgets/categoryPanelGroup.h"
#include "gui/widgets/graphicTrackbar.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/labelEdit.h"
#include "gui/widgets/numEdit.h"
#include "gui/widgets/pressureGammaGauge.h"
#include "main/shell/appProfile.h"
#include "support/qtApp.h"

namespace optBrushFrames_test {

using S = TOptionSender;

// The panel's preferences as they were, put back after each test.
struct SavedProfile {
  // Indexed by `TOptBrushPanel` value, from 0 to `kOptBrushPanelCount - 1`.
  bool collapsed[kOptBrushPanelCount];
  bool autoSave;
  // Runs before the fixture constructor body forces every panel open, so it records what the
  // profile held before the test.
  SavedProfile() {
    for (int p = 0; p < kOptBrushPanelCount; ++p)
      collapsed[p] = OptBrushPanelCollapsed(AppProfile(), TOptBrushPanel(p));
    autoSave = AppProfile().DrawToolAutoSave;
  }
  // Writes each flag back through the reference that `OptBrushPanelCollapsed` returns, so later
  // tests and the profile see the values from before the test.
  ~SavedProfile() {
    for (int p = 0; p < kOptBrushPanelCount; ++p)
      OptBrushPanelCollapsed(AppProfile(), TOptBrushPanel(p)) = collapsed[p];
    AppProfile().DrawToolAutoSave = autoSave;
  }
};

class OptBrushFrames : public ::testing::Test {
 protected:
  // Every panel is opened in the profile before `init`, which reads those flags, so each frame
  // starts laid out at full height. The callback is set only after `init`, so `reports` starts
  // empty.
  OptBrushFrames() {
    for (int p = 0; p < kOptBrushPanelCount; ++p)
      OptBrushPanelCollapsed(AppProfile(), TOptBrushPanel(p)) = false;
    util = std::make_unique<TFrameOptBrushUtil>();
    util->init();
    // Records the sender first and then calls the optional hook. A hook that changes controls can
    // then show whether the nested change adds a second report.
    util->FOnChange = [this](TOptionSender s) {
      reports.push_back(s);
      if (onReport) onReport(s);
    };
  }

  int Count(TOptionSender s) const { return int(std::count(reports.begin(), reports.end(), s)); }

  // Members are built in declaration order: the Qt application exists before any widget, and
  // `saved` takes its snapshot before the constructor body runs. Destruction runs in reverse:
  // `util` is destroyed before `saved` restores the profile and before the application goes.
  testsupport::QtAppFirst app;
  SavedProfile saved;
  std::unique_ptr<TFrameOptBrushUtil> util;
  std::vector<TOptionSender> reports;
  std::function<void(TOptionSender)> onReport;
};

// Loads a water-colour brush with a value set for every parameter and reads each control back.
// Fractions are shown as percentages: a minimum radius of 0.4 reads 40 and a density of 0.75 reads
// 75. Effect 1 (11) feeds the extend, blur-strength and exposure rows, and the gauge shows an
// aspect of 0.25 as 75.
TEST_F(OptBrushFrames, SetParamLoadsEveryControlScaled) {
  TPaintParam brush(pmWaterColor5);
  brush.SetRadius(12.5f);
  brush.SetMinRadius(0.4f);
  brush.SetDensity(0.75f);
  brush.SetSpace(0.3f);
  brush.SetEffect1(11);
  brush.SetEffect2(22);
  brush.SetEffect3(33);
  brush.SetSmoothLevel(7);
  brush.SetDigitize(true);
  brush.SetPrsGamma(2.5f);
  brush.SetPrsDensity(false);
  brush.SetPrsRadius(true);
  brush.SetFlat(0.2f);
  brush.SetAdd(0.6f);
  brush.SetAspect(0.25f);
  brush.SetRotation(30);
  util->initView(pmWaterColor5, tskDrawLocus, brush);
  util->setParam(brush);
  // Every control changed, the nib gauge value by value: a load is no
  // user's change and reports nothing.
  EXPECT_TRUE(reports.empty());

  const struct {
    TOptionSender control;
    double value;
  } rows[] = {
      {S::BrushMaxRadius, 12.5},
      {S::BrushMinRadius, 40},
      {S::BrushDens, 75},
      {S::BrushSpace, 30},
      {S::BrushExtend, 11},
      {S::BrushBlur, 22},
      {S::BrushEffect, 33},
      {S::BrushBlurStrength, 11},
      {S::BrushExposure, 11},
      {S::SmoothLevel, 7},
      {S::Gamma, 2.5},
      {S::Flat, 20},
      {S::Add, 60},
      {S::NibGaugeRadius, 12.5},
      {S::NibGaugeMinimum, 40},
      {S::NibGaugeAspect, 75},
      {S::NibGaugeRotation, 30},
  };
  for (const auto& r : rows)
    EXPECT_NEAR(util->Value(r.control), r.value, 1e-4) << int(r.control);
  // `SetDigitize(true)` clears anti-aliasing. Later, `SetDigitize(false)` in `other` ticks it
  // again.
  EXPECT_FALSE(util->Checked(S::BrushAntiAlias));  // digitized
  EXPECT_FALSE(util->Checked(S::PrsDensity));
  EXPECT_TRUE(util->Checked(S::PrsSize));
  // The address comparison shows that the nib-image frame keeps a pointer to the caller's param
  // and not a copy.
  EXPECT_EQ(util->frameBrushImage().paintParam(), &brush);
  EXPECT_FLOAT_EQ(util->frameGamma().prsGamma().GetGamma(), 2.5f);
  // Each trackbar shows its model.
  const TOptNumRow& dens = *util->frameBrush().row(S::BrushDens);
  // The trackbar and the number model share one normalised position, and the number edit is bound
  // to that same model.
  EXPECT_FLOAT_EQ(dens.Track->GetPosition(), dens.Mngr.GetPosition());
  EXPECT_EQ(dens.Edit->Associate(), &dens.Mngr);
  EXPECT_EQ(util->lblToolName().text(), QString::fromStdU16String(brush.FItemName));

  // A load started from a report of a load is ignored.
  TPaintParam other(pmPencil5);
  other.SetDensity(0.1f);
  // If any report fired, this hook would load `other` (density 0.1). Density reads 50 (from 0.5)
  // and `reports` stays empty, so the reload neither reported nor set off the nested load.
  onReport = [&](TOptionSender) { util->setParam(other); };
  brush.SetDensity(0.5f);
  util->setParam(brush);
  EXPECT_NEAR(util->Value(S::BrushDens), 50, 1e-4);
  EXPECT_TRUE(reports.empty());
  // Each frame alone loads silently too.
  other.SetSmoothLevel(11);
  other.SetDigitize(false);
  other.SetPrsGamma(0.5f);
  other.SetFlat(0.9f);
  // `other` reaches every frame directly. Density 0.1 reads 10, flat 0.9 reads 90, and the
  // undigitized brush ticks anti-aliasing, all with no report.
  util->frameBrush().setParam(other);
  util->frameStroke().setParam(other);
  util->frameGamma().setParam(other);
  util->frameDistribute().setParam(other);
  util->frameBrushImage().setParam(other);
  EXPECT_TRUE(reports.empty());
  EXPECT_NEAR(util->Value(S::BrushDens), 10, 1e-4);
  EXPECT_NEAR(util->Value(S::Flat), 90, 1e-4);
  EXPECT_TRUE(util->Checked(S::BrushAntiAlias));
}

// Each path into a row (trackbar, number model, or a write made by a handler) must give exactly
// one report, naming the row that the user touched.
TEST_F(OptBrushFrames, AValueChangeIsReportedOnce) {
  TFrameOptBrush& f = util->frameBrush();
  TOptNumRow& dens = *f.row(S::BrushDens);

  // The trackbar moves the model, the model's change is not reported again.
  dens.Track->SetPosition(0.5f);
  EXPECT_EQ(reports, std::vector<TOptionSender>{S::BrushDens});
  EXPECT_FLOAT_EQ(dens.Mngr.GetPosition(), dens.Track->GetPosition());

  // The model (a typed value) moves the trackbar.
  reports.clear();
  dens.Mngr.SetValue(20);
  EXPECT_EQ(reports, std::vector<TOptionSender>{S::BrushDens});
  EXPECT_FLOAT_EQ(dens.Track->GetPosition(), dens.Mngr.GetPosition());

  // What the report's handler writes back is not reported.
  reports.clear();
  // This write happens while the density report is being handled. Space still takes 77, but only
  // `BrushDens` is reported.
  onReport = [&](TOptionSender) { f.row(S::BrushSpace)->Mngr.SetValue(77); };
  dens.Mngr.SetValue(30);
  EXPECT_EQ(reports, std::vector<TOptionSender>{S::BrushDens});
  EXPECT_FLOAT_EQ(f.row(S::BrushSpace)->Mngr.GetValue(), 77);
  onReport = nullptr;

  // The gamma curve, its model and its trackbar move together, once.
  reports.clear();
  TFrameOptGamma& g = util->frameGamma();
  // Setting the curve directly moves the gamma row's model (to 2.0) and its trackbar, with one
  // `Gamma` report.
  g.prsGamma().SetGamma(2.0f);
  EXPECT_EQ(reports, std::vector<TOptionSender>{S::Gamma});
  EXPECT_FLOAT_EQ(g.gammaRow().Mngr.GetValue(), 2.0f);
  EXPECT_FLOAT_EQ(g.gammaRow().Track->GetPosition(), g.gammaRow().Mngr.GetPosition());
  reports.clear();
  // Half of the trackbar's normalised range maps to a gamma of 1.0, the curve's centre.
  g.gammaRow().Track->SetPosition(0.5f);
  EXPECT_EQ(reports, std::vector<TOptionSender>{S::Gamma});
  EXPECT_FLOAT_EQ(g.prsGamma().GetGamma(), 1.0f);  // the centre

  // A check box passes itself; the density setter reports like a user.
  reports.clear();
  // A check-box toggle is reported under its own sender. `setToolDens` then reports `BrushDens`,
  // as a user edit would, so the order is the order of the calls.
  g.chkDens().setChecked(!g.chkDens().isChecked());
  util->setToolDens(42);
  EXPECT_EQ(reports, (std::vector<TOptionSender>{S::PrsDensity, S::BrushDens}));
  EXPECT_FLOAT_EQ(float(util->Value(S::BrushDens)), 42);
}

// Setting the sub-mode from code is silent. Only a mouse click on a button reports `StrokeMethod`.
TEST_F(OptBrushFrames, StrokeMethodButtons) {
  TFrameOptStrokeMethod& m = util->frameStrokeMethod();
  EXPECT_EQ(m.getSubMode(), tskDrawLocus);
  m.setSubmode(tskDrawCurve);
  EXPECT_EQ(m.getSubMode(), tskDrawCurve);
  EXPECT_EQ(util->ItemIndex(S::StrokeMethod), int(tskDrawCurve));
  // `setSubmode` also accepts the polygon paint sub-mode, which `getSubPaintMode` then returns.
  m.setSubmode(spmDrawPolygon);
  EXPECT_EQ(m.getSubPaintMode(), spmDrawPolygon);
  EXPECT_TRUE(reports.empty());
  // The pen-size mode has no button: all raised, read as freehand.
  m.setSubmode(tskChangePenSize);
  for (int i = 0; i < kStrokeMethodCount; ++i)
    EXPECT_FALSE(m.button(i).GetDown()) << i;
  EXPECT_EQ(m.getSubMode(), tskDrawLocus);

  // The frame must be shown and given a size so that the simulated clicks land on a visible
  // button. Button 4 selects the rectangle mode.
  util->resize(210, 600);
  util->show();
  QTest::mouseClick(&m.button(4), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(reports, std::vector<TOptionSender>{S::StrokeMethod});
  EXPECT_EQ(m.getSubMode(), tskDrawRectangle);

  // A report's handler that presses another button leaves the frame
  // handling the report: what the handler changes next is not reported.
  reports.clear();
  bool stillHandling = false;
  // From inside the report, the hook moves the mode to line and then presses the curve button by
  // hand. `valueUpdating` is still set during the hook, so none of these changes is reported, and
  // the final mode is curve.
  onReport = [&](TOptionSender) {
    m.setSubmode(tskDrawLine);
    stillHandling = m.valueUpdating();
    m.button(int(tskDrawLine)).SetDown(false);
    m.button(int(tskDrawCurve)).SetDown(true);
  };
  QTest::mouseClick(&m.button(5), Qt::LeftButton, {}, QPoint(5, 5));
  onReport = nullptr;
  EXPECT_TRUE(stillHandling);
  EXPECT_EQ(reports, std::vector<TOptionSender>{S::StrokeMethod});
  EXPECT_EQ(m.getSubMode(), tskDrawCurve);
  EXPECT_FALSE(m.valueUpdating());

  // Without a parent the frame reads freehand and takes no pointer mode.
  TFrameOptStrokeMethod lone;
  lone.setSubmode(tskDrawLine);
  EXPECT_EQ(lone.getSubMode(), tskDrawLocus);
}

// The window is shown and made active so that focus and key events reach the check boxes.
TEST_F(OptBrushFrames, KeyboardSpaceNeverTogglesEnterLeavesTheEdit) {
  util->resize(210, 600);
  util->show();
  QApplication::setActiveWindow(util.get());
  TFrameOptGamma& g = util->frameGamma();
  for (QCheckBox* box : {&g.chkDens(), &g.chkSize(), &util->frameStroke().chkAntiAlias()}) {
    reports.clear();
    const bool was = box->isChecked();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->isChecked(), was);
    EXPECT_TRUE(reports.empty());
  }

  // Enter from a numeric edit is consumed and takes the focus out of it;
  // another key or another sender is not the frame's.
  TNumEdit edit(&g);
  // `checkKeyDown` takes a key only when it is Return or Enter and the sender is a numeric edit.
  // Any other key or sender returns false and is left to the caller.
  EXPECT_FALSE(g.checkKeyDown(&edit, Qt::Key_A));
  EXPECT_FALSE(g.checkKeyDown(&g.chkDens(), Qt::Key_Return));
  edit.setFocus();
  // Once Return is consumed, focus leaves the edit. In the brush frame case, focus goes to the
  // frame itself.
  EXPECT_TRUE(g.checkKeyDown(&edit, Qt::Key_Return));
  EXPECT_FALSE(edit.hasFocus());
  TFrameOptBrush& b = util->frameBrush();
  TNumEdit edit2(&b);
  EXPECT_TRUE(b.checkKeyDown(&edit2, Qt::Key_Enter));
  EXPECT_EQ(QApplication::focusWidget(), &b);
}

// For every paint mode, row visibility, the space row's top, the option height and the panel
// height must match the `BrushFrameView` and `StrokeFrameView` tables. The gamma and brush panels
// are always shown, and the flat row appears only for `pamt4` air maps.
TEST_F(OptBrushFrames, FramesShowTheRowsOfEachPaintMode) {
  for (int m = 0; m < kPaintModeCount; ++m) {
    const auto mode = TPaintMode(m);
    SCOPED_TRACE(m);
    TPaintParam brush(mode);
    util->initView(mode, tskDrawLocus, brush);
    const TBrushFrameView v = BrushFrameView(mode, false);
    TFrameOptBrush& f = util->frameBrush();
    const struct {
      TOptionSender s;
      bool shown;
    } rows[] = {{S::BrushMaxRadius, v.MaxRadius},
                {S::BrushScale, v.Scale},
                {S::BrushExtend, v.Extend},
                {S::BrushEffect, v.Effect},
                {S::BrushBlurStrength, v.BlurStrength},
                {S::BrushExposure, v.Exposure},
                {S::BrushSpace, v.Space}};
    for (const auto& r : rows)
      EXPECT_EQ(!f.row(r.s)->Track->isHidden(), r.shown) << int(r.s);
    EXPECT_EQ(f.row(S::BrushSpace)->Track->y(), v.SpaceTop);
    EXPECT_EQ(f.getOptHeight(), v.OptHeight);
    EXPECT_EQ(util->panel(obpBrush).PanelHeight(), OptBrushPanelHeight(v.OptHeight));

    const TStrokeFrameView s = StrokeFrameView(mode);
    EXPECT_EQ(!util->frameStroke().smoothRow().Track->isHidden(), s.Smoothing);
    EXPECT_EQ(!util->frameStroke().chkAntiAlias().isHidden(), s.AntiAlias);
    EXPECT_EQ(util->frameStroke().chkAntiAlias().y(), s.AntiAliasTop);
    EXPECT_EQ(!util->panel(obpStroke).isHidden(), StrokeFrameCanShow(mode));
    EXPECT_EQ(!util->panel(obpDistribute).isHidden(), DistributeFrameCanShow(mode));
    EXPECT_FALSE(util->panel(obpGamma).isHidden());
    EXPECT_FALSE(util->panel(obpBrush).isHidden());
    EXPECT_EQ(!util->frameDistribute().flatRow().Track->isHidden(), brush.FSupportAirMaps == pamt4);
  }
  // The save button only when brushes are not saved by themselves.
  TPaintParam brush(pmPencil5);
  // The save button is disabled when brushes save themselves and enabled otherwise. `initView`
  // reads the flag each time.
  AppProfile().DrawToolAutoSave = true;
  util->initView(pmPencil5, tskDrawLocus, brush);
  EXPECT_FALSE(util->btnToolSave().isEnabled());
  AppProfile().DrawToolAutoSave = false;
  util->initView(pmPencil5, tskDrawLocus, brush);
  EXPECT_TRUE(util->btnToolSave().isEnabled());
}

// The radius row's limits and the nib gauge's maximum are changed by separate calls, so the two
// can disagree.
TEST_F(OptBrushFrames, RadiusLimitsWhenSwitchingModes) {
  TFrameOptBrush& f = util->frameBrush();
  TNumMngr& radius = f.row(S::BrushMaxRadius)->Mngr;
  TAspectRotation& gauge = util->frameBrushImage().aspRot();

  f.changeNumLimit(pmPencil5);
  util->frameBrushImage().changePaintMode(pmPencil5);
  radius.SetValue(350);
  EXPECT_FLOAT_EQ(radius.ValueMax(), 500);
  EXPECT_FLOAT_EQ(gauge.GetMaxRadius(), 500);

  // A blur brush limits the radius row to 200; the gauge keeps 500.
  f.changeNumLimit(pmBlur4);
  util->frameBrushImage().changePaintMode(pmBlur4);
  EXPECT_FLOAT_EQ(radius.ValueMax(), 200);
  EXPECT_FLOAT_EQ(radius.ValueMin(), 0.1f);
  EXPECT_FLOAT_EQ(radius.ValueCenter(), 20);
  EXPECT_FLOAT_EQ(radius.GetValue(), 200);
  EXPECT_FLOAT_EQ(f.row(S::BrushMaxRadius)->Track->GetPosition(), radius.GetPosition());
  EXPECT_FLOAT_EQ(gauge.GetMaxRadius(), 500);

  util->frameBrushImage().changePaintMode(pmDodge3);
  EXPECT_FLOAT_EQ(gauge.GetMaxRadius(), 200);
  f.changeNumLimit(TPaintMode(40));  // names no mode: nothing
  EXPECT_FLOAT_EQ(radius.ValueMax(), 200);
}

// A 64×16 image, fully inked, switches the brush to a bitmap nib. Its scale of 1.5 reads 150 on a
// 25–500 row centred on 200.
TEST_F(OptBrushFrames, BitmapNibScaleRow) {
  TPaintParam brush(pmPencil5);
  const std::vector<uint8_t> ink(64 * 16, 255);
  brush.SetShapeImage(ink.data(), sSize{64, 16});
  brush.SetShapeImageScale(1.5f);
  ASSERT_TRUE(brush.FUseShapeImage);

  util->initView(pmPencil5, tskDrawLocus, brush);
  TFrameOptBrush& f = util->frameBrush();
  const TNumMngr& scale = f.row(S::BrushScale)->Mngr;
  EXPECT_FLOAT_EQ(scale.ValueMin(), 25);
  EXPECT_FLOAT_EQ(scale.ValueMax(), 500);
  EXPECT_FLOAT_EQ(scale.ValueCenter(), 200);
  EXPECT_FLOAT_EQ(scale.GetValue(), 150);
  EXPECT_FALSE(f.row(S::BrushScale)->Track->isHidden());
  EXPECT_TRUE(f.row(S::BrushMaxRadius)->Track->isHidden());
  // The scale row takes the radius row's place, at the same top, instead of being added below it.
  EXPECT_EQ(f.row(S::BrushScale)->Track->y(), f.row(S::BrushMaxRadius)->Track->y());
  // The rearrangement's own reports come while changeDisplay is set.
  EXPECT_FALSE(f.changeDisplay());

  // Another brush without a bitmap brings the radius row back.
  TPaintParam round(pmPencil5);
  // A brush without a bitmap swaps the rows back: the radius row is shown and the scale row is
  // hidden.
  f.changeBrushMaxRadius(round);
  EXPECT_TRUE(f.row(S::BrushScale)->Track->isHidden());
  EXPECT_FALSE(f.row(S::BrushMaxRadius)->Track->isHidden());
}

// A height of 260 is short enough for the panel group to need a vertical scroll bar.
TEST_F(OptBrushFrames, InitViewKeepsTheScrollPosition) {
  util->resize(210, 260);
  util->show();
  TPaintParam brush(pmWaterColor5);
  util->initView(pmWaterColor5, tskDrawLocus, brush);
  TCategoryPanelGroup& group = util->group();
  ASSERT_TRUE(group.VertScrollBarVisible());
  group.SetScrollPos(40);
  ASSERT_EQ(group.ScrollPos(), 40);
  // Reloading the same mode keeps the scroll position of 40. A different mode keeps it only up to
  // the new range's maximum.
  util->initView(pmWaterColor5, tskDrawLine, brush);
  EXPECT_EQ(group.ScrollPos(), 40);
  TPaintParam pencil(pmPencil5);
  util->initView(pmPencil5, tskDrawLocus, pencil);
  EXPECT_EQ(group.ScrollPos(), std::min(40, group.VertScrollBar().maximum()));

  // The wheel scrolls by one increment down and back up.
  const int before = group.ScrollPos();
  // A delta of −120 is one wheel notch down. It moves the position by 8, limited by the scroll
  // bar's maximum.
  QWheelEvent down(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&group, &down);
  EXPECT_EQ(group.ScrollPos(), std::min(before + 8, group.VertScrollBar().maximum()));
}

// The flags are written to the profile before `fresh` is built, and `init` reads them. Every later
// collapse or expand writes back to the profile.
TEST_F(OptBrushFrames, CollapsedStatesLiveInThePreferences) {
  OptBrushPanelCollapsed(AppProfile(), obpGamma) = true;
  OptBrushPanelCollapsed(AppProfile(), obpStroke) = true;
  TFrameOptBrushUtil fresh;
  fresh.init();
  EXPECT_TRUE(fresh.panel(obpGamma).Collapsed());
  EXPECT_TRUE(fresh.panel(obpStroke).Collapsed());
  EXPECT_FALSE(fresh.panel(obpBrush).Collapsed());

  fresh.panel(obpBrush).SetCollapsed(true);
  EXPECT_TRUE(AppProfile().OptBrushCollapsed);
  // The group is realigned before the height check, so the collapsed panel's height reads as its
  // header height.
  fresh.group().Realign();
  EXPECT_EQ(fresh.panel(obpBrush).height(), kOptBrushHeaderHeight);

  // Expanding sizes the panel to its frame again.
  fresh.panel(obpGamma).SetCollapsed(false);
  EXPECT_FALSE(AppProfile().OptGammaCollapsed);
  EXPECT_EQ(fresh.panel(obpGamma).PanelHeight(), OptBrushPanelHeight(GammaFrameOptHeight()));
  EXPECT_EQ(fresh.panel(obpGamma).height(), OptBrushPanelHeight(GammaFrameOptHeight()));

  // A click on a header toggles it.
  fresh.resize(210, 600);
  fresh.show();
  QTest::mouseClick(&fresh.panel(obpStrokeMethod), Qt::LeftButton, {}, QPoint(20, 5));
  EXPECT_TRUE(fresh.panel(obpStrokeMethod).Collapsed());
  EXPECT_TRUE(AppProfile().OptStrokeMethodCollapsed);
}

// An aspect of 0.5 makes the gauge support aspect editing, which the test requires before it drags
// the rotation handle.
TEST_F(OptBrushFrames, NibGaugeReportsAndShiftSnapsItsRotation) {
  TPaintParam brush(pmPencil5);
  brush.SetAspect(0.5f);
  util->initView(pmPencil5, tskDrawLocus, brush);
  util->changePaintParam(brush);
  util->setParam(brush);
  util->resize(210, 600);
  util->show();
  TAspectRotation& gauge = util->frameBrushImage().aspRot();
  ASSERT_TRUE(gauge.GetSupportAspect());

  // Presses at the handle point and drags 7 to the right and 3 down. The explicit move event
  // carries the left button in its button mask, so the gauge sees a drag. Returns the rotation
  // after the release.
  auto dragHandle = [&](Qt::KeyboardModifiers mods) {
    reports.clear();
    const TPointSingle h = gauge.GetPoints()[kAspectRotationHandlePoint];
    const QPoint from(int(std::lround(h.x)), int(std::lround(h.y)));
    QTest::mousePress(&gauge, Qt::LeftButton, mods, from);
    QTest::mouseMove(&gauge, from + QPoint(7, 3));
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(7, 3)),
                     QPointF(gauge.mapToGlobal(from + QPoint(7, 3))), Qt::NoButton, Qt::LeftButton,
                     mods);
    QApplication::sendEvent(&gauge, &move);
    QTest::mouseRelease(&gauge, Qt::LeftButton, mods, from + QPoint(7, 3));
    return gauge.GetRotation();
  };
  // Without Shift the handle follows the pointer to a rotation off the
  // 15-degree steps; with Shift it snaps.
  const float free = dragHandle(Qt::NoModifier);
  EXPECT_NE(std::fmod(std::fabs(free), 15.0f), 0.0f) << free;
  const float shifted = dragHandle(Qt::ShiftModifier);
  EXPECT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), S::NibGauge);
  EXPECT_FLOAT_EQ(std::fmod(std::fabs(shifted), 15.0f), 0.0f) << shifted;
  EXPECT_FLOAT_EQ(float(util->Value(S::NibGaugeRotation)), shifted);
}

}  // namespace optBrushFrames_test
