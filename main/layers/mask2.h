// Selection masks: the mask record CMaskData and the document's mask list
// CMaskMngr with every operation that builds, combines, inverts, binds, cuts,
// shrinks and rescales masks; the mask resampler CScaleMaskImage; the mirror
// functions used by the flips of selected layers.
//
// A mask is a tiled 8-bit image (0 not selected, 255 fully selected) with four
// reduced levels on the same tile grid, a thumbnail, a title and an offset to
// the paper. It is not tied to the paper's size: it may be smaller, larger or
// placed partly outside. Paper pixels it does not cover are not selected.
//
// viewPos is the paper origin in mask coordinates: mask pixel
// (x + viewPos.x, y + viewPos.y) covers paper pixel (x, y), so the mask's
// rectangle on the paper is (-viewPos.x, -viewPos.y, width - viewPos.x,
// height - viewPos.y), right and bottom exclusive.
//
// Nothing here records events or undo. Titles are UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "main/raster/geomRecords.h"
#include "main/raster/imkit.h"
#include "main/raster/ttc.h"
#include "main/raster/vch.h"

class CBlockVMTC;
class TChannel;
class TMTC;

// Where a mask list reads the size of its paper, which changes with the
// document's resizes and resolution changes: the document that owns the list.
// The layer model knows the document only through this.
class IPaperSizeSource {
 public:
  virtual ~IPaperSizeSource() = default;
  [[nodiscard]] virtual const sSize& PaperSize() const = 0;
};

// How a new selection meets the current mask.
enum eMaskAddType : int32_t { matNew = 0, matAdd = 1, matSub = 2, matAnd = 3 };

// What a layer-to-mask conversion reads: brightness or alpha.
enum eMaskLayerConv : int32_t { mlcValue = 0, mlcMask = 1 };

// The menu caption of an add type; an empty string for any other value.
void GetMaskAddCaption(int32_t addType, std::string& text);

class CMaskData {
 public:
  // Level 0 and four reduced levels.
  static constexpr int32_t kLevelCount = 5;
  // Tile edge of level 0; level k uses kLevel0Tile >> k, so every level has
  // the tile grid of level 0.
  static constexpr int32_t kLevel0Tile = 64;

  // An empty mask: no image, a 1 x 1 thumbnail, a new uniqueID, viewPos
  // (0, 0), no title.
  explicit CMaskData(int32_t AIndex);
  // A mask of width x height (see createMask), every value 0.
  CMaskData(int32_t AIndex, int32_t AWidth, int32_t AHeight);
  // A deep copy: every level tile for tile, the thumbnail, index, viewPos and
  // title; a new uniqueID. An empty source gives an empty copy. nullptr when
  // a level or the thumbnail cannot be copied completely.
  [[nodiscard]] static std::unique_ptr<CMaskData> Clone(const CMaskData& src);
  // The same copy; a constructor has no result to fail with, so it throws
  // std::bad_alloc where Clone gives nullptr.
  explicit CMaskData(const CMaskData& src);
  CMaskData& operator=(const CMaskData&) = delete;
  ~CMaskData();

  // ---- Properties.

  [[nodiscard]] const std::string& Caption() const { return title; }
  void SetCaption(std::string ACaption) { title = std::move(ACaption); }
  [[nodiscard]] int32_t getIndex() const { return index; }
  [[nodiscard]] int32_t getUniqueID() const { return uniqueID; }
  // Level 0; nullptr for an empty mask.
  [[nodiscard]] CBlockVCH* Image() const { return maskTC; }
  [[nodiscard]] TTC& Preview() { return previewTC; }
  [[nodiscard]] const TTC& Preview() const { return previewTC; }

  // ---- Building.

