// The document: one open picture with its layer stack, selection masks,
// rulers, undo history and painting-event record, and the images that show it.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "main/brush/gradation.h"
#include "main/events/eventStatus.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/paper/flowImage.h"
#include "main/paper/lyrGrpTbl.h"
#include "main/paper/paperChangeReadyState.h"
#include "main/paper/paperHost.h"
#include "main/paper/paperStateSource.h"
#include "main/paper/paperTransformRun.h"
#include "main/paper/paperStrokes.h"
#include "main/paper/paperUndoHandler.h"
#include "main/paper/paperViews.h"
#include "main/paper/paperWriteLock.h"
#include "main/raster/geomRecords.h"
#include "main/raster/ttc.h"
#include "main/system/manualResetEvent.h"
#include "main/transform/transformTypes.h"

namespace platform {
class BandPool;
}  // namespace platform

class TStroke;
class TChannel;
class CMaskData;
class CMaskMngr;
class CUndoMngrEx;
class CEventMngr;
class CStrokeMngr;
class CStrokeMngr5;
struct SStrokeParam;
class TRulerMngr;
class TSelectMng;
struct TSelect;
class TSelectTransform;
class TSelectMove;
class TFontTextEditor;
class TFontList;
class TRulerData;
struct SClipLayerAttr;
struct SBlkTextData;
struct TLayerOptionValue;

struct SYSTEMTIME;
struct SEvBasicState;
enum eMaskAddType : int32_t;

// The document is the size source of its own mask list.
class TPaper : public IPaperSizeSource {
 public:
  // The layer list's room when the document is made.
  static constexpr int32_t kInitialLayerCapacity = 24;

  // Level 0 and the four reduced view levels.
  static constexpr int32_t kViewLevelCount = kPaperViewLevelCount;

  // A new document of 0 x 0 pixels: no layer, one empty mask, no ruler, an
  // empty undo history and a recording just begun.
  explicit TPaper(IDocumentWindow* AOwner = nullptr);
  TPaper(const TPaper&) = delete;
  TPaper& operator=(const TPaper&) = delete;
  ~TPaper();

  [[nodiscard]] const sSize& PaperSize() const override { return m_paperSize; }

  // ---- The layer stack.

  [[nodiscard]] CLayerMngr* __getLayerMngr() const { return layerMngr.get(); }
  [[nodiscard]] int32_t ActiveLayer() const;
  [[nodiscard]] int32_t getLayerCount() const;
  // nullptr for an index outside the stack.
  [[nodiscard]] CLayerData* getLayerData(int32_t AIndex) const;
  [[nodiscard]] CLayerData* getActiveLayerData() const;
  // The largest width and the largest height over all layer images; false,
  // ASize untouched, when no layer has an image.
  bool getMaxSize(sSize& ASize) const;

  // ---- The flow image.

  [[nodiscard]] TFlowImage& getActiveFlow() { return *FFlowImage; }
  [[nodiscard]] TFlowImage& FlowImage() { return *FFlowImage; }
  [[nodiscard]] const TFlowImage& FlowImage() const { return *FFlowImage; }
  // AFlow.SetFlow (ALayerIndex, that layer's level-0 tiles, AForce): whether
  // the flow image was (re)filled. False for an index without a layer image.
  bool SetFlow(TFlowImage& AFlow, int32_t ALayerIndex, bool AForce);
  void ClearFlowAlpha();
  // Copies ARect (flow coordinates, clipped to the flow image) between the
  // flow image and layer ALayerIndex: with AToLayer the flow pixels go into
  // the layer's tiles at full opacity (its reduced levels follow) and the
  // layer gives its uniform tiles back; otherwise the layer's pixels come
  // into the flow image (uncommitted tiles as their background) and the flow
  // image's type becomes fitActiveLayer. Then the whole coverage channel is
  // cleared and the flow image's reduced levels are rebuilt for the box.
  // Returns the copy's result: false, nothing changed, for an index without
  // a layer image; false when the rectangle leaves nothing to copy or a tile
  // could not be committed (the coverage is cleared all the same).
  bool RefreshFlow(TFlowImage& AFlow, int32_t ALayerIndex, const sRect& ARect, bool AToLayer);
  // The same for the whole image (the whole flow image into the layer, or
  // the whole layer into the flow image), rebuilding the reduced levels over
  // the active layer's area; the flow image's type is left as it is.
  bool RefreshFlow(TFlowImage& AFlow, int32_t ALayerIndex, bool AToLayer);


  // ---- Pixel copies between plain images and layers, paper and layer
  // coordinates, and the document's gradation (PaperBlit.cpp). None of them
  // records an event or an undo record.

  // The box of src into level 0 of layer idx at dpos (both clipped in place)
  // through CLayerData::bltFrom, which refreshes the reduced levels of the
  // written box. False, nothing changed, for an index without a layer, a
  // layer without an image or a box that clips to nothing.
  bool bltToLayer(int32_t idx, const TMTC& src, TPoint& dpos, sBox& box, Cardinal Alpha);
  // The whole of src to (dx, dy).
  bool bltToLayer(int32_t idx, const TMTC& src, int32_t dx, int32_t dy, Cardinal Alpha);
  // The box of level 0 of layer idx into dst at dpos (both clipped in place)
  // through CBlockVMTC::bltTo; with fast, uncommitted transparent tiles are
  // passed over. False under the same conditions as bltToLayer.
  bool bltFromLayer(TMTC& dst, int32_t idx, TPoint& dpos, sBox& box, Cardinal Alpha,
                    bool fast) const;
  // The whole layer image to (dx, dy).
  bool bltFromLayer(TMTC& dst, int32_t idx, int32_t dx, int32_t dy, Cardinal Alpha,
                    bool fast) const;

  // Layer point = paper point + the layer's viewPos. Each answers false and
  // leaves the point as it is for an index without a layer.
  bool getLayerOfs(int32_t idx, TPoint& pos) const;
  bool PaperPosToLayerPos(int32_t idx, TPoint& pos) const;
  bool PaperPosToLayerPos(int32_t idx, Single& x, Single& y) const;
  bool LayerPosToPaperPos(int32_t idx, TPoint& pos) const;

  // The start and end points of m_grad from paper pixels, each coordinate
  // shifted left by 16 (beyond +-32767 it saturates, as FloatToFixed does).
  void setGradation(const TPoint& p0, const TPoint& p1);
  // From single-precision points, each coordinate through FloatToFixed.
  void setGradation(const sFPos& p0, const sFPos& p1);
  // 16.16 points as they are.
  void setGradationFX(const TPoint& p0, const TPoint& p1);
  void getGradationFX(TPoint& p0, TPoint& p1) const;
  // The type, map, repeat flag and repeat count of m_grad; attr.enbAttr is
  // left as it is.
  void getGradType(SGradAttr& attr) const;
  // m_grad takes getCurGradColorGroup, then the four attributes; false, the
  // attributes unchanged, when CGradation::setGradType refuses them.
  bool setGradType(eGradType gt, eGradMap gm, eGradRep gr, int32_t rep);
  // setGradType with the four attributes of the working copy of the
  // application's gradation collection (GetGradMngr); without one, as
  // dispatchDefaultGradType.
  void dispatchGradType();
  // setGradType with cleared attributes and the repeat count 1.
  void dispatchDefaultGradType();
  // While the owning window plays, the player's gradation colours
  // (getPlayGradGroup); otherwise the stops of the working copy of the
  // application's gradation collection, nullptr when there is none (every
  // colour of m_grad is then transparent black).
  [[nodiscard]] const CColorSlotGroup* getCurGradColorGroup() const;
  // m_grad's colour at a pixel position.
  [[nodiscard]] sRGBA calcGradColor(const TPoint& pos) const;

  // ---- Document object (Paper.cpp)

  // The document of a window; nullptr, with nothing left behind, when any of
  // its parts cannot be made in full or its recording cannot start. The
  // constructor throws std::bad_alloc where a part cannot be made at all.
  [[nodiscard]] static std::unique_ptr<TPaper> Create(IDocumentWindow* AOwner);
  void setOwner(IDocumentWindow* AOwner) { m_ownerDW = AOwner; }
  [[nodiscard]] IDocumentWindow* getOwnerDW() const { return m_ownerDW; }
  // FOnChangeReadyState (self, AReady) when one is assigned.
  void DoChangeReadyState(bool AReady);
  // The callback told when the document becomes ready or stops being ready,
  // with its context; nullptr assigns none.
  void SetOnChangeReadyState(TPaperChangeReadyState AProc, void* AContext) {
    FOnChangeReadyState = AProc;
    FOnChangeReadyStateContext = AContext;
  }
  // The recorder's history length: undoMax + 34, at least 8.
  [[nodiscard]] static int32_t getEventBufferCount();
  // The owning window plays an event record.
  [[nodiscard]] bool isOwnerPlaying() const;

  [[nodiscard]] int32_t MaxLayerIndex() const;
  [[nodiscard]] int32_t getListviewableLayerCount() const;
  [[nodiscard]] int32_t ListviewIndex2LayerIndex(int32_t ARow) const;
  [[nodiscard]] int32_t LayerIndex2ListviewIndex(int32_t AIndex) const;
  [[nodiscard]] bool isParentLayersetVisible(int32_t AIndex) const;
  // For an index outside the stack only AInfo.SheetColor is set, to lscNone.
  void GetParentLayersetSheetColorInfo(int32_t AIndex, TLayerSheetColorInfo& AInfo) const;
  // The active layer is a layer-set end marker and AIndex lies between its
  // begin marker and itself, both included.
  [[nodiscard]] bool isInsideActiveLayerset(int32_t AIndex) const;
  [[nodiscard]] int32_t getClippingLayerCount(int32_t AIndex) const;
  [[nodiscard]] bool isClippedLayer(int32_t AIndex) const;
  [[nodiscard]] bool isClippingGroup(int32_t AIndex) const;

  [[nodiscard]] CMaskMngr* __getMaskMngr() const { return maskMngr.get(); }
  [[nodiscard]] int32_t getMaskCount() const;
  [[nodiscard]] int32_t getActiveMaskIndex() const;
  // nullptr for an invalid index.
  [[nodiscard]] CMaskData* getActiveMaskData() const;
  [[nodiscard]] CMaskData* getMaskData(int32_t AIndex) const;
  [[nodiscard]] bool hasActiveMask() const;
  [[nodiscard]] bool hasActiveMaskImage() const;
  // The active mask has an image reaching beyond the paper.
  [[nodiscard]] bool isActiveMaskExtend() const;
  // Level ALevel of the active mask into AChannel: with ABox, the box (in the
  // level's paper coordinates, moved by the mask's origin at that level) to
  // the box's origin; without, the whole level to the channel's origin. The
  // mask's viewPos is moved by (AOffsetX, AOffsetY) during the copy; AFlag set
  // copies uncommitted tiles of value 0 too. The copy's result; false without
  // an active mask image at that level.
  bool CopyActiveMask(TChannel& AChannel, int32_t ALevel, const sBox* ABox, int32_t AOffsetX,
                      int32_t AOffsetY, bool AFlag) const;

  [[nodiscard]] TTC& GetVRAM() const { return *views_.FMergedImageList[0]; }
  // nullptr for a level outside 0..kViewLevelCount - 1.
  [[nodiscard]] TTC* GetMergedImage(int32_t ALevel) const;
  // Also copied into a running free transform, whose preview stops with it.
  void SetStopMergeFlag(bool AValue) {
    FStopMergeFlag = AValue;
    FTransformRun.CopyStopMergeFlag(AValue);
  }
  // Clipped to the paper.
  void SetLastUpdateRect(const sRect& ARect);
  void SwitchVisibleGrid() { m_visGrid = !m_visGrid; }

  // The stroke that paints: while the owner plays a native record, the
  // player's stroke when it has one; while it plays a version 1.1 record, the
  // window's own; otherwise the application's.
  [[nodiscard]] TStroke* getActiveStroke() const;
  // The player's renderers while the owner plays, else the application's.
  [[nodiscard]] CPenRender* getActivePenRender() const;
  [[nodiscard]] CPenRender5* getActivePenRender5() const;
  // The player's nib while the owner plays, else the tool window's.
  [[nodiscard]] CPenShapeObj* GetActivePenShapeObj() const;
  // The player's tone cache while the owner plays, else the application's.
  [[nodiscard]] CToneMngr* getActiveToneMngr() const;
  // Hands the player's nib to the stroke manager of the current level.
  void SetEventPenShapeObj();

  // The warnings of an event operation that failed: out of memory, or another
  // failure, then its own message when there is one.
  static void err_memHandler();
  static void err_stdHandler(const char* AMessage = nullptr);
  // Loads the record at APath into the recorder and starts playing it: 0 on
  // success; 4 for an unsupported version, 7 for an invalid event block, 2
  // for another loading failure; else the player's result.
  int32_t StartEventPlaying(std::string_view APath);

  [[nodiscard]] int32_t PaperDPI() const { return m_paperDPI; }
  // The resolution value alone: nothing recorded, no pixel changed.
  void SetPaperDPI(int32_t ADPI) { m_paperDPI = ADPI; }
  [[nodiscard]] uint32_t LayerBindVersion() const { return FLayerBindVersion; }
  [[nodiscard]] uint32_t CanvasColor() const { return m_canvascolor; }
  [[nodiscard]] bool StopMergeFlag() const { return FStopMergeFlag; }
  [[nodiscard]] bool isVisCanvasColor() const { return bVisCanvasCol; }
  [[nodiscard]] bool isVisBGPattern() const { return bVisBGPat; }
  [[nodiscard]] const std::vector<int32_t>& selectedLayerIndexList() const {
    return FSelectedLayerIndexList;
  }
  [[nodiscard]] const sRect& LastUpdateRect() const { return FLastUpdateRect; }
  [[nodiscard]] TMTC* ClippingTmpImage() const { return views_.FTmpClippingImage; }
  [[nodiscard]] const sSize& GridSize() const { return m_gridSize; }
  [[nodiscard]] TPaperMode PaperMode() const { return m_paperMode; }
  [[nodiscard]] bool NoEventAddMode() const { return m_noEventAddMode; }
  [[nodiscard]] bool LockedMode() const { return m_lockedMode; }
  [[nodiscard]] bool Ready() const { return m_ready; }
  [[nodiscard]] bool isGridVisible() const { return m_visGrid; }
  [[nodiscard]] TMTC& Preview() const { return *views_.m_preview; }
  [[nodiscard]] ePaintLevel getActPaintLevel() const { return actPaintLevel; }
  [[nodiscard]] bool Modified() const { return FIsModified; }
  [[nodiscard]] CEventMngr* __getEventMngr() const { return eventMngr.get(); }
  // nullptr at PAINT_LEVEL_Qr1, where each layer keeps its own undo.
  [[nodiscard]] CUndoMngrEx* __getUndoMngr() const { return undoMngrEx.get(); }
  // What the recorder reads for its state packets.
  [[nodiscard]] const TPaperStateSource& EventStateSource() const { return FEventStateSource; }
  [[nodiscard]] TRulerMngr* __getRulerMngr() const { return FRulerMngr.get(); }
  [[nodiscard]] bool isMaskVisible() const { return bVisMask; }
  [[nodiscard]] bool isMaskEnable() const { return bEnbMask; }

  // ---- Selection events (PaperSelectEvents.cpp: queries, activation, the
  // switches and the move of the active mask; PaperSelectList.cpp: the
  // operations on the mask list; PaperSelectDraw.cpp: drawn selections,
  // select all, deselect, invert and text; PaperSelectWand.cpp: the magic
  // wand and the bucket).
  //
  // With ARecord each writes its select event and pushes its undo record
  // after the change; a packet or record that cannot be stored clears the
  // whole history (the change stays made). The player calls the same
  // operations with ARecord off. ALayer is the layer index stamped into the
  // packet and the undo record. A negative mask index means the current
  // mask.

  // The active mask's value at a point of reduced level ALevel (paper
  // coordinates of that level); 0 without a mask image.
  [[nodiscard]] int32_t getViewMaskValue(const TPoint& APos, int32_t ALevel) const;
  [[nodiscard]] int32_t getViewMaskValue(int32_t x, int32_t y, int32_t ALevel) const;
  // The add type the modifier keys held now ask for (the host's keys and
  // shortcut scheme); matNew without an active mask image.
  [[nodiscard]] eMaskAddType getMaskAddType() const;
  // Masking enabled and the overlay shown.
  void EnableSelection();
  // The two mask switches as given, nothing recorded: the replay of the
  // recorded flags and the undo of a switch set them.
  void SetMaskFlags(bool AEnable, bool AVisible);
  // The tool window redraws the mask list's entry (AMaskIndex < 0: the
  // current mask), resp. the whole list.
  void updateSelectWindow(int32_t AMaskIndex);
  void updateSelectWindowAll();

  // Mask AMaskIndex becomes current; whether it is now. An index equal to
  // the count appends an empty mask first, as the list does.
  bool eventSelectActivate(TFlowImage& AFlow, int32_t ALayer, int32_t AMaskIndex, bool ARecord);
  // The overlay shown, resp. masking enabled, set to the flag while an
  // active mask object exists. With ARecord also when nothing changed.
  // Answers the flag's resulting value.
  bool eventMaskVisible(bool AVisible, bool ARecord);
  bool eventMaskEnable(bool AEnable, bool ARecord);
  // The active mask moved by AOffset on the paper (its viewPos -= AOffset);
  // false, nothing recorded, without a mask image or for (0, 0).
  bool eventMoveActiveMask(const TPoint& AOffset, bool ARecord);

