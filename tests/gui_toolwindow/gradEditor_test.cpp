#include "gui/toolwindow/gradEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <memory>
#include <string>

#include "gui/lists/gradientListView.h"
#include "gui/toolwindow/colorCell.h"
#include "gui/toolwindow/colorPickerForm.h"
#include "gui/toolwindow/valueDialogs.h"
#include "gui/widgets/gradientEdit.h"
#include "main/brush/gradMngr.h"
#include "main/presets/fileDialog.h"
#include "main/ui/toolkitImages.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"
#include "support/windowInput.h"

namespace gradEditor_test {
namespace {

using testsupport::ScriptedModalRunner;

bool CancelFileDialog(const SFileDialogRequest& /*request*/, SFileDialogAnswer& /*answer*/) {
  return false;
}

const TGradEditorColors kColors{RGBToPickerColor(1, 0, 0), RGBToPickerColor(0, 0, 1)};

std::u16string NameOf(const CGradMngr& m, int32_t i) {
  return m.getGrad(i)->crsg->name;
}

int32_t StopsOf(const CGradMngr& m, int32_t i) {
  return m.getGrad(i)->crsg->getEnbNum();
}

QPoint RowCentre(TQrListView& view, int32_t i) {
  TRect r;
  view.GetItemRect(i, r);
  return QPoint(view.InnerRect().Left + (r.Left + r.Right) / 2,
                view.InnerRect().Top + (r.Top + r.Bottom) / 2);
}

void Mouse(QWidget& w, QEvent::Type type, QPoint p) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(p), QPointF(w.mapToGlobal(p)), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

// The tool window's gradation list over the default set, item 1 current,
// and the editor installed as the tool window installs it.
struct GradEditorForm : ::testing::Test {
  testsupport::QtAppFirst app;
  CGradMngr grads{false};
  QWidget top;
  TGradientListView* list = nullptr;
  ScriptedModalRunner runner;
  int listChanges = 0;

  void SetUp() override {
    if (!ToolkitImagesStarted()) (void)StartToolkitImages(nullptr);
    ASSERT_TRUE(grads.makeDefault());
    ASSERT_EQ(grads.count(), 4);
    top.setGeometry(100, 100, 300, 200);
    list = new TGradientListView(&top);
    list->SetBounds(10, 10, 200, 150);
    list->SetSupportCommand(TListViewCommandTypes(QrSetBit(lvcSelect) | QrSetBit(lvcEditDialog)));
    list->SetListType(lvListS);
    list->Attach(&grads);
    list->SetSelectIndex(1);
    list->SetOnChange([this](TQrListView&) { ++listChanges; });
    top.show();
    InstallGradientEditor([] { return kColors; });
  }
  void TearDown() override { UninstallGradientEditor(); }