  // Frees the levels and builds a fresh level 0 of width x height with its
  // four reduced levels, every tile uncommitted with value 0. Returns hasMask.
  // A size that is not positive leaves the mask empty; an image that cannot
  // be had warns "CMaskData::createMask: exception!" and leaves it empty.
  bool createMask(int32_t width, int32_t height);
  // createMask of the image's size, then level 0 from the image's brightness
  // (inverted with invert) or its alpha, uniform tiles freed, levels rebuilt.
  // The plain-image forms (text layers) write the image at (0, 0). Result:
  // whether the mask was created.
  bool createMaskFromValue(const CBlockVMTC& image, bool invert);
  bool createMaskFromValue(const TMTC& image, bool invert);
  bool createMaskFromLayerMask(const CBlockVMTC& image);
  bool createMaskFromLayerMask(const TMTC& image);
  // The forms older records replay: the plain-image forms write the image at
  // position inside a mask of the image's own size.
  bool createMaskFromValueBefore5507(const CBlockVMTC& image, bool invert);
  bool createMaskFromValueBefore5507(const TMTC& image, const TPoint& position, bool invert);
  bool createMaskFromLayerMaskBefore5507(const CBlockVMTC& image);
  bool createMaskFromLayerMaskBefore5507(const TMTC& image, const TPoint& position);

  // ---- Queries.

  // Level 0 exists and is enabled.
  [[nodiscard]] bool hasMask() const;
  // The same, false for a null mask.
  [[nodiscard]] static bool hasMask(const CMaskData* mask) {
    return mask != nullptr && mask->hasMask();
  }
  // The mask's rectangle on the paper; an empty mask has width and height 0.
  void getMaskRect(sRect& r) const;
  // The tight rectangle of the non-zero values on the paper; false when there
  // is no image or no such value.
  bool getMaskEnbRect(sRect& r) const;
  // The rectangle of the committed tiles (right and bottom limited to the
  // image) on the paper; false when there is no image or no committed tile.
  bool getMaskEnbBlkRect(sRect& r) const;
  // The value at paper pixel (x, y); -1 outside the mask image (or without
  // one).
  [[nodiscard]] int32_t getMaskValue(int32_t x, int32_t y) const;
  // The value at a point of a level's paper coordinates; 0 for a level
  // outside 0..4 and for a point outside that level's image.
  [[nodiscard]] int32_t getMaskValue(int32_t x, int32_t y, int32_t level) const;
  // a scaled by the value m at mask pixel (x, y): a * m * 32897 >> 23; 0
  // outside the mask image. An uncommitted tile gives its background as m.
  [[nodiscard]] uint32_t effectMask(int32_t x, int32_t y, uint32_t a) const;
  // The same without the bounds test: the caller guarantees the point lies
  // in the mask image.
  [[nodiscard]] uint32_t effectMaskNC(int32_t x, int32_t y, uint32_t a) const;
  // The level image; nullptr outside 0..4 and for an empty mask.
  [[nodiscard]] CBlockVCH* GetMipmap(int32_t level) const;
  // The paper origin at a level (clamped to 0..4): viewPos divided by 2^level
  // rounded away from zero.
  [[nodiscard]] int32_t getViewX(int32_t level) const;
  [[nodiscard]] int32_t getViewY(int32_t level) const;
  [[nodiscard]] TPoint getViewPos(int32_t level) const;
  // Bytes of committed tile memory over the five levels.
  [[nodiscard]] uint64_t calcMemSize() const;

  void __setIndex(int32_t n) { index = n; }
  void __setUniqueID(int32_t id) { uniqueID = id; }

  // ---- Levels and thumbnail.

  // Rebuilds levels 1 to 4 from level 0, tile for tile; uniform tiles stay
  // uncommitted at every level. Returns hasMask.
  bool updateMipmap();
  // makePreview with the mask list's preview limit for both sides.
  bool makePreview(int32_t paperWidth, int32_t paperHeight);
  // resizePreview, then updatePreview when that succeeded.
  bool makePreview(int32_t paperWidth, int32_t paperHeight, int32_t maxWidth, int32_t maxHeight);
  // Gives the thumbnail the paper's aspect inside maxWidth x maxHeight: for a
  // paper wider than high maxWidth x max(1, paperHeight * maxWidth div
  // paperWidth), otherwise max(1, paperWidth * maxHeight div paperHeight) x
  // maxHeight. True at once when it has that size, else it is resized and
  // filled with 0. False for a paper or limit that is not positive.
  bool resizePreview(int32_t paperWidth, int32_t paperHeight, int32_t maxWidth, int32_t maxHeight);
  // Redraws the thumbnail from the smallest level still at least as wide as
  // the thumbnail; nothing without an image.
  void updatePreview(int32_t paperWidth, int32_t paperHeight);

