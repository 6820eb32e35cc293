// Saving a document's event record as a file: the document's side of it (its
// size, its redo records, its thumbnail).
#pragma once

#include <cstdint>
#include <string>

class TPaper;

// SaveEventFile (eventFile.h) of the document's recorder: false without a
// recorder, else its answer.
[[nodiscard]] bool SaveEventFile(const std::string& path, TPaper& paper, bool withThumbnail,
                                 bool packed, int32_t version, int32_t extFlags);
