/*
 * Keeps settings as an ordered list of sections of named values (a 32-bit integer, a double or a
 * string) and converts them to and from a line-based text file. A value line reads
 * name=tag:payload. Names, section names and strings are escaped so that line ends, '=' and
 * brackets never break a line. Doubles are written in shortest round-trip form and NaNs as their
 * mantissa bits. Lines that do not parse, and whole sections under a header that does not parse,
 * are kept verbatim and written back unchanged, so foreign text survives a load and save. Loading
 * reads the whole file at once; saving writes the whole text through SaveFileAtomically.
 */
#include "main/ui/settingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "main/files/atomicSave.h"
#include "main/raster/vclStream.h"

namespace {

// A regular file larger than this, 64 MiB, makes ReadWholeFile fail instead of being loaded into
// memory.
constexpr int64_t kMaxSettingsFileBytes = int64_t(64) << 20;

// Type tags after the '=': a value line reads name=int:42, name=float:0.5 or name=str:text.
constexpr std::string_view kIntegerTag = "int:";
constexpr std::string_view kFloatTag = "float:";
constexpr std::string_view kStringTag = "str:";

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The value of one hex digit of either case, or -1 for any other character; used by the \x
// escapes.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseInteger(std::string_view Text, int32_t& Value) {
  int32_t v = 0;
  const char* end = Text.data() + Text.size();
  const auto [ptr, ec] = std::from_chars(Text.data(), end, v);
  // The whole text must be the number: trailing characters ("12x"), a '+' or a blank, and values
  // outside 32 bits such as 2147483648 are refused.
  if (ec != std::errc() || ptr != end || Text.empty()) return false;
  Value = v;
  return true;
}

// Everything after "name=" of a value line; false for a type or a form the
// writer never makes.
bool ParseValue(std::string_view Text, TSettingsStore::TValue& Value) {
  // The tag picks the variant alternative; text with none of the three tags answers false, and
  // LoadFromText then keeps the line raw.
  if (Text.starts_with(kIntegerTag)) {
    int32_t v = 0;
    if (!ParseInteger(Text.substr(kIntegerTag.size()), v)) return false;
    Value = v;
    return true;
  }
  if (Text.starts_with(kFloatTag)) {
    double v = 0;
    if (!detail::ParseSettingsFloat(Text.substr(kFloatTag.size()), v)) return false;
    Value = v;
    return true;
  }
  if (Text.starts_with(kStringTag)) {
    std::string v;
    if (!detail::UnescapeSettingsText(Text.substr(kStringTag.size()), v)) return false;
    Value = std::move(v);
    return true;
  }
  return false;
}

// Writes the tag that ParseValue dispatches on: 42 becomes "int:42", the string a=b becomes
// "str:a\=b".
void AppendValue(std::string& Out, const TSettingsStore::TValue& Value) {
  if (const auto* i = std::get_if<int32_t>(&Value)) {
    Out += kIntegerTag;
    Out += std::to_string(*i);
  } else if (const auto* d = std::get_if<double>(&Value)) {
    Out += kFloatTag;
    Out += detail::FormatSettingsFloat(*d);
  } else {
    Out += kStringTag;
    Out += detail::EscapeSettingsText(std::get<std::string>(Value));
  }
}

// Where the name of a value line ends: its first '=' that is not escaped.
size_t NameEnd(std::string_view Line) {
  for (size_t i = 0; i < Line.size(); ++i) {
    if (Line[i] == '\\') {
      // A backslash skips the character after it, so an escaped '=' is never the separator: in
      // "a\=b=int:1" the name ends at index 4.
      ++i;
    } else if (Line[i] == '=') {
      return i;
    }
  }
  return std::string_view::npos;
}

