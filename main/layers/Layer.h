// One layer of a document: its pixels (a tiled 32-bit image with four reduced
// levels on the same tile grid), its thumbnail, its attributes, its place in
// old-style groups and link groups, the data of a text layer, the pairing of
// the two markers that bound a layer set, and the per-layer undo records of
// the lowest paint level.
//
// Titles are UTF-8 throughout the document model.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "main/raster/geomRecords.h"
#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"
#include "main/raster/replayRandom.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/text/textData.h"

class CMaskData;
class CUndoMngr;

enum eLayerType : uint8_t { ltRaster, ltText, ltSetBegin, ltSetEnd, ltMax };

enum TLayerSheetColor : uint8_t {
  lscNone,
  lscRed,
  lscOrange,
  lscYellow,
  lscGreen,
  lscBlue,
  lscViolet,
  lscGray,
  lscCustomRGB
};

// The colour tag of a layer in the list; CustomSheetColor is used with
// lscCustomRGB.
struct TLayerSheetColorInfo {
  TLayerSheetColor SheetColor = lscNone;
  Cardinal CustomSheetColor = 0;
};

// The five text images of a text layer (the rendered text and four reduced
// levels); empty or holding exactly five images.
using TTextImageList = std::vector<std::unique_ptr<TMTC>>;

class CLayerData {
 public:
  // Number of levels: level 0 and four reduced ones.
  static constexpr int32_t kLevelCount = 5;
  // Tile edge of level 0; level k uses kLevel0Tile >> k.
  static constexpr int32_t kLevel0Tile = 32;
  static constexpr int32_t kMaxGroupLevel = 250;
  // Capacity of each list of the per-layer undo manager.
  static constexpr int32_t kLayerUndoMax = 8;

  // A layer without pixels (see createLayer); with withUndo it owns a
  // per-layer undo manager of 8 undo and 8 redo records.
  CLayerData(int32_t AIndex, bool withUndo);
  CLayerData(const CLayerData&) = delete;
  CLayerData& operator=(const CLayerData&) = delete;
  // A marker whose partner still exists clears the partner's link to it.
  ~CLayerData();

  // ---- Construction of the pixels.

  // Frees any previous images, then makes level 0 of width x height filled
  // with the mode's neutral colour, the four reduced levels, the thumbnail
  // and five empty text images. False, the layer left without images, when
  // an image cannot be made; the caller then frees the layer.
  [[nodiscard]] bool createLayer(int32_t width, int32_t height, TLayerMode mode,
                                 eLayerType layerType);
  // createLayer with src's level-0 size, mode and type, then copy (src) when
  // that succeeded. Returns the result of the first step.
  [[nodiscard]] bool createLayer(const CLayerData& src);
  // Hides the layer (mirrored), frees the levels, the thumbnail and the text
  // data and empties the per-layer undo records.
  void destroyLayer();

  // ---- Properties.

