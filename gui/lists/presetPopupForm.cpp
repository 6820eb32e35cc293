/*
 * A resizable pop-up that shows one preset list (brushes, nibs, swatches, gradients or tones) with
 * a close mark, a menu arrow and, for gradients and tones, a row of attribute controls above a
 * preview. The Create functions build a form, place a new list view bound to the owner's
 * collection, apply the stored view type and record the old index; the Destroy functions store the
 * list type and delete the form later. Relayout works out every rectangle from the window size,
 * the glyph width and the preview height, and runs on each resize. The menu's items are recomputed
 * from the list's abilities each time it opens, and settings per kind of list are loaded on show
 * and saved on hide.
 */
#include "gui/lists/presetPopupForm.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSizeGrip>
#include <QWheelEvent>
#include <algorithm>

#include "gui/base/messageBoxes.h"
#include "gui/base/qtKeys.h"
#include "gui/base/qtText.h"
#include "gui/base/ttcQt.h"
#include "gui/lists/gradientListView.h"
#include "gui/lists/penEditors.h"
#include "gui/lists/penMethodListView.h"
#include "gui/lists/penNibListView.h"
#include "gui/lists/swatchListView.h"
#include "gui/lists/toneListView.h"
#include "gui/widgets/glyphLabel.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/numPopupButton.h"
#include "gui/widgets/presetPreview.h"
#include "main/brush/penMethod.h"
#include "main/brush/penShape.h"
#include "main/presets/presetSetFile.h"
#include "main/shell/appProfile.h"
#include "main/system/appName.h"
#include "main/ui/appearance.h"

namespace {

constexpr int32_t kCloseKind = 6;  // the cross
constexpr int32_t kArrowKind = 1;  // down
// MenuArrowRect puts the arrow's top at this y, while the close mark's top is at 2.
constexpr int32_t kArrowTop = 20;

// PlaceList gives every hosted list only these commands: selection and the edit dialog.
constexpr TListViewCommandTypes kPopupCommands =
    TListViewCommandTypes(QrSetBit(lvcSelect) | QrSetBit(lvcEditDialog));

// One menu action: its item, its object name, its caption and whether a separator goes above it.
struct TMenuEntry {
  TPresetPopupMenuItem Item;
  const char* Name;
  const char* Caption;
  bool SeparatorBefore;
};

// Table order is menu order; BuildMenu stores each action in FItems under its Item, so each item
// appears once.
constexpr TMenuEntry kMenu[kPresetPopupMenuItemCount] = {
    {ppmItemAppend, "MenuItemAppend", "新規アイテム(&N)...", false},
    {ppmItemDuplicate, "MenuItemDuplicate", "アイテムを複製(&D)", false},
    {ppmItemDelete, "MenuItemDelete", "アイテムを削除(&R)...", false},
    {ppmItemEdit, "MenuItemEdit", "アイテムを編集(&E)...", true},
    {ppmDispAll, "MenuDispAll", "全てのアイテムを表示(&L)", true},
    {ppmDispText, "MenuDispText", "テキストを表示(&1)", true},
    {ppmDispIconS, "MenuDispIconS", "アイコン(小)を表示(&2)", false},
    {ppmDispIconM, "MenuDispIconM", "アイコンを表示(&3)", false},
    {ppmDispIconL, "MenuDispIconL", "アイコン(大)を表示(&4)", false},
    {ppmDispListS, "MenuDispListS", "リスト(小)を表示(&5)", false},
    {ppmDispListM, "MenuDispListM", "リストを表示(&6)", false},
    {ppmDispListL, "MenuDispListL", "リスト(大)を表示(&7)", false},
    {ppmPreviewHide, "MenuPreviewHide", "プレビューを隠す(&H)", true},
    {ppmPreviewS, "MenuPreviewS", "プレビュー(小)を表示(&P)", false},
    {ppmPreviewM, "MenuPreviewM", "プレビューを表示(&I)", false},
    {ppmPreviewL, "MenuPreviewL", "プレビュー(大)を表示(&W)", false},
    {ppmSetRevert, "MenuSetRevert", "セットを復帰(&V)...", true},
    {ppmSetAppend, "MenuSetAppend", "セットを追加(&A)...", false},
    {ppmSetSave, "MenuSetSave", "セットを保存(&S)...", false},
    {ppmSetOpen, "MenuSetOpen", "セットの置き換え(&O)...", false},
};

// The list type of a display item.
TListViewType DispType(TPresetPopupMenuItem AItem) {
  // ppmDispListL and any other item fall to the default and give lvListL.
  switch (AItem) {
    case ppmDispText: return lvText;
    case ppmDispIconS: return lvIconS;
    case ppmDispIconM: return lvIconM;
    case ppmDispIconL: return lvIconL;
    case ppmDispListS: return lvListS;
    case ppmDispListM: return lvListM;
    default: return lvListL;
  }
}

// AGroup and AAllUp go straight to the button; the row builders give the three gradient-type
// buttons group 320 and each other button a group of its own with AllowAllUp.
TQrGlyphButton* MakeGlyphButton(QWidget& AParent, TQrGlyphType AGlyph, int32_t AGroup,
                                bool AAllUp, const char* AHint) {
  auto* b = new TQrGlyphButton(&AParent);
  b->SetGlyphType(AGlyph);
  b->SetGroupIndex(AGroup);
  b->SetAllowAllUp(AAllUp);
  b->SetHint(QString::fromUtf8(AHint));
  return b;
}

TQrGlyphLabel* MakeGlyphLabel(QWidget& AParent, TQrGlyphType AGlyph, const char* AHint) {
  auto* l = new TQrGlyphLabel(&AParent);
  l->SetGlyphType(AGlyph);
  l->SetHint(QString::fromUtf8(AHint));
  return l;
}

// Values show as whole numbers through "%1.0f"; ACenterLine is passed on unchanged.
TNumLabelEditPopup* MakeNumEdit(QWidget& AParent, TNumMngr& AModel, bool ACenterLine,
                                const char* AHint) {
  auto* e = new TNumLabelEditPopup(&AParent);
  e->SetAssociate(&AModel);
  e->SetFormatString("%1.0f");
  e->SetCenterLine(ACenterLine);
  e->SetHint(QString::fromUtf8(AHint));
  return e;
}

// MakeNumber(1, 500, 1, true, 50) gives a range of 1 to 500 that starts and defaults at 1, steps
// by 1 and has centre 50.
std::unique_ptr<TNumMngr> MakeNumber(float AMin, float AMax, float AValue, bool AUseCenter,
                                     float ACenter) {
  auto n = std::make_unique<TNumMngr>();
  (void)n->SetValues(AValue, AMin, AMax);
  n->SetValueDefault(AValue);
  n->SetAmount(1);
  n->SetAmountLow(1);
  n->SetAmountHigh(1);
  n->SetUseCenter(AUseCenter);
  n->SetValueCenter(ACenter);
  return n;
}

// Places a control of the attribute row: x from ALeft to ARight, 2 to 18
// pixels below the list.
void PlaceRow(QWidget* AControl, int32_t ALeft, int32_t ARight, int32_t AListBottom) {
  // Null controls are skipped, so Relayout can place both the gradient and the tone rows while
  // only one kind exists.
  if (AControl != nullptr) AControl->setGeometry(ALeft, AListBottom + 2, ARight - ALeft, 16);
}

}  // namespace

