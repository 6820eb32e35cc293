// The system clipboard as the document window uses it: a small seam
// (IClipboard) that the window system's clipboard implements (gui/docwindow
// on Qt's), and the operations on it that put and read pictures, layer
// attributes, text layers, the copied box and text.
//
// Every format is a MIME type. A copy puts one fresh set of formats
// (TClipSet), which replaces whatever the clipboard held. Pictures are read
// from the version-5 block first, then from the 24-bit or 32-bit block, then
// from any picture another program offers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/docwindow/clipBlocks.h"

// The formats.
inline constexpr std::string_view kClipFormatText = "text/plain";
inline constexpr std::string_view kClipFormatDib = "application/x-qr-dib";
inline constexpr std::string_view kClipFormatDibV5 = "application/x-qr-dibv5";
inline constexpr std::string_view kClipFormatLayerAttr = "application/x-qr-qrLayerAttr";
inline constexpr std::string_view kClipFormatTextLayerData = "application/x-qr-qrTextLayerData";
inline constexpr std::string_view kClipFormatClipBox = "application/x-qr-qrClipBox";
// Named for the program's other data; nothing is written or read under them.
inline constexpr std::string_view kClipFormatMaskAttr = "application/x-qr-qrMaskAttr";
inline constexpr std::string_view kClipFormatMaskData = "application/x-qr-qrMaskData";
inline constexpr std::string_view kClipFormatOptAttr = "application/x-qr-qrOptAttr";

// One set of formats for the clipboard, each format once (a later put
// replaces an earlier one), kept in the order put.
class TClipSet {
 public:
  void Put(std::string_view AFormat, TClipBytes ABytes);
  [[nodiscard]] bool Has(std::string_view AFormat) const;
  [[nodiscard]] const TClipBytes* Find(std::string_view AFormat) const;
  [[nodiscard]] const std::vector<std::pair<std::string, TClipBytes>>& Formats() const {
    return FFormats;
  }
  [[nodiscard]] bool Empty() const { return FFormats.empty(); }

 private:
  std::vector<std::pair<std::string, TClipBytes>> FFormats;
};

// A picture another program put on the clipboard, as 32-bit pixels with
// straight alpha, and the bits per pixel it was offered with.
struct SClipPicture {
  std::unique_ptr<TMTC> Image;
  int32_t BitDepth = 32;
};

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // Replaces what the clipboard holds by the set (an empty set empties it);
  // false when the clipboard did not take it.
  virtual bool Put(TClipSet ASet) = 0;
  [[nodiscard]] virtual bool Has(std::string_view AFormat) const = 0;
  // The format's bytes; no value when it is not offered or holds no data.
  // Text (kClipFormatText) comes as UTF-8.
  [[nodiscard]] virtual std::optional<TClipBytes> Get(std::string_view AFormat) const = 0;
  // A picture offered in a form of the window system (another program's);
  // no image when there is none.
  [[nodiscard]] virtual SClipPicture GetPicture() const = 0;
};

// A window without a clipboard: nothing is taken, nothing offered.
class TNoClipboard final : public IClipboard {
 public:
  bool Put(TClipSet) override { return false; }
  [[nodiscard]] bool Has(std::string_view) const override { return false; }
  [[nodiscard]] std::optional<TClipBytes> Get(std::string_view) const override {
    return std::nullopt;
  }
  [[nodiscard]] SClipPicture GetPicture() const override { return {}; }
};

// A clipboard in memory: what tests and headless hosts use. A picture of
// another program is offered with SetPicture.
class TMemoryClipboard final : public IClipboard {
 public:
  bool Put(TClipSet ASet) override;
  [[nodiscard]] bool Has(std::string_view AFormat) const override;
  [[nodiscard]] std::optional<TClipBytes> Get(std::string_view AFormat) const override;
  [[nodiscard]] SClipPicture GetPicture() const override;

  // Another program's picture (a copy is kept), replacing the content.
  void SetPicture(const TMTC& AImage, int32_t ABitDepth);
  // The set on the clipboard now.
  [[nodiscard]] const TClipSet& Content() const { return FSet; }
  // How many sets were put.
  [[nodiscard]] int32_t PutCount() const { return FPutCount; }

