/*
 * Connects the tool window's document panels (navigator, information, layer, mask, ruler, brush
 * and nib lists) to a TDocumentViewsState that holds their logic, and to whichever document window
 * is bound. TImpl plays three roles at once: the host the state asks for settings and tool mode,
 * the set of controls the state writes into, and the grabber the document windows place and
 * composite. Its constructor sets value ranges, wires every widget event into the state and
 * installs itself as the tool window view and grabber, keeping the previous ones. Release restores
 * those, detaches lists and edits, and runs only once. The TToolForm wrappers at the end send
 * window-side zoom, centre, rotation and info updates back through the state.
 */
#include "gui/toolwindow/toolFormDocViews.h"

#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QToolButton>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/base/ttcQt.h"
#include "gui/forms/messageDlgs.h"
#include "gui/lists/layerListView.h"
#include "gui/lists/listDrawWindow.h"
#include "gui/lists/maskListView.h"
#include "gui/lists/penMethodListView.h"
#include "gui/lists/penNibListView.h"
#include "gui/lists/rulerListView.h"
#include "gui/toolwindow/classicOptions.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolOptionView.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/glyphLabel.h"
#include "gui/widgets/grabberControl.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/loupeControl.h"
#include "gui/widgets/numEdit.h"
#include "gui/widgets/previewControl.h"
#include "main/brush/paintParam.h"
#include "main/brush/penMethod.h"
#include "main/brush/penShape.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/paperView.h"
#include "main/docwindow/windowView.h"
#include "main/raster/layerMode.h"
#include "main/raster/rectConvert.h"
#include "main/raster/tmtc.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/documentViews.h"
#include "main/toolwindow/documentViewsWindow.h"
#include "main/toolwindow/paintDispatch.h"
#include "main/toolwindow/toolMode.h"
#include "main/ui/modalResult.h"
#include "main/ui/numMngr.h"

namespace {

// The panel's direct child of type T whose rectangle holds (x, y); the
// panels place these controls and keep no field for them.
template <class T>
T* ChildAt(QWidget& AParent, int x, int y) {
  // Only one level of children is searched, and geometry() is in the panel's coordinates, so (x,
  // y) are panel coordinates; when controls overlap, the first one in Qt's child order that
  // contains the point wins.
  for (T* child : AParent.findChildren<T*>(Qt::FindDirectChildrenOnly)) {
    if (child->geometry().contains(x, y)) return child;
  }
  // No direct child covers the point; every caller tests the result before using it.
  return nullptr;
}

// A document window as the layer, mask and ruler lists reach it.
class TDrawWindowLists final : public IListDrawWindow {
 public:
  // ACursor may be empty; UpdateControls then uses (0, 0) as the cursor position.
  TDrawWindowLists(TDrawWindow& AWindow, std::function<TPoint()> ACursor)
      : W(AWindow), FCursor(std::move(ACursor)) {}
  [[nodiscard]] TPaper* paper() const override { return W.paper(); }
  [[nodiscard]] bool canAcceptEditCmd(bool netOK, bool playOK, bool needPause,
                                      bool ACheckStroking) override {
    return W.canAcceptEditCmd(netOK, playOK, needPause, ACheckStroking);
  }
  bool doLayerInfoWin() override { return W.doLayerInfoWin(); }
  bool DoMaskInfoWin() override { return W.DoMaskInfoWin(); }
  bool doRulerOptionWin() override { return W.doRulerOptionWin(); }
  void dragMoveObjectExecute() override { W.dragMoveObjectExecute(); }
  void UpdateControls() override {
    const TPoint p = FCursor ? FCursor() : TPoint{0, 0};
    W.UpdateControls(p.x, p.y);
  }
  bool setModified(bool AModified) override { return W.setModified(AModified); }
  // A null view box passes through as null; otherwise the rectangle is converted with SRectToSBox
  // into a local that lives only for the call.
  void UpdatePaperView(const sRect* AViewBox, bool AUpdateAnts) override {
    if (AViewBox == nullptr) {
      W.UpdatePaperView(nullptr, AUpdateAnts);
      return;
    }
    const sBox box = SRectToSBox(*AViewBox);
    W.UpdatePaperView(&box, AUpdateAnts);
  }
  // The third argument is dropped; only the rectangle and the list flag reach StartMerge.
  void StartMergeThread(const sRect& ARect, bool AUpdateLists, int32_t /*AUnused*/) override {
    W.StartMerge(ARect, AUpdateLists);
  }
  // Invalidate is served by a full Repaint of the window.
  void Invalidate() override { W.Repaint(); }
  bool doLayerVisible(int32_t AIndex, bool AVisible, bool AMouseDown, bool AUndo) override {
    return W.doLayerVisible(AIndex, AVisible, AMouseDown, AUndo);
  }
  bool doLayersVisible(bool AVisible, std::span<const uint8_t> ATargetList,
                       std::vector<uint8_t>& ABackup, bool AUndo) override {
    return W.doLayersVisible(AVisible, ATargetList, ABackup, AUndo);
  }
  bool doVisibleOnlyOneLayer(int32_t AIndex) override { return W.doVisibleOnlyOneLayer(AIndex); }
  bool doLayerVisAll(bool AVisible) override { return W.doLayerVisAll(AVisible); }
  bool doSelectLayerOpacity(int32_t ALayerIndex, bool AInvert) override {
    return W.doSelectLayerOpacity(ALayerIndex, AInvert);
  }
  bool deleteLayer(int32_t AIndex) override { return W.deleteLayer(AIndex); }