// ---- Construction ----

TPresetPopupForm::TPresetPopupForm(QWidget* AOwner) : TListPopupForm(AOwner) {
  setWindowTitle(QStringLiteral("PresetPopupForm"));
  setMinimumSize(kMinClientWidth, kMinClientHeight);
  resize(kMinClientWidth, kMinClientHeight);
  setMouseTracking(true);
  // The size grip must exist before Relayout, which sets its geometry without a null check.
  FSizeGrip = new QSizeGrip(this);
  BuildMenu();
  Relayout();
}

TPresetPopupForm::~TPresetPopupForm() = default;

void TPresetPopupForm::BuildMenu() {
  // The menu belongs to the form; each action is also kept in FItems so PresetPopupMenuPopup can
  // update it.
  FMenu = new QMenu(this);
  for (const TMenuEntry& e : kMenu) {
    if (e.SeparatorBefore) FMenu->addSeparator();
    QAction* a = FMenu->addAction(QString::fromUtf8(e.Caption));
    a->setObjectName(QString::fromLatin1(e.Name));
    const TPresetPopupMenuItem item = e.Item;
    if (item >= ppmDispText && item <= ppmDispListL) a->setCheckable(true);
    if (item >= ppmPreviewHide && item <= ppmPreviewL) a->setCheckable(true);
    // Items go to their handler by enum range: item commands up to ppmItemEdit, then display
    // types, preview heights, and set commands from ppmSetRevert on.
    if (item <= ppmItemEdit) {
      QObject::connect(a, &QAction::triggered, this, [this, item] { MenuItemChange(item); });
    } else if (item >= ppmDispText && item <= ppmDispListL) {
      QObject::connect(a, &QAction::triggered, this, [this, item] { MenuDispChange(item); });
    } else if (item >= ppmPreviewHide && item <= ppmPreviewL) {
      QObject::connect(a, &QAction::triggered, this, [this, item] { MenuPreviewChange(item); });
    } else if (item >= ppmSetRevert) {
      QObject::connect(a, &QAction::triggered, this, [this, item] { MenuSetChange(item); });
    }
    FItems[item] = a;
  }
  // The show-all item stays hidden until PresetPopupMenuPopup shows it; its handler is added by
  // UseDispAll.
  FItems[ppmDispAll]->setCheckable(true);
  FItems[ppmDispAll]->setVisible(false);
  // Captions, enabled, visible and checked states are recomputed each time, just before the menu
  // shows.
  QObject::connect(FMenu, &QMenu::aboutToShow, this, [this] { PresetPopupMenuPopup(); });
}

void TPresetPopupForm::PlaceList(TQrListView& AList) {
  // The list is stored before Relayout so it gets its bounds in the same pass.
  FListView = &AList;
  AList.SetSupportCommand(kPopupCommands);
  Relayout();
  AList.show();
}