  // A stop edit of the working gradation: the selected stop split in three
  // and the name changed.
  static void EditWorking(TFormGradEditor& f) {
    f.GradEdit().SetSelectIndex(0);
    f.ActSplitExecute(3);
    f.EdtName->setText(QString::fromUtf8("edited"));
  }
};

// A double-click on a gradation row runs the editor on that gradation
// (stops in the tool window's colours); afterwards the list selects the
// collection's current gradation again with notification.
TEST_F(GradEditorForm, DoubleClickOpensTheEditorAndReselectsTheRow) {
  int32_t openedOn = -1;
  QString caption;
  runner.Then([&](QDialog& d) {
    auto& form = dynamic_cast<TFormGradEditor&>(d);
    openedOn = form.GradList().SelectIndex();
    caption = form.windowTitle();
    EXPECT_EQ(form.EditorType(), geEditGrad);
    EXPECT_EQ(form.EdtName->text().toStdU16String(), NameOf(grads, 2));
    EXPECT_FALSE(form.ButtonOK->isEnabled());
    EXPECT_EQ(IsEqualPickerColor(form.GradEdit().Foreground, kColors.Foreground), 0);
    EXPECT_EQ(form.BoxFore1->Color().bgra(), MakeColor32(0, 0, 255, 255).bgra());
    EXPECT_EQ(form.BoxBack2->Color().bgra(), MakeColor32(255, 0, 0, 255).bgra());
    form.ButtonCancel->click();
    return int(mrOk);
  });
  const QPoint row = RowCentre(*list, 2);
  Mouse(*list, QEvent::MouseButtonPress, row);
  Mouse(*list, QEvent::MouseButtonRelease, row);
  ASSERT_EQ(list->SelectIndex(), 2);
  listChanges = 0;
  Mouse(*list, QEvent::MouseButtonDblClick, row);
  Mouse(*list, QEvent::MouseButtonRelease, row);
  EXPECT_EQ(runner.Runs(), 1);
  EXPECT_EQ(openedOn, 2);
  EXPECT_EQ(caption, QString::fromUtf8("グラデーションエディタ"));
  EXPECT_EQ(list->SelectIndex(), 2);
  EXPECT_GT(listChanges, 0) << "selected again with notification";

  // A gradation chosen in the editor is the current one afterwards.
  runner.Then([](QDialog& d) {
    dynamic_cast<TFormGradEditor&>(d).GradList().SetSelectIndex(0);
    return int(mrOk);
  });
  EXPECT_TRUE(list->EditItemValue(2));
  EXPECT_EQ(list->SelectIndex(), 0);

  // A new gradation is a copy after the last one, edited.
  runner.Then([&](QDialog& d) {
    openedOn = dynamic_cast<TFormGradEditor&>(d).GradList().SelectIndex();
    return int(mrOk);
  });
  EXPECT_TRUE(list->CreateItem(true));
  EXPECT_EQ(grads.count(), 5);
  EXPECT_EQ(openedOn, 4);
  EXPECT_EQ(list->SelectIndex(), 4);
}

// Apply writes the working gradation into the selected one and keeps the
// index; the set is marked modified and Apply is disabled again.
TEST_F(GradEditorForm, ApplyKeepsTheIndex) {
  TFormGradEditor form(grads, kColors);
  ASSERT_EQ(form.GradList().SelectIndex(), 1);
  const int32_t stops = StopsOf(grads, 1);
  grads.SetModified(false);
  EditWorking(form);
  EXPECT_TRUE(form.ButtonOK->isEnabled());
  EXPECT_EQ(StopsOf(grads, 1), stops) << "nothing written before Apply";
  form.ButtonOK->click();
  EXPECT_EQ(form.GradList().SelectIndex(), 1);
  EXPECT_EQ(grads.getCurIndex(), 1);
  EXPECT_EQ(StopsOf(grads, 1), stops + 2);
  EXPECT_EQ(NameOf(grads, 1), u"edited");
  EXPECT_TRUE(grads.isModified());
  EXPECT_TRUE(form.LblPath->GetModified());
  EXPECT_FALSE(form.ButtonOK->isEnabled());
  EXPECT_EQ(form.GradEdit().GetCount(), stops + 2);
}

// A set replacement or revert that was cancelled keeps the selection and
// the edits not applied yet.
TEST_F(GradEditorForm, ACancelledSetLoadKeepsTheSelectionAndTheEdits) {
  const TFileDialogRunner old = InstallFileDialog(&CancelFileDialog);
  TFormGradEditor form(grads, kColors);
  form.GradList().SetSelectIndex(2);
  EditWorking(form);
  ASSERT_TRUE(form.ButtonOK->isEnabled());
  for (const bool append : {false, true}) {
    SCOPED_TRACE(append);
    form.MenuSetLoadClick(false, append);
    EXPECT_EQ(form.GradList().SelectIndex(), 2);
    EXPECT_TRUE(form.ButtonOK->isEnabled());
    EXPECT_EQ(form.EdtName->text(), QString::fromUtf8("edited"));
  }
  (void)InstallFileDialog(old);
  EXPECT_EQ(grads.count(), 4);
}

// Edits that were not applied are lost on selecting another gradation and
// on closing the editor.
TEST_F(GradEditorForm, EditsNotAppliedAreLost) {
  const std::u16string name1 = NameOf(grads, 1);
  const int32_t stops1 = StopsOf(grads, 1);
  {
    TFormGradEditor form(grads, kColors);
    EditWorking(form);
    ASSERT_EQ(grads.getModifiedGrad()->crsg->getEnbNum(), stops1 + 2);
    form.GradList().SetSelectIndex(2);
    EXPECT_FALSE(form.ButtonOK->isEnabled());
    form.GradList().SetSelectIndex(1);
    EXPECT_EQ(form.EdtName->text().toStdU16String(), name1);
    EXPECT_EQ(form.GradEdit().GetCount(), stops1);
  }
  runner.Then([](QDialog& d) {
    EditWorking(dynamic_cast<TFormGradEditor&>(d));
    return int(mrOk);
  });
  EXPECT_TRUE(list->EditItemValue(1));
  EXPECT_EQ(NameOf(grads, 1), name1);
  EXPECT_EQ(StopsOf(grads, 1), stops1);
  EXPECT_TRUE(grads.getModifiedGrad()->crsg->compare(*grads.getGrad(1)->crsg))
      << "the working gradation is the stored one again";
}

// The panels follow the bar: a pair's second stop selects the first, the
// joined panel edits only the second stop, separating selects it.
TEST_F(GradEditorForm, JoinedPairPanels) {
  TFormGradEditor form(grads, kColors);
  TGradientEdit& bar = form.GradEdit();
  bar.SetSelectIndex(0);
  form.ActSplitExecute(3);  // stops 0, 1, 2, 3
  bar.SetSelectIndex(1);
  EXPECT_FALSE(form.BtnDisunion->isEnabled());
  EXPECT_TRUE(form.BtnUnionR->isEnabled());
  form.BtnUnionR->click();
  ASSERT_EQ(bar.GetUnion(1), geuRight);
  bar.SetSelectIndex(2);
  EXPECT_EQ(bar.GetSelectIndex(), 1);
  EXPECT_TRUE(form.Panel().Joined);
  EXPECT_TRUE(form.BtnDisunion->isEnabled());
  EXPECT_TRUE(form.RadRFore->isEnabled());

  TGradientEditPosType kind = gepCustom;
  form.RadRFore->setChecked(true);
  ASSERT_TRUE(bar.GetType(kind, 2));
  EXPECT_EQ(kind, gepForeground);
  ASSERT_TRUE(bar.GetType(kind, 1));
  EXPECT_EQ(kind, gepCustom) << "the selected stop stays as it was";
  EXPECT_FALSE(form.ColorCellR().isEnabled());
  // Fixed again: the stop takes the cell's colour, then the cell's choices.
  const TColor32 shown = PickerColorToColor32(form.ColorCellR().GetSelectColor(), 255);
  form.RadRFixed->setChecked(true);
  TColorPickerValue colour;
  ASSERT_TRUE(bar.GetType(kind, 2));
  EXPECT_EQ(kind, gepCustom);
  ASSERT_TRUE(bar.GetColor(colour, 2));
  EXPECT_EQ(PickerColorToColor32(colour, 255).bgra(), shown.bgra());
  ASSERT_TRUE(form.ColorCellR().isEnabled());
  form.ColorCellR().SetSelectColor(RGBToPickerColor(0, 1, 0));
  ASSERT_TRUE(bar.GetColor(colour, 2));
  EXPECT_EQ(PickerColorToColor32(colour, 255).bgra(), MakeColor32(0, 255, 0, 255).bgra());
  ASSERT_TRUE(bar.GetColor(colour, 1));
  EXPECT_NE(PickerColorToColor32(colour, 255).bgra(), MakeColor32(0, 255, 0, 255).bgra());

  form.NumROpaque.SetValue(40.0f);
  float opaque = 0;
  ASSERT_TRUE(bar.GetOpaque(opaque, 2));
  EXPECT_FLOAT_EQ(opaque, 0.4f);
  EXPECT_FLOAT_EQ(form.TrkROpaque().GetPosition(), 0.4f);

  form.BtnDisunion->click();
  EXPECT_EQ(bar.GetUnion(1), geuNone);
  EXPECT_EQ(bar.GetSelectIndex(), 2);
  EXPECT_FALSE(form.Panel().Joined);
  EXPECT_FALSE(form.RadRFore->isEnabled());
}

// The end stops cannot be moved; the left cell takes its colour through
// the colour dialog, which gives it to the selected stop.
TEST_F(GradEditorForm, EndStopsAndTheColourDialog) {
  TFormGradEditor form(grads, kColors);
  TGradientEdit& bar = form.GradEdit();
  bar.SetSelectIndex(bar.GetCount() - 1);
  EXPECT_FALSE(form.EdtPosition->isEnabled());
  EXPECT_FLOAT_EQ(form.NumPosition.ValueMin(), 100.0f);
  EXPECT_FLOAT_EQ(form.NumPosition.ValueMax(), 100.0f);

  bar.SetSelectIndex(0);
  form.RadLFixed->setChecked(true);
  ASSERT_TRUE(form.ColorCellL().isEnabled());
  runner.Then([](QDialog& d) {
    dynamic_cast<TColorPickerForm&>(d).EditSharp->setText(QStringLiteral("00FF00"));
    return int(mrOk);
  });
  form.show();
  testsupport::ClickAt(form, form.ColorCellL().mapToGlobal(QPoint(10, 8)));
  EXPECT_EQ(runner.Runs(), 1);
  TColorPickerValue colour;
  ASSERT_TRUE(bar.GetColor(colour, 0));
  EXPECT_EQ(PickerColorToColor32(colour, 255).bgra(), MakeColor32(0, 255, 0, 255).bgra());
  EXPECT_TRUE(form.ButtonOK->isEnabled());
}

// A type change while "固有設定" is clear changes the common attributes at
// once and leaves Apply as it was; ticked, it enables Apply.
TEST_F(GradEditorForm, AttributesCommonOrOwn) {
  TFormGradEditor form(grads, kColors);
  ASSERT_FALSE(form.ChkUnique->isChecked());
  form.CmbType->setCurrentIndex(1);
  SGradAttr common{};
  grads.GetCommonAttr(common);
  EXPECT_EQ(common.gradType, gtRot);
  EXPECT_FALSE(form.ButtonOK->isEnabled());

  form.ChkUnique->setChecked(true);
  EXPECT_TRUE(form.ButtonOK->isEnabled());
  form.NumRepeat.SetValue(2.5f);
  EXPECT_EQ(grads.getModifiedGrad()->attr.gradRepCnt, 3);
  EXPECT_TRUE(grads.getModifiedGrad()->attr.enbAttr);
}

// The split menu: counts past the 256 stops are disabled and the custom
// split asks at most the free room.
TEST_F(GradEditorForm, SplitMenuWithinTheStopLimit) {
  TFormGradEditor form(grads, kColors);
  TGradientEdit& bar = form.GradEdit();
  for (int32_t i = 0; bar.GetCount() < 250; ++i) {
    bar.SetSelectIndex((2 * i) % (bar.GetCount() - 1));
    form.ActSplitExecute(2);
  }
  bar.SetSelectIndex(0);
  form.UpdateActions();
  EXPECT_TRUE(form.ActSplitN[4]->isEnabled()) << "6";
  EXPECT_FALSE(form.ActSplitN[5]->isEnabled()) << "7";
  EXPECT_FALSE(form.ActSplitN[8]->isEnabled()) << "10";
  float offered = 0;
  runner.Then([&](QDialog& d) {
    auto& split = dynamic_cast<TFormSplit&>(d);
    offered = split.NumValue.ValueMax();
    split.NumValue.SetValue(6);
    return int(mrOk);
  });
  form.ActSplit->trigger();
  EXPECT_EQ(offered, 6.0f);
  EXPECT_EQ(bar.GetCount(), 255);
}

}  // namespace
}  // namespace gradEditor_test
