/*
 * Keeps the tool palettes' views (navigator, loupe, information, layer, mask, ruler and the brush
 * and nib preset lists) in step with one bound document window, and turns their controls' events
 * into calls on that window or on host actions. SetWindow binds a window or none and refreshes the
 * views; each Update* method builds a view's state struct from the window's flags and hands it to
 * the controls. Zoom, rotation and centre changes carry a sender, so a change reaches each control
 * except the one it came from, and flags in the shared palette status turn away a nested call
 * while one runs. Layer opacity edits run as LayerDensityStart, LayerDensityChange and
 * LayerDensityEnd around a backup of the layers' opacities.
 */
#include "main/toolwindow/documentViews.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "main/raster/tmtc.h"
#include "main/ui/color32.h"
#include "main/ui/loupeView.h"
#include "main/toolwindow/toolWindowActions.h"
#include "main/ui/navigatorView.h"

namespace {

// Copies the action and caption pairs of tool_action::kRulerNewItems into owned strings for the
// new-ruler popup, in the same order.
std::vector<std::pair<std::string, std::string>> RulerNewItems() {
  std::vector<std::pair<std::string, std::string>> items;
  for (const auto& [action, caption] : tool_action::kRulerNewItems)
    items.emplace_back(std::string(action), std::string(caption));
  return items;
}

// Degrees per radian (180/π) and radians per degree: the zoom-free rotation control and the
// grabber are read in degrees, the window's angle in radians.
constexpr double kRadToDeg = 57.295779513082320877;
constexpr double kDegToRad = 0.017453292519943295769;
// The layer type value the protect-alpha button is enabled for.
constexpr int32_t kLayerTypeRaster = 0;

// One decimal for the information view: 12.345 gives "12.3" and -0.04 gives "-0.0".
std::string Fmt01(double AValue) {
  char text[64];
  std::snprintf(text, sizeof text, "%0.1f", AValue);
  return text;
}

std::string FmtInt(int32_t AValue) { return std::to_string(AValue); }

}  // namespace

// Thin wrappers over the alpha conversions, used for each layer opacity this file shows or
// applies.
uint8_t PercentToOpacity(double APercent) { return PercentToAlphaByte(APercent); }

// Rounds half up: a percentage of 50.2 gives floor(50.7) = 50, one of 50.6 gives floor(51.1) = 51.
int32_t OpacityToPercent(uint8_t AOpacity) {
  // No byte's percentage lies within 0.009 of a half, so rounding the float
  // percentage gives the exact quotient's nearest integer.
  return int32_t(std::floor(double(AlphaByteToPercent(AOpacity)) + 0.5));
}

// Holds references only, so the host, controls and palette status must outlive this object.
TDocumentViewsState::TDocumentViewsState(IDocViewsHost& AHost, IDocViewsControls& AControls,
                                         TPaletteStatus& APalStat)
    : FHost(AHost), FControls(AControls), FPalStat(APalStat) {}

// The gate of the editing handlers below; once it passes they use FWindow without a further null
// check.
bool TDocumentViewsState::canEdit() const {
  return FWindow != nullptr && FWindow->acceptsEditCmd();
}

// ---------------------------------------------------------------------------
// Binding

void TDocumentViewsState::SetWindow(IDocViewsWindow* AWnd) {
  // An opacity edit running on the window left ends there, not on the next.
  if (FWindow != nullptr && FWindow != AWnd && FPalStat.Contains(psLayerDensityUpdate))
    LayerDensityEnd(FLyrDens);
  // The grabber is left as it is only when it is showing, already belongs to the window being
  // bound again and the host uses the grab control; otherwise it is hidden here and placed again
  // once the new window is ready.
  const bool keepGrabber = FControls.grabberVisible() && FGrabberParent != nullptr &&
                           FGrabberParent == AWnd && FHost.UseGrabCtrl();
  if (!keepGrabber) {
    FControls.HideGrabber();
    FGrabberParent = nullptr;
  }

  // From here the views read the new window; the information view is emptied and the document
  // lists detached before the window is known to be ready.
  FWindow = AWnd;
  FControls.Preview().SetHasWindow(AWnd != nullptr);
  UpdateInfomationView(nullptr, 0, 0, iuoNone);
  FControls.AttachDocumentLists(nullptr);

  // With no window the navigator, layer, mask and ruler views are rebuilt in their disabled state;
  // the brush and nib lists keep their last state.
  if (AWnd == nullptr) {
    FHost.SetPlayMode(false);
    UpdateNavigatorView();
    UpdateLayerView();
    UpdateMaskView();
    UpdateRulerView(false);
    return;
  }
  // A document still being made: the lists stay detached until the main
  // window binds the window again.
  if (!AWnd->documentReady()) return;

  // The navigator controls take the window's own size, centre, zoom and angle with the ToolWindow
  // sender, which keeps SetDisplayScale and SetDisplayRotation from writing them back to the
  // window.
  FHost.DispatchPaintParam();
  FHost.SetPlayMode(AWnd->isEventPlaying());
  const sSize client = AWnd->clientSize();
  const sSize paper = AWnd->paperSize();
  const TPoint center = AWnd->viewCenterPaperPos();
  SetClientSize(TDocViewSender::ToolWindow, client.x, client.y);
  SetDisplaySize(TDocViewSender::ToolWindow, paper.x, paper.y);
  SetDisplayCenter(TDocViewSender::ToolWindow, center.x, center.y);
  SetDisplayScale(TDocViewSender::ToolWindow, Single(AWnd->zoom()));
  SetDisplayRotation(TDocViewSender::ToolWindow, AWnd->viewRad());

  if (!keepGrabber) {
    const sSize g = FControls.grabberSize();
    // Shown only in grab-control mode with the grabber-position sub-mode and no event playing; a
    // shown grabber erases the brush ghost, while in pen-size sub-mode with the ghost on the ghost
    // is drawn at the cursor instead.
    const bool visible = FHost.UseGrabCtrl() && FHost.toolSubMode() == tskGrabberPosition &&
                         !AWnd->isEventPlaying();
    FControls.PlaceGrabber(*AWnd, -g.x, -g.y, visible);
    FGrabberParent = AWnd;
    FControls.SetGrabberMirror(AWnd->viewFlipHorizontal());
    if (visible) {
      AWnd->EraseBrushGhost();
    } else if (FHost.toolSubMode() == tskChangePenSize && FHost.BrushGhost()) {
      const TPoint p = AWnd->cursorClientPos();
      AWnd->DrawBrushGhost(p.x, p.y, true);
    }
    // The grabber, first placed at its negative size off the client area, is centred: a client of
    // 800 by 600 and a grabber of 100 by 100 put it at (350, 250).
    FControls.MoveGrabber((client.x - g.x) / 2, (client.y - g.y) / 2);
  }

  FControls.Loupe().SetBGStatus(AWnd->canvasColorVisible(), AWnd->checkBoardVisible());

  // Lists are attached and the views refreshed only after the window reported itself ready.
  FControls.AttachDocumentLists(AWnd);
  UpdateNavigatorView();
  UpdateLayerView();
  UpdateMaskView();
  UpdatePenMtdView();
  UpdatePenNibView();
  UpdateRulerView(false);
  AWnd->RebuildRulerImage();
}

