// The tool window's panels and their construction: the tool window itself
// (the manager's first palette, holding the sixteen tool buttons, the twin
// colour cell and the gradation and tone check lists), its palette manager
// and the twelve dock views with their controls, each view tagged, captioned,
// limited in size and given its menu. It also lays the palettes out in their
// default arrangement.
//
// What the tool window does with its controls belongs to the components that
// decide it (tool change, colour state, brush dispatch, document views); they
// reach the controls through the accessors here and hear of the user through
// TToolViewEvents. Ownership: the manager owns the palettes, the tool window
// included; this object owns the manager, the views and the menus, and frees
// the views only after the manager (FreeToolForm), so no palette ever frees
// a view.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QToolButton>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gui/toolwindow/dockFloatForm.h"
#include "gui/toolwindow/qrDockView.h"
#include "main/brush/toolModel.h"
#include "main/toolwindow/toolVariants.h"
#include "main/ui/QrGlyphType.h"
#include "main/ui/colorPickerValue.h"

class QLabel;
class TClassicOptionControls;
class TColorPicker;
class TCustomColorPicker;
class TEventListView;
class TFrameOptBrushImage;
class TFrameOptBrushUtil;
class TFrameOptEvent;
class TFrameOptEyedropper;
class TFrameOptFillFigure;
class TFrameOptFreeTransform;
class TFrameOptGradation;
class TFrameOptGrabber;
class TFrameOptLayerMove;
class TFrameOptRuler;
class TFrameOptSeedFill;
class TFrameOptSelect;
class TGradientListView;
class TLayerListView;
class TLoupeControl;
class TMaskListView;
class TNumEdit;
class TPenMethodListView;
class TPenNibListView;
class TPickerColorCell;
class TPreviewControl;
class TQrGlyphButton;
class TQrGlyphLabel;
class TQrImageButton;
class TRulerListView;
class TSwatchListView;
class TToneListView;
class TToolModeState;
class TTwinColorCell;

// The tool window's handlers the panels call; an unset one does nothing.
struct TToolViewEvents {
  // A tool button went down (the button's GetPopup tells a press on its drop
  // part) and a variant item of a tool's drop-down menu was clicked.
  std::function<void(TToolKind Tool, TQrGlyphButton& Button)> ToolButtonDown;
  std::function<void(TToolDetail Variant)> ToolMenuClick;
  // The current variant, whose item a tool's drop-down menu checks when it
  // opens.
  std::function<TToolDetail()> CurrentToolDetail;
  // The navigator's wheel (over the preview or elsewhere on its panel).
  TQrDockView::TNotifyMouseWheelEvent NavigatorWheel;
  // The information panel painted.
  std::function<void(TCustomDockView& View)> InfomationPaint;
  // The blend-mode menu of the layer panel: an item highlighted, the menu
  // opened and closed.
  TQrDockView::TMenuItemSelectEvent LayerBlendPreview;
  TQrDockView::TNotifyEvent LayerBlendPopupStart;
  TQrDockView::TNotifyEvent LayerBlendPopupEnd;
  // The brush and nib lists refreshed once as their panels are built.
  std::function<void()> UpdatePenMtdView;
  std::function<void()> UpdatePenNibView;
};

class TToolViews {
 public:
  // The tags in the order the panels are built, freed and reset.
  static constexpr std::array<int32_t, 12> kBuildOrder = {
      dvtOption, dvtNavigator, dvtInfomation, dvtColor, dvtSwatch, dvtPenMtd,
      dvtPenNib, dvtLayer,     dvtMask,       dvtRuler, dvtEvent,  dvtLoupe};
  static constexpr std::array<int32_t, 12> kFreeOrder = {
      dvtLoupe, dvtEvent,  dvtRuler, dvtMask,   dvtLayer,       dvtPenMtd,
      dvtPenNib, dvtSwatch, dvtColor, dvtOption, dvtInfomation, dvtNavigator};
  // The sixteen tools of the button strip, left column first in each row.
  static constexpr std::array<TToolKind, 16> kButtonTools = {
      tkPencil,     tkEraser,       tkWaterColor, tkAirBrush,  tkBlurFinger, tkBurnDodge,
      tkFillFigure, tkFillGradient, tkSelect,     tkMagicWand, tkLayerMove,  tkText,
      tkTrim,       tkSpuit,        tkGrabber,    tkZoom};
  // The tool window's client size.
  static constexpr int kClientWidth = 56;
  static constexpr int kClientHeight = 296;