void TPresetPopupForm::UseDispAll(bool ADispAll) {
  FUseDispAll = true;
  FDispAll = ADispAll;
  // The show-all item flips the state its check mark shows.
  QObject::connect(FItems[ppmDispAll], &QAction::triggered, this, [this] {
    // The flag flips on each trigger, but only a pen method list acts on it.
    FDispAll = !FDispAll;
    if (auto* list = dynamic_cast<TPenMethodListView*>(FListView)) list->ShowAllMethods(FDispAll);
  });
}

void TPresetPopupForm::BuildGradientRow() {
  // FSupportPreview makes BottomRows reserve room for the attribute row and the preview.
  FSupportPreview = true;
  // The repeat count runs from 1 to 500 and starts at 1.
  FNumGradRep = MakeNumber(1, 500, 1, true, 50);
  FBtnGradLine = MakeGlyphButton(*this, qgGradLinear, 320, false, "線形グラデーション");
  FBtnGradLine->SetDown(true);
  FBtnGradRad = MakeGlyphButton(*this, qgGradRadial, 320, false, "放射系グラデーション");
  FBtnGradCir = MakeGlyphButton(*this, qgGradCircular, 320, false, "円形グラデーション");
  FBtnGradRet = MakeGlyphButton(*this, qgGradReturn, 321, true, "折り返して描画する");
  FLblGradRep = MakeGlyphLabel(*this, qgGradRepeat, "繰り返し回数");
  FEdtGradRep = MakeNumEdit(*this, *FNumGradRep, false, "繰り返し回数");
  FBtnGradInf = MakeGlyphButton(*this, qgGradInfinity, 322, true, "無限に繰り返す");
  FBtnGradRemind = MakeGlyphButton(*this, qgGradRemind, 323, true, "個別に設定を適用する");
  FGradPreview = new TGradientPreview(this);
  for (TQrGlyphButton* b :
       {FBtnGradLine, FBtnGradRad, FBtnGradCir, FBtnGradRet, FBtnGradInf, FBtnGradRemind}) {
    // Every gradient button and the repeat count feed one handler that writes all of them back
    // together.
    b->OnClick = [this](TItemPicker&) { GradAttrChange(); };
  }
  FNumGradRep->OnChange = [this](TNumMngr&) { GradAttrChange(); };
  // The window grows by kAttributeRows: the target is read before the minimum rises, because
  // raising the minimum may already grow the window.
  const int32_t target = height() + kAttributeRows;
  setMinimumHeight(minimumHeight() + kAttributeRows);
  resize(width(), target);
  Relayout();
  // The controls are filled from the list last, once they all exist.
  ReadGradAttr();
}

void TPresetPopupForm::BuildToneRow() {
  FSupportPreview = true;
  // Scale runs 1..200 around 100; the offsets start at 0..99 until ReadToneAttr sets their ranges
  // from the selected tone.
  FNumToneScl = MakeNumber(1, 200, 100, true, 100);
  FNumToneX = MakeNumber(0, 99, 0, false, 0);
  FNumToneY = MakeNumber(0, 99, 0, false, 0);
  FLblToneScl = MakeGlyphLabel(*this, qgZoom, "スケール");
  FEdtToneScl = MakeNumEdit(*this, *FNumToneScl, true, "スケール");
  FLblToneX = MakeGlyphLabel(*this, qgOffsetX, "右にずらす");
  FEdtToneX = MakeNumEdit(*this, *FNumToneX, false, "右にずらす");
  FLblToneY = MakeGlyphLabel(*this, qgOffsetY, "下にずらす");
  FEdtToneY = MakeNumEdit(*this, *FNumToneY, false, "下にずらす");
  FBtnToneInvert = MakeGlyphButton(*this, qgInvert, 330, true, "色調反転");
  FTonePreview = new TTonePreview(this);
  for (TNumMngr* n : {FNumToneScl.get(), FNumToneX.get(), FNumToneY.get()}) {
    n->OnChange = [this](TNumMngr&) { ToneAttrChange(); };
  }
  FBtnToneInvert->OnClick = [this](TItemPicker&) { ToneAttrChange(); };
  const int32_t target = height() + kAttributeRows;
  setMinimumHeight(minimumHeight() + kAttributeRows);
  resize(width(), target);
  Relayout();
  ReadToneAttr();
}

// ---- Layout ----

TPresetPopupKind TPresetPopupForm::Kind() const {
  // The class of the hosted list picks the kind, which chooses the settings slot, the delete
  // question and the set commands; a missing list gives ppkOther.
  if (dynamic_cast<TPenMethodListView*>(FListView) != nullptr) return ppkBrush;
  if (dynamic_cast<TPenNibListView*>(FListView) != nullptr) return ppkPenNib;
  if (dynamic_cast<TSwatchListView*>(FListView) != nullptr) return ppkSwatch;
  if (dynamic_cast<TGradientListView*>(FListView) != nullptr) return ppkGradient;
  if (dynamic_cast<TToneListView*>(FListView) != nullptr) return ppkTone;
  return ppkOther;
}

// ListRect leaves this width plus 4 pixels free on the right for the close mark and menu arrow.
int32_t TPresetPopupForm::GlyphWidth() const {
  return AppearanceManager().GetArrowImage(kCloseKind, gsNone).Width();
}

