/*
 * Converts number text to floats and back, using the C locale's decimal point or an override as
 * the separator. It also holds TNumMngr, a bounded or wrapping float value shared by bound
 * controls. Text reaches the model through ParseNumberText, which keeps digits, a leading minus
 * and the first separator, then reads them with from_chars. FormatNumber runs one printf float
 * conversion and swaps the locale's point for DecimalSeparator. TNumMngr setters clamp or fold the
 * value, refresh every bound control except the sender through UpdateAssociates, and fire
 * OnChange.
 */
#include "main/ui/numMngr.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>

#include "main/raster/warning.h"

namespace {

// 0 means no override, and DecimalSeparator falls back to the locale.
char32_t gSeparatorOverride = 0;

// The code point at s[i] (UTF-8), advancing i; a broken sequence gives
// U+FFFD for its first byte.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  size_t len = 1;
  char32_t cp = b0;
  // The lead byte sets the length: F0..F7 four bytes, E0..EF three, C2..DF two. F8 and above, and
  // 80..C1, have length 0 and count as broken.
  if (b0 >= 0xF0 && b0 < 0xF8) {
    len = 4;
    cp = b0 & 0x07;
  } else if (b0 >= 0xE0) {
    len = b0 < 0xF0 ? 3 : 0;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xC2) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0x80) {
    len = 0;
  }
  // A broken or cut-off sequence consumes a single byte, so a caller looping on i always moves
  // forward.
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += len;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Encodes in 1 to 4 bytes, chosen by the code point's size.
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// The decimal point the C library's formatting writes under the current
// numeric locale.
std::string_view LocaleDecimalPoint() {
  const std::lconv* conv = std::localeconv();
  // A missing or empty point falls back to ".".
  if (conv == nullptr || conv->decimal_point == nullptr || conv->decimal_point[0] == 0) return ".";
  return conv->decimal_point;
}

// The one floating-point conversion of a format, split off its literal text.
struct FormatParts {
  std::string prefix;
  std::string conversion;  // "%" flags width precision letter
  std::string suffix;
};

// Accepts exactly one f, F, e, E, g or G conversion with flags, a width of up to 2 digits and a
// precision of up to 2. "%%" is stored in the literal as a single %. For "%5.1f mm": prefix "",
// conversion "%5.1f", suffix " mm". A second conversion, a * width, a length letter such as "l",
// or no conversion at all fails.
bool SplitFormat(std::string_view format, FormatParts& parts) {
  bool haveConversion = false;
  size_t i = 0;
  while (i < format.size()) {
    // The target literal is picked on each pass, so text after the conversion goes to the suffix.
    std::string& literal = haveConversion ? parts.suffix : parts.prefix;
    if (format[i] != '%') {
      literal += format[i++];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      literal += '%';
      i += 2;
      continue;
    }
    if (haveConversion) return false;
    std::string conv = "%";
    ++i;
    while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos) {
      conv += format[i++];
    }
    // Width and precision of at most two digits each keep the text short.
    const auto digits = [&]() {
      size_t n = 0;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        conv += format[i++];
        ++n;
      }
      return n;
    };
    if (digits() > 2) return false;
    if (i < format.size() && format[i] == '.') {
      conv += format[i++];
      if (digits() > 2) return false;
    }
    if (i >= format.size() || std::string_view("fFeEgG").find(format[i]) == std::string_view::npos) {
      return false;
    }
    conv += format[i++];
    parts.conversion = std::move(conv);
    haveConversion = true;
  }
  return haveConversion;
}

std::string ConvertFloat(const std::string& conversion, float value) {
  char buffer[256];
  // snprintf returns the full length even when it truncates, so the copy below is cut to the 255
  // characters written.
  const int n = std::snprintf(buffer, sizeof buffer, conversion.c_str(), double(value));
  if (n < 0) return {};
  std::string text(buffer, size_t(std::min<int>(n, int(sizeof buffer) - 1)));
  // The C library wrote its locale's point; the number shows ours.
  const std::string_view point = LocaleDecimalPoint();
  const size_t at = text.find(point);
  if (at != std::string::npos) {
    std::string separator;
    AppendUtf8(separator, DecimalSeparator());
    text.replace(at, point.size(), separator);
  }
  return text;
}

}  // namespace

char32_t DecimalSeparator() {
  if (gSeparatorOverride != 0) return gSeparatorOverride;
  const std::string_view point = LocaleDecimalPoint();
  size_t i = 0;
  const char32_t cp = NextCodePoint(point, i);
  // Only the first code point of a multi-character locale point is used; a broken one gives ".".
  return cp == 0xFFFD ? U'.' : cp;
}

