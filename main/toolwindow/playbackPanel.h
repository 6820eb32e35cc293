// The tool window while a document window plays an event record: the
// drawing tools give way to the grabber (or the zoom), the brush, layer and
// ruler controls turn into read-only displays, and the option view becomes
// the playback panel that shows the brush of the stroke being replayed, its
// gradation and tone use, the progress and the play, step and stop buttons.
// Also the menus of the playback panel (pause, step, speed, stop), of the
// event list (clear, capacity) and of the loupe.
//
// Window code is reached through the interfaces below; the tool window
// implements them over its controls, the tests with fakes. The replayed
// brush of the newer engines arrives from the event player through
// IReplayToolWindow (main/replay/toolWindow.h), which this state implements.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "main/brush/paintParam.h"
#include "main/brush/toolModel.h"
#include "main/paper/paperHost.h"
#include "main/raster/geomRecords.h"
#include "main/replay/toolWindow.h"
#include "main/toolwindow/optionView.h"
#include "main/toolwindow/paletteState.h"
#include "main/ui/QrGlyphType.h"
#include "main/ui/graphicProgress.h"

class CAppProfile;
class TDrawWindow;
class TStroke;
class TToolModeState;

// ---- What playback switches

// The tool buttons disabled while playing; the grabber and the zoom stay.
inline constexpr std::array<TToolKind, 14> kPlaybackDisabledTools{
    tkPencil, tkEraser, tkWaterColor, tkAirBrush, tkBlurFinger, tkBurnDodge, tkFillFigure,
    tkFillGradient, tkSelect, tkMagicWand, tkLayerMove, tkText, tkTrim, tkSpuit};

// The controls that become read-only displays while playing.
enum class TPlayLockedControl : uint8_t {
  LblDensity,
  LblSpace,
  LblEffect1,
  LblEffect2,
  LblEffect3,
  LblRadius,
  LblMinRadius,
  LblSmoothing,
  AspectRotation,
  AirMap,
  PrsGamma,
  BtnPresDens,
  BtnPresSize,
  BtnAntiAlias,
  BtnGradation,
  BtnTone,
  LayerBlend,
  LblLayerDens,
  EdtLayerDens,
  BtnTransLock,
  BtnClipping,
  EdtDensity,
  EdtSpace,
  EdtEffect1,
  EdtEffect2,
  EdtEffect3,
  EdtRadius,
  EdtShapeScale,
  EdtMinRadius,
  RulerSnap,
  RulerDisplay,
  RulerEdit,
  RulerFloor,
  RulerWall1,
  RulerWall2,
  RulerDelete,
};
inline constexpr int32_t kPlayLockedControlCount = 36;

// The option view's controls hidden on entering playback (the first
// seventeen) and the three shown only in the classic layout.
enum class TPlayPanelControl : uint8_t {
  PenMtd,
  SubMode,
  GradPreview,
  GradList,
  GradButtons,  // every gradation button and edit
  SeedRange,
  SeedCheck,
  ToolSave,
  ToolNew,
  ToolDel,
  ToolName,
  BtnMove,  // the cursor-key move button
  ChkCenter,
  ChkAspectLock,
  Smoothing,
  TransformApply,
  TransformCancel,
  AspectRotation,
  AirMap,
  PrsGamma,
};
inline constexpr int32_t kPlayPanelControlCount = 20;
inline constexpr int32_t kPlayPanelHiddenCount = 17;

// The option frames hidden on entering playback.
inline constexpr std::array<TOptionFrame, 9> kPlaybackHiddenFrames{
    TOptionFrame::Brush,         TOptionFrame::FillFigure, TOptionFrame::SeedFill,
    TOptionFrame::Select,        TOptionFrame::LayerMove,  TOptionFrame::FreeTransform,
    TOptionFrame::Gradation,     TOptionFrame::Grabber,    TOptionFrame::Ruler};

// The option view's caption while playing: "イベント - 再生".
inline constexpr std::string_view kPlaybackCaption = "イベント - 再生";