 private:
  TDrawWindow& W;
  std::function<TPoint()> FCursor;
};

// The brush list's buttons.
class TBrushListButtons final : public IDocViewsPresetList {
 public:
  // Holds a reference only, so the list view must outlive these buttons.
  explicit TBrushListButtons(TPenMethodListView& AList) : L(AList) {}
  [[nodiscard]] bool canCreateItem() const override {
    // Creation needs a manager, and the list must accept an item at position ItemCount, that is,
    // appended at the end.
    return L.Manager() != nullptr && L.CanPutItem(L.ItemCount());
  }
  [[nodiscard]] int32_t selectedIndex() const override { return L.GetSelectIndex(); }
  [[nodiscard]] bool canDeleteItem(int32_t AIndex) const override {
    // A negative index (no selection) is refused before the list is asked.
    return AIndex >= 0 && L.CanDeleteItem(AIndex);
  }
  bool CreateItem() override { return L.CreateItem(true); }
  bool DeleteItem(int32_t AIndex) override { return L.DeleteItem(AIndex, true); }

 private:
  TPenMethodListView& L;
};

// The nib list's buttons; a new nib without a working copy is the selected
// brush's.
class TNibListButtons final : public IDocViewsPresetList {
 public:
  TNibListButtons(TPenNibListView& AList, TPenMethodListView& ABrushes) : L(AList), B(ABrushes) {}
  [[nodiscard]] bool canCreateItem() const override {
    return L.Manager() != nullptr && L.CanPutItem(L.ItemCount());
  }
  [[nodiscard]] int32_t selectedIndex() const override { return L.GetSelectIndex(); }
  [[nodiscard]] bool canDeleteItem(int32_t AIndex) const override {
    return AIndex >= 0 && L.CanDeleteItem(AIndex);
  }
  [[nodiscard]] bool useSelectPreview() const override { return L.UseSelectPreview(); }
  [[nodiscard]] bool useAlias() const override { return L.UseAlias(); }
  bool CreateItem() override { return L.CreateItem(true); }
  bool DeleteItem(int32_t AIndex) override { return L.DeleteItem(AIndex, true); }
  // Builds a nib from the selected brush's shape. It returns false when no brush is selected or
  // the brush yields no shape; with AConvert set, the nib is converted to the new air map type
  // before it is inserted.
  bool CreateItemFromSelectedBrush(bool AConvert) override {
    const CPenMethodObj* brush = B.GetPenMtdObjRef(B.GetSelectIndex());
    SPenShapeData data{};
    if (brush == nullptr || !brush->getShape(data)) return false;
    CPenShapeObj nib(data);
    if (AConvert) nib.ConvertToNewAirMapType();
    return L.CreateItem(nib, true);
  }

 private:
  TPenNibListView& L;
  TPenMethodListView& B;
};

// Focus entering and leaving the layer opacity edit.
class TFocusWatch final : public QObject {
 public:
  TFocusWatch(std::function<void()> AIn, std::function<void()> AOut)
      : FIn(std::move(AIn)), FOut(std::move(AOut)) {}
  // Never consumes the event: both callbacks are optional and the event always goes on to the base
  // filter.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::FocusIn && FIn) FIn();
    if (AEvent->type() == QEvent::FocusOut && FOut) FOut();
    return QObject::eventFilter(AWatched, AEvent);
  }

 private:
  std::function<void()> FIn, FOut;
};

}  // namespace

// ---------------------------------------------------------------------------

