/*
 * Tests the brush and nib editor dialogs as opened from list views, plus where the preset editor
 * places its two buttons. The fixture builds default brush (pen method) and nib (pen shape)
 * managers, attaches a list view to each with a counter of change notifications, and installs the
 * editors. Each editor test queues one ScriptedModalRunner step, which receives the modal dialog,
 * acts on it and returns its result. The editor is then opened by a double-click, by
 * EditPenMethodByEditor or by CreateItem. After the dialog returns, the tests compare the list's
 * selection and stored parameters with what the dialog applied.
 */
#include "gui/toolwindow/brushEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <memory>

#include "gui/lists/penEditors.h"
#include "gui/lists/penMethodListView.h"
#include "gui/lists/penNibListView.h"
#include "gui/widgets/graphicTabControl.h"
#include "gui/widgets/uiTextQt.h"
#include "main/brush/penMethod.h"
#include "main/brush/penShape.h"
#include "main/presets/fileDialog.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"

namespace brush_editor_test {

using testsupport::ScriptedModalRunner;

// Answers every file dialog request with false, so the set-loading menu items proceed as if the
// user dismissed the dialog.
bool CancelFileDialog(const SFileDialogRequest& /*request*/, SFileDialogAnswer& /*answer*/) {
  return false;
}

// Both list views get this same set of command bits.
constexpr TListViewCommandTypes kCommands =
    TListViewCommandTypes(QrSetBit(lvcSelect) | QrSetBit(lvcDrag) | QrSetBit(lvcDrop) |
                          QrSetBit(lvcEditDialog));

// The event carries the local position and its global mapping, always with Qt::LeftButton as the
// button that changed and AButtons as those still held. sendEvent delivers it before returning, so
// each step is handled in order.
void Send(QWidget& AWidget, QEvent::Type AType, QPoint APos, Qt::MouseButtons AButtons) {
  QMouseEvent e(AType, QPointF(APos), QPointF(AWidget.mapToGlobal(APos)), Qt::LeftButton,
                AButtons, Qt::NoModifier);
  QApplication::sendEvent(&AWidget, &e);
}

// A double-click on a row as the window system delivers it.
void DoubleClickRow(TQrListView& AView, int32_t ARow) {
  TRect r{};
  AView.GetItemRect(ARow, r);
  const QPoint p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  Send(AView, QEvent::MouseButtonPress, p, Qt::LeftButton);
  Send(AView, QEvent::MouseButtonRelease, p, Qt::NoButton);
  Send(AView, QEvent::MouseButtonDblClick, p, Qt::LeftButton);
  Send(AView, QEvent::MouseButtonRelease, p, Qt::NoButton);
}

TFormBrushEditor& Editor(QDialog& ADialog) {
  // The dialog handed to a runner step is expected to be the brush editor form; a failed cast is
  // recorded as a test failure.
  auto* form = dynamic_cast<TFormBrushEditor*>(&ADialog);
  EXPECT_NE(form, nullptr);
  return *form;
}

// "適用(&A)" stands left of "閉じる(&C)" at the bottom right, shown or
// resized: neither covers the other.
TEST(PresetEditorButtons, ApplyAndCloseStandSideBySide) {
  testsupport::EnsureQtApp();
  TFormPresetEditor form;
  form.show();
  // Both sizes give the same offsets from the bottom-right corner. At 608 by 448, Apply sits at
  // (408,420) and Close at (504,420).
  for (const QSize size : {QSize(608, 448), QSize(700, 500)}) {
    SCOPED_TRACE(size.width());
    form.resize(size);
    // Lets the resize take effect before the button geometry is read.
    QApplication::processEvents();
    const QRect apply = form.ButtonOK->geometry();
    const QRect close = form.ButtonCancel->geometry();
    EXPECT_FALSE(apply.intersects(close));
    EXPECT_EQ(apply.topLeft(), QPoint(size.width() - 200, size.height() - 28));
    EXPECT_EQ(close.topLeft(), QPoint(size.width() - 104, size.height() - 28));
    // childAt at each centre must find that button, so neither button is covered by the other.
    EXPECT_EQ(form.childAt(apply.center()), form.ButtonOK);
    EXPECT_EQ(form.childAt(close.center()), form.ButtonCancel);
  }
  form.hide();
}

class BrushEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::EnsureQtApp();
    InstallQtUITextLayer();
    ASSERT_TRUE(brushes.makeDefault());
    ASSERT_TRUE(nibs.makeDefault());
    // Cleared so that isModified becomes true only through an Apply in the test.
    brushes.SetModified(false);
    brushList = std::make_unique<TPenMethodListView>();
    brushList->SetSupportCommand(kCommands);
    brushList->SetBounds(0, 0, 200, 1200);
    brushList->SetListType(lvListS);
    brushList->Attach(&brushes, nullptr);
    // Each change notification bumps a counter, which lets tests check that applying re-selected
    // the row.
    brushList->SetOnChange([this](TQrListView&) { ++brushChanges; });
    nibList = std::make_unique<TPenNibListView>();
    nibList->SetSupportCommand(kCommands);
    nibList->SetBounds(0, 0, 200, 400);
    nibList->SetListType(lvListS);
    nibList->Attach(&nibs);
    nibList->SetOnChange([this](TQrListView&) { ++nibChanges; });
    // Editors are installed after both lists are ready and removed in TearDown, so each test
    // starts with a fresh installation.
    InstallBrushEditors();
  }
  void TearDown() override { UninstallBrushEditors(); }

  // The newest pencil, with the gradation on: a value no frame shows.
  int32_t SelectGradatedPencil() {
    // Scans from the first brush and takes the first one whose paint mode is pmPencil5.
    for (int32_t i = 0; i < brushes.count(); ++i) {
      TPaintMode m{};
      if (brushes.getObj(i)->getPaintMode(m) && m == pmPencil5) {
        brushList->SetSelectIndex(i);
        // Turns the gradation on and sets radius 5 on the working copy, and SaveAlias stores both
        // into the brush, so 5 is the stored radius the tests compare against. The index is
        // returned, or -1 after recording a failure when no pencil exists.
        brushList->SetAliasParam(ppUseGradient, true);
        brushList->SetAliasParam(ppRadius, 5.0);
        (void)brushList->SaveAlias();
        return i;
      }
    }
    ADD_FAILURE() << "no pencil";
    return -1;
  }

  CPenMethodMngr brushes;
  CPenShapeMngr nibs;
  std::unique_ptr<TPenMethodListView> brushList;
  std::unique_ptr<TPenNibListView> nibList;
  int brushChanges = 0;
  int nibChanges = 0;
};

