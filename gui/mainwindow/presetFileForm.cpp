/*
 * Runs the preset file dialog: a page list of the preset kinds at the left and two sides, each
 * with a path label, a menu button, a list view and a preview. The form owns two collections of
 * every kind, one per side, and the constructor loads only the left ones from the application
 * profile's defaults. Picking a page calls setPresetType, whose createPage builds both sides' list
 * views and previews for that kind and attaches each view to its side's collection. Every list
 * change and every menu click runs listChange, which refreshes both previews and path labels. Both
 * menu buttons share one popup, which acts on the side recorded in FLastMenu by PrepareMenu when
 * it opens.
 */
#include "gui/mainwindow/presetFileForm.h"

#include <QFileInfo>
#include <QResizeEvent>
#include <QWheelEvent>
#include <new>

#include "gui/base/qtKeys.h"
#include "gui/lists/gradientListView.h"
#include "gui/lists/penMethodListView.h"
#include "gui/lists/penNibListView.h"
#include "gui/lists/swatchListView.h"
#include "gui/lists/toneListView.h"
#include "gui/widgets/presetPreview.h"
#include "main/brush/brushPreview.h"
#include "main/brush/gradMngr.h"
#include "main/brush/penMethod.h"
#include "main/brush/penShape.h"
#include "main/brush/toneMngr.h"
#include "main/presets/gradSetFile.h"
#include "main/presets/penPresets.h"
#include "main/presets/toneSetFile.h"
#include "main/raster/utfText.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/swatch.h"

namespace {

constexpr char kCaption[] = "プリセットファイルの編集";

// The page list at the left, then the two sides, each a path label with its
// menu button above the list and the preview; "閉じる" at the bottom right.
constexpr QRect kPageBox(8, 8, 112, 400);
// Left edge of each side, indexed by TSide.
constexpr int kSideLeft[2] = {128, 350};
constexpr int kPathTop = 8;
constexpr int kListTop = 30;
constexpr int kPreviewTop = 328;
constexpr int kSideWidth = 210;
// Offsets of the close button from the right and bottom edges, taken from the 576 x 448 start
// size: 104 and 30 pixels.
constexpr int kCloseRightGap = 576 - 472;
constexpr int kCloseBottomGap = 448 - 418;

// The list runs from y 30 to 321, leaving 7 pixels above the preview at 328.
QRect ListBox(int ASide) { return {kSideLeft[ASide], kListTop, kSideWidth, 291}; }
QRect PreviewBox(int ASide) { return {kSideLeft[ASide], kPreviewTop, kSideWidth, 80}; }

}  // namespace