int32_t TPresetPopupForm::BottomRows() const {
  // The row of attribute controls (20), the preview's gap (4) and the
  // preview; hiding the preview takes the gap with it.
  return FSupportPreview ? 24 + PopupPreviewPixels(FPreviewHeight) : 0;
}

// Both sizes are clamped at 0, so a window smaller than the reserved parts gives an empty list
// rect.
QRect TPresetPopupForm::ListRect() const {
  return QRect(0, 0, std::max(width() - GlyphWidth() - 4, 0),
               std::max(height() - BottomRows(), 0));
}

QRect TPresetPopupForm::CloseMarkRect() const {
  const TMemoryGraphic& g = AppearanceManager().GetArrowImage(kCloseKind, gsNone);
  return QRect(width() - g.Width() - 2, 2, g.Width(), g.Height());
}

QRect TPresetPopupForm::MenuArrowRect() const {
  const TMemoryGraphic& g = AppearanceManager().GetArrowImage(kArrowKind, gsNone);
  return QRect(width() - g.Width() - 2, kArrowTop, g.Width(), g.Height());
}

void TPresetPopupForm::Relayout() {
  const QRect list = ListRect();
  if (FListView != nullptr) {
    FListView->SetBounds(list.left(), list.top(), list.width(), list.height());
  }
  // QRect::bottom() is top + height - 1, so adding 1 gives the first row below the list: a list
  // 200 high gives 200.
  const int32_t bottom = list.bottom() + 1;
  PlaceRow(FBtnGradLine, 2, 22, bottom);
  PlaceRow(FBtnGradRad, 22, 42, bottom);
  PlaceRow(FBtnGradCir, 42, 62, bottom);
  PlaceRow(FBtnGradRet, 66, 86, bottom);
  PlaceRow(FLblGradRep, 90, 106, bottom);
  PlaceRow(FEdtGradRep, 108, 145, bottom);
  PlaceRow(FBtnGradInf, 147, 167, bottom);
  PlaceRow(FBtnGradRemind, 171, 191, bottom);
  PlaceRow(FLblToneScl, 2, 18, bottom);
  PlaceRow(FEdtToneScl, 20, 57, bottom);
  PlaceRow(FLblToneX, 61, 77, bottom);
  PlaceRow(FEdtToneX, 79, 116, bottom);
  PlaceRow(FLblToneY, 120, 136, bottom);
  PlaceRow(FEdtToneY, 138, 175, bottom);
  PlaceRow(FBtnToneInvert, 179, 197, bottom);
  const int32_t pixels = PopupPreviewPixels(FPreviewHeight);
  for (QWidget* preview : {static_cast<QWidget*>(FGradPreview),
                           static_cast<QWidget*>(FTonePreview)}) {
    if (preview == nullptr) continue;
    // With pphNone the previews are hidden; otherwise they span the list's width and end 2 pixels
    // above the bottom.
    preview->setVisible(FPreviewHeight != pphNone);
    if (FPreviewHeight != pphNone) {
      preview->setGeometry(0, height() - 2 - pixels, list.width(), pixels);
    }
  }
  // The grip fills the column right of the list over the bottom 16 pixels.
  const int32_t gripWidth = width() - list.width();
  FSizeGrip->setGeometry(list.width(), height() - 16, gripWidth, 16);
  update();
}

void TPresetPopupForm::SetPreviewHeight(TPopupPreviewHeight Value) {
  if (Value == FPreviewHeight) return;
  // d is positive when the preview shrinks: going from a 64-pixel to a 32-pixel preview gives d =
  // 32, and both window and minimum lose 32.
  const int32_t d = PopupPreviewPixels(FPreviewHeight) - PopupPreviewPixels(Value);
  FPreviewHeight = Value;
  // The new value is stored even when the pixel heights match; then the layout needs no change.
  if (d == 0) return;
  // Raising the minimum may already grow the window: the target first.
  const int32_t target = height() - d;
  setMinimumHeight(minimumHeight() - d);
  resize(width(), target);
  Relayout();
}

void TPresetPopupForm::resizeEvent(QResizeEvent* Event) {
  TListPopupForm::resizeEvent(Event);
  Relayout();
}

// ---- Painting and the mouse ----

void TPresetPopupForm::paintEvent(QPaintEvent* /*Event*/) {
  // The frame is drawn on an offscreen surface and copied to the widget in one draw.
  TMemoryGraphic surface;
  if (!surface.SetSize(width(), height())) return;
  (void)surface.FillRectangle(sRect{0, 0, width(), height()}, SysColor32BtnFace, BlendCopy,
                              BlendCopy);
  const auto blend = [&](const QRect& r, const TMemoryGraphic& g) {
    (void)surface.BlendImage(r.left(), r.top(), g.Width(), g.Height(), g, 0, 0, LerpByteSingle,
                             BlendKeep);
  };
  blend(CloseMarkRect(), AppearanceManager().GetArrowImage(kCloseKind, FCloseState));
  // Without a menu the arrow is drawn disabled.
  blend(MenuArrowRect(),
        AppearanceManager().GetArrowImage(kArrowKind, FMenu != nullptr ? FArrowState : gsDisabled));
  QPainter painter(this);
  QtPainterDC dc(painter);
  (void)surface.Draw(dc, 0, 0, width(), height(), 0, 0);
}