// ---------------------------------------------------------------------------
// Navigator

void TDocumentViewsState::SetClientSize(TDocViewSender ASender, int32_t x, int32_t y) {
  // A size coming from the preview itself is not echoed back to it; SetDisplaySize below follows
  // the same rule.
  if (ASender != TDocViewSender::Preview) FControls.Preview().SetClientSize(sSize{x, y});
}

void TDocumentViewsState::SetDisplaySize(TDocViewSender ASender, int32_t x, int32_t y) {
  if (ASender != TDocViewSender::Preview) FControls.Preview().SetDisplaySize(sSize{x, y});
}

bool TDocumentViewsState::SetDisplaySize(const TPaper& ADocument, int32_t AWidth,
                                         int32_t AHeight) {
  // A record playing in another window must not size this navigator.
  if (FWindow == nullptr || FWindow->document() != &ADocument) return false;
  SetDisplaySize(TDocViewSender::Window, AWidth, AHeight);
  return true;
}

void TDocumentViewsState::SetDisplayCenter(TDocViewSender ASender, int32_t x, int32_t y) {
  // A call made while psDisplayCenterUpdate is set, as it is under the guard below, returns here.
  if (FPalStat.Contains(psDisplayCenterUpdate)) return;
  const TPaletteGuard guard(FPalStat, psDisplayCenterUpdate);
  // From the preview the window moves first, and the preview then takes the centre the window
  // reports rather than the requested point.
  if (ASender == TDocViewSender::Preview) {
    if (FWindow == nullptr) return;
    FWindow->SetDisplayCenter(Single(x), Single(y));
    FControls.Preview().SetDisplayCenter(FWindow->viewCenterPaperPos());
  } else {
    FControls.Preview().SetDisplayCenter(TPoint{x, y});
  }
}

void TDocumentViewsState::SetDisplayScale(TDocViewSender ASender, Single AValue) {
  // Ignored during the host's option update or a running scale update, and for NaN or infinite
  // values.
  if (FHost.psOptionUpdate() || FPalStat.Contains(psDisplayScaleUpdate)) return;
  if (!std::isfinite(AValue)) return;
  const TPaletteGuard guard(FPalStat, psDisplayScaleUpdate);
  // Clamped to kDisplayScaleMin..kDisplayScaleMax. From the zoom model FDispScale keeps the
  // percent NumDispScaleChange stored; otherwise it becomes the clamped factor times 100, e.g. 1.5
  // gives 150.
  const Single factor = std::clamp(AValue, kDisplayScaleMin, kDisplayScaleMax);
  if (ASender != TDocViewSender::ZoomModel) {
    FDispScale = double(factor) * 100.0;
    FControls.SetZoomValue(FDispScale);
  }
  if (ASender != TDocViewSender::Grabber) FControls.SetGrabberScale(factor);
  // The window is told only when the change came neither from it nor from SetWindow's ToolWindow
  // sync; it takes the factor times 36000, e.g. 1.5 gives 54000.
  if (ASender != TDocViewSender::ToolWindow && ASender != TDocViewSender::Window &&
      FWindow != nullptr) {
    FWindow->ChangeZoom(int32_t(double(factor) * 36000.0));
  }
  FControls.Preview().SetDisplayScale(factor);
  FControls.SetNibGaugeScale(factor);
  // The brush ghost is the effective radius scaled and floored, at least 1: factor 0.5 with radius
  // 1 gives floor(0.5) = 0, shown as 1.
  const double ghost = std::floor(double(factor) * double(FHost.brushEffectiveRadius()));
  FControls.SetGhostSize(std::max(1, int32_t(ghost)));
}