  [[nodiscard]] CBlockVMTC* Image() const { return FImages[0].get(); }
  [[nodiscard]] const std::string& Caption() const { return title; }
  void SetCaption(std::string ACaption) { title = std::move(ACaption); }
  [[nodiscard]] TMTC* Preview() const { return previewTC.get(); }
  [[nodiscard]] int32_t getIndex() const { return index; }
  [[nodiscard]] int32_t getUniqueID() const { return uniqueID; }
  [[nodiscard]] const SRand& DitherState() const { return dizRand; }
  [[nodiscard]] TLayerMode Mode() const { return FLayerMode; }
  [[nodiscard]] bool Visible() const { return FVisible; }
  [[nodiscard]] uint8_t Opacity() const { return FOpacity; }
  [[nodiscard]] bool MaskProtected() const { return FLockTransparent; }
  [[nodiscard]] bool isClipped() const { return FClipped; }
  [[nodiscard]] CLayerData* LayerSetPair() const { return FLayerSetPair; }
  // Not owned; the list pairs the two markers of a set.
  void SetLayerSetPair(CLayerData* APair) { FLayerSetPair = APair; }
  [[nodiscard]] eLayerType LayerType() const { return FLayerType; }
  [[nodiscard]] bool IsExpand() const { return FIsExpand; }
  [[nodiscard]] TFontList* textList() const { return FTextList.get(); }
  // Takes ownership of AList and hands the previous list back.
  std::unique_ptr<TFontList> setTextList(std::unique_ptr<TFontList> AList);
  [[nodiscard]] TFontList* textMaskList() const { return FTextMaskList.get(); }
  std::unique_ptr<TFontList> setTextMaskList(std::unique_ptr<TFontList> AList);
  [[nodiscard]] TPoint textDstPos() const { return FTextDstPos; }
  void setTextDstPos(TPoint APos) { FTextDstPos = APos; }
  [[nodiscard]] sBox textBox() const { return FTextBox; }
  void setTextBox(const sBox& ABox) { FTextBox = ABox; }
  [[nodiscard]] TPoint textBoxOrg() const { return TPoint{FTextBox.x, FTextBox.y}; }
  void setTextBoxOrg(TPoint APos) {
    FTextBox.x = APos.x;
    FTextBox.y = APos.y;
  }
  [[nodiscard]] const TLayerSheetColorInfo& SheetColorInfo() const { return FSheetColor; }
  [[nodiscard]] TLayerSheetColor SheetColor() const { return FSheetColor.SheetColor; }
  [[nodiscard]] Cardinal CustomSheetColor() const { return FSheetColor.CustomSheetColor; }
  [[nodiscard]] int32_t getLinkIndex() const { return linkIndex; }
  [[nodiscard]] int32_t getGroupLevel() const { return groupLevel; }

  // The fields the raster core's layer blits read (mode, opacity, dither),
  // with a copy of the layer's generator.
  [[nodiscard]] SLayerBlendInfo getBlendInfo() const;

  // ---- Attributes. The mirroring setters store the value and, when the
  // layer has a partner whose value differs, set the partner too.

  void SetVisible(bool AValue);
  // Modes beyond LM_PASSTHROUGH are stored as LM_PASSTHROUGH.
  void SetMode(TLayerMode AValue);
  void SetOpacity(uint8_t AValue);
  void SetLockTransparent(bool AValue);
  // Returns the value before the change.
  bool ChangeUnderLyrClip(bool AValue);
  void SetSheetColor(TLayerSheetColor ASheetColor, Cardinal ACustomColor);
  void SetLayerType(eLayerType AType);
  // The type only (ltText or ltRaster); the text data is left as it is.
  void setTextLayer(bool AValue);
  [[nodiscard]] bool isTextLayer() const { return FLayerType == ltText; }
  [[nodiscard]] bool isDrawable() const;
  // Stores min (level, 250) and returns it.
  int32_t setGroupLevel(int32_t ALevel);
  int32_t addGroupLevel(int32_t ADelta);
  void setLinkIndex(int32_t n) { linkIndex = n; }
  void unlink() { linkIndex = 0; }
  void ChangeExpand() { FIsExpand = !FIsExpand; }
  // Re-initialises the dither generator with the seed and the range [0, 255).
  void setDitherState(uint32_t ASeed);
  void __setIndex(int32_t n) { index = n; }
  void __setUniqueID(int32_t id) { uniqueID = id; }
  // The next identity of the process-wide counter.
  void newUniqueID();
  // The level image, resp. text image, with the level clamped to 0..4;
  // nullptr when it does not exist.
  [[nodiscard]] CBlockVMTC* GetImage(int32_t ALevel) const;
  [[nodiscard]] TMTC* GetTextImage(int32_t ALevel) const;

  // ---- Geometry.