void TPresetPopupForm::SetGlyphStates(TGlyphState ACloseState, TGlyphState AArrowState) {
  // A repaint is requested only when a state changes.
  if (ACloseState == FCloseState && AArrowState == FArrowState) return;
  FCloseState = ACloseState;
  FArrowState = AArrowState;
  update();
}

void TPresetPopupForm::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  SetGlyphStates(CloseMarkRect().contains(p) ? gsActive : gsNone,
                 MenuArrowRect().contains(p) ? gsActive : gsNone);
}

void TPresetPopupForm::leaveEvent(QEvent* Event) {
  TListPopupForm::leaveEvent(Event);
  SetGlyphStates(gsNone, gsNone);
}

void TPresetPopupForm::mousePressEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  // The press is remembered for any button; mouseReleaseEvent closes only when a left-button press
  // and its release both land on the close mark.
  FCloseDown = CloseMarkRect().contains(p);
  if (Event->button() != Qt::LeftButton || !MenuArrowRect().contains(p)) return;
  SetGlyphStates(FCloseState, gsNone);
  const QPoint at = mapToGlobal(MenuArrowRect().bottomLeft() + QPoint(0, 1));
  // exec runs a nested event loop in which a command can delete this form; the guard ends the
  // handler before any member is touched.
  QPointer<TPresetPopupForm> self(this);
  FMenuRunning = true;
  (void)FMenu->exec(at);
  if (self.isNull()) return;
  FMenuRunning = false;
}

void TPresetPopupForm::mouseReleaseEvent(QMouseEvent* Event) {
  const bool onClose = CloseMarkRect().contains(Event->position().toPoint());
  const bool closing = Event->button() == Qt::LeftButton && FCloseDown && onClose;
  FCloseDown = false;
  // Even a valid click on the close mark does nothing unless FState.Down is set.
  if (!closing || !FState.Down) return;
  FState.PopupResult = mrOk;
  ClosePopup();
}

void TPresetPopupForm::wheelEvent(QWheelEvent* Event) {
  // The wheel goes to the list; events it does not use are ignored and go on to the parent.
  if (FListView != nullptr &&
      FListView->Scroll(ShiftStateFromQt(Event->modifiers()), Event->angleDelta().y(),
                        Event->globalPosition().toPoint())) {
    Event->accept();
  } else {
    Event->ignore();
  }
}

void TPresetPopupForm::AppMessage(TAppMessage& Msg, bool& Handled) {
  // While the menu's nested loop runs, the base class's handling of application messages,
  // shortcuts and deactivation is skipped.
  if (FMenuRunning) return;
  TListPopupForm::AppMessage(Msg, Handled);
}

void TPresetPopupForm::AppShortCut(TAppMessage& Msg, bool& Handled) {
  if (FMenuRunning) return;
  TListPopupForm::AppShortCut(Msg, Handled);
}

void TPresetPopupForm::AppDeactivate() {
  if (FMenuRunning) return;
  TListPopupForm::AppDeactivate();
}

void TPresetPopupForm::showEvent(QShowEvent* Event) {
  TListPopupForm::showEvent(Event);
  // Settings are loaded on each show and saved on each hide, so each kind keeps its last type,
  // preview height and size.
  LoadSettings();
}

void TPresetPopupForm::hideEvent(QHideEvent* Event) {
  TListPopupForm::hideEvent(Event);
  SaveSettings();
}

// ---- Settings ----

void TPresetPopupForm::LoadSettings() {
  // Without a list-type slot or a list, nothing is loaded, not even the size.
  const TPresetPopupProfile slot = PresetPopupProfile(AppProfile(), Kind());
  if (slot.ListType == nullptr || FListView == nullptr) return;
  // The stored type is used only if PresetPopupTypeApplies finds it among the list's supported
  // types.
  if (PresetPopupTypeApplies(*slot.ListType, FListView->SupportType())) {
    FListView->SetListType(TListViewType(*slot.ListType));
  }
  TPopupPreviewHeight height = FPreviewHeight;
  // Only forms with a preview take a stored preview height, and only one that
  // PopupPreviewHeightFromStored accepts.
  if (FSupportPreview && slot.PreviewType != nullptr &&
      PopupPreviewHeightFromStored(*slot.PreviewType, height)) {
    SetPreviewHeight(height);
  }
  // The minimum size holds a missing or too small value up.
  resize(std::max(slot.Size->x, minimumWidth()), std::max(slot.Size->y, minimumHeight()));
}

void TPresetPopupForm::SaveSettings() {
  const TPresetPopupProfile slot = PresetPopupProfile(AppProfile(), Kind());
  if (slot.ListType == nullptr || FListView == nullptr) return;
  *slot.ListType = FListView->ListType();
  if (FSupportPreview && slot.PreviewType != nullptr) *slot.PreviewType = FPreviewHeight;
  *slot.Size = sSize{width(), height()};
}

// ---- Attributes ----