void TDocumentViewsState::SetDisplayRotation(TDocViewSender ASender, Single AValue) {
  if (FPalStat.Contains(psDisplayRotationUpdate)) return;
  if (!std::isfinite(AValue)) return;
  const TPaletteGuard guard(FPalStat, psDisplayRotationUpdate);
  // The window's angle comes with the opposite sign: 0.5 rad from the window gives a = -0.5, about
  // -28.6 degrees, and the preview is given 0.5 again.
  const Single a = ASender == TDocViewSender::Window ? -AValue : AValue;
  const double degrees = double(a) * kRadToDeg;
  // From the rotation model FDispRot keeps the degrees NumDispRotChange stored; the grabber takes
  // FDispRot unless it was the source.
  if (ASender != TDocViewSender::RotationModel) {
    FDispRot = degrees;
    FControls.SetRotationValue(FDispRot);
  }
  if (ASender != TDocViewSender::Grabber) FControls.SetGrabberRotation(Single(FDispRot));
  // The ToolWindow and Window senders only update the preview; any other source also rotates the
  // window by -degrees, passing true when the window is not yet in a rotate state.
  if (ASender == TDocViewSender::ToolWindow || ASender == TDocViewSender::Window) {
    FControls.Preview().SetDisplayRotation(-a);
  } else if (FWindow != nullptr) {
    FWindow->dispatchRotate(Single(-degrees), !FWindow->inRotateState());
    FControls.Preview().SetDisplayRotation(-a);
  }
}

void TDocumentViewsState::NumDispScaleChange(double APercent) {
  // Without a window the typed percent is dropped. Otherwise it is stored as typed, e.g. 250
  // becomes factor 2.5, which SetDisplayScale clamps before passing it on.
  if (FWindow == nullptr) return;
  FDispScale = APercent;
  SetDisplayScale(TDocViewSender::ZoomModel, Single(APercent / 100.0));
}

void TDocumentViewsState::NumDispRotChange(double ADegrees) {
  // Stored in degrees and passed as radians: 90 becomes about 1.5708. This runs with no window
  // too; then only the grabber is updated.
  FDispRot = ADegrees;
  SetDisplayRotation(TDocViewSender::RotationModel, Single(ADegrees * kDegToRad));
}

void TDocumentViewsState::FGrbCtrlChange(TGrabberControlPart APart) {
  // A call made while psGrabberControlUpdate is set, as under the guard below, returns here. The
  // zoom-reset, actual-pixel and flip parts act on the window directly and leave the grabber's
  // scale and angle unread.
  if (FPalStat.Contains(psGrabberControlUpdate)) return;
  switch (APart) {
    case gcZoomCancel:
      if (FWindow != nullptr) FWindow->ZoomReset(true);
      return;
    case gcActualPixel:
      if (FWindow != nullptr) {
        FWindow->MoveToCenter();
        FWindow->ZoomAuto();
      }
      return;
    case gcFlipHorizon:
      if (FWindow != nullptr) {
        FWindow->dispatchReverse(true);
        FWindow->Repaint();
      }
      return;
    default: break;
  }
  // Only a value differing from the stored one is sent, with the Grabber sender so the grabber is
  // not set again; its rotation is in degrees, e.g. 30 is compared with FDispRot and sent as about
  // 0.5236 rad.
  const TPaletteGuard guard(FPalStat, psGrabberControlUpdate);
  const Single scale = FControls.grabberScale();
  if (FDispScale != double(scale) * 100.0) SetDisplayScale(TDocViewSender::Grabber, scale);
  const Single rotation = FControls.grabberRotation();
  if (FDispRot != double(rotation)) {
    SetDisplayRotation(TDocViewSender::Grabber, Single(double(rotation) * kDegToRad));
  }
}

// Starts the window's rotate or zoom for the plain and round parts; GrabberEnd ends the same kind
// for the same parts.
void TDocumentViewsState::GrabberStart(TGrabberControlPart APart) {
  if (FWindow == nullptr) return;
  if (APart == gcRotation || APart == gcRoundRotation) FWindow->BeginRotate();
  if (APart == gcScale || APart == gcRoundScale) FWindow->BeginZoom();
}

void TDocumentViewsState::GrabberEnd(TGrabberControlPart APart) {
  if (FWindow == nullptr) return;
  if (APart == gcRotation || APart == gcRoundRotation) FWindow->EndRotate();
  if (APart == gcScale || APart == gcRoundScale) FWindow->EndZoom();
}

void TDocumentViewsState::UpdateNavigatorView() {
  SNavigatorViewState s;
  // The flip button shows down only while the view is enabled.
  s.Enabled = FWindow != nullptr && FWindow->canChangeView();
  s.FlipDown = s.Enabled && FWindow->viewFlipHorizontal();
  FControls.ShowNavigator(s);
  FPreviewMakeImage();
}

// Rebuilds the preview only when the window has a preview image and the preview's inner area is
// positive; without a window or image the preview is updated with no change flags.
void TDocumentViewsState::FPreviewMakeImage() {
  TNavigatorView& preview = FControls.Preview();
  if (FWindow != nullptr && FWindow->hasPreviewImage()) {
    const int32_t w = preview.GetInnerWidth();
    const int32_t h = preview.GetInnerHeight();
    // A failing resize leaves the picture as it was.
    if (w <= 0 || h <= 0 || !FWindow->ResizePreviewImage(w, h)) return;
    FWindow->MakePreviewImage();
    preview.UpdatePreview(TPreviewStatus(psModifyImage | psModifyBorder));
  } else {
    preview.UpdatePreview(TPreviewStatus(0));
  }
}

// Blits the window's preview image into AImage at the origin; nothing is drawn with no window or
// no image, and the blit's result is ignored.
void TDocumentViewsState::FPreviewDrawImage(TMTC& AImage) {
  if (FWindow == nullptr) return;
  const TMTC* source = FWindow->previewImage();
  if (source != nullptr) (void)source->bltEx(AImage, 0, 0, 255);
}

// ---------------------------------------------------------------------------
// Loupe