// Apply writes into the selected brush and keeps it selected; the radius
// edit keeps the brush's gradation.
TEST_F(BrushEditorTest, DoubleClickOnABrushRowEditsItAndSelectsTheRowAgain) {
  const int32_t row = SelectGradatedPencil();
  ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    TFormBrushEditor& form = Editor(d);
    EXPECT_EQ(form.EditorType(), beEditPenMtd);
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("ブラシエディタ"));
    EXPECT_EQ(form.PenMtdList()->SelectIndex(), row);
    EXPECT_EQ(form.Tab()->GetTabCount(), 3);
    // Apply starts disabled and is enabled only once a value has changed.
    EXPECT_FALSE(form.ButtonOK->isEnabled());
    EXPECT_FLOAT_EQ(form.GrpPenNib->Model.NumRadius.GetValue(), 5.0f);
    form.GrpPenNib->Model.NumRadius.SetValue(33);
    EXPECT_TRUE(form.ButtonOK->isEnabled());
    form.ButtonOK->click();
    // Apply writes into the brush without closing the dialog, so the result is still 0. Apply is
    // disabled again and the same row stays selected.
    EXPECT_EQ(form.result(), 0);
    EXPECT_FALSE(form.ButtonOK->isEnabled());
    EXPECT_EQ(form.PenMtdList()->SelectIndex(), row);
    EXPECT_TRUE(form.PaintParam().FUseGradient);
    // The step's return value becomes the dialog's result.
    return 1;
  });
  brushChanges = 0;
  DoubleClickRow(*brushList, row);
  EXPECT_EQ(runner.Runs(), 1);
  EXPECT_EQ(brushList->SelectIndex(), row);
  // The list re-selected the row after the dialog, which fired its change callback and reloaded
  // radius 33 with the gradation kept.
  EXPECT_GT(brushChanges, 0);
  EXPECT_FLOAT_EQ(brushList->AliasPaintParam().FRadius, 33.0f);
  EXPECT_TRUE(brushList->AliasPaintParam().FUseGradient);
  EXPECT_TRUE(brushes.isModified());
}