void TPresetPopupForm::GradAttrChange() {
  auto* list = dynamic_cast<TGradientListView*>(FListView);
  // FReading stops changes made while ReadGradAttr fills the controls, or while this store runs,
  // from being written back; the rollback clears it on every return.
  if (FReading || list == nullptr || FBtnGradLine == nullptr) return;
  const QScopedValueRollback reading(FReading, true);
  TGradAttrButtons b;
  b.Linear = FBtnGradLine->GetDown();
  b.Radial = FBtnGradRad->GetDown();
  b.Circular = FBtnGradCir->GetDown();
  b.Return = FBtnGradRet->GetDown();
  b.Infinity = FBtnGradInf->GetDown();
  b.Remind = FBtnGradRemind->GetDown();
  b.Repeat = FNumGradRep->GetValue();
  // The current gradient type is passed along with the button states to GradAttrFromButtons.
  list->StoreAliasAttributes(GradAttrFromButtons(b, list->LoadAliasAttributes().gradType));
}

void TPresetPopupForm::ReadGradAttr() {
  auto* list = dynamic_cast<TGradientListView*>(FListView);
  if (list == nullptr || FBtnGradLine == nullptr) return;
  const QScopedValueRollback reading(FReading, true);
  const SGradAttr a = list->LoadAliasAttributes();
  FNumGradRep->SetValue(float(a.gradRepCnt));
  FBtnGradInf->SetDown(a.gradRep == grEndless);
  // Only the button for the stored type is pressed; a type other than these three changes no type
  // button.
  if (a.gradType == gtLinear) FBtnGradLine->SetDown(true);
  if (a.gradType == gtRot) FBtnGradRad->SetDown(true);
  if (a.gradType == gtGrade) FBtnGradCir->SetDown(true);
  FBtnGradRet->SetDown(a.gradMap == gmReturn);
  // The remind button works only when the collection is not using its special gradient, and is
  // down only then and with enbAttr.
  const bool own = list->Manager() != nullptr && !list->Manager()->isUsingSpecialGrad();
  FBtnGradRemind->setEnabled(own);
  FBtnGradRemind->SetDown(own && a.enbAttr);
  if (FGradPreview != nullptr) FGradPreview->SetGradient(list->AliasGradient(), a);
}

void TPresetPopupForm::ToneAttrChange() {
  auto* list = dynamic_cast<TToneListView*>(FListView);
  if (FReading || list == nullptr || FNumToneX == nullptr) return;
  const QScopedValueRollback reading(FReading, true);
  // Offsets and scale are cut to integers before they go to the list.
  list->SetAliasAttr(TPoint{int32_t(FNumToneX->GetValue()), int32_t(FNumToneY->GetValue())},
                     int32_t(FNumToneScl->GetValue()), FBtnToneInvert->GetDown());
}

void TPresetPopupForm::ReadToneAttr() {
  auto* list = dynamic_cast<TToneListView*>(FListView);
  if (list == nullptr || FNumToneX == nullptr) return;
  const CPat8* tone = list->GetSelectItemRef();
  if (tone == nullptr) return;
  const QScopedValueRollback reading(FReading, true);
  sSize offsets{0, 0};
  tone->getOfsSize(offsets);
  // Zoom starts at 100..100 before getZoomRange fills it, and ToneScaleRange turns it into the
  // scale control's range.
  sRange zoom{100, 100};
  tone->getZoomRange(zoom);
  const sRange scale = ToneScaleRange(zoom);
  (void)FNumToneX->SetValues(float(tone->ofs.x), 0, float(std::max(offsets.x, 0)));
  (void)FNumToneY->SetValues(float(tone->ofs.y), 0, float(std::max(offsets.y, 0)));
  (void)FNumToneScl->SetValues(float(tone->zoom), float(scale.min), float(scale.max));
  FBtnToneInvert->SetDown(tone->Fnega);
  if (FTonePreview != nullptr) FTonePreview->SetTone(tone);
}

// ---- The menu ----

void TPresetPopupForm::PresetPopupMenuPopup() {
  // The menu's state comes from this query: the form's options, then what the list allows at its
  // end and at its selection.
  TPresetPopupMenuQuery q;
  q.Kind = Kind();
  q.UseDispAll = FUseDispAll;
  q.DispAll = FDispAll;
  q.SupportPreview = FSupportPreview;
  q.Preview = FPreviewHeight;
  if (TQrListView* list = FListView) {
    const int32_t last = list->GetItemCount();
    const int32_t sel = list->GetSelectIndex();
    // Put and duplicate are checked at the row after the last, because MenuItemChange duplicates
    // to the end.
    q.CanPut = list->CanPutItem(last);
    q.CanDuplicate = list->CanDuplicateItem(last, *list, sel);
    q.CanDelete = list->CanDeleteItem(sel);
    q.CanEdit = list->CanEditItem(sel);
    q.CanAppend = list->CanAppendItem(*list, sel);
    q.Modified = list->GetModified();
    q.Supported = list->SupportType();
    q.Type = list->ListType();
  }
  if (IPresetSetHost* host = PresetSetHost(); host != nullptr && host->HasSetCommands(q.Kind)) {
    const std::string path = host->SetPath(q.Kind);
    // A set file counts as present only when the host gives a non-empty path that PresetFileExists
    // finds.
    q.SetFileExists = !path.empty() && PresetFileExists(path);
  }
  const TPresetPopupMenuState m = PresetPopupMenuStates(q);
  const auto set = [&](TPresetPopupMenuItem AItem, const TPresetPopupMenuState::TItem& AState) {
    FItems[AItem]->setText(Utf8ToQString(AState.Caption));
    FItems[AItem]->setEnabled(AState.Enabled);
  };
  set(ppmItemAppend, m.Append);
  set(ppmItemDuplicate, m.Duplicate);
  set(ppmItemDelete, m.Delete);
  set(ppmItemEdit, m.Edit);
  set(ppmSetRevert, m.SetRevert);
  set(ppmSetAppend, m.SetAppend);
  set(ppmSetSave, m.SetSave);
  set(ppmSetOpen, m.SetOpen);
  // The show-all item is visible and checked as PresetPopupMenuStates decides.
  FItems[ppmDispAll]->setVisible(m.DispAllVisible);
  FItems[ppmDispAll]->setChecked(m.DispAllChecked);
  for (int32_t i = ppmDispText; i <= ppmDispListL; ++i) {
    const TListViewType t = DispType(TPresetPopupMenuItem(i));
    // The display items are looked up by their list type, through DispType.
    FItems[i]->setVisible(m.DispVisible[t]);
    FItems[i]->setChecked(m.DispChecked[t]);
  }
  for (int32_t i = ppmPreviewHide; i <= ppmPreviewL; ++i) {
    // The preview items are indexed by offset from ppmPreviewHide, the same offset
    // MenuPreviewChange turns into a height.
    FItems[i]->setVisible(m.PreviewVisible[i - ppmPreviewHide]);
    FItems[i]->setChecked(m.PreviewChecked[i - ppmPreviewHide]);
  }
}