void TDocumentViewsState::UpdateLoupeView(int32_t x, int32_t y, bool AFix) {
  // A fixed request during a loupe stroke keeps the previous centre; any other call moves it, even
  // when nothing can be drawn, so the next draw starts there.
  if (!(AFix && FHost.LoupeStroking() != 0)) FLoupeCenter = TPoint{x, y};
  TLoupeView& loupe = FControls.Loupe();
  const TMTC* image = FWindow != nullptr ? FWindow->displayImage() : nullptr;
  if (FWindow == nullptr || FWindow->isDestroying() || image == nullptr) {
    loupe.ClearImage();
    return;
  }
  loupe.SetBGStatus(FWindow->canvasColorVisible(), FWindow->checkBoardVisible());
  loupe.DrawImages(*image, FLoupeCenter.x, FLoupeCenter.y, FWindow->viewRad());
}

// ---------------------------------------------------------------------------
// Information view

void TDocumentViewsState::showInfomationEmpty() {
  // Resets every field, so selection sizes, offsets and colour from earlier calls are cleared as
  // well.
  FInf = SInfomationViewState{};
  FControls.ShowInfomation(FInf);
}

void TDocumentViewsState::UpdateInfomationView(IDocViewsWindow* AWindow, Single x, Single y,
                                               TInfomationUpdateOption AOption) {
  // FInf persists between calls: each option rewrites only its own fields and the position, and
  // the rest keep what earlier calls set.
  if (AWindow == nullptr || AOption == iuoNone) {
    showInfomationEmpty();
    return;
  }
  const sFPos cursor = AWindow->paperCursorPos();
  // px and py start as the given point; the standard case replaces them with the cursor, and the
  // selection-end and UV cases add the cursor to the given size or offset, e.g. an offset of 3.5
  // at cursor 10.0 shows 13.5.
  double px = x;
  double py = y;
  switch (AOption) {
    case iuoStandard: {
      // The integer part, truncated toward zero also left of and above the
      // paper.
      const TPoint at{int32_t(std::trunc(double(x) + 0.5)), int32_t(std::trunc(double(y) + 0.5))};
      // The rounding above in numbers: 2.6 gives trunc(3.1) = 3, -1.7 gives trunc(-1.2) = -1. The
      // colour is read only where the window allows a pick at that point.
      if (AWindow->canPickupColor(at)) {
        SetInfomationColor(AWindow->pickUpColor(at));
      } else {
        FInf.ColR.clear();
        FInf.ColG.clear();
        FInf.ColB.clear();
        FInf.ColorValid = false;
      }
      px = cursor.x;
      py = cursor.y;
      break;
    }
    case iuoSelectStart:
      FInf.SelX = Fmt01(x);
      FInf.SelY = Fmt01(y);
      break;
    case iuoSelectEnd:
      FInf.SelW = Fmt01(x);
      FInf.SelH = Fmt01(y);
      px = double(x) + cursor.x;
      py = double(y) + cursor.y;
      break;
    case iuoOffsetUV:
      FInf.OptCaption1 = "U";
      FInf.OptCaption2 = "V";
      FInf.OptValue1 = Fmt01(x);
      FInf.OptValue2 = Fmt01(y);
      px = double(x) + cursor.x;
      py = double(y) + cursor.y;
      break;
    default:
      FInf.OptCaption1.clear();
      FInf.OptCaption2.clear();
      FInf.OptValue1.clear();
      FInf.OptValue2.clear();
      break;
  }
  FInf.PosX = Fmt01(px);
  FInf.PosY = Fmt01(py);
  FControls.ShowInfomation(FInf);
}

void TDocumentViewsState::SetInfomationColor(uint32_t AColor) {
  // Valid whenever the colour is not fully transparent; requiring a valid
  // colour before would never let the first one show.
  if ((AColor >> 24) != 0) {
    // Channels are taken as 0xAARRGGBB: 0x80FF4020 shows R 255, G 64, B 32. Color is stored only
    // with a valid colour, so a transparent one leaves the previous value.
    FInf.ColR = FmtInt(int32_t((AColor >> 16) & 0xFF));
    FInf.ColG = FmtInt(int32_t((AColor >> 8) & 0xFF));
    FInf.ColB = FmtInt(int32_t(AColor & 0xFF));
    FInf.ColorValid = true;
    FInf.Color = AColor;
  } else {
    FInf.ColR.clear();
    FInf.ColG.clear();
    FInf.ColB.clear();
    FInf.ColorValid = false;
  }
  FControls.ShowInfomation(FInf);
}

// ---------------------------------------------------------------------------
// Layer view

void TDocumentViewsState::UpdateLayerView() {
  // The letters cache the window's states for the enable rules below: W bound, A accepting edits,
  // P event playing, T transforming, E text editing, L loading or saving, M several layers
  // selected.
  SLayerViewState s;
  IDocViewsWindow* const w = FWindow;
  const bool W = w != nullptr;
  const bool A = W && w->acceptsEditCmd();
  const bool P = W && w->isEventPlaying();
  const bool T = W && w->isTransforming();
  const bool E = W && w->isTextEditing();
  const bool L = W && w->isLoadingOrSaving();
  const bool M = W && w->selectedMultipleLayers();
  s.ViewEnabled = W && !T;
  if (W) {
    s.BlendMode = LayerModeToBlendMode(w->activeLayerMode());
    s.LayerType = w->activeLayerType();
    s.OpacityPercent = OpacityToPercent(w->activeLayerOpacity());
    s.ProtectDown = A && w->selectedLayersProtected();
    s.ClipDown = A && w->selectedLayersClipped();
    s.DeleteEnabled = A && w->canLayerDelete() && !T && !E;
  } else {
    s.BlendMode = bmStandard;
    s.OpacityPercent = kLayerOpacityDefault;
  }
  // FLyrDens follows the shown percent, so a density end forced by SetWindow has a value to apply.
  FLyrDens = s.OpacityPercent;
  // Blend mode is locked for a multiple selection and protect-alpha needs a raster active layer;
  // during playback the list stays enabled but ignores the mouse.
  s.BlendEnabled = W && !T && !E && !M && !L;
  s.OpacityEnabled = W && !T && !E && !L;
  s.ProtectEnabled = W && s.LayerType == kLayerTypeRaster && !T && !E && !L;
  s.ClipEnabled = W && !T && !E && !L;
  s.NewEnabled = A && !T && !E && !L;
  s.ListIgnoresMouse = P;
  s.ListEnabled = W && !T && !E && !L;
  FLayer = s;
  FControls.ShowLayerView(FLayer);
}