// The file's bytes; false when it exists but cannot be read whole. A missing
// file (or a path through something that is not a folder) reads as empty.
bool ReadWholeFile(const std::string& Path, std::string& Text) {
  Text.clear();
  // Not blocking: something other than a file at the path (a pipe) is
  // refused below instead of waiting for a writer.
  const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // A missing file, or a path through something that is not a folder, counts as an empty store
  // (true, empty text); any other open failure, such as denied permission, answers false.
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR;
  bool ok = false;
  struct stat st {};
  // Only a regular file within kMaxSettingsFileBytes is read; anything else leaves ok false.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxSettingsFileBytes) {
    Text.resize(size_t(st.st_size));
    size_t done = 0;
    ok = true;
    // read may return fewer bytes than asked, hence the loop; EINTR retries, while a 0 return
    // before the size from fstat is reached (a file that shrank) fails the whole read.
    while (done < Text.size()) {
      const ssize_t n = ::read(fd, Text.data() + done, Text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = false;
        break;
      }
      done += size_t(n);
    }
  }
  ::close(fd);
  // On failure Text is emptied, so a partial read never reaches the parser.
  if (!ok) Text.clear();
  return ok;
}

}  // namespace

namespace detail {

std::string EscapeSettingsText(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      // '=' would end a name early and brackets could make a line read as a section header, so
      // these and the line-end characters get one-letter escapes.
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '=': out += "\\="; continue;
      case '[': out += "\\["; continue;
      case ']': out += "\\]"; continue;
      default: break;
    }
    // A blank at either end would be lost to an editor that trims lines.
    const bool edgeBlank = c == ' ' && (i == 0 || i + 1 == Text.size());
    // Other control bytes, DEL and a space at the very start or end become \xHH: a lone " "
    // becomes "\x20" and byte 0x01 becomes "\x01". Bytes 0x80 and above pass unchanged, so UTF-8
    // text stays readable.
    if (u < 0x20 || u == 0x7F || edgeBlank) {
      out += "\\x";
      out += kHexDigits[u >> 4];
      out += kHexDigits[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

bool UnescapeSettingsText(std::string_view Escaped, std::string& Text) {
  std::string out;
  out.reserve(Escaped.size());
  for (size_t i = 0; i < Escaped.size(); ++i) {
    const char c = Escaped[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash as the last character is malformed.
    if (++i == Escaped.size()) return false;
    switch (Escaped[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '=': out += '='; break;
      case '[': out += '['; break;
      case ']': out += ']'; break;
      case 'x': {
        // \x needs two more characters after the x; fewer of them, or a non-hex digit, reject the
        // whole text.
        if (i + 2 >= Escaped.size()) return false;
        const int hi = HexValue(Escaped[i + 1]);
        const int lo = HexValue(Escaped[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
        i += 2;
        break;
      }
      // Any other escaped character is refused rather than passed through, so a line the writer
      // could not have made is kept raw.
      default: return false;
    }
  }
  // Text is assigned only on success; on failure the caller's string is untouched.
  Text = std::move(out);
  return true;
}

std::string FormatSettingsFloat(double Value) {
  if (std::isnan(Value)) {
    const auto bits = std::bit_cast<uint64_t>(Value);
    // Example: a quiet NaN's mantissa 0x8000000000000 prints as "nan(0x8000000000000)", with "-"
    // in front when the sign bit is set.
    const uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
    char hex[17];
    const auto [end, ec] = std::to_chars(hex, hex + sizeof hex, mantissa, 16);
    (void)ec;  // 13 hex digits at most always fit
    return std::string((bits >> 63) != 0 ? "-" : "") + "nan(0x" + std::string(hex, end) + ")";
  }
  // The shortest form that reads back as the same double.
  char buf[32];
  // Infinities print as "inf" or "-inf", which from_chars reads back.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, Value);
  (void)ec;  // 24 characters at most always fit
  return std::string(buf, end);
}

bool ParseSettingsFloat(std::string_view Text, double& Value) {
  if (Text.empty()) return false;
  const bool negative = Text.front() == '-';
  const std::string_view body = negative ? Text.substr(1) : Text;
  if (body.starts_with("nan(0x") && body.ends_with(")")) {
    // The hex digits between "nan(0x" and ")": "-nan(0x1)" gives mantissa 1 with the sign bit set,
    // and "nan(0x)" has no digits and is refused.
    const std::string_view digits = body.substr(6, body.size() - 7);
    uint64_t mantissa = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, mantissa, 16);
    // A mantissa of 0 would make an infinity, not a NaN.
    if (ec != std::errc() || ptr != end || digits.empty() || mantissa == 0 ||
        mantissa >= (uint64_t(1) << 52))
      return false;
    const uint64_t bits = (negative ? uint64_t(1) << 63 : 0) | (uint64_t(0x7FF) << 52) | mantissa;
    Value = std::bit_cast<double>(bits);
    return true;
  }
  double v = 0;
  const char* end = Text.data() + Text.size();
  const auto [ptr, ec] = std::from_chars(Text.data(), end, v);
  // Trailing text and a value beyond the double range, such as 1e999, are refused.
  if (ec != std::errc() || ptr != end) return false;
  Value = v;
  return true;
}

}  // namespace detail

std::string ShellSettingsPath() {
  std::filesystem::path folder;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // XDG_CONFIG_HOME is used only when it is an absolute path; otherwise $HOME/.config is used.
  // With neither, the answer is an empty path, which SaveToFile refuses.
  if (config != nullptr && config[0] == '/') {
    folder = config;
  } else if (home != nullptr && home[0] != '\0') {
    folder = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return (folder / "quillorama" / "quillorama.conf").string();
}

// ---- Files

bool TSettingsStore::LoadFromFile(const std::string& Path) {
  try {
    // The store is cleared first, so after any failure it is empty rather than half loaded.
    sections_.clear();
    std::string text;
    if (!ReadWholeFile(Path, text)) return false;
    LoadFromText(text);
    return true;
  } catch (const std::bad_alloc&) {
    sections_.clear();
    return false;
  } catch (const std::length_error&) {
    sections_.clear();
    return false;
  }
}

bool TSettingsStore::SaveToFile(const std::string& Path) const {
  if (Path.empty()) return false;
  try {
    const std::string text = ToText();
    const std::filesystem::path folder = std::filesystem::path(Path).parent_path();
    if (!folder.empty()) {
      std::error_code ec;
      // With the error_code overload an existing folder is not an error; only a real failure sets
      // ec.
      std::filesystem::create_directories(folder, ec);
      if (ec) return false;
    }
    // A short write becomes frWriteShort, and anything but frSuccess answers false.
    return SaveFileAtomically(Path, [&](TStream& Stream) -> TFileResult {
             return Stream.WriteBuffer(text.data(), int64_t(text.size()))
                        ? TFileResult(frSuccess)
                        : FileFail(frWriteShort);
           }) == frSuccess;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

std::string TSettingsStore::ToText() const {
  std::string out;
  for (const TSection& s : sections_) {
    // A root with no values is skipped, so no blank line leads the text; a named section is
    // written even when empty, as a bare header.
    if (s.Name.empty() && s.Values.empty()) continue;
    // Sections are separated by a blank line, which LoadFromText skips.
    if (!out.empty()) out += '\n';
    if (s.Damaged) {
      // A damaged section's Name is its original header line, written back exactly as it was read.
      out += s.Name;
      out += '\n';
    } else if (!s.Name.empty()) {
      out += '[';
      out += detail::EscapeSettingsText(s.Name);
      out += "]\n";
    }
    for (const TEntry& e : s.Values) {
      if (e.Unparsed) {
        out += e.Line;
        out += '\n';
        continue;
      }
      out += detail::EscapeSettingsText(e.Name);
      out += '=';
      AppendValue(out, e.Value);
      out += '\n';
    }
  }
  return out;
}

void TSettingsStore::LoadFromText(std::string_view Text) {
  sections_.clear();
  // Where the lines go: the root until a section line.
  size_t current = SIZE_MAX;
  // The root is created only while no header has been seen, when sections_ is still empty, so
  // inserting it at the front never shifts an index already held in current.
  const auto here = [&]() -> TSection& {
    if (current == SIZE_MAX) return SectionFor("");
    return sections_[current];
  };
  const auto keep = [&](std::string_view line) {
    TEntry raw;
    raw.Unparsed = true;
    raw.Line = std::string(line);
    here().Values.push_back(std::move(raw));
  };
  while (!Text.empty()) {
    const size_t eol = Text.find('\n');
    std::string_view line = Text.substr(0, eol);
    Text = eol == std::string_view::npos ? std::string_view() : Text.substr(eol + 1);
    // The writer escapes every carriage return, so a raw one ends a line
    // written with Windows line ends.
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Blank lines are dropped rather than kept, so they do not survive a round trip.
    if (line.empty()) continue;
    if (line.front() == '[') {
      std::string name;
      // A header is valid only if it ends in ']' and its name unescapes to a non-empty string;
      // "[]" and "[a\q]" start damaged sections.
      const bool valid = line.size() >= 2 && line.back() == ']' &&
                         detail::UnescapeSettingsText(line.substr(1, line.size() - 2), name) &&
                         !name.empty();
      if (valid) {
        (void)SectionFor(name);
        // A repeated header reuses the existing section, so "[a]" appearing twice merges both
        // groups of values; the loop recovers the index because SectionFor returns a reference.
        for (size_t i = 0; i < sections_.size(); ++i)
          if (!sections_[i].Damaged && sections_[i].Name == name) current = i;
      } else {
        // Values under an unreadable name cannot be addressed, so the header starts a damaged
        // section that only collects raw lines.
        TSection damaged;
        damaged.Name = std::string(line);
        damaged.Damaged = true;
        sections_.push_back(std::move(damaged));
        current = sections_.size() - 1;
      }
      continue;
    }
    if (here().Damaged) {
      // Lines under a damaged header are kept verbatim without parsing and are written back under
      // that same header.
      keep(line);
      continue;
    }
    const size_t eq = NameEnd(line);
    std::string name;
    TValue value;
    // A line with no unescaped '=', a bad escape in its name, or an unknown tag or payload is kept
    // raw, as "size=12" (no tag) or "x=int:1.5" would be.
    if (eq == std::string_view::npos ||
        !detail::UnescapeSettingsText(line.substr(0, eq), name) ||
        !ParseValue(line.substr(eq + 1), value)) {
      keep(line);
      continue;
    }
    TSection& s = here();
    // A repeated name overwrites the earlier value: the last line wins, and the name keeps its
    // first position.
    bool replaced = false;
    for (TEntry& e : s.Values) {
      if (!e.Unparsed && e.Name == name) {
        e.Value = std::move(value);
        replaced = true;
        break;
      }
    }
    if (!replaced) s.Values.push_back(TEntry{std::move(name), std::move(value), false, {}});
  }
}

// ---- Sections

const TSettingsStore::TSection* TSettingsStore::FindSection(std::string_view Section) const {
  // Damaged sections never match, even when their stored header line equals the name asked for;
  // the root is the section named "".
  for (const TSection& s : sections_)
    if (!s.Damaged && s.Name == Section) return &s;
  return nullptr;
}

TSettingsStore::TSection& TSettingsStore::SectionFor(std::string_view Section) {
  // Finds or creates the section: a new named section goes last and the root goes first.
  for (TSection& s : sections_)
    if (!s.Damaged && s.Name == Section) return s;
  // The root's values come first in the file, before any section line.
  if (Section.empty()) return *sections_.insert(sections_.begin(), TSection{});
  sections_.push_back(TSection{std::string(Section), {}});
  return sections_.back();
}

bool TSettingsStore::SectionExists(std::string_view Section) const {
  return FindSection(Section) != nullptr;
}

void TSettingsStore::CreateSection(std::string_view Section) { (void)SectionFor(Section); }

bool TSettingsStore::EraseSection(std::string_view Section) {
  // LoadFromText and SectionFor never create two undamaged sections of one name, so removing the
  // first match removes the section.
  for (auto it = sections_.begin(); it != sections_.end(); ++it) {
    if (!it->Damaged && it->Name == Section) {
      sections_.erase(it);
      return true;
    }
  }
  return false;
}

std::vector<std::string> TSettingsStore::ValueNames(std::string_view Section) const {
  // Names in stored order; raw lines are left out, and an unknown section gives an empty list.
  std::vector<std::string> names;
  if (const TSection* s = FindSection(Section))
    for (const TEntry& e : s->Values)
      if (!e.Unparsed) names.push_back(e.Name);
  return names;
}

// ---- Values

const TSettingsStore::TValue* TSettingsStore::Find(std::string_view Section,
                                                   std::string_view Name) const {
  // Raw lines never match, so a kept line that merely looks like name=... cannot be read.
  if (const TSection* s = FindSection(Section))
    for (const TEntry& e : s->Values)
      if (!e.Unparsed && e.Name == Name) return &e.Value;
  return nullptr;
}

bool TSettingsStore::ReadInteger(std::string_view Section, std::string_view Name,
                                 int32_t& Value) const {
  // A value stored under another type reads as missing: "str:5" fails here, and Value is left
  // unchanged.
  const TValue* v = Find(Section, Name);
  const auto* i = v != nullptr ? std::get_if<int32_t>(v) : nullptr;
  if (i == nullptr) return false;
  Value = *i;
  return true;
}

bool TSettingsStore::ReadFloat(std::string_view Section, std::string_view Name,
                               double& Value) const {
  // An integer is not widened: a value stored as "int:1" fails ReadFloat.
  const TValue* v = Find(Section, Name);
  const auto* d = v != nullptr ? std::get_if<double>(v) : nullptr;
  if (d == nullptr) return false;
  Value = *d;
  return true;
}

bool TSettingsStore::ReadString(std::string_view Section, std::string_view Name,
                                std::string& Value) const {
  const TValue* v = Find(Section, Name);
  const auto* s = v != nullptr ? std::get_if<std::string>(v) : nullptr;
  if (s == nullptr) return false;
  Value = *s;
  return true;
}

bool TSettingsStore::ValueExists(std::string_view Section, std::string_view Name) const {
  return Find(Section, Name) != nullptr;
}

void TSettingsStore::Write(std::string_view Section, std::string_view Name, TValue Value) {
  // Writing creates the section if needed and replaces a value of any type in place, so a string
  // written over an integer changes its type but keeps its position; a new name goes after all
  // entries, raw lines included.
  TSection& s = SectionFor(Section);
  for (TEntry& e : s.Values) {
    if (!e.Unparsed && e.Name == Name) {
      e.Value = std::move(Value);
      return;
    }
  }
  s.Values.push_back(TEntry{std::string(Name), std::move(Value), false, {}});
}

void TSettingsStore::WriteInteger(std::string_view Section, std::string_view Name,
                                  int32_t Value) {
  Write(Section, Name, Value);
}

void TSettingsStore::WriteFloat(std::string_view Section, std::string_view Name, double Value) {
  Write(Section, Name, Value);
}

void TSettingsStore::WriteString(std::string_view Section, std::string_view Name,
                                 std::string_view Value) {
  Write(Section, Name, std::string(Value));
}

bool TSettingsStore::DeleteValue(std::string_view Section, std::string_view Name) {
  // Only a parsed entry is removed; a raw line with the same text stays, and a named section left
  // empty is still written as a bare header.
  for (TSection& s : sections_) {
    if (s.Damaged || s.Name != Section) continue;
    for (auto it = s.Values.begin(); it != s.Values.end(); ++it) {
      if (!it->Unparsed && it->Name == Name) {
        s.Values.erase(it);
        return true;
      }
    }
  }
  return false;
}
