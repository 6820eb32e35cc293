// The program's owner-drawn list: the items of one collection or one
// document object list in one of ten presentations (icons in three sizes,
// rows with a preview in three sizes, text rows, a drop field, a drop field
// with a check box, a strip of overlapping items). The base owns layout,
// scroll bar, painting, hit testing and the mouse and drag protocol; what the
// items are (count, names, previews, locks, and what creating, deleting,
// copying and moving mean) comes from the subclasses through the virtual
// item interface below. A view never owns what it shows.
//
// Drawing: every state change recomposes the list surface (DrawItems), and
// the widget only copies it to the screen. The scroll bar and the hidden
// name edit box are child widgets standing at the list area's right edge and
// over an item.
//
// Subclasses that override one overload of DuplicateItem bring the others
// back with `using TQrListView::DuplicateItem;`.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "gui/lists/listDrag.h"
#include "gui/widgets/baseForms.h"
#include "gui/widgets/qrControl.h"
#include "main/raster/geomRecords.h"
#include "main/ui/color32.h"
#include "main/ui/listViewGeometry.h"
#include "main/ui/memoryGraphic.h"
#include "main/ui/qrType.h"
#include "main/ui/uiText.h"

class TQrListView;

// The area codes of GetAreaType.
enum : int32_t {
  lvaItem = 0,
  lvaCheckBox = 1,
  lvaDropButton = 2,
  lvaEmpty = 3,  // inside the list area, on no item
  lvaOutside = 4,
};

// The base of the preset pop-ups that the drop presentations open: a pop-up
// panel with its own list view on the same collection and the selection it
// had when it opened. The view binds the pop-up's open and close events and
// its list's change and modified events while it is open.
class TListPopupForm : public TPopupBaseForm {
 public:
  explicit TListPopupForm(QWidget* AOwner = nullptr) : TPopupBaseForm(AOwner) {}

  [[nodiscard]] TQrListView* ListView() const { return FListView; }
  [[nodiscard]] int32_t OldIndex() const { return FOldIndex; }

 protected:
  // The pop-up's list, a child of the panel.
  TQrListView* FListView = nullptr;
  int32_t FOldIndex = -1;
};

class TQrListView : public TQrGraphicControl, public TQrDragTarget {
 public:
  using TNotifyEvent = std::function<void(TQrListView& Sender)>;
  // The framework's mouse events of the owner; Shift holds the ss bits of
  // main/raster/vclUtil.h (keys and held buttons).
  using TMouseEvent = std::function<void(TQrListView& Sender, Qt::MouseButton Button,
                                         uint32_t Shift, int32_t X, int32_t Y)>;
  using TDragOverEvent = std::function<void(TQrListView& Sender, QObject* Source, int32_t X,
                                            int32_t Y, TDragState State, bool& Accept)>;
  using TDragDropEvent =
      std::function<void(TQrListView& Sender, QObject* Source, int32_t X, int32_t Y)>;
  // Target is the drop target that took the item, nullptr when none did.
  using TEndDragEvent =
      std::function<void(TQrListView& Sender, QObject* Target, int32_t X, int32_t Y)>;

  explicit TQrListView(QWidget* AOwner = nullptr);
  ~TQrListView() override;
  TQrListView(const TQrListView&) = delete;
  TQrListView& operator=(const TQrListView&) = delete;

  // ---- Properties ----

  [[nodiscard]] int32_t SelectIndex() const { return GetSelectIndex(); }
  [[nodiscard]] int32_t LastIndex() const { return FLastIndex; }
  [[nodiscard]] int32_t DragIndex() const { return FDragIndex; }
  [[nodiscard]] int32_t ItemCount() const { return GetItemCount(); }
  [[nodiscard]] TListViewType ListType() const { return FType; }
  [[nodiscard]] TListViewDirection Direction() const { return FDirection; }
  // Stores the index order and re-lays out when it changed.
  void AssignDirection(TListViewDirection Value);
  [[nodiscard]] bool Modified() const { return GetModified(); }
  [[nodiscard]] TListViewTypes SupportType() const { return FSupportTypes; }
  [[nodiscard]] TListViewCommandTypes SupportCommand() const { return FSupportCommand; }
  [[nodiscard]] bool Checked() const { return FChecked; }
  // Only for lvCheckDrop and a changed value: stores it, redraws the drop
  // button and fires OnChange.
  void SetChecked(bool Value);
  [[nodiscard]] bool UseSelectPreview() const { return FUseSelectPreview; }
  void SetUseSelectPreview(bool Value);
  [[nodiscard]] bool IgnoreMouseEvent() const { return FIgnoreMouseEvent; }
  void SetIgnoreMouseEvent(bool Value) { FIgnoreMouseEvent = Value; }
  [[nodiscard]] bool DrawItemsNow() const { return FDrawItems; }
  [[nodiscard]] bool ShowHint() const { return FShowHint; }

