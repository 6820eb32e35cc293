/*
 * Maps a path's extension to the format kind stored with documents: the file name after the last
 * slash is taken, its last dot and what follows are lowercased, and a fixed table is searched in
 * order. A name without a dot, or with an unlisted extension, gives frmtUnknown.
 */
#include "main/files/fileFormat.h"

#include <array>
#include <cctype>
#include <string>

frmtType FormatFromExtension(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Searching only the name keeps a dot in a folder's name from counting: "a.b/c" has no extension
  // and gives frmtUnknown.
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return frmtUnknown;
  std::string ext(name.substr(dot));
  for (char& c : ext)
    c = char(std::tolower(static_cast<unsigned char>(c)));

  struct SKind {
    std::string_view ext;
    frmtType kind;
  };
  // .jif, .jfif and .jfi are JPEG files under older names: the open dialog
  // offers them and the reader decodes them.
  static constexpr std::array<SKind, 19> kKinds{{
      {".tbi", frmtTBI},   {".tbv", frmtTBV},  {".qri", frmtQRI},  {".qvs", frmtQVS},
      {".qv3", frmtQV3},   {".jm3", frmtQV3},  {".qv4", frmtQV4},  {".jm4", frmtQV4},
      {".qv5", frmtQV5},   {".jmv", frmtQV5},  {".bmp", frmtBMP},  {".jpg", frmtJPEG},
      {".jpeg", frmtJPEG}, {".jpe", frmtJPEG}, {".jif", frmtJPEG}, {".jfif", frmtJPEG},
      {".jfi", frmtJPEG},  {".png", frmtPNG},  {".psd", frmtPSD},
  }};
  for (const SKind& k : kKinds) {
    if (k.ext == ext) return k.kind;
  }
  return frmtUnknown;
}
