// Undo records and the managers that keep them.
//
// A record (CUndoData) holds what one edit needs to be undone and redone: a
// tiled copy of a box of a layer, an alpha plane, a self-inverse command, old
// values, or the objects of a structural edit (layers, layer lists, masks,
// rulers, text). A list (CUndoList) keeps records newest first and owns them.
// Two managers use the lists:
// - CUndoMngr, one per raster layer at the lowest paint level: image records
//   of that layer only, at most 8 undo and 8 redo steps;
// - CUndoMngrEx, one per document at every other level: records of every
//   kind. Only heavy records (a saved image, or a command whose refresh set
//   has udutHeavy) count against its limit, so many small edits stay
//   undoable behind a few large ones; the total stays below limit + extension.
//
// Ownership. Structural edits exchange objects rather than copy them: an
// object leaves the document into a record and comes back as the same object.
// Each slot of a record that can hold an object is a TUndoObject, which either
// owns its object (the object is out of the document on the record's present
// side) or only refers to it (the object is in the document). A record frees
// exactly what its slots own; the handlers that move an object into or out of
// the document hand its ownership over with it (release, adopt).
//
// Records whose meaning needs the whole document (values, structural edits,
// masks, rulers) are built and restored by the document through IUndoHandler;
// without one installed, those pushes and pops fail and change nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "main/layers/undoCmd.h"
#include "main/raster/cellBits.h"
#include "main/raster/geomRecords.h"

class CBlockVMTC;
class CLayerData;
class CLayerMngr;
class CMaskData;
class CMaskMngr;
class TFontList;
class TMTC;
class TPaper;
class TRulerData;
class TRulerMngr;
struct TUndoLayerList;

// A memory block a record owns: an alpha plane, a table of bytes or of 32-bit
// values (visibility bytes, group levels, layer IDs, indexes).
using TUndoBlock = std::vector<uint8_t>;
// A copy of a title (UTF-8) a record owns.
using TUndoText = std::string;
// The five rendered text images of a text layer.
using TUndoTextImages = std::vector<std::unique_ptr<TMTC>>;

// What a TUndoObject holds.
enum class TUndoObjectKind : uint8_t {
  None,
  Block,       // TUndoBlock
  Text,        // TUndoText
  Image,       // CBlockVMTC
  TextImages,  // TUndoTextImages
  Layer,       // CLayerData
  LayerList,   // TUndoLayerList
  LayerMngr,   // CLayerMngr
  Mask,        // CMaskData
  MaskMngr,    // CMaskMngr
  Ruler,       // TRulerData (any kind of ruler)
  RulerMngr,   // TRulerMngr
  FontList,    // TFontList
  Paper,       // TPaper; only ever referred to
};

namespace detail {
template <class T>
struct UndoObjectKindOf;
#define QR_UNDO_OBJECT_KIND(T, K)                               \
  template <>                                                   \
  struct UndoObjectKindOf<T> {                                  \
    static constexpr TUndoObjectKind kind = TUndoObjectKind::K; \
  }
QR_UNDO_OBJECT_KIND(TUndoBlock, Block);
QR_UNDO_OBJECT_KIND(TUndoText, Text);
QR_UNDO_OBJECT_KIND(CBlockVMTC, Image);
QR_UNDO_OBJECT_KIND(TUndoTextImages, TextImages);
QR_UNDO_OBJECT_KIND(CLayerData, Layer);
QR_UNDO_OBJECT_KIND(TUndoLayerList, LayerList);
QR_UNDO_OBJECT_KIND(CLayerMngr, LayerMngr);
QR_UNDO_OBJECT_KIND(CMaskData, Mask);
QR_UNDO_OBJECT_KIND(CMaskMngr, MaskMngr);
QR_UNDO_OBJECT_KIND(TRulerData, Ruler);
QR_UNDO_OBJECT_KIND(TRulerMngr, RulerMngr);
QR_UNDO_OBJECT_KIND(TFontList, FontList);
QR_UNDO_OBJECT_KIND(TPaper, Paper);
#undef QR_UNDO_OBJECT_KIND

// Called before an undo or redo list grows by a record; answering false
// makes the growth fail as an exhausted allocator would.
// Tests install one to exercise the failure paths; nullptr (the default)
// lets every growth go ahead. Returns the gate it replaces.
using fptrUndoListGate = bool (*)();
fptrUndoListGate SetUndoListGate(fptrUndoListGate gate);
}  // namespace detail

