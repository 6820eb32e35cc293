// The tool window's keys and pen ends over the real tool window: the key
// state machine (TToolKeyState) with the hold timer on a QTimer, the
// attached document window and the tool window's views, colours, brush
// dispatch and option view as the keys reach them.
#pragma once

#include <memory>

#include "main/toolwindow/toolKeys.h"

class QTimer;
class TToolForm;

class TToolFormKeys {
 public:
  // Made once the tool change, the dispatch, the colour state and the option
  // view of AForm exist; the hold time is read from the preferences now.
  explicit TToolFormKeys(TToolForm& AForm);
  ~TToolFormKeys();
  TToolFormKeys(const TToolFormKeys&) = delete;
  TToolFormKeys& operator=(const TToolFormKeys&) = delete;

  [[nodiscard]] TToolKeyState& State() const { return *FState; }
  // The hold timer: its timeout reaches ToolShiftTimerElapsed.
  [[nodiscard]] QTimer& Timer() const;

 private:
  class TWindow;
  class THost;
  class TTimer;

  std::unique_ptr<TWindow> FWindow;
  std::unique_ptr<THost> FHost;
  std::unique_ptr<TTimer> FTimer;
  std::unique_ptr<TToolKeyState> FState;
};
