// The captions of new layers and of copies. Copy captions are found with
// PCRE2 patterns built from the title, so that a title is matched as text.
#include "main/layers/layer2.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "main/layers/layer2Detail.h"

using detail::layer2::WrapAdd;

namespace {

constexpr std::string_view kDefaultCaptionWord = "レイヤー";
constexpr std::string_view kCopyWord = "コピー";

// One compiled pattern and the data of its last match. Patterns are compiled
// in UTF mode; a pattern that is not valid UTF-8 (a title read from a damaged
// file) is compiled byte-wise instead, where the same escaped text matches
// the same bytes.
class CaptionRegex {
 public:
  explicit CaptionRegex(const std::string& pattern) {
    int err = 0;
    PCRE2_SIZE errOffset = 0;
    const auto* p = reinterpret_cast<PCRE2_SPTR>(pattern.data());
    FCode = pcre2_compile(p, pattern.size(), PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &err, &errOffset,
                          nullptr);
    if (FCode == nullptr) FCode = pcre2_compile(p, pattern.size(), 0, &err, &errOffset, nullptr);
    if (FCode != nullptr) FMatch = pcre2_match_data_create_from_pattern(FCode, nullptr);
  }
  CaptionRegex(const CaptionRegex&) = delete;
  CaptionRegex& operator=(const CaptionRegex&) = delete;
  ~CaptionRegex() {
    pcre2_match_data_free(FMatch);
    pcre2_code_free(FCode);
  }

  // Searches the subject (not anchored); a subject that is not valid UTF-8
  // simply matches less.
  bool search(std::string_view subject) {
    FSubject = subject;
    FMatched = FCode != nullptr && FMatch != nullptr &&
               pcre2_match(FCode, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                           0, FMatch, nullptr) > 0;
    return FMatched;
  }

  // The text of a named group of the last match.
  [[nodiscard]] std::optional<std::string_view> group(const char* name) const {
    if (!FMatched) return std::nullopt;
    const int n = pcre2_substring_number_from_name(FCode, reinterpret_cast<PCRE2_SPTR>(name));
    if (n < 0) return std::nullopt;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(FMatch);
    const PCRE2_SIZE s = ov[2 * n];
    const PCRE2_SIZE e = ov[2 * n + 1];
    if (s == PCRE2_UNSET || e < s) return std::nullopt;
    return FSubject.substr(s, e - s);
  }

 private:
  pcre2_code* FCode = nullptr;
  pcre2_match_data* FMatch = nullptr;
  std::string_view FSubject;
  bool FMatched = false;
};

// The text as a pattern that matches exactly that text: ASCII punctuation is
// escaped with a backslash, control characters spelled as \x{..}; letters,
// digits and every byte of a multi-byte character stand for themselves.
std::string EscapeForPattern(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (const char ch : text) {
    const auto c = uint8_t(ch);
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (alnum || c >= 0x80) {
      out.push_back(ch);
    } else if (c < 0x20 || c == 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x{";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
      out.push_back('}');
    } else {
      out.push_back('\\');
      out.push_back(ch);
    }
  }
  return out;
}

// The code point starting the text and the number of bytes it takes; a byte
// that starts no valid sequence counts as one code point of its own value.
std::pair<uint32_t, size_t> DecodeUtf8(std::string_view s) {
  const auto b0 = uint8_t(s[0]);
  size_t len = 0;
  uint32_t cp = 0;
  if (b0 < 0x80) return {b0, 1};
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1Fu;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0Fu;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07u;
  } else {
    return {b0, 1};
  }
  if (s.size() < len) return {b0, 1};
  for (size_t i = 1; i < len; ++i) {
    const auto b = uint8_t(s[i]);
    if ((b & 0xC0) != 0x80) return {b0, 1};
    cp = (cp << 6) | (b & 0x3Fu);
  }
  return {cp, len};
}

// Titles are compared as the list view shows them, in UTF-16 code units.
size_t Utf16Length(std::string_view s) {
  size_t n = 0;
  while (!s.empty()) {
    const auto [cp, len] = DecodeUtf8(s);
    n += cp >= 0x10000 ? 2 : 1;
    s.remove_prefix(len);
  }
  return n;
}

int32_t FirstUtf16Unit(std::string_view s) {
  if (s.empty()) return -1;
  const uint32_t cp = DecodeUtf8(s).first;
  return int32_t(cp >= 0x10000 ? 0xD800u + ((cp - 0x10000u) >> 10) : cp);
}

// The copy number of a group "value" ([1-9]\d*); numbers beyond 32 bits are
// left out, as no list holds that many copies.
std::optional<int32_t> ParseCopyNumber(std::string_view digits) {
  int64_t v = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    if (v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  }
  return int32_t(v);
}

}  // namespace

// ---------------------------------------------------------------------------
// Captions

std::string CLayerMngr::makeDefaultCaption(int32_t delta) const {
  return std::string(kDefaultCaptionWord) + std::to_string(WrapAdd(totalNum, delta));
}

bool CLayerMngr::setDefaultCaption(int32_t index, int32_t delta) {
  if (!chkIndex(index)) return false;
  totalNum = WrapAdd(totalNum, delta);
  FItems[size_t(index)]->title = makeDefaultCaption(0);
  return true;
}

bool CLayerMngr::copyCaption(int32_t dst, int32_t src) {
  if (!chkIndex(dst) || !chkIndex(src)) return false;
  FItems[size_t(dst)]->title = FItems[size_t(src)]->title;
  return true;
}

std::string CLayerMngr::GetCopyCaption(int32_t index) const {
  const std::string word(kCopyWord);
  std::string base;
  if (!FItems.empty()) {
    const std::string& title = FItems[size_t(std::clamp(index, 0, getMaxIndex()))]->title;
    base = title;
    // A copy of a copy is named after the original.
    CaptionRegex copyTitle("(?<layer>.*)( - " + word + ")$");
    CaptionRegex numberedCopyTitle("(?<layer>.*)( - " + word + ")(\\((?<value>[1-9]\\d*)\\))$");
    if (copyTitle.search(title)) {
      base = std::string(copyTitle.group("layer").value_or(std::string_view{}));
    } else if (numberedCopyTitle.search(title)) {
      base = std::string(numberedCopyTitle.group("layer").value_or(std::string_view{}));
    }
  }

  // The base is text: escaped, so that a title like "a(b" or "Cat.*" is
  // looked for as it is written.
  const std::string b = EscapeForPattern(base);
  CaptionRegex firstCopy(b + " - " + word + "$");
  CaptionRegex numberedCopy(b + " - " + word + "(\\((?<value>[1-9]\\d*)\\))$");
  const size_t baseLen = Utf16Length(base);
  const int32_t baseFirst = FirstUtf16Unit(base);

  std::vector<int32_t> used;
  bool haveFirst = false;
  for (const auto& L : FItems) {
    const std::string& t = L->title;
    if (baseFirst >= 0 && (Utf16Length(t) < baseLen || FirstUtf16Unit(t) != baseFirst)) continue;
    if (!haveFirst && firstCopy.search(t)) {
      haveFirst = true;
      used.push_back(1);
    }
    if (numberedCopy.search(t)) {
      const auto v = numberedCopy.group("value");
      if (v) {
        if (const auto n = ParseCopyNumber(*v)) used.push_back(*n);
      }
    }
  }
  std::sort(used.begin(), used.end());
  int32_t n = 1;
  for (const int32_t v : used) {
    if (v == n)
      ++n;
    else if (v > n)
      break;
  }
  if (n == 1) return base + " - " + word;
  return base + " - " + word + "(" + std::to_string(n) + ")";
}