// One object held by an undo record, owned or only referred to. Move-only;
// destroying or overwriting it frees the object exactly when it owns it.
class TUndoObject {
 public:
  TUndoObject() noexcept = default;
  // Takes ownership (an empty pointer gives an empty holder).
  template <class T>
  explicit TUndoObject(std::unique_ptr<T> AOwned) noexcept
      : FObject(AOwned.release()), FKind(detail::UndoObjectKindOf<T>::kind) {
    FOwned = FObject != nullptr;
    if (FObject == nullptr) FKind = TUndoObjectKind::None;
  }
  // Refers to an object that stays with its owner (the document).
  template <class T>
  [[nodiscard]] static TUndoObject reference(T& AObject) noexcept {
    static_assert(detail::UndoObjectKindOf<T>::kind != TUndoObjectKind::Block &&
                      detail::UndoObjectKindOf<T>::kind != TUndoObjectKind::Text,
                  "blocks are always owned");
    TUndoObject o;
    o.FObject = &AObject;
    o.FKind = detail::UndoObjectKindOf<T>::kind;
    return o;
  }
  // An owned block or title copy.
  [[nodiscard]] static TUndoObject block(TUndoBlock ABlock);
  [[nodiscard]] static TUndoObject text(std::string_view ATitle);

  TUndoObject(TUndoObject&& AOther) noexcept;
  TUndoObject& operator=(TUndoObject&& AOther) noexcept;
  TUndoObject(const TUndoObject&) = delete;
  TUndoObject& operator=(const TUndoObject&) = delete;
  ~TUndoObject();

  [[nodiscard]] TUndoObjectKind kind() const noexcept { return FKind; }
  [[nodiscard]] bool empty() const noexcept { return FObject == nullptr; }
  [[nodiscard]] bool owns() const noexcept { return FOwned; }
  // The untyped address, for comparing holders.
  [[nodiscard]] const void* address() const noexcept { return FObject; }

  // The object when it is of type T, else nullptr.
  template <class T>
  [[nodiscard]] T* get() const noexcept {
    return FKind == detail::UndoObjectKindOf<T>::kind ? static_cast<T*>(FObject) : nullptr;
  }
  // Hands ownership of a T to the caller (the object goes back into the
  // document) and goes on referring to it. Empty when the holder does not
  // own a T; nothing changes then.
  template <class T>
  [[nodiscard]] std::unique_ptr<T> release() noexcept {
    if (!FOwned || FKind != detail::UndoObjectKindOf<T>::kind) return nullptr;
    FOwned = false;
    return std::unique_ptr<T>(static_cast<T*>(FObject));
  }
  // Takes ownership of the object referred to, which the caller has just
  // taken out of the document. False, nothing changed, for an empty holder or
  // the document itself.
  bool adopt() noexcept;
  // Frees the object when owned, then holds nothing.
  void reset() noexcept;

  // The bytes of a block or title; an empty view for other kinds.
  [[nodiscard]] std::string_view bytes() const noexcept;
  // The memory the object holds for the undo memory report: committed tile
  // bytes of images, layers and masks (lists and managers: their sum), block
  // and title lengths, the text list's own estimate; 0 for rulers and the
  // document.
  [[nodiscard]] uint64_t memSize() const;
  // A copy that shares nothing with this one: blocks and titles are copied,
  // references stay references. False for an owned object of another kind,
  // which a record cannot duplicate.
  [[nodiscard]] bool cloneInto(TUndoObject& ACopy) const;

 private:
  void* FObject = nullptr;
  TUndoObjectKind FKind = TUndoObjectKind::None;
  bool FOwned = false;
};

// A list of layers a structural record keeps. Each entry holds a layer (owned
// while the layer is out of the document, referred to while it is in it) or
// nothing (lists by stack index have gaps where a layer did not change).
struct TUndoLayerList {
  std::vector<TUndoObject> entries;

