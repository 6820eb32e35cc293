// The main window's actions the tool window runs by name (IDocViewsHost,
// IPanelMenuHost, IToolModeHost ExecuteAction): its layer, mask and ruler
// buttons, the new-ruler pop-up, the drops on the list buttons and the
// playback step. One table so that every name can be checked against the
// main window's action list.
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace tool_action {

inline constexpr std::string_view kLyrNew = "ActLyrNew";
inline constexpr std::string_view kLyrDup = "ActLyrDup";
inline constexpr std::string_view kLyrDel = "ActLyrDel";
inline constexpr std::string_view kLyrProtectA = "ActLyrProtectA";
inline constexpr std::string_view kLyrClipUnder = "ActLyrClipUnder";
inline constexpr std::string_view kMaskNew = "ActMaskNew";
inline constexpr std::string_view kMaskDup = "ActMaskDup";
inline constexpr std::string_view kMaskDel = "ActMaskDel";
inline constexpr std::string_view kRlrDup = "actRlrDup";
inline constexpr std::string_view kRlrDel = "actRlrDel";
inline constexpr std::string_view kEventStep = "ActEventStep";

// The ruler view's new button pop-up: action and caption; an empty action
// is a separator.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kRulerNewItems = {{
    {"actRlrParallel", "平行線(&R)"},
    {"actRlrRadiant", "放射線(&A)"},
    {"actRlrCircle", "同心円(&C)"},
    {"", ""},
    {"actRlrOnePointPers", "1点透視(&O)"},
    {"actRlrTwoPointPers", "2点透視(&T)"},
    {"actRlrThreePointPers", "3点透視(&H)"},
}};

// Every name above but the pop-up's.
inline constexpr std::array<std::string_view, 11> kAll = {
    kLyrNew,  kLyrDup,  kLyrDel, kLyrProtectA, kLyrClipUnder, kMaskNew,
    kMaskDup, kMaskDel, kRlrDup, kRlrDel,      kEventStep,
};

}  // namespace tool_action
