/*
 * Builds sets of clipboard formats and moves them to and from an IClipboard. TClipSet is an
 * ordered list of format and byte pairs. The Add functions encode one kind of data each into a
 * set. The Set functions build one fresh set and put it. The Get functions read one format back
 * and decode it. TMemoryClipboard keeps either a put set or another program's picture: Put clears
 * the picture and SetPicture clears the set, so only the latest of the two is offered.
 */
#include "main/docwindow/clipboard.h"

#include <algorithm>
#include <cstdlib>

#include "main/layers/Layer.h"
#include "main/layers/clipLayerAttr.h"
#include "main/raster/tmtc.h"

// ---- TClipSet

void TClipSet::Put(std::string_view AFormat, TClipBytes ABytes) {
  // A linear search; replacing the bytes in place keeps the format at the position where it was
  // first put.
  for (auto& [format, bytes] : FFormats)
    if (format == AFormat) {
      bytes = std::move(ABytes);
      return;
    }
  // Only a format not yet in the set is appended, so each format appears once.
  FFormats.emplace_back(std::string(AFormat), std::move(ABytes));
}

// The pointer points into the vector and stays usable only until the set is next changed, because
// emplace_back may reallocate.
const TClipBytes* TClipSet::Find(std::string_view AFormat) const {
  for (const auto& [format, bytes] : FFormats)
    if (format == AFormat) return &bytes;
  return nullptr;
}

// A format put with empty bytes still counts here, unlike TMemoryClipboard::Has, which treats
// empty bytes as not offered.
bool TClipSet::Has(std::string_view AFormat) const { return Find(AFormat) != nullptr; }

// ---- TMemoryClipboard

bool TMemoryClipboard::Put(TClipSet ASet) {
  FSet = std::move(ASet);
  // Dropping the stored picture makes GetPicture report none once the document has put its own
  // set.
  FPicture.reset();
  ++FPutCount;
  return true;
}

bool TMemoryClipboard::Has(std::string_view AFormat) const {
  const TClipBytes* bytes = FSet.Find(AFormat);
  // Empty bytes count as not offered, matching Get.
  return bytes != nullptr && !bytes->empty();
}

std::optional<TClipBytes> TMemoryClipboard::Get(std::string_view AFormat) const {
  const TClipBytes* bytes = FSet.Find(AFormat);
  if (bytes == nullptr || bytes->empty()) return std::nullopt;
  // The caller gets its own copy of the bytes.
  return *bytes;
}

SClipPicture TMemoryClipboard::GetPicture() const {
  if (FPicture == nullptr) return {};
  // The caller owns a separate copy, so changing it leaves the stored picture intact; a copy that
  // fails CDibCore::IsValid yields no image.
  auto copy = std::make_unique<TMTC>(*FPicture);
  if (!CDibCore::IsValid(copy.get())) return {};
  return SClipPicture{std::move(copy), FPictureDepth};
}

void TMemoryClipboard::SetPicture(const TMTC& AImage, int32_t ABitDepth) {
  // Clearing the set mirrors Put clearing the picture; this does not raise FPutCount.
  FSet = TClipSet{};
  FPicture = std::make_unique<TMTC>(AImage);
  FPictureDepth = ABitDepth;
}

// ---- Adding to a set

bool AddClipboardImage(TClipSet& ASet, const TMTC& AImage, const sBox& ABox) {
  // Both blocks are built before either is put, so a failure in either leaves ASet unchanged.
  std::optional<TClipBytes> dib24 = MakeDib24(AImage, ABox);
  if (!dib24) return false;
  std::optional<TClipBytes> v5 = MakeDibV5(AImage, ABox);
  if (!v5) return false;
  ASet.Put(kClipFormatDib, std::move(*dib24));
  ASet.Put(kClipFormatDibV5, std::move(*v5));
  return true;
}

