// The shortcut file keyConfig.qsk as the shortcut list sees it: its result
// codes and the reader and writer behind CShortCutMngr's load, save, import
// and export. The file is XML, read and written with the window framework's
// XML classes, so the format itself lives with the forms
// (gui/forms/shortCutFile.h), which install it when the windows start.
// Without an installation every read answers 9 and every write 8, with
// their messages: a headless program never pretends to have read or written
// a shortcut file.
#pragma once

#include <cstdint>
#include <string>

class CShortCutMngr;

using TShortCutFileResult = uint8_t;
enum : TShortCutFileResult {
  // Read or written completely.
  kShortCutFileOk = 0,
  // Any failure while building or writing the file.
  kShortCutFileWriteFailed = 8,
  // The file cannot be read at all: missing, not XML, no root element, a root
  // without children, a version that is not a number.
  kShortCutFileUnreadable = 9,
  // Read, but at least one binding was skipped for a missing, empty or
  // unconvertible attribute.
  kShortCutFilePartlyRead = 72,
};
// The one place a failure code of the shortcut file is made.
[[nodiscard]] TShortCutFileResult ShortCutFileFail(TShortCutFileResult code);

// The version the writer writes; a list read from a file of version 1.0
// (exactly) is upgraded by normalize.
inline constexpr float kShortCutFileVersion = 1.01f;
// The caption of the shortcut file's messages.
inline constexpr char kShortCutFileCaption[] = "ショートカット集";

// A reader appends the file's bindings to mngr and sets its FVersion; on 9
// it leaves mngr as it was. A writer writes every binding of mngr.
using TShortCutFileReader = TShortCutFileResult (*)(const std::string& path, CShortCutMngr& mngr);
using TShortCutFileWriter = TShortCutFileResult (*)(const std::string& path,
                                                    const CShortCutMngr& mngr);
struct TShortCutFileFormat {
  TShortCutFileReader read = nullptr;
  TShortCutFileWriter write = nullptr;
};
// Installs the reader and writer (either may be null: not installed) and
// returns the pair it replaces.
TShortCutFileFormat InstallShortCutFileFormat(const TShortCutFileFormat& format);

// The installed reader and writer, 9 and 8 without one.
[[nodiscard]] TShortCutFileResult ReadShortCutFileFormat(const std::string& path,
                                                         CShortCutMngr& mngr);
[[nodiscard]] TShortCutFileResult WriteShortCutFileFormat(const std::string& path,
                                                          const CShortCutMngr& mngr);
