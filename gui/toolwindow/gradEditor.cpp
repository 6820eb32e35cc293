/*
 * A modal editor for the gradients of a CGradMngr collection. It pairs a list view over the
 * collection with a stop bar (TGradientEdit) and three groups of controls: attributes, the
 * selected stop, and that stop's joined partner. Every control reports to ValueChange. ValueChange
 * writes the change into the bar's model, rebuilds the panel state FPanel through GradEditChange,
 * then copies the bar's slots and the name back into the list's alias gradient and the preview. OK
 * stores that alias in the list. FValueUpdate is a re-entry guard: while it is true, every change
 * handler returns at once, so filling controls from code never feeds back into the model.
 * FDestroying silences the handlers during teardown. The entry points register a callback through
 * SetGradientEditor that builds the form and runs it modally.
 */
#include "gui/toolwindow/gradEditor.h"

#include <QPainter>
#include <QScopedValueRollback>
#include <QString>
#include <memory>
#include <new>
#include <utility>

#include "gui/lists/gradientListView.h"
#include "gui/toolwindow/colorCell.h"
#include "gui/toolwindow/valueDialogs.h"
#include "gui/widgets/gradientEdit.h"
#include "gui/widgets/presetPreview.h"
#include "main/brush/gradMngr.h"
#include "main/presets/gradSetFile.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/toolColorState.h"
#include "main/ui/appearance.h"

namespace {

QString Text(const char* AUtf8) {
  return QString::fromUtf8(AUtf8);
}

// The alpha channel is dropped, so the colour boxes always paint opaque.
QColor ToQColor(TColor32 C) {
  return QColor(C.r, C.g, C.b);
}

// A number with its edit: the range, value and format.
void FillNumber(TNumMngr& AModel, TNumEdit& AEdit, float AMin, float AMax, float AValue,
                const char* AFormat) {
  (void)AModel.SetValues(AValue, AMin, AMax);
  // The starting value is also recorded as the model's default; the step is 1 and no centre is
  // used.
  AModel.SetValueDefault(AValue);
  AModel.SetAmount(1);
  AModel.SetUseCenter(false);
  AEdit.SetFormatString(AFormat);
  // The edit is bound to the model, so it displays and changes this model's value within the range
  // set above.
  AEdit.SetAssociate(&AModel);
}

QLabel* NewLabel(QWidget* AParent, const char* AText, int AX, int AY, int AW) {
  auto* label = new QLabel(Text(AText), AParent);
  // Labels are always 16 high and are owned by AParent through Qt parentage, so callers may drop
  // the returned pointer.
  label->setGeometry(AX, AY, AW, 16);
  return label;
}

// The bar's position of a value in a range, and back.
float BarOf(const TNumMngr& AModel) {
  // Maps the value into 0..1. For example, a range of 0..100 with value 40 gives 0.4. An empty or
  // inverted span gives 0 instead of dividing by zero.
  const float span = AModel.ValueMax() - AModel.ValueMin();
  return span > 0.0f ? (AModel.GetValue() - AModel.ValueMin()) / span : 0.0f;
}

float ValueOfBar(const TNumMngr& AModel, float APosition) {
  // The inverse of BarOf, without clamping: position 0.4 in a 0..100 range gives 40.
  return AModel.ValueMin() + APosition * (AModel.ValueMax() - AModel.ValueMin());
}

}  // namespace

// ---- The colour box ----

TGradEditorColorBox::TGradEditorColorBox(QWidget* AParent)
    : QWidget(AParent), FColor(SysColor32BtnFace) {}

void TGradEditorColorBox::SetColor(TColor32 AColor) {
  // Comparing the packed bgra compares all four channels, alpha included, although painting
  // ignores alpha; an equal colour causes no repaint.
  if (AColor.bgra() == FColor.bgra()) return;
  FColor = AColor;
  update();
}

void TGradEditorColorBox::paintEvent(QPaintEvent* /*Event*/) {
  // Three nested fills draw a 1-pixel grey outline, a 1-pixel button-face gap, and the colour
  // inside. A 20 x 16 box shows a 16 x 12 colour area.
  QPainter p(this);
  const QRect r = rect();
  p.fillRect(r, ToQColor(SysColor32GrayText));
  p.fillRect(r.adjusted(1, 1, -1, -1), ToQColor(SysColor32BtnFace));
  p.fillRect(r.adjusted(2, 2, -2, -2), ToQColor(FColor));
}

// ---- Construction ----