bool AddClipboardDib(TClipSet& ASet, const TMTC& AImage, const sBox& ABox, int32_t ABits,
                     const sBox* AOpaque) {
  // Any ABits other than 32 or 24 builds no block and answers false; AOpaque only reaches the
  // 32-bit block.
  std::optional<TClipBytes> block = ABits == 32   ? MakeDib32(AImage, ABox, AOpaque)
                                    : ABits == 24 ? MakeDib24(AImage, ABox)
                                                  : std::nullopt;
  if (!block) return false;
  ASet.Put(kClipFormatDib, std::move(*block));
  return true;
}

bool AddClipboardLayerAttr(TClipSet& ASet, const CLayerData& ALayer, int32_t AIndex) {
  std::optional<TClipBytes> record = MakeLayerAttrRecord(ALayer, AIndex);
  if (!record) return false;
  ASet.Put(kClipFormatLayerAttr, std::move(*record));
  return true;
}

bool AddClipboardTextLayer(TClipSet& ASet, const CLayerData& ALayer) {
  std::optional<TClipBytes> record = MakeTextLayerRecord(ALayer);
  if (!record) return false;
  ASet.Put(kClipFormatTextLayerData, std::move(*record));
  return true;
}

bool AddClipboardClipBox(TClipSet& ASet, const sBox& ABox) {
  // MakeClipBoxRecord hands its bytes back directly, so this add cannot fail.
  ASet.Put(kClipFormatClipBox, MakeClipBoxRecord(ABox));
  return true;
}

bool AddClipboardText(TClipSet& ASet, std::string_view AUtf8) {
  // Empty text adds nothing, so ClipboardHasText stays false for it.
  if (AUtf8.empty()) return false;
  ASet.Put(kClipFormatText, TClipBytes(AUtf8.begin(), AUtf8.end()));
  return true;
}

// ---- Writing

namespace {

// Puts the set when it was built; false otherwise.
bool PutBuilt(IClipboard& AClipboard, bool ABuilt, TClipSet ASet) {
  // Short-circuit: a set that was not built is never put, so the clipboard keeps what it held.
  return ABuilt && AClipboard.Put(std::move(ASet));
}

}  // namespace

bool SetClipboardImage(IClipboard& AClipboard, const TMTC& AImage, const sBox& ABox) {
  TClipSet set;
  if (AddClipboardImage(set, AImage, ABox)) return AClipboard.Put(std::move(set));
  (void)AClipboard.Put(TClipSet{});
  return false;
}

bool SetClipboardDib24(IClipboard& AClipboard, const TMTC& AImage, const sBox& ABox) {
  TClipSet set;
  const bool built = AddClipboardDib(set, AImage, ABox, 24);
  return PutBuilt(AClipboard, built, std::move(set));
}

bool SetClipboardDib32(IClipboard& AClipboard, const TMTC& AImage, const sBox& ABox) {
  TClipSet set;
  const bool built = AddClipboardDib(set, AImage, ABox, 32);
  return PutBuilt(AClipboard, built, std::move(set));
}

bool SetClipboardLayerAttr(IClipboard& AClipboard, const CLayerData& ALayer) {
  TClipSet set;
  // The record is written at the layer's own index.
  const bool built = AddClipboardLayerAttr(set, ALayer, ALayer.getIndex());
  return PutBuilt(AClipboard, built, std::move(set));
}

bool SetClipboardTextLayer(IClipboard& AClipboard, const CLayerData& ALayer) {
  TClipSet set;
  const bool built = AddClipboardTextLayer(set, ALayer);
  return PutBuilt(AClipboard, built, std::move(set));
}

bool SetClipboardClipBox(IClipboard& AClipboard, const sBox& ABox) {
  TClipSet set;
  const bool built = AddClipboardClipBox(set, ABox);
  return PutBuilt(AClipboard, built, std::move(set));
}

bool DeleteClipTempFile() { return false; }

// ---- Reading

