// The window system's virtual-key codes as the program stores and compares
// them (shortcut files, key states, the application's key messages). Letters
// and digits are their upper-case ASCII codes ('A' 0x41, '0' 0x30).
#pragma once

#include <cstdint>

inline constexpr uint16_t kVkLButton = 0x01;
inline constexpr uint16_t kVkRButton = 0x02;
inline constexpr uint16_t kVkMButton = 0x04;
inline constexpr uint16_t kVkBack = 0x08;
inline constexpr uint16_t kVkTab = 0x09;
inline constexpr uint16_t kVkClear = 0x0C;
inline constexpr uint16_t kVkReturn = 0x0D;
inline constexpr uint16_t kVkShift = 0x10;
inline constexpr uint16_t kVkControl = 0x11;
inline constexpr uint16_t kVkMenu = 0x12;  // Alt
inline constexpr uint16_t kVkPause = 0x13;
inline constexpr uint16_t kVkCapital = 0x14;
inline constexpr uint16_t kVkEscape = 0x1B;
inline constexpr uint16_t kVkSpace = 0x20;
inline constexpr uint16_t kVkPrior = 0x21;  // Page Up
inline constexpr uint16_t kVkNext = 0x22;   // Page Down
inline constexpr uint16_t kVkEnd = 0x23;
inline constexpr uint16_t kVkHome = 0x24;
inline constexpr uint16_t kVkLeft = 0x25;
inline constexpr uint16_t kVkUp = 0x26;
inline constexpr uint16_t kVkRight = 0x27;
inline constexpr uint16_t kVkDown = 0x28;
inline constexpr uint16_t kVkSnapshot = 0x2C;
inline constexpr uint16_t kVkInsert = 0x2D;
inline constexpr uint16_t kVkDelete = 0x2E;
inline constexpr uint16_t kVkHelp = 0x2F;
inline constexpr uint16_t kVk0 = 0x30;
inline constexpr uint16_t kVkA = 0x41;
inline constexpr uint16_t kVkLWin = 0x5B;
inline constexpr uint16_t kVkApps = 0x5D;  // the context-menu key
inline constexpr uint16_t kVkNumpad0 = 0x60;
inline constexpr uint16_t kVkMultiply = 0x6A;
inline constexpr uint16_t kVkAdd = 0x6B;
inline constexpr uint16_t kVkSubtract = 0x6D;
inline constexpr uint16_t kVkDecimal = 0x6E;
inline constexpr uint16_t kVkDivide = 0x6F;
inline constexpr uint16_t kVkF1 = 0x70;  // F1 .. F24 run on to 0x87
inline constexpr uint16_t kVkF4 = 0x73;
inline constexpr uint16_t kVkF10 = 0x79;
inline constexpr uint16_t kVkF13 = 0x7C;
inline constexpr uint16_t kVkF14 = 0x7D;
inline constexpr uint16_t kVkNumLock = 0x90;
inline constexpr uint16_t kVkScroll = 0x91;
// The punctuation keys, named by their place on a US keyboard.
inline constexpr uint16_t kVkOem1 = 0xBA;  // ; :
inline constexpr uint16_t kVkOemPlus = 0xBB;
inline constexpr uint16_t kVkOemComma = 0xBC;
inline constexpr uint16_t kVkOemMinus = 0xBD;
inline constexpr uint16_t kVkOemPeriod = 0xBE;
inline constexpr uint16_t kVkOem2 = 0xBF;  // / ?
inline constexpr uint16_t kVkOem3 = 0xC0;  // ` ~
inline constexpr uint16_t kVkOem4 = 0xDB;  // [ {
inline constexpr uint16_t kVkOem5 = 0xDC;  // \ |
inline constexpr uint16_t kVkOem6 = 0xDD;  // ] }
inline constexpr uint16_t kVkOem7 = 0xDE;  // ' "
// The extra key beside the left Shift of 102-key keyboards, and the "ro"
// key (\ _) of Japanese ones.
inline constexpr uint16_t kVkOem102 = 0xE2;