TFormPresetFile::TFormPresetFile(QWidget* AOwner)
    : TDialogBaseForm(AOwner),
      TPresetSetMenu(this, "セットを保存(S)..."),
      LstPage(new QListWidget(this)),
      LblPathL(new TPathLabel(this)),
      MenuL(new TDropDownMenu(this)),
      BoxListViewL(new QWidget(this)),
      BoxPreviewL(new QWidget(this)),
      LblPathR(new TPathLabel(this)),
      MenuR(new TDropDownMenu(this)),
      BoxListViewR(new QWidget(this)),
      BoxPreviewR(new QWidget(this)) {
  setWindowTitle(QString::fromUtf8(kCaption));
  SetDialogMode(dmOK);
  ButtonOK->setText(QString::fromUtf8("閉じる"));
  resize(576, 448);

  LstPage->setGeometry(kPageBox);
  LstPage->setUniformItemSizes(true);
  // One page row per preset kind, in TPresetType order, so a row index equals a kind's value; the
  // currentRowChanged handler and setPresetType both rely on this.
  for (int32_t t = 0; t < kPresetTypeCount; ++t) {
    const std::string_view caption = PresetPageCaption(TPresetType(t));
    auto* item = new QListWidgetItem(
        QString::fromUtf8(caption.data(), qsizetype(caption.size())), LstPage);
    item->setSizeHint(QSize(kPageBox.width() - 4, 18));
  }
  TPathLabel* const labels[2] = {LblPathL, LblPathR};
  TDropDownMenu* const menus[2] = {MenuL, MenuR};
  QWidget* const lists[2] = {BoxListViewL, BoxListViewR};
  QWidget* const previews[2] = {BoxPreviewL, BoxPreviewR};
  // The Box widgets only mark places and stay hidden; createPage's real views and previews take
  // their rectangles from ListBox and PreviewBox.
  for (int s = 0; s < 2; ++s) {
    labels[s]->setGeometry(kSideLeft[s], kPathTop, kSideWidth - 14, 16);
    menus[s]->setGeometry(kSideLeft[s] + kSideWidth - 11, kPathTop + 3, 11, 11);
    // Both buttons open the same Popup, so the aboutToShow handler below must work out which side
    // it is for.
    menus[s]->SetPopupMenu(Popup);
    lists[s]->setGeometry(ListBox(s));
    lists[s]->hide();
    previews[s]->setGeometry(PreviewBox(s));
    previews[s]->hide();
  }

  for (TListViewType type : kDisplayTypes) DisplayAction(type)->setCheckable(true);
  // Disabled until PrepareMenu sets them for a side.
  for (QAction* item : {MenuItemDuplicate, MenuItemDelete, MenuSetRevert, MenuSetAppend,
                        MenuSetSave, MenuSetOpen})
    item->setEnabled(false);
  connect(Popup, &QMenu::triggered, this, [this](QAction* AItem) { MenuClick(AItem); });
  // The side is the one whose button is down; when neither is, PrepareMenu is not called and
  // FLastMenu keeps the side from the time before.
  connect(Popup, &QMenu::aboutToShow, this, [this] {
    if (MenuL->GetDown()) {
      PrepareMenu(sdLeft);
    } else if (MenuR->GetDown()) {
      PrepareMenu(sdRight);
    }
  });

  // Every collection exists before the first page is built, so attach always has one for either
  // side.
  for (int s = 0; s < 2; ++s) {
    FPenMtdMngrs[s] = std::make_unique<CPenMethodMngr>();
    FPenNibMngrs[s] = std::make_unique<CPenShapeMngr>();
    FSwatchMngrs[s] = std::make_unique<TSwatchMngr>();
    FGradMngrs[s] = std::make_unique<CGradMngr>(false);
    FToneMngrs[s] = std::make_unique<CToneMngr>();
  }
  (void)LoadDefaultPenMethodMngr(*FPenMtdMngrs[sdLeft], AppProfile(), true);
  (void)LoadDefaultPenShapeMngr(*FPenNibMngrs[sdLeft], AppProfile(), true);
  (void)FSwatchMngrs[sdLeft]->LoadDefault(true, AppProfile());
  (void)LoadDefaultGradMngr(*FGradMngrs[sdLeft], AppProfile(), true);
  (void)LoadDefaultToneMngr(*FToneMngrs[sdLeft], AppProfile(), true);

  // Set before the handler is connected, so this row change calls nothing; setPresetType then
  // builds the first page, and FType's start value of 0xFF ensures it is seen as a change.
  LstPage->setCurrentRow(0);
  setPresetType(ptPenMtd);
  connect(LstPage, &QListWidget::currentRowChanged, this, [this](int ARow) {
    // FSwitching is only read here. The range check drops the -1 the list reports when it has no
    // current row.
    if (!FSwitching && ARow >= 0 && ARow < kPresetTypeCount) setPresetType(TPresetType(ARow));
  });
}

TFormPresetFile::~TFormPresetFile() {
  // The views and previews go before the collections they show.
  for (TQrListView*& view : FListViews) {
    if (view == nullptr) continue;
    // detach clears the view's change callback and unbinds its collection before the view is
    // freed.
    detach(*view);
    delete view;
    view = nullptr;
  }
  for (TPresetPreview*& preview : FPreviews) {
    delete preview;
    preview = nullptr;
  }
}

// ---- The page

void TFormPresetFile::setPresetType(TPresetType AType) {
  // Choosing the current kind does nothing; a value at or past kPresetTypeCount is refused.
  if (AType == FType || int32_t(AType) >= kPresetTypeCount) return;
  const TPresetType old = FType;
  FType = AType;
  // createPage builds for FType, so the new kind is stored first and put back if the build fails.
  if (!createPage()) {
    // The previous page's lists and previews stay, with their kind.
    FType = old;
    return;
  }
  for (int s = 0; s < 2; ++s) {
    TQrListView* view = FListViews[s];
    // Each side's display mode comes from its last chosen one (lvListS at start), filtered for the
    // new kind by PresetFileListType.
    view->SetListType(PresetFileListType(FType, FLastListTypes[s]));
    (void)view->SelectItem(0, true);
  }
  // Runs after the selections so both previews show item 0.
  listChange();
  // Blocks currentRowChanged while the row is synced, so setPresetType is not entered again.
  const QSignalBlocker quiet(LstPage);
  LstPage->setCurrentRow(int(FType));
}