TFormGradEditor::TFormGradEditor(CGradMngr& AManager, const TGradEditorColors& AColors,
                                 QWidget* AOwner)
    : TFormPresetEditor(AOwner),
      GrpGeneral(new QGroupBox(Text("一般"), this)),
      LblName(NewLabel(GrpGeneral, "名前(&N)", 8, 20, 64)),
      EdtName(new QLineEdit(GrpGeneral)),
      CmbType(new QComboBox(GrpGeneral)),
      ChkAround(new QCheckBox(Text("往復(&T)"), GrpGeneral)),
      EdtRepeat(new TNumEdit(GrpGeneral)),
      ChkInfinity(new QCheckBox(Text("無限(&I)"), GrpGeneral)),
      ChkUnique(new QCheckBox(Text("固有設定(&Q)"), GrpGeneral)),
      BoxGradEdit(new QWidget(this)),
      BtnFlip(new QPushButton(Text("位置を反転(&H)"), this)),
      BtnSplit(new QPushButton(Text("右の区間を分割"), this)),
      GrpPoint(new QGroupBox(Text("制御点"), this)),
      LblPosition(NewLabel(GrpPoint, "位置(&P)", 8, 20, 64)),
      EdtPosition(new TNumEdit(GrpPoint)),
      LblPositionUnit(NewLabel(GrpPoint, "%", 132, 20, 16)),
      BtnCenter(new QPushButton(Text("区間の中央に移動(&M)"), GrpPoint)),
      RadLFixed(new QRadioButton(Text("固定色(&F)"), GrpPoint)),
      RadLFore(new QRadioButton(Text("前景色(&O)"), GrpPoint)),
      RadLBack(new QRadioButton(Text("背景色(&B)"), GrpPoint)),
      BoxFore1(new TGradEditorColorBox(GrpPoint)),
      BoxBack1(new TGradEditorColorBox(GrpPoint)),
      EdtLOpaque(new TNumEdit(GrpPoint)),
      BtnUnionL(new QPushButton(Text("左と結合(&L)"), GrpPoint)),
      BtnUnionR(new QPushButton(Text("右と結合(&R)"), GrpPoint)),
      DropPosition(new TDropDownMenu(GrpPoint)),
      GrpUnion(new QGroupBox(Text("結合点"), this)),
      RadRFixed(new QRadioButton(Text("固定色(&X)"), GrpUnion)),
      RadRFore(new QRadioButton(Text("前景色(&G)"), GrpUnion)),
      RadRBack(new QRadioButton(Text("背景色(&K)"), GrpUnion)),
      BoxFore2(new TGradEditorColorBox(GrpUnion)),
      BoxBack2(new TGradEditorColorBox(GrpUnion)),
      EdtROpaque(new TNumEdit(GrpUnion)),
      BtnDisunion(new QPushButton(Text("結合解除(&D)"), GrpUnion)),
      DropColor(new TDropDownMenu(GrpUnion)),
      PopSplit(new QMenu(this)),
      PopPosition(new QMenu(this)),
      PopColor(new QMenu(this)),
      FGradMngr(AManager) {
  // The guard holds FValueUpdate true while the form is built, so the setup's own signals reach no
  // ValueChange work. On leaving the constructor it restores the value held before.
  const QScopedValueRollback building(FValueUpdate, true);
  setWindowTitle(Text("グラデーションエディタ"));

  // "一般"
  GrpGeneral->setGeometry(240, 8, 352, 104);
  // The buddy lets the label's & mnemonic move focus to the edit.
  LblName->setBuddy(EdtName);
  EdtName->setGeometry(76, 18, 264, 20);
  EdtName->setMaxLength(kGradEditorNameMax);
  NewLabel(GrpGeneral, "種類(&S)", 8, 46, 64)->setBuddy(CmbType);
  CmbType->setGeometry(76, 44, 120, 20);
  // The row order is the type index that CmbType->currentIndex hands to GradAttrFromControls, so
  // it must match that mapping.
  for (const char* row : {"線形", "放射形", "円形"}) CmbType->addItem(Text(row));
  ChkAround->setGeometry(212, 46, 128, 18);
  NewLabel(GrpGeneral, "回数(&E)", 8, 74, 64)->setBuddy(EdtRepeat);
  EdtRepeat->setGeometry(76, 72, 56, 20);
  NewLabel(GrpGeneral, "回", 136, 74, 16);
  // The repeat count runs from kGradEditorRepeatMin to kGradEditorRepeatMax, starts at 1, and
  // shows up to four significant digits.
  FillNumber(NumRepeat, *EdtRepeat, kGradEditorRepeatMin, kGradEditorRepeatMax, 1.0f, "%1.4g");
  ChkInfinity->setGeometry(156, 74, 64, 18);
  ChkUnique->setGeometry(232, 74, 108, 18);

  // The bar and its buttons.
  BoxGradEdit->setGeometry(240, 120, 352, 36);
  // The box only marks the bar's place. FGradEdit is created later at the same bounds (240, 120,
  // 352, 36).
  BoxGradEdit->hide();
  BtnFlip->setGeometry(284, 164, 136, 20);
  BtnSplit->setGeometry(420, 164, 136, 20);

  // "制御点"
  GrpPoint->setGeometry(240, 188, 352, 124);
  LblPosition->setBuddy(EdtPosition);
  EdtPosition->setGeometry(76, 18, 52, 20);
  // The position is shown in percent; ValueChange divides it by 100 before handing it to the
  // model.
  FillNumber(NumPosition, *EdtPosition, 0.0f, 100.0f, 0.0f, "%1.4g");
  BtnCenter->setGeometry(156, 18, 184, 20);
  RadLFixed->setGeometry(8, 44, 96, 18);
  RadLFore->setGeometry(8, 64, 96, 18);
  RadLBack->setGeometry(8, 84, 96, 18);
  // The toggled connections are made further down, so this initial tick reaches no handler.
  RadLFixed->setChecked(true);
  // The button group keeps the three sources exclusive and is owned by the group box.
  auto* leftSources = new QButtonGroup(GrpPoint);
  for (QRadioButton* r : {RadLFixed, RadLFore, RadLBack}) leftSources->addButton(r);
  BoxFore1->setGeometry(108, 64, 20, 16);
  BoxBack1->setGeometry(108, 84, 20, 16);
  NewLabel(GrpPoint, "不透明度(&T)", 140, 46, 72)->setBuddy(EdtLOpaque);
  EdtLOpaque->setGeometry(216, 44, 44, 20);
  NewLabel(GrpPoint, "%", 264, 46, 16);
  FillNumber(NumLOpaque, *EdtLOpaque, 0.0f, 100.0f, 100.0f, "%1.0f");
  BtnUnionL->setGeometry(140, 96, 96, 20);
  BtnUnionR->setGeometry(240, 96, 96, 20);
  DropPosition->setGeometry(330, 4, 11, 11);
  // The small drop-down at the group's top-right corner opens PopPosition, the copy and exchange
  // menu for the selected stop.
  DropPosition->SetPopupMenu(PopPosition);

  // "結合点"
  GrpUnion->setGeometry(240, 316, 352, 96);
  RadRFixed->setGeometry(8, 20, 96, 18);
  RadRFore->setGeometry(8, 40, 96, 18);
  RadRBack->setGeometry(8, 60, 96, 18);
  RadRFixed->setChecked(true);
  auto* rightSources = new QButtonGroup(GrpUnion);
  for (QRadioButton* r : {RadRFixed, RadRFore, RadRBack}) rightSources->addButton(r);
  BoxFore2->setGeometry(108, 40, 20, 16);
  BoxBack2->setGeometry(108, 60, 20, 16);
  NewLabel(GrpUnion, "不透明度(&Y)", 140, 22, 72)->setBuddy(EdtROpaque);
  EdtROpaque->setGeometry(216, 20, 44, 20);
  NewLabel(GrpUnion, "%", 264, 22, 16);
  FillNumber(NumROpaque, *EdtROpaque, 0.0f, 100.0f, 100.0f, "%1.0f");
  BtnDisunion->setGeometry(240, 68, 96, 20);
  DropColor->setGeometry(330, 4, 11, 11);
  DropColor->SetPopupMenu(PopColor);
  for (QWidget* w : std::initializer_list<QWidget*>{RadRFixed, RadRFore, RadRBack, BoxFore2,
                                                   BoxBack2, EdtROpaque, BtnDisunion, DropColor}) {
    // The partner controls start disabled; ShowPanel enables them only while the selected stop is
    // joined (FPanel.Joined).
    w->setEnabled(false);
  }

  // Menus and actions.
  static const char* const kSplitCaptions[] = {"&2", "&3", "&4", "&5", "&6",
                                               "&7", "&8", "&9", "1&0"};
  // Entry i splits into i + kGradEditorSplitMin parts. The caption table must be at least as long
  // as ActSplitN; with nine captions starting at "&2", index 0 gives 2 parts.
  for (int32_t i = 0; i < int32_t(ActSplitN.size()); ++i) {
    ActSplitN[size_t(i)] = PopSplit->addAction(Text(kSplitCaptions[i]));
    const int32_t parts = i + kGradEditorSplitMin;
    // The part count is captured by value, so each action keeps its own count.
    connect(ActSplitN[size_t(i)], &QAction::triggered, this, [this, parts] {
      ActSplitExecute(parts);
    });
  }
  PopSplit->addSeparator();
  ActSplit = PopSplit->addAction(Text("カスタム(&C)..."));
  // A count of 0 tells ActSplitExecute to ask for the count in a dialog.
  connect(ActSplit, &QAction::triggered, this, [this] { ActSplitExecute(0); });

  // Each row names the action member to fill, its menu, caption, target stop and direction, and
  // whether it exchanges or copies.
  struct TColorItem {
    QAction** Action;
    QMenu* Menu;
    const char* Caption;
    TGradColorTarget Target;
    bool FromRight;
    bool Exchange;
  };
  const TColorItem colorItems[] = {
      {&ActCopyL1, PopPosition, "左の色をコピー(&L)", TGradColorTarget::Selected, false, false},
      {&ActCopyR1, PopPosition, "右の色をコピー(&R)", TGradColorTarget::Selected, true, false},
      {&ActExchangeL1, PopPosition, "左の色と入れ替え(&E)", TGradColorTarget::Selected, false,
       true},
      {&ActExchangeR1, PopPosition, "右の色と入れ替え(&I)", TGradColorTarget::Selected, true,
       true},
      {&ActCopyL2, PopColor, "左の色をコピー(&L)", TGradColorTarget::Partner, false, false},
      {&ActCopyR2, PopColor, "右の色をコピー(&R)", TGradColorTarget::Partner, true, false},
      {&ActExchangeL2, PopColor, "左の色と入れ替え(&E)", TGradColorTarget::Partner, false, true},
      {&ActExchangeR2, PopColor, "右の色と入れ替え(&I)", TGradColorTarget::Partner, true, true},
  };
  for (const TColorItem& item : colorItems) {
    // Each menu gets its two copy items, a separator, then its two exchange items.
    if (item.Action == &ActExchangeL1 || item.Action == &ActExchangeL2) item.Menu->addSeparator();
    *item.Action = item.Menu->addAction(Text(item.Caption));
    // Target and direction are copied into locals so each lambda captures values, not the table,
    // which is a local array gone after the constructor.
    const TGradColorTarget target = item.Target;
    const bool fromRight = item.FromRight;
    if (item.Exchange) {
      connect(*item.Action, &QAction::triggered, this,
              [this, target, fromRight] { ActExchangeExecute(target, fromRight); });
    } else {
      connect(*item.Action, &QAction::triggered, this,
              [this, target, fromRight] { ActCopyExecute(target, fromRight); });
    }
  }
  ActUnionL = new QAction(Text("左と結合(&L)"), this);
  ActUnionR = new QAction(Text("右と結合(&R)"), this);
  ActDisunion = new QAction(Text("結合解除(&D)"), this);
  connect(ActUnionL, &QAction::triggered, this, [this] { ActUnionLExecute(); });
  connect(ActUnionR, &QAction::triggered, this, [this] { ActUnionRExecute(); });
  connect(ActDisunion, &QAction::triggered, this, [this] { ActDisunionExecute(); });
  // The buttons fire the same actions as the menus. The execute functions check their condition
  // again, so a trigger that is not allowed changes nothing.
  connect(BtnUnionL, &QPushButton::clicked, ActUnionL, &QAction::trigger);
  connect(BtnUnionR, &QPushButton::clicked, ActUnionR, &QAction::trigger);
  connect(BtnDisunion, &QPushButton::clicked, ActDisunion, &QAction::trigger);
  // The split menu opens on the press, not the click, so it drops down while the button is held.
  connect(BtnSplit, &QPushButton::pressed, this, [this] { BtnSplitMouseDown(); });
  connect(BtnCenter, &QPushButton::clicked, this, [this] { BtnCenterClick(); });
  connect(BtnFlip, &QPushButton::clicked, this, [this] { BtnFlipClick(); });
  for (QMenu* menu : {PopSplit, PopPosition, PopColor}) {
    // Enabled states are recomputed from the bar each time any of the three menus opens.
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
  }

  // 1. The stop bar with the drawing colours.
  FGradEdit = new TGradientEdit(this);
  FGradEdit->Foreground = AColors.Foreground;
  FGradEdit->Background = AColors.Background;
  FGradEdit->SetBounds(240, 120, 352, 36);
  // The bar's own edits take the GradEdit path of ValueChange. That path changes nothing in the
  // model but refreshes the panel and copies the bar back into the alias.
  FGradEdit->OnChange = [this] { ValueChange(TGradEditorSender::GradEdit); };

  // 2. The colour cells and boxes.
  FColorCellL = new TPickerColorCell(GrpPoint);
  FColorCellL->SetBounds(108, 44, 20, 16);
  FColorCellR = new TPickerColorCell(GrpUnion);
  FColorCellR->SetBounds(108, 20, 20, 16);
  // The two cells are set up alike; they differ only in parent and bounds.
  for (TPickerColorCell* cell : {FColorCellL, FColorCellR}) {
    cell->SetDrawInitialColor(false);
    cell->SetCallPickerDialog(true);
  }
  FColorCellL->OnChange = [this](TCustomColorCell&) { ValueChange(TGradEditorSender::LeftCell); };
  FColorCellR->OnChange = [this](TCustomColorCell&) {
    ValueChange(TGradEditorSender::RightCell);
  };
  // The partner cell stays disabled until a joined partner exists.
  FColorCellR->setEnabled(false);
  // The drawing colours are made fully opaque for the four boxes beside the foreground and
  // background radios.
  const TColor32 fore = PickerColorToColor32(AColors.Foreground, 255);
  const TColor32 back = PickerColorToColor32(AColors.Background, 255);
  BoxFore1->SetColor(fore);
  BoxFore2->SetColor(fore);
  BoxBack1->SetColor(back);
  BoxBack2->SetColor(back);

  // 3. The opacity bars; the second starts at 1.
  FTrkLOpaque = new TGraphicTrackbar(GrpPoint);
  FTrkLOpaque->setGeometry(140, 72, 200, 12);
  FTrkROpaque = new TGraphicTrackbar(GrpUnion);
  FTrkROpaque->setGeometry(140, 48, 200, 12);
  // Both bars start full, matching the opacity edits' starting value of 100.
  FTrkLOpaque->SetPosition(1.0f);
  FTrkROpaque->SetPosition(1.0f);
  FTrkROpaque->setEnabled(false);
  // A bar and its edit each update the other inside ValueChange's guard, so the pair cannot
  // ping-pong.
  FTrkLOpaque->OnChange = [this](QWidget&) { ValueChange(TGradEditorSender::LTrack); };
  FTrkROpaque->OnChange = [this](QWidget&) { ValueChange(TGradEditorSender::RTrack); };

  // The other controls report to ValueChange.
  connect(EdtName, &QLineEdit::textChanged, this, [this] { ValueChange(TGradEditorSender::Name); });
  connect(CmbType, &QComboBox::currentIndexChanged, this,
          [this] { ValueChange(TGradEditorSender::Type); });
  // Checkboxes and radios share one connection loop through this table.
  const std::pair<QAbstractButton*, TGradEditorSender> clicks[] = {
      {ChkAround, TGradEditorSender::Around},     {ChkInfinity, TGradEditorSender::Infinity},
      {ChkUnique, TGradEditorSender::Unique},     {RadLFixed, TGradEditorSender::RadLFixed},
      {RadLFore, TGradEditorSender::RadLFore},    {RadLBack, TGradEditorSender::RadLBack},
      {RadRFixed, TGradEditorSender::RadRFixed}, {RadRFore, TGradEditorSender::RadRFore},
      {RadRBack, TGradEditorSender::RadRBack},
  };
  for (const auto& [button, sender] : clicks) {
    // The sender is copied so the lambda captures it by value.
    const TGradEditorSender s = sender;
    // toggled fires for both ticking and unticking. Switching radios fires twice, once for the old
    // and once for the new; only the newly ticked radio passes the check below.
    connect(button, &QAbstractButton::toggled, this, [this, s, button](bool AChecked) {
      // A radio reports when it becomes ticked.
      if (qobject_cast<QRadioButton*>(button) != nullptr && !AChecked) return;
      ValueChange(s);
    });
  }
  // Number changes made from code while FValueUpdate is true, such as ShowPanel's SetValue, are
  // dropped by ValueChange's guard.
  NumRepeat.OnChange = [this](TNumMngr&) { ValueChange(TGradEditorSender::Repeat); };
  NumPosition.OnChange = [this](TNumMngr&) { ValueChange(TGradEditorSender::Position); };
  NumLOpaque.OnChange = [this](TNumMngr&) { ValueChange(TGradEditorSender::LOpaque); };
  NumROpaque.OnChange = [this](TNumMngr&) { ValueChange(TGradEditorSender::ROpaque); };

  // The set items.
  connect(MenuSetRevert, &QAction::triggered, this, [this] { MenuSetLoadClick(true, false); });
  connect(MenuSetAppend, &QAction::triggered, this, [this] { MenuSetLoadClick(false, true); });
  connect(MenuSetOpen, &QAction::triggered, this, [this] { MenuSetLoadClick(false, false); });
  connect(MenuSetSave, &QAction::triggered, this, [this] { MenuSetSaveClick(); });

  // 4. The list and the preview.
  FGradList = new TGradientListView(this);
  // The list takes over the geometry of the BoxListView placeholder.
  const QRect listBox = BoxListView->geometry();
  FGradList->SetBounds(listBox.x(), listBox.y(), listBox.width(), listBox.height());
  FGradList->SetSupportCommand(
      TListViewCommandTypes(QrSetBit(lvcSelect) | QrSetBit(lvcDrag) | QrSetBit(lvcDrop)));
  FGradList->SetListType(lvListS);
  // The list is attached to the collection here and detached in the destructor; the collection is
  // not owned.
  FGradList->Attach(&FGradMngr);
  FGradList->SetOnChange([this](TQrListView&) { ListViewChange(); });
  FGradPreview = new TGradientPreview(this);
  FGradPreview->setGeometry(BoxPreview->geometry());

  // 5. The current gradation selected again (which fills the controls).
  FValueUpdate = false;
  const int32_t current = FGradList->GetSelectIndex();
  if (FGradList->IsValidIndex(current)) {
    FGradList->SetSelectIndex(current);
  } else {
    // Without a valid selection, ListViewChange runs directly so the name edit and flip button are
    // still disabled when no alias exists.
    ListViewChange();
  }
  UpdatePathLabel();
}