  // The layer's paper rectangle: (-viewPos, size - viewPos) of level 0.
  [[nodiscard]] sRect getLayerRect() const;
  // The origin of level k: viewPos for raster layers and markers, minus the
  // text box's origin for text layers, divided by 2^k rounded away from zero.
  [[nodiscard]] TPoint GetMipmapOriginPos(int32_t ALevel) const;
  [[nodiscard]] int32_t GetMipmapOriginX(int32_t ALevel) const;
  [[nodiscard]] int32_t GetMipmapOriginY(int32_t ALevel) const;
  // True when the paper lies inside level 0; with correct viewPos is clamped
  // into the allowed range.
  bool checkViewPos(bool correct);
  // Moves the layer by offset on the paper; returns checkViewPos (false).
  bool moveParallel(TPoint offset);
  [[nodiscard]] bool hasExtendSize() const;
  // Level 0 to width x height, levels 1..4 to the halved sizes; the reduced
  // pixels are not recomputed.
  bool Resize(int32_t width, int32_t height);
  // Puts ANewImage in place of level 0 and hands the old one back.
  std::unique_ptr<CBlockVMTC> replaceImage(std::unique_ptr<CBlockVMTC> ANewImage);
  // A raster layer of the given size holding this layer's level 0 at offset;
  // nullptr on any failure.
  [[nodiscard]] std::unique_ptr<CLayerData> createResizeLayer(sSize ASize, TPoint AOffset) const;

  // ---- Thumbnail.

  bool resizePreview();
  bool resizePreview(int32_t maxWidth, int32_t maxHeight);
  void initPreview(bool transparent);
  void updatePreview();

  // ---- Copying.

  void copyAttr(const CLayerData& src, bool withTextData);
  [[nodiscard]] bool copy(const CLayerData& src);
  void copyTextImage(const CLayerData& src);
  void copyTo(TMTC& AImage) const;
  void copyTo(TMTC& AImage, const sBox& ABox) const;

  // ---- Pixels.

  // Blits the source box into level 0 at destPos and refreshes the reduced
  // levels of the destination box.
  bool bltFrom(const TMTC& src, TPoint& destPos, sBox& srcBox, Cardinal alpha);
  // Through a pixel function into one level; the reduced levels are left.
  bool bltFromEx(int32_t ALevel, const TMTC& src, TPoint& destPos, sBox& srcBox, Cardinal alpha,
                 fptrPixelPut4core fnPut);
  void clearImage();
  // Sets the alpha of every pixel of all five levels.
  void fillAlpha(uint8_t alpha);
  // Inverts the alpha of level 0 only.
  void notAlpha();

  // ---- Text layer.

  // Frees the text mask list; unless maskOnly also the text list and the text
  // images, and zeroes the anchor and the text box.
  void initTextParam(bool maskOnly);
  void makeTextImages();
  // The five text images of a text box in place of the layer's: level 0 the
  // box's sides rounded up to whole steps of 16 pixels, each further level
  // half the one above (no memory where a side reaches 0), all transparent
  // white. False, the layer's images as they were, when a side does not fit
  // the coordinate range or memory runs out.
  bool makeTextImages(const sBox& ABox);
  // Swaps the text image list; the caller owns what it gets back.
  TTextImageList replaceTextImages(TTextImageList AList);
  void moveText(int32_t dx, int32_t dy);
  // Text image k (1..4) from text image k - 1, alpha-weighted 2 x 2 averages.
  void updateTextImageMipmap();
  // Clears the five text images to transparent black and draws the text into
  // image 0 with the anchor at the anchor less the text box origin, then the
  // reduced images. False when the layer has no text images.
  bool redrawText();
  // Rescales a text layer's text by the two ratios: with AScaleFonts the
  // characters' point sizes (AHalve halving kerning and leading), then the
  // glyphs are built again from the fonts, the anchor scaled (rounded half
  // up), the text box laid out again at the new anchor and the text images
  // made anew at its size and drawn. Nothing for a missing or empty text
  // list. False, the layer left as it was, for a ratio that is not finite or
  // when the glyphs cannot be built.
  bool resizeText(bool AHalve, bool AScaleFonts, float ARatioY, float ARatioX);
  // Every character's colour inverted with alpha 255, the glyphs built again
  // from the fonts and the text redrawn. False for a layer that is not a text
  // layer, and, the layer left as it was, when the glyphs cannot be built.
  bool invertTextColor();
  // The first half of invertTextColor, made aside: a copy of the text list
  // with every colour inverted and the glyphs built. AList is nullptr for a
  // layer without characters (or not a text layer). False, AList nullptr,
  // when the glyphs cannot be built or memory runs out.
  [[nodiscard]] bool makeInvertedTextList(std::unique_ptr<TFontList>& AList) const;
  // The second half: the list makeInvertedTextList gave for this layer's
  // text (nullptr when it gave none) becomes the text, which is redrawn.
  // False for a layer that is not a text layer.
  bool invertTextColor(std::unique_ptr<TFontList> AInverted);