// Makes the list view class of the current kind; for an FType outside the five cases it returns
// null, which createPage counts as a failure.
std::unique_ptr<TQrListView> TFormPresetFile::createListView(TSide ASide) {
  std::unique_ptr<TQrListView> view;
  switch (FType) {
    case ptPenMtd: {
      auto v = std::make_unique<TPenMethodListView>(this);
      v->ShowAllMethods(true);
      view = std::move(v);
      break;
    }
    case ptPenNib: view = std::make_unique<TPenNibListView>(this); break;
    case ptSwatch: view = std::make_unique<TSwatchListView>(this); break;
    case ptGrad: view = std::make_unique<TGradientListView>(this); break;
    case ptTone: view = std::make_unique<TToneListView>(this); break;
  }
  if (!view) return view;
  // Select, drag and drop only; dragging and dropping is how items pass between the two sides.
  view->SetSupportCommand(TListViewCommandTypes(QrSetBit(lvcSelect) | QrSetBit(lvcDrag) |
                                                QrSetBit(lvcDrop)));
  // A start value; setPresetType sets each side's own mode right after createPage.
  view->SetListType(lvListM);
  const QRect box = ListBox(ASide);
  if (auto* swatches = dynamic_cast<TSwatchListView*>(view.get())) {
    swatches->SetBounds(box.x(), box.y(), box.width(), box.height());
  } else {
    view->SetBounds(box.x(), box.y(), box.width(), box.height());
  }
  // Binds the view to this side's collection of the current kind.
  attach(*view, ASide);
  return view;
}

void TFormPresetFile::attach(TQrListView& AView, TSide ASide) {
  // Dispatch by the view's class; a view of no listed class stays unbound. The pen method view
  // gets null as its second argument.
  if (auto* v = dynamic_cast<TPenMethodListView*>(&AView)) v->Attach(FPenMtdMngrs[ASide].get(), nullptr);
  else if (auto* v = dynamic_cast<TPenNibListView*>(&AView)) v->Attach(FPenNibMngrs[ASide].get());
  else if (auto* v = dynamic_cast<TSwatchListView*>(&AView)) v->Attach(FSwatchMngrs[ASide].get());
  else if (auto* v = dynamic_cast<TGradientListView*>(&AView)) v->Attach(FGradMngrs[ASide].get());
  else if (auto* v = dynamic_cast<TToneListView*>(&AView)) v->Attach(FToneMngrs[ASide].get());
}

void TFormPresetFile::detach(TQrListView& AView) {
  // The callback goes first, so the detach itself cannot trigger listChange.
  AView.SetOnChange(nullptr);
  if (auto* v = dynamic_cast<TPenMethodListView*>(&AView)) (void)v->Detach();
  else if (auto* v = dynamic_cast<TPenNibListView*>(&AView)) (void)v->Detach();
  else if (auto* v = dynamic_cast<TSwatchListView*>(&AView)) (void)v->Detach();
  else if (auto* v = dynamic_cast<TGradientListView*>(&AView)) (void)v->Detach();
  else if (auto* v = dynamic_cast<TToneListView*>(&AView)) (void)v->Detach();
}

// Same kind-to-class choice as createListView; null for an unknown FType.
std::unique_ptr<TPresetPreview> TFormPresetFile::createPreview(TSide ASide) {
  std::unique_ptr<TPresetPreview> preview;
  switch (FType) {
    case ptPenMtd: preview = std::make_unique<TBrushStrokePreview>(this); break;
    case ptPenNib: preview = std::make_unique<TPenNibPreview>(this); break;
    case ptSwatch: preview = std::make_unique<TSwatchPreview>(this); break;
    case ptGrad: preview = std::make_unique<TGradientPreview>(this); break;
    case ptTone: preview = std::make_unique<TTonePreview>(this); break;
  }
  if (preview) preview->setGeometry(PreviewBox(ASide));
  return preview;
}

