// Small file, path, text and input helpers shared by the core and the tools.
// Paths are UTF-8 with '/' as the delimiter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "main/raster/geomRecords.h"
#include "main/raster/vclStream.h"

// Opens path with an fmXxx access value or'ed with a sharing value (see
// vclStream.h); nullptr when it cannot be opened, created or locked. A
// directory is not a file and gives nullptr.
//
// Sharing is kept with advisory locks among the program's own openers:
// exclusive and deny-read take an exclusive lock, deny-write a shared one
// (an exclusive one when this opener writes), compatible and deny-none none.
// fmCreate empties an existing file only after its lock is held, so a file
// another opener holds is left intact.
[[nodiscard]] std::unique_ptr<TFileStream> OpenFileStream(const std::string& path, uint16_t mode);

// The file name without folder and extension. The extension starts at the
// last '.' of the name, so ".profile" has an empty base name.
std::string ExtractBaseName(std::string_view path);

// folder with a trailing '/' added when missing, followed by name.
std::string PathCombine(std::string_view folder, std::string_view name);

// A new zero-terminated copy of a UTF-16 text (its byte count + 2 bytes, from
// TryGetMem); nullptr when memory runs out. The caller releases it with
// FreeMem.
[[nodiscard]] char16_t* StrNewWide(std::u16string_view source);

// Writes the bytes of a zero-terminated 8-bit text without its terminator;
// true when all were written. A null text writes nothing and is true.
bool WriteStrToStream(TStream& stream, const char* text);

// Advances p over space characters (code 32 only); returns how many.
int32_t SkipSpaces(const char*& p);

// Skips spaces, then reads one or more decimal digits into value; count is
// the spaces and digits used. False with value 0 when no digit follows the
// spaces (count = the spaces) or when the digits exceed the 32-bit range
// (count = the spaces and every digit of the run).
[[nodiscard]] bool ParseUInt(const char* text, Cardinal& value, int32_t& count);

// The index of the first c in a zero-terminated text, or the text's length
// when c does not occur.
int32_t StrIndexOfChar(const char* text, char c);

// Modifier and button bits of GetInputShiftState, in the shift-state layout
// the tool window's key processing expects.
enum : uint32_t {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  // A double click's press.
  ssDouble = 64,
};

// The modifier keys and mouse buttons held now, as ss bits.
uint32_t GetInputShiftState();