  // The mask list. Each answers false and changes nothing when its step
  // fails; afterwards the affected mask is made current unrecorded, so
  // that replaying the one event gives the same current index.
  // An empty mask inserted at AMaskIndex (< 0: after the current one).
  bool eventSelectInsert(TFlowImage& AFlow, int32_t ALayer, int32_t AMaskIndex, bool ARecord);
  // Refused while fewer than two masks exist.
  bool eventSelectRemove(TFlowImage& AFlow, int32_t ALayer, int32_t AMaskIndex, bool ARecord);
  bool eventSelectDuplicate(TFlowImage& AFlow, int32_t ALayer, int32_t AMaskIndex,
                            bool ARecord);
  // The part of the mask outside the paper cut away.
  bool eventSelectCutOutside(TFlowImage& AFlow, int32_t ALayer, int32_t AMaskIndex,
                             bool ARecord);
  // The same answering a replay: eaNothing for no selection, an empty one
  // or one within the paper, eaRefused for a bad mask or memory short; the
  // form above is true for eaDone.
  [[nodiscard]] eEvApply applySelectCutOutside(TFlowImage& AFlow, int32_t ALayer,
                                               int32_t AMaskIndex, bool ARecord);
  bool eventSelectMove(TFlowImage& AFlow, int32_t ALayer, int32_t ATo, int32_t AFrom,
                       bool ARecord);
  // Mask ASource combined into mask ADestination by AAddType.
  bool eventSelectBind(TFlowImage& AFlow, int32_t ALayer, int32_t ADestination, int32_t ASource,
                       eMaskAddType AAddType, bool ARecord);
  bool eventSelectName(TFlowImage& AFlow, int32_t ALayer, int32_t AMaskIndex,
                       std::string_view AName, bool ARecord);

  // Drawn selections, in layer ALayer's image coordinates: the shape is
  // filled into the flow channel and combined into the current mask by
  // AAddType at the layer's place and size. The flow channel is left
  // cleared whatever the outcome. False for a bad layer, a shape that fills
  // nothing or a combination that cannot be made.
  bool eventSelectRect(TFlowImage& AFlow, int32_t ALayer, const sFPos& AP0, const sFPos& AP1,
                       eMaskAddType AAddType, bool ARecord);
  bool eventSelectPolygon(TFlowImage& AFlow, int32_t ALayer, std::span<const sFPos> APoints,
                          eMaskAddType AAddType, bool AAntiAlias, bool ARecord);
  bool eventSelectEllipse(TFlowImage& AFlow, int32_t ALayer, bool AEllipseVersion,
                          const sFPos& AP0, const sFPos& AP1, eMaskAddType AAddType,
                          bool AAntiAlias, bool ARecord);
  // The layer's whole image area selected (a new mask).
  bool eventSelectAll(TFlowImage& AFlow, int32_t ALayer, bool ARecord);
  // The current mask emptied; without ARecord the history is cleared.
  bool eventSelectDelete(TFlowImage& AFlow, int32_t ALayer, bool ARecord);
  bool eventSelectInvert(TFlowImage& AFlow, int32_t ALayer, bool ARecord);
  // The text coverage the text tool left in the flow channel combined into
  // the current mask by AAddType (the window passes getMaskAddType, the
  // player matNew). Writes no packet: the text tool records its text.
  // ABox is not used.
  bool eventSelectText(TFlowImage& AFlow, int32_t ALayer, const sBox& ABox,
                       eMaskAddType AAddType, bool ARecord);

  // The magic wand and the bucket. APoint is in layer ALayer's image
  // coordinates. ATarget and ALimit below 0 take the host's preferences
  // (wandTarget and wandLimit, resp. fillTarget and fillLimit); the packet
  // carries the values used. A limit above 255 is taken as 255.

  // A new paper-sized image the tools scan: the composited view (ATarget),
  // else layer ALayer's pixels over the paper (a text layer's text image at
  // its box); elsewhere 0x000000FF. nullptr for a bad layer or no memory.
  [[nodiscard]] std::unique_ptr<TMTC> makeViewImage2(int32_t ALayer, bool ATarget);
  // The image the older wand and bucket scan: makeViewImage2 with the
  // preference value ATarget (not 0: the composited view).
  [[nodiscard]] std::unique_ptr<TMTC> makeViewImage(int32_t ALayer, int32_t ATarget);
  // The older wand and bucket, on the scan-line seed fill: the preferences
  // give the source and the limit L (taken as 0..255; the colour distance
  // allowed is L * L * 2, and 0 keeps the filler's own 10). Within the
  // active selection when it has an image. A region whose pending spans
  // outgrow the filler's store is refused with kMsgSeedFillTooComplex. The
  // event stores the coverage itself (the 72-byte form when the layer
  // reaches left of or above the paper); the undo record is the wand's mask
  // replacement, resp. the bucket's image box. False, nothing changed and
  // nothing recorded, when nothing is filled or anything fails.
  bool eventMagicWand(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                      eMaskAddType AAddType, bool AAntiAlias, bool ARecord);
  bool eventSeedFill(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint, bool AAntiAlias,
                     bool AErase, bool ARecord);
  // The colour region around the point combined into the current mask by
  // AAddType; whether the selection changed.
  bool eventMagicWand2(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                       eMaskAddType AAddType, bool AAntiAlias, bool ARecord, int32_t ATarget,
                       int32_t ALimit);
  // The colour region around the point painted with the stroke (erased with
  // AErase) on layer ALayer, within the active selection when it has an
  // image; false, nothing touched, for a seed outside the selection.
  bool eventFloodFill(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint, bool AAntiAlias,
                      bool AErase, bool ARecord, int32_t ATarget, int32_t ALimit);
  // The same answering a replay: eaNothing for a seed off the layer or
  // outside the selection or a region that covers nothing, eaRefused for a
  // bad layer or memory short. The forms above are true for eaDone.
  [[nodiscard]] eEvApply applyMagicWand2(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                                         eMaskAddType AAddType, bool AAntiAlias, bool ARecord,
                                         int32_t ATarget, int32_t ALimit);
  [[nodiscard]] eEvApply applyFloodFill(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                                        bool AAntiAlias, bool AErase, bool ARecord, int32_t ATarget,
                                        int32_t ALimit);
  // The second halves: the coverage already in the flow channel applied;
  // APoint in paper coordinates; ATarget and ALimit are what the packet
  // records.
  bool __eventMagicWand2(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                         eMaskAddType AAddType, bool AAntiAlias, bool ARecord,
                         int32_t AFillerVersion, int32_t ATarget, int32_t ALimit);
  eEvApply __applyFloodFill(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                            bool AAntiAlias, bool AErase, bool ARecord, int32_t AFillerVersion,
                            int32_t ATarget, int32_t ALimit);
  // Replay of older records that stored the finished coverage, which the
  // player has put into the flow channel. Replay only: nothing records them,
  // so with ARecord they refuse and change nothing.
  bool __eventMagicWand_Old(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                            eMaskAddType AAddType, bool AAntiAlias, bool ARecord);
  // The coverage taken with the given size at the given paper origin.
  bool __eventMagicWandEx(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                          const TPoint& AOrigin, const sSize& ASize, eMaskAddType AAddType,
                          bool AAntiAlias, bool ARecord);
  bool __eventSeedFill_Old(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                           bool AAntiAlias, bool AErase, bool ARecord);
  // The layer first replaced by a copy of ASize holding its image at
  // AOrigin - viewPos.
  bool __eventSeedFillEx(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                         const TPoint& AOrigin, const sSize& ASize, bool AAntiAlias, bool AErase,
                         bool ARecord);
  // The two seed fills answering a replay: eaNothing for a coverage that
  // covers nothing (the layer untouched), eaRefused for a bad layer, a
  // request to record or memory short; the forms above are true for eaDone.
  [[nodiscard]] eEvApply __applySeedFill_Old(TFlowImage& AFlow, int32_t ALayer,
                                             const TPoint& APoint, bool AAntiAlias, bool AErase,
                                             bool ARecord);
  [[nodiscard]] eEvApply __applySeedFillEx(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                                           const TPoint& AOrigin, const sSize& ASize,
                                           bool AAntiAlias, bool AErase, bool ARecord);

 private:
  // The coverage in the flow channel painted (erased) into layer ALayer;
  // with ARecord the image record is pushed before the layer is written and
  // the packet APacket (which may read the coverage) written after. When
  // the paint or the write fails the layer is put back, nothing is recorded
  // and the answer is eaRefused; an empty coverage is eaNothing. ARect
  // receives the coverage's rectangle (layer coordinates).
  eEvApply ApplyFlowCoverage(TFlowImage& AFlow, int32_t ALayer, bool AErase, bool ARecord,
                             const std::function<bool(CEventMngr&)>& APacket, sRect& ARect);

 public:
  // ---- end of Selection events

  [[nodiscard]] bool MergeFlowImageLast() const { return strokes_.FMergeFlowImageLast; }
  [[nodiscard]] bool UseFlowImage() const { return strokes_.FUseFlowImage; }
  [[nodiscard]] int32_t NetID() const { return m_netID; }
  [[nodiscard]] int32_t NetConnet() const { return m_netConnect; }
  [[nodiscard]] const std::string& Filename() const { return m_filename; }
  // The stroke manager the current paint level draws with (see TPaperStrokes).
  [[nodiscard]] void* getStrokeMngr() const { return strokes_.ActiveManager(actPaintLevel); }
  [[nodiscard]] TSelectMng* Select() const { return m_select.get(); }
  // The running free transform and selection move; nullptr while none runs.
  [[nodiscard]] TSelectTransform* FreeTransformer() const {
    return FTransformRun.FreeTransformer();
  }
  [[nodiscard]] TSelectMove* SelectSplitter() const { return FTransformRun.SelectSplitter(); }
  [[nodiscard]] TFontTextEditor* CtmTextEditor() const { return FCustomTextEditor.get(); }
  [[nodiscard]] bool hasCustomTextEditor() const { return FHasCustomTextEditor; }

  // ---- Undo and redo (PaperUndo.cpp)
  //
  // The document keeps its undo records and the recorder's event history in
  // step: while recording, every edit pushes one event and one record, and
  // every undo or redo steps both by one. At PAINT_LEVEL_Qr1 each raster
  // layer keeps its own image records instead (undoMngrEx is nullptr).

  // undoMngrEx exists.
  [[nodiscard]] bool isUsingNewUndo() const;
  // undoMngrEx exists and its undo limit is above 0.
  [[nodiscard]] bool isUndoEnable() const;
  // Memory held by the records of one layer's own manager; 0 for an index
  // without a layer.
  [[nodiscard]] uint64_t UndoBufferSize(int32_t AIndex) const;

  // The pushes of the document manager (CUndoMngrEx); each returns false and
  // does nothing without it. What is handed over becomes the record's only
  // when the push returns true.
  // An image, alpha or command record (by the command's kind) of the layer's
  // whole image.
  bool pushUndo(int32_t AIndex, udCmdName ACmdName);
  bool pushUndo(CLayerData& ALayer, udCmdName ACmdName);
  // The same for a box; an image record's box is grown to the 32-pixel tiles
  // and written back.
  bool pushUndo(CLayerData& ALayer, sBox& ABox, udCmdName ACmdName);
  // A whole-picture command (12 to 15) that changed only the layers named by
  // uniqueID: undo and redo apply it to those alone.
  bool pushUndo(CLayerData& ALayer, sBox& ABox, udCmdName ACmdName,
                const std::vector<int32_t>& ALayerIDs);
  // A value record (17 to 29); the second form hands over two title copies.
  bool pushUndo(CLayerData& ALayer, int32_t AV1, int32_t AV2, udCmdName ACmdName);
  bool pushUndo(CLayerData& ALayer, TUndoObject&& AV1, TUndoObject&& AV2, udCmdName ACmdName);
  // The general forms; the second also stores the box as the record's box.
  bool pushUndo(TUndoObject&& AObject, udCmdName ACmdName, TUndoParam p0, TUndoParam p1,
                TUndoParam p2, TUndoParam p3, TUndoObject&& APointer);
  bool pushUndo(TUndoObject&& AObject, udCmdName ACmdName, TUndoParam p0, TUndoParam p1,
                TUndoParam p2, TUndoParam p3, const sBox& ABox, TUndoObject&& APointer);

  // Pushes that serve every paint level: with the document manager the forms
  // above, otherwise the layer's own manager. The box is grown to the
  // 32-pixel tiles and written back.
  bool UndoStock(int32_t AIndex, udCmdName ACmdName);
  bool undoStockPart(int32_t AIndex, sBox& ABox, udCmdName ACmdName);
  bool undoStockPart(int32_t AIndex, int32_t x, int32_t y, int32_t width, int32_t height,
                     udCmdName ACmdName);
  // The same with udcnImageBox, for version 1.1 records.
  bool orgUndoStock(int32_t AIndex);
  bool orgUndoStockPart(int32_t AIndex, sBox& ABox);

  // With the document manager: false while an undo or redo runs, else whether
  // its list has a record (the index is not used). Without it: whether the
  // layer's own manager can step.
  [[nodiscard]] bool CanLayerUndo(int32_t AIndex) const;
  [[nodiscard]] bool canLayerRedo(int32_t AIndex) const;

  // One step back (forward) through the history. ARect receives what
  // changed, in paper coordinates unless AUpdateType has udutMask; a layer
  // change (udutAll without udutCanvas or udutMask) adds udutLayer. False
  // when there is nothing to step, when the record could not be restored
  // (a failed undo warns and clears the whole history; a failed redo drops
  // the record) or when the recorder could not step with the document (the
  // document keeps the restored state). FLastUpdateRect covers ARect and
  // the record's box unless nothing was there to step.
  // Without the document manager, undo restores the layer's own last image
  // record and redo does nothing.
  bool eventLayerUndo(TFlowImage& AFlow, int32_t AIndex, TRect& ARect, udUpdateType& AUpdateType);
  bool eventLayerRedo(TFlowImage& AFlow, int32_t AIndex, TRect& ARect, udUpdateType& AUpdateType);
  // The layer's own last image record back into the layer and the flow
  // image; ARect (layer coordinates) is what changed.
  bool orgEventLayerUndo(TFlowImage& AFlow, int32_t AIndex, TRect& ARect);
  // The flow image rebuilt for a new paper size and bound to the layer again.
  void dispatchCanvasSize(TFlowImage& AFlow, int32_t AIndex);

  // Clearing, each while recording also on the recorder's side: the redo
  // records; both lists; and the layers' own records as well.
  void disposeRedo();
  void disposeUndoAll();
  void EventEditUndoDispose();
  // After the preference undoMax changed: the recorder's history becomes
  // undoMax + 34 steps (at least 8) each way and the limits of the document
  // manager undoMax. False, with "アンドゥ回数の変更に失敗しました" and the
  // limits as they were, when the history cannot be resized; false without
  // the document manager.
  bool dispatchUndoCount();

 private:
  // One step of the document manager's history, undo or redo, with the
  // recorder's history stepped alongside while it records.
  bool StepHistory(TFlowImage& AFlow, bool ARedo, TRect& ARect, udUpdateType& AUpdateType);

 public:

  // ---- Compositing (PaperCompose.cpp): the five view levels built from
  // the layers, each level from the layers' own reduced level.
  //
  // Threads: the window's merge thread and the main thread composite at the
  // same time. A composite reads the layer stack, every layer's attributes
  // and pixels, the flow image and its switches (FUseFlowImage,
  // FMergeFlowImageLast), the canvas colour and its switch, the bind version
  // and the sizes of the view and scratch images; it holds the document's
  // lock shared while it runs. Whoever changes any of these holds
  // lockForChange() (exclusive) meanwhile, so a composite never sees a layer
  // half inserted or an image half resized. Setting FStopMergeFlag first makes
  // a running composite end early, so the change waits less. The scratch
  // images and the caches in layer-set markers exist once per level, so the
  // composites of one level take turns; different levels run side by side.
  // A thread holding the change lock may composite (and take the lock again)
  // without waiting for itself.

  // The routine behind UpdateMergedImage: MergeLayers or MergeLayersOld.
  using TMergeLayerFunction = void (TPaper::*)(int32_t ALevel, const sBox* ABox);

  // Above this bind version the current routine composites.
  static constexpr uint32_t kMergeLayersOldLastVersion = 0x40000u;
  // The colour every view level shows where nothing is, and that every scratch
  // image is left holding.
  static constexpr Cardinal kTransparentColor = 0x00FFFFFFu;