// Ignores the index and only relayouts the layer list.
void TDocumentViewsState::UpdateLayerView(int32_t /*AIndex*/) {
  if (FWindow != nullptr) FControls.RelayoutList(TDocViewsList::Layer);
}

void TDocumentViewsState::LayerBlendChange(TBlendMode AMode) {
  if (FHost.isPlay() || !canEdit() || FPalStat.Contains(psLayerBlendUpdate)) return;
  const TPaletteGuard guard(FPalStat, psLayerBlendUpdate);
  const TLayerMode mode = BlendModeToLayerMode(AMode);
  // dragMoveObjectExecute runs before the mode is compared. Choosing the mode the layer already
  // has only refreshes the view; a new mode is recorded through EventLayerMode, marks the document
  // modified and restarts merging.
  FWindow->dragMoveObjectExecute();
  if (mode == FWindow->activeLayerMode()) {
    FWindow->RefreshWholeView();
    FWindow->Repaint();
    FWindow->SetMergeMode(umOutOfView);
  } else {
    (void)FWindow->EventLayerMode(FWindow->activeLayer(), mode);
    FWindow->SetModified();
    FWindow->RefreshWholeView();
    FWindow->Repaint();
    FWindow->SetMergeMode(umOutOfView);
    FWindow->StartMergeThreadOnLastUpdate();
  }
  UpdateLayerView(FWindow->activeLayer());
}

void TDocumentViewsState::LayerBlendPopupStart() {
  // Stores the active mode so LayerBlendPopupEnd can put it back after the previews; while the
  // popup is open only the view is merged.
  if (FHost.isPlay() || !canEdit()) return;
  FWindow->SetMergeMode(umViewOnly);
  FOriginalLayerMode = FWindow->activeLayerMode();
}

void TDocumentViewsState::LayerBlendPreview(TBlendMode AMode) {
  if (FHost.isPlay() || !canEdit()) return;
  FWindow->UpdateBlendPreview(BlendModeToLayerMode(AMode));
}

void TDocumentViewsState::LayerBlendPopupEnd() {
  if (FHost.isPlay() || !canEdit()) return;
  // Merging returns to everything, the merge thread stops and the stored mode is written back
  // directly, without an event.
  FWindow->SetMergeMode(umAll);
  FWindow->StopMergeThread();
  FWindow->SetActiveLayerModeDirect(FOriginalLayerMode);
}

void TDocumentViewsState::LayerDensityStart() {
  // Starts a label drag: psLayerDensityUpdate stays set until LayerDensityEnd, LayerDensityReset
  // or a window change ends it, and the opacities are backed up so the live steps can be taken
  // back.
  if (!canEdit()) return;
  FPalStat.Include(psLayerDensityUpdate);
  FLyrDensChanged = false;
  FOldLyrDens = FWindow->activeLayerOpacity();
  FWindow->BackupOpacity();
  FWindow->SetMergeMode(umViewOnly);
}

void TDocumentViewsState::LayerDensityChange(double APercent) {
  // Stored even when editing is refused, so a later forced end has the latest value. A live step
  // counts as a change only inside a drag, and its byte comes from the truncated percent, e.g.
  // 47.8 uses 47.
  FLyrDens = APercent;
  if (FHost.isPlay() || !canEdit()) return;
  if (FPalStat.Contains(psLayerDensityUpdate)) FLyrDensChanged = true;
  const uint8_t opacity = PercentToOpacity(std::trunc(APercent));
  if (FWindow->ChangeLayersOpacity(opacity)) FWindow->StartMergeThreadOnLastUpdate();
}

void TDocumentViewsState::LayerDensityEnd(double APercent) {
  if (!FPalStat.Contains(psLayerDensityUpdate)) return;
  // Clears the flag on each return below, the refused-edit one included.
  struct SExclude {
    TPaletteStatus& s;
    ~SExclude() { s.Exclude(psLayerDensityUpdate); }
  } exclude{FPalStat};
  if (!canEdit()) return;
  FWindow->StopMergeThread();
  FWindow->SetMergeMode(umOutOfView);
  if (!FLyrDensChanged) {
    // Entered and left with nothing changed: the shown percent is rounded,
    // applying it would rewrite every selected layer's opacity byte.
    FWindow->RestoreOpacity();
    FPalStat.Exclude(psLayerDensityUpdate);
    UpdateLayerView(FWindow->activeLayer());
    return;
  }
  // The shown percent is truncated, e.g. 47.8 shows 47, while the applied byte is taken from the
  // untruncated percent.
  FLyrDens = APercent;
  FLayer.OpacityPercent = int32_t(std::trunc(APercent));
  const uint8_t opacity = PercentToOpacity(APercent);
  // The live steps were not recorded: back to the opacities at the start,
  // then one recorded, undoable change.
  FWindow->RestoreOpacity();
  (void)FWindow->doSelectedLayersOpacity(opacity, true);
  FPalStat.Exclude(psLayerDensityUpdate);
  UpdateLayerView(FWindow->activeLayer());
}