  // ---- Writing the mask into images.

  // Every alpha of the layer image (whose rectangle on the paper is
  // layerRect) becomes 0, colours kept; then, with an image, every pixel the
  // mask covers takes the mask value as its alpha. True without an image;
  // false when the mask and the layer image do not overlap.
  bool copyTo(CBlockVMTC& layerImage, const sRect& layerRect) const;
  // Within the mask's rectangle on the paper, each alpha of the paper image
  // becomes alpha * m div 255. True at once without an image.
  bool effectTo(TMTC& image) const;

  // The paper origin in mask coordinates.
  TPoint viewPos{0, 0};

 private:
  int32_t index;
  int32_t uniqueID;
  // Level 0, an alias of FMasks[0]; nullptr for an empty mask.
  CBlockVCH* maskTC = nullptr;
  // Empty, or exactly kLevelCount levels.
  std::vector<std::unique_ptr<CBlockVCH>> FMasks;
  TTC previewTC;
  std::string title;

  struct CopyHeader {};
  // viewPos, index and title of src, a new uniqueID; no levels, no thumbnail.
  CMaskData(const CMaskData& src, CopyHeader);
  // The thumbnail and the levels of src; false when they cannot be copied
  // completely.
  [[nodiscard]] bool copyContent(const CMaskData& src);
  void freeLevels();
};

// The mask list of a document: masks in order, one of them current. The list
// owns its masks; a mask handed back by a replacing, removing or binding
// operation (an `old` out-parameter, or a result) belongs to the caller.
// Operations that take a mask (std::unique_ptr&&) move from it only when they
// succeed; after a failure the caller still owns it.
class CMaskMngr {
 public:
  // The owner's paper size is read through owner (nullptr: a paper of 0 x 0,
  // on which no rescaling can be done). A new list holds one empty mask titled
  // "マスク1", current.
  CMaskMngr(IPaperSizeSource* owner, int32_t capacity);
  CMaskMngr(const CMaskMngr&) = delete;
  CMaskMngr& operator=(const CMaskMngr&) = delete;
  ~CMaskMngr();

  // ---- Properties.

  [[nodiscard]] int32_t ActiveIndex() const { return curIndex; }
  [[nodiscard]] int32_t getCurIndex() const { return curIndex; }
  [[nodiscard]] int32_t TotalNumber() const { return totalNum; }
  void SetTotalNumber(int32_t n) { totalNum = n; }
  [[nodiscard]] IPaperSizeSource* getOwnerObj() const { return ownerObj; }

  // ---- The list.

  [[nodiscard]] int32_t getMaskCount() const { return int32_t(FList.size()); }
  [[nodiscard]] int32_t getMaxIndex() const { return getMaskCount() - 1; }
  [[nodiscard]] bool chkIndex(int32_t i) const { return i >= 0 && i < getMaskCount(); }
  // nullptr out of range.
  [[nodiscard]] CMaskData* getMask(int32_t i) const;
  [[nodiscard]] CMaskData* getActiveMask() const { return getMask(curIndex); }
  // A mask object exists at i.
  [[nodiscard]] bool hasMask(int32_t i) const { return getMask(i) != nullptr; }
  [[nodiscard]] bool hasActiveMask() const { return hasMask(curIndex); }
  // The list holds at least one mask object.
  [[nodiscard]] bool hasMask() const;
  // The highest index of a mask with an image; -1 when none has one.
  [[nodiscard]] int32_t findLastIndexMaskImage() const;
  [[nodiscard]] uint64_t calcMemSize() const;
  // index < 0 means the current mask: it has an image and reaches beyond a
  // paper of paperSize.
  [[nodiscard]] bool hasExtendSize(int32_t index, const sSize& paperSize) const;
  // The mask's rectangle on the paper; true only when the mask has an image
  // and the rectangle lies wholly inside the owner's paper.
  bool getMaskRect(const CMaskData* mask, sRect& r) const;
  // Whether the mask has an image reaching outside the owner's paper: what
  // cutting outside or shrinking has to work on.
  [[nodiscard]] bool reachesOutside(const CMaskData* mask) const;
  // The union of the rectangles of the masks with an image; returns their
  // number (r untouched when 0).
  int32_t findMaxRect(sRect& r) const;

