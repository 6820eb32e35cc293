// PSD files as single images: the merged picture and the preview a file
// carries, in the image block form of the other decoders (imkImage.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "main/imaging/imkImage.h"
#include "main/raster/geomRecords.h"

class TMTC;

// The merged picture of a PSD file, its transparency included when the file
// has one (else alpha 255); grayscale and 1-bit pictures are spread over blue,
// green and red. Errors as the other decoders; BROKEN_DATA also for a side
// outside 1..kPsdImageMaxSide or more than kPsdImageMaxPixels pixels.
inline constexpr int32_t kPsdImageMaxSide = 30000;
inline constexpr uint64_t kPsdImageMaxPixels = 100'000'000;
[[nodiscard]] ImkDllErr psdGetImage(const std::string& path, CImkBlock& image, CImkBlock& second);
// The preview stored in the file (its thumbnail resource, raw RGB), opaque.
// NOT_FOUND when the file has none, NO_SUPPORT for a thumbnail in another
// coding. fullSize receives the size of the whole picture when the file's
// header could be read.
[[nodiscard]] ImkDllErr psdGetPreview(const std::string& path, CImkBlock& image, CImkBlock& second,
                                      sSize& fullSize);

// The preview of a file whose path ends in ".psd" (any case) as a new
// image, and the size of the whole picture; nullptr for any other path, a
// file without a preview, or a failure.
[[nodiscard]] std::unique_ptr<TMTC> LoadPSDFileEx(const std::string& path, sSize& fullSize);
