// The vocabulary of undoable edits: every undo record names one command, and
// a constant table gives each command its record kind (how the record is
// built and restored) and its refresh set (what the caller of undo and redo
// must redraw; its udutHeavy bit also decides whether the record counts
// against the undo limit).
//
// Beside it, two tables give the operations: by command, the list class
// (which family of builders and steps serves its records) and the memory
// function (what its record counts beyond its images); by record kind, how a
// record of that kind is pushed and stepped. The kinds whose records need the
// whole document (values, structural edits, masks, rulers) are pushed and
// stepped through the document's handler (IUndoHandler), which keeps a table
// of its own keyed by the same command. Every entry holds a function; a kind
// or command with nothing to do has one that answers false.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CLayerData;
class CUndoData;
class CUndoMngrEx;
struct TUndoPushArgs;
struct sBox;

// The kind of an undo record.
enum udDataType : uint8_t {
  uddtNothing,  // nothing: such a record is dropped and its undo fails
  uddtImage,    // a tiled copy of a box of one layer
  uddtAlpha,    // the 8-bit alpha plane of a box of one layer
  uddtCmd,      // a self-inverse command, its box and its layer
  uddtValue,    // up to four old values of one layer or of the document
  uddtComplex,  // the objects and values of a structural edit
  uddtMask,     // a mask edit
  uddtRuler,    // a ruler edit
};

// The refresh set of a command, 16 bits: each flag below is one bit, bit n
// being the n-th flag.
using udUpdateType = uint16_t;
enum udUpdateFlag : udUpdateType {
  // The change can affect the composite of the whole document; for a layer
  // change (neither udutCanvas nor udutMask) undo and redo add udutLayer.
  udutAll = 1u << 0,
  // The canvas changed: the flow image is rebuilt, the whole paper returned.
  udutCanvas = 1u << 1,
  // The paper size changed.
  udutRepos = 1u << 2,
  // The dirty rectangle is the whole active layer.
  udutActSize = 1u << 3,
  // The record counts against the undo limit.
  udutHeavy = 1u << 4,
  // dataPtr is a block owned by the record.
  udutPtr = 1u << 5,
  // The layer list view needs refreshing.
  udutLayer = 1u << 6,
  // Masks changed: the returned rectangle is not shifted by the layer offset.
  udutMask = 1u << 7,
  // The selection outline must be rebuilt.
  udutAnts = 1u << 8,
  // Rulers changed.
  udutRuler = 1u << 9,
  // The change does not concern the active layer only.
  udutNoActiveLayer = 1u << 10,
  // The flow image need not be rebuilt.
  udutNoRefreshFlow = 1u << 11,
  // Only the layer's appearance in the view changed.
  udutChgLayerView = 1u << 12,
  // Nothing visible changed (names, links).
  udutNoChgView = 1u << 13,
};