  // ---- Captions and the current index.

  // When a mask exists at index: totalNum += step and its title becomes
  // "マスク" followed by totalNum. Returns whether it existed.
  bool setDefaultCaption(int32_t index, int32_t step);
  // Sets totalNum; returns the old value.
  int32_t resetTotalNum(int32_t value);
  // i equal to the count appends an empty untitled mask first; then i becomes
  // current when it is a valid index. Returns curIndex.
  int32_t setCurIndex(int32_t i);
  // A current index past the end becomes the last index (-1 when empty).
  void chkCurIndex();
  // Every mask's index becomes its position.
  void renumberIndex();

  // ---- Plain list changes.

  // Inserts before a valid i or appends when i equals the count; returns i,
  // or -1 (nothing inserted, the caller keeps the mask).
  int32_t insertAt(int32_t i, std::unique_ptr<CMaskData>&& mask);
  // Puts the mask at a valid i and returns the mask it displaced; for any
  // other i appends it and returns nullptr.
  std::unique_ptr<CMaskData> replaceAt(int32_t i, std::unique_ptr<CMaskData>&& mask);
  // Takes the mask at i out (nullptr for an invalid i).
  std::unique_ptr<CMaskData> removeAt(int32_t i);
  // Frees the mask at i.
  void deleteAt(int32_t i);
  // Deletes every mask, then chkCurIndex; returns the former count.
  int32_t deleteAll();

  // ---- Mask operations of the list. An index below 0 means curIndex; each
  // renumbers the list.

  // Inserts an empty mask at i titled by setDefaultCaption (i, 1); returns
  // its index, -1 when nothing was inserted.
  int32_t insertMask(int32_t i);
  // Inserts the given mask; returns its index or -1.
  int32_t insertMask(int32_t i, std::unique_ptr<CMaskData>&& mask);
  // Inserts a mask combined from a channel (createMask) at i; returns its
  // index or -1.
  int32_t insertMask(int32_t i, const TChannel& channel, const sSize& size, const TPoint& offset,
                     eMaskAddType addType);
  // A deep copy of mask i (same title) inserted at i: the copy takes i, the
  // source moves to i + 1. Returns i or -1.
  int32_t duplicateMask(int32_t i);
  // Moves the mask at from to to when both are valid and differ; returns to,
  // else -1.
  int32_t moveMask(int32_t to, int32_t from);
  // Takes the mask out and hands it back; chkCurIndex. False for an invalid
  // i.
  bool removeMask(int32_t i, std::unique_ptr<CMaskData>& old);
  // An empty mask with the old title takes the place of mask i, which is
  // handed back. False for an invalid i.
  bool deleteMask(int32_t i, std::unique_ptr<CMaskData>& old);
  // Puts the mask at i (replaceAt) and hands back the one it displaced;
  // chkCurIndex. False, nothing changed, without a mask.
  bool replaceMask(int32_t i, std::unique_ptr<CMaskData>&& mask, std::unique_ptr<CMaskData>& old);
  // A deep copy of mask src replaces mask dst, which is handed back. False
  // unless both are valid and the copy could be made.
  bool copyMask(int32_t dst, int32_t src, std::unique_ptr<CMaskData>& old);

  // ---- Combining a channel with a mask.