  // The view level ALevel (clamped to 0..4) over ABox (its own pixels; nullptr
  // the whole level), clipped to the level image; nothing runs for an empty
  // box. The level's previous pixels outside the box stay.
  void UpdateMergedImage(int32_t ALevel, const sBox* ABox);
  // The same paper box (nullptr: the whole paper, clipped to it) at every
  // level: each reduced box grows by one pixel of the level above on every
  // side before halving, so every reduced pixel that depends on the box is
  // rebuilt. Nothing for a box outside the paper.
  void UpdateMergedImages(const sBox* ABox);
  // What a merge thread needs to composite level ALevel (clamped to 0..4)
  // band by band: the level's size and the rows of the bands the composite
  // may be cut into, at the multiples of bandRows from row 0, without
  // changing a pixel; bandRows 0 when it must run in one piece.
  struct SComposeBands {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bandRows = 0;
  };
  [[nodiscard]] SComposeBands ComposeBandsOf(int32_t ALevel) const;
  // UpdateMergedImage of ABox, and a reduced level made over what is pending
  // at once instead of by its first reader: one band of a merge thread, all
  // of it under one hold of the read lock.
  void ComposeMergedImageNow(int32_t ALevel, const sBox& ABox);
  // ---- The free transform's preview (PaperTransformPreview.cpp)
  // Reduced level ALevel (1 to 4) made over ABox (its own pixels) by
  // halving level ALevel - 1 (ScaleTTCRect), the alpha weighted while the
  // canvas colour is hidden; what is pending of either level is composited
  // first. False for a level outside 1..4 or nothing of the box left.
  bool ReduceMergedLevel(int32_t ALevel, const sBox& ABox);
  // Every level, or one level, whole.
  void makeMergedImage();
  void makeMergedImage(int32_t ALevel);
  // makeMergedImage; the two arguments are not used.
  void UpdateVRAM(bool AGrid, bool AUpdateCache);
  // A new value selects MergeLayers above kMergeLayersOldLastVersion and
  // MergeLayersOld otherwise, then rebuilds every level. The same value does
  // nothing.
  void SetLayerBindVersion(uint32_t AValue);
  // ABox of AImage (clipped to it): the canvas colour at alpha 255 while the
  // canvas is shown, else kTransparentColor.
  void fillCanvasColor(TMTC& AImage, const sBox& ABox) const;
  // The composited colour at a paper point, level 0, through the per-pixel
  // functions of the blend modes (the eyedropper's colour); the flow image
  // stands in for its layer as in the view. $AARRGGBB.
  [[nodiscard]] Cardinal GetMergedColor(const TPoint& APos) const;
  // The colour of the layer set beginning at ASetIndex at a paper point,
  // its members put onto AStart; AStart for an index that begins no set.
  [[nodiscard]] Cardinal GetMergedSetColor(int32_t ASetIndex, const TPoint& APos,
                                           Cardinal AStart) const;
  // A selection move runs.
  [[nodiscard]] bool isMoveLayerSelectArea() const { return SelectSplitter() != nullptr; }
  // A free transform runs, its first parameters are set and its target
  // includes the layers' pixels (isTransformImage) or the selection
  // (isTransformSelection).
  [[nodiscard]] bool isTransformImage() const { return FTransformRun.TransformsImage(); }
  [[nodiscard]] bool isTransformSelection() const { return FTransformRun.TransformsSelection(); }
  // An editor runs and its text is a selection text: the flow image is then
  // composited over all layers with its own alpha.
  [[nodiscard]] bool useFlowImageWithTextSelect() const;
  // Layer AIndex follows a drag of the selected layers: some selected layer s
  // moves it along (CLayerMngr::canMoveTogether (s, AIndex)): it is s itself,
  // a member of the set whose end marker s is, or linked to s directly or
  // through a set that holds it. Set markers never follow.
  [[nodiscard]] bool CanDragMove(int32_t AIndex) const;

  // Sizes the five view images and the five clipping and five layer-set
  // scratch images of a paper of AWidth x AHeight: level 0 that size, level
  // k + 1 the sides of level k halved, rounded up. Missing images are made.
  // The scratch images are cleared to kTransparentColor, the view images to
  // it (the reduced ones when first read). Takes the change lock. False when memory
  // runs out: the images are then left empty and composites do nothing until
  // a size is set again.
  bool resizeViewImages(int32_t AWidth, int32_t AHeight);

  // Exclusive hold of the document for a change of what composites read;
  // waits for running composites. Re-entrant on the thread that holds it.
  [[nodiscard]] TPaperWriteLock lockForChange();

 private:
  friend class TPaperWriteLock;
  class TComposeReadLock;

  // UpdateMergedImage with the read lock held: level 0 is composited at
  // once, a reduced level only widens its pending box (TPaperViews).
  void UpdateMergedImageLocked(int32_t ALevel, const sBox* ABox);
  // Reduced level ALevel cleared when new and composited over its pending
  // box; nothing for level 0 or a level outside the list.
  void SettleMergedImage(int32_t ALevel) const;
  // Takes level k's pending box and composites it, clearing a new level only
  // when that composite did not run. The caller holds the level's lock.
  void SettlePendingLocked(int32_t k);
  // The composite of level k over ABox (clipped to the view), the level's
  // lock held. True when it ran: every pixel of the box was then written.
  bool ComposeLevelLocked(int32_t k, const sBox& ABox);
  // Level ALevel over ABox: the canvas fill, then the layers bottom up.
  // MergeLayersOld takes nullptr for the whole level.
  void MergeLayers(int32_t ALevel, const sBox* ABox);
  void MergeLayersOld(int32_t ALevel, const sBox* ABox);

  mutable std::shared_mutex changeLock_;
  // The thread holding changeLock_ exclusively; no thread otherwise.
  std::atomic<std::thread::id> changeOwner_{};
  // One composite per level at a time.
  std::array<std::mutex, kViewLevelCount> levelLocks_;
  // The band workers composites run on; nullptr: the process's shared pool.
  platform::BandPool* composePool_ = nullptr;

 public:
  // ---- Paper setup (PaperSetup.cpp): paper creation, size and colour, the
  // caption, previews, memory accounting, and layer operations below the
  // event level (no event, no undo).

  // Creates the paper with its first layer and records the creation and the
  // begin packet whenever the recorder records. ACanvasTransparent hides the
  // canvas colour; ALayerTransparent leaves the first layer's alpha 0. At
  // PAINT_LEVEL_Qr1 the first layer is an opaque LM_MUL layer of the paper's
  // size whatever was asked. FLastUpdateRect is the whole paper, also on
  // failure. False when the paper's images or the first layer cannot be had.
  bool eventEditCreate(const std::string& AFileName, TFlowImage& AFlow, int32_t APaperWidth,
                       int32_t APaperHeight, int32_t ALayerWidth, int32_t ALayerHeight,
                       int32_t ADPI, bool ACanvasTransparent, bool ALayerTransparent);
  // The layer has the paper's size.
  bool eventEditCreate(const std::string& AFileName, TFlowImage& AFlow, int32_t AWidth,
                       int32_t AHeight, int32_t ADPI, bool ACanvasTransparent,
                       bool ALayerTransparent);
  // Paper creation for a version 1.1 record: the selection store of that
  // size, then the short form with resolution 0, the canvas shown and a
  // transparent layer. False when the store cannot be made (a size that is
  // not positive, no memory), the document unchanged; when the paper cannot
  // be made the document keeps the store it had.
  bool LayerCreate(const std::string& AFileName, TFlowImage& AFlow, int32_t AWidth,
                   int32_t AHeight);

  // The paper becomes AWidth x AHeight: the layer list's paper size, the
  // mask thumbnails, the flow image (never shrunk) and the five view and ten
  // scratch images, filled with $00FFFFFF. The images are made first and put
  // in place together, so a failure leaves all of them as they were and
  // answers false. A size that is not positive is refused. A document with a
  // selection store resizes it too, in the same way.
  bool changePaperSize(TFlowImage& AFlow, int32_t AWidth, int32_t AHeight);

  // The begin packet with the document's basic states, at the recorder's
  // clock (SetRecordClock).
  bool eventBeginRecording();
  // Where the begin packet takes its time from; nullptr restores the system
  // clock.
  using TRecordClock = void (*)(SYSTEMTIME& ATime);
  void SetRecordClock(TRecordClock AClock);

  // m_canvascolor := AColor, nothing else.
  void changePaperColor(uint32_t AColor);
  // With ARecord, the paper-colour packet and an undo record of the previous
  // colour; then the colour, and FLastUpdateRect the whole paper.
  bool EventEditPC(uint32_t AColor, bool ARecord);

  // Only a white canvas can be hidden: false for any other canvas colour.
  // Otherwise, when a switch differs, both are set (with AUpdate the views
  // are recomposited) and FLastUpdateRect becomes the whole paper. Returns
  // whether something changed.
  bool switchVisCanvasColor(bool AShow, bool APattern, bool AUpdate);
  bool switchVisCanvasColor(bool AShow);
  bool switchVisBGPattern(bool APattern);

  // With the canvas hidden, the background mixed under AImage inside ARect
  // (clipped in place): a checkerboard of 8 x 8 cells in $E0E0E0 and $C8C8C8
  // anchored at AOrigin when the pattern is on, else plain white; true.
  // False, nothing drawn, while the canvas is shown.
  bool fillTransparentBackground(TMTC& AImage, sRect& ARect, const TPoint& AOrigin) const;

  // The window caption: the name (the full path when the shell asks for it,
  // else the file name) followed by "( prefix )" in network mode or when
  // the record is protected.
  [[nodiscard]] std::string GetCaption() const;
  // Reduces the smallest view level at least as wide as m_preview into it
  // over ABox (preview coordinates).
  void makePreviewImage(const sBox& ABox);

  // Bytes used: the view and scratch images (17 bytes per paper pixel and a
  // third of that for the reduced levels), the layers, the masks and the
  // undo history; the layer and undo parts are returned as well.
  [[nodiscard]] uint64_t UsedMemory(uint64_t& ALayerBytes, uint64_t& AUndoBytes) const;
  // The document undo's used size when it is in use, else the layers' own.
  [[nodiscard]] uint64_t calcUndoMemSize() const;

  // A raster layer inserted at AIndex, taking the group level of the layer
  // below (0 at the bottom); a per-layer undo exactly at PAINT_LEVEL_Qr1.
  // The new index, or -1 with the stack unchanged.
  int32_t CreateLayer(int32_t AIndex, TLayerMode AMode, uint8_t AOpacity, bool AVisible);
  int32_t CreateLayer(int32_t AIndex, int32_t AWidth, int32_t AHeight, TLayerMode AMode,
                      uint8_t AOpacity, bool AVisible);
  // Any layer type, without per-layer undo and without joining a clipping
  // group.
  int32_t CreateLayer(int32_t AIndex, int32_t AWidth, int32_t AHeight, TLayerMode AMode,
                      eLayerType AType, uint8_t AOpacity, bool AVisible);
  bool DeleteLayer(int32_t AIndex);
  // The layer and its caption.
  bool CopyLayer(int32_t ASource, int32_t ADestination);
  // The tiles in ABox (clipped in place) cleared to the mode's neutral colour.
  bool ClearLayer(int32_t AIndex, sBox& ABox);
  bool ResizePreview(int32_t AIndex);
  bool updatePreview(int32_t AIndex);
  void updatePreviewAll();
  // For LM_MUL, LM_ADD and LM_SUB the whole layer's alpha becomes 255.
  void setOldMaskMode(int32_t AIndex, TLayerMode AMode);
  // setOldMaskMode at PAINT_LEVEL_Qr1; whether the level is PAINT_LEVEL_Qr1.
  bool chkOldMaskMode(int32_t AIndex, TLayerMode AMode);
  // Every alpha of the layer's level 0 := AValue; false without a layer image.
  bool fillLayerMask(int32_t AIndex, uint8_t AValue);
  // Every mask thumbnail rebuilt, then the tool window's mask list redrawn.
  void updateMaskPreview();

  // Flattens the old layer groups: each layer's opacity times its groups'
  // (EventLayerTrans, recorded), then every layer out of its groups
  // (eventLayerGroup, recorded). False at the first step that fails.
  bool ungroupAllLayers();
  // Stores layer AIndex at its group level in ATable; returns 0 for an
  // invisible layer, else its opacity times those stored for the lower
  // levels. 0 for an index without a layer.
  int32_t updtGrpLyrTbl(int32_t AIndex, TLyrGrpTbl& ATable) const;
  // The layer and its group members one old-style group level deeper
  // (AGroupIn) or shallower; false, nothing changed, where canGroup refuses.
  bool eventLayerGroup(TFlowImage& AFlow, int32_t AIndex, bool AGroupIn, bool ARecord);

 private:
  // Waits, in steps of 50 ms, until the merge thread is idle
  // (FThreadUpdateEvent signalled): a resize replaces the images it reads.
  // A thread holding the change lock does not wait: no composite runs while
  // it holds it, and a merge thread blocked on the lock is never idle.
  bool waitMergeThreadIdle();

  TRecordClock recordClock_ = nullptr;

 public:
  // ---- end of Paper setup

  // ---- Layer attribute events (PaperLayerAttr.cpp): cutting away what lies
  // outside the paper, clipping and clipping groups, visibility, opacity,
  // dither and blend mode, and clearing a layer. Each recorded operation
  // takes the record flag last: with it, the event packet and one undo record
  // are pushed; without it (replay), the same change is made silently. They
  // refuse an index outside the stack with false and leave the area to
  // redraw in FLastUpdateRect (paper coordinates).

  // 0 <= AIndex <= the highest index.
  [[nodiscard]] bool isIndexValid(int32_t AIndex) const;
  // The active layer, or for a set's end marker one of its raster members,
  // has an image larger than the paper.
  [[nodiscard]] bool ActiveLayerHasExtendSize() const;

  // Replaces a layer larger than the paper by a paper-sized copy of what lies
  // on the paper. The first form (older records) takes any layer with extend
  // size and warns when memory runs out; the second needs the active layer
  // to have extend size, crops a raster layer, or each raster member of a set
  // whose end marker is at AIndex (all or none), and answers true without a
  // change for a text layer. A crop that cannot be made changes and records
  // nothing and answers false.
  bool eventLayerCutOutside(TFlowImage& AFlow, int32_t AIndex, bool ARecord);
  bool eventLayerCutOutsideEx(TFlowImage& AFlow, int32_t AIndex, bool ARecord);
  // The same answering a replay: eaNothing when no layer concerned lies
  // beyond the paper, eaRefused for a bad index or set, or memory short. The
  // forms above are true for eaDone.
  [[nodiscard]] eEvApply applyLayerCutOutside(TFlowImage& AFlow, int32_t AIndex, bool ARecord);
  [[nodiscard]] eEvApply applyLayerCutOutsideEx(TFlowImage& AFlow, int32_t AIndex, bool ARecord);

  // Inverts the layer's clipping flag.
  bool eventLayerClipping(int32_t AIndex, bool ARecord);
  // The clipping group AIndex lies in stops clipping: its members become
  // plain layers; a clipped bottom layer loses its own flag. False when
  // nothing is clipped there.
  bool eventReleaseClippingGroup(int32_t AIndex, bool ARecord);
  // The clipping group AIndex lies in merged into one layer at its base,
  // which becomes active: the old form, and the form by bind version (a set
  // as base is replaced with its begin marker and members). False when the
  // group has no members or the merge cannot be made.
  bool eventBindClippingGroup(int32_t AIndex, bool ARecord);
  bool eventBindClippingGroupEx(int32_t AIndex, uint32_t AVersion, bool ARecord);

  // One layer shown or hidden; the same visibility answers true with nothing
  // done.
  bool EventLayerVisible(int32_t AIndex, bool AVisible, bool ARecord);
  // Every layer whose byte in AFlags (one per stack index) is non-zero takes
  // AVisible; begin markers follow their end markers. ABackup is the
  // visibility before the change (GetVisibleBackup); the undo record takes it
  // (ABackup is then left empty). Whether a layer changed.
  bool EventLayersVisible(bool AVisible, std::span<const uint8_t> AFlags,
                          std::vector<uint8_t>& ABackup, bool ARecord);
  // Only AIndex shown (the Ex form keeps the sets around it shown); refused
  // when at most one layer is shown and the active layer is one.
  bool eventLayerVisOnly(int32_t AIndex, bool ARecord);
  bool eventLayerVisOnlyEx(int32_t AIndex, bool ARecord);
  // Every layer shown (refused when all are, or for records before version
  // 37 when all but one are) or hidden (refused when none is).
  bool eventLayerVisAll(int32_t AIndex, bool AVisible, bool ARecord);
  // Every layer's visibility inverted.
  bool eventLayerVisFlip(int32_t AIndex, bool ARecord);

  // The layer's opacity; the same opacity answers false with nothing done.
  // The head of an old-style group redraws its whole group.
  bool EventLayerTrans(int32_t AIndex, uint8_t AOpacity, bool ARecord);
  // Sets the opacity without recording (a preview while a control is
  // dragged); false for an index outside the stack.
  bool SetLayerTrans(int32_t AIndex, uint8_t AOpacity);
  // Dither on or off with its density; records even when nothing changes.
  bool eventLayerDither(int32_t AIndex, bool AEnable, uint8_t ADensity, bool ARecord);
  // The blend mode (modes past LM_PASSTHROUGH count as LM_PASSTHROUGH); the
  // same mode answers false with nothing done. A set switching to or from
  // LM_PASSTHROUGH also redraws the layers clipped onto it.
  bool EventLayerMode(int32_t AIndex, TLayerMode AMode, bool ARecord);

  // A raster layer cleared to its mode's neutral colour: transparent, or
  // opaque at PAINT_LEVEL_Qr1.
  bool EventLayerClear(TFlowImage& AFlow, int32_t AIndex, bool ARecord);

