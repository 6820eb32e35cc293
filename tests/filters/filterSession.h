// A session of every colour filter and the gradient map, recorded through
// their runs on a 640 x 480 document: a layer at the paper's origin and a
// moved, transparency-locked one above it, with an elliptic selection and
// without. Codes 17 and 61, which only older versions record, are written
// by the core with the replay entries' records. Free of the test framework,
// so that the render-run test and the benchmarks record the same session.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "main/brush/gradation.h"
#include "main/events/eventMngr.h"
#include "main/filters/filterCore.h"
#include "main/filters/filterReplay.h"
#include "main/filters/filterWindow.h"
#include "main/filters/colorAdjust.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/tmtc.h"
#include "tests/filters/algoFixture.h"
#include "tests/filters/sessionBase.h"

namespace filtertest {

// Varied colours and alpha over the whole image.
inline std::unique_ptr<TMTC> PatternImage(int32_t AWidth, int32_t AHeight, uint32_t ASeed) {
  auto made = std::make_unique<TMTC>(AWidth, AHeight);
  TMTC& image = *made;
  uint32_t s = ASeed;
  for (int32_t y = 0; y < AHeight; ++y)
    for (int32_t x = 0; x < AWidth; ++x) {
      const uint8_t noise = uint8_t(NextBits(s) >> 27);
      image.pixelAt(0, y)[x] = sBGRA{uint8_t(x / 3 + noise), uint8_t(y / 2 + (x & 31)),
                                     uint8_t((x ^ y) + noise), uint8_t(40 + (x + 2 * y) % 216)};
    }
  return made;
}

// Three fixed stops: dark blue, orange at two thirds opacity, pale yellow.
inline std::unique_ptr<CColorSlotGroup> MapStops() {
  auto g = std::make_unique<CColorSlotGroup>(16);
  if (!g->setColor(0, sRGBA{20, 30, 120, 255}, 0x10000, 255) ||
      !g->setColor(1, sRGBA{240, 140, 20, 255}, 0x10000, 170) ||
      !g->setColor(2, sRGBA{250, 250, 200, 255}, 0x10000, 255) || !g->refresh())
    return nullptr;
  return g;
}

class CFilterSession : public CSessionBase {
 public:
  static constexpr int32_t kW = 640;
  static constexpr int32_t kH = 480;

  // AEnd closes the record with the end event (a saved file gets its own);
  // a smaller document keeps the stream small (the fuzz seeds).
  bool Record(bool AEnd = true, int32_t AWidth = kW, int32_t AHeight = kH) {
    if (!Create("/pictures/filters.qvs", AWidth, AHeight)) return false;
    TPaper& p = *paper_;
    TFlowImage& flow = p.FlowImage();
    if (!p.eventLayerPaste(flow, 0, *PatternImage(AWidth, AHeight, 1), nullptr, u"", true))
      return Fail("paste into 0");
    if (!p.eventPasteNewLayer(flow, *PatternImage(AWidth, AHeight, 2), nullptr, u"上", true))
      return Fail("paste new");
    if (!p.eventLayerMove(flow, 1, -7, -3, true)) return Fail("move");
    if (!p.eventLayerMaskProtected(1, 1, true)) return Fail("lock");

    if (!AllFilters(0)) return false;
    if (!AllFilters(1)) return false;
    // Fresh pixels for the selected runs.
    if (!p.eventLayerPaste(flow, 0, *PatternImage(AWidth, AHeight, 3), nullptr, u"", true))
      return Fail("paste again into 0");
    if (!p.eventLayerPaste(flow, 1, *PatternImage(AWidth, AHeight, 4), nullptr, u"", true))
      return Fail("paste again into 1");
    if (!p.eventSelectEllipse(flow, 0, true, sFPos{AWidth * 0.19f, AHeight * 0.17f},
                              sFPos{AWidth * 0.78f, AHeight * 0.83f}, matNew, true, true))
      return Fail("ellipse");
    if (!AllFilters(0)) return false;
    if (!AllFilters(1)) return false;
    return !AEnd || p.__getEventMngr()->pushEventFin() || Fail("end");
  }

  // The filters of one pass, in order; with only set, the session runs that
  // filter alone.
  static constexpr int32_t kFilters = 13;
  int32_t only = -1;

