// Saving a whole file so that a failure never costs the user the file already
// there: the bytes go to a temporary file in the target's folder, which is
// renamed over the target only once every byte is written and flushed to the
// device. A failed save removes its temporary file and leaves the target (or
// its absence) exactly as it was.
#pragma once

#include <functional>
#include <string>

#include "main/files/myFile.h"

class TStream;

// Writes the file at path through writer, which writes the whole content into
// the stream it is given (positioned at 0 of an empty file) and returns 0 or
// its failure code. Returns writer's code when it fails (frException when it
// throws); frFileCreate when the temporary file cannot be created or renamed
// over the target; frWriteShort when flushing it to the device fails (a full
// device often shows only there). The new file gets the target's permission
// bits when the target exists.
[[nodiscard]] TFileResult SaveFileAtomically(const std::string& path,
                                             const std::function<TFileResult(TStream&)>& writer);

// The same for writers that take a path, such as the image encoders: writer
// gets the temporary file's path, fills it whole and answers whether it did.
// False, the target as it was and no temporary file left, when the writer,
// the flush or the rename failed.
[[nodiscard]] bool SaveFileAtomicallyByPath(const std::string& path,
                                            const std::function<bool(const std::string&)>& writer);