char32_t OverrideDecimalSeparator(char32_t Separator) {
  const char32_t previous = gSeparatorOverride;
  gSeparatorOverride = Separator;
  return previous;
}

bool IsNumberChar(char32_t Ch, bool SignAllowed, bool DecimalAllowed) {
  if (Ch >= U'0' && Ch <= U'9') return true;
  if (Ch == U'-') return SignAllowed;
  return DecimalAllowed && Ch == DecimalSeparator();
}

TNumText ParseNumberText(std::string_view Utf8, bool SignAllowed) {
  TNumText result;
  const char32_t separator = DecimalSeparator();
  // The sign is accepted only as the first character kept, and the separator only once. With ","
  // as separator, "-1,2,3 px" filters to "-1,23".
  bool sign = SignAllowed;
  bool decimal = true;
  // The same text in the form the converter reads: "-", digits and ".".
  std::string plain;
  size_t i = 0;
  while (i < Utf8.size()) {
    const char32_t ch = NextCodePoint(Utf8, i);
    const bool isSeparator = ch == separator;
    if (IsNumberChar(ch, sign, decimal)) {
      AppendUtf8(result.Filtered, ch);
      // plain holds ASCII only, with the separator mapped to "." for from_chars.
      plain += isSeparator ? '.' : char(ch);
      sign = false;
    }
    if (isSeparator) decimal = false;
  }
  // Text with no digit comes back with its Kind as constructed and only Filtered set.
  if (plain.empty() || plain == "-" || plain == ".") return result;

  result.Negative = plain[0] == '-';
  double number = 0;
  const char* first = plain.data();
  const char* last = plain.data() + plain.size();
  const std::from_chars_result read = std::from_chars(first, last, number);
  if (read.ec == std::errc::result_out_of_range) {
    // Out of range is an overflow only with a digit other than 0 before the
    // point; else the number is too small to tell from 0.
    const std::string_view whole(plain.data(), std::min(plain.find('.'), plain.size()));
    if (whole.find_first_of("123456789") != std::string_view::npos) {
      result.Kind = TNumTextKind::Overflow;
    } else {
      result.Kind = TNumTextKind::Number;
      result.Number = result.Negative ? -0.0f : 0.0f;
    }
    return result;
  }
  // Also reached for forms such as "-." that pass the empty checks but do not parse fully.
  if (read.ec != std::errc() || read.ptr != last) {
    result.Kind = TNumTextKind::ConvertError;
    return result;
  }
  // Finite as a double but beyond float, for example "1" followed by 39 zeros, is an overflow.
  if (std::fabs(number) > double(FLT_MAX)) {
    result.Kind = TNumTextKind::Overflow;
    return result;
  }
  result.Kind = TNumTextKind::Number;
  result.Number = float(number);
  return result;
}

std::string FormatNumber(std::string_view Format, float Value) {
  FormatParts parts;
  if (!SplitFormat(Format, parts)) return ConvertFloat("%1.0f", Value);
  return parts.prefix + ConvertFloat(parts.conversion, Value) + parts.suffix;
}

// --- the model -------------------------------------------------------------

TNumMngr::~TNumMngr() {
  // The list is swapped out first, so a control that calls Remove from NumMngrDestroyed finds
  // nothing to remove.
  std::vector<INumAssociate*> bound;
  bound.swap(FAssociates);
  for (INumAssociate* control : bound) {
    if (control != nullptr) control->NumMngrDestroyed(*this);
  }
}

int32_t TNumMngr::Add(INumAssociate* Control) {
  if (Control == nullptr) return -1;
  (void)Remove(Control);
  FAssociates.push_back(Control);
  return int32_t(FAssociates.size()) - 1;
}

int32_t TNumMngr::Remove(INumAssociate* Control) {
  if (Control == nullptr) return -1;
  const auto it = std::find(FAssociates.begin(), FAssociates.end(), Control);
  if (it == FAssociates.end()) return -1;
  const auto index = int32_t(it - FAssociates.begin());
  // During a walk, an erase would shift indexes under the loop. A null hole keeps them fixed until
  // the outermost walk ends.
  if (FWalking > 0) {
    *it = nullptr;
  } else {
    FAssociates.erase(it);
  }
  return index;
}

int32_t TNumMngr::AssociateCount() const {
  return int32_t(std::count_if(FAssociates.begin(), FAssociates.end(),
                               [](const INumAssociate* c) { return c != nullptr; }));
}