  // Mask i combined with the channel by addType as a new mask, its levels
  // rebuilt and thumbnail made; the list does not change. The channel's box
  // (0, 0, size) is used; its paper origin lies at offset in channel
  // coordinates. nullptr when nothing could be built:
  // - matNew: the channel alone, viewPos = offset.
  // - matAdd: the union of the rectangles, max (c, m); matNew when mask i is
  //   absent or empty.
  // - matSub: mask i's rectangle, min (m, 255 - c); nullptr without mask i.
  // - matAnd: the union of the rectangles, c * m * 32897 >> 23 inside mask
  //   i's rectangle and 0 elsewhere; nullptr without mask i.
  // Mask i itself is only read.
  std::unique_ptr<CMaskData> createMask(int32_t i, const TChannel& channel, const sSize& size,
                                        const TPoint& offset, eMaskAddType addType) const;
  // createMask, then the result replaces the valid mask i and takes its
  // title; the displaced mask is handed back. After matAdd the new mask is
  // shrunk (shrinkSize). Returns whether a mask was built.
  bool replaceMask(int32_t i, const TChannel& channel, const sSize& size, const TPoint& offset,
                   std::unique_ptr<CMaskData>& old, eMaskAddType addType);

  // ---- Inverting, binding, cutting, shrinking.

  // Inverts mask i in place (every value v becomes 255 - v), frees its
  // uniform tiles and rebuilds its levels. False without an image.
  bool invertMask(int32_t i);
  // A mask inside the paper is inverted in place (old stays empty). A mask
  // reaching outside is enlarged to cover the paper too (makeExtendMask),
  // the enlarged copy inverted and put in its place; the former mask is
  // handed back. False for an invalid index, a mask without an image or a
  // failed enlargement (the mask unchanged).
  bool invertMaskEx(int32_t i, std::unique_ptr<CMaskData>& old);
  // A copy of mask over the union of the paper and the mask's rectangle,
  // viewPos = minus the union's top-left corner, the old title. False, with
  // the warning "makeExtendMask: exception!", when it cannot be built.
  bool makeExtendMask(const CMaskData& mask, std::unique_ptr<CMaskData>& newMask) const;
  // Mask src bound into mask dst. With an add type other than matNew and a
  // dst that has an image: src combined into dst by createMask, the result
  // replaces dst with dst's title. Otherwise matSub and matAnd change nothing
  // (false), and matNew, or matAdd into an empty dst, put a copy of src with
  // dst's title in dst's place. The displaced mask is handed back. False
  // unless src has an image and dst is valid.
  bool bindMask(int32_t dst, int32_t src, std::unique_ptr<CMaskData>& old, eMaskAddType addType);
  // A mask reaching outside the paper replaced by a paper-sized mask
  // (viewPos (0, 0)) holding its part over the paper; the old mask handed
  // back. False for a mask without an image or lying inside the paper.
  bool cutOutside(int32_t i, std::unique_ptr<CMaskData>& old);
  bool cutOutside(int32_t i);
  // A mask reaching outside the paper cut down to its non-zero area, but
  // never below the paper's size: the new mask starts at the non-zero area's
  // top-left corner and is max (paper, area) wide and high. A mask with no
  // non-zero value is cut outside instead. False for a mask without an image
  // or lying inside the paper.
  bool shrinkSize(int32_t i, std::unique_ptr<CMaskData>& old);
  // The same, freeing the displaced mask.
  bool shrinkSize(int32_t i);

  // ---- Thumbnails.

  // makePreview of the mask for the owner's paper and the preview limit;
  // false for nullptr.
  bool updatePreview(CMaskData* mask) const;
  bool updatePreview() const;
  void updatePreviewAll() const;

  // The current mask's value at a point of a level; 0 without an image.
  [[nodiscard]] int32_t getMaskValue(int32_t x, int32_t y, int32_t level) const;

  // ---- Rescaling for a change of the document's resolution.