void TPresetPopupForm::MenuItemChange(TPresetPopupMenuItem AItem) {
  if (FListView == nullptr) return;
  TQrListView& list = *FListView;
  // The selected row is read before any command runs and is used for edit, delete and duplicate.
  const int32_t index = list.GetSelectIndex();
  switch (AItem) {
    case ppmItemAppend: (void)list.CreateItem(true); break;
    case ppmItemEdit: (void)list.EditItemValue(index); break;
    case ppmItemDelete: {
      TMessageBoxRequest request;
      request.Kind = TMessageBoxKind::Confirmation;
      request.Caption = Utf8ToQString(ApplicationName);
      request.Text = Utf8ToQString(PresetPopupDeleteQuestion(Kind()));
      request.Buttons = mbYes | mbNo;
      request.Owner = this;
      // The message box is modal, so the form may be gone when it returns; then nothing is
      // deleted.
      QPointer<TPresetPopupForm> self(this);
      const TModalResult answer = MessageBoxes().Show(request);
      if (self.isNull() || answer != mrYes) return;
      (void)list.DeleteItem(index, true);
      break;
    }
    case ppmItemDuplicate:
      (void)list.DuplicateItem(list, list.GetItemCount(), index, true);
      break;
    default: break;
  }
}

void TPresetPopupForm::MenuDispChange(TPresetPopupMenuItem AItem) {
  if (FListView != nullptr) FListView->SetListType(DispType(AItem));
}

void TPresetPopupForm::MenuPreviewChange(TPresetPopupMenuItem AItem) {
  if (!FSupportPreview) return;
  // ppmPreviewHide maps to height 0 and each later preview item to the next height.
  SetPreviewHeight(TPopupPreviewHeight(AItem - ppmPreviewHide));
}

void TPresetPopupForm::MenuSetChange(TPresetPopupMenuItem AItem) {
  IPresetSetHost* host = PresetSetHost();
  const TPresetPopupKind kind = Kind();
  if (host == nullptr || FListView == nullptr || !host->HasSetCommands(kind)) return;
  QPointer<TPresetPopupForm> self(this);
  switch (AItem) {
    case ppmSetRevert: (void)host->LoadSet(kind, host->SetPath(kind), false); break;
    case ppmSetAppend: (void)host->LoadSetByDialog(kind, true); break;
    case ppmSetOpen: (void)host->LoadSetByDialog(kind, false); break;
    // Saving leaves the collection as it was, so there is nothing to reselect.
    case ppmSetSave: (void)host->SaveSetByDialog(kind); return;
    default: return;
  }
  // The collection may hold other items now: select what it calls current.
  if (self.isNull() || FListView == nullptr) return;
  (void)FListView->SelectItem(FListView->GetSelectIndex(), true);
}

// ---- The creators and destroyers ----

namespace {

// Frees the pop-up once control is back in the event loop (its close event
// comes from the pop-up itself) and clears the variable.
void ReleaseLater(std::unique_ptr<TListPopupForm>& AForm) {
  // release empties the unique_ptr at once, so AForm is null afterwards and Qt deletes the form
  // later.
  if (AForm) AForm.release()->deleteLater();
}

// The pop-up's list type into the preferences slot of its kind.
void KeepListType(std::unique_ptr<TListPopupForm>& AForm, TPresetPopupKind AKind) {
  if (!AForm || AForm->ListView() == nullptr) return;
  const TPresetPopupProfile slot = PresetPopupProfile(AppProfile(), AKind);
  if (slot.ListType != nullptr) *slot.ListType = AForm->ListView()->ListType();
}

void ApplyInitialType(TQrListView& AList, TPresetPopupKind AKind) {
  const TPresetPopupProfile slot = PresetPopupProfile(AppProfile(), AKind);
  // -1 stands for no stored type; PresetPopupInitialType picks a type the list supports.
  const int32_t stored = slot.ListType != nullptr ? *slot.ListType : -1;
  AList.SetListType(PresetPopupInitialType(AKind, stored, AList.SupportType()));
}

}  // namespace