TFormGradEditor::~TFormGradEditor() {
  // Set first, so any handler fired during teardown returns at once.
  FDestroying = true;
  // The list goes with the form; the collection outlives both.
  FGradList->SetOnChange(nullptr);
  (void)FGradList->Detach();
  // The bar is a child widget that Qt destroys after this body, so its callback is cleared now.
  FGradEdit->OnChange = nullptr;
}

// ---- Showing ----

void TFormGradEditor::ShowAttributes(const SGradAttr& AAttr) {
  // Runs only under FValueUpdate (from ListViewChange), so the setters below do not reach
  // ValueChange.
  const TGradEditorAttrControls c = GradAttrControls(AAttr);
  ChkUnique->setChecked(c.Unique);
  CmbType->setCurrentIndex(c.TypeIndex);
  ChkAround->setChecked(c.Around);
  ChkInfinity->setChecked(c.Infinity);
  NumRepeat.SetValue(c.Repeat);
}

// The reverse of ShowAttributes: control values go through GradAttrFromControls to form the
// attributes.
SGradAttr TFormGradEditor::AttributesFromControls() const {
  TGradEditorAttrControls c;
  c.TypeIndex = CmbType->currentIndex();
  c.Around = ChkAround->isChecked();
  c.Repeat = NumRepeat.GetValue();
  c.Infinity = ChkInfinity->isChecked();
  c.Unique = ChkUnique->isChecked();
  return GradAttrFromControls(c);
}