enum udCmdName : uint8_t {
  udcnNothing,                                // 0
  udcnImageBox,                               // 1
  udcnImageAll,                               // 2
  udcnImageStroke,                            // 3
  udcnImageFont,                              // 4
  udcnImagePaste,                             // 5
  udcnImageFilter,                            // 6
  udcnCmdFlipLR,                              // 7
  udcnCmdFlipTB,                              // 8
  udcnCmdNot,                                 // 9
  udcnCmdRot180,                              // 10
  udcnCmdNotAlpha,                            // 11
  udcnCmdVisFlipLR,                           // 12
  udcnCmdVisFlipTB,                           // 13
  udcnCmdVisNot,                              // 14
  udcnCmdVisRot180,                           // 15
  udcnAlphaFill,                              // 16
  udcnValuePaperColor,                        // 17
  udcnValueLayerTrans,                        // 18
  udcnValueLayerGroupTrans,                   // 19
  udcnValueLayerDither,                       // 20
  udcnValueLayerMode,                         // 21
  udcnValueLayerVisible,                      // 22
  udcnValueLayerPos,                          // 23
  udcnValueLayerSelectPos,                    // 24
  udcnValueLayerName,                         // 25
  udcnValueLayerMaskProtected,                // 26
  udcnValueLayerRasterizeText,                // 27
  udcnValueLayerProperties,                   // 28
  udcnValueLayerClipping,                     // 29
  udcnComplexLayerBindClippingGroup,          // 30
  udcnComplexLayerReleaseClippingGroup,       // 31
  udcnComplexBindClippingGroupEx,             // 32
  udcnComplexTransformLayer,                  // 33
  udcnMaskTransform,                          // 34
  udcnComplexAddLayer,                        // 35
  udcnComplexDelLayer,                        // 36
  udcnComplexDupLayer,                        // 37
  udcnComplexPasteLayer,                      // 38
  udcnComplexPasteTextLayer,                  // 39
  udcnComplexMoveLayer,                       // 40
  udcnComplexBindLayer,                       // 41
  udcnComplexBindAllLayers,                   // 42
  udcnComplexMoveLayerPos,                    // 43
  udcnComplexMoveLayerSelectPos,              // 44
  udcnComplexMoveLayersPos,                   // 45
  udcnComplexMoveLayersSelectPos,             // 46
  udcnComplexMoveLayersSelectArea,            // 47
  udcnComplexReplaceLayer,                    // 48
  udcnComplexSplitWithMask,                   // 49
  udcnComplexLayerGroup,                      // 50
  udcnComplexDelLayerGroup,                   // 51
  udcnComplexBindLayerGroup,                  // 52
  udcnComplexDelGroupLayers,                  // 53
  udcnComplexMoveLayerGroup,                  // 54
  udcnComplexMoveLayerGroupPos,               // 55
  udcnComplexMoveLayerGroupSelPos,            // 56
  udcnComplexRasterizeTextLayer,              // 57
  udcnComplexCutOutsideLayer,                 // 58
  udcnComplexClearWithMask,                   // 59
  udcnComplexProperties,                      // 60
  udcnComplexAddLayerset,                     // 61
  udcnComplexInsertLayerset,                  // 62
  udcnComplexDuplicateLayerset,               // 63
  udcnComplexDeleteLayerset,                  // 64
  udcnComplexMergeLayerset,                   // 65
  udcnComplexCutOutsideLayerset,              // 66
  udcnComplexAddLayersetFromSelectedLayers,   // 67
  udcnComplexLinkLayer,                       // 68
  udcnComplexMoveLayerLinkPos,                // 69
  udcnComplexMoveLayerLinkSelPos,             // 70
  udcnComplexAddTextLayer,                    // 71
  udcnComplexEditTextLayer,                   // 72
  udcnComplexMoveTextLayer,                   // 73
  udcnComplexInsertLayers,                    // 74
  udcnComplexDeleteLayers,                    // 75
  udcnComplexDuplicateLayers,                 // 76
  udcnComplexPasteLayers,                     // 77
  udcnComplexOpacity,                         // 78
  udcnComplexMaskprotect,                     // 79
  udcnComplexClippingLayers,                  // 80
  udcnComplexLinkLayers,                      // 81
  udcnComplexMoveSelectedLayers,              // 82
  udcnComplexMoveSelectedLayersMask,          // 83
  udcnComplexMoveSelectedLayersSelectedArea,  // 84
  udcnComplexFlipSelectedLayersHorizontally,  // 85
  udcnComplexFlipSelectedLayersVertically,    // 86
  udcnComplexRotateSelectedLayers90,          // 87
  udcnComplexRotateSelectedLayers180,         // 88
  udcnComplexRotateSelectedLayers270,         // 89
  udcnComplexVisible,                         // 90
  udcnComplexVisOnlyLayer,                    // 91
  udcnComplexVisAllLayer,                     // 92
  udcnComplexVisFlipLayer,                    // 93
  udcnComplexVisLayerGroup,                   // 94
  udcnComplexRot90All,                        // 95
  udcnComplexResize,                          // 96
  udcnComplexReso,                            // 97
  udcnComplexCrop,                            // 98
  udcnMaskInsert,                             // 99
  udcnMaskInsert2,                            // 100
  udcnMaskPaste,                              // 101
  udcnMaskRemove,                             // 102
  udcnMaskReplace,                            // 103
  udcnMaskActivate,                           // 104
  udcnMaskMove,                               // 105
  udcnMaskInvert,                             // 106
  udcnMaskMovePos,                            // 107
  udcnMaskState,                              // 108
  udcnMaskBind,                               // 109
  udcnMaskName,                               // 110
  udcnRulerInsert,                            // 111
  udcnRulerDuplicate,                         // 112
  udcnRulerRemove,                            // 113
  udcnRulerMove,                              // 114
  udcnRulerActivate,                          // 115
  udcnRulerName,                              // 116
  udcnRulerOption,                            // 117
  udcnRulerDens,                              // 118
  udcnRulerVisible,                           // 119
  udcnRulerPersEdit,                          // 120
  udcnRulerParallelEdit,                      // 121
  udcnRulerRadiantEdit,                       // 122
  udcnRulerCircleEdit,                        // 123
};

// Number of commands; every udCmdName is below it.
inline constexpr int32_t kUndoCmdCount = 124;

struct SUndoCmdInfo {
  udCmdName command;  // equal to the entry's index; never read
  udDataType kind;
  udUpdateType updateType;
};

