// The stroke state one painting context shares between the document, its
// window, the tool window, the stroke managers and the pen renderers: colours,
// opacity, the target layer, the old engine's draw mode and pen settings, the
// tone, gradation and transparency-protection switches, the old engine's last
// samples with their boxes, the rub-pen tip buffers and the old watercolour's
// working colours.
//
// The newer engines only read colours, opacity and switches from it and add to
// its pen progress; the oldest engine keeps its whole stroke here.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "main/brush/brushRecords.h"
#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"

class CBlockVMTC;
class CPenTC;
class TChannel;
class TMTC;

// The dab kind of the old engines.
enum TDrawMode : uint8_t {
  DM_PEN,
  DM_WC,
  DM_BLUR,
  DM_ERASE,
  DM_BLUR2,
  DM_AIRBRUSH,
  DM_RUBPEN,
  DM_DARKEN,
  DM_LIGHTEN,
  DM_MAX_NUM
};

// A box in document pixels; x0/y0 the low corner.
struct SUpdateRange {
  Single x0, x1, y0, y1;
};

// The old watercolour's working colours.
struct SWaterColorWork {
  sBGRA firstCol;
  // [0] the blend colour fixed at stroke start, [1] the working colour of the
  // current dab.
  std::array<Cardinal, 2> blendCol;
  sfRGBA penCol;
};

// What one draw mode of the old engine uses. A negative spacing means the
// stroke's own m_penSpacing applies.
struct SDrawModeInfo {
  Single spacing;
  bool minWidth;
  bool prsSize;
  bool prsTrans;
  bool edge;
  bool effect;
  bool env;
  bool speed;
  bool screenTone;
  bool gradation;
  bool channelAtQr1;  // paints into the coverage channel at PAINT_LEVEL_Qr1
};

// The constant table per draw mode; an out-of-range mode reads the DM_PEN row.
[[nodiscard]] const SDrawModeInfo& GetDrawModeInfo(TDrawMode mode);

// The blur line dab the oldest engine draws DM_BLUR with (the document's
// blurBrushLine): (target, layer tiles, box radius, centre x, centre y, size).
using fptrBlurBrushLine = void (*)(TMTC& dst, const CBlockVMTC& tiles, int32_t radius, Single cx,
                                   Single cy, Single size);

// What the old engine's line reads of the layer it paints for.
struct SLineTargetLayer {
  uint32_t layerMode = 0;                // its blend mode; the eraser paints the mode's background
  const CBlockVMTC* tiles = nullptr;     // its image, read by the blur
  fptrBlurBrushLine blurLine = nullptr;  // without it or the tiles DM_BLUR puts nothing
};

class TStroke {
 public:
  // Create: tone, gradation, raw point and protection off, gamma 1.0, draw
  // colour 0, background white, opacity 1.0, DM_PEN, ABMAP_LINEAR; the two
  // tip buffers created and actPenTC = -1. The tool window and the brush
  // preview pass version 2, the players 0.
  explicit TStroke(int32_t version = 2);
  virtual ~TStroke();
  TStroke(const TStroke&) = delete;
  TStroke& operator=(const TStroke&) = delete;

  // ---- Virtual setters and switches (in this order)
  virtual void SetDrawColor(Cardinal color);
  virtual void SetDrawLayer(int32_t layer);
  virtual void setFgCol(Cardinal color);
  virtual void setBgCol(Cardinal color);
  // Clamped to 0.01..1; no change flag.
  virtual void setOpaque(Single opaque);
  // Each returns whether the value changed; with reselect the per-pixel
  // writers are selected anew from this stroke.
  virtual bool switchScreenTone(bool on, bool reselect);
  virtual bool switchGradation(bool on, bool reselect);
  virtual bool switchMaskProtection(bool on, bool reselect);
  [[nodiscard]] virtual bool isScreenToneSupported() const;
  [[nodiscard]] virtual bool isGradationSupported() const;

  // ---- Setters that raise m_changed when the value differs
  void SetDrawMode(TDrawMode mode);
  void SetPenIfSize(bool on);
  void SetPenIfTrans(bool on);
  void SetPenIfEdge(bool on);
  void SetPenMin(Single v);
  void SetPenEffect(Single v);
  void SetPenEnv(Single v);
  void SetPenSpeed(Single v);
  // Stores a different value with the flag, then clamps to 0.1..500 always.
  void SetPenWidth(Single v);
  // Stores a different value clamped to 0.01..6 with the flag.
  void SetPenGamma(Single v);
  void SetChanged(bool on) { m_changed = on; }
  void setPenSpacing(Single v);  // clamped to 0.02..2

  // Add and clamp; no change flag.
  void SetPenMinAdd(Single d);
  void SetPenEffectAdd(Single d);
  void SetPenEnvAdd(Single d);
  void SetPenSpeedAdd(Single d);
  void SetPenWidthAdd(Single d);  // 0.1..500

  // ---- Queries
  // 1.0 while the document of the writers' current window
  // (GetPixelWriterWindow) is at PAINT_LEVEL_Qr1, else m_opaque.
  [[nodiscard]] Single getOpaque() const;
  // 255 at PAINT_LEVEL_Qr1, else getOpaque() * 255 truncated.
  [[nodiscard]] Cardinal OpaqueDWORD() const;
  // The draw mode's fixed spacing, or m_penSpacing for the modes that have
  // none, at least 0.02.
  [[nodiscard]] Single getPenSpacing() const;
  [[nodiscard]] Single GetPenWidth(Single pressure) const;
  [[nodiscard]] const SDrawModeInfo& drawModeInfo() const { return GetDrawModeInfo(m_drawMode); }
  void IncPenCount() { ++m_penCount; }
  void setPenProgress(Single v) { m_penProgress = v; }
  void AddPenProgress(Single d) { m_penProgress += d; }