bool TNumMngr::UpdateAssociates(const INumAssociate* Except) {
  // A counter rather than a flag: nested walks, such as a refresh calling a setter, compact the
  // list only when the outermost one ends.
  ++FWalking;
  // By index: a refresh may bind further controls, which the walk reaches.
  for (size_t i = 0; i < FAssociates.size(); ++i) {
    INumAssociate* control = FAssociates[i];
    if (control != nullptr && control != Except) control->UpdateValues();
  }
  if (--FWalking == 0) {
    FAssociates.erase(std::remove(FAssociates.begin(), FAssociates.end(), nullptr),
                      FAssociates.end());
  }
  return true;
}

void TNumMngr::Change() {
  if (OnChange) OnChange(*this);
}

float TNumMngr::SetNumber(const INumAssociate* Sender, float Number) {
  // An equal or NaN value is ignored. The comparison happens before folding, so 370 on a 0..360
  // wrap with value 10 still refreshes and fires.
  if (Number == FValue || std::isnan(Number)) return FValue;
  float value = Number;
  if (FWrapAround) {
    // Folded by the period, one correction step: r lies strictly between -P
    // and P, which for ranges holding 0 (or starting at it) lands in range.
    // fmod is exact, where Number - P * trunc(Number / P) loses the
    // remainder of a large Number to rounding.
    const double period = double(FWrapMax) - double(FWrapMin);
    // A zero or infinite period, or an infinite Number, leaves the value unchanged.
    if (period == 0 || !std::isfinite(Number) || !std::isfinite(period)) return FValue;
    double r = std::fmod(double(Number), period);
    // With wrap -180..180: 370 folds to 10, and -200 folds to -200 and then to 160. With wrap
    // 0..360: -30 becomes 330.
    if (r < FWrapMin) {
      r += period;
    } else if (r > FWrapMax) {
      r -= period;
    }
    value = float(r);
  } else {
    // Infinite input clamps to the bound.
    if (value <= FValueMin) value = FValueMin;
    if (value >= FValueMax) value = FValueMax;
  }
  FValue = value;
  (void)UpdateAssociates(Sender);
  Change();
  return FValue;
}

float TNumMngr::SetString(const INumAssociate* Sender, std::string_view Utf8) {
  (void)Sender;  // the sender shows the value in its own format too
  const TNumText text = ParseNumberText(Utf8, IsSigned());
  switch (text.Kind) {
    case TNumTextKind::Unusable:
      return FValue;
    case TNumTextKind::ConvertError:
      ShowWarning("EConvertError:'" + text.Filtered + "' is not a valid floating point value");
      return FValue;
    case TNumTextKind::Overflow:
      return WriteOverflow(nullptr, text.Negative);
    case TNumTextKind::Number:
      break;
  }
  return SetNumber(nullptr, text.Number);
}

float TNumMngr::WriteOverflow(const INumAssociate* Sender, bool Negative) {
  // FValue first takes the opposite bound, so SetNumber sees a changed value and refreshes and
  // fires even when the value already sat at the target bound.
  if (Negative) {
    FValue = FValueMax;
    return SetNumber(Sender, FValueMin);
  }
  FValue = FValueMin;
  return SetNumber(Sender, FValueMax);
}

float TNumMngr::Reset(const INumAssociate* Sender) {
  (void)Sender;
  return SetNumber(nullptr, FValueDefault);
}

float TNumMngr::Increment(const INumAssociate* Sender, bool Shift) {
  (void)Sender;
  float step = FAmount;
  // Increment uses >= and Decrement uses >, so at the centre both steps come from the high side's
  // amount going up and the low side's going down. Shift multiplies the step by 10.
  if (FUseCenter) step = FValue >= FValueCenter ? FAmountHigh : FAmountLow;
  if (Shift) step *= 10;
  return SetNumber(nullptr, FValue + step);
}

float TNumMngr::Decrement(const INumAssociate* Sender, bool Shift) {
  (void)Sender;
  float step = FAmount;
  if (FUseCenter) step = FValue > FValueCenter ? FAmountHigh : FAmountLow;
  if (Shift) step *= 10;
  return SetNumber(nullptr, FValue - step);
}

bool TNumMngr::SetValues(float Value, float Min, float Max) {
  // A NaN or infinite bound, or Min above Max, is rejected.
  if (!(Min <= Max) || !std::isfinite(Min) || !std::isfinite(Max)) return false;
  // Both bounds as given; the wrap range, default and centre stay as they are.
  FValueMin = Min;
  FValueMax = Max;
  const float value = std::clamp(Value, Min, Max);
  // An unchanged value still fires OnChange, so listeners see the new bounds.
  if (value != FValue) {
    SetValue(value);
  } else {
    Change();
  }
  return true;
}