inline constexpr std::array<SUndoCmdInfo, kUndoCmdCount> UndoCmdTable{{
    {udcnNothing, uddtImage, udUpdateType(0)},
    {udcnImageBox, uddtImage, udUpdateType(0)},
    {udcnImageAll, uddtImage, udUpdateType(0)},
    {udcnImageStroke, uddtImage, udUpdateType(0)},
    {udcnImageFont, uddtImage, udUpdateType(0)},
    {udcnImagePaste, uddtImage, udUpdateType(0)},
    {udcnImageFilter, uddtImage, udUpdateType(0)},
    {udcnCmdFlipLR, uddtCmd, udUpdateType(0)},
    {udcnCmdFlipTB, uddtCmd, udUpdateType(0)},
    {udcnCmdNot, uddtCmd, udUpdateType(0)},
    {udcnCmdRot180, uddtCmd, udUpdateType(0)},
    {udcnCmdNotAlpha, uddtCmd, udUpdateType(0)},
    {udcnCmdVisFlipLR, uddtCmd, udUpdateType(udutAll)},
    {udcnCmdVisFlipTB, uddtCmd, udUpdateType(udutAll)},
    {udcnCmdVisNot, uddtCmd, udUpdateType(udutAll)},
    {udcnCmdVisRot180, uddtCmd, udUpdateType(udutAll)},
    {udcnAlphaFill, uddtAlpha, udUpdateType(udutHeavy | udutPtr)},
    {udcnValuePaperColor, uddtValue, udUpdateType(udutAll)},
    {udcnValueLayerTrans, uddtValue, udUpdateType(udutAll | udutNoRefreshFlow | udutChgLayerView)},
    {udcnValueLayerGroupTrans, uddtValue, udUpdateType(udutAll | udutNoRefreshFlow)},
    {udcnValueLayerDither, uddtValue, udUpdateType(udutAll | udutNoRefreshFlow | udutChgLayerView)},
    {udcnValueLayerMode, uddtValue, udUpdateType(udutAll | udutNoRefreshFlow | udutChgLayerView)},
    {udcnValueLayerVisible, uddtValue,
     udUpdateType(udutAll | udutNoActiveLayer | udutNoRefreshFlow | udutChgLayerView)},
    {udcnValueLayerPos, uddtValue, udUpdateType(udutAll)},
    {udcnValueLayerSelectPos, uddtValue, udUpdateType(udutLayer | udutMask | udutAnts)},
    {udcnValueLayerName, uddtValue, udUpdateType(udutLayer | udutNoChgView)},
    {udcnValueLayerMaskProtected, uddtValue, udUpdateType(udutLayer)},
    {udcnValueLayerRasterizeText, uddtValue, udUpdateType(udutLayer)},
    {udcnValueLayerProperties, uddtValue, udUpdateType(udutPtr | udutLayer)},
    {udcnValueLayerClipping, uddtValue, udUpdateType(udutAll | udutChgLayerView)},
    {udcnComplexLayerBindClippingGroup, uddtComplex, udUpdateType(udutAll | udutHeavy)},
    {udcnComplexLayerReleaseClippingGroup, uddtComplex, udUpdateType(udutAll | udutPtr)},
    {udcnComplexBindClippingGroupEx, uddtComplex, udUpdateType(udutAll | udutHeavy)},
    {udcnComplexTransformLayer, uddtComplex,
     udUpdateType(udutAll | udutMask | udutAnts | udutChgLayerView)},
    {udcnMaskTransform, uddtMask, udUpdateType(udutMask | udutAnts)},
    {udcnComplexAddLayer, uddtComplex, udUpdateType(udutAll | udutHeavy)},
    {udcnComplexDelLayer, uddtComplex, udUpdateType(udutAll | udutHeavy)},
    {udcnComplexDupLayer, uddtComplex, udUpdateType(udutAll | udutHeavy)},
    {udcnComplexPasteLayer, uddtComplex, udUpdateType(udutAll | udutHeavy)},
    {udcnComplexPasteTextLayer, uddtComplex, udUpdateType(udutAll | udutHeavy)},
    {udcnComplexMoveLayer, uddtComplex, udUpdateType(udutAll)},
    {udcnComplexBindLayer, uddtComplex, udUpdateType(udutAll | udutActSize | udutHeavy)},
    {udcnComplexBindAllLayers, uddtComplex, udUpdateType(udutAll | udutHeavy)},
    {udcnComplexMoveLayerPos, uddtComplex, udUpdateType(udutAll | udutCanvas | udutHeavy)},
    {udcnComplexMoveLayerSelectPos, uddtComplex,
     udUpdateType(udutAll | udutCanvas | udutHeavy | udutMask | udutAnts)},
    {udcnComplexMoveLayersPos, uddtComplex, udUpdateType(udutAll | udutHeavy)},
    {udcnComplexMoveLayersSelectPos, uddtComplex,
     udUpdateType(udutAll | udutHeavy | udutMask | udutAnts)},
    {udcnComplexMoveLayersSelectArea, uddtComplex,
     udUpdateType(udutAll | udutHeavy | udutMask | udutAnts)},
    {udcnComplexReplaceLayer, uddtComplex, udUpdateType(udutAll | udutHeavy)},
    {udcnComplexSplitWithMask, uddtComplex, udUpdateType(udutAll | udutHeavy | udutPtr)},
    {udcnComplexLayerGroup, uddtComplex, udUpdateType(udutAll | udutHeavy | udutLayer)},
    {udcnComplexDelLayerGroup, uddtComplex, udUpdateType(udutAll | udutHeavy | udutPtr)},
    {udcnComplexBindLayerGroup, uddtComplex, udUpdateType(udutAll | udutCanvas | udutHeavy)},
    {udcnComplexDelGroupLayers, uddtComplex, udUpdateType(udutAll | udutHeavy)},
    {udcnComplexMoveLayerGroup, uddtComplex, udUpdateType(udutAll | udutLayer)},
    {udcnComplexMoveLayerGroupPos, uddtComplex, udUpdateType(udutAll | udutCanvas | udutHeavy)},
    {udcnComplexMoveLayerGroupSelPos, uddtComplex,
     udUpdateType(udutAll | udutCanvas | udutHeavy | udutMask | udutAnts)},
    {udcnComplexRasterizeTextLayer, uddtComplex, udUpdateType(udutAll | udutCanvas | udutHeavy)},
    {udcnComplexCutOutsideLayer, uddtComplex, udUpdateType(udutAll | udutLayer)},
    {udcnComplexClearWithMask, uddtComplex, udUpdateType(udutAll | udutHeavy | udutLayer)},
    {udcnComplexProperties, uddtComplex, udUpdateType(udutAll | udutLayer)},
    {udcnComplexAddLayerset, uddtComplex, udUpdateType(udutAll | udutHeavy)},
    {udcnComplexInsertLayerset, uddtComplex, udUpdateType(udutAll | udutHeavy)},
    {udcnComplexDuplicateLayerset, uddtComplex, udUpdateType(udutAll | udutHeavy)},
    {udcnComplexDeleteLayerset, uddtComplex, udUpdateType(udutAll | udutHeavy)},
    {udcnComplexMergeLayerset, uddtComplex, udUpdateType(udutAll | udutActSize | udutHeavy)},
    {udcnComplexCutOutsideLayerset, uddtComplex, udUpdateType(udutAll | udutLayer)},
    {udcnComplexAddLayersetFromSelectedLayers, uddtComplex, udUpdateType(udutAll | udutHeavy)},
    {udcnComplexLinkLayer, uddtComplex, udUpdateType(udutLayer | udutNoChgView)},
    {udcnComplexMoveLayerLinkPos, uddtComplex, udUpdateType(udutAll | udutCanvas | udutHeavy)},
    {udcnComplexMoveLayerLinkSelPos, uddtComplex,
     udUpdateType(udutAll | udutCanvas | udutHeavy | udutMask | udutAnts)},
    {udcnComplexAddTextLayer, uddtComplex, udUpdateType(udutCanvas)},
    {udcnComplexEditTextLayer, uddtComplex, udUpdateType(udutCanvas)},
    {udcnComplexMoveTextLayer, uddtComplex, udUpdateType(udutCanvas)},
    {udcnComplexInsertLayers, uddtComplex, udUpdateType(udutAll)},
    {udcnComplexDeleteLayers, uddtComplex, udUpdateType(udutAll | udutHeavy)},
    {udcnComplexDuplicateLayers, uddtComplex, udUpdateType(udutAll | udutHeavy)},
    {udcnComplexPasteLayers, uddtComplex, udUpdateType(udutAll | udutHeavy)},
    {udcnComplexOpacity, uddtComplex, udUpdateType(udutAll | udutNoRefreshFlow | udutChgLayerView)},
    {udcnComplexMaskprotect, uddtComplex, udUpdateType(udutLayer)},
    {udcnComplexClippingLayers, uddtComplex, udUpdateType(udutAll | udutChgLayerView)},
    {udcnComplexLinkLayers, uddtComplex, udUpdateType(udutLayer | udutNoChgView)},
    {udcnComplexMoveSelectedLayers, uddtComplex, udUpdateType(udutAll | udutHeavy)},
    {udcnComplexMoveSelectedLayersMask, uddtComplex,
     udUpdateType(udutAll | udutHeavy | udutMask | udutAnts)},
    {udcnComplexMoveSelectedLayersSelectedArea, uddtComplex,
     udUpdateType(udutAll | udutHeavy | udutMask | udutAnts)},
    {udcnComplexFlipSelectedLayersHorizontally, uddtComplex,
     udUpdateType(udutAll | udutHeavy | udutMask | udutAnts)},
    {udcnComplexFlipSelectedLayersVertically, uddtComplex,
     udUpdateType(udutAll | udutHeavy | udutMask | udutAnts)},
    {udcnComplexRotateSelectedLayers90, uddtComplex,
     udUpdateType(udutAll | udutHeavy | udutMask | udutAnts)},
    {udcnComplexRotateSelectedLayers180, uddtComplex,
     udUpdateType(udutAll | udutHeavy | udutMask | udutAnts)},
    {udcnComplexRotateSelectedLayers270, uddtComplex,
     udUpdateType(udutAll | udutHeavy | udutMask | udutAnts)},
    {udcnComplexVisible, uddtComplex, udUpdateType(udutAll | udutPtr)},
    {udcnComplexVisOnlyLayer, uddtComplex, udUpdateType(udutAll | udutPtr)},
    {udcnComplexVisAllLayer, uddtComplex, udUpdateType(udutAll | udutPtr)},
    {udcnComplexVisFlipLayer, uddtComplex, udUpdateType(udutAll | udutPtr)},
    {udcnComplexVisLayerGroup, uddtComplex,
     udUpdateType(udutAll | udutPtr | udutNoActiveLayer | udutNoRefreshFlow)},
    {udcnComplexRot90All, uddtComplex, udUpdateType(udutAll | udutCanvas | udutRepos)},
    {udcnComplexResize, uddtComplex, udUpdateType(udutAll | udutCanvas | udutRepos | udutHeavy)},
    {udcnComplexReso, uddtComplex, udUpdateType(udutAll | udutCanvas | udutRepos | udutHeavy)},
    {udcnComplexCrop, uddtComplex, udUpdateType(udutAll | udutCanvas | udutRepos | udutHeavy)},
    {udcnMaskInsert, uddtMask, udUpdateType(udutHeavy | udutMask | udutAnts)},
    {udcnMaskInsert2, uddtMask, udUpdateType(udutHeavy | udutMask | udutAnts)},
    {udcnMaskPaste, uddtMask, udUpdateType(udutHeavy | udutMask | udutAnts)},
    {udcnMaskRemove, uddtMask, udUpdateType(udutHeavy | udutMask | udutAnts)},
    {udcnMaskReplace, uddtMask, udUpdateType(udutHeavy | udutMask | udutAnts)},
    {udcnMaskActivate, uddtMask, udUpdateType(udutMask | udutAnts)},
    {udcnMaskMove, uddtMask, udUpdateType(udutMask | udutAnts)},
    {udcnMaskInvert, uddtMask, udUpdateType(udutMask | udutAnts)},
    {udcnMaskMovePos, uddtMask, udUpdateType(udutMask | udutAnts)},
    {udcnMaskState, uddtMask, udUpdateType(udutMask)},
    {udcnMaskBind, uddtMask, udUpdateType(udutHeavy | udutMask | udutAnts)},
    {udcnMaskName, uddtMask, udUpdateType(udutNoChgView)},
    {udcnRulerInsert, uddtRuler, udUpdateType(udutRuler)},
    {udcnRulerDuplicate, uddtRuler, udUpdateType(udutRuler)},
    {udcnRulerRemove, uddtRuler, udUpdateType(udutRuler)},
    {udcnRulerMove, uddtRuler, udUpdateType(udutRuler)},
    {udcnRulerActivate, uddtRuler, udUpdateType(udutCanvas | udutRuler)},
    {udcnRulerName, uddtRuler, udUpdateType(udutRuler)},
    {udcnRulerOption, uddtRuler, udUpdateType(udutCanvas | udutRuler)},
    {udcnRulerDens, uddtRuler, udUpdateType(udutCanvas | udutRuler)},
    {udcnRulerVisible, uddtRuler, udUpdateType(udutCanvas | udutRuler)},
    {udcnRulerPersEdit, uddtRuler, udUpdateType(udutCanvas | udutRuler)},
    {udcnRulerParallelEdit, uddtRuler, udUpdateType(udutCanvas | udutRuler)},
    {udcnRulerRadiantEdit, uddtRuler, udUpdateType(udutCanvas | udutRuler)},
    {udcnRulerCircleEdit, uddtRuler, udUpdateType(udutCanvas | udutRuler)},
}};

