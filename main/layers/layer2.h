// The layer stack of one document: the ordered list of layers (index 0 at the
// bottom), the active index, the counters behind default captions, and every
// structural rule of the stack: layer sets as pairs of markers, clipping
// groups, old-style groups by group level, link groups, and the mapping
// between the stack and the rows of the layer list view.
//
// Structure of layer sets: a set is a begin marker (ltSetBegin), its members
// and an end marker (ltSetEnd) above them, paired through LayerSetPair. Sets
// nest properly. The end marker stands for the set (title, colour tag,
// expansion); the begin marker is titled "</Layer Set>" and is never a row of
// the list view. The active layer is never a begin marker.
//
// Insertion, removal and moves do not shift the active index; callers
// activate the layer they mean afterwards. Titles are UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/undoCmd.h"
#include "main/raster/cellBits.h"
#include "main/raster/dynArray.h"
#include "main/raster/geomRecords.h"
#include "main/raster/layerMode.h"

class CUndoMngrEx;

// Layers outside any stack: a set taken out of a stack, or the layers an undo
// record keeps. Owning.
using CLayerList = std::vector<std::unique_ptr<CLayerData>>;

class CLayerMngr {
 public:
  // Most layers one stack accepts.
  static constexpr int32_t kLayerLimit = 10000;
  // Highest old-style group level canGroupIn still raises.
  static constexpr int32_t kGroupInLevelLimit = 249;
  static constexpr const char* kSetBeginTitle = "</Layer Set>";

  // An empty list with room for capacity layers (the document passes 24).
  explicit CLayerMngr(int32_t capacity);
  CLayerMngr(const CLayerMngr&) = delete;
  CLayerMngr& operator=(const CLayerMngr&) = delete;
  // Frees every layer.
  ~CLayerMngr();

  // ---- Properties.

  [[nodiscard]] int32_t TotalNumber() const { return totalNum; }
  void SetTotalNumber(int32_t n) { totalNum = n; }
  [[nodiscard]] int32_t TotalLayerSet() const { return FTotalLayerset; }
  void SetTotalLayerSet(int32_t n) { FTotalLayerset = n; }
  [[nodiscard]] int32_t ActiveLayer() const { return FActiveIndex; }
  [[nodiscard]] int32_t getCurIndex() const { return FActiveIndex; }
  [[nodiscard]] int32_t MaxLayerIndex() const { return getMaxIndex(); }
  [[nodiscard]] sSize PaperSize() const { return wholeSize; }
  [[nodiscard]] sSize PreviewSize() const { return prevSize; }
  void SetPreviewSize(sSize ASize) { prevSize = ASize; }

  // ---- Paper size and access.

  void setPaperSize(int32_t w, int32_t h);
  // The layer at index; nullptr for an invalid index.
  [[nodiscard]] CLayerData* getLayer(int32_t index) const;
  [[nodiscard]] int32_t getLayerCount() const { return int32_t(FItems.size()); }
  [[nodiscard]] int32_t getMaxIndex() const { return getLayerCount() - 1; }
  [[nodiscard]] int32_t getTextLayerCount() const;
  [[nodiscard]] bool chkIndex(int32_t index) const { return index >= 0 && index < getLayerCount(); }
  [[nodiscard]] bool canAddLayer() const { return getLayerCount() < limitNum; }
  // Room for ACount more layers at once under the limit (a set's copy brings
  // all its layers).
  [[nodiscard]] bool CanAddLayers(int32_t ACount) const {
    return ACount >= 0 && ACount <= limitNum - getLayerCount();
  }
  // Room for ACount layers, so that inserting up to that count cannot run
  // short of memory; false, the list unchanged, when the room cannot be had.
  [[nodiscard]] bool reserveLayers(int32_t ACount);
  // Sets the active index when index is valid; returns the active index.
  int32_t setCurIndex(int32_t index);
  // Keeps the active index inside the list and off begin markers.
  void chkCurIndex();
  // Every layer's index := its position.
  void renumberIndex();
  // The layer's uniqueID, -1 for an invalid index.
  [[nodiscard]] int32_t index2id(int32_t index) const;
  // Index of the layer with that uniqueID, -1 when absent.
  [[nodiscard]] int32_t findLayer(int32_t id) const;
  bool findLayer(int32_t id, int32_t& AIndex, CLayerData*& ALayer) const;
  // Position of the layer in the stack, -1 when it is not there.
  [[nodiscard]] int32_t indexOf(const CLayerData* ALayer) const;
  void updatePreviewAll();
  bool resizeLayerPreview(int32_t index);
  bool resizeLayerPreview(int32_t index, int32_t w, int32_t h);
  [[nodiscard]] bool hasUndoMngr() const;
  void freeUndoMngrAll();
  [[nodiscard]] uint64_t calcUndoMemSize() const;
  [[nodiscard]] uint64_t calcMemSize() const;