void TDocumentViewsState::LayerDensityReset() {
  if (FHost.isPlay() || !canEdit()) return;
  // The opacity before the double click: saved at the start of a label drag
  // the first click began, otherwise the active layer's now.
  uint8_t before = FWindow->activeLayerOpacity();
  if (FPalStat.Contains(psLayerDensityUpdate)) {
    // That drag ends here, its unrecorded steps taken back on every selected
    // layer: the reset is the one undoable change, and the drag's end finds
    // nothing left to apply.
    FWindow->StopMergeThread();
    FWindow->RestoreOpacity();
    FPalStat.Exclude(psLayerDensityUpdate);
    before = FOldLyrDens;
  }
  // From here the reset applies to the active layer only.
  FOldLyrDens = before;
  FLyrDens = kLayerOpacityDefault;
  FLayer.OpacityPercent = kLayerOpacityDefault;
  FControls.ShowLayerView(FLayer);
  FWindow->SetMergeMode(umOutOfView);
  const uint8_t opacity = PercentToOpacity(kLayerOpacityDefault);
  // When the byte changes, the active layer is first set back to the earlier opacity, so the
  // recorded change runs from that value to the default; when the default equals it, undo is
  // passed as false.
  const bool undo = opacity != before;
  if (undo) FWindow->SetLayerTrans(FWindow->activeLayer(), before);
  (void)FWindow->doLayerOpacity(FWindow->activeLayer(), opacity, undo);
  UpdateLayerView(FWindow->activeLayer());
}

void TDocumentViewsState::ProtectLayerAlphaChange(bool ADown) {
  if (FHost.isPlay() || !canEdit()) return;
  // The action toggles, so it runs only when the requested state differs from the selected
  // layers'; a button event matching the state does nothing. Clipping below follows the same rule.
  if (ADown != FWindow->selectedLayersProtected()) {
    (void)FHost.ExecuteAction(tool_action::kLyrProtectA);
  }
}

void TDocumentViewsState::LayerClippingChange(bool ADown) {
  if (FHost.isPlay() || !canEdit()) return;
  if (ADown != FWindow->selectedLayersClipped()) {
    (void)FHost.ExecuteAction(tool_action::kLyrClipUnder);
  }
}

void TDocumentViewsState::BtnLyrNewClick() {
  if (!canEdit()) return;
  // With Alt the host's new-layer action runs and a refusal stops here; otherwise the window
  // creates the layer directly. FWindow is checked again before it is used after either path.
  if (FHost.altHeld()) {
    if (!FHost.ExecuteAction(tool_action::kLyrNew)) return;
  } else {
    (void)FWindow->createLayer();
  }
  if (FWindow == nullptr) return;
  FWindow->SetModified();
  UpdateLayerView();
}

void TDocumentViewsState::BtnSetNewClick() {
  if (!canEdit()) return;
  (void)FWindow->doLayersetCreate();
  FWindow->SetModified();
  UpdateLayerView();
}

void TDocumentViewsState::BtnLyrDelClick() {
  // Refuses when the window cannot delete a layer; FWindow is checked again after the host action
  // before the document is marked modified.
  if (!canEdit() || !FWindow->canLayerDelete()) return;
  if (!FHost.ExecuteAction(tool_action::kLyrDel) || FWindow == nullptr) return;
  FWindow->SetModified();
  UpdateLayerView();
}

// ---------------------------------------------------------------------------
// Mask view

void TDocumentViewsState::UpdateMaskView() {
  IDocViewsWindow* const w = FWindow;
  const bool W = w != nullptr;
  const bool A = W && w->acceptsEditCmd();
  const bool T = W && w->isTransforming();
  const bool E = W && w->isTextEditing();
  const bool L = W && w->isLoadingOrSaving();
  SMaskViewState s;
  s.NewEnabled = A && !T && !E && !L;
  s.ListIgnoresMouse = W && w->isEventPlaying();
  s.ListEnabled = W && !T && !E && !L;
  // Delete needs at least two masks, and BtnMskDelClick holds the same rule, so the last mask is
  // not removed from this view.
  s.DeleteEnabled = s.NewEnabled && w->maskCount() > 1;
  FMask = s;
  FControls.ShowMaskView(FMask);
}

void TDocumentViewsState::UpdateMaskView(int32_t /*AIndex*/) {
  if (FWindow != nullptr) FControls.RelayoutList(TDocViewsList::Mask);
}

void TDocumentViewsState::BtnMskNewClick() {
  if (!canEdit()) return;
  if (!FHost.ExecuteAction(tool_action::kMaskNew) || FWindow == nullptr) return;
  // The marching ants are redrawn over the whole view after a mask is added or removed.
  FWindow->UpdateAntsWhole();
  FWindow->SetModified();
  UpdateMaskView();
}

void TDocumentViewsState::BtnMskDelClick() {
  if (!canEdit() || FWindow->maskCount() <= 1) return;
  if (!FHost.ExecuteAction(tool_action::kMaskDel) || FWindow == nullptr) return;
  FWindow->UpdateAntsWhole();
  FWindow->SetModified();
  UpdateMaskView();
}

// ---------------------------------------------------------------------------
// Ruler view