void TFormGradEditor::ShowWorkingInPreview() {
  const CGradObj* w = FGradList->AliasGradient();
  // Without an alias the preview gets nullptr and default attributes.
  FGradPreview->SetGradient(w, w != nullptr ? w->attr : SGradAttr{});
}

void TFormGradEditor::ShowPanel() {
  // Copies FPanel into the controls. The caller must hold FValueUpdate true, because setChecked
  // and SetValue fire change handlers.
  const TGradEditPanel& p = FPanel;
  for (QWidget* w : std::initializer_list<QWidget*>{LblPosition, EdtPosition, LblPositionUnit,
                                                   BtnCenter}) {
    w->setEnabled(p.PositionEnabled);
  }
  (void)NumPosition.SetValues(p.PositionValue, p.PositionMin, p.PositionMax);

  for (QWidget* w :
       std::initializer_list<QWidget*>{RadLFixed, RadLFore, RadLBack, EdtLOpaque, FTrkLOpaque}) {
    w->setEnabled(p.LeftEnabled);
  }
  // Values are written only for a valid panel; otherwise the controls keep their last values and
  // only their enabled states change.
  if (p.Valid) {
    NumLOpaque.SetValue(p.LeftOpaque);
    // Opacity percent becomes a bar position: 75 gives 0.75.
    FTrkLOpaque->SetPosition(p.LeftOpaque / 100.0f);
    (p.LeftSource == gepForeground   ? RadLFore
     : p.LeftSource == gepBackground ? RadLBack
                                     : RadLFixed)
        ->setChecked(true);
    FColorCellL->SetSelectColor(p.LeftColor);
  }
  FColorCellL->setEnabled(p.LeftCellEnabled);
  BtnUnionL->setEnabled(p.UnionLEnabled);
  BtnUnionR->setEnabled(p.UnionREnabled);

  for (QWidget* w : std::initializer_list<QWidget*>{DropColor, RadRFixed, RadRFore, RadRBack,
                                                   EdtROpaque, FTrkROpaque, BtnDisunion}) {
    w->setEnabled(p.Joined);
  }
  // Partner values are written only while joined, mirroring the enabled flags above.
  if (p.Joined) {
    NumROpaque.SetValue(p.RightOpaque);
    FTrkROpaque->SetPosition(p.RightOpaque / 100.0f);
    (p.RightSource == gepForeground   ? RadRFore
     : p.RightSource == gepBackground ? RadRBack
                                      : RadRFixed)
        ->setChecked(true);
    FColorCellR->SetSelectColor(p.RightColor);
  }
  FColorCellR->setEnabled(p.RightCellEnabled);
}