  // The tool window (a new palette when ToolWindow is nullptr) as the first
  // palette of a new manager owned by MainWindow, the buttons on it and the
  // twelve views, undocked; Events are the handlers bound from the start.
  TToolViews(QWidget& MainWindow, std::unique_ptr<TDockFloatForm> ToolWindow,
             TToolViewEvents Events = {});
  // FreeToolForm's release when it has not run.
  ~TToolViews();
  TToolViews(const TToolViews&) = delete;
  TToolViews& operator=(const TToolViews&) = delete;

  [[nodiscard]] TDockFloatForm& ToolWindow() const { return *FToolWindow; }
  [[nodiscard]] TDockFloatManager& PalMngr() const { return *FPalMngr; }
  TToolViewEvents& Events() { return FEvents; }

  // ---- The views ----

  [[nodiscard]] TQrDockView* FindViewByTag(int32_t Tag) const;
  // In build order.
  [[nodiscard]] std::vector<TQrDockView*> Views() const;
  [[nodiscard]] TQrDockView& OptionView() const { return *FOptionView; }
  [[nodiscard]] TQrDockView& NavigatorView() const { return *FNavigatorView; }
  [[nodiscard]] TQrDockView& InfomationView() const { return *FInfomationView; }
  [[nodiscard]] TQrDockView& ColorView() const { return *FColorView; }
  [[nodiscard]] TQrDockView& SwatchView() const { return *FSwatchView; }
  [[nodiscard]] TQrDockView& PenMtdView() const { return *FPenMtdView; }
  [[nodiscard]] TQrDockView& PenNibView() const { return *FPenNibView; }
  [[nodiscard]] TQrDockView& LayerView() const { return *FLayerView; }
  [[nodiscard]] TQrDockView& MaskView() const { return *FMaskView; }
  [[nodiscard]] TQrDockView& RulerView() const { return *FRulerView; }
  [[nodiscard]] TQrDockView& EventView() const { return *FEventView; }
  [[nodiscard]] TQrDockView& LoupeView() const { return *FLoupeView; }

  // The option panel's caption: the variant's name.
  void SetOptionCaption(TToolDetail Variant);
  // The option panel's two layouts, made once with the panel: the classic
  // controls and the eleven option frames, each frame filling the panel, all
  // hidden. The tool window binds their events and decides which shows.
  // True once both exist.
  [[nodiscard]] bool BuildOptionLayouts();
  // Playback mode on or off through the handler the tool window installs
  // (its playback panel); false, nothing changes, while none is installed.
  bool SetPlayMode(bool APlay);
  void SetPlayModeHandler(std::function<void(bool APlay)> AHandler) {
    FPlayModeHandler = std::move(AHandler);
  }
  // The tool remembered outside playback (false) and during it (true), as
  // the tool change keeps it; its first values while none is bound.
  [[nodiscard]] TToolKind LastPlayTool(bool APlay) const;
  // The tool change whose records the views show; nullptr for none.
  void SetModeState(const TToolModeState* AMode) { FModeState = AMode; }

  // ---- The controls ----

  [[nodiscard]] TQrGlyphButton& ToolButton(int32_t Index) const { return *FToolButtons[Index]; }
  // The button of a tool; nullptr for the ruler, whose button is on its panel.
  [[nodiscard]] TQrGlyphButton* GetToolButton(TToolKind Tool) const;
  [[nodiscard]] QMenu* ToolMenu(TToolKind Tool) const;
  // Checks the item of Current in Menu, unchecks its other items.
  static void MenuPopup(QMenu& Menu, TToolDetail Current);
  // The tool strip's glyph of the variant table's glyph.
  [[nodiscard]] static TQrGlyphType GlyphOfToolGlyph(TToolGlyph AGlyph);
  [[nodiscard]] TTwinColorCell& ToolCell() const { return *FToolCell; }
  [[nodiscard]] TGradientListView& ChkGrad() const { return *FChkGrad; }
  [[nodiscard]] TToneListView& ChkTone() const { return *FChkTone; }

