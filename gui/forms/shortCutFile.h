// The shortcut file keyConfig.qsk (and the files the setup dialog imports
// and exports) on Qt Core's XML stream classes:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <ShortCuts>
//     <Info ShortCutVersion="1.01"/>
//     <ShortCut Command="16" Key="78" Shift="false" Ctrl="true" Alt="false"/>
//     ...
//   </ShortCuts>
//
// one "ShortCut" per binding in list order, unbound ones (Key 0) included;
// the groups are not stored, they follow from the command. The writer
// writes UTF-8 without a byte-order mark, every element on its own line
// indented by two spaces, and the version always as "1.01" whatever the
// locale. The codes are those of main/shell/shortCutStore.h.
#pragma once

#include <string>
#include <string_view>

#include "main/shell/shortCutStore.h"

class CShortCutMngr;

// Appends the file's bindings to mngr (groups smOther / sbOther; keys 16-18
// dropped without a word) and sets its FVersion: a first child "Info" gives
// the version of its "ShortCutVersion" (empty: 1.0; a number with a point
// or a comma), any other first child 1.0. 9 when the file cannot be read at
// all (missing, not well-formed XML, no root, a root without children, a
// version missing or not a number), and mngr is then as it was; 72 when a
// "ShortCut" was skipped for a "Command", "Key", "Shift", "Ctrl" or "Alt"
// that is missing, empty or not convertible (Command and Key decimal 0 to
// 65535, the flags "true" or "false" in any case). A byte-order mark is
// taken or left alike.
[[nodiscard]] TShortCutFileResult ReadShortCutFile(const std::string& path, CShortCutMngr& mngr);
// The same for the bytes of a file.
[[nodiscard]] TShortCutFileResult ReadShortCutData(std::string_view bytes, CShortCutMngr& mngr);

// Writes every binding of mngr to path: the file is replaced whole (a
// temporary file renamed over it) or, on a failure (8), left as it was.
[[nodiscard]] TShortCutFileResult WriteShortCutFile(const std::string& path,
                                                    const CShortCutMngr& mngr);
// The bytes WriteShortCutFile writes; 8 when they cannot be built.
[[nodiscard]] TShortCutFileResult ShortCutFileText(const CShortCutMngr& mngr, std::string& text);

// Puts the reader and writer behind CShortCutMngr's load and save (the
// windows do this when they start).
void InstallShortCutFile();