// True when cmd names a command of the table.
[[nodiscard]] constexpr bool isUndoCmd(int32_t cmd) {
  return cmd >= 0 && cmd < kUndoCmdCount;
}
// The record kind of a command; uddtNothing outside the table.
[[nodiscard]] constexpr udDataType getUndoCmdKind(udCmdName cmd) {
  return isUndoCmd(cmd) ? UndoCmdTable[cmd].kind : uddtNothing;
}
// The refresh set of a command; empty outside the table.
[[nodiscard]] constexpr udUpdateType getUndoCmdUpdateType(udCmdName cmd) {
  return isUndoCmd(cmd) ? UndoCmdTable[cmd].updateType : udUpdateType(0);
}

// ---------------------------------------------------------------------------
// The operations of the commands.

// The family of a command's records: the builders and steps that serve it.
// The first five are the manager's own; the others are the document's.
enum class udListClass : uint8_t {
  NoRecord,         // no record exists: every push fails
  Image,            // a tiled copy of a box of a layer, or a whole image
  LayerCmd,         // a self-inverse command on one layer
  PictureCmd,       // a self-inverse command on the layers that took part
  Alpha,            // an alpha plane
  Value,            // old values of a layer or of the document
  LayerList,        // which layers the stack holds, and their order
  LayerContent,     // layers replaced by their copies, moved, alpha planes
  TextLayer,        // a text layer's texts and the pixels under them
  LayerAttributes,  // clipping, opacity, protection, visibility, groups, links
  Document,         // the quarter turn, resize, resolution change and crop
  Mask,             // masks and the mask list
  Ruler,            // rulers and the ruler list
};

