// The ruler's rename and property dialogs as the document window calls them.
// The main window installs the hooks when it starts; while none is installed
// (render runs, headless programs) both dialogs answer cancelled.
#pragma once

#include <functional>
#include <string>

class TDrawWindow;
class TRulerData;

struct TRulerDialogHooks {
  // The rename dialog on ATitle (in and out); true on OK.
  std::function<bool(std::string& ATitle)> RulerName;
  // The property dialog of ARuler, the active ruler of AWindow: edits the
  // ruler's editing copy live (the window shows it while FIsRulerEditing is
  // set), gives back the title and whether the options changed; true on OK.
  std::function<bool(TDrawWindow& AWindow, TRulerData& ARuler, std::string& ATitle,
                     bool& AModified)>
      RulerOption;
};

// Installs AHooks and returns the set it replaces.
TRulerDialogHooks SetRulerDialogHooks(TRulerDialogHooks AHooks);
[[nodiscard]] const TRulerDialogHooks& RulerDialogHooks();

// The installed dialogs; false (cancelled) while none is installed.
bool ShowRulerNameDialog(std::string& ATitle);
bool ShowRulerOptionDialog(TDrawWindow& AWindow, TRulerData& ARuler, std::string& ATitle,
                           bool& AModified);
