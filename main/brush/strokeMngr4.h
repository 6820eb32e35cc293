// The stroke manager of the version-4 engine: pen samples in, dabs out.
//
// Samples are corrected (raw, or each new point averaged with the previous
// corrected point), pass the pressure curve, and every corrected segment is
// walked in steps of one pixel along its major axis (a half or a third of a
// pixel for thin nibs). A dab falls on every o-th step, o following from the
// spacing and the radius, counted across segments, and goes to the version-4
// pen renderer. The manager keeps the box of the last step call and of the
// whole stroke.
//
// One stroke: reset, start, then per sample add, setTarget, setObject,
// stroker and getUpdateBox; at the end getUpdateAllBox, clearFlowAlpha and
// endStroke.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "main/brush/brushRecords.h"
#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"

class CBlockVMTC;
class CPenRender;
class CPenShapeObj;
class TChannel;
class TMTC;
class TStroke;

enum eCorrectType : uint8_t { corRaw, corAvr };

// The three newest samples (index 0 the newest); with corAvr slot 1 becomes
// the mean of its neighbours, so every corrected point is the mean of its raw
// sample and the previous corrected point.
class CCorrect {
 public:
  CCorrect() = default;

  // Allocates and clears the three slots; false when they cannot be
  // allocated (the correcter is then disabled).
  [[nodiscard]] bool start();
  // The first sample after start fills every slot with its position and
  // pressure 0; later ones shift the slots.
  void add(const SStrokeData& sample);
  [[nodiscard]] bool isEnabled() const { return dataAry.size() == 3; }
  void setType(eCorrectType type) { genType = type; }
  [[nodiscard]] eCorrectType getType() const { return genType; }
  [[nodiscard]] int32_t getCount() const { return count; }
  // The segment to draw: corRaw slot 1 to slot 0, corAvr slot 2 to slot 1.
  [[nodiscard]] SStrokeData getP0() const;
  [[nodiscard]] SStrokeData getP1() const;
  // The newest raw sample.
  [[nodiscard]] SStrokeData getLast() const;
  // Disables the correcter (the state after a failed allocation).
  void disable() { dataAry.clear(); }

 private:
  eCorrectType genType = corAvr;
  std::vector<SStrokeData> dataAry;
  int32_t count = 0;
};

// One step of the walk as the stroke manager takes it (tests of the walk).
struct SStep4 {
  int32_t penCount;    // before the step
  SStrokeData sample;  // position and pressure where the step starts
  bool dab;            // a dab was put here
  Single radius;       // the dab radius when dab
};

class IStepObserver4 {
 public:
  virtual ~IStepObserver4() = default;
  virtual void onStep(const SStep4& step) = 0;
};

// Installs the step observer of this thread (nullptr: none); returns the one
// it replaces.
IStepObserver4* SetStepObserver4(IStepObserver4* observer);

class CStrokeMngr {
 public:
  // Parameters reset, FIsInfluenceOpaque true, layerIdx -1, a corAvr
  // correcter. Neither stroke nor renderer is owned.
  CStrokeMngr(TStroke* stroke, CPenRender* render);
  ~CStrokeMngr();
  CStrokeMngr(const CStrokeMngr&) = delete;
  CStrokeMngr& operator=(const CStrokeMngr&) = delete;

  // Binds the stroke and passes it to the renderer. The in-draw flag is
  // accepted for the callers' sake.
  void setObject(TStroke* stroke, bool inDraw);
  void setRender(CPenRender* render) { penRender = render; }
  [[nodiscard]] CPenRender* getRender() const { return penRender; }
  [[nodiscard]] TStroke* getStroke() const { return Fstroke; }
  // The flow image, its coverage channel and the target layer's image (the
  // blur reads it); all borrowed.
  void setTarget(TMTC* image, TChannel* channel, const CBlockVMTC* layerImage);
  void setPenShapeObj(CPenShapeObj* obj);

  [[nodiscard]] eCorrectType getCorrection() const { return correcter.getType(); }
  bool setCorrection(eCorrectType type);
  void setParam(const SStrokeParam& param) { strokeParam = param; }
  void getParam(SStrokeParam& param) const { param = strokeParam; }
  [[nodiscard]] const SStrokeParam& param() const { return strokeParam; }

  // setTarget, reset (index), setObject (stroke, in draw).
  void reset(int32_t layer, TMTC* image, TChannel* channel, const CBlockVMTC* layerImage,
             TStroke* stroke);
  // Counters 0, bDirWold -1, both boxes emptied, layerIdx = layer.
  void reset(int32_t layer);
  // False (and nothing else happens) when the correcter cannot allocate its
  // slots. No dab is put.
  bool start(const SStrokeData& first, Cardinal eraseColor);
  void add(const SStrokeData& sample);
  [[nodiscard]] SStrokeData getLast() const { return correcter.getLast(); }
  // Puts the dabs of the newest corrected segment; returns how many.
  int32_t stroker();

  // updtRect / updtRectAll rounded outward to even coordinates.
  void getUpdateBox(sBox& box) const;
  void getUpdateAllBox(sBox& box) const;
  [[nodiscard]] const sRect& updateRect() const { return updtRect; }
  [[nodiscard]] const sRect& updateRectAll() const { return updtRectAll; }
  // Fills box (nullptr: the whole channel) of the coverage channel with 0;
  // only when forced or when the renderer paints pencil dabs.
  void clearFlowAlpha(const sBox* box, bool force);
  void endStroke();
  // strokeParam.opaque from the stroke's opacity; the renderer reloads its
  // colours.
  void syncStroke();

  // In watercolour the stroke's pressure-to-transparency switch follows
  // enbPrsOpaque while a dab is drawn (recorded files above version 33, and
  // live painting).
  bool FIsInfluenceOpaque = true;

  [[nodiscard]] int32_t getLayerIdx() const { return layerIdx; }
  [[nodiscard]] int32_t getPenCount() const { return penCount; }
  [[nodiscard]] int32_t getPenPutCount() const { return penPutCount; }
  [[nodiscard]] const sFPos& getLastPos() const { return lastPos; }
  [[nodiscard]] bool getDirW() const { return bDirW; }
  [[nodiscard]] int32_t getDirWold() const { return bDirWold; }
  [[nodiscard]] const CCorrect& getCorrecter() const { return correcter; }

 private:
  void putDab(const SStrokeData& pos, Single r, Single alpha);
  void addUpdateRect(int32_t cx, int32_t cy, int32_t sx, int32_t sy, bool replace);

  TMTC* FTargetImage = nullptr;
  TChannel* FTargetChannel = nullptr;
  const CBlockVMTC* FSrcImage = nullptr;
  TStroke* Fstroke = nullptr;
  CPenRender* penRender = nullptr;
  SStrokeParam strokeParam{};
  CCorrect correcter;
  sRect updtRect{0, 0, 0, 0};
  sRect updtRectAll{0, 0, 0, 0};
  int32_t layerIdx = -1;
  sFPos lastPos{0, 0};
  int32_t penCount = 0;
  int32_t penPutCount = 0;
  bool bDirW = true;
  int32_t bDirWold = -1;
};
