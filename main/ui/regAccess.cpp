/*
 * Wraps the settings store's typed reads and writes for one section. A read falls back to a
 * default and answers whether the stored value was usable. A write catches out-of-memory and
 * length errors and answers false instead. Floats are stored as doubles through the detail
 * helpers, which move a NaN's sign and payload bits by hand so that its bits survive the round
 * trip.
 */
#include "main/ui/regAccess.h"

#include <bit>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

// A write into the store fails only for memory.
template <class F>
bool WriteGuarded(F&& Write) {
  try {
    Write();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

}  // namespace

namespace detail {

// Float NaN: sign, 8 exponent bits all set, 23 mantissa bits; a double NaN
// carries them as the top 23 of its 52 mantissa bits.
double WidenSettingsFloat(float Value) {
  if (!std::isnan(Value)) return double(Value);
  const auto bits = std::bit_cast<uint32_t>(Value);
  const uint64_t sign = uint64_t(bits >> 31) << 63;
  // The float's 23 mantissa bits move up 29 places to the top of the double's 52; a float quiet
  // NaN's mantissa 0x400000 becomes 0x8000000000000.
  const uint64_t mantissa = uint64_t(bits & 0x7FFFFF) << 29;
  return std::bit_cast<double>(sign | (uint64_t(0x7FF) << 52) | mantissa);
}

bool NarrowSettingsFloat(double Value, float& Out) {
  if (std::isnan(Value)) {
    const auto bits = std::bit_cast<uint64_t>(Value);
    const uint32_t sign = uint32_t(bits >> 63) << 31;
    // Only the top 23 of the double's 52 mantissa bits survive; lower bits are dropped.
    uint32_t mantissa = uint32_t((bits >> 29) & 0x7FFFFF);
    // A payload only in the low bits would leave an infinity: keep it a NaN.
    if (mantissa == 0) mantissa = 0x400000;
    Out = std::bit_cast<float>(sign | 0x7F800000u | mantissa);
    return true;
  }
  // Infinities pass this test and narrow to float infinities; only a finite value past float's
  // largest, such as 1e39, is refused.
  if (std::isfinite(Value) && std::fabs(Value) > double(std::numeric_limits<float>::max()))
    return false;
  Out = float(Value);
  return true;
}

}  // namespace detail

bool RegReadIntegerDef(const TSettingsSection& Reg, std::string_view Name, int32_t& Value,
                       int32_t Default) {
  if (Reg.Store().ReadInteger(Reg.Section(), Name, Value)) return true;
  Value = Default;
  return false;
}

bool RegReadBoolDef(const TSettingsSection& Reg, std::string_view Name, bool& Value,
                    bool Default) {
  int32_t v = 0;
  if (Reg.Store().ReadInteger(Reg.Section(), Name, v)) {
    // Any non-zero integer, such as 2 or -1, reads as true.
    Value = v != 0;
    return true;
  }
  Value = Default;
  return false;
}

bool RegReadFloatDef(const TSettingsSection& Reg, std::string_view Name, float& Value,
                     float Default) {
  double d = 0;
  float f = 0;
  if (Reg.Store().ReadFloat(Reg.Section(), Name, d) && detail::NarrowSettingsFloat(d, f)) {
    Value = f;
    return true;
  }
  Value = Default;
  return false;
}

bool RegReadStringDef(const TSettingsSection& Reg, std::string_view Name, std::string& Value,
                      std::string_view Default) {
  // A memory or length error while copying the stored text or the default is answered false, as
  // for a missing value.
  try {
    if (Reg.Store().ReadString(Reg.Section(), Name, Value)) return true;
    Value = Default;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return false;
}

bool RegWriteIntegerSafe(const TSettingsSection& Reg, std::string_view Name, int32_t Value) {
  return WriteGuarded([&] { Reg.Store().WriteInteger(Reg.Section(), Name, Value); });
}

bool RegWriteBoolSafe(const TSettingsSection& Reg, std::string_view Name, bool Value) {
  return RegWriteIntegerSafe(Reg, Name, Value ? 1 : 0);
}

bool RegWriteFloatSafe(const TSettingsSection& Reg, std::string_view Name, float Value) {
  return WriteGuarded([&] {
    Reg.Store().WriteFloat(Reg.Section(), Name, detail::WidenSettingsFloat(Value));
  });
}

bool RegWriteStringSafe(const TSettingsSection& Reg, std::string_view Name,
                        std::string_view Value) {
  return WriteGuarded([&] { Reg.Store().WriteString(Reg.Section(), Name, Value); });
}

// The write's result is dropped, so a failed write goes unnoticed by the caller.
void RegWriteInteger(const TSettingsSection& Reg, std::string_view Name, int32_t Value) {
  (void)RegWriteIntegerSafe(Reg, Name, Value);
}