// What a record of the command holds beyond its two images, for the memory
// report; called only for an enabled record of the command's own kind.
using fptrUndoMemSize = uint64_t (*)(const CUndoData&);

namespace detail::undo {
// Nothing beyond the images.
[[nodiscard]] uint64_t MemNone(const CUndoData& AData);
// The alpha plane, one byte per pixel of the box.
[[nodiscard]] uint64_t MemAlphaPlane(const CUndoData& AData);
// The object slot, on either side.
[[nodiscard]] uint64_t MemObject(const CUndoData& AData);
// The object slot on the redo side only (an added layer is out of the
// document there) or on the undo side only (a deleted one).
[[nodiscard]] uint64_t MemObjectOnRedoSide(const CUndoData& AData);
[[nodiscard]] uint64_t MemObjectOnUndoSide(const CUndoData& AData);
// The object slot and the mask list of the first value slot.
[[nodiscard]] uint64_t MemObjectAndMaskList(const CUndoData& AData);
// The source's alpha plane always, the new layer on the redo side.
[[nodiscard]] uint64_t MemSplit(const CUndoData& AData);
// The mask the record refers to or keeps.
[[nodiscard]] uint64_t MemKeptMask(const CUndoData& AData);
}  // namespace detail::undo

struct SUndoCmdOps {
  udCmdName command;  // equal to the entry's index
  udListClass listClass;
  fptrUndoMemSize memSize;
};

