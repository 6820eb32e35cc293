// Feeds arbitrary bytes as clipboard blocks to their readers: the 24-bit and
// 32-bit bitmap block, the version-5 block, the layer attribute record and
// the copied box. An image read has sides of 1 to 10000 whose rows lie
// inside the block, and a version-5 picture written back reads again to the
// same pixels.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "fuzzSupport.h"
#include "main/docwindow/clipBlocks.h"
#include "main/layers/clipLayerAttr.h"
#include "main/raster/tmtc.h"

using fuzzsupport::check;

namespace {

// The image fits the block it came from: its rows of at least 3 bytes a
// pixel after a header of 40 bytes.
void CheckImage(const TMTC* image, size_t size) {
  if (image == nullptr) return;
  check(CDibCore::IsValid(image));
  check(image->Width() >= 1 && image->Width() <= kDibMaxSide);
  check(image->Height() >= 1 && image->Height() <= kDibMaxSide);
  check(kDibHeaderSize + uint64_t(image->Width()) * 3 * uint64_t(image->Height()) <= size);
}

bool SamePixels(const TMTC& a, const TMTC& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.getColor(x, y) != b.getColor(x, y)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::QuietWarnings();
  const std::span<const uint8_t> block(data, size);

  const std::unique_ptr<TMTC> dib = DibToImage(block, false);
  CheckImage(dib.get(), size);
  const std::unique_ptr<TMTC> opaque = DibToImage(block, true);
  check((dib == nullptr) == (opaque == nullptr));
  if (opaque != nullptr)
    for (int32_t y = 0; y < opaque->Height(); ++y)
      for (int32_t x = 0; x < opaque->Width(); ++x) check((opaque->getColor(x, y) >> 24) == 255);

  const std::unique_ptr<TMTC> v5 = DibV5ToImage(block);
  CheckImage(v5.get(), size);
  if (v5 != nullptr) {
    const std::optional<TClipBytes> again = MakeDibV5(*v5, sBox{0, 0, v5->Width(), v5->Height()});
    check(again.has_value());
    const std::unique_ptr<TMTC> back = DibV5ToImage(*again);
    check(back != nullptr && SamePixels(*v5, *back));
  }

  SClipLayerAttr attr;
  if (ReadLayerAttrRecord(block, attr)) check(80 + attr.title.size() * 2 <= size);
  sBox box{};
  check(ReadClipBoxRecord(block, box) == (size >= kClipBoxRecordSize));
  return 0;
}
