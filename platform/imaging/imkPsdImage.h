// The merged picture stored in a PSD file, handed out as the other decoders
// hand out theirs (imkImage.h): one DIB block, the second block empty.
#pragma once

#include <string>

#include "platform/imaging/imkDllErr.h"
#include "platform/imaging/imkImage.h"

// NOT BUILT YET: the PSD codec's merged-image reader. Answers
// IMKDLLERR_NO_SUPPORT with both blocks empty, without opening the file.
[[nodiscard]] ImkDllErr psdGetImage(const std::string& path, CImkBlock& image, CImkBlock& second);