inline constexpr std::array<SUndoCmdOps, kUndoCmdCount> UndoCmdOpsTable{{
    {udcnNothing, udListClass::Image, detail::undo::MemNone},
    {udcnImageBox, udListClass::Image, detail::undo::MemNone},
    {udcnImageAll, udListClass::Image, detail::undo::MemNone},
    {udcnImageStroke, udListClass::Image, detail::undo::MemNone},
    {udcnImageFont, udListClass::Image, detail::undo::MemNone},
    {udcnImagePaste, udListClass::Image, detail::undo::MemNone},
    {udcnImageFilter, udListClass::Image, detail::undo::MemNone},
    {udcnCmdFlipLR, udListClass::LayerCmd, detail::undo::MemNone},
    {udcnCmdFlipTB, udListClass::LayerCmd, detail::undo::MemNone},
    {udcnCmdNot, udListClass::LayerCmd, detail::undo::MemNone},
    {udcnCmdRot180, udListClass::LayerCmd, detail::undo::MemNone},
    {udcnCmdNotAlpha, udListClass::LayerCmd, detail::undo::MemNone},
    {udcnCmdVisFlipLR, udListClass::PictureCmd, detail::undo::MemNone},
    {udcnCmdVisFlipTB, udListClass::PictureCmd, detail::undo::MemNone},
    {udcnCmdVisNot, udListClass::PictureCmd, detail::undo::MemNone},
    {udcnCmdVisRot180, udListClass::PictureCmd, detail::undo::MemNone},
    {udcnAlphaFill, udListClass::Alpha, detail::undo::MemAlphaPlane},
    {udcnValuePaperColor, udListClass::Value, detail::undo::MemNone},
    {udcnValueLayerTrans, udListClass::Value, detail::undo::MemNone},
    {udcnValueLayerGroupTrans, udListClass::Value, detail::undo::MemNone},
    {udcnValueLayerDither, udListClass::Value, detail::undo::MemNone},
    {udcnValueLayerMode, udListClass::Value, detail::undo::MemNone},
    {udcnValueLayerVisible, udListClass::Value, detail::undo::MemNone},
    {udcnValueLayerPos, udListClass::Value, detail::undo::MemNone},
    {udcnValueLayerSelectPos, udListClass::Value, detail::undo::MemNone},
    {udcnValueLayerName, udListClass::Value, detail::undo::MemNone},
    {udcnValueLayerMaskProtected, udListClass::Value, detail::undo::MemNone},
    {udcnValueLayerRasterizeText, udListClass::Value, detail::undo::MemNone},
    {udcnValueLayerProperties, udListClass::Value, detail::undo::MemNone},
    {udcnValueLayerClipping, udListClass::Value, detail::undo::MemNone},
    {udcnComplexLayerBindClippingGroup, udListClass::LayerList, detail::undo::MemObject},
    {udcnComplexLayerReleaseClippingGroup, udListClass::LayerAttributes, detail::undo::MemNone},
    {udcnComplexBindClippingGroupEx, udListClass::LayerList, detail::undo::MemNone},
    {udcnComplexTransformLayer, udListClass::LayerContent, detail::undo::MemNone},
    {udcnMaskTransform, udListClass::Mask, detail::undo::MemNone},
    {udcnComplexAddLayer, udListClass::LayerList, detail::undo::MemObjectOnRedoSide},
    {udcnComplexDelLayer, udListClass::LayerList, detail::undo::MemObjectOnUndoSide},
    {udcnComplexDupLayer, udListClass::LayerList, detail::undo::MemObjectOnRedoSide},
    {udcnComplexPasteLayer, udListClass::LayerList, detail::undo::MemObjectOnRedoSide},
    {udcnComplexPasteTextLayer, udListClass::LayerList, detail::undo::MemObjectOnRedoSide},
    {udcnComplexMoveLayer, udListClass::LayerList, detail::undo::MemNone},
    {udcnComplexBindLayer, udListClass::LayerList, detail::undo::MemObject},
    {udcnComplexBindAllLayers, udListClass::LayerList, detail::undo::MemObject},
    {udcnComplexMoveLayerPos, udListClass::LayerContent, detail::undo::MemObject},
    {udcnComplexMoveLayerSelectPos, udListClass::LayerContent, detail::undo::MemObject},
    {udcnComplexMoveLayersPos, udListClass::LayerContent, detail::undo::MemNone},
    {udcnComplexMoveLayersSelectPos, udListClass::LayerContent, detail::undo::MemNone},
    {udcnComplexMoveLayersSelectArea, udListClass::LayerContent, detail::undo::MemNone},
    {udcnComplexReplaceLayer, udListClass::LayerContent, detail::undo::MemObject},
    {udcnComplexSplitWithMask, udListClass::LayerContent, detail::undo::MemSplit},
    {udcnComplexLayerGroup, udListClass::LayerAttributes, detail::undo::MemNone},
    {udcnComplexDelLayerGroup, udListClass::LayerAttributes, detail::undo::MemObjectOnUndoSide},
    {udcnComplexBindLayerGroup, udListClass::LayerList, detail::undo::MemObject},
    {udcnComplexDelGroupLayers, udListClass::LayerList, detail::undo::MemObject},
    {udcnComplexMoveLayerGroup, udListClass::LayerAttributes, detail::undo::MemNone},
    {udcnComplexMoveLayerGroupPos, udListClass::LayerContent, detail::undo::MemObject},
    {udcnComplexMoveLayerGroupSelPos, udListClass::LayerContent, detail::undo::MemObject},
    {udcnComplexRasterizeTextLayer, udListClass::LayerContent, detail::undo::MemObject},
    {udcnComplexCutOutsideLayer, udListClass::LayerContent, detail::undo::MemNone},
    {udcnComplexClearWithMask, udListClass::LayerContent, detail::undo::MemNone},
    {udcnComplexProperties, udListClass::LayerContent, detail::undo::MemNone},
    {udcnComplexAddLayerset, udListClass::LayerList, detail::undo::MemNone},
    {udcnComplexInsertLayerset, udListClass::LayerList, detail::undo::MemNone},
    {udcnComplexDuplicateLayerset, udListClass::LayerList, detail::undo::MemNone},
    {udcnComplexDeleteLayerset, udListClass::LayerList, detail::undo::MemNone},
    {udcnComplexMergeLayerset, udListClass::LayerList, detail::undo::MemNone},
    {udcnComplexCutOutsideLayerset, udListClass::LayerContent, detail::undo::MemNone},
    {udcnComplexAddLayersetFromSelectedLayers, udListClass::LayerList, detail::undo::MemNone},
    {udcnComplexLinkLayer, udListClass::LayerAttributes, detail::undo::MemNone},
    {udcnComplexMoveLayerLinkPos, udListClass::LayerContent, detail::undo::MemObject},
    {udcnComplexMoveLayerLinkSelPos, udListClass::LayerContent, detail::undo::MemObject},
    {udcnComplexAddTextLayer, udListClass::LayerList, detail::undo::MemObjectOnRedoSide},
    {udcnComplexEditTextLayer, udListClass::TextLayer, detail::undo::MemObject},
    {udcnComplexMoveTextLayer, udListClass::TextLayer, detail::undo::MemNone},
    {udcnComplexInsertLayers, udListClass::LayerList, detail::undo::MemNone},
    {udcnComplexDeleteLayers, udListClass::LayerList, detail::undo::MemNone},
    {udcnComplexDuplicateLayers, udListClass::LayerList, detail::undo::MemNone},
    {udcnComplexPasteLayers, udListClass::LayerList, detail::undo::MemNone},
    {udcnComplexOpacity, udListClass::LayerAttributes, detail::undo::MemNone},
    {udcnComplexMaskprotect, udListClass::LayerAttributes, detail::undo::MemNone},
    {udcnComplexClippingLayers, udListClass::LayerAttributes, detail::undo::MemNone},
    {udcnComplexLinkLayers, udListClass::NoRecord, detail::undo::MemNone},
    {udcnComplexMoveSelectedLayers, udListClass::LayerContent, detail::undo::MemNone},
    {udcnComplexMoveSelectedLayersMask, udListClass::LayerContent, detail::undo::MemNone},
    {udcnComplexMoveSelectedLayersSelectedArea, udListClass::LayerContent, detail::undo::MemNone},
    {udcnComplexFlipSelectedLayersHorizontally, udListClass::LayerContent, detail::undo::MemNone},
    {udcnComplexFlipSelectedLayersVertically, udListClass::LayerContent, detail::undo::MemNone},
    {udcnComplexRotateSelectedLayers90, udListClass::LayerContent, detail::undo::MemNone},
    {udcnComplexRotateSelectedLayers180, udListClass::LayerContent, detail::undo::MemNone},
    {udcnComplexRotateSelectedLayers270, udListClass::LayerContent, detail::undo::MemNone},
    {udcnComplexVisible, udListClass::LayerAttributes, detail::undo::MemNone},
    {udcnComplexVisOnlyLayer, udListClass::LayerAttributes, detail::undo::MemNone},
    {udcnComplexVisAllLayer, udListClass::LayerAttributes, detail::undo::MemNone},
    {udcnComplexVisFlipLayer, udListClass::LayerAttributes, detail::undo::MemNone},
    {udcnComplexVisLayerGroup, udListClass::LayerAttributes, detail::undo::MemNone},
    {udcnComplexRot90All, udListClass::Document, detail::undo::MemNone},
    {udcnComplexResize, udListClass::Document, detail::undo::MemObject},
    {udcnComplexReso, udListClass::Document, detail::undo::MemObjectAndMaskList},
    {udcnComplexCrop, udListClass::Document, detail::undo::MemObject},
    {udcnMaskInsert, udListClass::Mask, detail::undo::MemNone},
    {udcnMaskInsert2, udListClass::Mask, detail::undo::MemKeptMask},
    {udcnMaskPaste, udListClass::Mask, detail::undo::MemKeptMask},
    {udcnMaskRemove, udListClass::Mask, detail::undo::MemNone},
    {udcnMaskReplace, udListClass::Mask, detail::undo::MemNone},
    {udcnMaskActivate, udListClass::Mask, detail::undo::MemNone},
    {udcnMaskMove, udListClass::Mask, detail::undo::MemNone},
    {udcnMaskInvert, udListClass::Mask, detail::undo::MemNone},
    {udcnMaskMovePos, udListClass::Mask, detail::undo::MemNone},
    {udcnMaskState, udListClass::Mask, detail::undo::MemNone},
    {udcnMaskBind, udListClass::Mask, detail::undo::MemNone},
    {udcnMaskName, udListClass::Mask, detail::undo::MemNone},
    {udcnRulerInsert, udListClass::Ruler, detail::undo::MemNone},
    {udcnRulerDuplicate, udListClass::Ruler, detail::undo::MemNone},
    {udcnRulerRemove, udListClass::Ruler, detail::undo::MemNone},
    {udcnRulerMove, udListClass::Ruler, detail::undo::MemNone},
    {udcnRulerActivate, udListClass::Ruler, detail::undo::MemNone},
    {udcnRulerName, udListClass::Ruler, detail::undo::MemNone},
    {udcnRulerOption, udListClass::Ruler, detail::undo::MemNone},
    {udcnRulerDens, udListClass::Ruler, detail::undo::MemNone},
    {udcnRulerVisible, udListClass::Ruler, detail::undo::MemNone},
    {udcnRulerPersEdit, udListClass::Ruler, detail::undo::MemNone},
    {udcnRulerParallelEdit, udListClass::Ruler, detail::undo::MemNone},
    {udcnRulerRadiantEdit, udListClass::Ruler, detail::undo::MemNone},
    {udcnRulerCircleEdit, udListClass::Ruler, detail::undo::MemNone},
}};

