// The mask list: rows, recorded activation, renaming, moving, deleting,
// duplicating and combining masks, the modifier presses and the menu.
#include "gui/lists/maskListView.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <string>

#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/vclUtil.h"
#include "main/ui/appearance.h"
#include "main/ui/objectListRules.h"

namespace {

// The list's view types are icons and lists in three sizes, plus text; the constructor starts on
// the middle-sized list.
constexpr TListViewTypes kMaskListTypes =
    TListViewTypes(QrSetBit(lvIconS) | QrSetBit(lvIconM) | QrSetBit(lvIconL) | QrSetBit(lvListS) |
                   QrSetBit(lvListM) | QrSetBit(lvListL) | QrSetBit(lvText));

// These flags go on every row while the window refuses edits, so index, name and value stay fixed;
// while edits are allowed no row flag is set.
constexpr TListViewItemTypes kBusyItemFlags =
    TListViewItemTypes(QrSetBit(lviFixedIndex) | QrSetBit(lviFixedName) | QrSetBit(lviFixedValue));

// The press that combines: its area code, so that the base press only hands
// the message to the framework.
constexpr int32_t kCombinePressArea = 5;

// The menu's identifiers are 1000 + the combination.
constexpr int32_t kMenuFirstId = 1000;

}  // namespace

// Maps the held modifiers to a combining mode. Shift with Alt gives matAnd, Shift alone gives
// matAdd and Alt alone gives matSub. Ctrl gives matNew only when neither Shift nor Alt is held.
// With no modifier it answers -1, which callers take as an ordinary press.
int32_t MaskPressAddType(uint32_t Shift) {
  const bool shift = (Shift & ssShift) != 0;
  const bool alt = (Shift & ssAlt) != 0;
  if (shift && alt) return matAnd;
  if (shift) return matAdd;
  if (alt) return matSub;
  if ((Shift & ssCtrl) != 0) return matNew;
  return -1;
}

TMaskListView::TMaskListView(QWidget* AOwner) : TPaperListView(AOwner) {
  FSupportTypes = kMaskListTypes;
  SetListType(lvListM);
}

TMaskListView::~TMaskListView() = default;

// ---- Binding ----

int32_t TMaskListView::PreviewLimit() const {
  // The largest preview side for the current row height, padding and border, as ListPreviewSide
  // reckons it; SetItemSize rebuilds every mask thumbnail to this limit.
  return ListPreviewSide(GetItemHeight(), FPadding, FBorder);
}

// ---- Rows ----

int32_t TMaskListView::GetItemCount() const {
  // Without a document there are no rows, and the row accessors below answer empty, null or -1.
  return FPaper != nullptr ? FPaper->getMaskCount() : 0;
}

CMaskData* TMaskListView::GetItemRef(int32_t AIndex) const {
  return FPaper != nullptr && IsValidIndex(AIndex) ? FPaper->getMaskData(AIndex) : nullptr;
}

CMaskData* TMaskListView::GetSelectItemRef() const {
  return FPaper != nullptr ? FPaper->getActiveMaskData() : nullptr;
}

int32_t TMaskListView::GetSelectIndex() const {
  // The active mask counts as the selected row; a list without select support reports none.
  return FPaper != nullptr && Supports(lvcSelect) ? FPaper->getActiveMaskIndex() : -1;
}

void TMaskListView::SetSelectIndex(int32_t Value) {
  if (!Supports(lvcSelect) || FPaper == nullptr || Value == GetSelectIndex()) return;
  // A recorded event while the window is busy (saving, playing, stroking)
  // would land in the middle of another operation.
  if (!IsValidIndex(Value) || !AcceptsEdit()) return;
  FDrawWindow->dragMoveObjectExecute();
  TPaper& p = *FPaper;
  (void)p.eventSelectActivate(p.FlowImage(), p.ActiveLayer(), Value, true);
  FDrawWindow->UpdatePaperView(nullptr, true);
  FLastIndex = Value;
  DoChange();
}

QString TMaskListView::GetItemName(int32_t AIndex) {
  const CMaskData* mask = GetItemRef(AIndex);
  return mask != nullptr ? QString::fromStdString(mask->Caption()) : QString();
}

