// The stroke manager of the version-5 engine: pen samples in, dabs out.
//
// Samples (document pixels, pressure 0..1) are smoothed by a moving mean
// (CSmoother), joined by straight segments or a uniform cubic B-spline refined
// by bisection (CInterpolater), and every segment is walked at a spacing that
// follows the current dab radius. Each dab goes to the version-5 pen renderer,
// which paints it into the flow image. The manager keeps the box of the last
// step call and of the whole stroke.
//
// One stroke: InitStroke, start, then per sample add + stroker, then the
// pressure-0 drain (the last sample added smooth + 1 times, each followed by
// stroker), getUpdateAllBox, clearFlowAlpha, endStroke.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "main/brush/brushRecords.h"
#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"

class TMTC;
class TChannel;
class TStroke;
class CPenRender5;
class CPenShapeObj;
class ICoverageMask;

// Moving mean of 2N + 1 samples. Index 0 of the window is the newest sample,
// index N the centre. The smoothed centre joins the older half, so the older N
// neighbours of every centre are already smoothed and the newer N are raw.
class CSmoother {
 public:
  explicit CSmoother(int32_t level = 0) : sampleCount(level < 0 ? 0 : level) {}

  // The level applies from the next start. Negative levels are taken as 0.
  void setLevel(int32_t level) { sampleCount = level < 0 ? 0 : level; }
  [[nodiscard]] int32_t getLevel() const { return sampleCount; }

  // Allocates the window (reusing its memory when it fits), fills every slot
  // with the first sample and restarts the running sums. False when the
  // window cannot be allocated; the smoother is then disabled until the next
  // successful start.
  [[nodiscard]] bool start(const SStrokeData& first);
  // Shifts the window, stores the sample at index 0 and smooths the centre.
  // Does nothing while disabled.
  void add(const SStrokeData& sample);
  [[nodiscard]] bool isEnabled() const { return !strokeDataArray.empty(); }
  // The centre (index N); the newest sample when N = 0. A zero sample while
  // disabled.
  [[nodiscard]] const SStrokeData& center() const;
  [[nodiscard]] const std::vector<SStrokeData>& window() const { return strokeDataArray; }
  [[nodiscard]] int32_t getDataCount() const { return dataCount; }

 private:
  int32_t sampleCount = 0;
  std::vector<SStrokeData> strokeDataArray;
  int32_t dataCount = 0;
  bool isFirstCalc = true;
  Single prevXSum = 0;
  Single prevYSum = 0;
};

// Turns the smoothed samples into a list of points per step call.
class CInterpolater {
 public:
  // The storage of the points, allocated once; a step call yields at most 33.
  static constexpr size_t kPointCapacity = 1024;

  explicit CInterpolater(eInterpolateType type = iptBSpline);

  void setType(eInterpolateType type) { iptType = type; }
  [[nodiscard]] eInterpolateType getType() const { return iptType; }

  // Every control slot = first; the start sample counts as one.
  void start(const SStrokeData& first);
  // Shifts the 4-sample control window and stores the sample at index 0.
  void add(const SStrokeData& sample);
  void resetCount() { dataCount = 0; }
  [[nodiscard]] int32_t getDataCount() const { return dataCount; }
  [[nodiscard]] const SStrokeData& control(size_t i) const { return strokeDataArray[i]; }

  // The points of the newest part, in path order:
  // - iptLinear: control[1], control[0];
  // - iptBSpline: nothing until 4 samples; then the curve segment over the
  //   four control samples, refined by bisection until the chord midpoint is
  //   within 0.5 pixel of the curve or the parameter step is below 1/16.
  // The list is the interpolater's own and is rewritten by the next call.
  [[nodiscard]] const std::vector<SStrokeData>& interpolate();

  // The B-spline segment at t (0..1): position by the uniform cubic B-spline
  // over control[3] (oldest) .. control[0] (newest), pressure linear between
  // control[1] and control[0].
  [[nodiscard]] SStrokeData evalBSpline(Single t) const;

 private:
  void refine(Single ta, Single tb, const SStrokeData& a, const SStrokeData& b);

  eInterpolateType iptType;
  std::array<SStrokeData, 4> strokeDataArray{};
  std::vector<SStrokeData> interpolateDataArray;
  int32_t dataCount = 0;
};

// One dab as the stroke manager issues it, before the renderer clips it or
// turns it down: a dab that covers no pixel is still a dab.
struct SDabRecord {
  // penPutCount before the dab: 0, 1, 2 ... from the stroke's reset.
  int32_t index;
  // The walked sample: position and pressure after the pressure gamma.
  SStrokeData sample;
  // The pressure the renderer receives: the opacity, times the sample's
  // pressure when the pressure drives the opacity.
  Single opacity;
  Single radius;
  // The distance to the next dab.
  Single spacing;
  // Too far outside the target to touch a pixel: not drawn and not in the
  // update boxes, though it takes its place in the walk like any other.
  bool farOff;
};

// Sees every dab a stroke manager of this thread issues (tests of the dab walk).
class IDabObserver {
 public:
  virtual ~IDabObserver() = default;
  virtual void onDab(const SDabRecord& dab) = 0;
};

// Installs the observer of this thread (nullptr: none) and returns the one it
// replaces. Without an observer a dab costs one pointer test.
IDabObserver* SetDabObserver(IDabObserver* observer);