bool TNumMngr::SetWraps(const INumAssociate* Sender, bool WrapAround, float WrapMin,
                        float WrapMax) {
  (void)Sender;
  if (!(WrapMin <= WrapMax) || !std::isfinite(WrapMin) || !std::isfinite(WrapMax)) return false;
  // The wrap range is intersected with the value range: value 0..100 and wrap -10..50 give 0..50,
  // and disjoint ranges fail.
  const float low = std::max(WrapMin, FValueMin);
  const float high = std::min(WrapMax, FValueMax);
  if (!(low <= high)) return false;
  FWrapMin = low;
  FWrapMax = high;
  SetWrapAround(WrapAround);
  return true;
}

void TNumMngr::SetValueDefault(float Value) {
  if (Value == FValueDefault || std::isnan(Value)) return;
  FValueDefault = std::clamp(Value, FValueMin, FValueMax);
  (void)UpdateAssociates(nullptr);
}

void TNumMngr::SetValueCenter(float Value) {
  if (Value == FValueCenter || std::isnan(Value)) return;
  // The centre is clamped into the value range and, unlike the default, refreshes no control.
  FValueCenter = std::clamp(Value, FValueMin, FValueMax);
}

void TNumMngr::SetValueMin(float Value) {
  if (Value == FValueMin || !std::isfinite(Value)) return;
  // This setter and the three that follow push the other bounds along, which keeps ValueMin <=
  // WrapMin <= WrapMax <= ValueMax whenever it held before.
  FValueMin = Value;
  FWrapMin = std::max(FWrapMin, Value);
  FWrapMax = std::max(FWrapMax, Value);
  FValueMax = std::max(FValueMax, Value);
  if (FValue < Value) SetValue(Value);
  (void)UpdateAssociates(nullptr);
}

void TNumMngr::SetValueMax(float Value) {
  if (Value == FValueMax || !std::isfinite(Value)) return;
  FValueMax = Value;
  FWrapMax = std::min(FWrapMax, Value);
  FWrapMin = std::min(FWrapMin, Value);
  FValueMin = std::min(FValueMin, Value);
  if (FValue > Value) SetValue(Value);
  (void)UpdateAssociates(nullptr);
}

void TNumMngr::SetWrapMin(float Value) {
  if (Value == FWrapMin || !std::isfinite(Value)) return;
  FWrapMin = Value;
  FValueMin = std::min(FValueMin, Value);
  FWrapMax = std::max(FWrapMax, Value);
  FValueMax = std::max(FValueMax, Value);
  (void)UpdateAssociates(nullptr);
}

void TNumMngr::SetWrapMax(float Value) {
  if (Value == FWrapMax || !std::isfinite(Value)) return;
  FWrapMax = Value;
  FWrapMin = std::min(FWrapMin, Value);
  FValueMin = std::min(FValueMin, Value);
  FValueMax = std::max(FValueMax, Value);
  (void)UpdateAssociates(nullptr);
}

void TNumMngr::SetWrapAround(bool Value) {
  if (Value == FWrapAround) return;
  FWrapAround = Value;
  (void)UpdateAssociates(nullptr);
}

float TNumMngr::GetPosition() const {
  // Position is measured over the wrap range in wrap mode and over the value range otherwise.
  const double lo = FWrapAround ? FWrapMin : FValueMin;
  const double hi = FWrapAround ? FWrapMax : FValueMax;
  const double value = FValue;
  if (!FUseCenter) {
    if (hi == lo) return 0;
    return float((value - lo) / (hi - lo));
  }
  // With a centre, each side maps linearly onto half of 0..1. Range 0..100 with centre 20: value
  // 10 gives 0.25, and value 60 gives 40 * 0.5 / 80 + 0.5 = 0.75.
  const double center = FValueCenter;
  if (value < center) {
    if (center == lo) return 0;
    return float((value - lo) * 0.5 / (center - lo));
  }
  if (value > center) {
    if (hi == center) return 1;
    return float((value - center) * 0.5 / (hi - center) + 0.5);
  }
  return 0.5f;
}

void TNumMngr::SetPosition(float Position) {
  // Inverse of GetPosition: with range 0..100 and centre 20, position 0.25 gives 0 + 0.25 * 20 * 2
  // = 10. Positions outside 0..1 are passed on as computed, without clamping here.
  if (!std::isfinite(Position)) return;
  const double lo = FWrapAround ? FWrapMin : FValueMin;
  const double hi = FWrapAround ? FWrapMax : FValueMax;
  const double p = Position;
  if (!FUseCenter) {
    SetValue(float(lo + p * (hi - lo)));
    return;
  }
  const double center = FValueCenter;
  if (p < 0.5) {
    SetValue(float(lo + p * (center - lo) * 2));
  } else if (p > 0.5) {
    SetValue(float(center + (hi - center) * (p - 0.5) * 2));
  } else {
    SetValue(FValueCenter);
  }
}