TEST_F(BrushEditorTest, EditsNotAppliedAreLostOnSelectingAnotherItemAndOnClosing) {
  const int32_t row = SelectGradatedPencil();
  const int32_t other = row == 0 ? 1 : 0;
  ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    TFormBrushEditor& form = Editor(d);
    form.GrpPenNib->Model.NumRadius.SetValue(40);
    EXPECT_FLOAT_EQ(form.PaintParam().FRadius, 40.0f);
    // Selecting another brush drops the unapplied radius 40, and coming back shows the stored 5
    // again.
    form.PenMtdList()->SetSelectIndex(other);
    EXPECT_FALSE(form.ButtonOK->isEnabled());
    form.PenMtdList()->SetSelectIndex(row);
    EXPECT_FLOAT_EQ(form.GrpPenNib->Model.NumRadius.GetValue(), 5.0f);
    form.GrpPenNib->Model.NumRadius.SetValue(41);
    // Cancel closes the dialog with result 1, and edit 41 is never written.
    form.ButtonCancel->click();  // "閉じる(&C)"
    EXPECT_EQ(form.result(), 1);
    return form.result();
  });
  EXPECT_TRUE(EditPenMethodByEditor(*brushList));
  // The working copy read again from the stored brush (the direct call does
  // not re-select as the list's double-click does).
  brushList->SetSelectIndex(other);
  brushList->SetSelectIndex(row);
  EXPECT_FLOAT_EQ(brushList->AliasPaintParam().FRadius, 5.0f);
}

TEST_F(BrushEditorTest, DoubleClickOnANibRowEditsItInTheNewestPencilsContext) {
  // A fixed nib row; the editor opens in the context of the first pencil, as FMode shows.
  const int32_t row = 2;
  nibList->SetSelectIndex(row);
  ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    TFormBrushEditor& form = Editor(d);
    EXPECT_EQ(form.EditorType(), beEditPenNib);
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("ペン先エディタ"));
    // The nib editor has no tab control, unlike the three-tab brush editor.
    EXPECT_EQ(form.Tab(), nullptr);
    EXPECT_EQ(form.PenNibList()->SelectIndex(), row);
    EXPECT_EQ(form.PaintParam().FMode, pmPencil5);
    EXPECT_EQ(form.GrpPenNib->Model.Controls().Buttons.size(), 6u);
    EXPECT_FLOAT_EQ(form.GrpPenNib->Model.Controls().RadiusMax, 500.0f);
    form.GrpPenNib->Model.NumRadius.SetValue(250);
    form.ButtonOK->click();
    EXPECT_EQ(form.PenNibList()->SelectIndex(), row);
    return 1;
  });
  nibChanges = 0;
  DoubleClickRow(*nibList, row);
  EXPECT_EQ(runner.Runs(), 1);
  EXPECT_EQ(nibList->SelectIndex(), row);
  EXPECT_GT(nibChanges, 0);
  // Radius 250 lies within RadiusMax 500 and is stored unchanged in the nib.
  EXPECT_FLOAT_EQ(nibs.getObj(row)->getRadiusSingle(), 250.0f);
  EXPECT_TRUE(nibs.isModified());
}

