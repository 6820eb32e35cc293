// The document: one open picture with its layer stack, selection masks,
// rulers, undo history and painting-event record, and the images that show it.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "main/brush/gradation.h"
#include "main/document/flowImage.h"
#include "main/document/layer2.h"
#include "main/document/paperHost.h"
#include "main/raster/geomRecords.h"
#include "main/raster/ttc.h"

class TStroke;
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
class TPaperWriteLock;
// Told when the document's m_ready changes (sender, new value).
using TPaperChangeReadyState = void (*)(TPaper& ASender, bool AReady, void* AContext);

class TPaper {
 public:
  // The layer list's room when the document is made.
  static constexpr int32_t kInitialLayerCapacity = 24;

  // Level 0 and the four reduced view levels.
  static constexpr int32_t kViewLevelCount = 5;

  // An empty layer list and an empty flow image.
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

  // NOT BUILT YET: the active stroke (the main window's, or the event
  // player's while the owning window plays); getActiveStroke returns nullptr,
  // so binding the flow image tells no stroke its drawing layer.
  [[nodiscard]] TStroke* getActiveStroke() const { return nullptr; }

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
  [[nodiscard]] bool isMoveLayerSelectArea() const { return FSelectSplitter != nullptr; }
  // NOT BUILT YET: asking the in-canvas text editor whether its text is a
  // selection text; useFlowImageWithTextSelect answers false, so a flow image
  // composited over all layers never changes the view's alpha.
  [[nodiscard]] bool useFlowImageWithTextSelect() const;
  // NOT BUILT YET: which layers follow a drag of the selected layers;
  // CanDragMove answers false for every index.
  [[nodiscard]] bool CanDragMove(int32_t AIndex) const;

  // Sizes the five view images and the five clipping and five layer-set
  // scratch images of a paper of AWidth x AHeight: level 0 that size, level
  // k + 1 the sides of level k halved, rounded up. Missing images are made.
  // The scratch images are cleared to kTransparentColor, the view images to
  // it where their size changed. Takes the change lock. False when memory
  // runs out: the images are then left empty and composites do nothing until
  // a size is set again.
  bool resizeViewImages(int32_t AWidth, int32_t AHeight);

  // Exclusive hold of the document for a change of what composites read;
  // waits for running composites. Re-entrant on the thread that holds it.
  [[nodiscard]] TPaperWriteLock lockForChange();

  // The routine in use; only SetLayerBindVersion changes it.
  TMergeLayerFunction FMergeLayerFunction = &TPaper::MergeLayersOld;

 private:
  friend class TPaperWriteLock;
  class TComposeReadLock;

  // UpdateMergedImage with the read lock held.
  void UpdateMergedImageLocked(int32_t ALevel, const sBox* ABox);
  // Level ALevel over ABox: the canvas fill, then the layers bottom up.
  // MergeLayersOld takes nullptr for the whole level.
  void MergeLayers(int32_t ALevel, const sBox* ABox);
  void MergeLayersOld(int32_t ALevel, const sBox* ABox);

  mutable std::shared_mutex changeLock_;
  // The thread holding changeLock_ exclusively; no thread otherwise.
  std::atomic<std::thread::id> changeOwner_{};
  // One composite per level at a time.
  std::array<std::mutex, kViewLevelCount> levelLocks_;

 public:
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
  // Asks a running composite to stop; set from any thread.
  std::atomic<bool> FStopMergeFlag{false};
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
};

// The change lock of a document (TPaper::lockForChange), released when it
// goes. A lock taken again on the thread that already holds it holds
// nothing itself.
class TPaperWriteLock {
 public:
  TPaperWriteLock(TPaperWriteLock&& AOther) noexcept : paper_(AOther.paper_) {
    AOther.paper_ = nullptr;
  }
  TPaperWriteLock(const TPaperWriteLock&) = delete;
  TPaperWriteLock& operator=(const TPaperWriteLock&) = delete;
  TPaperWriteLock& operator=(TPaperWriteLock&&) = delete;
  ~TPaperWriteLock();

  // Whether this object took the lock (false when nested or moved from).
  [[nodiscard]] bool ownsLock() const { return paper_ != nullptr; }

 private:
  friend class TPaper;
  explicit TPaperWriteLock(TPaper& APaper);

  TPaper* paper_ = nullptr;
};