 private:
  TClipSet FSet;
  std::unique_ptr<TMTC> FPicture;
  int32_t FPictureDepth = 32;
  int32_t FPutCount = 0;
};

// ---- Adding to a set. Each answers whether the format was added.

// The box of the image (clipped to it) as the 24-bit block under
// kClipFormatDib and the version-5 block under kClipFormatDibV5 (the
// window system offers the latter to other programs as a picture). False, nothing added, for a box empty after clipping or
// no memory.
bool AddClipboardImage(TClipSet& ASet, const TMTC& AImage, const sBox& ABox);
// The box as the 24-bit or 32-bit block (ABits 24 or 32) under kClipFormatDib;
// a 32-bit block takes the pixels inside AOpaque as opaque.
bool AddClipboardDib(TClipSet& ASet, const TMTC& AImage, const sBox& ABox, int32_t ABits,
                     const sBox* AOpaque = nullptr);
bool AddClipboardLayerAttr(TClipSet& ASet, const CLayerData& ALayer, int32_t AIndex);
bool AddClipboardTextLayer(TClipSet& ASet, const CLayerData& ALayer);
bool AddClipboardClipBox(TClipSet& ASet, const sBox& ABox);
bool AddClipboardText(TClipSet& ASet, std::string_view AUtf8);

// ---- Writing. Each builds one fresh set of its formats and puts it, which
// replaces whatever the clipboard held; a set of several kinds is built with
// the Add functions above and put once. Each answers whether the clipboard
// took the set.

// A layer's copy: the box of the image (clipped to it) as the 24-bit and the
// version-5 blocks. A box empty after clipping or no memory empties the
// clipboard and answers false.
bool SetClipboardImage(IClipboard& AClipboard, const TMTC& AImage, const sBox& ABox);
// The merged picture's copy: the box as the 24-bit or the 32-bit block over
// white. A box empty after clipping or no memory answers false with the
// clipboard untouched.
bool SetClipboardDib24(IClipboard& AClipboard, const TMTC& AImage, const sBox& ABox);
bool SetClipboardDib32(IClipboard& AClipboard, const TMTC& AImage, const sBox& ABox);
// The layer's attribute record, at the layer's own index; false, the
// clipboard untouched, when it cannot be written.
bool SetClipboardLayerAttr(IClipboard& AClipboard, const CLayerData& ALayer);
// The text layer's record; false, the clipboard untouched, for a layer that
// is not a text layer or whose characters cannot be written.
bool SetClipboardTextLayer(IClipboard& AClipboard, const CLayerData& ALayer);
bool SetClipboardClipBox(IClipboard& AClipboard, const sBox& ABox);
// Whether a temporary clipboard file existed and was deleted: large pictures
// always go on the clipboard itself, so there never is one and the answer is
// false.
bool DeleteClipTempFile();

// ---- Reading

// The clipboard's picture as a new 32-bit image: the version-5 block, else the
// 24-bit or 32-bit block (its fourth bytes as alpha), else a picture of
// another program (one offered with fewer than 24 bits a pixel made opaque).
// Nullptr when none can be read.
[[nodiscard]] std::unique_ptr<TMTC> GetClipboardImage(const IClipboard& AClipboard);
// The version-5 block's width and height (absolute) and bit count.
[[nodiscard]] bool GetClipboardDibInfo(const IClipboard& AClipboard, int32_t& AWidth,
                                       int32_t& AHeight, int32_t& ABitCount);
[[nodiscard]] bool ClipboardHasDibV5(const IClipboard& AClipboard);
[[nodiscard]] bool ClipboardHasText(const IClipboard& AClipboard);
[[nodiscard]] bool GetClipboardLayerAttr(const IClipboard& AClipboard, SClipLayerAttr& AAttr);
[[nodiscard]] bool GetClipboardTextLayer(const IClipboard& AClipboard, SBlkTextData& ARecord,
                                         TFontList& AList);
[[nodiscard]] bool GetClipboardClipBox(const IClipboard& AClipboard, sBox& ABox);
// The clipboard's text (UTF-8); empty when there is none.
[[nodiscard]] std::string GetClipboardText(const IClipboard& AClipboard);