  [[nodiscard]] int32_t Count() const { return int32_t(entries.size()); }
  // The layer of an entry; nullptr for a gap or an index outside.
  [[nodiscard]] CLayerData* getLayer(int32_t AIndex) const;
  void addOwned(std::unique_ptr<CLayerData> ALayer);
  void addReference(CLayerData& ALayer);
  void addNone() { entries.emplace_back(); }
};

class CUndoData;

// The value of a push argument p0..p3: a 32-bit value, or for the commands
// whose builder reads a point or a rectangle of the caller, its address.
struct TUndoParam {
  int32_t value = 0;
  const TPoint* point = nullptr;
  const sRect* rect = nullptr;

  TUndoParam(int32_t AValue) : value(AValue) {}
  TUndoParam(const TPoint* APoint) : point(APoint) {}
  TUndoParam(const sRect* ARect) : rect(ARect) {}
  TUndoParam(std::nullptr_t) {}
};

// The arguments of a push, as the document's builders read them.
struct TUndoPushArgs {
  udCmdName cmdName;
  // The layer of the layer forms; nullptr in the general forms.
  CLayerData* layer;
  // O of the general forms (in the value form with blocks: v1). A builder
  // that keeps it moves it into the record.
  TUndoObject& object;
  // P of the general forms (in the value form with blocks: v2).
  TUndoObject& pointer;
  // p0..p3 of the general forms; v1 and v2 of the value form in p0 and p1.
  TUndoParam p0, p1, p2, p3;
  // The box of the general form with a box; nullptr otherwise.
  const sBox* box;
};

// The document's part of the undo records. The document installs itself on
// its manager (CUndoMngrEx::setHandler).
class IUndoHandler {
 public:
  virtual ~IUndoHandler() = default;

  // Builders. The record comes fresh with its kind and command set. They fill
  // it from the arguments and return true, or return false with the
  // arguments as they came (the push then fails and the caller keeps what it
  // handed over). Out of memory they may throw std::bad_alloc.
  [[nodiscard]] virtual bool makeValueData(CUndoData& AData, TUndoPushArgs& AArgs) = 0;
  [[nodiscard]] virtual bool makeComplexData(CUndoData& AData, TUndoPushArgs& AArgs) = 0;
  [[nodiscard]] virtual bool makeMaskData(CUndoData& AData, TUndoPushArgs& AArgs) = 0;
  [[nodiscard]] virtual bool makeRulerData(CUndoData& AData, TUndoPushArgs& AArgs) = 0;

  // Restorers. ARecord was taken off its list; undo is meant while its
  // bNowRedo is false, redo while it is true. ALayer is the layer found by
  // the record's layerID (nullptr when it is gone). They write the box that
  // changed and may overwrite ALayerIndex (which comes in as the found
  // layer's index) with the layer to make active. On success the record left
  // in ARecord goes to the opposite list (a handler may reset it to drop it);
  // on failure the record is freed.
  [[nodiscard]] virtual bool undoValue(std::unique_ptr<CUndoData>& ARecord, CLayerData* ALayer,
                                       sBox& ABox, int32_t& ALayerIndex) = 0;
  [[nodiscard]] virtual bool undoComplex(std::unique_ptr<CUndoData>& ARecord, CLayerData* ALayer,
                                         sBox& ABox, int32_t& ALayerIndex) = 0;
  [[nodiscard]] virtual bool undoMask(std::unique_ptr<CUndoData>& ARecord, CLayerData* ALayer,
                                      sBox& ABox, int32_t& ALayerIndex) = 0;
  [[nodiscard]] virtual bool undoRuler(std::unique_ptr<CUndoData>& ARecord, CLayerData* ALayer,
                                       sBox& ABox, int32_t& ALayerIndex) = 0;
};

// Applies a self-inverse command (7 to 15) to a layer over a box of its
// image: flips, colour inversion, half turn, alpha inversion (12 to 15 act as
// 7 to 10). Raster layers change their pixels and mirror their offset so the
// paper maps onto itself, then rebuild their reduced levels and preview; text
// layers mirror their text box and anchor instead. Layer-set markers are left
// alone; a text layer inverts its characters' colours and draws its text
// again (CLayerData::invertTextColor). False when the command is not one of
// these or could not be applied.
bool DoLayerCmd(CLayerData& ALayer, udCmdName ACmdName, sBox ABox);

