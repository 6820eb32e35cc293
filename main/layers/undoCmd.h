// The vocabulary of undoable edits: every undo record names one command, and
// a constant table gives each command its record kind (how the record is
// built and restored) and its refresh set (what the caller of undo and redo
// must redraw; its udutHeavy bit also decides whether the record counts
// against the undo limit).
#pragma once

#include <array>
#include <cstdint>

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