// All four new widgets are built before any old one is touched, so a failure leaves the shown page
// as it was.
bool TFormPresetFile::createPage() {
  std::unique_ptr<TQrListView> views[2];
  std::unique_ptr<TPresetPreview> previews[2];
  try {
    for (int s = 0; s < 2; ++s) {
      views[s] = createListView(TSide(s));
      // A missing left view stops the loop, so no right view is made for nothing.
      if (!views[s]) break;
    }
    if (views[sdLeft] && views[sdRight]) {
      for (int s = 0; s < 2; ++s) previews[s] = createPreview(TSide(s));
    }
  } catch (const std::bad_alloc&) {
  }
  if (!views[sdLeft] || !views[sdRight] || !previews[sdLeft] || !previews[sdRight]) {
    // The new views already attached are unbound before their unique_ptrs free them, so no
    // collection stays bound to a deleted view.
    for (auto& view : views)
      if (view) detach(*view);
    return false;
  }
  for (int s = 0; s < 2; ++s) {
    if (FListViews[s] != nullptr) {
      // Cleared because a new view may be allocated at the freed address, which would make SideOf
      // take a stale FLastMenu for a live side.
      if (FLastMenu == FListViews[s]) FLastMenu = nullptr;
      detach(*FListViews[s]);
      delete FListViews[s];
    }
    FListViews[s] = views[s].release();
    // The callback is set only once the view is installed, so building and first selection fire
    // nothing.
    FListViews[s]->SetOnChange([this](TQrListView&) { listChange(); });
    FListViews[s]->show();
    // Null on the first page, when there is nothing to delete.
    delete FPreviews[s];
    FPreviews[s] = previews[s].release();
    FPreviews[s]->show();
  }
  return true;
}

// ---- The sides

int TFormPresetFile::SideOf(const TQrListView* AView) const {
  if (AView == nullptr) return -1;
  if (AView == FListViews[sdLeft]) return sdLeft;
  if (AView == FListViews[sdRight]) return sdRight;
  return -1;
}

// Both sides are refreshed whichever view reported the change.
void TFormPresetFile::listChange() {
  showSide(sdLeft);
  showSide(sdRight);
}

void TFormPresetFile::showSide(TSide ASide) {
  TQrListView* view = FListViews[ASide];
  TPresetPreview* preview = FPreviews[ASide];
  if (view != nullptr && preview != nullptr) {
    // With no items the pen method preview keeps its last picture, while the other kinds show a
    // neutral value: white, no nib shape, no gradient or no tone.
    const bool empty = view->ItemCount() == 0;
    if (auto* v = dynamic_cast<TPenMethodListView*>(view)) {
      // These downcasts hold because createPage always pairs a view and a preview of the same kind
      // on each side.
      if (!empty) static_cast<TBrushStrokePreview*>(preview)->SetPaintParam(v->AliasPaintParam());
    } else if (auto* v = dynamic_cast<TPenNibListView*>(view)) {
      TShapeImageParam shape;
      ClearShapeImageParam(shape);
      // No nib when the list is empty or nothing is selected; the shape then stays cleared.
      if (const CPenShapeObj* nib = empty ? nullptr : v->GetSelectItemRef())
        ShapeImageParamFromPenShape(*nib, shape);
      static_cast<TPenNibPreview*>(preview)->SetShapeImageParam(shape);
    } else if (auto* v = dynamic_cast<TSwatchListView*>(view)) {
      static_cast<TSwatchPreview*>(preview)->SetColor(empty ? Color32White : v->SelectedColor());
    } else if (auto* v = dynamic_cast<TGradientListView*>(view)) {
      if (empty) {
        static_cast<TGradientPreview*>(preview)->SetGradient(nullptr, SGradAttr{});
      } else {
        static_cast<TGradientPreview*>(preview)->SetGradient(v->AliasGradient(),
                                                              v->LoadAliasAttributes());
      }
    } else if (auto* v = dynamic_cast<TToneListView*>(view)) {
      static_cast<TTonePreview*>(preview)->SetTone(empty ? nullptr : v->GetSelectItemRef());
    }
  }
  TPathLabel* label = PathLabel(ASide);
  // The label shows the set file of the current kind's collection and its modified mark.
  label->SetPath(QString::fromStdString(SetPath(ASide)));
  label->SetModified(SetModified(ASide));
}