  // Enumeration from the bottom up.
  [[nodiscard]] CLayerList::const_iterator begin() const { return FItems.begin(); }
  [[nodiscard]] CLayerList::const_iterator end() const { return FItems.end(); }

  // ---- Insertion and removal. A layer handed in by rvalue reference is
  // moved from only when the operation succeeds; on failure the caller still
  // owns it.

  // Inserts at index when 0 <= index <= count - 1, else appends; returns the
  // position (-1 for no layer). Nothing else changes.
  int32_t insertAt(int32_t index, std::unique_ptr<CLayerData> ALayer);
  // A new raster layer of width x height at index (clipped when it lands
  // inside a clipping group); -1 with a warning on failure.
  int32_t insertLayer(int32_t index, int32_t width, int32_t height, TLayerMode mode, bool withUndo,
                      uint8_t opacity, bool visible);
  // The same with a given layer type and without joining a clipping group.
  int32_t insertLayer(int32_t index, int32_t width, int32_t height, TLayerMode mode,
                      eLayerType layerType, bool withUndo, uint8_t opacity, bool visible);
  int32_t addLayer(int32_t width, int32_t height, TLayerMode mode, bool withUndo, uint8_t opacity,
                   bool visible);
  int32_t addLayer(int32_t width, int32_t height, TLayerMode mode, eLayerType layerType,
                   bool withUndo, uint8_t opacity, bool visible);
  int32_t addLayerAt(int32_t index, int32_t width, int32_t height, TLayerMode mode, bool withUndo,
                     uint8_t opacity, bool visible);
  int32_t addLayerAt(int32_t index, int32_t width, int32_t height, TLayerMode mode,
                     eLayerType layerType, bool withUndo, uint8_t opacity, bool visible);
  // insertAt, chkCurIndex, renumberIndex; -1 with a warning for a negative
  // index (the layer stays with the caller).
  int32_t insertLayer(int32_t index, std::unique_ptr<CLayerData>&& ALayer);
  // Takes the layer out without freeing and without renumbering; nullptr for
  // an invalid index.
  [[nodiscard]] std::unique_ptr<CLayerData> popAt(int32_t index);
  // popAt, chkCurIndex, renumberIndex.
  [[nodiscard]] std::unique_ptr<CLayerData> removeAt(int32_t index);
  // Frees and removes, without renumbering.
  void deleteAt(int32_t index);
  // deleteAt, chkCurIndex, renumberIndex for a valid index.
  bool deleteLayer(int32_t index);
  // Frees every layer from the bottom up; returns how many there were.
  int32_t deleteAll();
  // Puts ALayer in place of the layer at index and hands that one back,
  // renumbers. For an invalid index nothing changes and nullptr comes back.
  [[nodiscard]] std::unique_ptr<CLayerData> __replaceLayerData(
      int32_t index, std::unique_ptr<CLayerData>&& ALayer);
  // Exchanges the entry at index with the entry of another list; renumbers
  // this list and, when asked, the other.
  bool swapLayer(int32_t index, CLayerList& AOther, int32_t otherIndex, bool renumberOther);
  bool swapLayer(int32_t index, CLayerMngr& AOther, int32_t otherIndex, bool renumberOther);
  // CLayerData::copy of layer src into layer dst.
  bool copyLayer(int32_t dst, int32_t src);
  // The layer at src moved to dst (clamped into the list); the new position
  // or -1.
  int32_t moveLayer(int32_t dst, int32_t src);