void TDocumentViewsState::UpdateRulerView(bool ASelectPreview) {
  IDocViewsWindow* const w = FWindow;
  const bool W = w != nullptr;
  const bool A = W && w->acceptsEditCmd();
  const bool T = W && w->isTransforming();
  const bool E = W && w->isTextEditing();
  const bool L = W && w->isLoadingOrSaving();
  const int32_t R = A ? w->rulerCount() : 0;
  const int32_t kind = A ? w->activeRulerKind() : 0;
  const bool perspective = A && kind >= 1 && kind <= 3;
  // Starts from the last state, so fields not set here, such as the plane buttons' down states,
  // carry over. Rulers and the active kind are read only while edits are accepted; kinds 1 to 3
  // are the ones the floor and wall buttons serve.
  SRulerViewState s = FRuler;
  // No rulers clears the preview index; ASelectPreview, or a selection in the ruler list, makes it
  // follow the active ruler.
  if (R == 0) {
    s.PreviewIndex = -1;
  } else if (ASelectPreview && W) {
    s.PreviewIndex = w->activeRulerIndex();
  }
  s.ListIgnoresMouse = W && w->isEventPlaying();
  s.ListEnabled = W && !E && !T && !L;
  s.UseSelectPreview = FControls.rulerListSelectedIndex() >= 0;
  if (s.UseSelectPreview && W) s.PreviewIndex = w->activeRulerIndex();
  const bool base = W && !T && s.UseSelectPreview;
  for (TRulerButton b : {rbSnap, rbDisplay, rbEdit, rbDelete}) s.Enabled[b] = base;
  for (TRulerButton b : {rbFloor, rbWall1, rbWall2}) s.Enabled[b] = base && perspective;
  s.Enabled[rbNew] = W && !T;
  s.Down[rbSnap] = A && w->rulerSnapOn();
  // Display shows down only with rulers present, the active one visible and the button enabled.
  s.Down[rbDisplay] = A && R > 0 && w->activeRulerVisible() && s.Enabled[rbDisplay];
  FRuler = s;
  // Edit still down under the ruler tool with display up ends ruler editing, bringing back the
  // tool modes saved on entry.
  if (FHost.rulerEditDown() && !FRuler.Down[rbDisplay] && FHost.toolMode() == tdRuler) {
    FHost.SetToolModes(FPreChangeTool, FPreChangeToolSub);
    FHost.SetRulerEditDown(false);
    if (W) w->UpdateControlsAndProcs();
    FHost.UpdateOptionView(true);
  }
  showRulerView();
}

void TDocumentViewsState::showRulerView() {
  // Edit's down state comes from the host, whatever UpdateRulerView computed.
  FRuler.Down[rbEdit] = FHost.rulerEditDown();
  FControls.ShowRulerView(FRuler);
}

// The same state showRulerView shows, without storing or showing it.
SRulerViewState TDocumentViewsState::rulerView() const {
  SRulerViewState s = FRuler;
  s.Down[rbEdit] = FHost.rulerEditDown();
  return s;
}

void TDocumentViewsState::UpdateRulerViewAt(int32_t /*AIndex*/) {
  if (FWindow != nullptr) FControls.RelayoutList(TDocViewsList::Ruler);
}

void TDocumentViewsState::leaveRulerEdit() {
  FHost.SetRulerEditDown(false);
  // Ruler editing is the ruler tool. A button left down under another tool
  // only goes up: its click handler would start ruler editing instead.
  if (FHost.toolMode() == tdRuler) {
    // rulerEditDown is already false, so this click does not come back here; under the ruler tool
    // it restores the saved tool modes.
    BtnRulerClick(rbEdit);
  } else {
    showRulerView();
  }
}

void TDocumentViewsState::BtnRulerClick(TRulerButton ASender) {
  // Display, new and delete end ruler editing first; FWindow is checked again because that path
  // goes through host calls.
  if (FWindow == nullptr || !FWindow->canChangeView()) return;
  if (FHost.rulerEditDown() &&
      (ASender == rbDisplay || ASender == rbNew || ASender == rbDelete)) {
    leaveRulerEdit();
    if (FWindow == nullptr) return;
  }
  IDocViewsWindow& w = *FWindow;
  switch (ASender) {
    case rbSnap:
      (void)w.changeSnapRuler();
      break;
    case rbDisplay: {
      // Toggles the active ruler's visibility; with no active ruler nothing happens.
      const int32_t index = w.activeRulerIndex();
      if (index < 0) break;
      w.dragMoveObjectExecute();
      (void)w.eventRulerActivate(index, !w.activeRulerVisible());
      w.RebuildRulerImage();
      w.Repaint();
      w.SetModified();
      break;
    }
    case rbEdit: {
      w.dragMoveObjectExecute();
      // Edit is a toggle. The active ruler is made visible first; then under the ruler tool the
      // saved tool modes return, and under any other tool they are saved and the ruler tool is
      // taken.
      if (!FRuler.Down[rbDisplay] && w.activeRulerIndex() >= 0) {
        FRuler.Down[rbDisplay] = true;
        (void)w.eventRulerActivate(w.activeRulerIndex(), true);
      }
      if (FHost.toolMode() == tdRuler) {
        FHost.SetToolModes(FPreChangeTool, FPreChangeToolSub);
        FHost.SetRulerEditDown(false);
      } else {
        FPreChangeTool = FHost.toolMode();
        FPreChangeToolSub = FHost.toolSubMode();
        FHost.SetToolModes(tdRuler, tskRuler);
        FHost.SetRulerEditDown(true);
      }
      w.RebuildRulerImage();
      w.BltPaperViewWhole();
      w.Repaint();
      w.UpdateControlsAndProcs();
      FHost.UpdateOptionView(true);
      break;
    }
    case rbFloor:
    case rbWall1:
    case rbWall2: {
      // A plane button toggles against the window's current snap for that plane, e.g. floor snap
      // on makes Floor go up; for a non-perspective ruler the button goes up. setPersSnap then
      // writes all three planes.
      const int32_t kind = w.activeRulerIndex() >= 0 ? w.activeRulerKind() : 0;
      if (kind >= 1 && kind <= 3) {
        const TPersSnapState plane =
            ASender == rbFloor ? pssFloor : ASender == rbWall1 ? pssWall1 : pssWall2;
        FRuler.Down[ASender] = !w.perspectiveSnap(plane);
      } else {
        FRuler.Down[ASender] = false;
      }
      setPersSnap();
      break;
    }
    case rbNew:
      // Only opens the popup with the new-ruler items.
      FControls.PopupRulerNew(RulerNewItems());
      break;
    case rbDelete:
      if (w.rulerCount() > 0) (void)FHost.ExecuteAction(tool_action::kRlrDel);
      break;
  }
  // The preview index then follows the active ruler.
  UpdateRulerView(true);
}