  [[nodiscard]] TPreviewControl& Preview() const { return *FPreview; }
  [[nodiscard]] TNumEdit& EdtDispScale() const { return *FEdtDispScale; }
  [[nodiscard]] TNumEdit& EdtDispRot() const { return *FEdtDispRot; }
  [[nodiscard]] TQrGlyphButton& BtnZoomIn() const { return *FBtnZoomIn; }
  [[nodiscard]] TQrGlyphButton& BtnZoomOut() const { return *FBtnZoomOut; }
  [[nodiscard]] TQrGlyphButton& BtnFlipHorizontal() const { return *FBtnFlipHorizontal; }
  [[nodiscard]] QWidget& PBoxInfCol() const { return *FPBoxInfCol; }
  // The colour picker, of the kind the colour state shows (an area picker
  // at first); replaced by ChangeColSampKind.
  [[nodiscard]] TCustomColorPicker& ColSamp() const { return *FColSamp; }
  // The picker replaced by one of AKind (0..3) in its place, with ASpace when
  // that kind supports it; false, nothing changed, for another kind.
  bool ChangeColSampKind(int32_t AKind, TColorPickerSpace ASpace);
  // The picker kind of each picker-kind button (the buttons stand in the
  // order area and slider, circle and area, circle and slider, sliders).
  static constexpr std::array<int32_t, 4> kColSampButtonKinds = {0, 2, 3, 1};
  [[nodiscard]] static int32_t ColSampButtonOfKind(int32_t AKind) {
    for (int32_t i = 0; i < 4; ++i) {
      if (kColSampButtonKinds[size_t(i)] == AKind) return i;
    }
    return -1;
  }
  // The colour view's twin cell, mirroring the tool strip's.
  [[nodiscard]] TTwinColorCell& ColorCell() const { return *FColorCell; }
  // The three number edits and their labels, which name the picker space's
  // components (H, S, V at the start).
  [[nodiscard]] TNumEdit& ColorEdit(int32_t Index) const { return *FColorEdits[Index]; }
  [[nodiscard]] QLabel& ColorLabel(int32_t Index) const { return *FColorLabels[Index]; }
  // Area and slider, circle and area, circle and slider, slider.
  [[nodiscard]] TQrGlyphButton& ColSampButton(int32_t Index) const { return *FColSampButtons[Index]; }
  [[nodiscard]] TSwatchListView& LstSwt() const { return *FLstSwt; }
  [[nodiscard]] TPenMethodListView& LstPenMtd() const { return *FLstPenMtd; }
  [[nodiscard]] TPenNibListView& LstPenNib() const { return *FLstPenNib; }
  [[nodiscard]] TLayerListView& LstLyr() const { return *FLstLyr; }
  [[nodiscard]] TMaskListView& LstMask() const { return *FLstMask; }
  [[nodiscard]] TRulerListView& LstRuler() const { return *FLstRuler; }
  [[nodiscard]] TEventListView& LstEvent() const { return *FLstEvent; }
  [[nodiscard]] TLoupeControl& Loupe() const { return *FLoupe; }
  [[nodiscard]] QToolButton& DrpLyrMode() const { return *FDrpLyrMode; }
  [[nodiscard]] QMenu& PopLayerBlend() const { return *FPopLayerBlend; }
  [[nodiscard]] TNumEdit& EdtLyrDens() const { return *FEdtLyrDens; }
  // The ruler panel's edit button, the ruler tool's button.
  [[nodiscard]] TQrGlyphButton& BtnRuler() const { return *FBtnRuler; }
  // The ruler panel's snap, display, floor, wall 1 and wall 2 buttons.
  [[nodiscard]] TQrImageButton& RulerImageButton(int32_t Index) const { return *FRulerImageButtons[Index]; }
  // The new and delete buttons of a list panel (tag), nullptr where none.
  [[nodiscard]] TQrGlyphButton* NewButton(int32_t Tag) const;
  [[nodiscard]] TQrGlyphButton* DeleteButton(int32_t Tag) const;
  // The layer view's layer-set new button.
  [[nodiscard]] TQrGlyphButton* NewSetButton() const { return FNewSetButton; }

  // ---- The option panel's layouts (children of the option view) ----