void TMaskListView::SetItemName(int32_t AIndex, const QString& AName) {
  const CMaskData* mask = GetItemRef(AIndex);
  if (mask == nullptr || !AcceptsEdit()) return;
  const std::string name = AName.toStdString();
  // An unchanged name records nothing and leaves both modified flags alone.
  if (name == mask->Caption()) return;
  TPaper& p = *FPaper;
  // The rename is recorded by the document; only when it succeeds are the window and the list
  // marked modified and the change announced.
  if (!p.eventSelectName(p.FlowImage(), p.ActiveLayer(), AIndex, name, true)) return;
  (void)FDrawWindow->setModified(true);
  SetModified(true);
  DoChange();
}

TListViewItemTypes TMaskListView::GetItemType(int32_t /*AIndex*/) {
  return AcceptsEdit() ? TListViewItemTypes(0) : kBusyItemFlags;
}

// Fits the thumbnail's aspect into the base square. For example, a 48 square and a 200x100
// thumbnail give 48x24 (100*48/200), and the short side is never below 1. Without a mask, or for a
// square or empty thumbnail, the square is kept.
sSize TMaskListView::GetPreviewSize(int32_t AIndex) {
  const sSize square = TQrListView::GetPreviewSize(AIndex);
  const CMaskData* mask = GetItemRef(AIndex);
  if (mask == nullptr || !mask->hasMask()) return square;
  const int32_t w = mask->Preview().Width();
  const int32_t h = mask->Preview().Height();
  if (w <= 0 || h <= 0 || w == h) return square;
  const int32_t side = square.x;
  if (w > h) return sSize{side, std::max(1, h * side / w)};
  return sSize{std::max(1, w * side / h), side};
}

void TMaskListView::SetItemSize(sSize ASize) {
  const sSize before = GetItemSize();
  TQrListView::SetItemSize(ASize);
  const sSize after = GetItemSize();
  // Thumbnails are rebuilt only when the size really changed, each from the paper's size down to
  // the new preview limit, and then the rows are laid out again.
  if ((before.x == after.x && before.y == after.y) || FPaper == nullptr) return;
  const int32_t limit = PreviewLimit();
  const sSize paper = FPaper->PaperSize();
  for (int32_t i = 0; i < FPaper->getMaskCount(); ++i) {
    if (CMaskData* mask = FPaper->getMaskData(i)) {
      (void)mask->makePreview(paper.x, paper.y, limit, limit);
    }
  }
  UpdateDisplayPosition(true);
}

// ---- Permissions ----

bool TMaskListView::CanMoveItem(int32_t Dst, int32_t Src) {
  // Each permission adds the window's edit guard to the base rule. Insertion and duplication also
  // accept only rows from this same list. Deleting needs at least two masks, so one always stays.
  return TQrListView::CanMoveItem(Dst, Src) && AcceptsEdit();
}

bool TMaskListView::CanAppendItem(TQrListView& SrcView, int32_t Src) {
  return TQrListView::CanAppendItem(SrcView, Src) && AcceptsEdit();
}

bool TMaskListView::CanInsertItem(int32_t Dst, TQrListView& SrcView, int32_t Src) {
  return &SrcView == this && TQrListView::CanInsertItem(Dst, SrcView, Src) && AcceptsEdit();
}

bool TMaskListView::CanDuplicateItem(int32_t Dst, TQrListView& SrcView, int32_t Src) {
  return &SrcView == this && TQrListView::CanDuplicateItem(Dst, SrcView, Src) && AcceptsEdit();
}

bool TMaskListView::CanDeleteItem(int32_t Dst) {
  return TQrListView::CanDeleteItem(Dst) && GetItemCount() > 1 && AcceptsEdit();
}

// ---- Commands ----

void TMaskListView::Changed(bool Updt) {
  // Shared tail of the edits: the list is marked modified, the change is announced, and with Updt
  // the layout is computed again.
  SetModified(true);
  DoChange();
  if (Updt) UpdateDisplayPosition(true);
}

