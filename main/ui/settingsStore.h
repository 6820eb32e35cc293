// The settings kept between runs. A settings file stands where a key of the
// user's registry would: it holds sections (the key's subkeys; "" is the key
// itself), each with named, typed values: 32-bit integers (Booleans are 0 or
// 1), doubles and strings. A value read as another type than it was written
// is missing.
//
// The file is text, one line each:
//   [section]           starts a section; lines before the first one belong to ""
//   name=int:-12        decimal
//   name=float:0.1      the shortest decimal that reads back as the same
//                       double; inf, -inf, -0; a NaN as nan(0x<mantissa bits>)
//                       with a leading '-' for the sign bit, so that every
//                       double reads back bit for bit
//   name=str:text       any bytes
// Section names, value names and strings are escaped: \\ \n \r \t \= \[ \]
// and \xHH for the other control bytes and for a blank at either end, so any
// text (newlines, '=', leading blanks, other scripts in UTF-8) reads back
// as written. A line that does not parse (an edit by hand, a damaged file)
// reads as missing but is kept as it was, in its section, and written back
// by a save; so are a damaged section line and every line under it. The
// rest of the file reads as ever.
//
// The store works in memory: load a file, read and write values, save it
// whole. A save goes through a temporary file, so a failed save leaves the
// file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// The settings file of the program: quillorama.conf in quillorama/ under
// $XDG_CONFIG_HOME, or under $HOME/.config when that is not set (or not an
// absolute path). Empty when neither gives a folder.
[[nodiscard]] std::string ShellSettingsPath();

class TSettingsStore {
 public:
  using TValue = std::variant<int32_t, double, std::string>;

  // ---- Files

  // Replaces the content with that of the file at Path. A missing file is an
  // empty store (true); a file that exists but cannot be read (or exceeds
  // 64 MiB) leaves the store empty and answers false.
  [[nodiscard]] bool LoadFromFile(const std::string& Path);
  // Writes the whole store to Path through a temporary file, making the
  // folder first. False when the folder or the file cannot be made or
  // written; the file at Path is then as it was.
  [[nodiscard]] bool SaveToFile(const std::string& Path) const;

  // The content as the file holds it, and read back from that text.
  [[nodiscard]] std::string ToText() const;
  void LoadFromText(std::string_view Text);

  // ---- Sections

  [[nodiscard]] bool SectionExists(std::string_view Section) const;
  // Makes an empty section unless it exists.
  void CreateSection(std::string_view Section);
  // Removes the section with all its values; false when there was none.
  bool EraseSection(std::string_view Section);
  // The names of a section's values in the order the file holds them (new
  // values at the end); none for a missing section.
  [[nodiscard]] std::vector<std::string> ValueNames(std::string_view Section) const;

  // ---- Values

  // True with Value set when the value exists with that type; false with
  // Value untouched when it is missing or of another type.
  [[nodiscard]] bool ReadInteger(std::string_view Section, std::string_view Name,
                                 int32_t& Value) const;
  [[nodiscard]] bool ReadFloat(std::string_view Section, std::string_view Name,
                               double& Value) const;
  [[nodiscard]] bool ReadString(std::string_view Section, std::string_view Name,
                                std::string& Value) const;
  [[nodiscard]] bool ValueExists(std::string_view Section, std::string_view Name) const;

  // Sets the value, of whatever type it was before, making the section when
  // it is missing.
  void WriteInteger(std::string_view Section, std::string_view Name, int32_t Value);
  void WriteFloat(std::string_view Section, std::string_view Name, double Value);
  void WriteString(std::string_view Section, std::string_view Name, std::string_view Value);

  bool DeleteValue(std::string_view Section, std::string_view Name);

 private:
  struct TEntry {
    std::string Name;
    TValue Value;
    // A line that did not parse, kept as it was: no value, no name.
    bool Unparsed = false;
    std::string Line;
  };
  struct TSection {
    std::string Name;  // the damaged line itself for a damaged section
    std::vector<TEntry> Values;
    // A section line that did not parse: its lines are all unparsed, and
    // no read, write or erase finds it.
    bool Damaged = false;
  };

  [[nodiscard]] const TSection* FindSection(std::string_view Section) const;
  TSection& SectionFor(std::string_view Section);
  [[nodiscard]] const TValue* Find(std::string_view Section, std::string_view Name) const;
  void Write(std::string_view Section, std::string_view Name, TValue Value);

  // The root section "" first when it has values, then the others in order.
  std::vector<TSection> sections_;
};

// A store positioned on one section, as the registry reads and writes take
// an open key.
class TSettingsSection {
 public:
  TSettingsSection(TSettingsStore& Store, std::string Section)
      : store_(&Store), section_(std::move(Section)) {}

  [[nodiscard]] TSettingsStore& Store() const { return *store_; }
  [[nodiscard]] const std::string& Section() const { return section_; }

 private:
  TSettingsStore* store_;
  std::string section_;
};

namespace detail {
// The escaped form of text in a settings file, and back; false (Text
// untouched) for an escape the writer never makes.
std::string EscapeSettingsText(std::string_view Text);
bool UnescapeSettingsText(std::string_view Escaped, std::string& Text);
// A double as the file holds it, and back; false for text that is not one.
std::string FormatSettingsFloat(double Value);
bool ParseSettingsFloat(std::string_view Text, double& Value);
}  // namespace detail