  [[nodiscard]] TFrameOptBrushUtil& FrameOptBrush() const { return *FFrameOptBrush; }
  [[nodiscard]] TFrameOptFillFigure& FrameOptFillFigure() const { return *FFrameOptFillFigure; }
  [[nodiscard]] TFrameOptSeedFill& FrameoptSeedFill() const { return *FFrameoptSeedFill; }
  [[nodiscard]] TFrameOptSelect& FrameOptSelect() const { return *FFrameOptSelect; }
  [[nodiscard]] TFrameOptLayerMove& FrameOptLayerMove() const { return *FFrameOptLayerMove; }
  [[nodiscard]] TFrameOptFreeTransform& FrameOptFreeTransform() const {
    return *FFrameOptFreeTransform;
  }
  [[nodiscard]] TFrameOptGradation& FrameOptGradation() const { return *FFrameOptGradation; }
  [[nodiscard]] TFrameOptGrabber& FrameOptGrabber() const { return *FFrameOptGrabber; }
  [[nodiscard]] TFrameOptRuler& FrameOptRuler() const { return *FFrameOptRuler; }
  [[nodiscard]] TFrameOptEvent& FrameOptEvent() const { return *FFrameOptEvent; }
  [[nodiscard]] TFrameOptEyedropper& FrameOptEyedropper() const { return *FFrameOptEyedropper; }
  // The nib gauge and sample stroke inside the event frame.
  [[nodiscard]] TFrameOptBrushImage& EventBrushImage() const { return *FEventBrushImage; }
  // The eleven frames in the order of TOptionFrame (main/toolwindow/
  // optionView.h): brush, fill figure, seed fill, selection, layer move,
  // free transform, gradation, grabber, eyedropper, ruler, event.
  [[nodiscard]] QWidget& OptionFrame(int32_t AIndex) const {
    return *OptionFrames()[size_t(AIndex)];
  }
  [[nodiscard]] TClassicOptionControls& ClassicOptions() const { return *FClassicOptions; }

  // ---- Layout ----

  // The loupe centred in its panel, at most 320 x 320.
  void LoupeViewResize();
  // The default arrangement beside the main window's client area
  // MainClient (screen coordinates); the keyboard focus goes back to the
  // main window.
  void ResetPosition(const QRect& MainClient);

  // The views out of their palettes in kFreeOrder, the manager (and with it
  // every palette, the tool window too) freed, then the views.
  void Release();

 private:
  void CreateToolButtons();
  TQrDockView* NewView(int32_t Tag, const QString& Caption, QMenu* Menu);
  TQrDockView* CreateOptionView();
  TQrDockView* CreateNavigatorView();
  TQrDockView* CreateInfomationView();
  TQrDockView* CreateColorView();
  TQrDockView* CreateSwatchView();
  TQrDockView* CreatePenMtdView();
  TQrDockView* CreatePenNibView();
  TQrDockView* CreateLayerView();
  TQrDockView* CreateMaskView();
  TQrDockView* CreateRulerView();
  TQrDockView* CreateEventView();
  TQrDockView* CreateLoupeView();
  // The new and delete buttons at the bottom right of a list panel.
  void AddListButtons(TQrDockView& View, int32_t Slot);
  // The frames fill the option panel.
  void AlignOptionFrames();
  // The frames in the order of TOptionFrame (null before they are built).
  [[nodiscard]] std::array<QWidget*, 11> OptionFrames() const;
  QMenu* NewMenu();

  QPointer<QWidget> FMainWindow;
  TToolViewEvents FEvents;
  // Freed last: the panels' and buttons' menus.
  std::vector<std::unique_ptr<QMenu>> FMenus;
  class TEventBrushImageCalls;
  std::unique_ptr<TEventBrushImageCalls> FEventBrushImageCalls;
  std::unique_ptr<TClassicOptionControls> FClassicOptions;
  std::array<QMenu*, 17> FToolMenus{};
  // The views, freed after the manager.
  std::vector<std::unique_ptr<TQrDockView>> FViews;
  TQrDockView* FOptionView = nullptr;
  TQrDockView* FNavigatorView = nullptr;
  TQrDockView* FInfomationView = nullptr;
  TQrDockView* FColorView = nullptr;
  TQrDockView* FSwatchView = nullptr;
  TQrDockView* FPenMtdView = nullptr;
  TQrDockView* FPenNibView = nullptr;
  TQrDockView* FLayerView = nullptr;
  TQrDockView* FMaskView = nullptr;
  TQrDockView* FRulerView = nullptr;
  TQrDockView* FEventView = nullptr;
  TQrDockView* FLoupeView = nullptr;
  std::unique_ptr<TDockFloatManager> FPalMngr;
  TDockFloatForm* FToolWindow = nullptr;
  const TToolModeState* FModeState = nullptr;
  std::function<void(bool)> FPlayModeHandler;

