// Reading settings with defaults and writing them back, one value at a time,
// on a store positioned on a section. A value that is missing, of another
// type than asked for, or that does not fit the variable reads as missing:
// the default is taken and the answer is false, so one odd value never stops
// the rest of the settings from loading.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "main/ui/settingsStore.h"

// Value = the stored integer, or Default when it is missing; whether it was
// there.
bool RegReadIntegerDef(const TSettingsSection& Reg, std::string_view Name, int32_t& Value,
                       int32_t Default);
// The same for other 4-byte integer and enumeration variables, through an
// int32_t.
template <class T>
  requires(sizeof(T) == 4 && (std::is_integral_v<T> || std::is_enum_v<T>))
void RegReadIntegerVar(const TSettingsSection& Reg, std::string_view Name, T& Value, T Default) {
  int32_t v = 0;
  RegReadIntegerDef(Reg, Name, v, static_cast<int32_t>(Default));
  Value = static_cast<T>(v);
}
// The stored integer != 0, or Default.
bool RegReadBoolDef(const TSettingsSection& Reg, std::string_view Name, bool& Value,
                    bool Default);
// The stored double narrowed to a float, or Default; a double beyond the
// float range reads as missing.
bool RegReadFloatDef(const TSettingsSection& Reg, std::string_view Name, float& Value,
                     float Default);
bool RegReadStringDef(const TSettingsSection& Reg, std::string_view Name, std::string& Value,
                      std::string_view Default);

// Write the value (a Boolean as 0 or 1, a float widened to a double, so that
// it reads back as the same float); false when it could not be written.
// They never throw.
bool RegWriteIntegerSafe(const TSettingsSection& Reg, std::string_view Name, int32_t Value);
bool RegWriteBoolSafe(const TSettingsSection& Reg, std::string_view Name, bool Value);
bool RegWriteFloatSafe(const TSettingsSection& Reg, std::string_view Name, float Value);
bool RegWriteStringSafe(const TSettingsSection& Reg, std::string_view Name,
                        std::string_view Value);
void RegWriteInteger(const TSettingsSection& Reg, std::string_view Name, int32_t Value);

namespace detail {
// A float as the store keeps it and back, bit for bit for every float: a NaN
// keeps its sign and payload, also a signalling one (which the processor's
// own conversions would make quiet). Narrowing is false for a finite double
// beyond the float range.
double WidenSettingsFloat(float Value);
bool NarrowSettingsFloat(double Value, float& Out);
}  // namespace detail
