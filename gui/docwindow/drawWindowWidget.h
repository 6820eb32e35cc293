// The document window on Qt: a widget over the headless window (TDrawWindow)
// that shows its view, hosts its scroll bars, sets its cursor, asks its
// questions and sits in a QMdiSubWindow of the main window's work area. The
// widget is the view's host (IPaperViewHost) and the window's surface
// (IDrawWindowSurface); the pointer and the keys go to the window's input
// handlers (TWindowInput), the pen's events to the tablet adapter.
#pragma once

#include <QWidget>
#include <memory>

#include "gui/docwindow/qtClipboard.h"
#include "gui/docwindow/qtInputMethod.h"
#include "gui/lists/listDrag.h"
#include "main/docwindow/drawWindow.h"

class QInputMethodEvent;
class QKeyEvent;
class QMdiArea;
class QMdiSubWindow;
class QPainter;
class QScrollBar;
class QTimer;
class TTabletAdapter;

// The window's UI thread as the toolkit's event loop: calls posted from any
// thread run there in order, and are dropped once the widget is gone.
class TQtUICalls final : public IUICallPoster {
 public:
  explicit TQtUICalls(QObject& AContext) : FContext(AContext) {}
  void Post(std::function<void()> ACall) override;
  void ProcessMessages() override;

 private:
  QObject& FContext;
};

