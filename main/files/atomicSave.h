// Saving a whole file so that a failure never costs the user the file already
// there: the bytes go to a temporary file in the target's folder, which is
// renamed over the target only once every byte is written and flushed to the
// device. A failed save removes its temporary file and leaves the target (or
// its absence) exactly as it was.
//
// The temporary file is "<target>.tmp-" and six letters or digits, and its
// save holds an exclusive lock (flock) on it from its creation until it is
// renamed or removed. A save that was killed before either leaves its file
// unlocked: the next save of the same target removes such leftovers, and
// never a file another save (of this process or another) still holds.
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

// The system's reason (an errno value) for the failure of the last save of
// this thread, so that a caller can say why a file was not written: 0 after
// a save that succeeded, and after a failure the system did not report (a
// writer that refused its data, memory).
[[nodiscard]] int AtomicSaveErrno();
// Forgets the reason of the last save, so that a failure before the next save
// starts (an image that could not be made) is not told with an old reason.
void ClearAtomicSaveErrno();
