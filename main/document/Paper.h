// The document: one open picture with its layer stack, selection masks,
// rulers, undo history and painting-event record, and the images that show it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "main/brush/gradation.h"
#include "main/document/flowImage.h"
#include "main/document/layer2.h"
#include "main/document/paperHost.h"
#include "main/document/paperStateSource.h"
#include "main/raster/geomRecords.h"
#include "main/raster/ttc.h"
#include "platform/system/manualResetEvent.h"

class TStroke;
class TChannel;
class CMaskData;
class CMaskMngr;
class CUndoMngrEx;
class CEventMngr;
class CStrokeMngr;
class CStrokeMngr5;
class TRulerMngr;
class TSelectMng;
class TSelectTransform;
class TSelectMove;
class TFontTextEditor;

class TPaper;
// Told when the document's m_ready changes (sender, new value).
using TPaperChangeReadyState = void (*)(TPaper& ASender, bool AReady, void* AContext);

class TPaper {
 public:
  // The layer list's room when the document is made.
  static constexpr int32_t kInitialLayerCapacity = 24;

  // Level 0 and the four reduced view levels.
  static constexpr int32_t kViewLevelCount = 5;

  // A new document of 0 x 0 pixels: no layer, one empty mask, no ruler, an
  // empty undo history and a recording just begun.
  explicit TPaper(IDocumentWindow* AOwner = nullptr);
  TPaper(const TPaper&) = delete;
  TPaper& operator=(const TPaper&) = delete;
  ~TPaper();

  [[nodiscard]] const sSize& PaperSize() const { return m_paperSize; }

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
  // NOT BUILT YET: the current gradation of the application's gradation
  // collection; dispatchGradType sets the default attributes, as
  // dispatchDefaultGradType does.
  void dispatchGradType();
  // setGradType with cleared attributes and the repeat count 1.
  void dispatchDefaultGradType();
  // NOT BUILT YET: the event player of the owning window and the
  // application's gradation collection; getCurGradColorGroup returns nullptr,
  // so every colour of m_grad is transparent black.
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