class TToolFormDocViews::TImpl final : public IDocViewsHost,
                                       public IDocViewsControls,
                                       public IToolWindowGrabber {
 public:
  // Members are built in declaration order, so F and V are ready before FBrushButtons, FNibButtons
  // and FState use them. FState takes *this as host and controls before the constructor body has
  // run.
  explicit TImpl(TToolForm& AForm)
      : F(AForm),
        V(*AForm.FViews),
        FBrushButtons(V.LstPenMtd()),
        FNibButtons(V.LstPenNib(), V.LstPenMtd()),
        FState(*this, *this, AForm.FMode->FPalStat()) {
    // The zoom starts at 100 within 3.125 to 3200, and the rotation at 0 within -180 to 180.
    NumDispScale.SetValues(100, 3.125f, 3200);
    NumDispRot.SetValues(0, -180, 180);
    NumLyrDens.SetValues(kLayerOpacityDefault, 0, 100);
    NumLyrDens.SetValueDefault(kLayerOpacityDefault);
    V.EdtDispScale().SetAssociate(&NumDispScale);
    V.EdtDispScale().SetFormatString("%1.1f");
    V.EdtDispRot().SetAssociate(&NumDispRot);
    V.EdtLyrDens().SetAssociate(&NumLyrDens);
    // The grabber starts hidden and without a parent until PlaceGrabber gives it a window widget.
    FGrabber.hide();
    Bind();
    // Both setters return what they replaced; Release puts those back.
    FPrevious = SetToolWindowView(&FState);
    FPreviousGrabber = SetToolWindowGrabber(this);
  }

  // Release guards itself, so an explicit Release followed by destruction restores the previous
  // view and grabber only once.
  ~TImpl() override { Release(); }

  void Release() {
    if (FReleased) return;
    // Set first so a second call returns at once.
    FReleased = true;
    (void)SetToolWindowView(FPrevious);
    (void)SetToolWindowGrabber(FPreviousGrabber);
    // Qt deletes a widget's children along with it, so this member control must not stay parented
    // to a window's widget; it is hidden and unparented.
    TakeGrabberOff();
    AttachDocumentLists(nullptr);
    // Only associations that still point at these managers are cleared, so an edit bound to
    // another manager keeps it.
    if (V.EdtLyrDens().Associate() == &NumLyrDens) V.EdtLyrDens().SetAssociate(nullptr);
    if (V.EdtDispScale().Associate() == &NumDispScale) V.EdtDispScale().SetAssociate(nullptr);
    if (V.EdtDispRot().Associate() == &NumDispRot) V.EdtDispRot().SetAssociate(nullptr);
    // FFocus is destroyed with TImpl, so the edit must stop calling it.
    V.EdtLyrDens().removeEventFilter(&FFocus);
  }

  // A null window unbinds the state and drops the adapter.
  void SetWindow(TDrawWindow* AWindow) {
    if (AWindow == nullptr) {
      FState.SetWindow(nullptr);
      FWindow.reset();
      return;
    }
    // The replaced adapter is kept alive in old until FState has moved to the new one, so the
    // state never holds a destroyed adapter; old is destroyed when the method returns.
    std::unique_ptr<TDrawWindowDocViews> old;
    // The same window keeps its adapter; only a different window gets a new one.
    if (FWindow == nullptr || &FWindow->window() != AWindow) {
      old = std::move(FWindow);
      FWindow = std::make_unique<TDrawWindowDocViews>(*AWindow);
    }
    FState.SetWindow(FWindow.get());
  }

  // An adapter counts only when it wraps AWindow and is also the one the state currently has
  // bound.
  [[nodiscard]] IDocViewsWindow* BoundAdapter(const TDrawWindow* AWindow) const {
    if (FWindow == nullptr || &FWindow->window() != AWindow) return nullptr;
    return FState.Window() == FWindow.get() ? FWindow.get() : nullptr;
  }

  // ---- IDocViewsHost
  [[nodiscard]] bool UseGrabCtrl() const override { return AppProfile().UseGrabCtrl; }
  [[nodiscard]] bool BrushGhost() const override { return AppProfile().BrushGhost; }
  [[nodiscard]] int32_t LoupeStroking() const override { return AppProfile().LoupeStroking; }
  // Reads the live keyboard modifiers at the moment the state asks.
  [[nodiscard]] bool altHeld() const override {
    return (QGuiApplication::keyboardModifiers() & Qt::AltModifier) != 0;
  }
  [[nodiscard]] bool isPlay() const override { return F.FMode->FIsPlay(); }
  void SetPlayMode(bool AOn) override { (void)V.SetPlayMode(AOn); }
  void DispatchPaintParam() override { F.FDispatch->DispatchPaintParam(); }
  [[nodiscard]] bool psOptionUpdate() const override {
    return F.FMode->FPalStat().Contains(::psOptionUpdate);
  }
  [[nodiscard]] TToolDetail toolMode() const override { return F.FMode->FToolMode(); }
  [[nodiscard]] TToolSubKind toolSubMode() const override { return F.FMode->FToolSubMode(); }
  // Buttons are refreshed after the modes change so they show the new ruler edit state.
  void SetToolModes(TToolDetail AMode, TToolSubKind ASub) override {
    F.FMode->SetRulerEditModes(AMode, ASub);
    F.ShowToolButtons();
  }
  [[nodiscard]] bool rulerEditDown() const override {
    return F.FMode->GetToolButton(tkRuler).down;
  }
  void SetRulerEditDown(bool ADown) override {
    F.FMode->SetRulerButtonDown(ADown);
    F.ShowToolButtons();
  }
  void UpdateOptionView(bool ARebuild) override {
    if (F.FOptions) F.FOptions->View().UpdateOptionView(ARebuild);
  }
  // With a brush manager, this is the alias paint parameter's real radius. Otherwise it is the
  // form's nib radius, which for a shape-image brush is scale times 100: a scale of 0.5 gives 50.
  [[nodiscard]] Single brushEffectiveRadius() const override {
    const TPaintParam* p = F.FViews->LstPenMtd().Manager() != nullptr
                               ? &F.FViews->LstPenMtd().AliasPaintParam()
                               : nullptr;
    return p != nullptr ? p->GetRealRadius() : F.GetSelectNibRadius();
  }
  // Returns false when no action link is set.
  bool ExecuteAction(std::string_view AAction) override {
    return F.FLinks.ExecuteAction ? F.FLinks.ExecuteAction(AAction) : false;
  }
  [[nodiscard]] int32_t ConfirmYesNoCancel(std::string_view AText) override {
    return ::ConfirmYesNoCancel(QString::fromUtf8(AText.data(), qsizetype(AText.size())));
  }

  // ---- IDocViewsControls: navigator
  [[nodiscard]] TNavigatorView& Preview() override { return V.Preview(); }
  // Every descendant widget of the navigator except the preview itself follows AState.Enabled.
  void ShowNavigator(const SNavigatorViewState& AState) override {
    QWidget& view = V.NavigatorView();
    for (QWidget* w : view.findChildren<QWidget*>()) {
      if (w != &V.Preview()) w->setEnabled(AState.Enabled);
    }
    V.BtnFlipHorizontal().SetDown(AState.FlipDown);
  }
  // FWriting marks this as a program write, so the OnChange set in Bind does not feed the value
  // back to the state as a user edit. The old flag is restored, not cleared, so a nested write
  // keeps the outer guard.
  void SetZoomValue(double APercent) override {
    const bool writing = FWriting;
    FWriting = true;
    NumDispScale.SetValue(float(APercent));
    FWriting = writing;
  }
  void SetRotationValue(double ADegrees) override {
    const bool writing = FWriting;
    FWriting = true;
    NumDispRot.SetValue(float(ADegrees));
    FWriting = writing;
  }
  void SetNibGaugeScale(Single AFactor) override { F.SetNibGaugeScale(AFactor); }
  void SetGhostSize(int32_t ASize) override { F.Dispatch().SetGhostSize(ASize); }

  // ---- Grabber control: a child of the document window's widget that
  // takes the pointer on its parts; the window composites its picture into
  // its view image (IToolWindowGrabber::PaintTo).
  [[nodiscard]] bool grabberVisible() const override { return !FGrabber.isHidden(); }
  [[nodiscard]] sSize grabberSize() const override {
    return sSize{FGrabber.width(), FGrabber.height()};
  }
  void HideGrabber() override { TakeGrabberOff(); }
  // An adapter of another type, or a window whose view has no widget, has nowhere to host the
  // control, so it is taken off.
  void PlaceGrabber(IDocViewsWindow& AWindow, int32_t x, int32_t y, bool AVisible) override {
    auto* window = dynamic_cast<TDrawWindowDocViews*>(&AWindow);
    QWidget* parent = window != nullptr ? WidgetOf(window->window().View()) : nullptr;
    if (parent == nullptr) {
      // A window without a widget (no screen) has no place for it.
      TakeGrabberOff();
      return;
    }
    // Reparenting only when needed; Qt hides a widget when its parent changes, so the visibility
    // is set after the move.
    if (FGrabber.parentWidget() != parent) FGrabber.setParent(parent);
    FGrabber.move(x, y);
    FGrabber.setVisible(AVisible);
  }
  void MoveGrabber(int32_t x, int32_t y) override { MoveGrabberTo(x, y); }
  [[nodiscard]] Single grabberScale() const override { return FGrabber.GetScale(); }
  void SetGrabberScale(Single AValue) override { FGrabber.SetScale(AValue); }
  [[nodiscard]] Single grabberRotation() const override { return FGrabber.GetRotation(); }
  void SetGrabberRotation(Single ADegrees) override { FGrabber.SetRotation(ADegrees); }
  void SetGrabberMirror(bool AMirror) override { FGrabber.SetReverse(AMirror); }

  // ---- IToolWindowGrabber
  [[nodiscard]] bool Visible() const override { return !FGrabber.isHidden(); }
  // Hiding always succeeds. Showing requires the control to be on AView's widget already, and
  // centres it: a centre of (400, 300) with a 120x80 control puts the top-left at (340, 260).
  bool Show(const TPaperView& AView, bool AShow, const TPoint& ACentre) override {
    if (!AShow) {
      FGrabber.hide();
      return true;
    }
    if (!OnView(AView)) return false;
    MoveGrabberTo(ACentre.x - FGrabber.width() / 2, ACentre.y - FGrabber.height() / 2);
    FGrabber.show();
    return true;
  }
  // Uses integer division: an 800x600 viewport and a 120x80 control give (340, 260).
  bool Center(const TPaperView& AView, const sSize& AViewport) override {
    if (!OnView(AView)) return false;
    MoveGrabberTo((AViewport.x - FGrabber.width()) / 2, (AViewport.y - FGrabber.height()) / 2);
    return true;
  }
  // Paints only when the control is visible, lies on this view, and the bound adapter wraps the
  // window that owns AView; the target must have pixel data.
  bool PaintTo(const TPaperView& AView, TMTC& AVRAM) override {
    if (FGrabber.isHidden() || !OnView(AView) || FWindow == nullptr ||
        FState.Window() != FWindow.get() || &FWindow->window().View() != &AView) {
      return false;
    }
    const TCDataStruct* pixels = AVRAM.TCDS();
    if (pixels == nullptr) return false;
    QtImageDC dc(*pixels);
    return FGrabber.PaintTo(dc, FGrabber.x(), FGrabber.y());
  }
  // Invalidates only the control's rectangle in its parent.
  bool Redraw() override {
    QWidget* parent = FGrabber.parentWidget();
    if (FGrabber.isHidden() || parent == nullptr) return false;
    parent->update(FGrabber.geometry());
    return true;
  }
  bool Release(const TPaperView& AView) override {
    if (!OnView(AView)) return false;
    TakeGrabberOff();
    return true;
  }

  // The classic layout's size combo: the control in the new size, centred
  // in the bound window's client area.
  void ComboOptGrabberSizeChange(int AIndex) {
    // An index outside 0..gsLarge, or a size the control refuses, leaves everything as it was.
    if (AIndex < 0 || AIndex > int(gsLarge) || !FGrabber.changeSize(TGrabberSize(AIndex))) return;
    const IDocViewsWindow* w = FState.Window();
    if (w == nullptr) return;
    const sSize client = w->clientSize();
    // The control is centred in the client area of the bound window, as in Center.
    MoveGrabberTo((client.x - FGrabber.width()) / 2, (client.y - FGrabber.height()) / 2);
  }
  void MoveGrabberTo(int32_t x, int32_t y) {
    // An unchanged position skips both repaints.
    if (FGrabber.pos() == QPoint(x, y)) return;
    // Redrawing before the move clears the old rectangle; redrawing after it paints the new one.
    Redraw();
    FGrabber.move(x, y);
    Redraw();
  }

  [[nodiscard]] TLoupeView& Loupe() override { return V.Loupe(); }

  // ---- Information view
  void ShowInfomation(const SInfomationViewState& AState) override {
    // The labels are found by panel position; text for a point that lies in no label is dropped.
    QWidget& view = V.InfomationView();
    const auto put = [&view](int x, int y, const std::string& AText) {
      if (QLabel* label = ChildAt<QLabel>(view, x, y)) label->setText(QString::fromStdString(AText));
    };
    put(60, 10, AState.ColR);
    put(60, 26, AState.ColG);
    put(60, 42, AState.ColB);
    put(60, 66, AState.PosX);
    put(60, 82, AState.PosY);
    put(160, 10, AState.SelX);
    put(160, 24, AState.SelY);
    put(160, 39, AState.SelW);
    put(160, 53, AState.SelH);
    put(135, 68, AState.OptCaption1);
    put(135, 82, AState.OptCaption2);
    put(160, 68, AState.OptValue1);
    put(160, 82, AState.OptValue2);
    QWidget& box = V.PBoxInfCol();
    QPalette pal = box.palette();
    // Color is read as 0xRRGGBB: 0x336699 gives red 0x33, green 0x66 and blue 0x99. An invalid
    // colour shows the application's button colour instead.
    const uint32_t c = AState.Color;
    pal.setColor(QPalette::Window, AState.ColorValid
                                       ? QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF),
                                                int(c & 0xFF))
                                       : QGuiApplication::palette().color(QPalette::Button));
    box.setPalette(pal);
    // Without auto-fill, the palette's Window colour would not be painted behind the box.
    box.setAutoFillBackground(true);
    box.update();
  }

  // ---- Layer view
  void ShowLayerView(const SLayerViewState& AState) override {
    V.LayerView().setEnabled(AState.ViewEnabled);
    V.DrpLyrMode().setText(QString::fromUtf8(GetBlendModeName(AState.BlendMode)));
    // While a record plays, the playback panel's read-only set wins.
    if (!F.FMode->FIsPlay()) V.DrpLyrMode().setEnabled(AState.BlendEnabled);
    {
      // Same write guard as in SetZoomValue, so the opacity edit does not report this value back.
      const bool writing = FWriting;
      FWriting = true;
      NumLyrDens.SetValue(float(AState.OpacityPercent));
      FWriting = writing;
    }
    V.EdtLyrDens().setEnabled(AState.OpacityEnabled);
    if (TQrGlyphLabel* label = DensityLabel()) label->setEnabled(AState.OpacityEnabled);
    if (TQrGlyphButton* b = ProtectButton()) {
      b->SetDown(AState.ProtectDown);
      b->setEnabled(AState.ProtectEnabled);
    }
    if (TQrGlyphButton* b = ClipButton()) {
      b->SetDown(AState.ClipDown);
      b->setEnabled(AState.ClipEnabled);
    }
    // The new-layer and new-set buttons share one enabled flag.
    if (TQrGlyphButton* b = V.NewButton(dvtLayer)) b->setEnabled(AState.NewEnabled);
    if (TQrGlyphButton* b = NewSetButton()) b->setEnabled(AState.NewEnabled);
    if (TQrGlyphButton* b = V.DeleteButton(dvtLayer)) b->setEnabled(AState.DeleteEnabled);
    TLayerListView& list = V.LstLyr();
    list.SetIgnoreMouseEvent(AState.ListIgnoresMouse);
    list.setEnabled(AState.ListEnabled);
    list.UpdateDisplayPosition(true);
    list.update();
  }
  // All three lists hold the raw pointer in FLists, so they are detached before it is destroyed.
  // Any adapter that is not a TDrawWindowDocViews leaves the lists detached.
  void AttachDocumentLists(IDocViewsWindow* AWindow) override {
    (void)V.LstLyr().Detach();
    (void)V.LstMask().Detach();
    (void)V.LstRuler().Detach();
    FLists.reset();
    auto* window = dynamic_cast<TDrawWindowDocViews*>(AWindow);
    if (window == nullptr) return;
    // The cursor is read through F.FLinks each time it is needed; a missing link gives (0, 0).
    FLists = std::make_unique<TDrawWindowLists>(window->window(), [this] {
      return F.FLinks.CursorPos ? F.FLinks.CursorPos() : TPoint{0, 0};
    });
    V.LstLyr().Attach(FLists.get());
    V.LstMask().Attach(FLists.get());
    V.LstRuler().Attach(FLists.get());
  }
  void ShowMaskView(const SMaskViewState& AState) override {
    if (TQrGlyphButton* b = V.NewButton(dvtMask)) b->setEnabled(AState.NewEnabled);
    if (TQrGlyphButton* b = V.DeleteButton(dvtMask)) b->setEnabled(AState.DeleteEnabled);
    TMaskListView& list = V.LstMask();
    list.SetIgnoreMouseEvent(AState.ListIgnoresMouse);
    list.setEnabled(AState.ListEnabled);
    list.UpdateDisplayPosition(true);
    list.update();
  }
  void ShowRulerView(const SRulerViewState& AState) override {
    TRulerListView& list = V.LstRuler();
    list.SetIgnoreMouseEvent(AState.ListIgnoresMouse);
    list.setEnabled(AState.ListEnabled);
    list.SetUseSelectPreview(AState.UseSelectPreview);
    list.SetSelectPreviewIndex(AState.PreviewIndex);
    V.BtnRuler().setEnabled(AState.Enabled[rbEdit]);
    V.BtnRuler().SetDown(AState.Down[rbEdit]);
    // The five image buttons map index i to these ruler buttons in this order, which must match
    // the order used in Bind.
    const TRulerButton images[5] = {rbSnap, rbDisplay, rbFloor, rbWall1, rbWall2};
    for (int32_t i = 0; i < 5; ++i) {
      TQrImageButton& b = V.RulerImageButton(i);
      b.setEnabled(AState.Enabled[images[i]]);
      b.SetDown(AState.Down[images[i]]);
    }
    if (TQrGlyphButton* b = V.NewButton(dvtRuler)) b->setEnabled(AState.Enabled[rbNew]);
    if (TQrGlyphButton* b = V.DeleteButton(dvtRuler)) b->setEnabled(AState.Enabled[rbDelete]);
    list.UpdateDisplayPosition(true);
    list.update();
  }
  void RelayoutList(TDocViewsList AList) override {
    switch (AList) {
      case TDocViewsList::Layer: V.LstLyr().UpdateDisplayPosition(true); break;
      case TDocViewsList::Mask: V.LstMask().UpdateDisplayPosition(true); break;
      case TDocViewsList::Ruler: V.LstRuler().UpdateDisplayPosition(true); break;
    }
  }
  [[nodiscard]] int32_t rulerListSelectedIndex() const override {
    return V.LstRuler().SelectIndex();
  }
  // An empty action adds a separator. The menu opens under the ruler new button's bottom-left
  // corner, or at the mouse when that button is absent; exec blocks until the menu closes.
  void PopupRulerNew(const std::vector<std::pair<std::string, std::string>>& AItems) override {
    QMenu menu;
    for (const auto& [action, caption] : AItems) {
      if (action.empty()) {
        (void)menu.addSeparator();
        continue;
      }
      QAction* item = menu.addAction(QString::fromStdString(caption));
      const std::string name = action;
      // The action name is captured by value, since AItems need not outlive the menu.
      QObject::connect(item, &QAction::triggered, [this, name] { (void)ExecuteAction(name); });
    }
    QWidget* button = V.NewButton(dvtRuler);
    const QPoint at = button != nullptr ? button->mapToGlobal(QPoint(0, button->height()))
                                        : QCursor::pos();
    (void)menu.exec(at);
  }
  [[nodiscard]] IDocViewsPresetList& BrushList() override { return FBrushButtons; }
  [[nodiscard]] IDocViewsPresetList& NibList() override { return FNibButtons; }
  // True when the brush list shows paint level pl2.
  [[nodiscard]] bool brushListIsPl2() const override {
    return V.LstPenMtd().PaintLevel() == pl2;
  }
  void ShowPenMtdView(const SPenListViewState& AState) override {
    ShowPenList(V.LstPenMtd(), dvtPenMtd, AState);
  }
  void ShowPenNibView(const SPenListViewState& AState) override {
    ShowPenList(V.LstPenNib(), dvtPenNib, AState);
  }

  // Public so the TToolFormDocViews wrappers below can reach the state, managers and grabber.
  TToolForm& F;
  TToolViews& V;
  TNumMngr NumDispScale;
  TNumMngr NumDispRot;
  TNumMngr NumLyrDens;
  TGrabberControl FGrabber;
  TBrushListButtons FBrushButtons;
  TNibListButtons FNibButtons;
  // Built from *this, as host and as controls, and from the palette state flags.
  TDocumentViewsState FState;
  std::unique_ptr<TDrawWindowDocViews> FWindow;
  std::unique_ptr<TDrawWindowLists> FLists;
  // Focus entering the opacity edit starts a density edit; leaving it ends the edit with the
  // edit's current value.
  TFocusWatch FFocus{[this] { FState.LayerDensityStart(); },
                     [this] { FState.LayerDensityEnd(NumLyrDens.GetValue()); }};
  IToolWindowView* FPrevious = nullptr;
  IToolWindowGrabber* FPreviousGrabber = nullptr;
  // True while the program writes a value into NumDispScale, NumDispRot or NumLyrDens, so their
  // OnChange handlers stay silent.
  bool FWriting = false;
  bool FReleased = false;

 private:
  // The widget a document window's view shows on (its host), nullptr for
  // one without a screen.
  static QWidget* WidgetOf(const TPaperView& AView) {
    // The cast gives nullptr when the view's host is not a QWidget.
    return dynamic_cast<QWidget*>(&AView.Host());
  }
  // The control lies on AView's window.
  [[nodiscard]] bool OnView(const TPaperView& AView) const {
    // False whenever the control has no parent.
    QWidget* parent = FGrabber.parentWidget();
    return parent != nullptr && parent == WidgetOf(AView);
  }
  // Hidden and taken off its window.
  void TakeGrabberOff() {
    FGrabber.hide();
    // Unparenting makes it a top-level widget, but it is already hidden.
    if (FGrabber.parentWidget() != nullptr) FGrabber.setParent(nullptr);
  }

  // The layer panel's controls that it keeps no field for.
  TQrGlyphLabel* DensityLabel() const { return ChildAt<TQrGlyphLabel>(V.LayerView(), 110, 10); }
  TQrGlyphButton* ProtectButton() const { return ChildAt<TQrGlyphButton>(V.LayerView(), 180, 10); }
  TQrGlyphButton* ClipButton() const { return ChildAt<TQrGlyphButton>(V.LayerView(), 198, 10); }
  TQrGlyphButton* NewSetButton() const { return V.NewSetButton(); }

  // The list, then its new and delete buttons when present, follow the state.
  void ShowPenList(TQrListView& AList, int32_t ATag, const SPenListViewState& AState) {
    AList.setEnabled(AState.Enabled);
    AList.update();
    if (TQrGlyphButton* b = V.NewButton(ATag)) b->setEnabled(AState.NewEnabled);
    if (TQrGlyphButton* b = V.DeleteButton(ATag)) b->setEnabled(AState.DeleteEnabled);
  }

  void Bind() {
    TDocumentViewsState& s = FState;
    // Navigator.
    TPreviewControl& preview = V.Preview();
    // A resize rebuilds the preview image in the state.
    preview.OnResize = [this] { FState.FPreviewMakeImage(); };
    preview.OnDrawImage = [this](TMTC& AImage, int32_t /*W*/, int32_t /*H*/) {
      FState.FPreviewDrawImage(AImage);
    };
    preview.OnDisplayCenterChange = [this](int32_t x, int32_t y) {
      FState.SetDisplayCenter(TDocViewSender::Preview, x, y);
    };
    // The preview's rotation reaches the state negated.
    preview.OnDisplayRotationChange = [this](float AValue) {
      FState.SetDisplayRotation(TDocViewSender::Preview, -AValue);
    };
    // Only user edits reach the state; program writes are screened out by FWriting.
    NumDispScale.OnChange = [this](TNumMngr& M) {
      if (!FWriting) FState.NumDispScaleChange(M.GetValue());
    };
    NumDispRot.OnChange = [this](TNumMngr& M) {
      if (!FWriting) FState.NumDispRotChange(M.GetValue());
    };
    // Drag changes, entry and exit all pass the part being dragged.
    FGrabber.OnChange = [this](TGrabberControl& G) { FState.FGrbCtrlChange(G.DragPart()); };
    FGrabber.OnGrabberEnter = [this](TGrabberControl& G) { FState.GrabberStart(G.DragPart()); };
    FGrabber.OnGrabberExit = [this](TGrabberControl& G) { FState.GrabberEnd(G.DragPart()); };
    QComboBox& size = V.ClassicOptions().ComboOptGrabberSize();
    QObject::connect(&size, &QComboBox::currentIndexChanged, &size,
                     [this](int AIndex) { ComboOptGrabberSizeChange(AIndex); });
    // Layer view.
    TToolViewEvents& e = V.Events();
    e.LayerBlendPreview = [this](TQrDockView& /*Sender*/, int32_t AIndex) {
      if (AIndex >= 0 && AIndex < kBlendModeCount) FState.LayerBlendPreview(TBlendMode(AIndex));
    };
    e.LayerBlendPopupStart = [this](TQrDockView& /*Sender*/) { FState.LayerBlendPopupStart(); };
    e.LayerBlendPopupEnd = [this](TQrDockView& /*Sender*/) { FState.LayerBlendPopupEnd(); };
    // Each menu action's data is its blend mode plus 1000: data 1003 selects mode 3, and any value
    // outside the mode range is ignored.
    QObject::connect(&V.PopLayerBlend(), &QMenu::triggered, &V.PopLayerBlend(),
                     [this](QAction* AItem) {
                       const int mode = AItem->data().toInt() - 1000;
                       if (mode >= 0 && mode < kBlendModeCount) {
                         FState.LayerBlendChange(TBlendMode(mode));
                       }
                     });
    NumLyrDens.OnChange = [this](TNumMngr& M) {
      if (!FWriting) FState.LayerDensityChange(M.GetValue());
    };
    // Focus events on the opacity edit drive the density edit start and end through FFocus.
    V.EdtLyrDens().installEventFilter(&FFocus);
    if (TQrGlyphLabel* label = DensityLabel()) {
      label->OnDblClick = [this](TQrGlyphLabel&) { FState.LayerDensityReset(); };
    }
    if (TQrGlyphButton* b = ProtectButton()) {
      b->OnClick = [this](TItemPicker& B) { FState.ProtectLayerAlphaChange(B.GetDown()); };
    }
    if (TQrGlyphButton* b = ClipButton()) {
      b->OnClick = [this](TItemPicker& B) { FState.LayerClippingChange(B.GetDown()); };
    }
    // Absent buttons are skipped; the handler is moved into the button's click lambda.
    const auto click = [](TQrGlyphButton* AButton, std::function<void()> AHandler) {
      if (AButton != nullptr) AButton->OnClick = [h = std::move(AHandler)](TItemPicker&) { h(); };
    };
    // s is a reference to the member FState, so it stays valid as long as the buttons' handlers.
    click(V.NewButton(dvtLayer), [&s] { s.BtnLyrNewClick(); });
    click(NewSetButton(), [&s] { s.BtnSetNewClick(); });
    click(V.DeleteButton(dvtLayer), [&s] { s.BtnLyrDelClick(); });
    V.LstLyr().SetOnChange([this](TQrListView&) { FState.LayerListViewChange(); });
    // Mask view.
    click(V.NewButton(dvtMask), [&s] { s.BtnMskNewClick(); });
    click(V.DeleteButton(dvtMask), [&s] { s.BtnMskDelClick(); });
    // Ruler view.
    V.BtnRuler().OnClick = [this](TItemPicker&) {
      FState.BtnRulerClick(rbEdit);
      F.ShowToolButtons();
    };
    const TRulerButton images[5] = {rbSnap, rbDisplay, rbFloor, rbWall1, rbWall2};
    for (int32_t i = 0; i < 5; ++i) {
      const TRulerButton which = images[i];
      // i is captured so the handler can find its own button again after the click.
      V.RulerImageButton(i).OnClick = [this, which, i](TItemPicker&) {
        FState.BtnRulerClick(which);
        // The press flipped the button; it shows what the view holds, also
        // when the click changed nothing.
        V.RulerImageButton(i).SetDown(FState.rulerView().Down[which]);
      };
    }
    click(V.NewButton(dvtRuler), [&s] { s.BtnRulerClick(rbNew); });
    click(V.DeleteButton(dvtRuler), [&s] { s.BtnRulerClick(rbDelete); });
    V.LstRuler().SetOnChange([this](TQrListView&) { FState.FLstRulerChange(); });
    // Brush and nib lists.
    click(V.NewButton(dvtPenMtd), [&s] { s.BtnBrushNewClick(); });
    click(V.DeleteButton(dvtPenMtd), [&s] { s.BtnBrushDelClick(); });
    click(V.NewButton(dvtPenNib), [&s] { s.BtnPenNibNewClick(); });
    click(V.DeleteButton(dvtPenNib), [&s] { s.BtnPenNibDelClick(); });
  }
};