class CUndoData {
 public:
  // A reset record of kind uddtImage, command udcnNothing, for the layer.
  explicit CUndoData(int32_t ALayerID);
  // An image record: the box grows outward to the 32-pixel tile grid (written
  // back to the caller), becomes the record's box, and an empty image of that
  // size is made. Check hasImage: without memory there is none.
  CUndoData(int32_t ALayerID, sBox& ABox, udCmdName ACmdName);
  // A copy sharing nothing with the source: enable, box, layerID, kind,
  // command, values, blocks and images copied; layerIdx -1, bNowRedo false,
  // dataObj empty. nullptr when the source owns an object other than blocks
  // (a record cannot duplicate layers, masks or rulers) or memory runs out.
  [[nodiscard]] static std::unique_ptr<CUndoData> clone(const CUndoData& ASource);
  CUndoData(const CUndoData&) = delete;
  CUndoData& operator=(const CUndoData&) = delete;
  // Frees what the record owns: its images, and whatever its object slots own.
  ~CUndoData();

  // ---- Properties.

  [[nodiscard]] int32_t getLayerID() const { return layerID; }
  [[nodiscard]] int32_t getLayerIdx() const { return layerIdx; }
  [[nodiscard]] bool NowRedo() const { return bNowRedo; }
  void SetNowRedo(bool AValue) { bNowRedo = AValue; }
  [[nodiscard]] udDataType getDataType() const { return dataType; }
  [[nodiscard]] udCmdName getCmdName() const { return cmdName; }
  [[nodiscard]] CBlockVMTC* getOptImage() const { return dataImage.get(); }
  [[nodiscard]] LDATA getValue0() const { return dataVal0; }
  [[nodiscard]] LDATA getValue1() const { return dataVal1; }
  [[nodiscard]] LDATA getValue2() const { return dataVal2; }
  [[nodiscard]] LDATA getValue3() const { return dataVal3; }

  // The command's refresh set.
  [[nodiscard]] udUpdateType getUpdateType() const { return getUndoCmdUpdateType(cmdName); }
  [[nodiscard]] bool hasImage() const { return image != nullptr; }
  // Counts against the undo limit: a saved image, or a heavy command.
  [[nodiscard]] bool isHeavy() const;

  // ---- Box.

  void setBox(const sBox& ABox);
  // pos, and the image's size when there is an image, else size.
  [[nodiscard]] sBox getBox() const;
  void setPos(int32_t x, int32_t y) { pos = TPoint{x, y}; }
  void setPos(TPoint APos) { pos = APos; }
  void setSize(sSize ASize) { size = ASize; }
  void setIndex(int32_t AIndex) { layerIdx = AIndex; }
  void setCmdName(udCmdName ACmdName) { cmdName = ACmdName; }
  // Stores the image and hands the previous one back.
  [[nodiscard]] std::unique_ptr<CBlockVMTC> setImage(std::unique_ptr<CBlockVMTC> AImage);

  // Exchanges dataVal0 and dataVal1 together with the blocks beside them.
  void swapValue01();
  // Stores a new layerID and returns the old one.
  int32_t __replaceLayerID(int32_t AID);

  // ---- Setters that give the record its kind. Each frees a present image
  // first and sets enable, layerID and cmdName.

  // uddtImage; takes the image; box and layerIdx.
  void setImage(int32_t AIndex, int32_t ALayerID, std::unique_ptr<CBlockVMTC> AImage,
                const sBox& ABox, udCmdName ACmdName);
  // uddtCmd and box.
  void setCmd(int32_t ALayerID, const sBox& ABox, udCmdName ACmdName);
  // uddtValue and the four values.
  void setValue(int32_t ALayerID, udCmdName ACmdName, int32_t AVal0, int32_t AVal1, int32_t AVal2,
                int32_t AVal3);
  // uddtAlpha: the alpha bytes of the box (clipped in place to the image) go
  // into dataPtr, width x height bytes row by row; pos = the clipped box's
  // origin, size = its size. False, the record unchanged, when nothing is left
  // after clipping or the bytes cannot be had.
  bool setAlpha(int32_t ALayerID, const CBlockVMTC& AImage, sBox& ABox, udCmdName ACmdName);
  // enable, layerID, kind, command and the four values; the box is kept.
  void setAttr(bool AEnable, int32_t ALayerID, udDataType ADataType, udCmdName ACmdName,
               int32_t AVal0, int32_t AVal1, int32_t AVal2, int32_t AVal3);

