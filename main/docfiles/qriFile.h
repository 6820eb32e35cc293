// The native layered document (".qri"): a chunk stream of the "QPIM" head
// (docHeader.h), the "QTNL" thumbnail, every layer ("QLYR" with its "QBIM"
// tile runs and a text layer's text chunks), every mask ("QMSK" with its
// "QBMK" runs), the rulers ("QRLR", "QRLI") and last the event block ("QEVP"
// with its "QBEV" blocks, or "QEVS"); each part only with its save flag.
#pragma once

#include <cstdint>
#include <string>

#include "main/files/myFile.h"

class TPaper;
class TStream;

// Writes the document with the save flags (docHeader.h: layers, masks,
// thumbnail, events, rulers; other bits are written as given). The file is
// written under a temporary name and renamed over path only when every part
// that was asked for was written: a layer, mask, ruler or event block that
// fails (each failed layer or mask also shows its message) makes the save
// answer false and leaves an existing file at path as it was.
[[nodiscard]] bool SaveDocFile(const std::string& path, TPaper& paper, uint32_t flags);

// Writes the head of the document with the save flags and the flags of the
// document's switches.
[[nodiscard]] TFileResult WriteDocHeader(TStream& stream, const TPaper& paper, uint32_t flags);

// Loads the file into a fresh document: 4 when the file does not exist, 6
// when it cannot be opened, the head's codes (the document untouched), 3 for
// an exception; else 0. Damaged chunks after the head are reported with
// "読み込み中にエラーが検出されました (err=%d)" and the document keeps what was
// read, with a default layer and mask when none was read.
[[nodiscard]] TFileResult LoadDocFile(const std::string& path, TPaper& paper);

// The chunk loop from the stream position to its end; formatVersion is the
// head's. The result is the code of the last chunk handled (0 when its reader
// succeeded) or the code that ended the loop (9 for a cut-off head, 11 for a
// chunk past the end, 10 for a failed seek).
[[nodiscard]] TFileResult ReadDocChunks(TStream& stream, TPaper& paper, uint32_t formatVersion);