// Where the classic opacity edit, its "%" and glyph labels and the
// anti-alias button go while playing, all anchored top and right.
struct TClassicPlayPlaces {
  sBox DensEdit{0, 0, 0, 0};
  sBox DensUnit{0, 0, 0, 0};
  sBox DensGlyph{0, 0, 0, 0};
  sBox AntiAlias{0, 0, 0, 0};
};
[[nodiscard]] TClassicPlayPlaces ClassicPlayPlaces(int32_t AViewWidth);

// ---- The replayed brush in the classic layout

// Which classic controls the replayed brush shows.
struct TClassicEventView {
  // The aspect-and-rotation control is shown, its aspect editable with
  // ppAspect, without drop target.
  bool AspectEditable = false;
  // The air-map drop-down's kinds, enabled with ppAirMap or ppSmoothEdge.
  TPaintAirMapType AirMapKinds = pamtNo;
  bool AirMapEnabled = false;
  bool Density = false;
  bool Space = false;
  // The play-brush glyph (and the effect labels' glyph type): the paint
  // mode's tool glyph.
  TPaintMode PaintMode = pmPencil5;
  bool Effect1 = false;
  bool Effect2 = false;
  bool Effect3 = false;
  bool PrsGamma = false;
  bool PrsDensity = false;
  bool PrsRadius = false;
  // At most one of the two nib edits; the radius glyph and unit labels go
  // with either, the unit reading "%" for the scale and "px" for the radius.
  bool ShapeScale = false;
  bool Radius = false;
  bool RadiusLabel = false;
  std::string_view RadiusUnit = "px";
  bool MinRadius = false;
  bool AntiAlias = false;
};
[[nodiscard]] TClassicEventView ClassicEventView(const TPaintParam& AParam);

// The values the classic read-only controls take.
struct TClassicEventParam {
  // The density map: the brush's own with a profile family, else circle or
  // flat by its smooth edge when that is supported, else pamNo.
  TPaintAirMap AirMap = pamNo;
  Single Flat = 0;  // x 100
  Single Add = 0;   // x 100
  Single Density = 0;
  // The nib edit: the scale x 100 for a bitmap nib, else the radius.
  Single NibSize = 0;
  Single MinRadius = 0;  // x 100
  Single Space = 0;      // x 100
  Single Effect1 = 0;
  Single Effect2 = 0;
  Single Effect3 = 0;
  Single PrsGamma = 1;
  // The aspect-and-rotation gauge: 100 - aspect x 100 and the rotation (the
  // gauge also takes the nib itself, its radius, minimum and anti-alias).
  Single GaugeAspect = 0;
  Single Rotation = 0;
  bool PrsDensity = false;
  bool PrsRadius = false;
  // Down when the brush is not digitized.
  bool AntiAlias = false;
};
[[nodiscard]] TClassicEventParam ClassicEventParam(const TPaintParam& AParam);

// ---- Menus

// The playback wait (preference eventWait) each item of the speed menu sets:
// "ウェイトなし(&N)" 0, "&1" 1, "&2" 4, "&3" 8, "&4" 16, "&5" 32.
inline constexpr std::array<int32_t, 6> kEventWaitValues{0, 1, 4, 8, 16, 32};
// The item ticked for a stored wait: 0 for 0 or less, 1 for 1, 2 for 2..4,
// 3 for 5..8, 4 for 9..16, 5 above 16.
[[nodiscard]] int32_t EventWaitMenuIndex(int32_t AWait);

// The playback panel's menu (PopEvent).
enum class TEventMenuItem : uint8_t {
  Pause,
  Step,
  Wait0,
  Wait1,
  Wait2,
  Wait3,
  Wait4,
  Wait5,
  // Hidden items that do nothing.
  Wait6,
  Wait7,
  Wait8,
  Wait9,
  Stop,
};
struct TEventMenuState {
  bool PauseEnabled = false;
  bool PauseChecked = false;
  bool StepEnabled = false;
  bool StopEnabled = false;
  // Index into kEventWaitValues of the ticked wait item.
  int32_t WaitChecked = 0;
};

enum class TLogMenuItem : uint8_t { Clear, Capacity };