  // ---- Saved images.

  // Sets enable, grows the box to the source's tiles and copies those tiles
  // into image at (0, 0). False without an image or when a tile cannot be
  // committed.
  bool copy(const CBlockVMTC& ASource, sBox& ABox);
  // Copies the whole image back into the destination at pos, tile for tile.
  bool copyTo(CBlockVMTC& ADest) const;
  // A new image (dataImage for the Opt form) of w x h holding the box of the
  // source; enable on success. Out of memory: writes "CUndoData::makeImage:
  // out of memory!" to the debug output and returns false.
  bool makeImage(int32_t w, int32_t h, const CBlockVMTC& ASource, sBox& ABox);
  bool makeOptImage(int32_t w, int32_t h, const CBlockVMTC& ASource, sBox& ABox);
  bool copyOptImage(const CBlockVMTC& ASource, sBox& ABox);
  bool copyOptImageTo(CBlockVMTC& ADest) const;

  // ---- Restoring.

  // For a command record: applies the command to the layers of the list that
  // took part in the edit (the layer IDs in dataPtr; every layer of the list
  // when the record names none), each over its whole image. Returns whether
  // the record is a command record.
  bool doCmd(CLayerMngr& ALayerList) const;
  // Applies the command to the dataObj layer over the record's box; false
  // without a layer or when the command fails.
  bool doCmd() const;
  // Writes the stored alpha plane back into the image at pos; false unless
  // the record is an enabled alpha record with a plane.
  bool doAlpha(CBlockVMTC& AImage) const;

  // Memory held, for the document's memory report.
  [[nodiscard]] uint64_t getUsedMemSize() const;

  // ---- Fields.

  // The record holds valid data; only enabled records count memory.
  bool enable = false;
  // False on the undo side, true on the redo side.
  bool bNowRedo = false;
  // The record's box; for image records in layer image coordinates, on the
  // 32-pixel tile grid.
  TPoint pos{0, 0};
  sSize size{0, 0};
  // The layer's index at push time; -1 when unset.
  int32_t layerIdx = -1;
  // The uniqueID of the layer the record belongs to; -1 when unset.
  int32_t layerID = -1;
  std::unique_ptr<CBlockVMTC> image;
  udDataType dataType = uddtImage;
  udCmdName cmdName = udcnNothing;
  // A second saved image (makeOptImage), counted and freed like image.
  std::unique_ptr<CBlockVMTC> dataImage;
  // A block (udutPtr commands, tables) or an object, by command.
  TUndoObject dataPtr;
  // A layer, layer list, mask, ruler, text list or manager, by command.
  TUndoObject dataObj;
  LDATA dataVal0{0};
  LDATA dataVal1{0};
  LDATA dataVal2{0};
  LDATA dataVal3{0};
  // What the values stand for where 32 bits cannot hold it, slot i beside
  // dataVal<i>: title copies (layer and mask renames, ruler titles),
  // group-level tables, a saved alpha plane, a mask list, the document.
  std::array<TUndoObject, 4> dataValObj;
};

// Records, newest first (index 0), owned.
class CUndoList {
 public:
  // The capacity becomes max (limit, 4). Without canExtend it is a hard count
  // limit; with it only a hint (CUndoMngrEx limits the count itself).
  CUndoList(int32_t ALimit, bool ACanExtend);
  CUndoList(const CUndoList&) = delete;
  CUndoList& operator=(const CUndoList&) = delete;
  ~CUndoList();

  void changeLimit(int32_t ALimit, bool ACanExtend);
  [[nodiscard]] bool canExtend() const { return bCanExtend; }
  [[nodiscard]] int32_t Capacity() const { return FCapacity; }
  [[nodiscard]] int32_t Count() const { return int32_t(FItems.size()); }