void TDocumentViewsState::FLstRulerChange() {
  // Runs on a change of the active ruler and needs one. For a non-perspective ruler the first
  // plane button found down is clicked, which sets it up as BtnRulerClick does for that kind.
  if (FWindow == nullptr || FWindow->activeRulerIndex() < 0) return;
  const int32_t kind = FWindow->activeRulerKind();
  const bool perspective = kind >= 1 && kind <= 3;
  if (!perspective) {
    for (TRulerButton b : {rbFloor, rbWall1, rbWall2}) {
      if (FRuler.Down[b]) {
        BtnRulerClick(b);
        break;
      }
    }
  }
  if (FHost.rulerEditDown()) leaveRulerEdit();
  // Rechecked after the click and leaving edit, both of which go through host calls.
  if (FWindow == nullptr) return;
  setPersSnap();
  FHost.UpdateOptionView(true);
  UpdateRulerView(false);
  FWindow->RebuildRulerImage();
  FWindow->RefreshWholeView();
  FWindow->Repaint();
}

void TDocumentViewsState::setPersSnap() {
  // Sends the three plane buttons' down states as the window's perspective snap; the result is
  // ignored.
  if (FWindow == nullptr) return;
  (void)FWindow->setPerspectiveSnap(FRuler.Down[rbFloor], FRuler.Down[rbWall1],
                                    FRuler.Down[rbWall2]);
}

void TDocumentViewsState::endRulerEdit() {
  if (FHost.rulerEditDown()) leaveRulerEdit();
}

// ---------------------------------------------------------------------------
// Brush and nib lists

bool TDocumentViewsState::penListsEnabled() const {
  // With no window the lists stay usable; with one they need edits accepted and no transform or
  // text editing.
  if (FWindow == nullptr) return true;
  return FWindow->acceptsEditCmd() && !FWindow->isTransforming() && !FWindow->isTextEditing();
}

void TDocumentViewsState::UpdatePenMtdView() {
  IDocViewsPresetList& list = FControls.BrushList();
  SPenListViewState s;
  s.Enabled = penListsEnabled();
  s.NewEnabled = s.Enabled && list.canCreateItem();
  s.DeleteEnabled = s.Enabled && list.canDeleteItem(list.selectedIndex());
  FControls.ShowPenMtdView(s);
}

void TDocumentViewsState::UpdatePenNibView() {
  IDocViewsPresetList& list = FControls.NibList();
  SPenListViewState s;
  s.Enabled = penListsEnabled();
  s.NewEnabled = s.Enabled && list.canCreateItem();
  // Nib delete also needs useSelectPreview on the nib list.
  s.DeleteEnabled =
      s.Enabled && list.useSelectPreview() && list.canDeleteItem(list.selectedIndex());
  FControls.ShowPenNibView(s);
}

void TDocumentViewsState::BtnBrushNewClick() {
  // Only a bound window that refuses edits blocks this; with no window a brush can still be made.
  if (FWindow != nullptr && !FWindow->acceptsEditCmd()) return;
  IDocViewsPresetList& list = FControls.BrushList();
  if (list.canCreateItem()) (void)list.CreateItem();
}

void TDocumentViewsState::deleteConfirmed(IDocViewsPresetList& AList, const char* AKind) {
  if (FWindow != nullptr && !FWindow->acceptsEditCmd()) return;
  // Deletes the selected item only when the list allows it; Alt skips the yes/no/cancel question
  // naming AKind, and any answer other than 6 keeps the item.
  const int32_t index = AList.selectedIndex();
  if (!AList.canDeleteItem(index)) return;
  if (!FHost.altHeld()) {
    const std::string text =
        std::string("選択された") + AKind + "を削除してよろしいですか？";
    if (FHost.ConfirmYesNoCancel(text) != 6) return;
  }
  (void)AList.DeleteItem(index);
}

// Brush and nib deletes share deleteConfirmed, differing only in the list and the kind named in
// the question.
void TDocumentViewsState::BtnBrushDelClick() { deleteConfirmed(FControls.BrushList(), "ブラシ"); }

void TDocumentViewsState::BtnPenNibNewClick() {
  if (FWindow != nullptr && !FWindow->acceptsEditCmd()) return;
  IDocViewsPresetList& list = FControls.NibList();
  if (!list.canCreateItem()) return;
  // With useAlias a plain item is made; otherwise the nib is made from the selected brush, passing
  // brushListIsPl2.
  if (list.useAlias()) {
    (void)list.CreateItem();
  } else {
    (void)list.CreateItemFromSelectedBrush(FControls.brushListIsPl2());
  }
}

void TDocumentViewsState::BtnPenNibDelClick() { deleteConfirmed(FControls.NibList(), "ペン先"); }