enum class TLoupeMenuItem : uint8_t { Loupe1, Loupe2, Loupe4, Loupe8, CenterLine, FixWhileDrawing };
struct TLoupeMenuState {
  bool Loupe1 = false;  // "&100%"
  bool Loupe2 = false;  // "&200%"
  bool Loupe4 = false;  // "&400%"
  bool Loupe8 = false;  // "&800%"
  bool CenterLine = false;
  bool FixWhileDrawing = false;
};

// The progress bar's next text on a press: percent, position, elapsed time,
// percent; the remaining time goes to percent.
[[nodiscard]] TGraphicProgressBarType NextProgressTextType(TGraphicProgressBarType AType);

// ---- What the panel reaches

// The tool change's state (TToolModeState in the tool window).
class IPlaybackTool {
 public:
  [[nodiscard]] virtual bool IsPlay() const = 0;
  virtual void SetIsPlay(bool APlay) = 0;
  [[nodiscard]] virtual TPaletteStatus& PalStat() = 0;
  // FLastPlayTool: the tool outside playback (false) and during it (true).
  [[nodiscard]] virtual TToolKind LastPlayTool(bool APlay) const = 0;
  virtual void SetLastPlayTool(bool APlay, TToolKind ATool) = 0;
  // The nib end's current tool kind (FLastTool[ssNib]).
  [[nodiscard]] virtual TToolKind NibTool() const = 0;
  // Selects the tool kind with its last used variant.
  virtual void SelectToolKind(TToolKind ATool) = 0;
  [[nodiscard]] virtual bool UseOldOptionView() const = 0;
  // The brush of the stroke being replayed; nullptr when there is none.
  [[nodiscard]] virtual TPaintParam* PlayParam() = 0;

 protected:
  ~IPlaybackTool() = default;
};

// The tool change's state itself.
class TToolModePlaybackTool final : public IPlaybackTool {
 public:
  explicit TToolModePlaybackTool(TToolModeState& AMode) : FMode(AMode) {}
  [[nodiscard]] bool IsPlay() const override;
  void SetIsPlay(bool APlay) override;
  [[nodiscard]] TPaletteStatus& PalStat() override;
  [[nodiscard]] TToolKind LastPlayTool(bool APlay) const override;
  void SetLastPlayTool(bool APlay, TToolKind ATool) override;
  [[nodiscard]] TToolKind NibTool() const override;
  void SelectToolKind(TToolKind ATool) override;
  [[nodiscard]] bool UseOldOptionView() const override;
  [[nodiscard]] TPaintParam* PlayParam() override;

 private:
  TToolModeState& FMode;
};

// The active document window; reached only while it exists.
class IPlaybackWindow {
 public:
  // TDrawWindow.m_eventPlaying.
  [[nodiscard]] virtual bool isEventPlaying() const = 0;
  [[nodiscard]] virtual eEventType eventType() const = 0;
  [[nodiscard]] virtual bool isEventProtected() const = 0;
  // A current-format record plays: it can be paused.
  [[nodiscard]] virtual bool supportEventPlayPause() const = 0;
  [[nodiscard]] virtual bool isEventPlayPaused() const = 0;
  virtual void pauseEventPlay(bool APause) = 0;
  // One playback step (TDrawWindow.playEventQVS).
  virtual void playEventQVS() = 0;
  // Sets the window's stop request flag (m_eventStop).
  virtual void RequestEventStop() = 0;
  // Ends the cursor-key move mode (TDrawWindow.stopCurrentEvent).
  virtual void stopCurrentEvent() = 0;
  // The document's current paint level.
  [[nodiscard]] virtual ePaintLevel PaintLevel() const = 0;
  // The window's own copy of the playback wait (TDrawWindow.eventWait),
  // which its steps wait by.
  virtual void SetEventWait(int32_t AWait) = 0;

 protected:
  ~IPlaybackWindow() = default;
};

