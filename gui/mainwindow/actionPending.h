// The commands the main window's actions reach by the action: the filter
// commands of the Filter menu. A part the program does not have yet would be
// declared here, answering as a command that was refused or a dialog that was
// cancelled, with nothing changed, shown or recorded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gui/mainwindow/mainActions.h"
#include "main/filters/filterCommands.h"

class IFilterWindow;
class TFlowImage;

// ---- Dialogs of the shell

// ---- Filters
// The filter command each filter action runs ("runFilterLevels", ...); empty
// for an action that runs none.
[[nodiscard]] std::string_view FilterCommandName(TMainAction AAction);
// The filter command of a filter action (main/filters/filterCommands.h, where
// hasLastFilter, lastFilterName and repeatLastFilter also live); false, and
// nothing run, for an action that is no filter command.
bool runFilterCommand(TMainAction AAction, IFilterWindow& AWindow, TFlowImage& AFlow,
                      int32_t ALayer, bool ARepeat);