// How a record of a kind is pushed and stepped. The functions are the
// manager's own; the document kinds forward to its handler.
// The layer form of a push: a box of a layer (written back as the record
// saw it) and, for the whole-picture commands, the layers that took part
// (nullptr: every layer of the manager's list).
using fptrUndoPushLayer = bool (*)(CUndoMngrEx&, CLayerData&, sBox&, udCmdName,
                                   const std::vector<int32_t>*);
// The general form, and the value form through it.
using fptrUndoPushGeneral = bool (*)(CUndoMngrEx&, TUndoPushArgs&);
// Restores the top record of the undo list (ARedo false) or the redo list.
using fptrUndoStep = bool (*)(CUndoMngrEx&, bool ARedo, int32_t& ALayerIndex, CLayerData* ALayer,
                              sBox& ABox);

struct SUndoKindOps {
  udDataType kind;  // equal to the entry's index
  fptrUndoPushLayer pushLayer;
  fptrUndoPushGeneral pushGeneral;
  fptrUndoStep step;
};

namespace detail::undo {
// The manager's operations of each kind (undoUtyMngr.cpp); the manager lets
// them at its lists.
struct TRecordKinds {
  // A push of a kind without that form of push.
  static bool refuseLayerPush(CUndoMngrEx&, CLayerData&, sBox&, udCmdName,
                              const std::vector<int32_t>*);
  static bool refuseGeneralPush(CUndoMngrEx&, TUndoPushArgs&);
  static bool pushImage(CUndoMngrEx&, CLayerData&, sBox&, udCmdName, const std::vector<int32_t>*);
  static bool pushImageObject(CUndoMngrEx&, TUndoPushArgs&);
  static bool pushAlpha(CUndoMngrEx&, CLayerData&, sBox&, udCmdName, const std::vector<int32_t>*);
  static bool pushCmd(CUndoMngrEx&, CLayerData&, sBox&, udCmdName, const std::vector<int32_t>*);
  static bool pushValue(CUndoMngrEx&, TUndoPushArgs&);
  static bool pushComplex(CUndoMngrEx&, TUndoPushArgs&);
  static bool pushMask(CUndoMngrEx&, TUndoPushArgs&);
  static bool pushRuler(CUndoMngrEx&, TUndoPushArgs&);

