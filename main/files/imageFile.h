// Picture files opened as one 32-bit image: BMP, JPEG, PNG and the merged
// picture of PSD files, each read by the imaging layer's decoder that its
// extension names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "main/imaging/imkDllErr.h"
#include "main/imaging/imkImage.h"
#include "main/raster/tmtc.h"

// The picture in path (UTF-8) as a new image, top row first, or nullptr when
// the extension names no decoder, the file cannot be read, its data is
// damaged, the picture is larger than the decoders take (imkDecodeLimits.h) or
// memory runs out. When resolution is given and a picture is returned, it
// receives the file's horizontal resolution in dots per inch, 0 when the file
// gives none.
[[nodiscard]] std::unique_ptr<TMTC> LoadImageFile(const std::string& path,
                                                  int32_t* resolution = nullptr);

namespace image_file_detail {

enum class EImageDecoder { None, Bmp, Jpeg, Png, Psd };

// The decoder for the last extension of path's file name, dot included,
// compared without regard to ASCII case; None for any other, or none.
[[nodiscard]] EImageDecoder DecoderForPath(const std::string& path);

// LoadImageFile with the reason for a failure. image is set only on success;
// resolution is written only on success.
[[nodiscard]] ImkDllErr DecodeImageFile(const std::string& path, std::unique_ptr<TMTC>& image,
                                        int32_t* resolution);

// The conversion of a decoder's blocks into a new image: sized by the DIB
// header, which must be one bmpConv32 takes and within the decode limits
// before anything is allocated.
[[nodiscard]] ImkDllErr ImageFromBlocks(const CImkBlock& block, const CImkBlock& second,
                                        std::unique_ptr<TMTC>& image, int32_t* resolution);

}  // namespace image_file_detail