  // The paper rectangle united with the image rectangles on the paper of the
  // ACount layers from AIndex on (those inside the stack) whose visibility is
  // AVisible; how many were united. The short forms cover the whole stack;
  // findMaxRect ignores visibility.
  int32_t findMaxVisRect(int32_t AIndex, int32_t ACount, sRect& ARect, bool AVisible) const;
  int32_t findMaxVisRect(sRect& ARect, bool AVisible) const;
  int32_t findMaxRect(int32_t AIndex, int32_t ACount, sRect& ARect) const;
  int32_t findMaxRect(sRect& ARect) const;
  // Raster and text layers shown, with the sets around them shown.
  [[nodiscard]] int32_t getVisibleLayerCount() const;
  // One byte per layer, its visibility; false for an empty stack.
  bool GetVisibleBackup(std::vector<uint8_t>& AList) const;

  // ---- end of Layer attribute events

  // ---- Layer rectangles (PaperLayerRects.cpp), on the paper, right and
  // bottom exclusive.

  // A raster layer's used pixels, a text layer's text box origin with the
  // size of its text image, a set's end marker the union of its members'; a
  // begin marker has none. False for an index outside the stack or without
  // used pixels. With AClipToMask and an active mask with an image, the
  // answer is cut to the mask's used rectangle and stays true even when
  // nothing is left.
  bool calcLayerRect(int32_t AIndex, sRect& ARect, bool AClipToMask) const;
  // The union of the used pixels of the raster layers that move together
  // with AIndex; the move form adds the text layers' boxes. False for an
  // index outside the stack, a begin marker, or when nothing is found.
  bool calcTransformLayerRect(int32_t AIndex, sRect& ARect) const;
  bool calcMoveLayerRect(int32_t AIndex, sRect& ARect) const;
  // The layer's rectangle united with those of the members of the old-style
  // group it heads (the layers above it with a deeper group level).
  bool calcLayerGroupRect(int32_t AIndex, sRect& ARect) const;
  // The paper rectangle united with every layer seen in the picture (shown,
  // opacity above 0, in shown sets); clipped layers add nothing beyond their
  // base.
  void calcAllViewLayerRect(sRect& ARect) const;

  // ---- end of Layer rectangles

  // ---- Free transform and selection move: the window's run
  // (PaperTransformRun.cpp) and the recorded events that apply them
  // (PaperTransformEvents.cpp). The document makes the engines itself
  // (TSelectTransform, TSelectMove); a start that cannot make one answers
  // false. An apply makes every new layer and mask before it swaps any in, so one
  // that fails changes and records nothing; the old ones go to the undo
  // record.

  // Some layer that follows a drag of the selected layers is a text layer
  // (AIndex is not used).
  [[nodiscard]] bool hasTransformTextLayer(int32_t AIndex) const;
  // Some raster layer moving with the active layer has a pixel with alpha
  // under a selected pixel of the active mask.
  [[nodiscard]] bool hasOpaquePixelInSelectArea() const;

  // The starts: each leaves a running engine and answers true, or none and
  // false. The layer forms fall back to a selection transform when the
  // layers have no pixels.
  bool doSelectTransform(eMappingMethod AMapping);
  bool doLayerTransform(eTransformMode AMode, eMappingMethod AMapping);
  bool doSelectedLayersTransform(eTransformMode AMode);
  bool doSelectedLayersTransform(const std::vector<int32_t>& AIndexList, eTransformMode AMode,
                                 eMappingMethod AMapping);
  // The window's steps; false without a running transform. Each step that
  // changes the frame leaves the old and the new frame in FLastUpdateRect.
  bool SetTransformMode(eTransformMode AMode);
  bool doTransformDragStart(const sFPos& APos, eCommandShiftType AShift, Single ACatchDistance);
  bool doTransformDrag(const sFPos& APos);
  bool doTransformDragEnd();
  bool doTransformKeyMove(const TPoint& AOffset);
  bool doTransformPerspective(uint32_t ARatio);
  bool doTransformFlipLR();
  bool doTransformFlipTB();
  bool doTransform(eTransformCommand AType, Single AX, Single AY, Single AAngle);
  // Whether the command changed.
  bool changeTransformCommand(eTransformCommand ACommand, bool AResetDrag);
  // Applies the frame through the recorded event (AApply and a modified
  // frame) or cancels it; the engine is gone afterwards. The event's result,
  // true for a cancel.
  bool doTransformEnd(bool AApply);

  // The selection move: started on the active mask, dragged (the preview
  // offset), each drag's end moving the mask unrecorded, applied recorded
  // by endMoveLayerSelectArea.
  bool startMoveLayerSelectArea(bool ACopy);
  void mouseHoldMoveLayerSelectArea(int32_t dx, int32_t dy);
  bool mouseUpMoveLayerSelectArea(int32_t dx, int32_t dy);
  bool endMoveLayerSelectArea();
  // The selection move ended without a record: the lifted pixels are back
  // in their layers. The mask is left where it is.
  void cancelMoveLayerSelectArea();

  // The recorded applies. With AUndo off (replay) they start the engine
  // themselves from the recorded values.
  bool eventFreeTransformEx(uint8_t ATransformMethod, std::span<const sFPos> AControlPoints,
                            bool AIsSimple, uint8_t ATransformTarget, uint8_t AMappingType,
                            int32_t APerspective, int32_t AProcVersion, bool AUndo);
  // The raster layers of the list; false for a selection target.
  bool eventSelectedLayersTransform(const std::vector<int32_t>& AIndexList,
                                    uint8_t ATransformMethod,
                                    std::span<const sFPos> AControlPoints, bool AIsSimple,
                                    uint8_t ATransformTarget, uint8_t AMappingType,
                                    int32_t APerspective, int32_t AProcVersion, bool AUndo);
  // The four-corner form of the oldest records, not recorded; code $20 the
  // selection, $38 the active layer, $39 both, any other nothing.
  bool eventFreeTransform(const sFPos& topleft, const sFPos& topright, const sFPos& bottomright,
                          const sFPos& bottomleft, bool simple, uint8_t code);
  // The selected pixels of the layers moving with ALayerIndex moved (or
  // copied) by the offset, the mask AMaskIndex with them.
  bool eventLayerMoveSelectArea(TFlowImage& AFlowImage, int32_t ALayerIndex, int32_t AMaskIndex,
                                int32_t AOffsetX, int32_t AOffsetY, bool ACopy, bool AUndo);

 private:
  struct TTransformApply;
  bool StartTransform(const sRect& ARect, eTransformMode AMode, eMappingMethod AMapping);
  bool ApplyFreeTransform(const TTransformApply& AApply);
  void EndTransformEngine();
  // The running free transform or selection move, owned by the document from
  // here on; nullptr ends it. The engine comes with its first parameters set.
  // Takes the change lock, so no composite still draws through the engine it
  // replaces.
  void SetFreeTransformer(std::unique_ptr<TSelectTransform> AEngine);
  void SetSelectSplitter(std::unique_ptr<TSelectMove> AEngine);

  // The running free transform and selection move (see paperTransformRun.h).
  TPaperTransformRun FTransformRun;

 public:
  // ---- end of Free transform and selection move

  // ---- Whole lists exchanged, masks moved with the paper origin, the quarter
  // turn (paperLists.cpp).

  // Puts the layer list in, tells the undo manager its new owner, makes the
  // paper width x height (changePaperSize) and hands the old list back.
  // nullptr, nothing changed, for no list or a size that cannot be had.
  std::unique_ptr<CLayerMngr> __replaceLayerMngr(int32_t AWidth, int32_t AHeight,
                                                 std::unique_ptr<CLayerMngr> AList);
  // Puts the mask list in (the size is not used) and rebuilds the mask
  // thumbnails; hands the old list back.
  std::unique_ptr<CMaskMngr> __replaceMaskMngr(int32_t AWidth, int32_t AHeight,
                                               std::unique_ptr<CMaskMngr> AList);
  std::unique_ptr<TRulerMngr> __replaceRulerMngr(std::unique_ptr<TRulerMngr> AList);
  // Every mask's viewPos -= offset, so the masks stay on the content when the
  // paper origin moves by the offset; whether there is a mask.
  bool moveMask(TPoint AOffset);
  // Where the old paper's origin lies in the new paper of a canvas resize:
  // column anchor div 3 and row anchor mod 3 choose 0, half or all of the
  // growth (halves truncated towards zero); an anchor above 8 gives (0, 0).
  static void calcAnchorOffset(const sSize& ANewSize, const sSize& AOldSize, TPoint& AOffset,
                               int32_t AAnchor);
  // A quarter turn of every layer and of the paper, clockwise when right;
  // masks and rulers stay. False, with the warning "メモリ不足により回転の
  // 実行に失敗しました", when memory runs out (layers already turned stay
  // turned).
  bool doRot90(bool ARight);

  // ---- Active and selected layers (PaperActive.cpp)
  //
  // Stack insertions and removals do not keep the active index or the
  // selection on the same layers; every operation here that changes the
  // stack ends by activating the layer it means, which also resets the
  // selection to that layer alone.

  // The layer tools work on: a begin marker stands for its set's end
  // marker; the active stroke's transparency protection follows the layer's
  // lock, the selection becomes the layer alone and, with a flow image, the
  // flow image is bound to the layer. False, nothing changed, for an index
  // outside the stack.
  bool EventLayerActive(TFlowImage* AFlow, int32_t AIndex);
  // The layer under a paper point (getTopLevelLayerIndex) becomes active with
  // the document's flow image; AFound tells whether one was hit.
  bool EventLayerActive(int32_t x, int32_t y, bool& AFound);
  // The topmost raster layer whose pixel under the paper point has alpha
  // above 0, or -1. Hidden or fully transparent layers and sets are passed
  // over with their clipping members; a set's markers are stepped over. Text
  // layers are tested on their level-0 image, which holds no text, so they
  // are never found.
  [[nodiscard]] int32_t getTopLevelLayerIndex(int32_t x, int32_t y) const;

  // The selection: indices in the order they were selected, never a begin
  // marker.
  void selectLayer(int32_t AIndex);
  void selectLayers(int32_t A, int32_t B);
  // The active layer stays selected.
  void deselectLayer(int32_t AIndex);
  void deselectAllLayers();
  void deselectLayersExceptActive();
  [[nodiscard]] bool SelectedLayer(int32_t AIndex) const;
  [[nodiscard]] bool SelectedMultipleLayers() const;
  // Every selected layer is a raster layer (true for no selection).
  [[nodiscard]] bool CanSelectedLayersMaskProtect() const;
  [[nodiscard]] bool SelectedLayersIsProtectedMask() const;
  // Every selected layer is clipped (true for no selection).
  [[nodiscard]] bool SelectedLayersIsCliped() const;
  // Whether dropping the selection at stack position ADst moves anything.
  [[nodiscard]] bool CanMoveSelectedLayers(int32_t ADst) const;
  // CLayerMngr::CanDropIntoLayerset (ADst, src) for every selected src.
  [[nodiscard]] bool CanDropIntoLayerset(int32_t ADst) const;
  [[nodiscard]] bool CanDropIntoLayerset(int32_t ADst, int32_t ASrc) const;
  [[nodiscard]] bool CanMoveLayerset(int32_t ADst, int32_t ASrc) const;
  [[nodiscard]] int32_t getLayersetNestLevel(int32_t AIndex) const;
  // FTemporaryOpacityList := every layer's opacity, bottom to top; the
  // restore gives each layer the saved opacity of its position.
  void BackupAllLayersOpacity();
  void RestoreAllLayersOpacity();

  // Commands on the layers of an index list (116 opacity, 117 transparency
  // lock, 118 clipping); with ARecord one layers-command packet and one undo
  // record of every layer's previous value. A failed undo push clears the
  // history (the recorder would otherwise hold an event without its record).
  bool EventMultipleLayersOpacity(const std::vector<int32_t>& AIndexList, uint8_t AOpacity,
                                  bool ARecord);
  bool EventMultipleLayersMaskProtect(const std::vector<int32_t>& AIndexList, bool ALock,
                                      bool ARecord);
  bool EventMultipleLayersClipping(const std::vector<int32_t>& AIndexList, bool AClip,
                                   bool ARecord);
  // The three above on the selection.
  bool ChangeLayersOpacity(uint8_t AOpacity, bool ARecord);
  bool ProtectLayers(bool ALock, bool ARecord);
  bool ChangeLayersClipping(bool AClip, bool ARecord);

  // Layer sets. With ARecord each writes its packet (while the recorder
  // records) and one undo record; a failed undo push clears the history and
  // the change stays made.
  // A new set's markers at AIndex and AIndex + 1; the end marker becomes
  // active.
  bool eventLayersetCreate(int32_t AIndex, TLayerMode AMode, const std::string& ACaption,
                           bool ARecord);
  // A new set at AIndex holding the listed layers and sets in their order.
  bool eventLayersetCreateFromSelectedLayers(int32_t AIndex, TLayerMode AMode,
                                             const std::string& ACaption,
                                             const std::vector<int32_t>& AIndexList, bool ARecord);
  bool layersetCreateFromSelectedLayers(int32_t AIndex, TLayerMode AMode,
                                        const std::string& ACaption);
  bool eventLayersetDelete(int32_t AEndIndex, bool ARecord);
  // The set ending at ASrc moved to ADst (at or below its begin marker, or
  // above ASrc).
  bool eventLayersetInsert(int32_t ASrc, int32_t ADst, bool ARecord);
  // A copy of the set directly above it; with AChangeCaption the copy's end
  // marker gets the copy caption.
  bool eventLayersetDuplicate(int32_t AEndIndex, bool AChangeCaption, bool ARecord);
  // The set replaced by one layer of its composite.
  bool eventLayersetMerge(int32_t AEndIndex, uint32_t AVersion, bool ARecord);
  void eventLayersetExpand(int32_t AEndIndex);
  // "レイヤーセット" followed by the stack's set count + 1.
  [[nodiscard]] std::string getLayersetDefaultCaption() const;
  // After loading: every end marker paired with the nearest open begin
  // marker below it, which takes the end marker's expansion, opacity, mode,
  // clipping and visibility.
  void setLayerSetPair();

  // ---- Layer events (PaperLayerEvents.cpp)
  //
  // A layer that cannot be made, copied or moved records nothing: its
  // packet is written after the stack changed and before the layer becomes
  // active, with the states the document had before the change.

  // With a negative argument whether the stack may grow, else also whether
  // AMode is a blend mode.
  [[nodiscard]] bool CanLayerAdd(int32_t AMode) const;
  // The selected layers are fewer than all: a selected set counts all its
  // layers with both markers, its members once.
  [[nodiscard]] bool CanLayerDelete() const;
  // A layer inserted between a lower and a higher old-style group level
  // joins the group above; whether it changed.
  bool chgGroupLevelOnInsertLayer(int32_t AIndex);

  // A paper-sized, opaque, visible layer above the active layer (inside an
  // expanded set whose end marker is active).
  bool eventLayerAdd(TFlowImage* AFlow, TLayerMode AMode, bool ARecord);
  // A layer at AIndex that becomes active. When it cannot be made: while
  // recording the warning "メモリ不足により正常に実行できませんでした" and
  // the whole history cleared (disposeUndoAll); false.
  bool eventLayerAdd(TFlowImage* AFlow, int32_t AIndex, int32_t AWidth, int32_t AHeight,
                     TLayerMode AMode, uint8_t AOpacity, bool AVisible, bool ARecord);
  // The same, filled with AColor (sBGRA, alpha in the top byte) and titled
  // ATitle unless it is empty; FLastUpdateRect is the paper.
  bool eventLayerAddEx(TFlowImage* AFlow, int32_t AIndex, int32_t AWidth, int32_t AHeight,
                       TLayerMode AMode, uint8_t AOpacity, uint32_t AColor,
                       const std::string& ATitle, bool AVisible, bool ARecord);
  // A raster or text layer out of the stack (sets go through
  // eventLayersetDelete); FLastUpdateRect covers it and its clipping members.
  bool EventLayerDelete(TFlowImage* AFlow, int32_t AIndex, bool ARecord);
  // The delete that fits the layer: a set, an old-style group head, a layer.
  bool doLayerDelete(TFlowImage* AFlow, int32_t AIndex, bool ARecord);
  // The head of an old-style group out of the stack, its members one level
  // shallower; a layer heading no group goes through EventLayerDelete.
  bool eventLayerGroupDelete(TFlowImage* AFlow, int32_t AIndex, bool ARecord);
  // A copy of a raster or text layer directly above it, made active. A copy
  // that cannot be made fails as eventLayerAdd does.
  bool eventLayerCopy(TFlowImage* AFlow, int32_t AIndex, bool ARecord);
  // The raster or text layer at ASrc moved to ADst; a full stack refuses.
  bool EventLayerInsert(TFlowImage* AFlow, int32_t ASrc, int32_t ADst, bool ARecord);
  // A new title; the layer becomes active. A failed undo push clears the
  // history.
  bool eventLayerName(TFlowImage* AFlow, int32_t AIndex, const std::string& AName, bool ARecord);
  // A negative index is the active layer; a negative value toggles the
  // lock, a positive one sets it, 0 clears it.
  bool eventLayerMaskProtected(int32_t AIndex, int32_t AValue, bool ARecord);
  // What eventLayerProperty applies: the title, blend mode, opacity, dither
  // switch and density, colour tag, the layer moved to (X, Y), the layer
  // cropped to the paper at (X, Y).
  static constexpr uint32_t kLayerPropertyName = 0x01;
  static constexpr uint32_t kLayerPropertyMode = 0x02;
  static constexpr uint32_t kLayerPropertyOpacity = 0x04;
  static constexpr uint32_t kLayerPropertyDither = 0x08;
  static constexpr uint32_t kLayerPropertySheetColor = 0x10;
  static constexpr uint32_t kLayerPropertyPosition = 0x20;
  static constexpr uint32_t kLayerPropertyCrop = 0x40;
  // The layer-options dialog's changes (kLayerProperty* bits). Cropping
  // replaces the layer by a copy cut to the paper; the undo record keeps the
  // old layer object. Without a replacement a value record keeps the title,
  // mode, opacity, dither and colour tag.
  bool eventLayerProperty(int32_t AIndex, const TLayerOptionValue& AProperty, uint32_t ABits,
                          bool ARecord);
  // Whether a layer moved by (dx, dy) would leave part of the paper
  // uncovered: bit 1 across, bit 2 down; 0 when a shift of viewPos will do.
  [[nodiscard]] int32_t calcLayerMoveState(const CLayerData& ALayer, int32_t dx,
                                           int32_t dy) const;
  // The grown layer of a move with state AState: its viewPos, its size and
  // where the old image goes in it. Along an axis that needs growth the image
  // widens by the move's length: a move towards the origin puts the old image
  // at its start and pushes the paper origin in, a move away puts the old
  // image after the new pixels. False when a value would not fit 32 bits.
  [[nodiscard]] bool calcLayerMoveGrowth(const CLayerData& ALayer, TPoint& AViewPos,
                                         sSize& ASize, TPoint& APlace, int32_t AState,
                                         int32_t dx, int32_t dy) const;

