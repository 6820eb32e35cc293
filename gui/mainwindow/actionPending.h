// The commands, dialogs and filters the main window's actions call that the
// program does not have yet. Each answers as a command that was refused or
// a dialog that was cancelled: false (or nothing found, or 2 for a modal
// result), with nothing changed, shown or recorded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gui/mainwindow/mainActions.h"

class IFilterWindow;
class TFlowImage;

// ---- Dialogs of the shell

// ---- Filters
// The filter command each filter action runs ("runFilterLevels", ...); empty
// for an action that runs none.
[[nodiscard]] std::string_view FilterCommandName(TMainAction AAction);
// NOT BUILT YET: the filter commands with their dialogs. Each answers false,
// with the document unchanged and nothing recorded; ARepeat: the command
// applies its last values without the dialog.
bool runFilterCommand(TMainAction AAction, IFilterWindow& AWindow, TFlowImage& AFlow,
                      int32_t ALayer, bool ARepeat);
// NOT BUILT YET: no filter has run since the start (false), so there is no
// last filter name (empty) and no repeat (false).
[[nodiscard]] bool hasLastFilter();
[[nodiscard]] std::string lastFilterName();
bool repeatLastFilter(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t ALayer,
                      bool AUseLastParam);