  // ---- Captions.

  // "レイヤー" followed by totalNum + delta.
  [[nodiscard]] std::string makeDefaultCaption(int32_t delta) const;
  // The caption the next new layer will get.
  [[nodiscard]] std::string getNextCaption() const { return makeDefaultCaption(1); }
  bool setDefaultCaption(int32_t index, int32_t delta);
  bool copyCaption(int32_t dst, int32_t src);
  // The title of a duplicate of the layer at index (clamped into the list):
  // "<base> - コピー", then "<base> - コピー(2)", ... the first number no
  // layer of the list uses. The base title is matched as text.
  [[nodiscard]] std::string GetCopyCaption(int32_t index) const;

  // ---- Nesting and the list view.

  // Number of sets enclosing the layer.
  [[nodiscard]] int32_t getNestLevel(int32_t index) const;
  [[nodiscard]] int32_t getMaxNestLevel() const;
  // The end marker of the innermost set enclosing the layer; the layer itself
  // at nest level 0 or at the top; the count when the top is passed.
  [[nodiscard]] int32_t getParentSet(int32_t index) const;
  [[nodiscard]] int32_t getListviewableLayerCount() const;
  // Rows are numbered from the bottom of the stack. The count for a row
  // beyond the last, 0 for a negative row.
  [[nodiscard]] int32_t ListviewIndex2LayerIndex(int32_t row) const;
  // -1 for an invalid index; the number of rows for a layer that is no row.
  [[nodiscard]] int32_t LayerIndex2ListviewIndex(int32_t index) const;
  [[nodiscard]] TLayerSheetColorInfo GetParentLayersetSheetColorInfo(int32_t index) const;
  [[nodiscard]] bool isParentLayersetVisible(int32_t index) const;
  [[nodiscard]] bool isLayerVisible(int32_t index) const;

  // ---- Visibility.

  [[nodiscard]] int32_t getVisibleCount() const;
  [[nodiscard]] int32_t getVisibleCountEx() const;
  // One byte per layer holding its visibility; false for an empty list or
  // when memory is short.
  bool makeVisBackup(std::vector<uint8_t>& ABuffer) const;
  // The layer's visibility and, for a marker, its partner's.
  void SetLayerVisible(int32_t index, bool visible);
  bool visAll(bool visible);
  bool visFlip();
  bool visOnly(int32_t index);
  bool visOnlyEx(int32_t index);
  // Sets count layers from index upward; returns how many were set.
  int32_t changeVis(int32_t index, int32_t count, bool visible);

  // ---- Old-style groups. make rebuilds groupAry from the layers first;
  // without it the array must already exist.

  bool initGroupAry(bool make);
  [[nodiscard]] const SDynArray& __getGroupAry() const { return groupAry; }
  [[nodiscard]] int32_t getMaxGroupLevel(bool make);
  [[nodiscard]] int32_t countGroupMember(int32_t index, bool make);
  [[nodiscard]] int32_t findGroupParent(int32_t index, int32_t& maxLevel, bool make);
  [[nodiscard]] bool canGroupIn(int32_t index, bool make);
  [[nodiscard]] bool canGroupOut(int32_t index, bool make);
  bool doGroup(int32_t index, bool groupIn, bool make);
  int32_t modifyGroup(int32_t index, int32_t count, int32_t delta, bool make);
  // Gives count layers from index the levels levels[index ..]; false, nothing
  // changed, when the levels or the layers do not reach that far.
  bool changeGroupLevel(std::span<const uint8_t> levels, int32_t index, int32_t count);
  [[nodiscard]] int32_t findGroupVisibleParent(int32_t index, bool make);
  [[nodiscard]] bool isTopParentVis(int32_t index, bool make);
  [[nodiscard]] bool canMoveLayers(int32_t dst, int32_t src, int32_t count, bool make);
  int32_t moveLayers(int32_t dst, int32_t src, int32_t count);
  [[nodiscard]] bool canBindBelow(int32_t index) const;
  [[nodiscard]] bool hasExtendSize(int32_t index) const;

  // ---- Links.