class TDrawWindowWidget final : public QWidget,
                                public TDrawWindowViewHost,
                                public IDrawWindowSurface,
                                public TQrDragTarget {
 public:
  // A window with a new, empty document. The settings and the tools must
  // outlive the widget.
  TDrawWindowWidget(SRenderSettings& ASettings, IDrawWindowTools& ATools,
                    QWidget* AParent = nullptr);
  ~TDrawWindowWidget() override;

  [[nodiscard]] TDrawWindow& Window() { return *FWindow; }
  // The pen's events go to the adapter (not owned; nullptr: none). They stay
  // unaccepted, so that the toolkit still makes the mouse events the other
  // tools follow.
  void SetTabletAdapter(TTabletAdapter* AAdapter) { FTabletAdapter = AAdapter; }
  // The widget in a new sub-window of AArea that frees itself when closed;
  // the window is made (FormCreate) once it sits there.
  static QMdiSubWindow* AddToArea(QMdiArea& AArea, TDrawWindowWidget& AWidget);
  [[nodiscard]] QMdiSubWindow* SubWindow() const;
  [[nodiscard]] QScrollBar& HorzBar() const { return *FHorzBar; }
  [[nodiscard]] QScrollBar& VertBar() const { return *FVertBar; }
  [[nodiscard]] const SDrawWindowCursor& LastCursor() const { return FCursor; }

  // IPaperViewHost
  [[nodiscard]] sSize ClientSize() const override;
  [[nodiscard]] sSize ScrollBarSize() const override;
  [[nodiscard]] bool IsMinimized() const override;
  [[nodiscard]] bool IsNormalState() const override;
  void SetScrollBars(bool AVisible, const TViewScrollBar& AHorz,
                     const TViewScrollBar& AVert) override;
  void Repaint() override;
  void CopyToScreen(const TTC& AImage, const sBox& ABox) override;
  [[nodiscard]] TPoint CursorPos() const override;
  void formSizeCorrect(bool AMove, bool AMaximize) override;
  void UpdateCaption() override;
  [[nodiscard]] bool isEventPlaying() const override;
  [[nodiscard]] bool canChangeView() const override;
  [[nodiscard]] bool showScrollBar() const override { return FShowScrollBar; }
  [[nodiscard]] bool BrushGhost() const override;
  [[nodiscard]] sSize GhostSize() const override;

  // IDrawWindowSurface
  void SetCursor(const SDrawWindowCursor& ACursor) override;
  // The toolkit's override cursor, which stacks as the calls nest.
  void SetWaitCursor(bool AOn) override;
  [[nodiscard]] int32_t ConfirmYesNoCancel(std::string_view AUtf8) override;
  // The warning box of the free transform's end, through the message boxes.
  [[nodiscard]] int32_t AskTransformEnd(const STransformEndQuestion& AQuestion) override;
  [[nodiscard]] SDrawWindowMetrics Metrics() const override;
  void SetBounds(const sBox& ABounds) override;
  void Invalidate() override;
  void SetMouseCapture(bool ACapture) override;
  void Beep() override;
  void SetAutoScrollTimer(bool AEnabled) override;
  [[nodiscard]] bool hasKeyboardFocus() const override;
  [[nodiscard]] TPoint clientOrigin() const override;
  [[nodiscard]] uint32_t heldModifiers() const override;
  [[nodiscard]] bool spaceHeld() const override { return FSpaceHeld; }
  [[nodiscard]] bool capsLockOn() const override { return FCapsLockOn; }
  void SetCaption(const std::string& ACaption) override;

  // A maximise, minimise or restore of the sub-window, as the window hears
  // the system command; refused, the sub-window goes back to AOld.
  void SubWindowStateChanged(Qt::WindowStates AOld, Qt::WindowStates ANew);

  // The scroll-bar preference as the window reads it.
  void SetShowScrollBar(bool AValue) { FShowScrollBar = AValue; }

  // Drops from the tool window's layer, mask and ruler lists
  // (drawWindowDrop.cpp): the dragged list's document and selection handed
  // to the window.
  void QrDragOver(QObject* Source, int32_t X, int32_t Y, TDragState State,
                  bool& Accept) override;
  void QrDragDrop(QObject* Source, int32_t X, int32_t Y) override;
  // What a dragged list view carries: its kind, its document and its
  // selected mask or ruler.
  [[nodiscard]] static TDrawWindow::SDragItem DragItemOf(QObject* ASource);

  // ---- Text input while a text layer is edited (drawWindowWidgetText.cpp)
  // ImEnabled while a text layer is edited; ImCursorRectangle where the
  // window put the candidate list (view pixels); ImFont the composition
  // font the window chose.
  [[nodiscard]] QVariant inputMethodQuery(Qt::InputMethodQuery AQuery) const override;
  [[nodiscard]] const TQtInputMethodContext& InputMethodContext() const { return FImContext; }

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void keyReleaseEvent(QKeyEvent* AEvent) override;
  void leaveEvent(QEvent* AEvent) override;
  // The free transform's pop-up while a transform runs.
  void contextMenuEvent(QContextMenuEvent* AEvent) override;
  void tabletEvent(QTabletEvent* AEvent) override;
  // The preedit and the commit go to the window's text stage.
  void inputMethodEvent(QInputMethodEvent* AEvent) override;
  // The sub-window's frame: a press on it starts a move or resize, the
  // release ends it. A move or resize from the keyboard is followed too.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void PlaceBars();
  // The button and shift state of a mouse event as the handlers take them.
  void DeliverMouse(QMouseEvent& AEvent, int AKind);
  void DeliverKey(QKeyEvent& AEvent, bool APress);
  // The system menu's Move and Size let the arrow keys move or size the
  // sub-window, which holds the pointer until Enter, Escape or a click ends
  // them. The toolkit announces neither start nor end: the grab is looked
  // at once a menu action has run and after what the sub-window hears
  // meanwhile (the check runs when the event has been handled).
  void CheckKeyboardSizeMove();
  void CheckKeyboardSizeMoveLater();
  // The messages handed to the window's text stage in order.
  void SendTextMessages(std::vector<STextMessage> AMessages);
  // The key's text typed into the edited text, as the key's characters.
  void SendKeyText(QKeyEvent& AEvent);
  // The input method follows the edit: on while a text layer is edited, off
  // otherwise (looked at after each input the window handles and when it
  // paints, since every start and end of an edit repaints).
  void SyncInputMethod();

  IDrawWindowTools& FTools;
  TQtUICalls FUICalls{*this};
  // The system clipboard the window's commands use.
  TQtClipboard FClipboard;
  // The composition context the window's text stage uses; outlives FWindow.
  TQtInputMethodContext FImContext;
  std::unique_ptr<TDrawWindow> FWindow;
  TTabletAdapter* FTabletAdapter = nullptr;
  QTimer* FAutoScrollTimer;
  bool FSpaceHeld = false;
  bool FCapsLockOn = false;
  // A move or resize of the sub-window by its frame is under way; begun from
  // the system menu (the keys move or size it).
  bool FSizeMove = false;
  bool FKeySizeMove = false;
  // A drag of the size grip between the scroll bars: where it began and the
  // sub-window's size then.
  bool FGrowDrag = false;
  QPoint FGrowFrom;
  QSize FGrowSize;
  bool FRevertingState = false;
  QScrollBar* FHorzBar;
  QScrollBar* FVertBar;
  bool FBarsVisible = false;
  bool FShowScrollBar = true;
  bool FSettingBars = false;
  // The painter of the paint in progress; copies to the screen draw there,
  // at other times they ask for a paint of their box.
  QPainter* FPainter = nullptr;
  SDrawWindowCursor FCursor;
};