// Pen method and pen nib managers keep their paths in UTF-16, converted here to UTF-8; an unknown
// FType yields an empty path.
std::string TFormPresetFile::SetPath(TSide ASide) const {
  switch (FType) {
    case ptPenMtd: return Utf16ToUtf8(FPenMtdMngrs[ASide]->getLastPath());
    case ptPenNib: return Utf16ToUtf8(FPenNibMngrs[ASide]->getLastPath());
    case ptSwatch: return FSwatchMngrs[ASide]->LastPath();
    case ptGrad: return FGradMngrs[ASide]->getLastPath();
    case ptTone: return FToneMngrs[ASide]->getLastPath();
  }
  return {};
}

bool TFormPresetFile::SetModified(TSide ASide) const {
  switch (FType) {
    case ptPenMtd: return FPenMtdMngrs[ASide]->isModified();
    case ptPenNib: return FPenNibMngrs[ASide]->isModified();
    case ptSwatch: return FSwatchMngrs[ASide]->Modified();
    case ptGrad: return FGradMngrs[ASide]->isModified();
    case ptTone: return FToneMngrs[ASide]->isModified();
  }
  return false;
}

// AAppend is true only for the menu's append command; revert passes false.
bool TFormPresetFile::loadPath(TSide ASide, const std::string& APath, bool AAppend) {
  switch (FType) {
    case ptPenMtd: return LoadPenMethodMngr(*FPenMtdMngrs[ASide], APath, AAppend);
    case ptPenNib: return LoadPenShapeMngr(*FPenNibMngrs[ASide], APath, AAppend);
    case ptSwatch: return FSwatchMngrs[ASide]->Load(APath, AAppend);
    case ptGrad: return LoadGradMngr(*FGradMngrs[ASide], APath, AAppend, AppProfile());
    case ptTone: return LoadToneMngr(*FToneMngrs[ASide], APath, AAppend);
  }
  return false;
}

bool TFormPresetFile::loadByDialog(TSide ASide, bool AAppend) {
  switch (FType) {
    case ptPenMtd: return LoadPenMethodMngrByDialog(*FPenMtdMngrs[ASide], AAppend);
    case ptPenNib: return LoadPenShapeMngrByDialog(*FPenNibMngrs[ASide], AAppend);
    case ptSwatch: return FSwatchMngrs[ASide]->Load(AAppend);
    case ptGrad: return LoadGradMngrByDialog(*FGradMngrs[ASide], AAppend, AppProfile());
    case ptTone: return LoadToneMngrByDialog(*FToneMngrs[ASide], AAppend);
  }
  return false;
}

bool TFormPresetFile::saveByDialog(TSide ASide) {
  switch (FType) {
    case ptPenMtd: return SavePenMethodMngrByDialog(*FPenMtdMngrs[ASide]);
    case ptPenNib: return SavePenShapeMngrByDialog(*FPenNibMngrs[ASide]);
    case ptSwatch: return FSwatchMngrs[ASide]->Save();
    case ptGrad: return SaveGradMngrByDialog(*FGradMngrs[ASide]);
    case ptTone: return SaveToneMngrByDialog(*FToneMngrs[ASide]);
  }
  return false;
}

// ---- The menu

void TFormPresetFile::PrepareMenu(TSide ASide) {
  // Recorded even when the side has no view, so MenuClick then finds no side and does nothing.
  FLastMenu = FListViews[ASide];
  TQrListView* view = FLastMenu;
  if (view == nullptr) return;
  const int32_t count = view->ItemCount();
  const int32_t selected = view->SelectIndex();
  TPresetFileMenuQuery q;
  q.CanDuplicate = view->CanDuplicateItem(count, *view, selected);
  q.CanDelete = view->CanDeleteItem(selected);
  const std::string path = SetPath(ASide);
  // Whether the set's file exists as a regular file; an empty path counts as none.
  q.SetFileExists = !path.empty() && QFileInfo(QString::fromStdString(path)).isFile();
  q.Modified = view->Modified();
  q.ItemCount = count;
  const TPresetFileMenuState state = PresetFileMenuState(q);
  MenuItemDuplicate->setEnabled(state.Duplicate);
  MenuItemDelete->setEnabled(state.Delete);
  for (TListViewType type : kDisplayTypes) {
    QAction* item = DisplayAction(type);
    // Display modes this kind and view cannot offer are hidden as well as disabled; the current
    // one is checked.
    const bool offered = PresetFileOffersListType(FType, view->SupportType(), type);
    item->setEnabled(offered);
    item->setVisible(offered);
    item->setChecked(view->ListType() == type);
  }
  MenuSetRevert->setEnabled(state.Revert);
  MenuSetAppend->setEnabled(state.Append);
  MenuSetSave->setEnabled(state.Save);
  MenuSetOpen->setEnabled(state.Open);
}