  // A copy of mask i scaled from the owner's paper to newPaperSize, method 1
  // (area-average reduction, FilterSmallenHQ) or 2 (scaleMaskImage): with
  // rx = round (new width / paper width * 65536) and ry likewise, the size is
  // (rx * width) >> 16 by (ry * height) >> 16 and viewPos (viewPos * r) >> 16
  // (rounded towards minus infinity). An empty mask, or one that scales to
  // nothing, gives an empty mask with the same title. nullptr for another
  // method, a missing mask, a paper or new paper that is not positive, or a
  // failure.
  std::unique_ptr<CMaskData> makeResizeMask(int32_t i, const sSize& newPaperSize,
                                            int32_t method) const;
  std::unique_ptr<CMaskData> makeResizeMaskOld(int32_t i, const sSize& newPaperSize) const {
    return makeResizeMask(i, newPaperSize, 1);
  }
  std::unique_ptr<CMaskData> makeResizeMaskHQ(int32_t i, const sSize& newPaperSize) const {
    return makeResizeMask(i, newPaperSize, 2);
  }
  // Every mask replaced in turn by its rescaled copy; false at the first mask
  // that cannot be built (those already replaced stay replaced).
  bool changeResolutionOld(const sSize& newPaperSize);
  bool changeResolutionHQ(const sSize& newPaperSize);
  // A new list (same owner) holding the rescaled copy of every mask in order,
  // with the same current index; this list is untouched. nullptr, with
  // "makeZoomMask: Exception!" on the debugger output, when any mask cannot be
  // built.
  std::unique_ptr<CMaskMngr> makeZoomMaskOld(const sSize& newPaperSize) const;
  std::unique_ptr<CMaskMngr> makeZoomMaskHQ(const sSize& newPaperSize) const;

 private:
  std::vector<std::unique_ptr<CMaskData>> FList;
  IPaperSizeSource* ownerObj;
  int32_t curIndex;
  int32_t totalNum;

  [[nodiscard]] sSize paperSize() const;
  std::unique_ptr<CMaskData> createNewMask(const TChannel& channel, const sSize& size,
                                           const TPoint& offset) const;
  std::unique_ptr<CMaskData> createAddMask(int32_t i, const TChannel& channel, const sSize& size,
                                           const TPoint& offset) const;
  std::unique_ptr<CMaskData> createSubMask(int32_t i, const TChannel& channel, const sSize& size,
                                           const TPoint& offset) const;
  std::unique_ptr<CMaskData> createAndMask(int32_t i, const TChannel& channel, const sSize& size,
                                           const TPoint& offset) const;
  bool replaceByPlacedCopy(int32_t i, const sSize& size, const TPoint& viewPos,
                           std::unique_ptr<CMaskData>& old);
  bool changeResolution(const sSize& newPaperSize, int32_t method);
  std::unique_ptr<CMaskMngr> makeZoomMask(const sSize& newPaperSize, int32_t method) const;
};

// The mask resampler: CScaleImage's 8-bit kernels between two tiled masks.
// Reading the source never commits its tiles (an uncommitted tile gives its
// background); a destination tile is committed on first access.
class CScaleMaskImage : public CScaleImage8 {
 public:
  const CBlockVCH* srcImg;
  CBlockVCH* dstImg;

  CScaleMaskImage(const CBlockVCH& src, CBlockVCH& dst);

  const uint8_t* SeekSrc(int32_t x, int32_t y) override;
  void* SeekDst(int32_t x, int32_t y) override;

 private:
  // What SeekSrc hands out for a point of an uncommitted tile; the kernels
  // read it before the next call.
  uint8_t FSrcBackground = 0;
};

// The whole of source scaled into the whole of destination, then the
// destination's uniform tiles freed. False when the scaler refused.
bool scaleMaskImage(const CBlockVCH& source, CBlockVCH& destination);

// The non-zero area rect (source's, on the paper) of source mirrored about its
// own centre line into destination (a mask of the same size and viewPos),
// through band: for flipMaskAreaLR a channel at least rect's width wide and
// one source tile high, taking one tile row at a time; for flipMaskAreaTB one
// tile wide and rect's height high, one tile column at a time. The
// destination's uniform tiles are freed at the end. False, nothing written,
// when either mask has no image, the band is too small or rect lies outside
// the source.
bool flipMaskAreaLR(CMaskData& destination, const CMaskData& source, TChannel& band,
                    const sRect& rect);
bool flipMaskAreaTB(CMaskData& destination, const CMaskData& source, TChannel& band,
                    const sRect& rect);