// ---------------------------------------------------------------------------

TToolFormDocViews::TToolFormDocViews(TToolForm& AForm) : F(std::make_unique<TImpl>(AForm)) {}
// Destroying the TImpl runs Release if it has not already run.
TToolFormDocViews::~TToolFormDocViews() = default;
// The state lives inside TImpl for as long as this object does.
TDocumentViewsState& TToolFormDocViews::State() const { return F->FState; }
void TToolFormDocViews::SetWindow(TDrawWindow* AWindow) { F->SetWindow(AWindow); }
// True only while AWindow is the one the state has bound.
bool TToolFormDocViews::IsBound(const TDrawWindow* AWindow) const {
  return F->BoundAdapter(AWindow) != nullptr;
}
void TToolFormDocViews::Release() { F->Release(); }
// Only the three document view managers are served; any other model gives nullptr.
TNumMngr* TToolFormDocViews::ValueModel(TToolNumModel AModel) const {
  switch (AModel) {
    case NumDispScale: return &F->NumDispScale;
    case NumDispRot: return &F->NumDispRot;
    case NumLyrDens: return &F->NumLyrDens;
    default: return nullptr;
  }
}

TGrabberControl& TToolFormDocViews::Grabber() const { return F->FGrabber; }

// ---------------------------------------------------------------------------
// The tool window's calls into its document views.