std::unique_ptr<TListPopupForm> CreatePenMethodPopup(TPenMethodListView& AView,
                                                     CPenMethodMngr& AManager) {
  // An empty brush collection gets no pop-up, so the caller gets null.
  if (AManager.count() <= 0) return nullptr;
  auto form = std::make_unique<TPresetPopupForm>(&AView);
  auto* list = new TPenMethodListView(form.get());
  form->PlaceList(*list);
  // All methods are shown before Attach, and UseDispAll takes the list's resulting state for the
  // menu's check mark.
  list->ShowAllMethods(true);
  list->Attach(&AManager, AView.Stroke());
  TPaintMode mode;
  // The current brush's paint mode reaches the list only when getPaintMode gives one.
  if (const CPenMethodObj* current = AManager.getCurObj();
      current != nullptr && current->getPaintMode(mode)) {
    list->ChangePaintMode(mode);
  }
  form->UseDispAll(list->IsShowingAll());
  list->UpdateDisplayPosition(true);
  ApplyInitialType(*list, ppkBrush);
  // The owner restores a collection index.
  form->SetOldIndex(list->RowToIndex(list->GetSelectIndex()));
  // The height is the form's minimum plus 96.
  form->resize(form->width(), form->minimumHeight() + 96);
  return form;
}

std::unique_ptr<TListPopupForm> CreatePenNibPopup(TPenNibListView& AView, CPenShapeMngr& AManager,
                                                  CPenShapeObj& AAlias, int32_t ASelectIndex) {
  auto form = std::make_unique<TPresetPopupForm>(&AView);
  auto* list = new TPenNibListView(form.get());
  form->PlaceList(*list);
  // The working-nib setting is copied before Attach, so Attach counts rows as the owner does; the
  // owner's working nib is copied without selecting, and the owner's row then stays valid in this
  // list.
  list->EnableAlias(AView.UseAlias());
  list->Attach(&AManager);
  list->SetAlias(AAlias, false);
  list->SetSelectIndex(ASelectIndex);
  list->UpdateDisplayPosition(true);
  ApplyInitialType(*list, ppkPenNib);
  form->SetOldIndex(list->GetSelectIndex());
  return form;
}

void DestroyPenMethodPopup(std::unique_ptr<TListPopupForm>& AForm) {
  KeepListType(AForm, ppkBrush);
  ReleaseLater(AForm);
}

void DestroyPenNibPopup(std::unique_ptr<TListPopupForm>& AForm) {
  KeepListType(AForm, ppkPenNib);
  ReleaseLater(AForm);
}

std::unique_ptr<TPresetPopupForm> CreateSwatchPopup(TSwatchListView& AListView,
                                                    TSwatchMngr& AManager) {
  auto form = std::make_unique<TPresetPopupForm>(&AListView);
  auto* list = new TSwatchListView(form.get());
  form->PlaceList(*list);
  // Its edits take the owner's colour dialog and put colour.
  list->SetColorPickerDialog(AListView.ColorPickerDialog());
  list->SetOnPutItem(AListView.OnPutItem());
  list->Attach(&AManager);
  ApplyInitialType(*list, ppkSwatch);
  form->SetOldIndex(list->GetSelectIndex());
  return form;
}

// Only the form is released here; SaveSettings on hide has already stored its list type.
void DestroySwatchPopup(std::unique_ptr<TListPopupForm>& AForm) {
  ReleaseLater(AForm);
}

std::unique_ptr<TPresetPopupForm> CreateGradientPopup(TGradientListView& AListView,
                                                      CGradMngr& AManager) {
  auto form = std::make_unique<TPresetPopupForm>(&AListView);
  auto* list = new TGradientListView(form.get());
  form->PlaceList(*list);
  list->Attach(&AManager);
  ApplyInitialType(*list, ppkGradient);
  form->SetOldIndex(list->GetSelectIndex());
  // The attribute row is built after Attach, because ReadGradAttr reads the bound list's working
  // gradient.
  form->BuildGradientRow();
  return form;
}

void DestroyGradientPopup(std::unique_ptr<TListPopupForm>& AForm) {
  KeepListType(AForm, ppkGradient);
  ReleaseLater(AForm);
}

std::unique_ptr<TPresetPopupForm> CreateTonePopup(TToneListView& AListView, CToneMngr& AManager) {
  auto form = std::make_unique<TPresetPopupForm>(&AListView);
  auto* list = new TToneListView(form.get());
  form->PlaceList(*list);
  list->Attach(&AManager);
  ApplyInitialType(*list, ppkTone);
  form->SetOldIndex(list->GetSelectIndex());
  // The tone row comes after Attach, because ReadToneAttr reads the selected tone.
  form->BuildToneRow();
  return form;
}

void DestroyTonePopup(std::unique_ptr<TListPopupForm>& AForm) {
  KeepListType(AForm, ppkTone);
  ReleaseLater(AForm);
}
