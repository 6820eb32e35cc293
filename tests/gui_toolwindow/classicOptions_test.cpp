// The classic option controls on an option view: made from the table,
// hidden, shown and enabled by sets, following the view's width where
// anchored, taking over controls handed in and reporting by identity.
#include "gui/toolwindow/classicOptions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <vector>

#include "gui/lists/penMethodListView.h"
#include "gui/toolwindow/colorCell.h"
#include "gui/widgets/aspectRotationGauge.h"
#include "gui/widgets/glyphLabel.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/numEdit.h"
#include "main/ui/numMngr.h"
#include "support/qtApp.h"
#include "support/windowInput.h"

namespace classicOptions_test {

using K = TClassicControl;

// Members are built in declaration order, so the Qt application exists before the view and is
// destroyed after it.
class ClassicOptionsTest : public ::testing::Test {
 protected:
  testsupport::QtAppFirst app;
  QWidget view;
  // Reports are appended in arrival order, and tests compare whole vectors, so both the order and
  // any extra report are checked.
  std::vector<TBrushControl> brushReports;
  std::vector<K> controlReports;

  // At this size the controls must sit exactly at their table rectangles, which the first test
  // checks.
  ClassicOptionsTest() { view.resize(kClassicViewWidth, kClassicViewHeight); }

  // An empty AExisting makes every control anew; the handlers push into the fixture's vectors, so
  // each report of a test can be counted.
  std::unique_ptr<TClassicOptionControls> Make(const TClassicOptionControls::TExisting& AExisting = {}) {
    auto controls = std::make_unique<TClassicOptionControls>(view, AExisting);
    controls->OnBrushChange = [this](TBrushControl A) { brushReports.push_back(A); };
    controls->OnControlEvent = [this](K A) { controlReports.push_back(A); };
    return controls;
  }
  // TClassicRect holds edges; QRect wants left, top, width and height, so a rect with Left 192 and
  // Width 18 becomes QRect(192, ..., 18, ...).
  static QRect Geometry(const TClassicRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }
  // Only the listed ids become visible, while the complement of the empty set enables every
  // control; the view is then shown and events processed so the clicks that follow land on
  // realized widgets.
  void ShowOnly(TClassicOptionControls& AControls, std::initializer_list<K> AIds) {
    TClassicControlSet set;
    for (K id : AIds) set.set(size_t(id));
    AControls.ApplyStates(set, ~TClassicControlSet{});
    view.show();
    QApplication::processEvents();
  }
  // The click goes through the window at the control's centre in screen coordinates, so it reaches
  // the control only when it is visible and on top there.
  void Click(QWidget& AControl) {
    testsupport::ClickAt(AControl, AControl.mapToGlobal(AControl.rect().center()));
  }
};

TEST_F(ClassicOptionsTest, EveryControlIsMadeOnTheViewAtItsRectangleAndHidden) {
  auto controls = Make();
  // SCOPED_TRACE names the control in any failure of this loop.
  for (const TClassicControlPlace& place : ClassicControlTable()) {
    SCOPED_TRACE(place.Name);
    QWidget* control = controls->Control(place.Id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), &view);
    EXPECT_EQ(control->geometry(), Geometry(place.Rect));
    EXPECT_TRUE(control->isHidden());
    EXPECT_EQ(control->objectName().toStdString(), place.Name);
    // An empty hint in the table skips the tooltip check.
    if (!place.Hint.empty()) {
      EXPECT_EQ(control->toolTip().toStdString(), place.Hint);
    }
  }
  // Freshly made controls are all hidden, so the visible set is empty.
  EXPECT_TRUE(controls->VisibleControls().none());
  // Looks, groups and formats from the table.
  EXPECT_EQ(controls->BtnPresDens().GetGroupIndex(), 300);
  // Group 300 may have all buttons up; group 320 keeps one down.
  EXPECT_TRUE(controls->BtnPresDens().GetAllowAllUp());
  EXPECT_EQ(controls->BtnGradLine().GetGroupIndex(), 320);
  EXPECT_FALSE(controls->BtnGradLine().GetAllowAllUp());
  EXPECT_EQ(controls->BtnToolAA().GetGlyphType(), qgAntiAlias);
  EXPECT_TRUE(controls->BtnPlayBrush().GetDown());
  EXPECT_TRUE(controls->BtnPlayBrush().GetReadOnly());
  EXPECT_TRUE(controls->BtnPlay().GetReadOnly());
  EXPECT_FALSE(controls->PlayCell().isEnabled());
  EXPECT_FALSE(controls->LblLock().isEnabled());
  EXPECT_EQ(controls->EdtOptRotRange().FormatString(), "%1.1f");
  EXPECT_EQ(controls->EdtNibRadius().FormatString(), "%1.1f");
  EXPECT_EQ(controls->EdtOptDens().FormatString(), "%1.0f");
  EXPECT_EQ(controls->LblNibRadiusUnit().text(), QStringLiteral("px"));
  EXPECT_EQ(controls->BtnMove().text(), QStringLiteral("カーソルキー移動モードを終了"));
  EXPECT_EQ(controls->BtnTransformApply().text(), QStringLiteral("適用"));
  EXPECT_EQ(controls->ComboOptGrabberSize().count(), 3);
  EXPECT_EQ(controls->ComboOptGrabberSize().currentText(), QStringLiteral("中"));
  // The wide radius edit lies above its unit label.
  EXPECT_GT(view.children().indexOf(&controls->EdtNibRadius()),
            view.children().indexOf(&controls->LblNibRadiusUnit()));
  // Typed accessors and the by-kind ones agree; a wrong kind answers none.
  EXPECT_EQ(controls->NumEdit(K::EdtBrushEfct2), &controls->EdtBrushEfct(1));
  EXPECT_EQ(controls->GlyphLabel(K::FLblBrushEfct3), &controls->LblBrushEfct(2));
  // A by-kind accessor returns nullptr when the id names a control of another kind.
  EXPECT_EQ(controls->NumEdit(K::FBtnToolAA), nullptr);
  EXPECT_EQ(controls->CheckBox(K::EdtOptDens), nullptr);
}