  // ---- Per-layer undo.

  [[nodiscard]] bool hasUndo() const { return undoMngr != nullptr; }
  void disposeUndo();
  void freeUndo();
  [[nodiscard]] bool canUndo() const;
  [[nodiscard]] bool canRedo() const;
  [[nodiscard]] uint64_t calcUndoMemSize() const;
  bool pushImageAll();
  bool pushImagePart(sBox& ABox);
  // Restores the last saved box into level 0 (and into view at the same
  // position when given) and returns it as a rectangle.
  bool doUndo(TMTC* view, sRect& ARect);
  bool doRedo(TMTC* view, sRect& ARect);
  [[nodiscard]] uint64_t calcMemSize() const;

  // ===========================================================================
  // Implemented in layerBlend.cpp: blending this layer into images and other
  // layers, and the refresh of the reduced levels. version is the document's
  // layer bind version; levels are clamped to 0..4.
  // ===========================================================================

  // Into an opaque image (the canvas colour shown).
  bool bltToEx(TMTC& ADst, int32_t ALevel, TPoint& ADstPos, sBox& ASrcBox, uint32_t version,
               Cardinal opacity) const;
  // Into an image with alpha (the canvas hidden).
  bool mixToEx(TMTC& ADst, int32_t ALevel, TPoint& ADstPos, sBox& ASrcBox, uint32_t version,
               Cardinal opacity) const;
  bool bltToEx_Before55(TMTC& ADst, int32_t ALevel, TPoint& ADstPos, sBox& ASrcBox,
                        Cardinal opacity) const;
  bool mixToEx_Before55(TMTC& ADst, int32_t ALevel, TPoint& ADstPos, sBox& ASrcBox,
                        uint32_t version, Cardinal opacity) const;

  // Merging: src's level 0 into this layer's level 0.
  bool mixWith(const CLayerData& src);
  bool mixWith(const CLayerData& src, TPoint& ADstPos, sBox& ASrcBox);
  bool bltWithEx(const CLayerData& src, TPoint& ADstPos, sBox& ASrcBox, uint32_t version);
  bool mixWithEx(const CLayerData& src, TPoint& ADstPos, sBox& ASrcBox, uint32_t version);
  bool mixWithEx_Before55(const CLayerData& src, TPoint& ADstPos, sBox& ASrcBox, uint32_t version);