 private:
  // Every filter once on the layer (or the one named by only), in an order
  // that keeps the pixels varied: adjustments first, the flattening ones last.
  bool AllFilters(int32_t AIndex) {
    TPaper& p = *paper_;
    TFlowImage& flow = p.FlowImage();
    IFilterWindow& w = *window_;
    auto stops = MapStops();
    if (stops == nullptr) return Fail("stops");
    for (int32_t f = 0; f < kFilters; ++f) {
      if (only >= 0 && f != only) continue;
      switch (f) {
        case 0: {
          LDATA black{0}, gamma{0}, white{0}, outBlack{0}, outWhite{0};
          black.b0 = 10, black.b1 = 0, black.b2 = 5, black.b3 = 20;
          gamma.b0 = 120, gamma.b1 = 100, gamma.b2 = 90, gamma.b3 = 140;
          white.b0 = 240, white.b1 = 255, white.b2 = 230, white.b3 = 250;
          outBlack.b0 = 0, outBlack.b1 = 10, outBlack.b2 = 0, outBlack.b3 = 5;
          outWhite.b0 = 255, outWhite.b1 = 245, outWhite.b2 = 250, outWhite.b3 = 255;
          Ran(runFilterLevels(w, flow, AIndex,
                              sFltObj6{black, gamma, white, outBlack, outWhite, {0}}));
          break;
        }
        case 1: {
          sFltObj4 balance{};
          balance.data0._float = 1.2f;
          balance.data1._float = 0.85f;
          balance.data2._float = 1.05f;
          Ran(runFilterColorBalance(w, flow, AIndex, balance));
          break;
        }
        case 2:
          Ran(runFilterBrightnessContrast(w, flow, AIndex, sFltObj4{{20}, {-15}, {0}, {0}}));
          break;
        case 3:
          Ran(runFilterBrightnessContrast(w, flow, AIndex, sFltObj4{{-10}, {30}, {1}, {0}}));
          break;
        case 4: {
          sFltObj4 hue{{30}, {-20}, {10}, {0}};
          hue.data3.b1 = 1;
          Ran(runFilterHueSaturation(w, flow, AIndex, hue));
          break;
        }
        case 5: {
          // The older generations, which only older versions recorded.
          CFlt4Core core(w, flow, AIndex, &FilterHueSaturation4_Old, true);
          const sFltObj4 old{{-45}, {25}, {-5}, {0}};
          Ran(core.CheckParams() && core.EventFilter(kFltCodeHueSaturationOld, old));
          break;
        }
        case 6: {
          CFlt4Core core(w, flow, AIndex, &FilterColorBalance4, true);
          sFltObj4 gamma17{};
          gamma17.data0._float = 0.9f;
          gamma17.data1._float = 1.1f;
          gamma17.data2._float = 1.0f;
          Ran(core.CheckParams() && core.EventFilter(kFltCodeColorBalanceGamma, gamma17));
          break;
        }
        case 7:
          Ran(runFilterPosterize(w, flow, AIndex, sFltObj2{{6}, {0}}));
          break;
        case 8: {
          sFltObjGradientMap map{};
          InitFltObjGradientMap(map);
          map.crsg = stops.get();
          map.reverse = AIndex == 1;
          // The dialog keeps the transparency as the layer's lock says.
          map.protect = p.getLayerData(AIndex)->MaskProtected();
          Ran(runFilterGradientMap(w, flow, AIndex, map));
          break;
        }
        case 9:
          Ran(runFilterInvert(w, flow, AIndex));
          break;
        case 10:
          Ran(runFilterGrayscale(w, flow, AIndex));
          break;
        case 11: {
          sFltObj2 threshold{{0}, {0}};
          threshold.data0.b0 = 128;
          Ran(runFilterThreshold(w, flow, AIndex, threshold));
          break;
        }
        default: {
          sFltObj2 threshold{{0}, {0}};
          threshold.data0.b0 = 90;
          threshold.data0.b1 = 1;
          Ran(runFilterThreshold(w, flow, AIndex, threshold));
          break;
        }
      }
    }
    return true;
  }
};

}  // namespace filtertest