// A document window itself.
class TDrawWindowPlayback final : public IPlaybackWindow {
 public:
  explicit TDrawWindowPlayback(TDrawWindow& AWindow) : FWindow(AWindow) {}
  [[nodiscard]] bool isEventPlaying() const override;
  [[nodiscard]] eEventType eventType() const override;
  [[nodiscard]] bool isEventProtected() const override;
  [[nodiscard]] bool supportEventPlayPause() const override;
  [[nodiscard]] bool isEventPlayPaused() const override;
  void pauseEventPlay(bool APause) override;
  void playEventQVS() override;
  void RequestEventStop() override;
  void stopCurrentEvent() override;
  // PAINT_LEVEL_Qr5 while the window has no document.
  [[nodiscard]] ePaintLevel PaintLevel() const override;
  void SetEventWait(int32_t AWait) override;

 private:
  TDrawWindow& FWindow;
};

// A graphic progress bar (TGraphicProgressBar).
class IPlaybackProgress {
 public:
  // ATime is the clock at the playback's start.
  virtual void SetPositions(int32_t APosition, int32_t AMax, uint32_t ATime) = 0;
  [[nodiscard]] virtual TGraphicProgressBarType GetTextType() const = 0;
  virtual void SetTextType(TGraphicProgressBarType AType) = 0;

 protected:
  ~IPlaybackProgress() = default;
};

// The event frame of the frame layout (TFrameOptEvent).
class IPlaybackEventFrame {
 public:
  virtual void initView(const TPaintParam& ABrush) = 0;
  virtual void updateParam(const TPaintParam& ABrush) = 0;
  virtual void setEventType(int32_t AType) = 0;
  // Its gradation and tone check boxes.
  virtual void SetGradTone(bool AUseGrad, bool AUseTone) = 0;
  // nullptr when the frame has no progress bar.
  [[nodiscard]] virtual IPlaybackProgress* Progress() = 0;

 protected:
  ~IPlaybackEventFrame() = default;
};

// The tool window's controls and the option view.
class IPlaybackViews {
 public:
  // ---- The mode switch
  virtual void SetToolButtonEnabled(TToolKind ATool, bool AEnabled) = 0;
  // The classic playback controls: colour cell, brush glyph, lock label,
  // stop, step and play buttons, progress bar, gradation and tone buttons.
  virtual void SetClassicPlayControlsVisible(bool AVisible) = 0;
  virtual void SetReadOnly(TPlayLockedControl AControl, bool AReadOnly) = 0;
  virtual void SetControlVisible(TPlayPanelControl AControl, bool AVisible) = 0;
  virtual void ShowFrame(TOptionFrame AFrame, bool AVisible) = 0;
  // Classic: the play button's glyph, play and step enabled, the lock label
  // enabled.
  virtual void SetClassicPlayButtons(TQrGlyphType APlayGlyph, bool APlayStepEnabled,
                                     bool ALockEnabled) = 0;
  virtual void SetOptionViewVisible(bool AVisible) = 0;
  virtual void PlaceClassicPlayControls(const TClassicPlayPlaces& APlaces) = 0;
  virtual void SetGrabberControlVisible(bool AVisible) = 0;
  virtual void SetOptionCaption(std::string_view ACaption) = 0;
  // PopEvent as the option view's pop-up menu.
  virtual void SetEventPopup() = 0;
  [[nodiscard]] virtual sSize OptionViewSize() const = 0;
  // The option view held at AFixed (minimum and maximum), its free size
  // kept for the option view's own update to give back
  // (TOptionViewState.HoldViewSize).
  virtual void HoldOptionViewSize(sSize AFixed) = 0;

  // ---- The replayed brush
  // nullptr when the event frame does not exist.
  [[nodiscard]] virtual IPlaybackEventFrame* EventFrame() = 0;
  virtual void ApplyClassicEventView(const TClassicEventView& AView) = 0;
  virtual void ApplyClassicEventParam(const TClassicEventParam& AValues,
                                      const TPaintParam& ABrush) = 0;
  // FBtnUseGrad and FBtnUseTone glyphs.
  virtual void SetClassicGradTone(TQrGlyphType AGrad, TQrGlyphType ATone) = 0;
  // The classic colour cell, from 32-bit colours.
  virtual void SetClassicPlayColor(uint32_t AForeground, uint32_t ABackground) = 0;
  // nullptr when the classic progress bar does not exist.
  [[nodiscard]] virtual IPlaybackProgress* ClassicProgress() = 0;