  // Frees and removes an entry; false for an index outside the list.
  bool deleteAt(int32_t AIndex);
  // Removes an entry without freeing it; nullptr for an index outside.
  [[nodiscard]] std::unique_ptr<CUndoData> extract(int32_t AIndex);
  // nullptr for an index outside.
  [[nodiscard]] CUndoData* getAt(int32_t AIndex) const;
  // Frees every entry from the last to the first; returns how many.
  int32_t deleteAll();
  // Frees the oldest entry.
  void deleteBottom();
  // The record goes in at index 0; a full list that cannot extend then loses
  // its oldest entry. False, the record still the caller's and the list as it
  // was, for an empty record or when the list cannot grow.
  bool addTop(std::unique_ptr<CUndoData>&& ARecord);
  // Becomes a copy of the other list: its capacity, its extension flag and a
  // copy of each record. False, this list unchanged, when a record cannot be
  // copied.
  [[nodiscard]] bool copy(const CUndoList& AOther);
  // Exchanges entries, capacity and extension flag with the other list.
  void swap(CUndoList& AOther) noexcept;
  [[nodiscard]] uint64_t getUsedMemSize() const;

 private:
  std::deque<std::unique_ptr<CUndoData>> FItems;
  int32_t FCapacity;
  bool bCanExtend;
};

class CUndoMngr {
 public:
  // Two lists of those capacities, not extendable.
  CUndoMngr(int32_t AUndoMax, int32_t ARedoMax);
  CUndoMngr(const CUndoMngr&) = delete;
  CUndoMngr& operator=(const CUndoMngr&) = delete;
  virtual ~CUndoMngr();

  // Deletes the oldest undo records while there are more than undoMaxCnt;
  // returns how many went.
  virtual int32_t cleanUndoLimit();
  // Takes the other's limits and a copy of both lists; false, nothing
  // changed, when a record cannot be copied.
  virtual bool copy(const CUndoMngr& AOther);
  // False, the record still the caller's, when the list cannot grow.
  virtual bool addUndo(std::unique_ptr<CUndoData>&& ARecord);
  virtual bool addRedo(std::unique_ptr<CUndoData>&& ARecord);

  [[nodiscard]] bool isUndoEnable() const { return undoMaxCnt > 0; }
  [[nodiscard]] bool isRedoEnable() const { return redoMaxCnt > 0; }
  [[nodiscard]] bool canUndo() const { return undoList.Count() > 0; }
  [[nodiscard]] bool canRedo() const { return redoList.Count() > 0; }
  [[nodiscard]] int32_t getUndoCnt() const { return undoList.Count(); }
  [[nodiscard]] int32_t getRedoCnt() const { return redoList.Count(); }
  [[nodiscard]] int32_t getUndoMax() const { return undoMaxCnt; }
  [[nodiscard]] int32_t getRedoMax() const { return redoMaxCnt; }
  [[nodiscard]] const CUndoList& getUndoList() const { return undoList; }
  [[nodiscard]] const CUndoList& getRedoList() const { return redoList; }

  void cleanUndoAll();
  void cleanRedoAll();
  void cleanAll();

  // The top record, taken off; the caller owns it. nullptr when empty.
  [[nodiscard]] std::unique_ptr<CUndoData> popUndoData();
  [[nodiscard]] std::unique_ptr<CUndoData> popRedoData();

  // An image record of a box of a layer image. The box is clipped to the
  // image and grown to the 32-pixel tiles, and written back. False (with the
  // warning "メモリ不足によりアンドゥ情報の保存に失敗しました" when memory
  // runs out) when undo is off, nothing of the box lies on the image, or the
  // tiles cannot be saved; the redo list is then left as it was.
  bool pushUndo(int32_t AIndex, int32_t ALayerID, const CBlockVMTC& AImage, sBox& ABox);
  bool pushUndo(int32_t AIndex, int32_t ALayerID, const CBlockVMTC& AImage, sBox& ABox,
                udCmdName ACmdName);
  // Restores the top image record into the layer image, returns its box and
  // puts a record of the pixels it replaced on the other list. False for an
  // empty list; a record without an image is dropped and gives false.
  bool popUndo(CBlockVMTC& AImage, sBox& ABox);
  bool popRedo(CBlockVMTC& AImage, sBox& ABox);

  [[nodiscard]] uint64_t getUsedMemSize() const;

