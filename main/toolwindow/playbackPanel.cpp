/*
 * Runs the option panel during playback of a recorded event. Entering play mode swaps each mode's
 * tool, locks controls and shows either the classic playback controls or the event frame. Paint
 * parameters read from a stroke or a pen method go through pure table functions into view flags
 * and gauge values. TPlaybackPanelState holds only a re-entry flag of its own: it reaches the tool
 * mode through IPlaybackTool, the active document window through IPlaybackHost and the widgets
 * through IPlaybackViews. TToolModePlaybackTool and TDrawWindowPlayback forward those interfaces
 * to the tool mode and the draw window.
 */
#include "main/toolwindow/playbackPanel.h"

#include <cmath>

#include "main/brush/penShape4.h"
#include "main/brush/stroke.h"
#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/toolMode.h"

namespace {

// A parameter type counts as supported when its bit from ParamBit is set in the FSupportParams
// mask.
[[nodiscard]] bool Supports(const TPaintParam& AParam, TPaintParamType AType) {
  return (AParam.FSupportParams & ParamBit(AType)) != 0;
}

// The FUseShapeImage flag alone is not enough; the paint mode must also support shape images.
[[nodiscard]] bool UsesBitmapNib(const TPaintParam& AParam) {
  return AParam.FUseShapeImage && Supports(AParam, ppShapeImage);
}

// Clears a re-entry flag on every way out, an exception included.
class TFlagScope {
 public:
  // Copying is deleted so that exactly one scope clears the flag it set.
  explicit TFlagScope(bool& AFlag) : FFlag(AFlag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
};

}  // namespace

// ---- Tables and rules

TClassicPlayPlaces ClassicPlayPlaces(int32_t AViewWidth) {
  // Places are measured from the view's right edge. With AViewWidth 200: DensEdit x 131, DensUnit
  // x 169 (131 + 37 + 1) at y 2, DensGlyph x 113, AntiAlias x 182.
  TClassicPlayPlaces p;
  p.DensEdit = {AViewWidth - 69, 1, 37, 16};
  p.DensUnit = {p.DensEdit.x + p.DensEdit.w + 1, p.DensEdit.y + 1, 12, 16};
  p.DensGlyph = {p.DensEdit.x - 18, p.DensEdit.y, 16, 16};
  p.AntiAlias = {AViewWidth - 18, 54, 18, 16};
  return p;
}

TClassicEventView ClassicEventView(const TPaintParam& AParam) {
  TClassicEventView v;
  v.AspectEditable = Supports(AParam, ppAspect);
  v.AirMapKinds = AParam.FSupportAirMaps;
  // The air-map control also serves smooth edge, which ClassicEventParam shows as a circle or flat
  // map.
  v.AirMapEnabled = Supports(AParam, ppAirMap) || Supports(AParam, ppSmoothEdge);
  v.Density = Supports(AParam, ppDensity);
  v.Space = Supports(AParam, ppSpace);
  v.PaintMode = AParam.FMode;
  v.Effect1 = Supports(AParam, ppEffect1);
  v.Effect2 = Supports(AParam, ppEffect2);
  v.Effect3 = Supports(AParam, ppEffect3);
  v.PrsGamma = Supports(AParam, ppPrsGamma);
  v.PrsDensity = Supports(AParam, ppPrsDensity);
  v.PrsRadius = Supports(AParam, ppPrsRadius);
  // A bitmap nib shows its shape scale in percent in place of the radius in pixels; RadiusLabel
  // follows whichever of the two is shown.
  if (UsesBitmapNib(AParam)) {
    v.ShapeScale = true;
    v.RadiusUnit = "%";
  } else {
    v.Radius = Supports(AParam, ppRadius);
    v.RadiusUnit = "px";
  }
  v.RadiusLabel = v.ShapeScale || v.Radius;
  v.MinRadius = Supports(AParam, ppMinRadius);
  v.AntiAlias = Supports(AParam, ppDigitize);
  return v;
}

TClassicEventParam ClassicEventParam(const TPaintParam& AParam) {
  TClassicEventParam p;
  // Air-map kinds pamt2 and pamt4 show the stored map; otherwise smooth edge shows as pamCircle or
  // pamFlat, and a mode with neither shows pamNo.
  if (AParam.FSupportAirMaps == pamt2 || AParam.FSupportAirMaps == pamt4) {
    p.AirMap = AParam.FAirMap;
  } else if (Supports(AParam, ppSmoothEdge)) {
    p.AirMap = AParam.FSmoothEdge ? pamCircle : pamFlat;
  } else {
    p.AirMap = pamNo;
  }
  // Fractions become percents for the gauges. NibSize is the shape-image scale in percent when
  // FUseShapeImage is set, otherwise the radius unchanged.
  p.Flat = AParam.FFlat * 100;
  p.Add = AParam.FAdd * 100;
  p.Density = AParam.FDensity * 100;
  p.NibSize = AParam.FUseShapeImage ? AParam.FShapeImageScale * 100 : AParam.FRadius;
  p.MinRadius = AParam.FMinRadius * 100;
  p.Space = AParam.FSpace * 100;
  p.Effect1 = AParam.FEffect1;
  p.Effect2 = AParam.FEffect2;
  p.Effect3 = AParam.FEffect3;
  p.PrsGamma = AParam.FPrsGamma;
  // The aspect gauge is inverted: FAspect 0.25 shows as 75.
  p.GaugeAspect = 100 - AParam.FAspect * 100;
  p.Rotation = AParam.FRotation;
  p.PrsDensity = AParam.FPrsDensity;
  p.PrsRadius = AParam.FPrsRadius;
  // Anti-aliasing is shown as the inverse of FDigitize.
  p.AntiAlias = !AParam.FDigitize;
  return p;
}

// Buckets the wait into the six wait-menu rows: 0 or less gives 0, 1 gives 1, 2 to 4 give 2, 5 to
// 8 give 3, 9 to 16 give 4, above 16 gives 5; a wait of 6 ticks row 3.
int32_t EventWaitMenuIndex(int32_t AWait) {
  if (AWait <= 0) return 0;
  if (AWait == 1) return 1;
  if (AWait <= 4) return 2;
  if (AWait <= 8) return 3;
  if (AWait <= 16) return 4;
  return 5;
}

// Cycles percent, position, past time and back to percent; any other type also restarts at
// percent.
TGraphicProgressBarType NextProgressTextType(TGraphicProgressBarType AType) {
  switch (AType) {
    case gpbPercent:
      return gpbPosition;
    case gpbPosition:
      return gpbPastTime;
    default:
      return gpbPercent;
  }
}

// ---- The tool change's state

bool TToolModePlaybackTool::IsPlay() const {
  return FMode.FIsPlay();
}
void TToolModePlaybackTool::SetIsPlay(bool APlay) {
  FMode.SetIsPlay(APlay);
}
TPaletteStatus& TToolModePlaybackTool::PalStat() {
  return FMode.FPalStat();
}
TToolKind TToolModePlaybackTool::LastPlayTool(bool APlay) const {
  // Slot 1 holds the play-mode tool and slot 0 the normal-mode tool.
  return FMode.LastPlayTools()[APlay ? 1 : 0];
}
void TToolModePlaybackTool::SetLastPlayTool(bool APlay, TToolKind ATool) {
  FMode.SetLastPlayTool(APlay, ATool);
}
TToolKind TToolModePlaybackTool::NibTool() const {
  return FMode.LastTool(ssNib);
}
void TToolModePlaybackTool::SelectToolKind(TToolKind ATool) {
  FMode.SelectToolKind(ATool, false);
}
bool TToolModePlaybackTool::UseOldOptionView() const {
  return FMode.FUseOldOptionView();
}
TPaintParam* TToolModePlaybackTool::PlayParam() {
  return FMode.PlayParam();
}

// ---- A document window

bool TDrawWindowPlayback::isEventPlaying() const {
  return FWindow.isEventPlaying();
}
eEventType TDrawWindowPlayback::eventType() const {
  return FWindow.eventType();
}
bool TDrawWindowPlayback::isEventProtected() const {
  return FWindow.isEventProtected();
}
bool TDrawWindowPlayback::supportEventPlayPause() const {
  return FWindow.supportEventPlayPause();
}
bool TDrawWindowPlayback::isEventPlayPaused() const {
  return FWindow.isEventPlayPaused();
}
void TDrawWindowPlayback::pauseEventPlay(bool APause) {
  FWindow.pauseEventPlay(APause);
}
void TDrawWindowPlayback::playEventQVS() {
  (void)FWindow.playEventQVS();
}
void TDrawWindowPlayback::RequestEventStop() {
  // Only sets the window's stop flag; the window is not stopped from here.
  FWindow.m_eventStop = true;
}
void TDrawWindowPlayback::stopCurrentEvent() {
  FWindow.Input().stopCurrentEvent();
}
ePaintLevel TDrawWindowPlayback::PaintLevel() const {
  const TPaper* paper = FWindow.paper();
  // A window without a paper reports PAINT_LEVEL_Qr5.
  return paper != nullptr ? paper->getActPaintLevel() : PAINT_LEVEL_Qr5;
}
void TDrawWindowPlayback::SetEventWait(int32_t AWait) {
  FWindow.eventWait = AWait;
}

// ---- The playback panel

TPlaybackPanelState::TPlaybackPanelState(CAppProfile& AProfile, IPlaybackTool& ATool,
                                         IPlaybackViews& AViews, IPlaybackHost& AHost)
    : FProfile(AProfile), FTool(ATool), FViews(AViews), FHost(AHost) {}

void TPlaybackPanelState::SetPlayMode(bool AIsPlay) {
  // Returning on an unchanged mode keeps the remembered tools from being swapped twice. The guard
  // marks the palette status psPlayModeUpdate while the switch runs.
  if (AIsPlay == FTool.IsPlay()) return;
  TPaletteGuard guard(FTool.PalStat(), psPlayModeUpdate);
  FTool.SetIsPlay(AIsPlay);

  // Each mode keeps its own tool: the one left is remembered for the mode
  // left, the one remembered for the mode entered comes back.
  FTool.SetLastPlayTool(!AIsPlay, FTool.NibTool());
  FTool.SelectToolKind(FTool.LastPlayTool(AIsPlay));

  // Tool buttons in kPlaybackDisabledTools, and the locked controls, are disabled or read-only
  // exactly while playing.
  for (TToolKind tk : kPlaybackDisabledTools)
    FViews.SetToolButtonEnabled(tk, !AIsPlay);
  FViews.SetClassicPlayControlsVisible(AIsPlay);
  for (int32_t i = 0; i < kPlayLockedControlCount; ++i)
    FViews.SetReadOnly(TPlayLockedControl(i), AIsPlay);

  // Only entering play mode lays out the panel here.
  if (AIsPlay) EnterPlayback();
}

void TPlaybackPanelState::EnterPlayback() {
  for (TOptionFrame f : kPlaybackHiddenFrames)
    FViews.ShowFrame(f, false);

  const bool classic = FTool.UseOldOptionView();
  IPlaybackWindow* w = FHost.ActiveWindow();
  // Without a window the type falls back to evtTBV, yet qvs and lock both require a window, so the
  // classic buttons show neither QVS nor lock.
  const eEventType type = w != nullptr ? w->eventType() : evtTBV;
  if (classic) {
    FViews.ShowFrame(TOptionFrame::Event, false);
    const bool qvs = w != nullptr && type == evtQVS;
    // A protected record or a TBV record locks the classic buttons.
    const bool lock = w != nullptr && (w->isEventProtected() || type == evtTBV);
    FViews.SetClassicPlayButtons(qgPause, qvs, lock);
    FViews.SetOptionViewVisible(true);
  } else {
    FViews.ShowFrame(TOptionFrame::Event, true);
    if (IPlaybackEventFrame* frame = FViews.EventFrame()) frame->setEventType(int32_t(type));
  }

  // During playback only the grabber and the zoom can be chosen.
  const TToolKind playTool = FTool.LastPlayTool(true);
  // This runs after SetPlayMode has already selected the remembered play tool. Any other tool is
  // replaced by the grabber, which is also remembered for the next playback.
  if (playTool != tkGrabber && playTool != tkZoom) {
    FTool.SetLastPlayTool(true, tkGrabber);
    FTool.SelectToolKind(tkGrabber);
  }

  // The panel is held at its playback size in either layout, before the
  // classic controls are placed against its right edge; a size already
  // held (a free transform) keeps the free size saved before it. Leaving
  // playback rebuilds the view, which gives the free size back.
  FViews.HoldOptionViewSize(kOptionViewPlaySize);
  FViews.PlaceClassicPlayControls(ClassicPlayPlaces(FViews.OptionViewSize().x));
  FViews.SetGrabberControlVisible(false);
  FViews.SetOptionCaption(kPlaybackCaption);
  FViews.SetEventPopup();

  // The first kPlayPanelHiddenCount controls are hidden. The three controls that follow are set
  // afterwards from the layout, so their visibility is the one that stands.
  for (int32_t i = 0; i < kPlayPanelHiddenCount; ++i)
    FViews.SetControlVisible(TPlayPanelControl(i), false);
  FViews.SetControlVisible(TPlayPanelControl::AspectRotation, classic);
  FViews.SetControlVisible(TPlayPanelControl::AirMap, classic);
  FViews.SetControlVisible(TPlayPanelControl::PrsGamma, classic);

  UpdateEventView();

}

// Does nothing without a play parameter set. The classic view takes its flags first and then its
// values; the event frame is initialised before its parameters are filled.
void TPlaybackPanelState::UpdateEventView() {
  TPaintParam* p = FTool.PlayParam();
  if (p == nullptr) return;
  if (FTool.UseOldOptionView()) {
    FViews.ApplyClassicEventView(ClassicEventView(*p));
    UpdateEventParam();
  } else if (IPlaybackEventFrame* frame = FViews.EventFrame()) {
    frame->initView(*p);
    frame->updateParam(*p);
  }
}

void TPlaybackPanelState::UpdateEventParam() {
  // A call made while an update is already running returns at once. The scope clears the flag on
  // every exit.
  if (FUpdateEventParam) return;
  TPaintParam* p = FTool.PlayParam();
  if (p == nullptr) return;
  const TFlagScope scope(FUpdateEventParam);
  FViews.ApplyClassicEventParam(ClassicEventParam(*p), *p);
}

void TPlaybackPanelState::ShowGradTone(bool AUseGrad, bool AUseTone) {
  // Each flag is turned into its glyph state for the classic buttons; the event frame takes the
  // flags directly.
  if (FTool.UseOldOptionView()) {
    FViews.SetClassicGradTone(AUseGrad ? qgGradUse : qgGradUnUse,
                              AUseTone ? qgToneUse : qgToneUnUse);
  } else if (IPlaybackEventFrame* frame = FViews.EventFrame()) {
    frame->SetGradTone(AUseGrad, AUseTone);
  }
}

bool TPlaybackPanelState::SetPlayStroke(const TStroke& AStroke) {
  IPlaybackWindow* w = FHost.ActiveWindow();
  // Refused without an active window or at paint level PAINT_LEVEL_Qr4 or above; nothing is read
  // then.
  if (w == nullptr || w->PaintLevel() >= PAINT_LEVEL_Qr4) return false;
  TPaintParam* p = FTool.PlayParam();
  // A stroke that names no paint mode leaves the set as it was.
  if (p == nullptr || !p->Read(&AStroke)) return false;
  ShowGradTone(AStroke.m_bUseGradation, AStroke.m_bUseTone);
  UpdateEventView();
  return true;
}

bool TPlaybackPanelState::SetPlayPenMtd(const CGradeMapObj& AGradeMap, const CPenShapeObj* AShape,
                                        const SPenRenderAttr& AAttr, const SStrokeParam& AParam,
                                        bool AUseGrad, bool AUseTone) {
  // Gradation and tone are shown only after Read succeeds, and the event view is then refreshed
  // from the new set.
  TPaintParam* p = FTool.PlayParam();
  // Without a nib, or for render attributes that name no paint mode, the
  // set is left as it was.
  if (p == nullptr || !p->Read(&AGradeMap.getParam(), AShape, AParam, AAttr)) return false;
  ShowGradTone(AUseGrad, AUseTone);
  UpdateEventView();
  return true;
}

void TPlaybackPanelState::SetPlayColor(uint32_t AForeground, uint32_t ABackground) {
  FViews.SetClassicPlayColor(AForeground, ABackground);
}

void TPlaybackPanelState::SetPlayProgress(int32_t APosition, int32_t AMax, uint32_t AStartTime) {
  IPlaybackProgress* bar = nullptr;
  // The bar is chosen by layout; the new layout without an event frame updates nothing.
  if (FTool.UseOldOptionView()) {
    bar = FViews.ClassicProgress();
  } else if (IPlaybackEventFrame* frame = FViews.EventFrame()) {
    bar = frame->Progress();
  }
  if (bar != nullptr) bar->SetPositions(APosition, AMax, AStartTime);
}

void TPlaybackPanelState::PlayProgressMouseDown(IPlaybackProgress& ABar) {
  // Each press advances the bar's text to the next type in the cycle.
  ABar.SetTextType(NextProgressTextType(ABar.GetTextType()));
}

// ---- Buttons

IPlaybackWindow* TPlaybackPanelState::PlayingWindow() {
  IPlaybackWindow* w = FHost.ActiveWindow();
  // Yields the active window only while it plays an event, so the buttons and menu items do
  // nothing otherwise.
  return w != nullptr && w->isEventPlaying() ? w : nullptr;
}

void TPlaybackPanelState::BtnEventClick(TEventButton AButton) {
  IPlaybackWindow* w = PlayingWindow();
  if (w == nullptr) return;
  switch (AButton) {
    case TEventButton::Play:
      // The play button toggles pause.
      w->pauseEventPlay(!w->isEventPlayPaused());
      break;
    case TEventButton::Stop:
      w->RequestEventStop();
      break;
    case TEventButton::Step:
      // A step unpauses, plays one QVS event and pauses again.
      w->pauseEventPlay(false);
      w->playEventQVS();
      // A step that ended the record leaves nothing to pause.
      if (w->isEventPlaying()) w->pauseEventPlay(true);
      break;
  }
}

void TPlaybackPanelState::BtnMoveClick() {
  // Acts on the active window whether or not it is playing.
  if (IPlaybackWindow* w = FHost.ActiveWindow()) w->stopCurrentEvent();
}

// ---- Menus

TEventMenuState TPlaybackPanelState::PopEventPopup() {
  TEventMenuState s;
  IPlaybackWindow* w = PlayingWindow();
  const bool playing = w != nullptr;
  // Pause is offered only while playing and when the window supports pausing; step and stop need
  // only playback.
  s.PauseEnabled = playing && w->supportEventPlayPause();
  s.PauseChecked = playing && w->isEventPlayPaused();
  s.StepEnabled = playing;
  s.StopEnabled = playing;
  s.WaitChecked = EventWaitMenuIndex(FProfile.eventWait);
  return s;
}

void TPlaybackPanelState::MenuEventClick(TEventMenuItem AItem) {
  switch (AItem) {
    case TEventMenuItem::Pause:
      if (IPlaybackWindow* w = PlayingWindow()) w->pauseEventPlay(!w->isEventPlayPaused());
      return;
    case TEventMenuItem::Step:
      // The step item runs the host's step action rather than stepping the window directly.
      FHost.ActEventStepExecute();
      return;
    case TEventMenuItem::Stop:
      if (IPlaybackWindow* w = PlayingWindow()) w->RequestEventStop();
      return;
    case TEventMenuItem::Wait0:
    case TEventMenuItem::Wait1:
    case TEventMenuItem::Wait2:
    case TEventMenuItem::Wait3:
    case TEventMenuItem::Wait4:
    case TEventMenuItem::Wait5:
      // Depends on Wait0 to Wait5 being consecutive: Wait3 reads kEventWaitValues[3].
      FProfile.eventWait = kEventWaitValues[size_t(AItem) - size_t(TEventMenuItem::Wait0)];
      // The window copies the preference when it is made; the record playing
      // now takes the new speed at once.
      if (IPlaybackWindow* w = FHost.ActiveWindow()) w->SetEventWait(FProfile.eventWait);
      return;
    default:
      return;
  }
}

bool TPlaybackPanelState::PopLogPopup() const {
  // True while the event list has entries.
  return FHost.EventListCount() > 0;
}

void TPlaybackPanelState::MenuLogClick(TLogMenuItem AItem) {
  if (AItem == TLogMenuItem::Clear) {
    FHost.ClearEventList();
    return;
  }
  // The dialog edits a copy of the capacity, so cancelling changes nothing. The profile stores the
  // capacity read back after the change, not the value typed.
  int32_t count = FHost.EventListCapacity();
  if (!FHost.ShowLogCountDialog(count)) return;
  FHost.ChangeEventListCapacity(count);
  FProfile.EventCapacity = FHost.EventListCapacity();
}

TLoupeMenuState TPlaybackPanelState::PopLoupePopup() const {
  TLoupeMenuState s;
  // The magnification is scaled by 8 and rounded: 0.5 gives 4 and ticks Loupe2, 0.3 gives
  // trunc(2.9) = 2 and ticks Loupe4. A result other than 8, 4, 2 or 1 ticks none.
  const double scaled = std::trunc(double(FHost.LoupeMagnification()) * 8 + 0.5);
  s.Loupe1 = scaled == 8;
  s.Loupe2 = scaled == 4;
  s.Loupe4 = scaled == 2;
  s.Loupe8 = scaled == 1;
  s.CenterLine = FHost.LoupeGrid();
  // Only the value 1 ticks fix-while-drawing.
  s.FixWhileDrawing = FProfile.LoupeStroking == 1;
  return s;
}

void TPlaybackPanelState::MenuLoupeClick(TLoupeMenuItem AItem) {
  switch (AItem) {
    case TLoupeMenuItem::Loupe1:
      FHost.SetLoupeMagnification(1.0f);
      break;
    case TLoupeMenuItem::Loupe2:
      FHost.SetLoupeMagnification(0.5f);
      break;
    case TLoupeMenuItem::Loupe4:
      FHost.SetLoupeMagnification(0.25f);
      break;
    case TLoupeMenuItem::Loupe8:
      FHost.SetLoupeMagnification(0.125f);
      break;
    case TLoupeMenuItem::CenterLine:
      FHost.SetLoupeGrid(!FHost.LoupeGrid());
      break;
    case TLoupeMenuItem::FixWhileDrawing:
      // The toggle turns 0 into 1 and any other value into 0.
      FProfile.LoupeStroking = FProfile.LoupeStroking == 0 ? 1 : 0;
      break;
  }
}