 protected:
  ~IPlaybackViews() = default;
};

// The rest of the application: the active document window, the main
// window's step action, the event list, the loupe and the log-count dialog.
class IPlaybackHost {
 public:
  // nullptr while no document window is active.
  [[nodiscard]] virtual IPlaybackWindow* ActiveWindow() = 0;
  // TMainForm.ActEventStepExecute.
  virtual void ActEventStepExecute() = 0;
  // The event list view.
  [[nodiscard]] virtual int32_t EventListCount() const = 0;
  virtual void ClearEventList() = 0;
  [[nodiscard]] virtual int32_t EventListCapacity() const = 0;
  // The list clamps the capacity to 0..50.
  virtual void ChangeEventListCapacity(int32_t ACapacity) = 0;
  // The log-count dialog; true with ACount changed on confirmation.
  virtual bool ShowLogCountDialog(int32_t& ACount) = 0;
  // The loupe view.
  [[nodiscard]] virtual float LoupeMagnification() const = 0;
  virtual void SetLoupeMagnification(float AValue) = 0;
  [[nodiscard]] virtual bool LoupeGrid() const = 0;
  virtual void SetLoupeGrid(bool AValue) = 0;

 protected:
  ~IPlaybackHost() = default;
};

// ---- The playback panel

class TPlaybackPanelState final : public IReplayToolWindow {
 public:
  TPlaybackPanelState(CAppProfile& AProfile, IPlaybackTool& ATool, IPlaybackViews& AViews,
                      IPlaybackHost& AHost);
  TPlaybackPanelState(const TPlaybackPanelState&) = delete;
  TPlaybackPanelState& operator=(const TPlaybackPanelState&) = delete;

  // Playback mode on or off; nothing when it is already so.
  void SetPlayMode(bool AIsPlay);
  // The replayed brush shown in the layout in use.
  void UpdateEventView();
  // Classic layout: the replayed brush's values into the read-only controls.
  void UpdateEventParam();

  // ---- What the playing window and the player push
  // The replayed stroke of a document of paint level 1 or 2; false (the
  // panel keeps what it showed) otherwise or when it cannot be read.
  bool SetPlayStroke(const TStroke& AStroke);
  bool SetPlayPenMtd(const CGradeMapObj& AGradeMap, const CPenShapeObj* AShape,
                     const SPenRenderAttr& AAttr, const SStrokeParam& AParam, bool AUseGrad,
                     bool AUseTone) override;
  // The classic colour cell (the frame's colours are the window's).
  void SetPlayColor(uint32_t AForeground, uint32_t ABackground);
  void SetPlayProgress(int32_t APosition, int32_t AMax, uint32_t AStartTime);
  // A press on a progress bar (either layout's).
  static void PlayProgressMouseDown(IPlaybackProgress& ABar);

  // ---- Buttons
  enum class TEventButton : uint8_t { Play, Step, Stop };
  void BtnEventClick(TEventButton AButton);
  // "カーソルキー移動モードを終了".
  void BtnMoveClick();

  // ---- Menus
  [[nodiscard]] TEventMenuState PopEventPopup();
  void MenuEventClick(TEventMenuItem AItem);
  // "ログを消去(&D)" enabled.
  [[nodiscard]] bool PopLogPopup() const;
  void MenuLogClick(TLogMenuItem AItem);
  [[nodiscard]] TLoupeMenuState PopLoupePopup() const;
  void MenuLoupeClick(TLoupeMenuItem AItem);

 private:
  [[nodiscard]] IPlaybackWindow* PlayingWindow();
  void ShowGradTone(bool AUseGrad, bool AUseTone);
  void EnterPlayback();

  CAppProfile& FProfile;
  IPlaybackTool& FTool;
  IPlaybackViews& FViews;
  IPlaybackHost& FHost;
  // Re-entry flag of UpdateEventParam.
  bool FUpdateEventParam = false;
};
