// A session of the generating and distorting filters, the lighting and the
// floor (clouds, plasma, clouds and rocks, lighting, polar coordinates, wave,
// twirl, and the floor once with two file textures and once with textures
// made from the layer), recorded through their runs on a small document of
// three pattern layers: one at the origin, one moved and transparency-locked,
// one moved at half opacity. Every layer is filtered whole, then again inside
// a soft selection. Free of the test framework, so that the render-run test
// can record it.
#pragma once

#include <cstdint>
#include <memory>

#include "main/brush/toolModel.h"
#include "main/events/eventFilterRecords.h"
#include "main/filters/cloudsReplay.h"
#include "main/filters/distortReplay.h"
#include "main/filters/filterCore.h"
#include "main/filters/filterRecords.h"
#include "main/filters/floorReplay.h"
#include "main/filters/lightingReplay.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "tests/filters/filterSession.h"
#include "tests/filters/floorRecordSample.h"
#include "tests/filters/sessionBase.h"

namespace filtertest {

class CGenerateSession : public CSessionBase {
 public:
  static constexpr int32_t kW = 160;
  static constexpr int32_t kH = 120;
  static constexpr int32_t kLayers = 3;
  // Whole, then inside the soft selection.
  static constexpr int32_t kPasses = 2;
  // The file textures' size: sides of powers of two as the floor wants, not
  // the side of the textures made from the layer, and small enough to keep
  // the record small.
  static constexpr int32_t kTexW = 64;
  static constexpr int32_t kTexH = 32;

  bool Record() {
    if (!Create("/pictures/generate.qvs", kW, kH)) return false;
    TPaper& p = *paper_;
    TFlowImage& flow = p.FlowImage();
    if (!p.eventLayerPaste(flow, 0, *PatternImage(kW, kH, 31), nullptr, u"", true))
      return Fail("paste into 0");
    if (!p.eventPasteNewLayer(flow, *PatternImage(kW, kH, 32), nullptr, u"上", true))
      return Fail("paste new 1");
    if (!p.eventLayerMove(flow, 1, 6, -4, true)) return Fail("move 1");
    if (!p.eventLayerMaskProtected(1, 1, true)) return Fail("lock 1");
    if (!p.eventPasteNewLayer(flow, *PatternImage(kW, kH, 33), nullptr, u"半透明", true))
      return Fail("paste new 2");
    if (!p.eventLayerMove(flow, 2, -5, 3, true)) return Fail("move 2");
    if (!p.EventLayerTrans(2, 128, true)) return Fail("opacity 2");
    for (int32_t i = 0; i < kLayers; ++i)
      if (!AllFilters(i, 0)) return false;

    // A selection whose coverage falls off from the middle to nothing.
    TChannel soft(kW, kH);
    soft.PixelFill(0);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        const int32_t dx = x - kW / 2, dy = (y - kH / 2) * 4 / 3;
        const int32_t d = dx * dx + dy * dy;
        *soft.seek(x, y) = d >= 70 * 70 ? 0 : uint8_t(255 - d * 255 / (70 * 70));
      }
    if (!p.eventPasteMask(0, &soft, TPoint{0, 0}, u"", true)) return Fail("soft selection");
    for (int32_t i = 0; i < kLayers; ++i)
      if (!AllFilters(i, 1)) return false;
    return true;
  }

 private:
  static LDATA Word(int32_t v) {
    LDATA d{0};
    d.all = v;
    return d;
  }

  // The floor with file textures, or with the texture the replay makes from
  // the layer's filter rectangle.
  bool Floor(int32_t AIndex, bool AFromFiles) {
    TPaper& p = *paper_;
    TFlowImage& flow = p.FlowImage();
    if (AFromFiles) {
      const std::unique_ptr<TMTC> ceiling = PatternImage(kTexW, kTexH, 41);
      const std::unique_ptr<TMTC> ground = PatternImage(kTexW, kTexH, 42);
      return runFilterFloor(*window_, flow, AIndex,
                            SampleFileFloorRecord(ceiling.get(), ground.get()));
    }
    SFltFloor rec = SampleFloorRecord(0);
    // The layer as the player binds it before it makes the texture.
    (void)p.SetFlow(flow, AIndex, false);
    sRect r{};
    if (!GetFilterRect(*p.getLayerData(AIndex), p.getActiveMaskData(), r)) return false;
    const std::unique_ptr<TMTC> layer = MakeFloorSubstitute(flow.Image(), r, rec.sfloor.version);
    if (layer == nullptr) return false;
    rec.sfloor.tex0w = rec.sfloor.tex0h = rec.sfloor.tex1w = rec.sfloor.tex1h = kFloorTextureSide;
    rec.stex[0].tc = rec.stex[1].tc = layer.get();
    return runFilterFloor(*window_, flow, AIndex, rec);
  }

  // Each filter once on the layer, generators first so that the distortions
  // and the floor have varied pixels to move.
  bool AllFilters(int32_t i, int32_t APass) {
    TPaper& p = *paper_;
    TFlowImage& f = p.FlowImage();
    IFilterWindow& w = *window_;
    const int32_t n = i + kLayers * APass;
    if (n % 2 == 0)
      Ran(runFilterClouds(w, f, i, 0x00204080u, 0x00F0C010u, 1000u + uint32_t(n)));
    else
      Ran(runFilterClouds2(w, f, i, 0x00000000u, 0x00FFFFFFu, 2000u + uint32_t(n)));

    LDATA plasma1{0}, plasma2{0};
    plasma1.b0 = n % 3 == 1 ? 1 : 0;  // monochrome
    plasma1.w1 = 512;
    plasma2.b0 = bmScreen;
    plasma2.b1 = 170;
    Ran(runFilterPlasma(w, f, i, sFltObj4{Word(4321 + n), plasma1, plasma2, {0}}));

    sFltObj6 rocks{};
    rocks.data0 = Word(int32_t(0xFF2060A0u));
    rocks.data1 = Word(int32_t(0xFFF0E010u));
    rocks.data2 = Word(77 + n);  // the seed
    rocks.data3.w0 = 60;         // the pattern's width and height
    rocks.data3.w1 = 45;
    rocks.data4.w0 = 100;  // contrast and softness
    rocks.data4.w1 = uint16_t(10 * n);
    Ran(runFilterCloudsRocks(w, f, i, rocks));

    SFltLight light{};
    light.kind = n % 3;  // point, warm and spot in turn
    light.power = 160;
    light.color.all = 0x00E0A060u;
    light.range = 70;
    light.posx = 0.4f;
    light.posy = 0.6f;
    light.posz = 20;
    light.theta = 0.8f;
    light.phi = 0.5f;
    light.wide = light.kind == flkPoint ? 0 : 70;
    Ran(runFilterLighting(w, f, i, Word(0x00F0D0B0), Word(70), light));

    // The polar record carries the lock the dialog saw.
    sFltObj2 polar{};
    polar.data0.b0 = uint8_t(n % 2);
    polar.data0.b1 = p.getLayerData(i)->MaskProtected() ? 1 : 0;
    Ran(runFilterPolarCoordinates(w, f, i, polar));
    sFltObj2 wave{};
    wave.data0.all = 0x64640A01;
    wave.data1._float = 4.0f;
    Ran(runFilterWave(w, f, i, wave));
    sFltObj2 twirl{};
    twirl.data0.s0 = int16_t(n % 2 == 0 ? 300 : -450);
    twirl.data0.b2 = 1;
    Ran(runFilterTwirl(w, f, i, twirl));

    Ran(Floor(i, true));
    Ran(Floor(i, false));
    return true;
  }
};

}  // namespace filtertest