bool TMaskListView::MoveItem(int32_t Dst, int32_t Src, bool Updt) {
  if (!IsValidIndex(Src) || FPaper == nullptr) return false;
  // An invalid target stands for the end of the list, the gap after the last row.
  if (!IsValidIndex(Dst)) Dst = GetItemCount();
  if (!CanMoveItem(Dst, Src)) return false;
  TPaper& p = *FPaper;
  // The gap Dst goes through ObjectListMoveTarget before the recorded move; a refused move leaves
  // every flag as it was.
  if (!p.eventSelectMove(p.FlowImage(), p.ActiveLayer(), ObjectListMoveTarget(Src, Dst), Src,
                         true)) {
    return false;
  }
  (void)FDrawWindow->setModified(true);
  Changed(Updt);
  return true;
}

bool TMaskListView::DeleteItem(int32_t Dst, bool Updt) {
  if (!CanDeleteItem(Dst)) return false;
  TPaper& p = *FPaper;
  if (!p.eventSelectRemove(p.FlowImage(), p.ActiveLayer(), Dst, true)) return false;
  (void)FDrawWindow->setModified(true);
  // Delete, duplicate and bind also redraw the whole view with its ants; move and rename do not.
  FDrawWindow->UpdatePaperView(nullptr, true);
  Changed(Updt);
  return true;
}

// For example, with Src 1 and Dst 4 in a list of five, the copy lands at 2 and the old gap 4
// becomes 5, so the copy is moved from 2 to gap 5. With Dst 2 no move is needed.
bool TMaskListView::DuplicateItem(TQrListView& DstView, int32_t Dst, int32_t Src, bool Updt) {
  if (&DstView != this || FPaper == nullptr || !CanDuplicateItem(Dst, *this, Src)) return false;
  if (!IsValidIndex(Dst)) Dst = GetItemCount();
  TPaper& p = *FPaper;
  if (!p.eventSelectDuplicate(p.FlowImage(), p.ActiveLayer(), Src, true)) return false;
  // Dst is a gap of the list as it was before the copy: the copy, now at
  // Src + 1, lies before every gap past Src, which therefore counts one more.
  if (Dst != Src + 1) (void)MoveItem(Dst > Src ? Dst + 1 : Dst, Src + 1, false);
  (void)FDrawWindow->setModified(true);
  FDrawWindow->UpdatePaperView(nullptr, true);
  Changed(Updt);
  return true;
}

// The row index is ignored: the dialog always edits the active mask, and it never opens without
// one or while the guard refuses.
bool TMaskListView::EditItemValue(int32_t /*AIndex*/) {
  if (!AcceptsEdit() || GetSelectItemRef() == nullptr) return false;
  return FDrawWindow->DoMaskInfoWin();
}

// Combines mask ASource into the active mask with the given mode as one recorded document event.
// With a mode outside matNew to matAnd, no active mask or a refusing guard, nothing changes and
// the answer is false.
bool TMaskListView::BindIntoActive(int32_t ASource, int32_t AAddType) {
  if (FPaper == nullptr || !AcceptsEdit() || !IsValidIndex(ASource)) return false;
  TPaper& p = *FPaper;
  const int32_t active = p.getActiveMaskIndex();
  // The active mask is never combined with itself: a modifier press or a
  // menu choice on the active row must leave it as it is.
  if (active < 0 || active == ASource || AAddType < matNew || AAddType > matAnd) return false;
  FDrawWindow->dragMoveObjectExecute();
  if (!p.eventSelectBind(p.FlowImage(), p.ActiveLayer(), active, ASource, eMaskAddType(AAddType),
                         true)) {
    return false;
  }
  (void)FDrawWindow->setModified(true);
  FDrawWindow->UpdatePaperView(nullptr, true);
  DrawItems();
  DoChange();
  return true;
}

// ---- The mouse ----

int32_t TMaskListView::GetAreaType(int32_t X, int32_t Y) {
  // FIgnoreAreaType is set only around the base press in MouseDown; at every other time the real
  // area is reported.
  const int32_t area = TQrListView::GetAreaType(X, Y);
  if (FIgnoreAreaType && area == lvaItem) return kCombinePressArea;
  return area;
}