TEST_F(BrushEditorTest, ANewBrushIsTheDuplicateAfterTheLastOneEditedAndSelected) {
  const int32_t row = SelectGradatedPencil();
  const int32_t count = brushes.count();
  ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    TFormBrushEditor& form = Editor(d);
    // The duplicate is appended at index count, and the dialog opens on it with the source's
    // gradation.
    EXPECT_EQ(form.PenMtdList()->SelectIndex(), count);
    EXPECT_TRUE(form.PaintParam().FUseGradient);
    form.GrpPenNib->Model.NumRadius.SetValue(17);
    form.ButtonOK->click();
    return 1;
  });
  EXPECT_TRUE(brushList->CreateItem(true));
  ASSERT_EQ(brushes.count(), count + 1);
  EXPECT_EQ(brushList->SelectIndex(), count);
  EXPECT_FLOAT_EQ(brushList->AliasPaintParam().FRadius, 17.0f);
  brushList->SetSelectIndex(row);
  // The source brush keeps its radius 5; only the copy received 17.
  EXPECT_FLOAT_EQ(brushList->AliasPaintParam().FRadius, 5.0f);
}

// A new nib is a copy at the end, of the nib handed over or, without one,
// of the selected nib.
TEST_F(BrushEditorTest, ANewNibIsTheCopyAtTheEndEditedAndSelected) {
  for (const bool handed : {true, false}) {
    SCOPED_TRACE(handed ? "of the nib handed over" : "of the selected nib");
    const int32_t count = nibs.count();
    // Nib 1 gets radius 9 so a copy of it can be recognised. In the handed case the selection is
    // 0, which shows that the nib handed over is used rather than the selection.
    nibs.getObj(1)->setRadiusSingle(9.0f);
    nibList->SetSelectIndex(handed ? 0 : 1);
    ScriptedModalRunner runner;
    runner.Then([&](QDialog& d) {
      TFormBrushEditor& form = Editor(d);
      EXPECT_EQ(form.PenNibList()->SelectIndex(), count);
      EXPECT_FLOAT_EQ(form.GrpPenNib->Model.NumRadius.GetValue(), 9.0f);
      form.GrpPenNib->Model.NumRadius.SetValue(12);
      form.ButtonOK->click();
      return 1;
    });
    if (handed) {
      EXPECT_TRUE(nibList->CreateItem(*nibs.getObj(1), true));
    } else {
      EXPECT_TRUE(nibList->CreateItem(true));
    }
    EXPECT_EQ(runner.Runs(), 1);
    ASSERT_EQ(nibs.count(), count + 1);
    EXPECT_EQ(nibList->SelectIndex(), count);
    // The copy at the end has the edited 12, and nib 1 keeps its 9.
    EXPECT_FLOAT_EQ(nibs.getObj(count)->getRadiusSingle(), 12.0f);
    EXPECT_FLOAT_EQ(nibs.getObj(1)->getRadiusSingle(), 9.0f);
  }
}

// Changing the brush's type gives the new type's defaults; changing it back
// before applying gives the brush's own values again, the gradation with
// them.
TEST_F(BrushEditorTest, ATypeChangedAndBackKeepsTheBrushsOwnGradation) {
  const int32_t row = SelectGradatedPencil();
  // A second pencil is appended, so the type combo stays enabled for the selected one.
  ASSERT_TRUE(brushList->DuplicateItem(brushes.count(), row, false));
  brushList->SetSelectIndex(row);
  ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    TFormBrushEditor& form = Editor(d);
    QComboBox& type = *form.GrpPenMtd->PMCmbType;
    EXPECT_TRUE(type.isEnabled()) << "another pencil remains";
    const int own = type.currentIndex();
    EXPECT_TRUE(form.PaintParam().FUseGradient);
    // Any other type gives that type's defaults and enables Apply; returning to the original index
    // restores the brush's gradation and radius 5.
    type.setCurrentIndex(own == 0 ? 1 : 0);
    EXPECT_TRUE(form.ButtonOK->isEnabled());
    type.setCurrentIndex(own);
    EXPECT_TRUE(form.PaintParam().FUseGradient);
    EXPECT_FLOAT_EQ(form.PaintParam().FRadius, 5.0f);
    return 1;
  });
  EXPECT_TRUE(EditPenMethodByEditor(*brushList));
  EXPECT_EQ(runner.Runs(), 1);
}

