// What a document window playing a record hands to the application around
// it: the main window (clock, pending messages, progress caption, report,
// closing the window), the tool window (play mode, event list, lists,
// navigator, pause button, the replayed stroke and colours), the message
// boxes and the preferences of playback. The defaults are those of a window
// without a screen: a steady clock, nothing shown, every question answered
// No, so that a window that cannot ask goes on playing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "main/events/eventCode.h"
#include "main/raster/geomRecords.h"
#include "main/ui/modalResult.h"

class TMTC;
class TPaper;
class TStroke;

// Why a playback ended.
enum TReportReason : uint8_t { rrEnd, rrStop, rrError };

// The report of an ended current-format playback, for the shell's result
// dialog.
struct TEventReportParam {
  TReportReason Reason = rrEnd;
  // The document's file name.
  std::string FileName;
  // Recording goes on after the played events.
  bool Continue = false;
  // Milliseconds since the main window started the playback.
  uint32_t Time = 0;
  // Events played, the last one counted.
  uint32_t Step = 0;
  // The ten progress snapshots (slots may be empty); they belong to the
  // window and live as long as it does.
  const std::array<std::unique_ptr<TMTC>, 10>* Image = nullptr;
};

// The texts of playback the window shows or asks.
inline constexpr std::string_view kEventPlayStopQuestion =
    "イベント再生の途中ですが、再生を終了しますか?";
inline constexpr std::string_view kEventPlayEnded = "イベントの再生が終了しました";
inline constexpr std::string_view kEventPlayInterrupted = "イベントの再生を中断しました";
inline constexpr std::string_view kEventPlayPausedCaption = "イベント - 一時停止";
inline constexpr std::string_view kEventPlayPlayingCaption = "イベント - 再生";

class IEventPlayHost {
 public:
  virtual ~IEventPlayHost() = default;

  // ---- The main window
  // The clock playback waits and times by, in milliseconds.
  [[nodiscard]] virtual uint32_t NowMs() const;
  // Lets the pending window messages run; a close asked for meanwhile is
  // deferred to the end of the step.
  virtual void ProcessMessages() {}
  // The progress caption: APos of ACount steps played.
  virtual void SetPlayProgress(uint32_t /*APos*/, uint32_t /*ACount*/) {}
  // The result dialog of a current-format playback: by default the shell's
  // (docDialogValues.h), nothing while none is installed.
  virtual void ShowEventReport(const TEventReportParam& AReport);
  // The main window re-evaluates its fast idle updates.
  virtual void UpdateEnable() {}
  // Closes the document window (the close request, as the user's would be).
  // The window is freed later, not inside this call (it is made from within
  // the window's own step).
  virtual void CloseWindow() {}

  // ---- Message boxes (UTF-8 text)
  // The question with Yes and No: mrYes or mrNo.
  [[nodiscard]] virtual TModalResult ConfirmYesNo(std::string_view /*AText*/) { return mrNo; }
  // The information box with OK.
  virtual void ShowInformation(std::string_view /*AText*/) {}

  // ---- The tool window
  // Play mode on (the event buttons act on the playing window) or off.
  virtual void SetPlayMode(bool /*AOn*/) {}
  // One played event for the event list.
  virtual void AddEventList(TEventCode /*ACode*/) {}
  virtual void UpdateLayerWin() {}
  virtual void UpdateSelectWin() {}
  virtual void UpdateRulerWin() {}
  virtual void UpdatePenMtdWin() {}
  virtual void UpdatePenShpWin() {}
  // The navigator's preview of the document.
  virtual void UpdatePreview() {}
  // The navigator is given the document's size. By default the tool
  // window's own SetDisplaySize (windowView.h).
  virtual void SetDisplaySize(const TPaper& ADocument, const sSize& ASize);
  // The replayed stroke's settings changed.
  virtual void SetPlayStroke(const TStroke& /*AStroke*/) {}
  // The event frame shows the replayed foreground and background colours.
  virtual void ShowEventColors(Cardinal /*AFore*/, Cardinal /*ABack*/) {}
  // The option view's caption and the play button: the play glyph while
  // paused, the pause glyph while playing; the tool window's own button
  // when AOwnButton, else the one in the event option frame.
  virtual void ShowPlayPause(std::string_view /*ACaption*/, bool /*APaused*/, bool /*AOwnButton*/) {}

  // ---- Preferences
  // The event list keeps entries only when above 0.
  [[nodiscard]] virtual int32_t EventCapacity() const { return 0; }
  // No smoothing of the zoomed view while a record plays.
  [[nodiscard]] virtual bool PlayAntiOff() const { return false; }
  [[nodiscard]] virtual bool useZoomAntialias() const { return true; }
  [[nodiscard]] virtual bool UseOldOptionView() const { return false; }
};