std::unique_ptr<TMTC> GetClipboardImage(const IClipboard& AClipboard) {
  // When a version-5 block is offered, the plain block is never consulted. A version-5 header that
  // cannot be read, or that has 23 or fewer bits, falls through to the window system's picture. A
  // null from DibV5ToImage is returned as it is.
  if (const std::optional<TClipBytes> v5 = AClipboard.Get(kClipFormatDibV5)) {
    const std::optional<SDibInfo> info = ReadDibInfo(*v5);
    // A block of fewer bits a pixel is read as the window system's picture.
    if (info && info->BitCount > 23) return DibV5ToImage(*v5);
  } else if (const std::optional<TClipBytes> dib = AClipboard.Get(kClipFormatDib)) {
    // A null from DibToImage falls through to the window system's picture.
    if (std::unique_ptr<TMTC> image = DibToImage(*dib, false)) return image;
  }
  SClipPicture picture = AClipboard.GetPicture();
  if (!CDibCore::IsValid(picture.Image.get())) return nullptr;
  // Each pixel is 4 bytes, so byte 4x+3 is the alpha of pixel x; setting it to 255 in every row
  // makes the whole picture opaque.
  if (picture.BitDepth < 24) {
    const int32_t w = picture.Image->Width();
    for (int32_t y = 0; y < picture.Image->Height(); ++y) {
      auto* p = reinterpret_cast<uint8_t*>(picture.Image->pixelAt(0, y));
      for (int32_t x = 0; x < w; ++x) p[4 * x + 3] = 255;
    }
  }
  return std::move(picture.Image);
}

bool GetClipboardDibInfo(const IClipboard& AClipboard, int32_t& AWidth, int32_t& AHeight,
                         int32_t& ABitCount) {
  const std::optional<TClipBytes> v5 = AClipboard.Get(kClipFormatDibV5);
  if (!v5) return false;
  const std::optional<SDibInfo> info = ReadDibInfo(*v5);
  if (!info) return false;
  // The absolute value is taken in 64 bits so that INT32_MIN does not overflow. For example,
  // -2147483648 becomes 2147483648, which is clamped to 2147483647.
  AWidth = int32_t(std::min<int64_t>(std::abs(int64_t(info->Width)), INT32_MAX));
  AHeight = int32_t(std::min<int64_t>(std::abs(int64_t(info->Height)), INT32_MAX));
  ABitCount = info->BitCount;
  return true;
}

bool ClipboardHasDibV5(const IClipboard& AClipboard) {
  return AClipboard.Has(kClipFormatDibV5);
}

bool ClipboardHasText(const IClipboard& AClipboard) { return AClipboard.Has(kClipFormatText); }

bool GetClipboardLayerAttr(const IClipboard& AClipboard, SClipLayerAttr& AAttr) {
  const std::optional<TClipBytes> record = AClipboard.Get(kClipFormatLayerAttr);
  // The record is only decoded when the format holds bytes; otherwise the answer is false and
  // AAttr is left untouched.
  return record && ReadLayerAttrRecord(*record, AAttr);
}

bool GetClipboardTextLayer(const IClipboard& AClipboard, SBlkTextData& ARecord,
                           TFontList& AList) {
  const std::optional<TClipBytes> record = AClipboard.Get(kClipFormatTextLayerData);
  return record && ReadTextLayerRecord(*record, ARecord, AList);
}

bool GetClipboardClipBox(const IClipboard& AClipboard, sBox& ABox) {
  const std::optional<TClipBytes> record = AClipboard.Get(kClipFormatClipBox);
  return record && ReadClipBoxRecord(*record, ABox);
}

std::string GetClipboardText(const IClipboard& AClipboard) {
  const std::optional<TClipBytes> text = AClipboard.Get(kClipFormatText);
  if (!text) return {};
  // The bytes are copied unchanged, with no check that they are UTF-8.
  return std::string(text->begin(), text->end());
}