 protected:
  bool popImage(bool ARedo, CBlockVMTC& AImage, sBox& ABox);
  CUndoList& listOf(bool ARedo) { return ARedo ? redoList : undoList; }
  // A record the list cannot take is freed: that step is lost.
  void addTo(bool ARedo, std::unique_ptr<CUndoData> ARecord) {
    (void)(ARedo ? addRedo(std::move(ARecord)) : addUndo(std::move(ARecord)));
  }

  int32_t undoMaxCnt;
  int32_t redoMaxCnt;
  CUndoList undoList;
  CUndoList redoList;
};

class CUndoMngrEx : public CUndoMngr {
 public:
  // CUndoMngr's lists, made extendable; extension is how many records beyond
  // undoMax the undo list may keep in all (the document passes 32).
  CUndoMngrEx(TPaper* APaper, CLayerMngr* ALayerList, int32_t AUndoMax, int32_t ARedoMax,
              int32_t AExtension);
  ~CUndoMngrEx() override;

  // Caps the total: deletes the oldest undo records while there are more than
  // undoMaxCnt + autoExtCnt.
  int32_t cleanUndoLimit() override;
  // CUndoMngr::copy, then the other's layer list when it is a CUndoMngrEx.
  bool copy(const CUndoMngr& AOther) override;
  bool addUndo(std::unique_ptr<CUndoData>&& ARecord) override;
  bool addRedo(std::unique_ptr<CUndoData>&& ARecord) override;

  // Records that count against the limit.
  [[nodiscard]] static int32_t getHeavyCount(const CUndoList& AList);

  // The document's builders and restorers (not owned; nullptr uninstalls).
  void setHandler(IUndoHandler* AHandler) { FHandler = AHandler; }
  [[nodiscard]] IUndoHandler* getHandler() const { return FHandler; }
  [[nodiscard]] TPaper* getOwnerPaper() const { return ownerPaper; }
  [[nodiscard]] CLayerMngr* getOwnerObj() const { return ownerObj; }
  // Returns the old layer list.
  CLayerMngr* __replaceOwner(CLayerMngr* ALayerList);

  // A limit of 0 or less turns undo and redo off; the redo limit is at most
  // the undo limit. A lowered limit deletes the oldest records at once until
  // the heavy count fits. True when either limit changed.
  bool changeLimit(int32_t AUndoMax, int32_t ARedoMax);

  [[nodiscard]] bool getTopUndo(CUndoData*& ARecord) const;
  [[nodiscard]] bool getTopRedo(CUndoData*& ARecord) const;
  [[nodiscard]] int32_t getTopUndoLayerID() const;
  [[nodiscard]] int32_t getTopRedoLayerID() const;
  // Drop the top record; false when the list is empty.
  bool popUndo();
  bool popRedo();
  using CUndoMngr::popRedo;
  using CUndoMngr::popUndo;

  // ---- Pushes. Each returns false at once while undo is off. A push that
  // fails leaves every object handed to it with the caller; one that succeeds
  // gives them to the record and clears the redo list. Memory running out
  // while a record is built shows "メモリ不足によりアンドゥ情報の保存に失敗しました".

  // An image, alpha or command record of a box of the layer (by the
  // command's kind). For the whole-picture commands 12 to 15 the record names
  // every layer of the layer list as taking part.
  bool pushUndo(CLayerData& ALayer, sBox& ABox, udCmdName ACmdName);
  // The same for 12 to 15 with the layers that take part named by uniqueID.
  bool pushUndo(CLayerData& ALayer, sBox& ABox, udCmdName ACmdName,
                const std::vector<int32_t>& ALayerIDs);

  // The value, structural, mask and ruler records are built by the installed
  // IUndoHandler (the document's); with none installed those pushes, in the
  // value and the general forms, return false and the caller keeps every
  // object it handed over.