  bool setLinkIndex(int32_t index, int32_t n);
  bool linkLayer(int32_t a, int32_t b);
  bool unlinkLayer(int32_t a, int32_t b);
  [[nodiscard]] int32_t countLinkLayers(int32_t index) const;
  [[nodiscard]] bool isLinked(int32_t index) const;
  [[nodiscard]] bool isLinked(int32_t a, int32_t b) const;
  // One link number per layer.
  bool makeAllLinkBackup(std::vector<int32_t>& ABuffer) const;
  // Up to three (w0 = index, w1 = link number) pairs; ABuffer holds three
  // cells (12 bytes) of which changedCount are used.
  bool makeLinkBackup(int32_t a, int32_t b, int32_t& changedCount,
                      std::vector<LDATA>& ABuffer) const;
  // Up to two pairs in two cells (8 bytes).
  bool makeUnlinkBackup(int32_t a, int32_t b, int32_t& changedCount,
                        std::vector<LDATA>& ABuffer) const;
  // Fresh link numbers for the link groups of layers about to be inserted.
  void renumberLinkIndex(const CLayerList& ALayers) const;
  [[nodiscard]] bool canMoveTogether(int32_t index1, int32_t index2) const;

  // ---- Clipping groups.

  [[nodiscard]] bool isClippedLayer(int32_t index) const;
  [[nodiscard]] bool isClippingOfUpperLayer(int32_t index) const;
  [[nodiscard]] int32_t countClipMember(int32_t index) const;
  [[nodiscard]] int32_t getClipParent(int32_t index) const;
  [[nodiscard]] bool isClippingGroup(int32_t index) const;
  bool releaseClipGroup(int32_t index);

  // ---- Layer sets.

  // The position of the new set's end marker, or -1.
  int32_t InsertLayerSet(int32_t index, TLayerMode mode, const std::string& caption, bool visible);
  // The set's layers from begin to end marker, in stack order; nullptr when
  // endIndex is not an end marker.
  [[nodiscard]] std::unique_ptr<CLayerList> ExtractLayerSet(int32_t endIndex);
  bool DeleteLayerSet(int32_t endIndex);
  bool MoveLayerSet(int32_t endIndex, int32_t newIndex);
  void ExpandLayerSet(int32_t endIndex);
  [[nodiscard]] bool CanMoveLayerset(int32_t dst, int32_t src) const;
  [[nodiscard]] bool CanDropIntoLayerset(int32_t dst, int32_t src) const;

  // ---- Undo glue for the document: restore the top undo (redo) record.
  // updateType receives the record's refresh set, layerIndex the layer to
  // activate, ARect the restored box. A failed undo warns and clears every
  // undo record; a failed redo does neither.

  bool doUndo(CUndoMngrEx& AUndoMngr, int32_t& layerIndex, TRect& ARect, udUpdateType& updateType);
  bool doRedo(CUndoMngrEx& AUndoMngr, int32_t& layerIndex, TRect& ARect, udUpdateType& updateType);

  // ===========================================================================
  // Implemented in layerBlend.cpp.
  // ===========================================================================

  // updateMipmapCaches on every layer.
  void makeAllLayersMipmap();
  // ===========================================================================
  // End of layerBlend.cpp.
  // ===========================================================================

  // ===========================================================================
  // Implemented in layer2Merge.cpp: merging several layers into one raster
  // layer. version is the document's layer bind version (layerBlend.h). A
  // merged layer covers the paper and everything that contributes to it, so
  // what lies outside the paper is kept; its viewPos places it on the paper.
  // Apart from bindLayer they leave the stack unchanged and hand back a new
  // layer for the caller to insert, or nullptr, nothing left behind, when it
  // cannot be made. Nothing here records anything.
  // ===========================================================================