void TFormGradEditor::GradEditChange() {
  // GradEditPanelState derives the new panel from the bar and the previous panel. The guard nests
  // safely inside ValueChange's guard, whose value it restores.
  if (FDestroying) return;
  const QScopedValueRollback guard(FValueUpdate, true);
  FPanel = GradEditPanelState(*FGradEdit, FPanel);
  ShowPanel();
  UpdateActions();
}

void TFormGradEditor::UpdateActions() {
  const TGradientEditModel& m = *FGradEdit;
  // Each split count is enabled separately through GradSplitEnabled, again offset by
  // kGradEditorSplitMin.
  for (int32_t i = 0; i < int32_t(ActSplitN.size()); ++i) {
    ActSplitN[size_t(i)]->setEnabled(GradSplitEnabled(m, i + kGradEditorSplitMin));
  }
  ActSplit->setEnabled(GradCustomSplitEnabled(m));
  BtnSplit->setEnabled(GradCustomSplitEnabled(m));
  ActUnionL->setEnabled(m.CanUnionLeft(m.GetSelectIndex()));
  ActUnionR->setEnabled(m.CanUnionRight(m.GetSelectIndex()));
  ActDisunion->setEnabled(m.GetUnion(m.GetSelectIndex()) != geuNone);
  // The pair is scratch for the checks; only the returned bools are used. Each exchange item
  // follows its copy item because both need the same stop pair.
  TGradColorPair pair;
  ActCopyL1->setEnabled(GradColorPair(m, TGradColorTarget::Selected, false, pair));
  ActCopyR1->setEnabled(GradColorPair(m, TGradColorTarget::Selected, true, pair));
  ActExchangeL1->setEnabled(ActCopyL1->isEnabled());
  ActExchangeR1->setEnabled(ActCopyR1->isEnabled());
  ActCopyL2->setEnabled(GradColorPair(m, TGradColorTarget::Partner, false, pair));
  ActCopyR2->setEnabled(GradColorPair(m, TGradColorTarget::Partner, true, pair));
  ActExchangeL2->setEnabled(ActCopyL2->isEnabled());
  ActExchangeR2->setEnabled(ActCopyR2->isEnabled());
}