  // Plain blits of level 0 through the raster core's layer blit.
  bool bltTo(TMTC& AImage, int32_t x, int32_t y) const;
  bool bltPartTo(TMTC& AImage, int32_t x, int32_t y, int32_t width, int32_t height) const;
  bool oldBltTo(TMTC& AImage, int32_t x, int32_t y) const;
  bool oldBltPartTo(TMTC& AImage, int32_t x, int32_t y, int32_t width, int32_t height) const;
  bool oldBltTo(CBlockVMTC& AImage, int32_t x, int32_t y) const;
  // Level 0 into an image with alpha, for the selection view images.
  bool mixToEx(TMTC& AImage, TPoint& ADstPos, sBox& ASrcBox, uint32_t version) const;
  bool mipmapMixToEx(TMTC& AImage, TPoint ADstPos, int32_t ALevel, uint32_t version) const;
  bool mipmapMixToEx(TMTC& AImage, int32_t ALevel, uint32_t version) const;
  bool mipmapMixToEx(TMTC& AImage, int32_t ALevel, uint32_t version, Cardinal parentAlpha) const;

  // Refresh of levels 1..4 for the whole layer or a level-0 region.
  void updateMipmapCaches();
  void updateMipmapCaches(const sRect& ARect);
  void updateMipmapCaches(const sBox& ABox);
  void updateMipmapCaches(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  // The bounding rectangle of the used pixels; false when nothing is found
  // or ARect is nullptr.
  bool findRect(sRect* ARect) const;
  // ===========================================================================
  // End of layerBlend.cpp.
  // ===========================================================================

  // ===========================================================================
  // Implemented in layer2Merge.cpp: the raster layers that merges start from.
  // Both hand back a new layer the caller owns, or nullptr (nothing left
  // behind) when it cannot be made.
  // ===========================================================================

  // A raster layer of ASize holding this layer with its opacity applied
  // (normal mode over transparency), shifted by AShift, opacity 255; the
  // reduced levels are left as they are. A raster source keeps its
  // attributes and text data and moves its viewPos by AShift; a text source
  // puts its text image 0 at AShift + the text box origin, keeps its
  // attributes but no text data, and gets viewPos AShift; a marker gives an
  // empty layer of its mode.
  [[nodiscard]] std::unique_ptr<CLayerData> getBindBaseLayer(sSize ASize, TPoint AShift) const;
  // A text layer's text image 0 as a raster layer covering the paper and the
  // text box, with the layer's attributes; nullptr for any other layer.
  [[nodiscard]] std::unique_ptr<CLayerData> getRasterizeLayer() const;
  // ===========================================================================
  // End of layer2Merge.cpp.
  // ===========================================================================

  // ===========================================================================
  // Implemented in LayerRegion.cpp: a mirrored or turned region of a source
  // layer written into this layer, for flips and turns of several layers at
  // once. Rectangles are paper rectangles (right and bottom exclusive); paper
  // point p is layer pixel p + viewPos of the layer concerned, each layer
  // with its own viewPos. The source and this layer must be two layers.
  // Exactly the pixels of destRect that the mirrored or turned source region
  // covers are written (and only those inside this layer's image); a source
  // pixel beyond the source image gives $00FFFFFF. Afterwards the uniform
  // tiles of level 0 are released; the reduced levels and the thumbnail are
  // left to the caller. The Boolean forms answer whether the region was
  // written: false when nothing of it remains after clipping, when a tile
  // could not be committed, or when a scratch image is too small.
  // ===========================================================================

  // Column x mirrored inside area goes to area.x0 + area.x1 - 1 - x; only the
  // part of sourceRect inside area takes part. temp is scratch, at least as
  // wide as area and one tile (32) high.
  bool flipRegionHorizontally(const CLayerData& source, TMTC& temp, const sRect& sourceRect,
                              const sRect& destRect, const sRect& area);
  // Row y goes to area.y0 + area.y1 - 1 - y; temp at least one tile wide and
  // as high as area.
  bool flipRegionVertically(const CLayerData& source, TMTC& temp, const sRect& sourceRect,
                            const sRect& destRect, const sRect& area);
  // Over layerRect (the source's used rectangle: source pixels outside it
  // count as empty) this layer receives the unselected part of the source in
  // place (alpha scaled by 255 - mask), then the selected part (alpha scaled
  // by the mask) mirrored inside maskRect is blended over it in normal mode.
  // A mask without an image or an empty maskRect selects nothing. temp and
  // channel are scratch, at least as wide as the union of layerRect and
  // maskRect and one tile high (for the vertical form: that high and one tile
  // wide).
  bool flipRegionHorizontallyInMask(const CLayerData& source, const CMaskData& mask, TMTC& temp,
                                    TChannel& channel, const sRect& layerRect,
                                    const sRect& maskRect);
  bool flipRegionVerticallyInMask(const CLayerData& source, const CMaskData& mask, TMTC& temp,
                                  TChannel& channel, const sRect& layerRect,
                                  const sRect& maskRect);
  // sourceRect turned clockwise with its top-left corner at destRect's: this
  // layer's (destRect.x0 + i, destRect.y0 + j) takes the source's
  // (sourceRect.x0 + j, sourceRect.y1 - 1 - i), raw.
  void rotateRegion90(const CLayerData& source, const sRect& sourceRect, const sRect& destRect);
  // (destRect.x0 + i, destRect.y0 + j) takes (sourceRect.x1 - 1 - i,
  // sourceRect.y1 - 1 - j).
  bool rotateRegion180(const CLayerData& source, const sRect& sourceRect, const sRect& destRect);
  // Counter-clockwise: (destRect.x0 + i, destRect.y0 + j) takes
  // (sourceRect.x1 - 1 - j, sourceRect.y0 + i).
  void rotateRegion270(const CLayerData& source, const sRect& sourceRect, const sRect& destRect);
  // ===========================================================================
  // End of LayerRegion.cpp.
  // ===========================================================================

  // Plain fields, read and written by the list, the document and the file
  // code.
  std::string title;
  // The paper origin in layer coordinates: layer pixel (x + viewPos.x,
  // y + viewPos.y) lies under paper pixel (x, y).
  TPoint viewPos{0, 0};
  // The paper size the layer was made for.
  sSize viewSize{0, 0};
  bool ditherEnable = false;
  uint8_t dither = 255;

 private:
  // createLayer after destroyLayer; false at the first step that fails.
  bool buildLayer(int32_t width, int32_t height, TLayerMode mode, eLayerType layerType);
  // Resizes levels 1..4 to the halved sizes of the level above.
  bool resizeReducedLevels();
  void freeImages();
  // The shared bodies of the region flips and turns (LayerRegion.cpp).
  bool flipRegion(const CLayerData& source, TMTC& temp, const sRect& sourceRect,
                  const sRect& destRect, const sRect& area, bool horizontal);
  bool flipRegionInMask(const CLayerData& source, const CMaskData& mask, TMTC& temp,
                        TChannel& channel, const sRect& layerRect, const sRect& maskRect,
                        bool horizontal);
  bool rotateRegionQuarter(const CLayerData& source, const sRect& sourceRect,
                           const sRect& destRect, bool clockwise);

  int32_t index;
  int32_t uniqueID;
  std::array<std::unique_ptr<CBlockVMTC>, kLevelCount> FImages;
  TLayerMode FLayerMode = LM_MUL;
  bool FVisible = false;
  uint8_t FOpacity = 255;
  bool FLockTransparent = false;
  SRand dizRand{};
  int32_t groupLevel = 0;
  int32_t linkIndex = 0;
  std::unique_ptr<TMTC> previewTC;
  std::unique_ptr<CUndoMngr> undoMngr;
  eLayerType FLayerType = ltRaster;
  bool FIsExpand = true;
  CLayerData* FLayerSetPair = nullptr;
  bool FClipped = false;
  std::unique_ptr<TFontList> FTextList;
  std::unique_ptr<TFontList> FTextMaskList;
  TPoint FTextDstPos{0, 0};
  sBox FTextBox{};
  TTextImageList FTextImages;
  TLayerSheetColorInfo FSheetColor;
};