  [[nodiscard]] TTC& GetVRAM() const { return *FMergedImageList[0]; }
  // nullptr for a level outside 0..kViewLevelCount - 1.
  [[nodiscard]] TTC* GetMergedImage(int32_t ALevel) const;
  void SetStopMergeFlag(bool AValue) { FStopMergeFlag = AValue; }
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
  [[nodiscard]] uint32_t LayerBindVersion() const { return FLayerBindVersion; }
  [[nodiscard]] uint32_t CanvasColor() const { return m_canvascolor; }
  [[nodiscard]] bool StopMergeFlag() const { return FStopMergeFlag; }
  [[nodiscard]] bool isVisCanvasColor() const { return bVisCanvasCol; }
  [[nodiscard]] bool isVisBGPattern() const { return bVisBGPat; }
  [[nodiscard]] const std::vector<int32_t>& selectedLayerIndexList() const {
    return FSelectedLayerIndexList;
  }
  [[nodiscard]] const sRect& LastUpdateRect() const { return FLastUpdateRect; }
  [[nodiscard]] TMTC* ClippingTmpImage() const { return FTmpClippingImage; }
  [[nodiscard]] const sSize& GridSize() const { return m_gridSize; }
  [[nodiscard]] TPaperMode PaperMode() const { return m_paperMode; }
  [[nodiscard]] bool NoEventAddMode() const { return m_noEventAddMode; }
  [[nodiscard]] bool LockedMode() const { return m_lockedMode; }
  [[nodiscard]] bool Ready() const { return m_ready; }
  [[nodiscard]] bool isGridVisible() const { return m_visGrid; }
  [[nodiscard]] TMTC& Preview() const { return *m_preview; }
  [[nodiscard]] ePaintLevel getActPaintLevel() const { return actPaintLevel; }
  [[nodiscard]] bool Modified() const { return FIsModified; }
  [[nodiscard]] CEventMngr* __getEventMngr() const { return eventMngr.get(); }
  [[nodiscard]] TRulerMngr* __getRulerMngr() const { return FRulerMngr.get(); }
  [[nodiscard]] bool isMaskVisible() const { return bVisMask; }
  [[nodiscard]] bool isMaskEnable() const { return bEnbMask; }
  [[nodiscard]] bool MergeFlowImageLast() const { return FMergeFlowImageLast; }
  [[nodiscard]] bool UseFlowImage() const { return FUseFlowImage; }
  [[nodiscard]] int32_t NetID() const { return m_netID; }
  [[nodiscard]] const std::string& Filename() const { return m_filename; }
  [[nodiscard]] void* getStrokeMngr() const { return strokeMngr; }
  [[nodiscard]] TSelectMng* Select() const { return m_select; }
  [[nodiscard]] TSelectTransform* FreeTransformer() const { return FFreeTransformer; }
  [[nodiscard]] TFontTextEditor* CtmTextEditor() const { return FCustomTextEditor; }
  [[nodiscard]] bool hasCustomTextEditor() const { return FHasCustomTextEditor; }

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
  std::unique_ptr<TTC> m_vram;
  // Level k is the paper halved k times, rounded up; level 0 is the display image.
  std::array<std::unique_ptr<TTC>, kViewLevelCount> FMergedImageList;
  std::unique_ptr<TFlowImage> FFlowImage;
  bool FUseFlowImage = false;
  bool FMergeFlowImageLast = false;
  // Paper coordinates, right and bottom exclusive.
  sRect FLastUpdateRect{0, 0, 0, 0};
  std::unique_ptr<TMTC> m_preview;
  // The layer stack, index 0 at the bottom.
  std::unique_ptr<CLayerMngr> layerMngr;
  std::unique_ptr<CMaskMngr> maskMngr;
  std::vector<int32_t> FSelectedLayerIndexList;
  // NOT BUILT YET: the selection store of the oldest paint level; always nullptr.
  TSelectMng* m_select = nullptr;
  std::unique_ptr<CUndoMngrEx> undoMngrEx;
  std::unique_ptr<CEventMngr> eventMngr;
  // strokeMngr4 or strokeMngr5, whichever the current paint level uses.
  void* strokeMngr = nullptr;
  // NOT BUILT YET: the engine-4 stroke manager; always nullptr.
  CStrokeMngr* strokeMngr4 = nullptr;
  std::unique_ptr<CStrokeMngr5> strokeMngr5;
  std::unique_ptr<TRulerMngr> FRulerMngr;
  bool FStopMergeFlag = false;
  uint32_t FLayerBindVersion = 0;
  bool FNowUndoOrRedo = false;
  bool FIsModified = false;
  std::vector<int32_t> FTemporaryOpacityList;
  bool m_bDirW = false;
  int32_t m_bDirWold = -1;
  sFPos m_lastPos{0, 0};
  TPaperChangeReadyState FOnChangeReadyState = nullptr;
  void* FOnChangeReadyStateContext = nullptr;
  // NOT BUILT YET: the free transform, the selection move and the in-canvas
  // text editor; always nullptr, so no preview of them is drawn.
  TSelectTransform* FFreeTransformer = nullptr;
  TSelectMove* FSelectSplitter = nullptr;
  TFontTextEditor* FCustomTextEditor = nullptr;
  bool FHasCustomTextEditor = false;
  // Scratch images, one per view level, for composing layer sets and
  // clipping groups; FTmpClippingImage is the clipping list's level 0.
  std::array<std::unique_ptr<TMTC>, kViewLevelCount> FTmpMergeImageList;
  TMTC* FTmpClippingImage = nullptr;
  std::array<std::unique_ptr<TMTC>, kViewLevelCount> FTmpClippingImageList;

  // ---- Document object (Paper.cpp)

  // Signalled while the window's merge thread is idle.
  std::unique_ptr<platform::ManualResetEvent> FThreadUpdateEvent;
  // What the recorder reads for its basic states.
  TPaperStateSource FEventStateSource{*this};

 private:
  // Every part made in full.
  [[nodiscard]] bool IsWhole() const;
  void createMaskMngr();
  void createUndoMngr();
  void createEventMngr();
  void createRulerMngr();
};