// ---- The list ----

void TFormGradEditor::ListViewChange() {
  // A change the editor's own edits caused is no new selection.
  if (FDestroying || FValueUpdate) return;
  // Without an alias, only the flip and name controls are disabled; the rest keep their state.
  CGradObj* w = FGradList->AliasGradient();
  BtnFlip->setEnabled(w != nullptr);
  LblName->setEnabled(w != nullptr);
  EdtName->setEnabled(w != nullptr);
  if (w == nullptr) return;
  ShowWorkingInPreview();
  {
    const QScopedValueRollback guard(FValueUpdate, true);
    // The bar loads a packed copy of the slot group. If packing fails, the method returns before
    // the controls are filled, and OK and the path label are left as they were.
    const std::unique_ptr<CColorSlotGroup> packed = w->crsg->makePacked();
    if (packed == nullptr) return;
    EdtName->setText(QString::fromStdU16String(packed->name));
    FGradEdit->SetColorSlotGroup(*packed);
    ShowAttributes(w->attr);
    // GradEditChange rebuilds the panel for the newly loaded bar.
    GradEditChange();
  }
  // A fresh selection has no edits to apply yet.
  ButtonOK->setEnabled(false);
  UpdatePathLabel();
}

// ---- Value changes ----

void TFormGradEditor::ValueChange(TGradEditorSender ASender) {
  if (FValueUpdate || FDestroying) return;
  const QScopedValueRollback guard(FValueUpdate, true);
  TGradientEditModel& m = *FGradEdit;
  // The stop edited is the panel's stop when the panel is valid, otherwise the bar's selection.
  // Without a join, partner is -1, and the right-side senders then change only their controls,
  // never the model. For example, with a valid panel where stop 2 is joined to stop 3, a
  // partner-cell colour goes to stop 3.
  const int32_t s = FPanel.Valid ? FPanel.Stop : m.GetSelectIndex();
  const int32_t partner = FPanel.Joined ? FPanel.Partner : -1;
  bool mayApply = true;
  using S = TGradEditorSender;
  switch (ASender) {
    case S::GradEdit:
    // Neither sender edits the model here; the name reaches the alias after the switch.
    case S::Name:
      break;
    case S::Position:
      (void)m.SetPosition(s, NumPosition.GetValue() / 100.0f);
      break;
    case S::LeftCell:
      (void)m.SetColor(FColorCellL->GetSelectColor(), s);
      break;
    case S::RadLFixed:
      // Choosing a fixed colour enables the cell, makes the stop custom, and reapplies the cell's
      // colour to it.
      FColorCellL->setEnabled(true);
      (void)m.SetType(gepCustom, s);
      (void)m.SetColor(FColorCellL->GetSelectColor(), s);
      break;
    case S::RadLFore:
    case S::RadLBack:
      FColorCellL->setEnabled(false);
      (void)m.SetType(ASender == S::RadLFore ? gepForeground : gepBackground, s);
      break;
    case S::LOpaque:
      // The edit's value is mirrored onto the bar: 40 in 0..100 gives 0.4, and the model gets the
      // same 0.4.
      FTrkLOpaque->SetPosition(BarOf(NumLOpaque));
      (void)m.SetOpaque(s, NumLOpaque.GetValue() / 100.0f);
      break;
    case S::LTrack:
      // The edit is set from the bar, and the model takes the bar's 0..1 position directly.
      NumLOpaque.SetValue(ValueOfBar(NumLOpaque, FTrkLOpaque->GetPosition()));
      (void)m.SetOpaque(s, FTrkLOpaque->GetPosition());
      break;
    case S::RightCell:
      if (partner >= 0) (void)m.SetColor(FColorCellR->GetSelectColor(), partner);
      break;
    case S::RadRFixed:
      FColorCellR->setEnabled(true);
      if (partner >= 0) {
        (void)m.SetType(gepCustom, partner);
        (void)m.SetColor(FColorCellR->GetSelectColor(), partner);
      }
      break;
    case S::RadRFore:
    case S::RadRBack:
      FColorCellR->setEnabled(false);
      if (partner >= 0) {
        (void)m.SetType(ASender == S::RadRFore ? gepForeground : gepBackground, partner);
      }
      break;
    case S::ROpaque:
      FTrkROpaque->SetPosition(BarOf(NumROpaque));
      if (partner >= 0) (void)m.SetOpaque(partner, NumROpaque.GetValue() / 100.0f);
      break;
    case S::RTrack:
      NumROpaque.SetValue(ValueOfBar(NumROpaque, FTrkROpaque->GetPosition()));
      if (partner >= 0) (void)m.SetOpaque(partner, FTrkROpaque->GetPosition());
      break;
    case S::Type:
    case S::Around:
    case S::Repeat:
    case S::Infinity:
    case S::Unique: {
      // Attribute senders store the attributes in the alias. GradAttrChangeNeedsApply decides
      // whether OK becomes enabled; every other sender enables it.
      const SGradAttr attr = AttributesFromControls();
      mayApply = GradAttrChangeNeedsApply(ASender == S::Unique, attr);
      FGradList->StoreAliasAttributes(attr);
      break;
    }
  }
  // The panel is rebuilt after every edit so the controls reflect the bar's new state.
  GradEditChange();
  if (mayApply) ButtonOK->setEnabled(true);
  // After each change the bar's slots and the name are copied into the alias, so the preview and
  // OK see the current edits.
  if (CGradObj* w = FGradList->AliasGradient()) {
    (void)FGradEdit->GetColorSlotGroup(*w->crsg);
    w->crsg->setName(EdtName->text().toStdU16String());
  }
  ShowWorkingInPreview();
}

