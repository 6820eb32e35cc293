// The tool window's document views joined up: the navigator takes the shown
// document's size and follows a canvas resize; an opacity drag in the layer
// view is one undoable change; the information view shows the colour under
// the cursor on the canvas; the zoom edit zooms the window; the ruler edit
// button goes through the tool change's ruler button.
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <memory>

#include "gui/toolwindow/classicOptions.h"
#include "gui/toolwindow/optBrushFrames.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/aspectRotationGauge.h"
#include "gui/widgets/glyphLabel.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/numEdit.h"
#include "gui/widgets/previewControl.h"
#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/windowInput.h"
#include "main/docwindow/windowView.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/documentViews.h"
#include "main/toolwindow/toolMode.h"
#include "toolWindowJoin.h"

namespace docViewsJoin_test {

class DocViewsJoinTest : public toolwindowjoin::ToolWindowJoinTest {
 protected:
  void SetUp() override {
    AppProfile().UseGrabCtrl = false;
    ToolWindowJoinTest::SetUp();
  }

  // The information view's value label at (x, y) of the panel.
  QString InfoText(int x, int y) const {
    for (QLabel* l : V().InfomationView().findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      if (l->geometry().contains(x, y)) return l->text();
    }
    return QStringLiteral("<none>");
  }
};

TEST_F(DocViewsJoinTest, TheNavigatorShowsTheOpenDocumentsSizeAndFollowsACanvasResize) {
  TPreviewControl& preview = V().Preview();
  OpenWindow(false);
  EXPECT_EQ(tool->DocViewsWindow(), tool->DocViews().Window());
  ASSERT_NE(tool->DocViewsWindow(), nullptr);
  EXPECT_EQ(preview.GetDisplaySize().x, 120);
  EXPECT_EQ(preview.GetDisplaySize().y, 90);
  EXPECT_EQ(preview.GetClientSize().x, 200);
  EXPECT_TRUE(V().EdtDispScale().isEnabled());
  // The document window tells the installed tool window its new size after
  // a canvas resize; another document's size is refused.
  EXPECT_TRUE(SetDisplaySize(*window->paper(), 300, 240));
  EXPECT_EQ(preview.GetDisplaySize().x, 300);
  EXPECT_EQ(preview.GetDisplaySize().y, 240);
  TPaper other;
  EXPECT_FALSE(SetDisplaySize(other, 10, 10));
  EXPECT_EQ(preview.GetDisplaySize().x, 300);
  // Unbound: the views go empty and the navigator is disabled.
  tool->SetWindow(nullptr);
  EXPECT_EQ(tool->DocViewsWindow(), nullptr);
  EXPECT_FALSE(V().EdtDispScale().isEnabled());
  // A freed tool window is no longer installed.
  FreeToolForm(tool);
  EXPECT_FALSE(SetDisplaySize(*window->paper(), 50, 50));
}

TEST_F(DocViewsJoinTest, AnOpacityDragInTheLayerViewIsOneUndoStep) {
  OpenWindow(false);
  TPaper& p = *window->paper();
  IDocViewsWindow& w = *tool->DocViewsWindow();
  ASSERT_TRUE(w.doLayerOpacity(p.ActiveLayer(), PercentToOpacity(40), false));
  tool->DocViews().UpdateLayerView();
  TNumEdit& edit = V().EdtLyrDens();
  ASSERT_NE(edit.Associate(), nullptr);
  EXPECT_EQ(edit.Associate()->GetValue(), 40.0f);
  EXPECT_EQ(edit.text(), QStringLiteral("40"));
  const bool couldUndo = window->canUndo();
  EXPECT_FALSE(couldUndo);

  QFocusEvent in(QEvent::FocusIn);
  QCoreApplication::sendEvent(&edit, &in);
  for (float v : {45.0f, 55.0f, 63.0f, 70.0f}) {
    edit.Associate()->SetValue(v);
    // Live: the layer shows each step, nothing recorded.
    EXPECT_EQ(p.getActiveLayerData()->Opacity(), PercentToOpacity(v)) << v;
  }
  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(&edit, &out);
  EXPECT_EQ(p.getActiveLayerData()->Opacity(), PercentToOpacity(70));
  ASSERT_TRUE(window->canUndo());
  udUpdateType ut{};
  ASSERT_TRUE(window->Undo(ut));
  // One step back is the opacity before the drag.
  EXPECT_EQ(p.getActiveLayerData()->Opacity(), PercentToOpacity(40));
  EXPECT_FALSE(window->canUndo());
}

// A left-button drag across the layer view's opacity label: the model moves
// with the pointer, the layer shows it live and the whole drag is one undo
// step; with label drags turned off in the preferences nothing moves.
TEST_F(DocViewsJoinTest, AnOpacityLabelDragIsOneUndoStepAndFollowsThePreference) {
  OpenWindow(false);
  TPaper& p = *window->paper();
  IDocViewsWindow& w = *tool->DocViewsWindow();
  ASSERT_TRUE(w.doLayerOpacity(p.ActiveLayer(), PercentToOpacity(40), false));
  tool->DocViews().UpdateLayerView();
  TQrGlyphLabel* label = nullptr;
  for (TQrGlyphLabel* l : V().LayerView().findChildren<TQrGlyphLabel*>(Qt::FindDirectChildrenOnly))
    if (l->geometry().contains(110, 10)) label = l;
  ASSERT_NE(label, nullptr);
  ASSERT_TRUE(label->isEnabled());
  const auto send = [&](QEvent::Type AType, int x, Qt::MouseButtons AButtons) {
    const QPointF at(x, 8);
    const Qt::MouseButton button = AType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(AType, at, label->mapToGlobal(at), button, AButtons, Qt::NoModifier);
    QCoreApplication::sendEvent(label, &e);
  };
  const auto drag = [&] {
    send(QEvent::MouseButtonPress, 2, Qt::LeftButton);
    send(QEvent::MouseMove, 12, Qt::LeftButton);
    const uint8_t live = p.getActiveLayerData()->Opacity();
    send(QEvent::MouseMove, 32, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 32, Qt::NoButton);
    return live;
  };
  const bool enabled = AppProfile().EnbLblDrag;
  AppProfile().EnbLblDrag = false;
  (void)drag();
  EXPECT_EQ(p.getActiveLayerData()->Opacity(), PercentToOpacity(40));
  EXPECT_FALSE(window->canUndo());

  AppProfile().EnbLblDrag = true;
  const uint8_t live = drag();
  AppProfile().EnbLblDrag = enabled;
  EXPECT_GT(live, PercentToOpacity(40)) << "the drag shows at once";
  const uint8_t dragged = p.getActiveLayerData()->Opacity();
  EXPECT_GT(dragged, live);
  EXPECT_EQ(dragged, PercentToOpacity(V().EdtLyrDens().Associate()->GetValue()));
  ASSERT_TRUE(window->canUndo());
  udUpdateType ut{};
  ASSERT_TRUE(window->Undo(ut));
  EXPECT_EQ(p.getActiveLayerData()->Opacity(), PercentToOpacity(40));
  EXPECT_FALSE(window->canUndo());
}

// The zoom factor reaches the nib gauge of the layout in use, and the brush
// outline the document window draws is the integer part of factor x radius,
// at least 1.
TEST_F(DocViewsJoinTest, TheZoomFactorReachesTheNibGaugeAndTheBrushOutline) {
  OpenWindow(false);
  TDocumentViewsState& views = tool->DocViews();
  const auto gauge = [&]() -> TAspectRotation& {
    return tool->ModeState().FUseOldOptionView()
               ? V().ClassicOptions().AspRot()
               : V().FrameOptBrush().frameBrushImage().aspRot();
  };
  views.SetDisplayScale(TDocViewSender::Window, 1.0f);
  const int32_t atOne = tool->GhostSize().x;
  ASSERT_GE(atOne, 1);
  views.SetDisplayScale(TDocViewSender::Window, 4.0f);
  EXPECT_EQ(gauge().GetDisplayScale(), 4.0f);
  EXPECT_EQ(tool->NibGaugeScale(), 4.0f);
  const sSize atFour = tool->GhostSize();
  EXPECT_EQ(atFour.x, atFour.y);
  EXPECT_GE(atFour.x, 4 * atOne);
  EXPECT_LE(atFour.x, 4 * atOne + 3);
  // The document window's view asks the tool window for it.
  EXPECT_EQ(static_cast<const IDrawWindowTools&>(*tool).GhostSize().x, atFour.x);
  // Far out the outline keeps one pixel.
  views.SetDisplayScale(TDocViewSender::Window, 0.03125f);
  EXPECT_EQ(gauge().GetDisplayScale(), 0.03125f);
  EXPECT_GE(tool->GhostSize().x, 1);
  EXPECT_LE(tool->GhostSize().x, std::max(1, atOne / 32 + 1));
}

TEST_F(DocViewsJoinTest, TheInformationViewShowsTheColourUnderTheCursorOnTheCanvas) {
  OpenWindow(false);
  // Nothing shown before the cursor is over the canvas.
  EXPECT_EQ(InfoText(60, 10), QString());
  const sFPos v = window->paperToView(sFPos{30.5f, 20.5f});
  window->Input().FormMouseMove(0, int32_t(v.x), int32_t(v.y));
  const SInfomationViewState& s = tool->DocViews().infomation();
  EXPECT_TRUE(s.ColorValid);
  EXPECT_EQ(InfoText(60, 10), QStringLiteral("255"));
  EXPECT_EQ(InfoText(60, 26), QStringLiteral("255"));
  EXPECT_EQ(InfoText(60, 42), QStringLiteral("255"));
  EXPECT_EQ(InfoText(60, 66), QString::fromStdString(s.PosX));
  EXPECT_FALSE(s.PosX.empty());
  // The selection numbers a rectangle drag reports.
  tool->UpdateInfomationViewOption(12, 34, iuoSelectStart);
  EXPECT_EQ(InfoText(160, 10), QStringLiteral("12.0"));
  EXPECT_EQ(InfoText(160, 24), QStringLiteral("34.0"));
  tool->SetWindow(nullptr);
  EXPECT_EQ(InfoText(60, 10), QString());
}

TEST_F(DocViewsJoinTest, TheZoomEditZoomsTheWindowAndTheWindowsZoomShowsInIt) {
  OpenWindow(false);
  TNumEdit& edit = V().EdtDispScale();
  ASSERT_NE(edit.Associate(), nullptr);
  edit.Associate()->SetValue(200);
  EXPECT_DOUBLE_EQ(window->zoom(), 2.0);
  // The window's own zoom comes back into the edit without going round.
  tool->SetDisplayScale(0.5);
  EXPECT_EQ(edit.Associate()->GetValue(), 50.0f);
  EXPECT_DOUBLE_EQ(window->zoom(), 2.0);
  // Clamped to 3.125 %.
  tool->SetDisplayScale(0.01);
  EXPECT_EQ(edit.Associate()->GetValue(), 3.125f);
}

TEST_F(DocViewsJoinTest, TheRulerEditButtonIsTheToolChangesRulerButton) {
  OpenWindow(false);
  const TToolDetail before = tool->ToolMode();
  // Without a ruler to show, editing ends as soon as it starts.
  V().BtnRuler().OnClick(V().BtnRuler());
  EXPECT_EQ(tool->ToolMode(), before);
  EXPECT_FALSE(tool->ModeState().GetToolButton(tkRuler).down);
  EXPECT_FALSE(V().BtnRuler().GetDown());
  // Editing as the ruler key leaves it: a transform about to start ends it
  // and the tool before comes back.
  V().BtnRuler().OnClick(V().BtnRuler());
  tool->ModeState().SetRulerEditModes(tdRuler, tskRuler);
  tool->ModeState().SetRulerButtonDown(true);
  tool->EndRulerEdit();
  EXPECT_EQ(tool->ToolMode(), before);
  EXPECT_FALSE(tool->ModeState().GetToolButton(tkRuler).down);
  EXPECT_FALSE(V().BtnRuler().GetDown());
  // Another tool chosen while editing ends it through the same handler.
  tool->ModeState().SetRulerEditModes(tdRuler, tskRuler);
  tool->ModeState().SetRulerButtonDown(true);
  ASSERT_TRUE(tool->SelectTool(tdEraser5));
  EXPECT_FALSE(tool->ModeState().GetToolButton(tkRuler).down);
  EXPECT_EQ(tool->ToolMode(), tdEraser5);
}

}  // namespace docViewsJoin_test