  // A value record of a layer (commands 17 to 29).
  bool pushUndo(CLayerData& ALayer, int32_t AV1, int32_t AV2, udCmdName ACmdName);
  // A value record whose two values are blocks (title copies).
  bool pushUndo(CLayerData& ALayer, TUndoObject&& AV1, TUndoObject&& AV2, udCmdName ACmdName);
  // The general forms: O, the command, p0..p3 and P; the second also stores
  // the box as the new record's box.
  bool pushUndo(TUndoObject&& AObject, udCmdName ACmdName, TUndoParam p0, TUndoParam p1,
                TUndoParam p2, TUndoParam p3, TUndoObject&& APointer);
  bool pushUndo(TUndoObject&& AObject, udCmdName ACmdName, TUndoParam p0, TUndoParam p1,
                TUndoParam p2, TUndoParam p3, const sBox& ABox, TUndoObject&& APointer);
  using CUndoMngr::pushUndo;

  // ---- Pops. Restore the top record (by its kind) into ALayer, the layer
  // found by the record's layerID (nullptr when it is gone), return the box
  // that changed and, for structural records, the layer index to make active
  // (ALayerIndex comes in as the found layer's index). False for an empty
  // list; a record that cannot be restored is freed.
  // The value, structural, mask and ruler records are restored by the
  // installed IUndoHandler; with none installed those pops return false and
  // the record stays on top of its list.
  bool popUndo(int32_t& ALayerIndex, CLayerData* ALayer, sBox& ABox);
  bool popRedo(int32_t& ALayerIndex, CLayerData* ALayer, sBox& ABox);

 private:
  // Puts the record on top of the list; an extendable list then loses its
  // oldest records while the heavy count below the new record is at least
  // the limit. False, the record still the caller's and the list as it was,
  // when the list cannot grow.
  static bool addTopLimited(CUndoList& AList, int32_t ALimit, std::unique_ptr<CUndoData>&& ARecord);
  // Deletes the oldest records while the heavy count is above the limit.
  static void trimHeavy(CUndoList& AList, int32_t ALimit);

  bool pushImageRecord(CLayerData& ALayer, sBox& ABox, udCmdName ACmdName);
  bool pushAlphaData(CLayerData& ALayer, sBox& ABox, udCmdName ACmdName);
  bool pushCmdData(CLayerData& ALayer, sBox& ABox, udCmdName ACmdName,
                   const std::vector<int32_t>* ALayerIDs);
  bool pushImageData(TUndoPushArgs& AArgs);
  bool pushValueForm(CLayerData& ALayer, TUndoObject& AV1Obj, TUndoObject& AV2Obj, int32_t AV1,
                     int32_t AV2, udCmdName ACmdName);
  // The handler's push path: the value, complex, mask and ruler records,
  // each built by the handler's builder of its kind. ACapTotal: the push caps
  // the total of the undo list (mask and ruler pushes leave it alone).
  bool pushByHandler(TUndoPushArgs& AArgs, udDataType AKind,
                     bool (IUndoHandler::*ABuild)(CUndoData&, TUndoPushArgs&), bool ACapTotal);
  bool pushGeneral(TUndoObject& AObject, udCmdName ACmdName, TUndoParam p0, TUndoParam p1,
                   TUndoParam p2, TUndoParam p3, const sBox* ABox, TUndoObject& APointer);
  // Finishes a successful push: the record on top, the total capped when
  // asked, the redo list cleared. False when the list cannot grow, with
  // ARecord still set, so that the push can give the caller's objects back
  // out of it.
  [[nodiscard]] bool commitPush(std::unique_ptr<CUndoData>& ARecord, bool ACapTotal);

  bool popRecord(bool ARedo, int32_t& ALayerIndex, CLayerData* ALayer, sBox& ABox);
  // The handler's step path: the top record restored by the handler's
  // restorer of its kind.
  bool stepByHandler(bool ARedo, int32_t& ALayerIndex, CLayerData* ALayer, sBox& ABox,
                     bool (IUndoHandler::*AStep)(std::unique_ptr<CUndoData>&, CLayerData*, sBox&,
                                                 int32_t&));
  bool stepImage(bool ARedo, CLayerData* ALayer, sBox& ABox);
  bool undoAlpha(bool ARedo, CLayerData& ALayer, sBox& ABox);
  bool undoCmd(bool ARedo, CLayerData* ALayer, sBox& ABox);

  // The operations of the kind table.
  friend struct detail::undo::TRecordKinds;

  TPaper* ownerPaper;
  CLayerMngr* ownerObj;
  int32_t autoExtCnt;
  IUndoHandler* FHandler = nullptr;
};