  // Merges the layer at upper into the layer at lower: the lower layer is
  // re-made over both paper rectangles (same uniqueID, the list's thumbnail
  // size; all attributes when bit 1 of the version's major number is set,
  // else title, opacity and type only) and takes the upper layer's level 0 -
  // through the clipping-group blit when the upper layer is clipped and the
  // lower is not, else by the minor number: 0 mixWith, 1..3 mixWithEx. Under
  // an old-style group the upper layer counts with its opacity times the
  // lower's. The upper layer stays in the list. The old lower layer goes to
  // *keepOld when given (the caller's undo record), else it is freed.
  // False, the stack as it was, for invalid or equal indices, an unknown
  // minor number, a failed blend, or when the lower layer cannot be re-made
  // (warned).
  [[nodiscard]] bool bindLayer(int32_t lower, int32_t upper, uint32_t version,
                               std::unique_ptr<CLayerData>* keepOld);
  // A new layer: bind merged onto base (bltWithEx when bind is clipped and
  // base is not, else mixWithEx; a text layer's text image through its
  // mode's fnBlt resp. fnMix), with base's attributes and uniqueID. nullptr
  // for a marker or an invalid index.
  [[nodiscard]] std::unique_ptr<CLayerData> getBindLayer(int32_t base, int32_t bind,
                                                         uint32_t version) const;
  // Old form of a clipping group: a copy of the base layer at index with
  // every visible layer of its clipping members (members of a member set one
  // by one, markers included) put in by the clipping-group blit, aligned on
  // the paper. nullptr, warned, when the copy cannot be made. Reduced levels
  // and thumbnail are left to the caller.
  [[nodiscard]] std::unique_ptr<CLayerData> bindClipGroup(int32_t index) const;
  // The clipping group of the layer at index merged: its parent (a raster or
  // text layer with its opacity applied, or a merged non-pass-through set)
  // with its visible members put in by bltWithEx (a member set merged
  // first, a text member's text image through its mode's fnBlt). nullptr
  // unless index lies in a clipping group, or when a blend fails.
  [[nodiscard]] std::unique_ptr<CLayerData> getBindClippingGroupLayer(int32_t index,
                                                                      uint32_t version);
  // The paper box a merged set covers: the paper and the paper rectangles of
  // the raster and text layers inside, nested sets included, clipping
  // members left out. Empty unless beginIndex is a begin marker.
  [[nodiscard]] sBox calcLayersetArea(int32_t beginIndex) const;
  // The set whose end marker is at endIndex merged into one layer with the
  // end marker's attributes (a pass-through set in LM_STD): its visible
  // layers of opacity above 0, clipping groups and nested sets merged first,
  // blended bottom up by mixWithEx; a nested pass-through set is drawn onto a
  // copy of what lies below it, which then passes through at the set's
  // opacity. Versions up to $40000 take the old form (visibility only, the
  // opacity of nested pass-through sets multiplied into their layers).
  // nullptr unless endIndex is an end marker, or when a blend fails.
  [[nodiscard]] std::unique_ptr<CLayerData> getMergedLayerSet(int32_t endIndex, uint32_t version);
  // ===========================================================================
  // End of layer2Merge.cpp.
  // ===========================================================================

 private:
  // getMergedLayerSet for versions up to $40000.
  [[nodiscard]] std::unique_ptr<CLayerData> MergeLayerSetOldForm(int32_t endIndex,
                                                                 uint32_t version);
  [[nodiscard]] bool isType(int32_t index, eLayerType t) const;
  // Index of a marker's partner, -1 when it has none in this list.
  [[nodiscard]] int32_t pairIndex(int32_t index) const;
  [[nodiscard]] int32_t groupLevelAt(int32_t index) const;
  void flipSet(int32_t beginIndex, int32_t endIndex);
  // Flips every layer in [first, last); a set wholly inside goes by flipSet.
  void flipRange(int32_t first, int32_t last);
  bool visOnlyImpl(int32_t index, bool keepEndMarkers);
  template <class F>
  int32_t forEachListviewRow(F f) const;
  bool doUndoRedo(CUndoMngrEx& AUndoMngr, bool redo, int32_t& layerIndex, TRect& ARect,
                  udUpdateType& updateType);

  CLayerList FItems;
  int32_t limitNum = kLayerLimit;
  int32_t FActiveIndex = -1;
  sSize wholeSize{0, 0};
  sSize prevSize{0, 0};
  int32_t totalNum = 0;
  int32_t FTotalLayerset = 0;
  // Scratch copy of the layers' group levels, one byte per layer.
  SDynArray groupAry{};
};