// ---- Apply ----

void TFormGradEditor::ButtonOKClick() {
  if (FDestroying) return;
  // The base's OK handling runs before the alias is stored.
  TFormPresetEditor::ButtonOKClick();
  const CGradObj* w = FGradList->AliasGradient();
  bool applied = false;
  if (w != nullptr) {
    // The list's change report is the editor's own doing: the bar keeps its
    // selection.
    const QScopedValueRollback guard(FValueUpdate, true);
    // The alias is stored at the list's selected index; false means nothing was stored.
    applied = FGradList->SetItem(FGradList->GetSelectIndex(), *w);
  }
  FGradList->DrawItems();
  if (applied) {
    ButtonOK->setEnabled(false);
    // Only a stored change marks the collection as modified.
    FGradMngr.SetModified(true);
  } else {
    // Nothing changed: the collection is as it was and the edits stay to
    // be applied again.
    ButtonOK->setEnabled(w != nullptr);
  }
  UpdatePathLabel();
  ShowWorkingInPreview();
}

// ---- Stop commands ----

void TFormGradEditor::BtnSplitMouseDown() {
  if (!BtnSplit->isEnabled()) return;
  // Enabled states are refreshed for the current stop before the menu appears.
  UpdateActions();
  // The menu opens just below the button's bottom-left corner.
  PopSplit->popup(BtnSplit->mapToGlobal(QPoint(0, BtnSplit->height())));
}