  // Version 1.1 replays; nothing is recorded.
  bool orgEventLayerAdd(TFlowImage* AFlow, TLayerMode AMode);
  bool orgEventLayerDelete(TFlowImage* AFlow, int32_t AIndex);
  bool orgEventLayerCopy(TFlowImage* AFlow, int32_t AIndex);

  // ---- end of Layer events

  // ---- Level-1 and level-2 drawing (PaperStrokeLevel12.cpp): the newest
  // segment of a stroke (from sample 2 to sample 1, the averaged samples its
  // boxes are made of; sample 0 is the raw newest) drawn into the flow image
  // at the two oldest paint levels. The coverage modes (DM_PEN, DM_BLUR2)
  // write the coverage channel, the others the 32-bit image. Every constant
  // is kept exactly, since old records replay through these.

  // Level 1: the pressures raised to m_penGamma (when not 0) and clamped to
  // 0..1, then the stroke's own TStroke::DrawLine from the older sample to
  // the newer one, reading the stroke's draw layer (its blend mode and its
  // tiles). Both levels draw nothing when the draw layer does not exist: the
  // flow image is that layer's copy.
  // False, nothing drawn, without the draw layer or for a sample that is not
  // finite or lies beyond TStroke::kMaxLinePosition; true otherwise.
  bool Draw(TFlowImage& AFlow, TStroke& AStroke);
  // Level 2: steps of one pixel along the major axis (a single step for a
  // segment shorter than a pixel, halved steps for a thin dab), a dab of the
  // draw mode's function every k-th pen count, k from the stroke's spacing.
  // Sets m_bDirW, m_bDirWold and m_lastPos; advances the stroke's pen count,
  // put count and progress. A segment of length 0 puts no dab (true); false,
  // nothing drawn, for a draw mode outside the table and where Draw answers
  // false.
  bool Draw2(TFlowImage& AFlow, TStroke& AStroke);
  // A level-2 dab: (document, flow image, stroke, centre x, centre y in flow
  // coordinates, opacity factor 0..1, size). A put a dab replaces is restored
  // when it returns.
  using TDabFunction = void (*)(TPaper& APaper, TFlowImage& AFlow, TStroke& AStroke, Single x,
                                Single y, Single a, Single s);
  // One row of the level-2 dab table.
  struct SDabModeInfo {
    TDabFunction dab;
    // The share of m_penWidth a pressure of 0 keeps; not above 0 means the
    // stroke's m_penMin.
    Single minSizeRatio;
    // Below this end size every pen count puts a dab.
    Single spacingThreshold;
    // Below this end size the steps are halved.
    Single fineStepThreshold;
  };
  // The row of a draw mode; nullptr outside DM_PEN..DM_LIGHTEN.
  [[nodiscard]] static const SDabModeInfo* GetDabModeInfo(int32_t AMode);

  // Coverage disc of value 255: below size 3 both disc fills; otherwise
  // exDrawCircle8 for the first five dabs of a stroke (m_penPutCount < 5),
  // then the disc fill of the stroke's direction (columns when m_bDirW).
  static void dabPen(TPaper& APaper, TFlowImage& AFlow, TStroke& AStroke, Single x, Single y,
                     Single a, Single s);
  // The watercolour: the work colour picks up the draw colour with the pen
  // progress and the colour around the dab with m_penEnv, and is drawn at
  // 0.35 of the opacity.
  static void dabWaterColor(TPaper& APaper, TFlowImage& AFlow, TStroke& AStroke, Single x,
                            Single y, Single a, Single s);
  // Box blur of the draw layer's tiles; with transparency protected the plain
  // average, otherwise the alpha-weighted one through MixPixelAlphaCombine.
  static void dabBlur(TPaper& APaper, TFlowImage& AFlow, TStroke& AStroke, Single x, Single y,
                      Single a, Single s);
  // A disc of the draw layer's blend-mode background, through PixelEraseAlpha
  // unless transparency is protected.
  static void dabErase(TPaper& APaper, TFlowImage& AFlow, TStroke& AStroke, Single x, Single y,
                       Single a, Single s);
  // DM_BLUR2 puts nothing: its blur is done when the coverage is blended.
  static void dabNone(TPaper& APaper, TFlowImage& AFlow, TStroke& AStroke, Single x, Single y,
                      Single a, Single s);
  static void dabAirBrush(TPaper& APaper, TFlowImage& AFlow, TStroke& AStroke, Single x, Single y,
                          Single a, Single s);
  // The finger tip: the tip captured one position back, drawn over
  // curLayerBG, through MixPixelAlphaCombine unless transparency is
  // protected.
  static void dabRubPen(TPaper& APaper, TFlowImage& AFlow, TStroke& AStroke, Single x, Single y,
                        Single a, Single s);
  // Burn and dodge: an air-brush dot through PixelSaturationCurve, so the
  // stroke's gamma table reshapes the saturation under it.
  static void dabDarken(TPaper& APaper, TFlowImage& AFlow, TStroke& AStroke, Single x, Single y,
                        Single a, Single s);
  static void dabLighten(TPaper& APaper, TFlowImage& AFlow, TStroke& AStroke, Single x, Single y,
                         Single a, Single s);
  // ---- end of Level-1 and level-2 drawing

  // ---- Strokes and paint levels (PaperStroke.cpp)
  //
  // A stroke arrives as begin, one add per pen sample and end, in paper
  // coordinates; the engines work in the coordinates of the bound layer
  // (paper + the flow image's viewPos), and every box handed back is in paper
  // coordinates again. The stroke is rendered into the flow image, which the
  // view shows in place of its layer while FUseFlowImage is set; the end
  // copies the touched box into the layer. With ARecord the samples go to
  // the recorder (each before it is drawn) and the end keeps one image
  // record of the box for undo. Level 1 records nothing.

  [[nodiscard]] bool isPaintLevelQr1() const { return actPaintLevel == PAINT_LEVEL_Qr1; }
  // False, nothing changed, above maxPaintLevel or for a value that names no
  // level. Level 1 drops the document's undo manager.
  bool switchPaintLevel(int32_t ALevel);
  // Both stroke managers on the active stroke and renderers, maxPaintLevel
  // PAINT_LEVEL_Qr5 and the main window's level; false, the document left at
  // its levels without managers, when one cannot be made.
  bool startPaintModeQR5();
  // Drops both managers; the levels go down to PAINT_LEVEL_Qr2.
  void closePaintModeQR5();
  bool startPaintModeQR4();
  void closePaintModeQR4();
  // A version 1.1 document continues at level 2 with the document's undo,
  // every layer and the flow image opaque, and both managers.
  void changePaintModeQR1toQR2();
  // Tells the recorder; with AAct and while the owner is not playing, syncStroke.
  void dispatchStrokeMngr(bool AAct);
  // Both managers take the stroke's opacity and colours again.
  void syncStroke();
  // Both managers let go of their renderer and stroke.
  void resetStrokeManagers();
  // Both managers take the active renderer of their engine and the active stroke.
  void setActiveObject();
  void SetInfluenceOpaqueStroke4(bool AValue);
  // The managers as they are; nullptr while missing.
  [[nodiscard]] const CStrokeMngr* StrokeMngr4() const { return strokes_.strokeMngr4.get(); }
  [[nodiscard]] const CStrokeMngr5* StrokeMngr5() const { return strokes_.strokeMngr5.get(); }
  // A player's renderers: each manager there is draws with its engine's
  // from now on.
  void SetPlayRenderers(CPenRender* ARender4, CPenRender5* ARender5);
  // A manager drawing with one of these renderers (nullptr matches none)
  // lets go of it and of its stroke: the player is about to free them.
  void ReleasePlayRenderers(const CPenRender* ARender4, const CPenRender5* ARender5);
  // The nib of the current level's manager; false, nothing set, without
  // that manager.
  bool SetStrokePenShapeObj(CPenShapeObj* AShape);
  // The stroke parameters of one manager; nothing without it.
  void SetStrokeParam4(const SStrokeParam& AParam);
  void SetStrokeParam5(const SStrokeParam& AParam);
  // A figure stroke's points are taken as they come: at PAINT_LEVEL_Qr5 the
  // version-5 manager interpolates linearly without smoothing, below it the
  // version-4 manager takes the raw points. Ending the figure (false) puts
  // the version-4 manager back to averaging below PAINT_LEVEL_Qr5; the
  // version-5 manager keeps its settings until its next parameters.
  void SetFigureStroke(bool AFigure);
  // The box the last stroke step changed, in paper coordinates.
  void getLastUpdateBox(const TStroke& AStroke, sBox& ABox) const;

  bool EventStrokeBegin(TFlowImage& AFlow, TStroke& AStroke, Single x, Single y, Single p,
                        bool ARecord);
  bool eventStrokeBegin2(TFlowImage& AFlow, TStroke& AStroke, Single x, Single y, Single p,
                         bool ARecord);
  bool eventStrokeBegin4(TFlowImage& AFlow, TStroke& AStroke, Single x, Single y, Single p,
                         bool ARecord);
  bool eventStrokeBegin5(TFlowImage& AFlow, TStroke& AStroke, Single x, Single y, Single p,
                         bool ARecord);
  // AWindow is not used; ABox (may be nullptr) receives the changed box.
  bool EventStrokeAdd(TFlowImage& AFlow, TStroke& AStroke, Single x, Single y, Single p,
                      void* AWindow, bool ARecord, sBox* ABox);
  bool EventStrokeAdd2(TFlowImage& AFlow, TStroke& AStroke, Single x, Single y, Single p,
                       void* AWindow, bool ARecord, sBox* ABox);
  bool eventStrokeAdd4(TFlowImage& AFlow, TStroke& AStroke, Single x, Single y, Single p,
                       bool ARecord);
  // Pressure 0 is the pen lifted: the sample is drawn smoothing level + 1
  // times so that the stroke reaches it, and FLastUpdateRect is the union.
  bool eventStrokeAdd5(TFlowImage& AFlow, TStroke& AStroke, Single x, Single y, Single p,
                       bool ARecord);
  // ABox receives the whole stroke's box. FUseFlowImage is cleared also when
  // the copy into the layer fails. True when the stroke went into the layer.
  bool EventStrokeEnd(TFlowImage& AFlow, TStroke& AStroke, sBox& ABox, bool ARecord);
  bool eventStrokeEnd4(TFlowImage& AFlow, TStroke& AStroke, sBox& ABox, bool ARecord);
  bool eventStrokeEnd5(TFlowImage& AFlow, TStroke& AStroke, sBox& ABox, bool ARecord);
  // The same ends answering a replay: eaDone when the stroke went into the
  // layer, eaNothing for a stroke that put no dab on it, eaRefused when the
  // layer or its image is gone or the engine's manager is missing.
  [[nodiscard]] eEvApply applyStrokeEnd(TFlowImage& AFlow, TStroke& AStroke, sBox& ABox,
                                        bool ARecord);
  [[nodiscard]] eEvApply applyStrokeEnd4(TFlowImage& AFlow, TStroke& AStroke, sBox& ABox,
                                         bool ARecord);
  [[nodiscard]] eEvApply applyStrokeEnd5(TFlowImage& AFlow, TStroke& AStroke, sBox& ABox,
                                         bool ARecord);

  // Whether the stroke paints coverage that is turned into colour afterwards.
  [[nodiscard]] bool isUsingAlphaPaint(const TStroke& AStroke) const;
  // ABox in paper coordinates: the coverage turned into colour, then the
  // flow image's reduced levels rebuilt over it.
  bool effectAlphaPaint(TFlowImage& AFlow, TStroke& AStroke, const sBox& ABox);
  void updateFlowBox(TFlowImage& AFlow, TStroke& AStroke, const sBox& ABox);
  // Boxes in layer coordinates. The flow image is rebuilt in the box from
  // the layer and the coverage, so repeated calls never accumulate.
  bool flowBltAlphaStd(TFlowImage& AFlow, TStroke& AStroke, const sBox& ABox);
  bool flowBltAlphaEraseMask(TFlowImage& AFlow, TStroke& AStroke, const sBox& ABox);
  bool flowBltAlphaBlur2(TFlowImage& AFlow, TStroke& AStroke, const sBox& ABox);
  bool flowBltAlphaQR2(TFlowImage& AFlow, TStroke& AStroke, const sBox& ABox);
  bool flowBltAlphaQR4(TFlowImage& AFlow, TStroke& AStroke, const sBox& ABox);
  // The blend mode of the stroke's layer; LM_STD without one.
  [[nodiscard]] TLayerMode getStrokeLM(const TStroke& AStroke) const;
  // One step of the level-4 and level-5 managers into the flow image.
  // Draw, Draw2, Draw4, Draw5 and the begins and ends of strokes hold the
  // change lock while they write the flow image, which composites on the
  // merge thread read: a step waits for a composite band, never races it.
  void Draw4(TFlowImage& AFlow, TStroke& AStroke);
  void Draw5(TFlowImage& AFlow, TStroke& AStroke);

 private:
  // The begin common to levels 1 and 2, and their end after the level's
  // own step.
  bool BeginStrokeOld(TFlowImage& AFlow, TStroke& AStroke, Single x, Single y, Single p,
                      bool ARecord, ePaintLevel ALevel);
  eEvApply EndStrokeBox(TFlowImage& AFlow, TStroke& AStroke, sBox ALayerBox, bool ARecord);
  // The view shows the flow image, bound to the stroke's layer, in place of
  // that layer (binding the layer it already holds copies nothing); and no
  // longer.
  void ShowFlowForStroke(TFlowImage& AFlow, int32_t ALayer);
  void HideFlowAfterStroke();

 public:
  // ---- end of Strokes and paint levels

  // ---- Selection from layers, grow and shrink (PaperSelectFromLayer.cpp,
  // PaperSelectGrow.cpp)
  //
  // Each records its select event and its undo record with ARecord and
  // answers whether a mask was made or changed. A negative mask index means
  // the current mask; the packet carries the index resolved. With ARecord, a
  // packet or undo record that cannot be stored clears the whole history
  // (the change stays made).

  // A new mask from layer ALayer's brightness (AKind mlcValue, inverted: dark
  // opaque pixels select) or alpha (mlcMask), inserted after mask
  // AMaskIndex and made current; masking enabled and shown. False, nothing
  // changed and nothing recorded, for a bad layer or kind, a mask that cannot
  // be filled or inserted. ACombine is not used (every caller passes false).
  bool eventSelectFromLayer(TFlowImage& AFlow, int32_t ALayer, int32_t AMaskIndex, int32_t AKind,
                            bool ACombine, bool ARecord);
  // The form older records replay (code 22): every layer placed at its
  // viewPos, a text image written at its box inside a mask of its own size.
  // Replay only: the recorder has no writer for code 22, so with ARecord the
  // packet fails and the history is cleared as for any packet not taken.
  bool eventSelectFromLayerBefore5507(TFlowImage& AFlow, int32_t ALayer, int32_t AMaskIndex,
                                      int32_t AKind, bool ACombine, bool ARecord);
  // A new mask from the alpha of the members of the layer set whose end
  // marker is ALayer (hidden members too, clipped layers not), over the
  // set's rectangle joined with the paper; inserted after mask AMaskIndex.
  bool eventSelectFromLayerset(TFlowImage& AFlow, int32_t ALayer, int32_t AMaskIndex,
                               bool ARecord);
  // The form older records replay (kind 0): a layer that is no set end
  // marker goes to eventSelectFromLayerBefore5507 with mask index
  // AMaskIndex + 1; members merged the older way (a uniform tile
  // overwrites), every member skipping its clipped layers; the thumbnail
  // keeps its size.
  bool eventSelectFromLayersetBefore5504(TFlowImage& AFlow, int32_t ALayer, int32_t AMaskIndex,
                                         bool ARecord);
  // Mask AMaskIndex grown (AGrow) or shrunk by one pixel; a mask whose
  // selected area touches its edge is enlarged on that side first.
  bool eventSelectInflate2(TFlowImage& AFlow, int32_t ALayer, int32_t AMaskIndex, bool AGrow,
                           bool ARecord);
  // The form older records replay: the mask keeps its size and place.
  bool eventSelectInflate(TFlowImage& AFlow, int32_t ALayer, int32_t AMaskIndex, bool AGrow,
                          bool ARecord);
  // The same answering a replay: eaNothing for no selection or an empty
  // one, eaRefused for a bad layer or mask or memory short. The forms above
  // are true for eaDone.
  [[nodiscard]] eEvApply applySelectInflate2(int32_t ALayer, int32_t AMaskIndex, bool AGrow,
                                             bool ARecord);
  [[nodiscard]] eEvApply applySelectInflate(int32_t ALayer, int32_t AMaskIndex, bool AGrow,
                                            bool ARecord);
  // Mask AMaskIndex (which must exist; no current-mask default here) grown
  // or shrunk by ACount pixels over the octagonal window of shape AShape;
  // masking flags untouched.
  bool eventSelectExpand(int32_t AMaskIndex, int32_t ACount, int32_t AShape, bool ARecord);
  bool eventSelectContract(int32_t AMaskIndex, int32_t ACount, int32_t AShape, bool ARecord);