  // A record of no kind is dropped and its step fails.
  static bool dropRecord(CUndoMngrEx&, bool, int32_t&, CLayerData*, sBox&);
  static bool stepImage(CUndoMngrEx&, bool, int32_t&, CLayerData*, sBox&);
  static bool stepAlpha(CUndoMngrEx&, bool, int32_t&, CLayerData*, sBox&);
  static bool stepCmd(CUndoMngrEx&, bool, int32_t&, CLayerData*, sBox&);
  static bool stepValue(CUndoMngrEx&, bool, int32_t&, CLayerData*, sBox&);
  static bool stepComplex(CUndoMngrEx&, bool, int32_t&, CLayerData*, sBox&);
  static bool stepMask(CUndoMngrEx&, bool, int32_t&, CLayerData*, sBox&);
  static bool stepRuler(CUndoMngrEx&, bool, int32_t&, CLayerData*, sBox&);
};
}  // namespace detail::undo

inline constexpr int32_t kUndoKindCount = 8;

inline constexpr std::array<SUndoKindOps, kUndoKindCount> UndoKindTable{{
    {uddtNothing, &detail::undo::TRecordKinds::refuseLayerPush,
     &detail::undo::TRecordKinds::refuseGeneralPush, &detail::undo::TRecordKinds::dropRecord},
    {uddtImage, &detail::undo::TRecordKinds::pushImage,
     &detail::undo::TRecordKinds::pushImageObject, &detail::undo::TRecordKinds::stepImage},
    {uddtAlpha, &detail::undo::TRecordKinds::pushAlpha,
     &detail::undo::TRecordKinds::refuseGeneralPush, &detail::undo::TRecordKinds::stepAlpha},
    {uddtCmd, &detail::undo::TRecordKinds::pushCmd, &detail::undo::TRecordKinds::refuseGeneralPush,
     &detail::undo::TRecordKinds::stepCmd},
    {uddtValue, &detail::undo::TRecordKinds::refuseLayerPush,
     &detail::undo::TRecordKinds::pushValue, &detail::undo::TRecordKinds::stepValue},
    {uddtComplex, &detail::undo::TRecordKinds::refuseLayerPush,
     &detail::undo::TRecordKinds::pushComplex, &detail::undo::TRecordKinds::stepComplex},
    {uddtMask, &detail::undo::TRecordKinds::refuseLayerPush, &detail::undo::TRecordKinds::pushMask,
     &detail::undo::TRecordKinds::stepMask},
    {uddtRuler, &detail::undo::TRecordKinds::refuseLayerPush,
     &detail::undo::TRecordKinds::pushRuler, &detail::undo::TRecordKinds::stepRuler},
}};

namespace detail::undo {
// Every entry sits at its own index; the undo tests walk the tables and
// check that no entry lacks a function.
constexpr bool OpsTablesAreInOrder() {
  for (int32_t i = 0; i < kUndoCmdCount; ++i)
    if (UndoCmdOpsTable[size_t(i)].command != i || UndoCmdTable[size_t(i)].command != i)
      return false;
  for (int32_t i = 0; i < kUndoKindCount; ++i)
    if (UndoKindTable[size_t(i)].kind != i) return false;
  return true;
}
static_assert(OpsTablesAreInOrder(), "every command and every kind at its own index");
}  // namespace detail::undo

// The operations of a command; outside the table those of a command without
// records (nothing counted).
inline constexpr SUndoCmdOps kNoUndoCmdOps{udcnNothing, udListClass::NoRecord,
                                           &detail::undo::MemNone};
[[nodiscard]] constexpr const SUndoCmdOps& getUndoCmdOps(udCmdName cmd) {
  return isUndoCmd(cmd) ? UndoCmdOpsTable[cmd] : kNoUndoCmdOps;
}
[[nodiscard]] constexpr udListClass getUndoCmdListClass(udCmdName cmd) {
  return getUndoCmdOps(cmd).listClass;
}
// The operations of a kind; outside the table those of uddtNothing (pushes
// fail, a step drops its record).
[[nodiscard]] constexpr const SUndoKindOps& getUndoKindOps(udDataType kind) {
  return int32_t(kind) < kUndoKindCount ? UndoKindTable[kind] : UndoKindTable[uddtNothing];
}