TEST_F(ClassicOptionsTest, AnchoredControlsFollowAViewResize) {
  auto controls = Make();
  ShowOnly(*controls, {K::EdtOptDens, K::FBtnToolAA, K::BtnMove, K::FBtnPresDens});
  // Widths both wider (260, 300) and narrower (210) than the starting one are tried.
  for (int width : {260, 300, 210}) {
    view.resize(width, 420);
    QApplication::processEvents();
    SCOPED_TRACE(width);
    // Right-anchored controls keep their distance to the right edge: at width 260 the edit is at x
    // 191, its unit at 229, its label at 173, the AA button at 242; BtnMove stretches to the full
    // width, while the preset button and radius edit stay put.
    EXPECT_EQ(controls->EdtOptDens().geometry(), QRect(width - 69, 1, 37, 16));
    EXPECT_EQ(controls->LblOptDensUnit().geometry(), QRect(width - 69 + 38, 2, 12, 16));
    EXPECT_EQ(controls->LblOptDens().geometry(), QRect(width - 69 - 18, 1, 16, 16));
    EXPECT_EQ(controls->BtnToolAA().geometry(), QRect(width - 18, 54, 18, 16));
    EXPECT_EQ(controls->BtnMove().geometry(), QRect(0, 2, width, 24));
    EXPECT_EQ(controls->BtnPresDens().geometry(), QRect(192, 0, 18, 16));
    EXPECT_EQ(controls->EdtNibRadius().geometry(), QRect(141, 19, 47, 16));
  }
  // Built on a view already wider, the anchored controls start in place.
  controls.reset();
  // The view is resized before the controls are made, so the anchors must be applied at
  // construction: 260 - 18 = 242.
  view.resize(260, 420);
  auto again = Make();
  EXPECT_EQ(again->BtnToolAA().geometry(), QRect(242, 54, 18, 16));
}

TEST_F(ClassicOptionsTest, StatesShowAndEnableExactlyTheSetsGiven) {
  auto controls = Make();
  TClassicControlSet visible = ClassicControlsOfPages(cpTransform);
  TClassicControlSet enabled = visible;
  // Everything on the transform page is visible, but only the cancel button is disabled.
  enabled.reset(size_t(K::BtnTransformCancel));
  controls->ApplyStates(visible, enabled);
  EXPECT_EQ(controls->VisibleControls(), visible);
  EXPECT_TRUE(controls->BtnTransformApply().isEnabled());
  EXPECT_FALSE(controls->BtnTransformCancel().isEnabled());
  // A control outside both sets ends hidden and disabled, so ApplyStates sets every control, not
  // only the listed ones.
  EXPECT_TRUE(controls->EdtOptDens().isHidden());
  EXPECT_FALSE(controls->EdtOptDens().isEnabled());

  // ApplyVisible changes visibility alone; the enabled states from the last ApplyStates stay.
  controls->ApplyVisible(ClassicControlsOfPages(cpBrush));
  EXPECT_EQ(controls->VisibleControls(), ClassicControlsOfPages(cpBrush));
  EXPECT_FALSE(controls->EdtOptDens().isEnabled());  // enabling untouched
  controls->SetControlEnabled(K::EdtOptDens, true);
  controls->SetControlVisible(K::FAspRot, false);
  EXPECT_TRUE(controls->EdtOptDens().isEnabled());
  EXPECT_TRUE(controls->AspRot().isHidden());
  controls->HideAll();
  EXPECT_TRUE(controls->VisibleControls().none());
}