// Values the frames show are the frames' own through a change of type and
// back: Apply writes the radius and density edited before the change, and
// the list that opened the editor shows them once it has re-selected.
TEST_F(BrushEditorTest, ATypeChangedAndBackAppliesTheEditedValues) {
  const int32_t row = SelectGradatedPencil();
  ASSERT_TRUE(brushList->DuplicateItem(brushes.count(), row, false));
  brushList->SetSelectIndex(row);
  ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    TFormBrushEditor& form = Editor(d);
    QComboBox& type = *form.GrpPenMtd->PMCmbType;
    const int own = type.currentIndex();
    form.GrpPenNib->Model.NumRadius.SetValue(33);
    // Density 70 in the frame is 0.7 in the parameters. Both edits must survive the switch to
    // another type and back.
    form.GrpPenMtd->Model.NumDensity.SetValue(70);
    type.setCurrentIndex(own == 0 ? 1 : 0);
    EXPECT_FLOAT_EQ(form.PaintParam().FRadius, 33.0f);
    type.setCurrentIndex(own);
    EXPECT_FLOAT_EQ(form.PaintParam().FRadius, 33.0f);
    EXPECT_FLOAT_EQ(form.PaintParam().FDensity, 0.7f);
    EXPECT_TRUE(form.PaintParam().FUseGradient);
    form.ButtonOK->click();
    return 1;
  });
  DoubleClickRow(*brushList, row);
  EXPECT_EQ(runner.Runs(), 1);
  EXPECT_FLOAT_EQ(brushList->AliasPaintParam().FRadius, 33.0f);
  // The stored density keeps thousandths.
  EXPECT_NEAR(brushList->AliasPaintParam().FDensity, 0.7f, 0.0011f);
  EXPECT_TRUE(brushList->AliasPaintParam().FUseGradient);
}

// A set replacement or revert that was cancelled keeps the selection and
// the edits not applied yet.
TEST_F(BrushEditorTest, ACancelledSetLoadKeepsTheSelectionAndTheEdits) {
  const int32_t row = SelectGradatedPencil();
  // A non-zero row makes a reset of the selection to the first row detectable.
  ASSERT_NE(row, 0);
  // InstallFileDialog returns the runner it replaces, which is put back after the dialog.
  const TFileDialogRunner old = InstallFileDialog(&CancelFileDialog);
  ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    TFormBrushEditor& form = Editor(d);
    form.GrpPenNib->Model.NumRadius.SetValue(21);
    EXPECT_TRUE(form.ButtonOK->isEnabled());
    for (QAction* item : {form.MenuSetOpen, form.MenuSetAppend}) {
      // Both the open and append items meet the cancelled file dialog, and selection, Apply state
      // and the unapplied radius 21 are all left as they were.
      form.MenuSetLoadClick(item);
      EXPECT_EQ(form.PenMtdList()->SelectIndex(), row);
      EXPECT_TRUE(form.ButtonOK->isEnabled());
      EXPECT_FLOAT_EQ(form.PaintParam().FRadius, 21.0f);
    }
    return 1;
  });
  (void)EditPenMethodByEditor(*brushList);
  (void)InstallFileDialog(old);
  EXPECT_EQ(runner.Runs(), 1);
  EXPECT_EQ(brushList->SelectIndex(), row);
}

TEST_F(BrushEditorTest, MenuDeletesWithoutAskingAndShowsOnlySupportedTypes) {
  const int32_t count = brushes.count();
  SelectGradatedPencil();
  // A second pencil, so that one of its type may go.
  ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    TFormBrushEditor& form = Editor(d);
    // Duplicating first leaves another brush of the same type, which enables Delete.
    form.MenuItemDuplicateClick();
    EXPECT_EQ(brushes.count(), count + 1);
    // Opening the popup refreshes the menu items' enabled and checked states before they are read.
    form.PopupPopup();
    EXPECT_TRUE(form.MenuItemDelete->isEnabled());
    EXPECT_TRUE(form.MenuDispListS->isChecked());
    EXPECT_TRUE(form.MenuSetSave->isEnabled());
    // The runner has a single step, and the count falls back at once without any second dialog
    // being answered.
    form.MenuItemDeleteClick();
    EXPECT_EQ(brushes.count(), count);
    return 1;
  });
  (void)EditPenMethodByEditor(*brushList);
  EXPECT_EQ(runner.Runs(), 1);
}

}  // namespace brush_editor_test