void TMaskListView::MouseDown(Qt::MouseButton Button, uint32_t Shift, int32_t X, int32_t Y) {
  if (!IsControlUsable(this) || FIgnoreMouseEvent || FPaper == nullptr) {
    TQrListView::MouseDown(Button, Shift, X, Y);
    return;
  }
  const int32_t row = GetIndexAt(X, Y);
  // The real area is asked of the base class and not of the override above, so FIgnoreAreaType
  // cannot alter this hit test.
  const bool onRow = IsValidIndex(row) && TQrListView::GetAreaType(X, Y) == lvaItem;
  if (Button == Qt::RightButton && onRow && parentWidget() != nullptr && AcceptsEdit() &&
      row != FPaper->getActiveMaskIndex()) {
    // The menu combines the pressed mask into the active one, so the press
    // leaves the active mask as it is.
    FLastIndex = row;
    DoMouseDown(Button, Shift, X, Y);
    // Each item carries kMenuFirstId plus one mode from matNew to matAnd. The chosen item's data
    // minus kMenuFirstId gives the mode back, and a dismissed menu combines nothing.
    QMenu menu(parentWidget());
    for (int32_t m = matNew; m <= matAnd; ++m) {
      std::string caption;
      GetMaskAddCaption(m, caption);
      menu.addAction(QString::fromStdString(caption))->setData(kMenuFirstId + m);
    }
    const QAction* chosen = menu.exec(mapToGlobal(QPoint(X, Y)));
    if (chosen != nullptr) (void)BindIntoActive(row, chosen->data().toInt() - kMenuFirstId);
    return;
  }
  // Only a left press with a modifier on a row combines. Everything else is an ordinary press,
  // including a right press on the active row or off the rows.
  const int32_t mode = Button == Qt::LeftButton ? MaskPressAddType(Shift) : -1;
  if (mode < 0 || !onRow || !AcceptsEdit()) {
    TQrListView::MouseDown(Button, Shift, X, Y);
    return;
  }
  // The base press still runs, with the row reported as the combining area, before the mask is
  // bound. The flag is cleared right after, so later hit tests see the real areas.
  FIgnoreAreaType = true;
  TQrListView::MouseDown(Button, Shift, X, Y);
  FIgnoreAreaType = false;
  (void)BindIntoActive(row, mode);
}

// ---- Drawing ----

void TMaskListView::DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                                    TListViewItemStatus /*State*/) {
  const CMaskData* mask = GetItemRef(AIndex);
  const int32_t w = ARect.Right - ARect.Left;
  const int32_t h = ARect.Bottom - ARect.Top;
  if (mask == nullptr || w < 1 || h < 1) return;
  const sRect r{ARect.Left, ARect.Top, ARect.Right, ARect.Bottom};
  // A row whose mask has no content is drawn as a flat rectangle in the gray-text colour.
  if (!mask->hasMask()) {
    (void)AImage.FillRectangle(r, SysColor32GrayText, BlendCopy, BlendCopy);
    return;
  }
  // The thumbnail into an opaque image of the preview's size, then copied.
  const TTC& thumb = mask->Preview();
  const int32_t tw = thumb.Width();
  const int32_t th = thumb.Height();
  if (tw < 1 || th < 1) return;
  TMemoryGraphic tmp(SysColor32GrayText);
  if (!tmp.SetSize(w, h)) return;
  TColor32* px = tmp.Image();
  for (int32_t y = 0; y < h; ++y) {
    // Nearest-neighbour scaling: target row y reads source row y*th/h. For example, h 24 and th
    // 100 map y 5 to row 20. The min keeps the index inside the thumbnail.
    const int32_t sy = std::min(th - 1, y * th / h);
    for (int32_t x = 0; x < w; ++x) {
      TColor32 c = TColor32::FromBGRA(thumb.getColor(std::min(tw - 1, x * tw / w), sy));
      // Alpha is forced to 255, so the copied preview is opaque whatever the thumbnail's alpha is.
      c.a = 255;
      px[size_t(y) * size_t(w) + size_t(x)] = c;
    }
  }
  (void)AImage.Copy(ARect.Left, ARect.Top, w, h, tmp.Image(), 0, 0, w, h);
}