void TFormGradEditor::ActSplitExecute(int32_t AParts) {
  TGradientEditModel& m = *FGradEdit;
  // A count of 0 asks through the dialog, seeded with kGradEditorSplitMin and capped at
  // GradSplitLimit. Cancelling changes nothing.
  if (AParts == 0) {
    if (!GradCustomSplitEnabled(m)) return;
    int32_t count = kGradEditorSplitMin;
    if (!ShowSplitDialog(count, GradSplitLimit(m))) return;
    AParts = count;
  }
  // Counts from the preset items and from the dialog are checked alike before the selected stop is
  // split.
  if (!GradSplitEnabled(m, AParts)) return;
  (void)m.Split(m.GetSelectIndex(), AParts);
}

void TFormGradEditor::ActUnionLExecute() {
  TGradientEditModel& m = *FGradEdit;
  // Unions are checked again before acting, so the button and menu paths behave alike.
  if (m.CanUnionLeft(m.GetSelectIndex())) (void)m.UnionLeft(m.GetSelectIndex());
}

void TFormGradEditor::ActUnionRExecute() {
  TGradientEditModel& m = *FGradEdit;
  if (m.CanUnionRight(m.GetSelectIndex())) (void)m.UnionRight(m.GetSelectIndex());
}

void TFormGradEditor::ActDisunionExecute() {
  TGradientEditModel& m = *FGradEdit;
  const int32_t s = m.GetSelectIndex();
  if (m.GetUnion(s) == geuNone) return;
  // DisUnion takes the left stop of the joined pair. For example, s = 4 joined left gives first =
  // 3; joined right gives first = 4. On success the selection moves to first + 1, the right stop
  // of the former pair.
  const int32_t first = m.GetUnion(s) == geuLeft ? s - 1 : s;
  if (m.DisUnion(first)) m.SetSelectIndex(first + 1);
}

void TFormGradEditor::BtnCenterClick() {
  TGradientEditModel& m = *FGradEdit;
  // The stop moves only while its position is editable.
  if (FPanel.PositionEnabled) (void)m.MoveCenter(m.GetSelectIndex());
}

void TFormGradEditor::BtnFlipClick() {
  if (FGradList->AliasGradient() == nullptr) return;
  // Flipping needs an alias to edit.
  FGradEdit->FlipPosition();
}

void TFormGradEditor::ActCopyExecute(TGradColorTarget ATarget, bool AFromRight) {
  TGradColorPair pair;
  // GradColorPair fills Dst and Src; when it returns false, nothing is copied.
  if (GradColorPair(*FGradEdit, ATarget, AFromRight, pair)) {
    (void)FGradEdit->CopyColor(pair.Dst, pair.Src);
  }
}

void TFormGradEditor::ActExchangeExecute(TGradColorTarget ATarget, bool AFromRight) {
  TGradColorPair pair;
  // The same pair rule as copying, but the two colours are swapped.
  if (GradColorPair(*FGradEdit, ATarget, AFromRight, pair)) {
    (void)FGradEdit->ExchangeColor(pair.Dst, pair.Src);
  }
}

// ---- Sets and the base's operations ----

void TFormGradEditor::MenuSetLoadClick(bool ARevert, bool AAppend) {
  // Revert reloads from the collection's last path; otherwise the dialog loads, appending when
  // AAppend is set.
  const bool loaded = ARevert
                          ? LoadGradMngr(FGradMngr, FGradMngr.getLastPath(), false, AppProfile())
                          : LoadGradMngrByDialog(FGradMngr, AAppend, AppProfile());
  ShowLoadedSet(loaded, AAppend);
}

void TFormGradEditor::MenuSetSaveClick() {
  (void)SaveGradMngrByDialog(FGradMngr);
  UpdatePathLabel();
}

TQrListView* TFormGradEditor::PresetListView() {
  return FGradList;
}

int32_t* TFormGradEditor::ListTypeSetting() {
  // The pointer goes into the application profile, so writes through it change the profile.
  return &AppProfile().EdtGradListType;
}

std::u16string TFormGradEditor::EditorSetPath() {
  // The last path is read as UTF-8 and returned in UTF-16.
  return QString::fromStdString(FGradMngr.getLastPath()).toStdU16String();
}

bool TFormGradEditor::EditorSetModified() {
  return FGradMngr.isModified();
}

// ---- Entry points ----

bool RunGradientEditor(TGradientListView& AListView, const TGradEditorColors& AColors) {
  CGradMngr* manager = AListView.Manager();
  // A list view without a collection opens no editor.
  if (manager == nullptr) return false;
  std::unique_ptr<TFormGradEditor> form;
  // Failing to allocate the form gives false instead of an exception.
  try {
    form = std::make_unique<TFormGradEditor>(*manager, AColors);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // True only when the dialog ends with OK; the form is freed when the function returns.
  return form->ShowModal() == mrOk;
}

void InstallGradientEditor(std::function<TGradEditorColors()> AColors) {
  (void)SetGradientEditor([colors = std::move(AColors)](TGradientListView& AListView) {
    // The colour provider is called on each run, so every opening sees the current colours. An
    // empty provider gives default colours.
    return RunGradientEditor(AListView, colors ? colors() : TGradEditorColors{});
  });
}

void InstallGradientEditor(const TToolColorState& AColors) {
  // AColors is captured by reference and must outlive the installation, that is, until
  // UninstallGradientEditor.
  InstallGradientEditor([&AColors] {
    return TGradEditorColors{AColors.ForegroundColor(), AColors.BackgroundColor()};
  });
}

void UninstallGradientEditor() {
  (void)SetGradientEditor({});
}
