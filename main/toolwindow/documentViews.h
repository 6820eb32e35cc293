// The tool window's views of the active document: binding a document window
// (SetWindow), the navigator with its zoom, rotation and grabber control,
// the loupe, the information view, the layer view with its blend-mode
// preview and opacity transaction, the mask and ruler views and the buttons
// of the brush and nib lists. Nothing here changes the document itself: the
// handlers call the window's commands, recorded document operations or the
// main window's actions, then refresh the views.
#pragma once

#include <cstdint>

#include "main/docwindow/inputHost.h"
#include "main/docwindow/windowView.h"
#include "main/toolwindow/documentViewsHost.h"
#include "main/toolwindow/paletteState.h"
#include "main/ui/viewGrabber.h"

// The layer opacity byte and the percentage shown: integer part of
// x * 255 / 100 + 0.5 (0 .. 255), and of a * 100 / 255 + 0.5 (0 .. 100).
[[nodiscard]] uint8_t PercentToOpacity(double APercent);
[[nodiscard]] int32_t OpacityToPercent(uint8_t AOpacity);

// What the numbers of the information view mean.
using TInfomationUpdateOption = TInfomationViewOption;

// The zoom factor's range.
inline constexpr Single kDisplayScaleMin = 0.03125f;
inline constexpr Single kDisplayScaleMax = 32.0f;
// The layer opacity's default, percent.
inline constexpr int32_t kLayerOpacityDefault = 100;

class TDocumentViewsState : public IToolWindowView {
 public:
  TDocumentViewsState(IDocViewsHost& AHost, IDocViewsControls& AControls, TPaletteStatus& APalStat);

  // ---- Binding
  void SetWindow(IDocViewsWindow* AWnd);
  [[nodiscard]] IDocViewsWindow* Window() const { return FWindow; }

  // ---- Navigator
  void SetClientSize(TDocViewSender ASender, int32_t x, int32_t y);
  void SetDisplaySize(TDocViewSender ASender, int32_t x, int32_t y);
  // IToolWindowView: the size of the bound window's document; false for
  // another document.
  bool SetDisplaySize(const TPaper& ADocument, int32_t AWidth, int32_t AHeight) override;
  void SetDisplayCenter(TDocViewSender ASender, int32_t x, int32_t y);
  void SetDisplayScale(TDocViewSender ASender, Single AValue);
  void SetDisplayRotation(TDocViewSender ASender, Single AValue);
  void NumDispScaleChange(double APercent);
  void NumDispRotChange(double ADegrees);
  // The grabber control: changed (its dragged or clicked part), a knob drag
  // begun and ended.
  void FGrbCtrlChange(TGrabberControlPart APart);
  void GrabberStart(TGrabberControlPart APart);
  void GrabberEnd(TGrabberControlPart APart);
  void UpdateNavigatorView();
  void FPreviewMakeImage();
  // The preview's draw request: the document's picture copied into AImage.
  void FPreviewDrawImage(TMTC& AImage);
  [[nodiscard]] double dispScale() const { return FDispScale; }
  [[nodiscard]] double dispRot() const { return FDispRot; }

  // ---- Loupe
  void UpdateLoupeView(int32_t x, int32_t y, bool AFix);
  [[nodiscard]] TPoint loupeCenter() const { return FLoupeCenter; }

  // ---- Information view
  void UpdateInfomationView(IDocViewsWindow* AWindow, Single x, Single y,
                            TInfomationUpdateOption AOption);
  void SetInfomationColor(uint32_t AColor);
  [[nodiscard]] const SInfomationViewState& infomation() const { return FInf; }

  // ---- Layer view
  void UpdateLayerView();
  // With a bound window, only the list re-lays itself out.
  void UpdateLayerView(int32_t AIndex);
  void LayerListViewChange() { UpdateLayerView(); }
  void LayerBlendChange(TBlendMode AMode);
  void LayerBlendPopupStart();
  void LayerBlendPreview(TBlendMode AMode);
  void LayerBlendPopupEnd();
  void LayerDensityStart();
  void LayerDensityChange(double APercent);
  void LayerDensityEnd(double APercent);
  void LayerDensityReset();
  void ProtectLayerAlphaChange(bool ADown);
  void LayerClippingChange(bool ADown);
  void BtnLyrNewClick();
  void BtnSetNewClick();
  void BtnLyrDelClick();
  [[nodiscard]] const SLayerViewState& layerView() const { return FLayer; }
  [[nodiscard]] double layerOpacityPercent() const { return FLyrDens; }

  // ---- Mask view
  void UpdateMaskView();
  // With a bound window, only the list re-lays itself out.
  void UpdateMaskView(int32_t AIndex);
  void BtnMskNewClick();
  void BtnMskDelClick();
  [[nodiscard]] const SMaskViewState& maskView() const { return FMask; }

  // ---- Ruler view
  void UpdateRulerView(bool ASelectPreview);
  // With a bound window, only the list re-lays itself out; ruler editing
  // goes on.
  void UpdateRulerViewAt(int32_t AIndex);
  void BtnRulerClick(TRulerButton ASender);
  void FLstRulerChange();
  void setPersSnap();
  // Leaves ruler editing when the edit button is down.
  void endRulerEdit();
  // As last shown, with the edit button's down state as it is now.
  [[nodiscard]] SRulerViewState rulerView() const;

  // ---- Brush and nib lists
  void UpdatePenMtdView();
  void UpdatePenNibView();
  void BtnBrushNewClick();
  void BtnBrushDelClick();
  void BtnPenNibNewClick();
  void BtnPenNibDelClick();

 private:
  // W and A.
  [[nodiscard]] bool canEdit() const;
  [[nodiscard]] bool penListsEnabled() const;
  void showInfomationEmpty();
  void deleteConfirmed(IDocViewsPresetList& AList, const char* AKind);
  // The edit button released; ruler editing left through its click handler
  // when the ruler tool is current.
  void leaveRulerEdit();
  void showRulerView();

  IDocViewsHost& FHost;
  IDocViewsControls& FControls;
  TPaletteStatus& FPalStat;
  IDocViewsWindow* FWindow = nullptr;
  // The window the grabber control sits on (nullptr: none).
  IDocViewsWindow* FGrabberParent = nullptr;
  double FDispScale = 100.0;
  double FDispRot = 0.0;
  TPoint FLoupeCenter{0, 0};
  SInfomationViewState FInf;
  SLayerViewState FLayer;
  double FLyrDens = kLayerOpacityDefault;
  uint8_t FOldLyrDens = 255;
  // A LayerDensityChange came since LayerDensityStart.
  bool FLyrDensChanged = false;
  TLayerMode FOriginalLayerMode = TLayerMode(0);
  SMaskViewState FMask;
  SRulerViewState FRuler;
  TToolDetail FPreChangeTool = tdPencil5;
  TToolSubKind FPreChangeToolSub = tskDrawLocus;
};