 private:
  eEvApply SelectInflate(int32_t ALayer, int32_t AMaskIndex, bool AGrow, bool ARecord, bool AOld);
  bool SelectExpandContract(int32_t AMaskIndex, int32_t ACount, int32_t AShape, bool AExpand,
                            bool ARecord);

 public:
  // ---- end of Selection from layers, grow and shrink

  // ---- Whole-document edits (PaperDocumentEditsFlips.cpp,
  // PaperDocumentEditsResize.cpp, PaperDocumentEditsResolution.cpp).
  //
  // Every new layer, mask and ruler list is built before anything of the
  // document changes, so an edit that cannot be made answers false, changes
  // nothing and records nothing. With record, the packet (with the basic
  // states taken before the change) is written once the change has been
  // made, then the undo record that keeps the old lists; a packet or a push
  // that fails clears the whole history. Without undo the old lists are freed
  // and the history discarded, since no record could step back over the
  // change. The resolution changes and the inversion draw text layers again
  // from their fonts: when a text's glyphs cannot be built they answer false.

  // The flips, inversion and half turn of every layer (all) or of the shown
  // layers, recorded.
  bool EventEditUpsideDown(TFlowImage& AFlow, bool AAll);
  bool EventEditMirror(TFlowImage& AFlow, bool AAll);
  bool EventEditNegaPosi(TFlowImage& AFlow, bool AAll);
  bool EventEdit180(TFlowImage& AFlow, bool AAll);
  // udcnCmdVisFlipLR, udcnCmdVisFlipTB, udcnCmdVisNot or udcnCmdVisRot180
  // applied to the whole image of every shown layer (eventVisLayerCmd) or of
  // every layer; reduced levels, thumbnails and the view are renewed either
  // way. False, nothing changed, for another command or for the inversion of
  // a text layer.
  bool eventVisLayerCmd(TFlowImage& AFlow, udCmdName cn, bool undo);
  bool eventAllLayerCmd(TFlowImage& AFlow, udCmdName cn, bool undo);
  // doRot90 with its event (4 right, 5 left) and udcnComplexRot90All.
  bool EventEditRotate(TFlowImage& AFlow, bool right, bool undo);

  // Canvas resize to w x h with the anchor place (calcAnchorOffset); ver is
  // the layer-list builder's mode (0 to 3). eventEditResize2 moves the rulers
  // with the paper origin, eventEditResize leaves them. When the copy for
  // undo cannot be made while recording, the window asks whether to go on
  // without undo; Cancel changes and records nothing.
  bool eventEditResize(TFlowImage& AFlow, int32_t w, int32_t h, uint8_t place, int32_t ver,
                       bool undo);
  bool eventEditResize2(TFlowImage& AFlow, int32_t w, int32_t h, uint8_t place, int32_t ver,
                        bool undo);
  // Crop to the paper box; ver != 0 copies every layer attribute. idx is the
  // layer the record names. eventEditCrop2 moves the rulers by the box's
  // corner, eventEditCrop leaves them.
  bool eventEditCrop(TFlowImage& AFlow, int32_t idx, const sBox& box, bool undo, int32_t ver);
  bool eventEditCrop2(TFlowImage& AFlow, int32_t idx, const sBox& box, bool undo, int32_t ver);
  // Resolution change to w x h; ver != 0 copies every layer attribute. Each
  // form scales with its own list builder; only eventEditResolutionHQ3
  // scales the rulers. While recording every change made writes its packet.
  bool eventEditResolutionOld(TFlowImage& AFlow, int32_t w, int32_t h, int32_t ver, bool undo);
  bool eventEditResolutionHQ(TFlowImage& AFlow, int32_t w, int32_t h, int32_t ver, bool undo);
  bool eventEditResolutionHQ2(TFlowImage& AFlow, int32_t w, int32_t h, int32_t ver, bool undo);
  bool eventEditResolutionHQ3(TFlowImage& AFlow, int32_t w, int32_t h, int32_t ver,
                              bool resizeTextOpt, bool undo);
  // The unrecorded edits of version 1.1 records, whose layers are all
  // rasters: the paper area of every layer placed at the anchor on a cleared
  // w x h image (orgEventEditResize), or every whole level 0 scaled to w x h
  // with the area filter (orgEventEditResolution); masks and rulers stay as
  // they are. False, nothing changed, for a side outside 1..10000, a layer
  // that is not a raster or an image that cannot be made. Every new image is
  // made before any is put in; the undo history is discarded afterwards.
  bool orgEventEditResize(TFlowImage& AFlow, int32_t w, int32_t h, uint8_t place);
  bool orgEventEditResolution(TFlowImage& AFlow, int32_t w, int32_t h);

  // ---- end of Whole-document edits

  // ---- The move of the selected area of several layers
  // (PaperMultipleLayersSelectMove.cpp).
  //
  // The selected pixels of every listed raster layer cut (or copied, with
  // ACopy) and placed shifted by (ADX, ADY), the selection with them; each
  // such layer is replaced by a new one large enough for the paper and the
  // moved pixels. It runs on the window's move engine when one runs (whose
  // drags have already moved the mask), otherwise on one of its own. Every
  // new layer is made before any swap, so a move that cannot be made
  // changes and records nothing.
  bool EventMultipleLayersMoveSelectedArea(TFlowImage& AFlowImage,
                                           const std::vector<int32_t>& AIndexList,
                                           int32_t AMaskIndex, int32_t ADX, int32_t ADY,
                                           bool ACopy, bool AUndo);
  // ---- end of the move of the selected area of several layers

  // ---- Commands on several layers (PaperMultipleLayers.cpp: reorder,
  // delete, duplicate, move; PaperMultipleLayerTurns.cpp: flips and turns).
  //
  // Each acts on a list of stack indexes as one edit; with the record flag
  // (AUndo) it writes its packet and pushes its undo record once the change
  // is made. Every new layer an edit needs is made before any layer is
  // swapped in, so an edit that cannot be made changes and records nothing.
  // A list naming an index outside the stack is refused the same way.

  // The listed layers (an end marker with its whole set) taken out and put
  // back together at ADstIndex, keeping their order. When recording, whether
  // the undo record was pushed; false when replaying.
  bool EventMultipleLayersInsert(TFlowImage& AFlowImage, const std::vector<int32_t>& AIndexList,
                                 int32_t ADstIndex, bool AUndo);
  // The listed layers into the set whose end marker is ADstIndex: those above
  // it to the top of the set, those below to its bottom.
  bool EventMultipleLayersDrop(TFlowImage& AFlowImage, const std::vector<int32_t>& AIndexList,
                               int32_t ADstIndex, bool AUndo);
  // The nearest unlisted layer below the active one (else above) becomes
  // active. The caller keeps one layer at least (CanLayerDelete).
  bool EventMultipleLayersDelete(TFlowImage& AFlowImage, const std::vector<int32_t>& AIndexList,
                                 bool AUndo);
  // A copy of every listed layer (a listed end marker: of its whole set)
  // directly above its source; the copies are selected, the active layer's
  // copy active.
  bool EventMultipleLayersDuplicate(TFlowImage& AFlowImage,
                                    const std::vector<int32_t>& AIndexList, bool AUndo);
  // The listed layers moved by (ADX, ADY); a raster layer that would uncover
  // the paper is replaced by its grown copy. AMoveMask takes the active mask
  // along.
  bool EventMultipleLayersMove(TFlowImage& AFlowImage, const std::vector<int32_t>& AIndexList,
                               int32_t ADX, int32_t ADY, bool AMoveMask, bool AUndo);
  // The listed raster layers mirrored together about the centre line of the
  // union of their pixels (within a selection: the selected part about the
  // selection's centre line, the selection mirrored too), or turned about the
  // union's centre. False, nothing done, when no listed raster layer has
  // pixels. The Before5512 forms replay older records: their new layers take
  // only the title (and the mode) of the old ones.
  bool EventMultipleLayersFlipHorizontally(const std::vector<int32_t>& AIndexList, bool AUndo);
  bool EventMultipleLayersFlipHorizontally(const std::vector<int32_t>& AIndexList,
                                           int32_t AMaskIndex, bool AUndo);
  bool EventMultipleLayersFlipVertically(const std::vector<int32_t>& AIndexList, bool AUndo);
  bool EventMultipleLayersFlipVertically(const std::vector<int32_t>& AIndexList,
                                         int32_t AMaskIndex, bool AUndo);
  bool EventMultipleLayersRotate90(const std::vector<int32_t>& AIndexList, bool AUndo);
  bool EventMultipleLayersRotate180(const std::vector<int32_t>& AIndexList, bool AUndo);
  bool EventMultipleLayersRotate270(const std::vector<int32_t>& AIndexList, bool AUndo);
  bool EventMultipleLayersFlipHorizontallyBefore5512(const std::vector<int32_t>& AIndexList,
                                                     bool AUndo);
  bool EventMultipleLayersFlipHorizontallyBefore5512(const std::vector<int32_t>& AIndexList,
                                                     int32_t AMaskIndex, bool AUndo);
  bool EventMultipleLayersFlipVerticallyBefore5512(const std::vector<int32_t>& AIndexList,
                                                   bool AUndo);
  bool EventMultipleLayersFlipVerticallyBefore5512(const std::vector<int32_t>& AIndexList,
                                                   int32_t AMaskIndex, bool AUndo);
  bool EventMultipleLayersRotate90Before5512(const std::vector<int32_t>& AIndexList, bool AUndo);
  bool EventMultipleLayersRotate180Before5512(const std::vector<int32_t>& AIndexList, bool AUndo);
  bool EventMultipleLayersRotate270Before5512(const std::vector<int32_t>& AIndexList, bool AUndo);

  // What the window and the layer list call, recording. With several
  // selected layers the reorder, drop, delete and duplicate act on the
  // selection; with one the reorder and drop move the active layer (or set).
  // The moves, flips and turns act on every layer that follows a drag of the
  // selection (CanDragMove); within the active selection where one exists.
  bool InsertLayers(int32_t ADstIndex);
  bool DropLayers(int32_t ADstIndex);
  bool DeleteLayers();
  bool DuplicateLayers();
  bool MoveLayers(int32_t ADX, int32_t ADY, bool AShiftMask, bool ARecord);
  bool MoveLayersSelectedArea(int32_t AMaskIndex, int32_t ADX, int32_t ADY, bool ACopy,
                              bool ARecord);
  bool FlipSelectedLayersHorizontally();
  bool FlipSelectedLayersVertically();
  // False without effect while the active selection has an image.
  bool RotateLayers90();
  bool RotateLayers180();
  bool RotateLayers270();

 private:
  // The shared body of the flips and turns; ATurn is one of the kinds of
  // PaperMultipleLayerTurns.cpp, AMaskIndex -1 outside a selection.
  bool TurnMultipleLayers(const std::vector<int32_t>& AIndexList, int32_t ATurn,
                          int32_t AMaskIndex, bool AAllAttributes, uint8_t ACode, bool AUndo);
  // The shared body of the insert and the drop.
  bool ReorderMultipleLayers(const std::vector<int32_t>& AIndexList, int32_t ADstIndex,
                             bool ADrop, bool AUndo);

 public:
  // ---- end of Commands on several layers

  // ---- Pastes (PaperPaste.cpp, PaperPasteLayers.cpp): clipboard contents
  // brought into the document as a new layer, into a layer, as a text layer,
  // a ruler, a mask or a list of layers. With ARecord each writes its packet
  // and then its undo record once the change is made; a packet that cannot be
  // written takes the change back and answers false, and an undo record that
  // cannot be pushed clears the history (disposeUndoAll). A refusal changes
  // and records nothing. The area to redraw is left in FLastUpdateRect.

  // AImage as a new layer just above the active one, at least the paper's
  // size: with AAttr the layer grows by the attributes' origin (or to the
  // copied layer's size, flag kFlagLargerThanPaper) and takes them. The new
  // layer becomes active. False when the layer cannot be made or would be
  // wider or taller than 10000.
  bool eventPasteNewLayer(TFlowImage& AFlow, const TMTC& AImage, const SClipLayerAttr* AAttr,
                          const std::u16string& ATitle, bool ARecord);
  // The form of older records: the layer goes on top of the stack.
  bool eventPasteNewLayerA(TFlowImage& AFlow, const TMTC& AImage, const SClipLayerAttr* AAttr,
                           const std::string& ATitle, bool ARecord);
  // AImage into layer AIndex at the layer image's top-left corner, as far as
  // it fits; with AAttr the layer takes the attributes. False for an index
  // outside the stack or a layer without an image.
  bool eventLayerPaste(TFlowImage& AFlow, int32_t AIndex, const TMTC& AImage,
                       const SClipLayerAttr* AAttr, const std::u16string& ATitle, bool ARecord);
  bool eventLayerPasteA(TFlowImage& AFlow, int32_t AIndex, const TMTC& AImage,
                        const SClipLayerAttr* AAttr, const std::string& ATitle, bool ARecord);
  // A text layer above the active one with the header's attributes, the
  // block's origin and box and AList, which it takes over only when it
  // answers true; the list takes the block's alignment and direction. The
  // text is drawn through eventDrawText from the characters' outlines.
  bool eventPasteNewTextLayer(const SClipLayerAttr& AHeader, const std::u16string& ATitle,
                              const SBlkTextData& ABlock, std::unique_ptr<TFontList>& AList,
                              bool ARecord);
  // ARuler inserted at AIndex (0 to the count) with its own title and made
  // active; taken over only when the answer is true.
  bool eventPasteNewRuler(int32_t AIndex, std::unique_ptr<TRulerData>& ARuler, bool ARecord);
  // A new mask at AIndex (0 to the count) of the channel's size and values,
  // its paper origin APos, titled ATitle; it becomes current, with masking
  // on and shown.
  bool eventPasteMask(int32_t AIndex, const TChannel* AChannel, const TPoint& APos,
                      const std::u16string& ATitle, bool ARecord);
  // The layers of the list, topmost first with their set markers paired,
  // inserted just above the active layer, their link groups renumbered; the
  // topmost becomes active and all of them selected. ADstIndex (0 to the
  // count) is what the packet and the undo record keep. The list is checked
  // whole before anything is inserted: a layer of no known kind, an unpaired
  // marker or (when replaying) a text layer with a character that cannot be
  // drawn from its outline refuses it. The
  // stack takes the layers over from the list only when the answer is true.
  bool EventPasteLayers(std::vector<std::unique_ptr<CLayerData>>& APasteLayerList,
                        int32_t ADstIndex, bool AUndo);

  // ---- end of Pastes

  // ---- Rulers (PaperRulerEvents.cpp): the document's ruler list and its
  // recorded edits. Each recorded edit takes the record flag last: with it
  // the ruler packet and one undo record; an undo record that cannot be
  // pushed clears the history (disposeUndoAll), the change made. An index
  // outside the list, a missing ruler or a zero command answers false with
  // nothing changed or recorded. Redrawing is the caller's.

  [[nodiscard]] int32_t getRulerCount() const;
  // -1 without a ruler list.
  [[nodiscard]] int32_t getActiveRulerIndex() const;
  [[nodiscard]] TRulerData* getActiveRulerData() const;
  // nullptr for an index outside the list.
  [[nodiscard]] TRulerData* getRulerData(int32_t AIndex) const;