TEST_F(ClassicOptionsTest, ControlsHandedInAreTakenOverNotMadeAgain) {
  QWidget elsewhere;
  // Both controls start on another parent; taking them over moves them onto the view, places them
  // at their table rectangle and hides them.
  auto* gauge = new TAspectRotation(&elsewhere);
  auto* list = new TPenMethodListView(&elsewhere);
  TClassicOptionControls::TExisting existing{};
  existing[size_t(K::FAspRot)] = gauge;
  existing[size_t(K::FDrpPenMtd)] = list;
  auto controls = Make(existing);
  EXPECT_EQ(&controls->AspRot(), gauge);
  EXPECT_EQ(&controls->DrpPenMtd(), list);
  EXPECT_EQ(gauge->parentWidget(), &view);
  EXPECT_EQ(gauge->geometry(), QRect(0, 36, 86, 106));
  EXPECT_TRUE(gauge->isHidden());
  // No second gauge or list was made.
  auto count = [](QObject& AParent, auto* AType) {
    int n = 0;
    for (QObject* child : AParent.children()) {
      n += dynamic_cast<decltype(AType)>(child) != nullptr ? 1 : 0;
    }
    return n;
  };
  // No gauge is left on the old parent and exactly one is on the view, so the handed-in one was
  // moved rather than a second made.
  EXPECT_EQ(count(elsewhere, static_cast<TAspectRotation*>(nullptr)), 0);
  EXPECT_EQ(count(view, static_cast<TAspectRotation*>(nullptr)), 1);
  EXPECT_EQ(count(view, static_cast<TPenMethodListView*>(nullptr)), 1);
  // The taken gauge reports as the classic one.
  gauge->OnChange(*gauge);
  EXPECT_EQ(brushReports, std::vector<TBrushControl>{TBrushControl::FAspRot});
}

TEST_F(ClassicOptionsTest, ControlsReportTheirIdentities) {
  auto controls = Make();
  ShowOnly(*controls, {K::FBtnToolAA, K::FBtnPresSize, K::BtnTransformApply, K::FBtnStop,
                       K::ComboOptGrabberSize});
  Click(controls->BtnToolAA());
  Click(controls->BtnPresSize());
  // The AA button toggles down on a click.
  EXPECT_TRUE(controls->BtnToolAA().GetDown());
  EXPECT_EQ(brushReports, (std::vector<TBrushControl>{TBrushControl::FBtnToolAA, TBrushControl::FBtnPresSize}));
  Click(controls->BtnTransformApply());
  Click(controls->BtnStop());
  // Buttons that are not brush controls report through OnControlEvent instead, in click order.
  EXPECT_EQ(controlReports, (std::vector<K>{K::BtnTransformApply, K::FBtnStop}));
  // A disabled control reports nothing.
  controls->SetControlEnabled(K::FBtnToolAA, false);
  Click(controls->BtnToolAA());
  EXPECT_EQ(brushReports.size(), 2u);
}

TEST_F(ClassicOptionsTest, TheSpaceBarNeverTogglesACheckBox) {
  auto controls = Make();
  ShowOnly(*controls, {K::CheckBSplineEnable});
  QCheckBox& box = controls->CheckBSplineEnable();
  view.activateWindow();
  box.setFocus();
  QApplication::processEvents();
  // Space is typed while the box has the focus; it must neither check the box nor report, while
  // the mouse click below does both.
  testsupport::TypeKey(box, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  EXPECT_FALSE(box.isChecked());
  EXPECT_TRUE(brushReports.empty());
  Click(box);
  EXPECT_TRUE(box.isChecked());
  EXPECT_EQ(brushReports, std::vector<TBrushControl>{TBrushControl::CheckBSplineEnable});
}

TEST_F(ClassicOptionsTest, EditsBindToTheirValueModels) {
  auto controls = Make();
  TNumMngr model;
  // 12.5 lies within -100..100, so the model accepts it and the bound edit then shows "12.5".
  ASSERT_TRUE(model.SetValues(12.5f, -100, 100));
  EXPECT_TRUE(controls->BindModel(K::EdtOptDatXRange, &model));
  EXPECT_EQ(controls->EdtOptDatXRange().Associate(), &model);
  EXPECT_EQ(controls->EdtOptDatXRange().text(), QStringLiteral("12.5"));
  // Binding fails with false for an id that is not a number edit.
  EXPECT_FALSE(controls->BindModel(K::BtnTransformApply, &model));
  // Binding nullptr unbinds and still counts as success.
  EXPECT_TRUE(controls->BindModel(K::EdtOptDatXRange, nullptr));
  EXPECT_EQ(controls->EdtOptDatXRange().Associate(), nullptr);
}

// The controls stay with the view when the layout object goes; they no
// longer report to it.
TEST_F(ClassicOptionsTest, ControlsOutliveTheLayoutObjectWithoutReporting) {
  // QPointer turns null if its widget is deleted, so the non-null check shows the view still owns
  // the controls after the layout object is gone; clicking them then reports to no one.
  auto controls = Make();
  ShowOnly(*controls, {K::FBtnPresDens, K::BtnMove});
  QPointer<QWidget> button = &controls->BtnPresDens();
  QPointer<QWidget> move = &controls->BtnMove();
  controls.reset();
  ASSERT_FALSE(button.isNull());
  Click(*button);
  Click(*move);
  EXPECT_TRUE(brushReports.empty());
  EXPECT_TRUE(controlReports.empty());
}

}  // namespace classicOptions_test