class CStrokeMngr5 {
 public:
  // Parameters reset to their defaults, B-spline interpolation, smoothing
  // level 0, layerIdx -1, no targets. Neither stroke nor renderer is owned.
  CStrokeMngr5(TStroke* stroke, CPenRender5* render);
  ~CStrokeMngr5();
  CStrokeMngr5(const CStrokeMngr5&) = delete;
  CStrokeMngr5& operator=(const CStrokeMngr5&) = delete;

  // Binds the stroke and passes it to the renderer when there is one. The
  // in-draw flag is accepted for the callers' sake and changes nothing.
  void setObject(TStroke* stroke, bool inDraw);
  void setRender(CPenRender5* render) { FPenRender = render; }
  [[nodiscard]] CPenRender5* getRender() const { return FPenRender; }
  [[nodiscard]] TStroke* getStroke() const { return Fstroke; }
  void SetTarget(TMTC* image, TChannel* channel);
  // Forwards to the renderer's nib setter, its other arguments none.
  void SetPenShapeObj(CPenShapeObj* obj);

  void setParam(const SStrokeParam& param) { strokeParam = param; }
  void getParam(SStrokeParam& param) const { param = strokeParam; }
  [[nodiscard]] const SStrokeParam& param() const { return strokeParam; }
  [[nodiscard]] int32_t getSmoothLevel() const { return strokeParam.smooth; }
  // Refuses a negative value or the current one; returns whether it changed.
  bool setSmoothLevel(int32_t level);
  [[nodiscard]] eInterpolateType getInterpolateType() const { return strokeParam.interpolateType; }
  bool setInterpolateType(eInterpolateType type);

  // SetTarget, ResetStroke (layer), setObject (stroke, in draw); true.
  bool InitStroke(int32_t layer, TMTC* image, TChannel* channel, TStroke* stroke);
  // Counters, residue and boxes to 0; layerIdx = the bound stroke's draw
  // layer (the argument only when no stroke is bound).
  void ResetStroke(int32_t layer);
  // False, and nothing else happens, when the smoothing window cannot be
  // allocated. No dab is put for the first sample.
  bool start(const SStrokeData& first, const ICoverageMask* mask, int32_t maskOffsetX,
             int32_t maskOffsetY, Cardinal eraseColor);
  // Smooths the sample and hands the smoothed centre to the interpolater; no
  // dab.
  void add(const SStrokeData& sample);
  // Puts the dabs of the newest interpolated part.
  void stroker();

  // updtRect / updtRectAll rounded outward to even coordinates.
  void getUpdateBox(sBox& box) const;
  void getUpdateAllBox(sBox& box) const;
  [[nodiscard]] const sRect& updateRect() const { return updtRect; }
  [[nodiscard]] const sRect& updateRectAll() const { return updtRectAll; }

  // Fills box (nullptr: the whole channel) of the target channel with 0; only
  // when forced or when the renderer paints pencil dabs into the channel.
  void clearFlowAlpha(const sBox* box, bool force);
  void endStroke();
  // strokeParam.opaque from the stroke's opacity; the renderer reloads its
  // colours from the stroke.
  void syncStroke();

  [[nodiscard]] int32_t getLayerIdx() const { return layerIdx; }
  [[nodiscard]] int32_t getPenPutCount() const { return penPutCount; }
  [[nodiscard]] Single getResidueDist() const { return FResidueDist; }
  [[nodiscard]] const CSmoother& smoother() const { return FSmoother; }
  [[nodiscard]] const CInterpolater& interpolater() const { return FInterpolater; }

 private:
  // The dab radius range of the current renderer: false when its radius is 0
  // or less (no dab).
  [[nodiscard]] bool getRadiusRange(Single& rmin, Single& dr) const;
  void stepSegment(SStrokeData a, SStrokeData b);
  // Renders one dab at pos with pressure pos.p, or with farOff only walks
  // it; returns the spacing to the next dab.
  Single putDab(const SStrokeData& pos, Single rmin, Single dr, bool farOff = false);
  // The renderer's call for one dab.
  void renderDab(const SStrokeData& locus, Single r);
  // How far outside the target a dab's centre must lie so that no dab of
  // the radius range can touch a pixel (nor bring its box within 2 pixels);
  // false when dabs of this renderer are never skipped.
  [[nodiscard]] bool farDabReach(Single rmin, Single dr, Single& reach, sSize& target) const;
  // Brings the renderer to the state the far-off dabs walked since the last
  // drawn one would have left it in.
  void settleFarDabs();
  void addUpdateRect(int32_t cx, int32_t cy, int32_t sx, int32_t sy, bool replace);
  void addDabRect(const SStrokeData& pos);

  TMTC* FTargetImage = nullptr;
  TChannel* FTargetChannel = nullptr;
  TStroke* Fstroke = nullptr;
  CPenRender5* FPenRender = nullptr;
  SStrokeParam strokeParam{};
  sRect updtRect{0, 0, 0, 0};
  sRect updtRectAll{0, 0, 0, 0};
  int32_t layerIdx = -1;
  int32_t penPutCount = 0;
  CSmoother FSmoother{0};
  CInterpolater FInterpolater{iptBSpline};
  Single FResidueDist = 0;
  bool isFirst = false;
  // The last far-off dab the renderer would have kept the shape of (one it
  // does not turn down), until settleFarDabs hands it over.
  bool FFarDabPending = false;
  SStrokeData FFarDabLocus{0, 0, 0};
  Single FFarDabRadius = 0;
};