  // The ruler made active with the visibility; false when it already is
  // both.
  bool eventRulerActivate(int32_t AIndex, bool AVisible, bool ARecord);
  // The ruler at AFrom moves to ATo and becomes active.
  bool eventRulerMove(int32_t AFrom, int32_t ATo, bool ARecord);
  // A copy with the same title right after the ruler, made active.
  bool eventRulerDuplicate(int32_t AIndex, bool ARecord);
  // The ruler leaves the list; while recording the undo record keeps the
  // very object.
  bool eventRulerRemove(int32_t AIndex, bool ARecord);
  bool eventRulerChangeName(int32_t AIndex, const std::string& AName, bool ARecord);
  bool eventRulerChangeDens(int32_t AIndex, uint8_t ADens, bool ARecord);
  bool eventRulerVisible(int32_t AIndex, bool AVisible, bool ARecord);
  // A new ruler of the kind after the active one, titled "定規" and a
  // number, made active and visible.
  bool eventCreateOnePointPers(const sRect& ARect, bool ARecord);
  bool eventCreateTwoPointPers(const sRect& ARect, bool ARecord);
  bool eventCreateThreePointPers(const sRect& ARect, bool ARecord);
  bool eventCreateParallelRuler(bool ARecord);
  bool eventCreateRadiantRuler(const sRect& ARect, bool ARecord);
  bool eventCreateCircleRuler(const sRect& ARect, bool ARecord);
  // A perspective ruler's vanishing point, floor or eye level. While
  // recording the caller has prepared the edit and completes it; a replay
  // frames it here.
  bool eventPersMove(int32_t ARulerIndex, int32_t APointIndex, uint16_t ACommand,
                     const sFPos& AOffset, bool ARecord);
  bool eventPersMoveFloor(int32_t ARulerIndex, uint16_t ACommand, const sFPos& p1,
                          const sFPos& p2, const sFPos& p3, const sFPos& p4, bool ARecord);
  bool eventPersRot(int32_t AIndex, Single AAngle, bool ARecord);
  // The editing copy of a ruler's options committed, by its kind.
  bool eventRulerChangeOption(int32_t AIndex, bool ARecord);
  bool eventPersChangeOption(int32_t AIndex, bool ARecord);
  // The committed angle; false when it equals (or cannot be compared with)
  // the current one.
  bool eventParallelRulerEdit(int32_t AIndex, Single AAngle, bool ARecord);
  bool eventParallelChangeOption(int32_t AIndex, uint32_t AColor, uint8_t ADens, uint16_t ASpace,
                                 bool ARecord);
  bool eventParallelChangeSnapWay(int32_t AIndex, uint8_t ASnapWay, bool ARecord);
  bool eventRadiantRulerMove(int32_t AIndex, const sFPos& APos, bool ARecord);
  bool eventRadiantChangeOption(int32_t AIndex, uint32_t AColor, uint8_t ADens, uint16_t ASpace,
                                bool ARecord);
  bool eventCircleRulerEditMove(int32_t AIndex, uint16_t ACommand, const sFSize& AMove,
                                bool ARecord);
  bool eventCircleRulerEditOpt(int32_t AIndex, Single AAngle, const sFSize& ARadius, bool ARecord);
  bool eventCircleRulerChangeOption(int32_t AIndex, uint32_t AColor, uint8_t ADens,
                                    const sFSize& ARadius, bool ARecord);

  // ---- end of Rulers

  // ---- Layer moves (PaperLayerMove.cpp), old-style groups
  // (PaperLayerGroups.cpp) and links (PaperLayerLinks.cpp). A raster layer's
  // image always covers the paper: a move that would uncover part of it
  // replaces the layer by a grown copy holding every old pixel. Every grown
  // copy a move needs is made before anything changes, so a move that
  // cannot be made changes and records nothing; the packet and the undo
  // record follow the change.

  // A shift of viewPos, or the grown copy (eventLayerMoveEx) when the layer
  // would no longer cover the paper. A group head moves with its group, a
  // linked layer with its links; (0, 0) is true with nothing done.
  bool eventLayerMove(TFlowImage& AFlow, int32_t index, int32_t dx, int32_t dy, bool undo);
  // The layer replaced by its copy grown by the move state t (bits 1, 2);
  // ver is the packet's version byte.
  bool eventLayerMoveEx(TFlowImage& AFlow, int32_t idx, int32_t t, int32_t dx, int32_t dy,
                        int32_t ver, bool undo);
  // The layer with every layer that moves together with it; AMoveMask
  // takes the active mask along.
  bool eventLayerMoveEx2(TFlowImage& AFlow, int32_t AIndex, int32_t AX, int32_t AY,
                         bool AMoveMask, bool AUndo);
  // The layer and the selection of mask midx by ofs; without a mask image
  // the plain move.
  bool eventLayerSelectMove(TFlowImage& AFlow, int32_t idx, int32_t midx, const TPoint& ofs,
                            bool undo);
  bool eventLayerSelectMoveEx(TFlowImage& AFlow, int32_t idx, int32_t midx, int32_t t,
                              const TPoint& ofs, bool undo);
  // The move of the oldest records, not recorded: the layer's image becomes
  // one of the paper's size, cleared to the mode's neutral colour (opaque at
  // PAINT_LEVEL_Qr1), with the old image copied at (dx, dy); pixels moved off
  // the paper are lost. False for an index without an image.
  bool orgEventLayerMove(TFlowImage& AFlow, int32_t AIndex, int32_t dx, int32_t dy);
  // Mask AMaskIndex's content moved by AOffset on the paper, its thumbnail
  // rebuilt; not recorded. False without that mask.
  bool moveSelect(int32_t AMaskIndex, const TPoint& AOffset, bool AUpdate);

  // Old-style groups: a head and the layers above it with a deeper group
  // level. cnt counts the head.
  bool eventLayerGroupInsert(TFlowImage& AFlow, int32_t src, int32_t cnt, int32_t dst, bool undo);
  // The cnt layers from idx merged into one layer at idx with the head's
  // title and group level; each blends at its opacity times those of its
  // groups within the merged layers. False, nothing changed, for fewer than
  // two layers, a run past the top or one holding a set marker.
  bool eventLayerGroupBind(TFlowImage& AFlow, int32_t idx, int32_t cnt, bool undo);
  bool eventGroupDelLayers(TFlowImage& AFlow, int32_t idx, int32_t cnt, bool undo);
  bool eventLayerGroupVisible(int32_t idx, int32_t cnt, bool vis, bool undo);
  bool eventLayerGroupMove(TFlowImage& AFlow, int32_t idx, int32_t cnt, const TPoint& ofs,
                           bool undo);
  bool eventLayerGroupSelectMove(TFlowImage& AFlow, int32_t idx, int32_t midx, int32_t cnt,
                                 const TPoint& ofs, bool undo);
  [[nodiscard]] bool canGroup(int32_t AIndex, bool AGroupIn);
  // canGroup for the active layer.
  [[nodiscard]] bool canGroup(bool AGroupIn);
  // Some layer of the stack stands in an old-style group.
  [[nodiscard]] bool hasLayerGroup();
  // The members of the group headed by AIndex plus 1; 1 for an index
  // without a layer.
  [[nodiscard]] int32_t getLayerGroupCount(int32_t AIndex);
  [[nodiscard]] int32_t getActiveLayerGroupCount();
  // A group of more than one layer whose head is shown in the normal mode.
  [[nodiscard]] bool canLayerGroupBind(int32_t AIndex);
  // A group of more than one layer that leaves at least one layer behind.
  [[nodiscard]] bool canGroupDelLayers(int32_t AIndex);

  // Links: linking two linked layers unlinks them.
  bool eventLayerLink(int32_t primary, int32_t secondary, bool undo);
  // Does nothing; the links are made pair by pair by eventLayerLink.
  void eventLayersLink() {}
  // The layer shares its link number with another layer; layers i and j
  // share one.
  [[nodiscard]] bool isLinked(int32_t AIndex) const;
  [[nodiscard]] bool isLinked(int32_t i, int32_t j) const;
  // The layer is linked with one of the selected layers other than itself.
  [[nodiscard]] bool LinkedWithSelectedLayers(int32_t AIndex) const;
  // Every layer's link number, bottom first.
  bool GetLinkIndexBackup(std::vector<int32_t>& AList) const;
  // A layer linked with no other gets link number 0.
  void optimizeLinkIndex();
  bool eventLayerLinkMove(TFlowImage& AFlow, int32_t idx, const TPoint& ofs, bool undo);
  bool eventLayerLinkSelectMove(TFlowImage& AFlow, int32_t idx, int32_t midx, const TPoint& ofs,
                                bool undo);

 private:
  // A group head moves with its group, a linked layer with its links: true
  // when the layer is one of these, AResult then the move's result.
  bool MoveWithCompanions(TFlowImage& AFlow, int32_t AIndex, int32_t AMaskIndex, TPoint AOffset,
                          bool ARecord, bool& AResult);
  bool LayerGroupMoveImpl(TFlowImage& AFlow, int32_t AIndex, int32_t AMaskIndex, int32_t ACount,
                          TPoint AOffset, bool ARecord);
  bool LayerLinkMoveImpl(TFlowImage& AFlow, int32_t AIndex, int32_t AMaskIndex, TPoint AOffset,
                         bool ARecord);

 public:
  // ---- end of Layer moves, groups and links

  // ---- Transforms of one layer (PaperLayerTurns.cpp)
  //
  // Each records, with ARecord, its packet and one undo record once the
  // change is made; a refusal or failure changes and records nothing. The
  // area to redraw is left in FLastUpdateRect.

  // The layer's transparency lock.
  [[nodiscard]] bool isLayerMaskProtected(int32_t AIndex) const;
  // The layer's image reaches beyond the paper.
  [[nodiscard]] bool LayerHasExtendsize(int32_t AIndex) const;
  // udcnCmdFlipLR, udcnCmdFlipTB, udcnCmdNot or udcnCmdRot180 on the layer's
  // whole image (DoLayerCmd); the undo record is the command itself. False,
  // with "Failed to execute layer command!", when the command fails.
  bool eventLayerCmd(TFlowImage& AFlow, int32_t AIndex, udCmdName ACmd, bool ARecord);
  bool orgEventLayerMirror(TFlowImage& AFlow, int32_t AIndex, bool ARecord);
  bool orgEventLayerUpsideDown(TFlowImage& AFlow, int32_t AIndex, bool ARecord);
  bool orgEventLayerNegaposi(TFlowImage& AFlow, int32_t AIndex, bool ARecord);
  bool orgEventLayer180(TFlowImage& AFlow, int32_t AIndex, bool ARecord);
  // The same command within the bounding box of mask AMaskIndex's non-zero
  // values (a negative index: the active mask), done in the flow image and
  // put back through the mask: with AAlpha the pixels' alpha follows the
  // mask, otherwise every alpha is kept. Without a mask image or a selected
  // pixel, the whole-layer command. The undo record is an image record of
  // the box. False, nothing changed, when the box misses the layer's image.
  bool eventLayerCmdEx(TFlowImage& AFlow, int32_t AIndex, int32_t AMaskIndex, udCmdName ACmd,
                       bool AAlpha, bool ARecord);
  // eventLayerCmdEx in the active mask, keeping alpha under the layer's
  // transparency lock.
  bool eventLayerFlipLR(TFlowImage& AFlow, int32_t AIndex, bool ARecord);
  bool eventLayerFlipTB(TFlowImage& AFlow, int32_t AIndex, bool ARecord);
  bool eventLayerNega(TFlowImage& AFlow, int32_t AIndex, bool ARecord);
  bool eventLayerRot180(TFlowImage& AFlow, int32_t AIndex, bool ARecord);
  // A raster layer turned by a quarter about the paper centre, clockwise
  // when ARight, cut to its content and swapped in; the undo record keeps
  // the old layer object.
  bool eventLayerRotate90(TFlowImage& AFlow, int32_t AIndex, bool ARight, bool ARecord);
  // The same by any angle (a raster layer with used pixels; the old form,
  // of older records, any layer with used pixels and without rebuilding the
  // reduced levels and thumbnail).
  bool eventLayerRotate2(TFlowImage& AFlow, int32_t AIndex, Single ADegrees, bool ARecord);
  bool eventLayerRotate(TFlowImage& AFlow, int32_t AIndex, Single ADegrees, bool ARecord);
  // The layer's image scaled to AWidth x AHeight, with the same rules.
  bool eventLayerZoom2(TFlowImage& AFlow, int32_t AIndex, int32_t AWidth, int32_t AHeight,
                       bool ARecord);
  bool eventLayerZoom(TFlowImage& AFlow, int32_t AIndex, int32_t AWidth, int32_t AHeight,
                      bool ARecord);

 private:
  // ANew (cut to its content with ACrop, its reduced levels and thumbnail
  // rebuilt with ARefreshLevels) in place of layer AIndex; with ARecord,
  // APacket then the replaced-layer record. False for no layer.
  bool ReplaceTransformedLayer(TFlowImage& AFlow, int32_t AIndex, std::unique_ptr<CLayerData> ANew,
                               bool ACrop, bool ARefreshLevels, bool ARecord,
                               const std::function<bool()>& APacket);
  bool TurnOrScaleLayer(TFlowImage& AFlow, int32_t AIndex, uint8_t ACode, int32_t AParam0,
                        int32_t AParam1, bool ARecord,
                        const std::function<std::unique_ptr<CLayerData>()>& AMake);

 public:
  // ---- end of Transforms of one layer

  // ---- Merges (PaperLayerMerge.cpp)
  //
  // The undo records keep the merged-away layer objects, so an undo puts the
  // very objects back. A merge that cannot be made changes and records
  // nothing.

  // At least two layers are shown and the bottom one is among them; AIndex
  // receives the lowest shown index (-1 when none). Without AKeepTransparency
  // the bottom layer's mode must also suit an opaque result.
  bool canBindLayerAll(int32_t& ABottom, bool AKeepTransparency, int32_t AVersion) const;
  // The layer can be merged into the one below.
  [[nodiscard]] bool CanLayerCombLower(int32_t AIndex) const;
  // Every layer seen in the picture merged into a new bottom layer of the
  // paper's size, filled with the canvas colour (opaque with AFillCanvas);
  // the merged layers leave the stack, index 0 becomes active. Versions up to
  // $40000 take the old form (eventAllVisibleLayerMerge_Old).
  bool eventAllVisibleLayerMerge(TFlowImage& AFlowImage, bool AFillCanvas, int32_t AVersion,
                                 bool ARecord);
  bool eventAllVisibleLayerMerge_Old(TFlowImage& AFlowImage, bool AFillCanvas, int32_t AVersion,
                                     bool ARecord);
  // The shown layers flattened onto a copy of the bottom layer that takes
  // its place (older records; PaperLayerFlatten.cpp): AKeepTransparency
  // blends by AVersion and keeps the alpha, otherwise the raster core's
  // layer blit and an opaque result. The undo record keeps the old bottom
  // layer and the flattened ones.
  bool eventBindLayerAll(TFlowImage& AFlow, int32_t AKeepTransparency, int32_t AVersion,
                         bool ARecord);
  // Layer AIndex merged into the layer below it, which becomes active: the
  // old form and the form by bind version. A failed merge leaves both layers
  // as they were and records nothing.
  bool EventLayerCombLower(TFlowImage& AFlow, int32_t AIndex, bool ARecord);
  bool eventLayerBindBelow(TFlowImage& AFlow, int32_t AIndex, int32_t AVersion, bool ARecord);
  // Both layers replaced by one new merged layer at the lower index.
  bool eventLayerBindBelowEx(TFlowImage& AFlowImage, int32_t AIndex, uint32_t ABindVersion,
                             bool ARecord);

 private:
  bool BindWithLower(TFlowImage& AFlow, int32_t AIndex, uint32_t AVersion, uint8_t ACode,
                     bool ARecord);

 public:
  // ---- end of Merges

  // ---- Version 1.1 layer operations (PaperV11Layers.cpp)
  //
  // What the player of version 1.1 records turns their fills, cuts, lines,
  // visibility clicks and merges into. None of them records an event or an
  // undo record of its own, except the line, which is an ordinary stroke.
  // An index outside the stack does nothing and answers false. Colours are
  // $00RRGGBB; the top byte is not used.