TDocumentViewsState& TToolForm::DocViews() const { return FDocViewsLink->State(); }

// Unlike DocViews, this tolerates a missing link and gives nullptr.
IDocViewsWindow* TToolForm::DocViewsWindow() const {
  return FDocViewsLink != nullptr ? FDocViewsLink->State().Window() : nullptr;
}

// Changes coming from the document window are tagged Window, so the state can tell them from
// navigator edits.
void TToolForm::SetDisplayScale(double AZoom) {
  DocViews().SetDisplayScale(TDocViewSender::Window, Single(AZoom));
}
void TToolForm::SetDisplayCenter(Single x, Single y) {
  // Converting to int truncates toward zero: 12.7 becomes 12.
  DocViews().SetDisplayCenter(TDocViewSender::Window, int32_t(x), int32_t(y));
}
void TToolForm::SetDisplayRotation(Single ARadians) {
  DocViews().SetDisplayRotation(TDocViewSender::Window, ARadians);
}
// This and the next two calls act on the grabber directly, without passing through the state.
void TToolForm::SetGrabberMirror(bool AMirror) { FDocViewsLink->Grabber().SetReverse(AMirror); }
bool TToolForm::grabberControlVisible() const { return !FDocViewsLink->Grabber().isHidden(); }
// A scale of 1 is the grabber's unscaled size.
void TToolForm::ResetGrabberScale() { FDocViewsLink->Grabber().SetScale(1); }
void TToolForm::UpdateInfomationView(Single x, Single y) {
  DocViews().UpdateInfomationView(DocViewsWindow(), x, y, iuoStandard);
}
void TToolForm::UpdateInfomationViewOption(Single x, Single y, TInfomationViewOption AOption) {
  // The position is stored under its option, and then the view is refreshed for that option.
  FInformation[AOption] = sFPos{x, y};
  DocViews().UpdateInfomationView(DocViewsWindow(), x, y, AOption);
}
void TToolForm::UpdateRulerView(bool ASelectPreview) {
  DocViews().UpdateRulerView(ASelectPreview);
}
// True whenever the loupe panel is not hidden.
bool TToolForm::loupeVisible() const { return !FViews->LoupeView().isHidden(); }
// The coordinates are truncated to whole pixels, as in SetDisplayCenter.
void TToolForm::UpdateLoupeView(Single x, Single y, bool AFix) {
  DocViews().UpdateLoupeView(int32_t(x), int32_t(y), AFix);
}
// Ends ruler editing through the state.
void TToolForm::EndRulerEdit() { DocViews().endRulerEdit(); }