void TFormPresetFile::MenuClick(QAction* AItem) {
  const int side = SideOf(FLastMenu);
  // No side when no menu was prepared yet or its view was replaced since.
  if (side < 0 || AItem == nullptr) return;
  TQrListView& view = *FLastMenu;
  const TSide s = TSide(side);
  if (AItem == MenuItemDuplicate) {
    const int32_t count = view.ItemCount();
    const int32_t selected = view.SelectIndex();
    // The checks are run again at click time before acting.
    if (view.CanDuplicateItem(count, view, selected))
      (void)view.DuplicateItem(count, selected, true);
  } else if (AItem == MenuItemDelete) {
    const int32_t selected = view.SelectIndex();
    if (view.CanDeleteItem(selected)) (void)view.DeleteItem(selected, true);
  } else if (AItem == MenuSetRevert) {
    // Revert reloads the side's own set file in place of its items, then selects the first.
    if (loadPath(s, SetPath(s), false)) (void)view.SelectItem(0, true);
  } else if (AItem == MenuSetAppend || AItem == MenuSetOpen) {
    if (loadByDialog(s, AItem == MenuSetAppend)) {
      (void)view.SelectItem(0, true);
      view.UpdateDisplayPosition(true);
    }
  } else if (AItem == MenuSetSave) {
    if (saveByDialog(s)) {
      // Re-applies the current selection after the save.
      view.SetSelectIndex(view.SelectIndex());
      view.UpdateDisplayPosition(true);
    }
  } else {
    for (TListViewType type : kDisplayTypes) {
      if (AItem != DisplayAction(type)) continue;
      // A mode not on offer ends the click here, skipping listChange.
      if (!PresetFileOffersListType(FType, view.SupportType(), type)) return;
      view.SetListType(type);
      // Remembered per side, so the next page of any kind starts with it through
      // PresetFileListType.
      FLastListTypes[s] = type;
    }
  }
  // A load or save may change the set's path and modified mark without a
  // change of the selection.
  listChange();
}

// ---- Window events

void TFormPresetFile::wheelEvent(QWheelEvent* Event) {
  // Walks up from the widget under the cursor to the nearest list view, stopping at the form.
  QWidget* under = childAt(Event->position().toPoint());
  while (under != nullptr && under != this && dynamic_cast<TQrListView*>(under) == nullptr)
    under = under->parentWidget();
  auto* view = dynamic_cast<TQrListView*>(under);
  // A view that does not take the scroll, or no view, leaves the event to the base form.
  if (view != nullptr && view->Scroll(ShiftStateFromQt(Event->modifiers()), Event->angleDelta().y(),
                                      Event->globalPosition().toPoint())) {
    Event->accept();
    return;
  }
  TDialogBaseForm::wheelEvent(Event);
}

void TFormPresetFile::resizeEvent(QResizeEvent* Event) {
  // The base stacks its buttons at the top right; here "閉じる" stands at
  // the bottom right, below the right side.
  TDialogBaseForm::resizeEvent(Event);
  // At the start size this gives 576 - 104 = 472 and 448 - 30 = 418, and the same offsets keep the
  // button anchored after any resize.
  ButtonOK->setGeometry(width() - kCloseRightGap, height() - kCloseBottomGap, 88, 22);
}

// ShowModal's result is ignored; the form is freed when the unique_ptr leaves scope.
bool ExecutePresetFileDialog() {
  const std::unique_ptr<TFormPresetFile> form = MakeForm<TFormPresetFile>();
  if (!form) return false;
  (void)form->ShowModal();
  return true;
}