  // Layer AIndex filled with AColor through the slot: a disabled slot (no
  // selection) makes every pixel AColor at alpha 255; otherwise the colour
  // is put into the flow image, reloaded from the layer, through the slot's
  // coverage at opacity 255 with the installed pixel writer, and the flow
  // image goes back into the layer.
  bool qrFill(TFlowImage& AFlow, int32_t AIndex, Cardinal AColor, const TSelect& ASelect);
  // qrFill with the flow image bound to the layer first and reloaded after;
  // the reduced levels are rebuilt over what the slot covers (the whole
  // layer for a disabled slot) and FLastUpdateRect is that rectangle. The
  // thumbnail is redrawn in every case.
  bool EventLayerFill(TFlowImage& AFlow, const TSelect& ASelect, int32_t AIndex, Cardinal AColor);
  // The box's colour bytes set to AColor (alpha kept), resp. every pixel of
  // the box the mode's neutral colour at alpha 255.
  bool EventLayerRectFill(TFlowImage& AFlow, int32_t AIndex, int32_t x, int32_t y, int32_t w,
                          int32_t h, Cardinal AColor);
  bool EventLayerRectCut(TFlowImage& AFlow, int32_t AIndex, int32_t x, int32_t y, int32_t w,
                         int32_t h);
  // The closed polygon drawn into the store's active slot, then EventLayerFill
  // through it with AColor, resp. the layer mode's neutral colour; slot 0 is
  // disabled afterwards. False, nothing changed, when the polygon cannot be
  // drawn (no points).
  bool EventLayerPolyFill(TFlowImage& AFlow, int32_t AIndex, TSelectMng& ASelectMngr,
                          const TPoint* APoints, int32_t ACount, Cardinal AColor);
  bool EventLayerPolyCut(TFlowImage& AFlow, int32_t AIndex, TSelectMng& ASelectMngr,
                         const TPoint* APoints, int32_t ACount);
  // A straight stroke at full pressure from (x1, y1) to (x2, y2) on the
  // stroke's draw layer, drawn by the oldest engine, ended with an undo
  // record of its box (the layer's own at the oldest paint level). Above the
  // oldest level, while the recorder records, it also enters the record as
  // the stroke's begin, its end point and its end. False, nothing drawn, for
  // a draw layer outside the stack.
  bool EventLayerLine(TFlowImage& AFlow, TStroke& AStroke, int32_t x1, int32_t y1, int32_t x2,
                      int32_t y2);
  // A click on a layer's eye: the layer becomes not v and every other layer
  // v, v its visibility before; FLastUpdateRect is the paper.
  bool orgEventLayerVisibleFlip(int32_t AIndex);
  // ACount := the visible layers, AFirstLayer and AFirstMode the lowest of
  // them and its mode (-1 and LM_STD without one); true when more than one
  // is visible and all share that mode.
  bool CanLayerCombine(TLayerMode& AFirstMode, int32_t& AFirstLayer, int32_t& ACount) const;
  // The visible layers merged, one after the other, into the lowest visible
  // one, which ends at opacity 255; layer 0 becomes active. False, nothing
  // changed, unless CanLayerCombine or when the scratch image cannot be had.
  bool EventLayerCombine(TFlowImage& AFlow);
  // The layer's own undo records dropped.
  bool EventEditUndoDisposeIndex(int32_t AIndex);
  // The layer's thumbnail redrawn.
  bool AfterLayerEvent(int32_t AIndex);
  // The box around the points widened by 2 on every side: x = min x - 2,
  // y = min y - 2, width = max x - min x + 4, height = max y - min y + 4
  // (held to 32 bits). All 0 for no points.
  static void CalcPointsBounds(const TPoint* APoints, int32_t ACount, int32_t& x, int32_t& y,
                               int32_t& AWidth, int32_t& AHeight);
  static bool fillLayerRect(CBlockVMTC& AImage, int32_t x, int32_t y, int32_t w, int32_t h,
                            Cardinal AColor);
  static bool cutLayerRect(CLayerData& ALayer, int32_t x, int32_t y, int32_t w, int32_t h);

  // ---- end of Version 1.1 layer operations

  // ---- The document window's switches (its saves and its player of
  // version 1.1 records)
  void SetModified(bool AValue) { FIsModified = AValue; }
  // PM_NETWORK: the player reads the document-wide and structural
  // instructions of a record and leaves them undone.
  void SetPaperMode(TPaperMode AMode) { m_paperMode = AMode; }
  // A document played from a protected record cannot be saved.
  void SetLockedMode(bool AValue) { m_lockedMode = AValue; }
  // A document read with its event block locked records no events.
  void SetNoEventAddMode(bool AValue) { m_noEventAddMode = AValue; }
  // The name the caption shows.
  void SetFilename(std::string AName) { m_filename = std::move(AName); }
  // ---- end of the document window's switches

  // ---- Text layers (PaperTextEvents.cpp)
  //
  // A text layer keeps its characters (textList), its text origin and box
  // (paper coordinates) and five rendered text images. The recorded
  // operations write their packet and undo record after the change.

  // The in-canvas editor, made by the text tool's factory
  // (main/text/textEditor.h) and owned by the document until
  // destroyCustomTextEditor: its text at ADstPos over ABox (AList: the text
  // edited, nullptr for a new one), a selection text with ASelectText, its
  // text layer made by this edit with AMakeTextLayer; a selection text's
  // editor is handed the active selection's image (setUndoMask) when there
  // is one. While it runs the flow image shows the text (over all layers
  // for a selection text). False,
  // nothing changed, without a factory, when the factory makes none or when
  // an editor runs already.
  bool createCustomTextEditor(IDocumentWindow* AWindow, const TPoint& ADstPos, const sBox& ABox,
                              TFontList* AList, bool ASelectText, bool AMakeTextLayer);
  // The editor freed and the flow image released; nothing without one.
  // AIsComplete is not used.
  void destroyCustomTextEditor(bool AIsComplete);
  // The active layer becomes the text layer of the editor's text: a copy of
  // its characters, its position and render box, its text as the title.
  // False without an editor or an active layer.
  bool copyToTextLayer();
  // The layer just below the active one exists and is a text layer.
  [[nodiscard]] bool isLowerTextLayer() const;
  // Draws AList at APos (layer coordinates) into the flow image, first
  // clearing what the previous drawing left in ABox (layer coordinates;
  // afterwards the box drawn). With ARender, an empty plain list also erases
  // ABox from the layer's tiles, and a plain list is drawn into the layer's
  // text images. A selection text (FMask) draws coverage instead. An empty
  // or absent list draws nothing and answers true; a list the text engine
  // cannot draw answers false.
  bool drawText(int32_t AIndex, const TFontList* AList, const TPoint& APos, sBox& ABox,
                bool ARender);
  bool drawText(CLayerData& ALayer, const TFontList* AList, const TPoint& APos, sBox& ABox,
                bool ARender);
  // The end of a text edit, or its replay (AReplay: the characters' coverage
  // is rebuilt from their outlines, and a plain text takes APos, ABox and its
  // title). A selection text replaces the active mask with its coverage. A
  // plain text records a new text layer (ANewLayer) or the text as it was
  // before. False, nothing recorded, when the text cannot be drawn.
  bool eventDrawText(int32_t AIndex, TFontList* AList, const TPoint& APos, sBox& ABox,
                     bool ARecord, bool ANewLayer, bool AReplay);
  // Replay builds a layer's list character by character: AChar appended to
  // its text list (its text mask list with AToMask), made when missing.
  // False without the layer.
  bool eventAddText(int32_t AIndex, std::unique_ptr<TEditTextData> AChar, bool AToMask);
  // The layer's text list (text mask list) dropped before a replay builds
  // it anew; true.
  bool initTextParam(int32_t AIndex, bool AMaskList);
  // The text origin and box moved; false unless the layer is a text layer.
  bool eventTextMove(int32_t AIndex, int32_t dx, int32_t dy, bool ARecord);
  // The text layer replaced by a raster layer holding its text image, cut
  // to its content; the undo record keeps the text layer object. False,
  // nothing changed, unless AIndex is a text layer and the copy can be made.
  bool eventRasterizeText(int32_t AIndex, bool ARecord);
  // The raster copy eventRasterizeText makes (before cropping) into ALayer,
  // which is emptied first; the text layer is not touched. Whether it could
  // be made.
  bool getText2RasterizeLayer(const CLayerData& AText, std::unique_ptr<CLayerData>& ALayer);
  // Old records drew text as coverage in the flow image: AStroke's colour is
  // blended through it in ABox (layer coordinates) and the box copied into
  // the layer; with ARecord the box is saved for undo first. True.
  bool eventDrawTextOld(int32_t AIndex, TStroke& AStroke, const sBox& ABox, bool ARecord);

  // ---- end of Text layers

  // ---- Fill events (PaperFillEvents.cpp, PaperAlphaEvents.cpp)
  //
  // Shape fills paint one layer through the active stroke's pixel writers
  // (colour, opacity, tone, gradation, transparency lock and the active
  // selection all apply) into the flow image, then copy the touched box into
  // the layer. Points are in layer-image coordinates. With AUndo the box is
  // kept for undo before it changes; with ARecord the event is written (for
  // the polygon and the ellipse ARecord also keeps the box). A packet or
  // record that cannot be stored clears the history; the fill stays made.
  // Memory running out during a fill after its box was kept clears the
  // history and shows the layer again in the flow image. Each answers
  // whether a row was filled; false, nothing recorded, for a layer without
  // an image or a shape the filler refuses.
  bool eventFillRect(TFlowImage& AFlow, int32_t AIndex, const sFPos& AP0, const sFPos& AP1,
                     bool AUndo, bool ARecord);
  bool eventFillPolygon(TFlowImage& AFlow, int32_t AIndex, const sFPos* APoints, int32_t ACount,
                        bool AAntiAlias, bool ARecord);
  // AVersion 0 replays old ellipse records.
  bool eventFillEllipse(TFlowImage& AFlow, int32_t AIndex, int32_t AVersion, const sFPos& AP0,
                        const sFPos& AP1, bool AAntiAlias, bool ARecord);
  // The whole layer image in AColor through the selection; the stroke's
  // colour is AColor meanwhile.
  bool eventFillAll(TFlowImage& AFlow, int32_t AIndex, uint32_t AColor, bool AUndo, bool ARecord);
  // The document's gradation placed from AP0 to AP1; unless APlaceOnly
  // (true, nothing recorded) the layer filled with it, its colours recorded
  // ahead of the fill.
  bool eventLayerGradation(TFlowImage& AFlow, int32_t AIndex, const sFPos& AP0, const sFPos& AP1,
                           bool APlaceOnly, bool ARecord);
  // The older delete within the selection (fill code 5): the whole layer
  // mixed towards AColor by the selection, its alpha taken away by it.
  bool eventLayerDeleteWithMask(int32_t AIndex, uint32_t AColor, bool ARecord, bool AUndo);
  // The same fills answering a replay: eaDone when a row was filled,
  // eaNothing when the shape misses the layer or the selection or no row
  // came out (an empty selection), eaRefused for a missing layer, image or
  // stroke, bad points or memory short. The fills above are true for eaDone.
  [[nodiscard]] eEvApply applyFillRect(TFlowImage& AFlow, int32_t AIndex, const sFPos& AP0,
                                       const sFPos& AP1, bool AUndo, bool ARecord);
  [[nodiscard]] eEvApply applyFillPolygon(TFlowImage& AFlow, int32_t AIndex,
                                          const sFPos* APoints, int32_t ACount, bool AAntiAlias,
                                          bool ARecord);
  [[nodiscard]] eEvApply applyFillEllipse(TFlowImage& AFlow, int32_t AIndex, int32_t AVersion,
                                          const sFPos& AP0, const sFPos& AP1, bool AAntiAlias,
                                          bool ARecord);
  [[nodiscard]] eEvApply applyFillAll(TFlowImage& AFlow, int32_t AIndex, uint32_t AColor,
                                      bool AUndo, bool ARecord);
  [[nodiscard]] eEvApply applyLayerGradation(TFlowImage& AFlow, int32_t AIndex, const sFPos& AP0,
                                             const sFPos& AP1, bool APlaceOnly, bool ARecord);
  [[nodiscard]] eEvApply applyLayerDeleteWithMask(int32_t AIndex, uint32_t AColor, bool ARecord,
                                                  bool AUndo);
  // The version 1.1 fill; not recorded.
  bool orgEventLayerFill(TFlowImage& AFlow, int32_t AIndex, uint32_t AColor);

  // The selected part of the layer made transparent (colours kept): the
  // undo record keeps the alpha bytes of the selection's box before and
  // after. False, nothing changed, for a bad layer, no selected pixel over
  // the layer, or memory short.
  bool eventLayerDeleteWithMaskEx(int32_t AIndex, bool AUndo);
  // The same answering a replay: eaNothing for no selected pixel over the
  // layer, eaRefused for a bad layer or memory short; the form above is true
  // for eaDone.
  [[nodiscard]] eEvApply applyLayerDeleteWithMaskEx(int32_t AIndex, bool AUndo);
  // Every alpha of the layer's level 0 := the low byte of cc; the reduced
  // levels rebuilt from it.
  bool eventLayerMaskFill(TFlowImage& AFlow, int32_t idx, uint32_t cc, bool undo);
  // Every alpha a of level 0 := 255 - a.
  bool eventLayerMaskNega(TFlowImage& AFlow, int32_t idx, bool undo);
  // Mask AMaskIndex (< 0: the current one) becomes the layer's alpha: 0
  // where the mask does not reach, its values where it does.
  bool eventSelectCopyLayerMask(TFlowImage& AFlow, int32_t AIndex, int32_t AMaskIndex,
                                bool ARecord);

 private:
  struct SShapeFill;
  // A recorded fill's packet (nullptr: none), written with the basic states
  // gathered before the fill.
  struct SFillPacket;
  eEvApply FillShape(TFlowImage& AFlow, int32_t AIndex, const SShapeFill& AShape, bool AUndo,
                     const SFillPacket* APacket);
  eEvApply FillAllImpl(TFlowImage& AFlow, int32_t AIndex, uint32_t AColor, bool AUndo,
                       const SFillPacket* APacket);

 public:
  // ---- end of Fill events

  // ---- Split and cut by the selection (PaperSplitCut.cpp)

  // Masking is enabled, the active layer is a shown raster layer and the
  // active mask has an image.
  [[nodiscard]] bool canSplitLayerWithMask() const;
  // The selected part of the layer (mask AMaskIndex, < 0 the current one)
  // copied into a new layer directly above it, which becomes active; unless
  // ACopy it leaves the source by AMode (0 or 1, clearAlphaInMask). The
  // undo record keeps the source's alpha from before. False, the source
  // as it was and nothing recorded, when the copy cannot be made or
  // inserted (a full stack included).
  bool eventSelectSplitLayer(TFlowImage& AFlow, int32_t AIndex, int32_t AMaskIndex, int32_t AMode,
                             bool ACopy, bool ARecord);
  // The selected part of the layer cleared (mode 0) after the window copied
  // it to the clipboard; a replay (undo false) does not touch the
  // clipboard. A recorded cut whose copy fails changes nothing.
  bool eventEditCutLayer(TFlowImage& AFlow, int32_t idx, int32_t midx, bool undo);

  // ---- end of Split and cut by the selection

  // ---- The initial rulers (paperInitialRulers.cpp)

  // The default rulers of a new document, appended in this order: parallel,
  // radiant, circle (only with withCircle non-zero), one-, two- and
  // three-point perspective, each titled from the string table, then the
  // last ruler made active. Nothing without a ruler list; nothing recorded.
  void setInitialtRuler(uint16_t withCircle);

 private:
  void createMaskMngr();
  void createUndoMngr();
  void createEventMngr();
  void createRulerMngr();

  friend struct TPaperTestHooks;

  // ---- Fields, in the document's own order.

  std::string m_filename;
  ePaintLevel maxPaintLevel = PAINT_LEVEL_Qr2;
  ePaintLevel actPaintLevel = PAINT_LEVEL_Qr2;
  IDocumentWindow* m_ownerDW = nullptr;
  // The canvas colour is shown under the layers; otherwise the background
  // shows transparent, as a checkerboard (bVisBGPat) or plain white.
  bool bVisCanvasCol = true;
  bool bVisBGPat = false;
  // sBGRA order, blue in the low byte; the top byte is ignored.
  uint32_t m_canvascolor = 0xFFFFFF;
  TPaperMode m_paperMode = PM_NORMAL;
  int32_t m_paperDPI = 0;
  // Paper width and height in pixels.
  sSize m_paperSize{0, 0};
  bool bVisMask = false;
  bool bEnbMask = false;
  bool m_noEventAddMode = false;
  bool m_lockedMode = false;
  bool m_ready = false;
  bool m_visGrid = false;
  sSize m_gridSize{25, 25};
  int32_t m_netID = 0;
  int32_t m_netConnect = 0;
  // The gradation that gradation fills and the gradation pixel writer draw.
  CGradation m_grad{nullptr};
  // The view levels, the preview, the scratch images and the merge thread's
  // idle event.
  TPaperViews views_;
  std::unique_ptr<TFlowImage> FFlowImage;
  // Paper coordinates, right and bottom exclusive.
  sRect FLastUpdateRect{0, 0, 0, 0};
  // The layer stack, index 0 at the bottom.
  std::unique_ptr<CLayerMngr> layerMngr;
  std::unique_ptr<CMaskMngr> maskMngr;
  std::vector<int32_t> FSelectedLayerIndexList;
  // The selection store, only in documents made for a version 1.1 record
  // (LayerCreate) until they leave the oldest paint level.
  std::unique_ptr<TSelectMng> m_select;
  std::unique_ptr<CUndoMngrEx> undoMngrEx;
  std::unique_ptr<CEventMngr> eventMngr;
  // The stroke managers (the paint level picks one), the flow image's
  // switches and the level-2 walk.
  TPaperStrokes strokes_;
  std::unique_ptr<TRulerMngr> FRulerMngr;
  // Asks a running composite to stop; set from any thread.
  std::atomic<bool> FStopMergeFlag{false};
  uint32_t FLayerBindVersion = 0;
  bool FNowUndoOrRedo = false;
  bool FIsModified = false;
  std::vector<int32_t> FTemporaryOpacityList;
  TPaperChangeReadyState FOnChangeReadyState = nullptr;
  void* FOnChangeReadyStateContext = nullptr;
  // The in-canvas text editor while one runs.
  std::unique_ptr<TFontTextEditor> FCustomTextEditor;
  bool FHasCustomTextEditor = false;
  // What the recorder reads for its state packets.
  TPaperStateSource FEventStateSource{*this};

  // The document's builders and restorers of value, structural, mask and
  // ruler records; installed on undoMngrEx.
  TPaperUndoHandler FUndoHandler{*this};
  // The routine in use; only SetLayerBindVersion changes it.
  TMergeLayerFunction FMergeLayerFunction = &TPaper::MergeLayersOld;
};