  // Controls: children of the tool window or of a view, freed with them.
  std::array<TQrGlyphButton*, 16> FToolButtons{};
  TTwinColorCell* FToolCell = nullptr;
  TGradientListView* FChkGrad = nullptr;
  TToneListView* FChkTone = nullptr;
  TPreviewControl* FPreview = nullptr;
  TNumEdit* FEdtDispScale = nullptr;
  TNumEdit* FEdtDispRot = nullptr;
  TQrGlyphButton* FBtnZoomIn = nullptr;
  TQrGlyphButton* FBtnZoomOut = nullptr;
  TQrGlyphButton* FBtnFlipHorizontal = nullptr;
  QWidget* FPBoxInfCol = nullptr;
  TCustomColorPicker* FColSamp = nullptr;
  TTwinColorCell* FColorCell = nullptr;
  std::array<TNumEdit*, 3> FColorEdits{};
  std::array<QLabel*, 3> FColorLabels{};
  std::array<TQrGlyphButton*, 4> FColSampButtons{};
  TSwatchListView* FLstSwt = nullptr;
  TPenMethodListView* FLstPenMtd = nullptr;
  TPenNibListView* FLstPenNib = nullptr;
  TLayerListView* FLstLyr = nullptr;
  TMaskListView* FLstMask = nullptr;
  TRulerListView* FLstRuler = nullptr;
  TEventListView* FLstEvent = nullptr;
  TLoupeControl* FLoupe = nullptr;
  QToolButton* FDrpLyrMode = nullptr;
  QMenu* FPopLayerBlend = nullptr;
  TNumEdit* FEdtLyrDens = nullptr;
  TQrGlyphButton* FBtnRuler = nullptr;
  std::array<TQrImageButton*, 5> FRulerImageButtons{};
  // The option panel's layouts: the frames are children of the option view;
  // the classic controls object and the event frame's brush-image calls
  // outlive the views (declared before FViews, so freed after them).
  TFrameOptBrushUtil* FFrameOptBrush = nullptr;
  TFrameOptFillFigure* FFrameOptFillFigure = nullptr;
  TFrameOptSeedFill* FFrameoptSeedFill = nullptr;
  TFrameOptSelect* FFrameOptSelect = nullptr;
  TFrameOptLayerMove* FFrameOptLayerMove = nullptr;
  TFrameOptFreeTransform* FFrameOptFreeTransform = nullptr;
  TFrameOptGradation* FFrameOptGradation = nullptr;
  TFrameOptGrabber* FFrameOptGrabber = nullptr;
  TFrameOptRuler* FFrameOptRuler = nullptr;
  TFrameOptEvent* FFrameOptEvent = nullptr;
  TFrameOptEyedropper* FFrameOptEyedropper = nullptr;
  TFrameOptBrushImage* FEventBrushImage = nullptr;
  std::array<TQrGlyphButton*, 13> FNewButtons{};
  std::array<TQrGlyphButton*, 13> FDeleteButtons{};
  TQrGlyphButton* FNewSetButton = nullptr;
};

// The tool window with its manager and views, made at the main window's
// first activation. The tool window is ToolWindow when given, else a plain
// palette; it leaves playback mode at once.
[[nodiscard]] std::unique_ptr<TToolViews> CreateToolForm(
    QWidget& MainWindow, std::unique_ptr<TDockFloatForm> ToolWindow = nullptr,
    TToolViewEvents Events = {});
// Releases Views (TToolViews::Release, then the object) and sets it to none.
void FreeToolForm(std::unique_ptr<TToolViews>& Views);