  // ---- Samples and boxes of the old engine
  // Shifts the eight samples (the oldest drops out) and stores the new one at
  // index 0; unless m_bRawPoint, sample 1 becomes the mean of samples 0 and 2.
  void AddStroke(Single x, Single y, Single pressure);
  // Index 0..7; out-of-range indices read the newest sample.
  [[nodiscard]] const SStrokeData& getSD(int32_t index) const;
  [[nodiscard]] const SStrokeData& getLastSD() const { return strokeData[0]; }
  // A straight line: sample 2 = (x1, y1, p1), sample 1 = (x2, y2, p2).
  void setStrokePos(Single x1, Single y1, Single p1, Single x2, Single y2, Single p2);
  void MinimumRectUpdate();
  void GetMinimumMoveRange(sBox& box) const;
  void GetMinimumStrokeRange(sBox& box) const;

  // ---- Stroke start of the old engine
  void initBeginStroke(TMTC& image, Single x, Single y, Single pressure, sBGRA background);
  // The same after adding the flow image's offset (shiftX, shiftY).
  void InitBeginStrokeOld(TMTC& image, Single x, Single y, Single pressure, sBGRA background,
                          Single shiftX, Single shiftY);

  // ---- Line drawing of the oldest engine (strokeLine.cpp)
  // Walks from (x1, y1) at pressure p1 to (x2, y2) at p2 one pixel at a time
  // along the major axis (x when |dx| > |dy|), trunc(m) + 1 steps for the
  // major length m (doubled at half length for a thin pen or eraser), and puts
  // a dab of m_drawMode whenever m_penCount is a multiple of the mode's dab
  // interval: DM_PEN and DM_BLUR2 into coverage, DM_WC, DM_BLUR and DM_ERASE
  // into flow with the raster core's version 1.1 puts; the later modes put
  // nothing. Every step advances m_penCount and m_penProgress, which carry on
  // into the next segment, as do the watercolour's working colours. The boxes
  // grow first (MinimumRectUpdate). A pressure is clamped to 0..1 at a dab and
  // carries on clamped. Nothing at all happens when an argument is not finite
  // or a position lies beyond kMaxLinePosition, where a step of one pixel no
  // longer moves a Single.
  void DrawLine(Single x1, Single y1, Single p1, Single x2, Single y2, Single p2, TMTC& flow,
                TChannel& coverage, const SLineTargetLayer& layer);
  static constexpr Single kMaxLinePosition = 16777216.0f;

  // ---- Rub pens (positions compared after truncation toward zero)
  void initRubPen(TMTC& image, Single x, Single y, Single pressure, Single radius);
  bool nextSingleRubPen(TMTC& image, Single x, Single y, Single radius);
  bool nextDoubleRubPen(TMTC& image, Single x, Single y);  // radius: the pen width
  bool nextDoubleRubPen(TMTC& image, Single x, Single y, Single radius);
  // Buffer 0 or 1; nullptr for other indices.
  [[nodiscard]] CPenTC* getPenTC(int32_t index) const;
  // nullptr while actPenTC <= 0; else the tip captured at the previous
  // position.
  [[nodiscard]] CPenTC* getLastPenTC() const;

  // ---- Fields (read and written directly by the engines, the recorder and
  // the players)
  SUpdateRange updtRange{0, 0, 0, 0};
  SUpdateRange updtRangeAll{0, 0, 0, 0};
  std::array<SStrokeData, 8> strokeData{};
  Cardinal m_bgCol = 0xFFFFFFFF;
  Single m_opaque = 1.0f;
  eAirMap m_abMap = ABMAP_LINEAR;
  bool m_bUseTone = false;
  bool m_bUseGradation = false;
  bool m_bRawPoint = false;
  bool m_bDrawShape = false;
  bool m_bProtectMask = false;
  bool m_changed = false;
  Cardinal m_drawColor = 0;
  int32_t m_drawLayer = 0;
  TDrawMode m_drawMode = DM_PEN;
  bool m_penIfSize = false;
  bool m_penIfTrans = false;
  bool m_penIfEdge = false;
  Single m_penMin = 0;
  Single m_penWidth = 1.0f;
  Single m_penGamma = 1.0f;
  Single m_penEffect = 0;
  Single m_penEnv = 0;
  Single m_penSpeed = 0;
  int32_t m_penCount = 0;
  Single m_penProgress = 0;
  Single m_penSpacing = 0.1f;
  uint32_t m_penPutCount = 0;
  int32_t m_versionID = 0;
  TPoint lastPos{0, 0};
  sBGRA curLayerBG{};
  int32_t actPenTC = -1;
  std::array<std::unique_ptr<CPenTC>, 2> penTC;
  SWaterColorWork m_wcWork{};

 private:
  void putLineDab(Single cx, Single cy, Single p, bool alongX, TMTC& flow, TChannel& coverage,
                  const SLineTargetLayer& layer, Cardinal background);
  void captureTip(int32_t buffer, TMTC& image, Single x, Single y, Single radius);
};
