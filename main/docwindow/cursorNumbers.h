// The numbers of the program's own cursors, which the main window registers
// at start-up and the tools of the document window ask for by number. A
// window shows one through `SDrawWindowCursor` of kind `Numbered`; the main
// window's cursor set turns the number into a picture (until it has one, the
// window maps each to the toolkit's nearest standard shape).
#pragma once

#include <cstdint>

inline constexpr int32_t CR_SELECT = 5;
inline constexpr int32_t CR_SELECTPLUS = 6;
inline constexpr int32_t CR_SELECTMINUS = 7;
inline constexpr int32_t CR_SELECTAND = 8;
inline constexpr int32_t CR_DRAG = 9;
inline constexpr int32_t CR_MAGICWAND = 22;
inline constexpr int32_t CR_MAGICWANDPLUS = 23;
inline constexpr int32_t CR_MAGICWANDMINUS = 24;
inline constexpr int32_t CR_MAGICWANDAND = 25;
inline constexpr int32_t CR_DETAIL = 34;
inline constexpr int32_t CR_DETAILPLUS = 35;
inline constexpr int32_t CR_DETAILMINUS = 36;
inline constexpr int32_t CR_DETAILAND = 37;
inline constexpr int32_t CR_MOVE = 26;
inline constexpr int32_t CR_TEXT = 27;
inline constexpr int32_t CR_TRANSFORMRECT = 39;
inline constexpr int32_t CR_TRANSFORMSCALE0 = 40;
inline constexpr int32_t CR_TRANSFORMSCALE45 = 41;
inline constexpr int32_t CR_TRANSFORMSCALE90 = 42;
inline constexpr int32_t CR_TRANSFORMSCALE135 = 43;
inline constexpr int32_t CR_TRANSFORMROT0 = 44;
inline constexpr int32_t CR_TRANSFORMROT45 = 45;
inline constexpr int32_t CR_TRANSFORMROT90 = 46;
inline constexpr int32_t CR_TRANSFORMROT135 = 47;
inline constexpr int32_t CR_TRANSFORMROT180 = 48;
inline constexpr int32_t CR_TRANSFORMROT225 = 49;
inline constexpr int32_t CR_TRANSFORMROT270 = 50;
inline constexpr int32_t CR_TRANSFORMROT315 = 51;
inline constexpr int32_t CR_TRANSFORMANCHOR = 52;
inline constexpr int32_t CR_TRANSFORMCTRL = 53;
inline constexpr int32_t CR_MOVESELECTAREA = 55;
inline constexpr int32_t CR_NO = 56;
// The tools' own cursors, which the tool window's cursor tables name.
inline constexpr int32_t CR_PENCIL = 12;
inline constexpr int32_t CR_ERASER = 13;
inline constexpr int32_t CR_BRUSH = 14;
inline constexpr int32_t CR_AIRBRUSH = 15;
inline constexpr int32_t CR_BLUR = 16;
inline constexpr int32_t CR_FINGERTIP = 17;
inline constexpr int32_t CR_SPREAD = 18;
inline constexpr int32_t CR_BURN = 19;
inline constexpr int32_t CR_DODGE = 20;
inline constexpr int32_t CR_BUCKET = 21;
inline constexpr int32_t CR_SPUIT = 28;
inline constexpr int32_t CR_GRABBER = 31;
inline constexpr int32_t CR_ZOOMIN = 32;
inline constexpr int32_t CR_ZOOMOUT = 33;
// The cursor loaded from the user's cursor file; registered only while the
// preference names a file that loads.
inline constexpr int32_t CR_USERFILE = 38;
// Never registered: a window asked for it shows the default arrow.
inline constexpr int32_t CR_UNREGISTERED = 54;
// The standard arrow.
inline constexpr int32_t CR_ARROW = -2;