  void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }
  [[nodiscard]] const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnModified(TNotifyEvent Handler) { FOnModified = std::move(Handler); }
  [[nodiscard]] const TNotifyEvent& OnModified() const { return FOnModified; }
  void SetOnMouseDown(TMouseEvent Handler) { FOnMouseDown = std::move(Handler); }
  void SetOnMouseUp(TMouseEvent Handler) { FOnMouseUp = std::move(Handler); }
  void SetOnDblClick(TNotifyEvent Handler) { FOnDblClick = std::move(Handler); }
  void SetOnStartDrag(TNotifyEvent Handler) { FOnStartDrag = std::move(Handler); }
  void SetOnEndDrag(TEndDragEvent Handler) { FOnEndDrag = std::move(Handler); }
  void SetOnDragOver(TDragOverEvent Handler) { FOnDragOver = std::move(Handler); }
  void SetOnDragDrop(TDragDropEvent Handler) { FOnDragDrop = std::move(Handler); }

  // ---- Layout ----

  // Places and sizes the control (parent coordinates); nothing when both are
  // unchanged. Lays out the list area, the scroll bar or drop button and the
  // item size, then UpdateDisplayPosition(true).
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  [[nodiscard]] const TRect& InnerRect() const { return FInnerRect; }
  [[nodiscard]] const TRect& CheckRect() const { return FCheckRect; }
  // The surfaces: the whole list area, the drop button.
  [[nodiscard]] const TMemoryGraphic& ListImage() const { return FImage; }
  [[nodiscard]] const TMemoryGraphic& ButtonImage() const { return FButton; }
  [[nodiscard]] const TListScrollBarState& ScrollBarState() const { return FScroll; }
  [[nodiscard]] QScrollBar* VertScroll() const { return FVertScroll; }
  [[nodiscard]] QLineEdit* NameEditBox() const { return FNameEditBox; }
  // Columns and visible rows of the grid presentations.
  [[nodiscard]] sSize GetGridSize() const;
  // The first item shown in the drop field or strip.
  [[nodiscard]] int32_t DisplayFirst() const { return FDisplayFirst; }

  // Scrolls or re-lays out after the items changed outside the view: the
  // selected (or last pressed) item into view when Force, else only the
  // range; the drop presentations move their first shown item. An open
  // pop-up's list follows.
  void UpdateDisplayPosition(bool Force);
  // The strip's first shown item for item AIndex; with Updt DrawItems.
  void UpdateDisplayFirst(int32_t AIndex, bool Updt);
  // The wheel forwarded by the owning form (grid presentations, MousePos in
  // screen coordinates inside the control, bar enabled): one row down for
  // WheelDelta < 1, else up. Answers whether it scrolled.
  bool Scroll(uint32_t Shift, int32_t WheelDelta, const QPoint& MousePos);

  // ---- The auto-scroll timer ----

  // It runs on the toolkit's clock (UIClockMs), 500 ms at first; the Qt timer
  // only wakes the view, which fires once the clock has passed the interval.
  [[nodiscard]] bool ScrollTimerEnabled() const { return FScrollTimerEnabled; }
  [[nodiscard]] uint32_t ScrollTimerInterval() const { return FScrollTimerInterval; }
  // Fires the timer when its interval has passed on the toolkit's clock;
  // the Qt timer calls it.
  void ScrollTimerPoll();

  // While enabled the view claims the mouse wherever GetAreaType is not
  // outside; while disabled nowhere.
  [[nodiscard]] bool HitTest(const QPoint& APos) const override;

  // ---- The drag target ----

  void QrDragOver(QObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept) override;
  void QrDragDrop(QObject* Source, int32_t X, int32_t Y) override;
  // The framework's DragDrop: the owner's OnDragDrop, then a move inside this
  // view or a copy from another view of exactly this class.
  virtual void DragDrop(QObject* Source, int32_t X, int32_t Y);
  // Starts the program's own drag of FLastIndex at once (no threshold).
  void BeginDrag();
  [[nodiscard]] bool Dragging() const;  // this view's drag runs (source side)

  // ---- The virtual item interface ----

  // Permissions. An invalid Dst counts as ItemCount where said.
  [[nodiscard]] virtual bool CanPutItem(int32_t Dst);
  [[nodiscard]] virtual bool CanDropItem(int32_t Dst, TQrListView& SrcView, int32_t Src);
  [[nodiscard]] virtual bool CanMoveItem(int32_t Dst, int32_t Src);
  [[nodiscard]] virtual bool CanAppendItem(TQrListView& SrcView, int32_t Src);
  [[nodiscard]] virtual bool CanInsertItem(int32_t Dst, TQrListView& SrcView, int32_t Src);
  [[nodiscard]] virtual bool CanDeleteItem(int32_t Dst);
  [[nodiscard]] virtual bool CanDuplicateItem(int32_t Dst, TQrListView& SrcView, int32_t Src);
  [[nodiscard]] virtual bool CanEditItem(int32_t Dst);
  [[nodiscard]] virtual bool AcceptDropItem(int32_t Dst, TQrListView& SrcView, int32_t Src);

  // Drawing. DrawItems recomposes the list surface; it is not re-entrant.
  virtual void DrawItems();

  // Hit testing, in control coordinates.
  [[nodiscard]] virtual int32_t GetAreaType(int32_t X, int32_t Y);
  // The item under the point, -1 on none.
  [[nodiscard]] virtual int32_t GetIndexAt(int32_t X, int32_t Y);
  [[nodiscard]] virtual int32_t GetGridIndexAt(int32_t X, int32_t Y);
  [[nodiscard]] virtual int32_t GetStripIndexAt(int32_t X, int32_t Y);
  // The gap nearest to the point; also stored in FDropIndex.
  virtual int32_t GetInsertIndexAt(int32_t X, int32_t Y);

  // The items.
  [[nodiscard]] virtual int32_t GetItemCount() const { return 0; }
  virtual void SetItemCount(int32_t /*ACount*/) {}
  [[nodiscard]] virtual TListViewItemTypes GetItemType(int32_t AIndex);
  [[nodiscard]] virtual TListViewItemStatus GetItemState(int32_t AIndex);
  [[nodiscard]] virtual QString GetItemName(int32_t AIndex);
  virtual void SetItemName(int32_t /*AIndex*/, const QString& /*AName*/) {}
  // Grid presentations: list-surface coordinates; drop presentations:
  // control coordinates.
  virtual void GetItemRect(int32_t AIndex, TRect& ARect);
  virtual void GetGridItemRect(int32_t AIndex, TRect& ARect);
  virtual void GetStripItemRect(int32_t AIndex, TRect& ARect);
  [[nodiscard]] virtual sSize GetPreviewSize(int32_t AIndex);
  [[nodiscard]] virtual bool IsValidIndex(int32_t AIndex) const;
  [[nodiscard]] virtual bool IsDisplayed(int32_t AIndex);
  [[nodiscard]] virtual sSize GetItemSize() const;
  virtual void SetItemSize(sSize ASize);
  [[nodiscard]] virtual int32_t GetItemWidth() const;
  [[nodiscard]] virtual int32_t GetItemHeight() const;
  virtual void SetItemWidth(int32_t Value);
  virtual void SetItemHeight(int32_t Value);
  // The name text of a row item in control coordinates; empty for icons and
  // the drop presentations.
  virtual void GetNameRect(int32_t AIndex, TRect& ARect);

  // The commands. Updt re-lays out and redraws on success.
  virtual bool SelectItem(int32_t Dst, bool Updt);
  virtual bool CreateItem(bool Updt) = 0;
  virtual bool DeleteItem(int32_t Dst, bool Updt) = 0;
  virtual bool ReplaceItem(int32_t Dst, int32_t Src, bool Updt);
  virtual bool MoveItem(int32_t Dst, int32_t Src, bool Updt);
  // Copies item Src of this view into this view at Dst.
  virtual bool DuplicateItem(int32_t Dst, int32_t Src, bool Updt);
  // Copies item Src of this view into DstView at Dst.
  virtual bool DuplicateItem(TQrListView& DstView, int32_t Dst, int32_t Src, bool Updt) = 0;
  virtual bool PutItem(int32_t Dst, bool Updt);
  // The same with FLastIndex as the source.
  virtual bool DuplicateItem(int32_t Dst, bool Updt);
  virtual bool DuplicateItem(TQrListView& DstView, int32_t Dst, bool Updt);
  virtual bool EditItemName(int32_t /*AIndex*/) { return false; }
  virtual bool EditItemValue(int32_t /*AIndex*/) { return false; }

  // The strip.
  [[nodiscard]] virtual int32_t GetDisplayCapacity();
  [[nodiscard]] virtual int32_t GetDisplayCount();
  [[nodiscard]] virtual int32_t GetDisplayLast();

  // Selection, presentation, commands, change.
  [[nodiscard]] virtual int32_t GetSelectIndex() const;
  virtual void SetSelectIndex(int32_t Value);
  // Ignored unless Value is in SupportType; the current one is applied again.
  virtual void SetListType(TListViewType Value);
  virtual void SetSupportCommand(TListViewCommandTypes ACommand);
  virtual void DoChange();

  // The preset pop-up of the drop presentations.
  virtual bool CreatePopupForm() { return false; }
  // Frees the pop-up once control returns to the event loop: the close
  // event that asks for it comes from the pop-up itself.
  virtual bool DestroyPopupForm();
  virtual void PopupOpen(TPopupBaseForm& Sender);
  virtual void PopupClose(TPopupBaseForm& Sender);
  virtual void PopupListChange(TQrListView& Sender);
  virtual void PopupListModified(TQrListView& Sender);
  [[nodiscard]] TListPopupForm* PopupForm() const { return FPopupForm.get(); }

  [[nodiscard]] virtual bool GetModified() const { return FModified; }
  virtual void SetModified(bool Value);

 protected:
  // Drawing steps.
  virtual void DrawItemsNormal();
  virtual void DrawItemsDrop();
  virtual void DrawItemNormal(int32_t AIndex, TListViewItemStatus State);
  virtual void DrawItemDrop(int32_t AIndex, const TRect& ARect, TListViewItemStatus State);
  // Paints item AIndex's preview into ARect of AImage (the item surface).
  virtual void DrawPreviewIcon(TMemoryGraphic& /*AImage*/, const TRect& /*ARect*/,
                               int32_t /*AIndex*/, TListViewItemStatus /*State*/) {}
  virtual void DrawDragPos(int32_t AIndex);
  virtual void DrawItemIcon(const TRect& ARect, int32_t AIndex, TListViewItemStatus State);
  virtual void DrawItemList(const TRect& ARect, int32_t AIndex, TListViewItemStatus State);
  virtual void DrawItemText(const TRect& ARect, int32_t AIndex, TListViewItemStatus State);
  void DrawDropButton();
  // The preview border colour for a state.
  [[nodiscard]] TColor32 PreviewBorderColor(TListViewItemStatus State) const;

  // The name edit box: Enter (13) or Esc (27) hides it; leaving it hides it
  // and re-lays out.
  virtual void NameEditKeyDown(int32_t Key);
  virtual void NameEditExit();
  virtual bool GetEditRect(int32_t /*AIndex*/, TRect& /*ARect*/) { return false; }

  virtual void UpdateHint(int32_t X, int32_t Y);
  virtual void UpdateScrollBar(int32_t AIndex);
  virtual void UpdateScrollBar();
  // Only while the bar is enabled: the first visible row, clamped.
  void SetScrollPosition(int32_t P);

  // The mouse protocol; X and Y in control coordinates, Shift the ss bits.
  virtual void MouseDown(Qt::MouseButton Button, uint32_t Shift, int32_t X, int32_t Y);
  virtual void MouseMove(uint32_t Shift, int32_t X, int32_t Y);
  virtual void MouseUp(Qt::MouseButton Button, uint32_t Shift, int32_t X, int32_t Y);
  virtual void DblClick(uint32_t Shift, int32_t X, int32_t Y);
  virtual void MouseEnterView();
  virtual void MouseLeaveView();
  // The framework's own handling: the owner's events. DoMouseDown does
  // nothing while FMutePressEvent is set.
  void DoMouseDown(Qt::MouseButton Button, uint32_t Shift, int32_t X, int32_t Y);
  void DoMouseUp(Qt::MouseButton Button, uint32_t Shift, int32_t X, int32_t Y);
  void DoDblClick();
  // The framework's drag-over: the owner's OnDragOver, then the list's rules.
  virtual void DragOver(QObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept);
  // The owner's OnDragOver and OnDragDrop, when assigned.
  void DoDragOver(QObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept);
  void DoDragDrop(QObject* Source, int32_t X, int32_t Y);

  void UpdateCursor(uint32_t Shift, int32_t X, int32_t Y);
  void UpdateArrowStates(int32_t X, int32_t Y);
  void UpdateCheckState(int32_t X, int32_t Y);
  // Dragging on: hints off, auto-scroll timer on; off: the reverse.
  void SetDragging(bool On);
  void SetScrollTimerEnabled(bool On);
  void SetScrollTimerInterval(uint32_t Ms);
  // One auto-scroll step for the pointer.
  virtual void ScrollTimerTimer();
  // The pointer's last known place in control coordinates.
  [[nodiscard]] QPoint LastMousePos() const { return FMousePos; }

  // The geometry records of the current state.
  [[nodiscard]] TListGrid Grid() const;
  [[nodiscard]] TListStrip Strip() const;
  // The selected index, or FLastIndex without lvcSelect.
  [[nodiscard]] int32_t CurrentIndex() const;
  [[nodiscard]] bool Supports(TListViewCommandType C) const {
    return QrSetHas(FSupportCommand, C);
  }
  [[nodiscard]] bool SameViewClass(const QObject* Other) const;
  [[nodiscard]] const TUIFont& Font() const { return FFont; }
  void SetUIFont(const TUIFont& AFont) { FFont = AFont; }
  // Places the check box of lvCheckDrop.
  void PlaceCheckRect();

  // The framework.
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  bool event(QEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void MouseEnter() override;
  void MouseLeave() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

  // ---- State (the subclasses read and write these) ----

  TRect FInnerRect{2, 2, 2, 2};
  TRect FCheckRect{2, 2, 2, 2};
  TMemoryGraphic FImage;   // the list surface, the list area's size
  TMemoryGraphic FWork;    // the item surface, the item size
  TMemoryGraphic FButton;  // the drop button, 10 wide
  QScrollBar* FVertScroll = nullptr;
  TListScrollBarState FScroll;
  TListViewTypes FSupportTypes = 0;
  TListViewType FType = lvIconS;
  TListViewDirection FDirection = lvdTopDown;
  std::array<sSize, 10> FItemSizes{};
  bool FPadding = false;
  bool FBorder = false;
  bool FHilight = false;
  TListViewCommandTypes FSupportCommand = 0;
  bool FModified = false;
  bool FChecked = false;
  bool FDown = false;
  bool FDragging = false;
  bool FDragScrollbar = false;
  int32_t FSelectIndex = -1;
  int32_t FLastIndex = -1;
  int32_t FDragIndex = -1;
  int32_t FDropIndex = -1;
  int32_t FHintIndex = -1;
  int32_t FDisplayFirst = 0;
  TGlyphState FLeftArrowState = gsNone;
  TGlyphState FRightArrowState = gsNone;
  TGlyphState FCheckState = gsNone;
  QPoint FLastPos{65536, 65536};
  bool FLastAccept = false;
  bool FUseCheckBoard = false;
  TColor32 FCheckColor1 = MakeColor32(255, 255, 255, 255);
  TColor32 FCheckColor2 = MakeColor32(204, 204, 204, 255);
  sSize FCheckSize{4, 4};
  std::unique_ptr<TListPopupForm> FPopupForm;
  bool FUseSelectPreview = true;
  QLineEdit* FNameEditBox = nullptr;
  int32_t FNameEditIndex = 0;
  QString FNameEditOld;
  bool FDrawItems = false;
  bool FIgnoreMouseEvent = false;
  // Set around a press that a subclass keeps from the owner's OnMouseDown.
  bool FMutePressEvent = false;

 private:
  void LayoutForSize(int32_t AWidth, int32_t AHeight);
  void SyncScrollBar();
  void ScrollBarMoved(int32_t Value);
  void FinishDrag(const QPoint& ScreenPos, bool Drop);
  void DragTo(const QPoint& ScreenPos);

  TUIFont FFont;
  bool FShowHint = true;
  QSize FLaidOutSize{-1, -1};
  bool FSyncingScrollBar = false;
  QPoint FMousePos;

  QTimer* FScrollTimer = nullptr;
  bool FScrollTimerEnabled = false;
  uint32_t FScrollTimerInterval = 500;
  uint32_t FScrollTimerStart = 0;

  // The running drag of this view (source side).
  struct TDragRun {
    QPointer<QWidget> TargetWidget;  // the drag target under the pointer
    bool Accept = false;             // its last answer
  };
  std::unique_ptr<TDragRun> FDragRun;

  TNotifyEvent FOnChange;
  TNotifyEvent FOnModified;
  TMouseEvent FOnMouseDown;
  TMouseEvent FOnMouseUp;
  TNotifyEvent FOnDblClick;
  TNotifyEvent FOnStartDrag;
  TEndDragEvent FOnEndDrag;
  TDragOverEvent FOnDragOver;
  TDragDropEvent FOnDragDrop;
};
