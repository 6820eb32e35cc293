// The older lighting, kept for the replay of old records: a list of up to 16
// lights over the whole layer image. It differs from the current filter
// (lightingFilter.h) in that a light that does not reach a pixel ends the
// list for that pixel, the light colour is compressed into 128 to 255.5
// before the intensity applies, the cone is a linear threshold on the dot
// product, the lights stand on the layer image, and the sums are kept in
// floating point with one truncation at the end.
//
// The fields are doubles and the positions Singles (TVector3); each formula
// computes in long double and rounds where it stores.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "main/filters/filterRecords.h"
#include "main/filters/lightVectors.h"
#include "main/raster/geomRecords.h"

class CBlockVMTC;
class CMaskData;

namespace platform {
class BandPool;
}

class TLight {
 public:
  // From the record, w and h being the layer image's size and M the larger:
  // the colour (c / 2 + 128) power / 100 per channel, the threshold
  // 1 - wide / 100, the reach range % of M, the position (w posx, h posy,
  // posz % of M). A point light's axis is (0, 0, -1); the others turn it
  // about y by phi and about z by theta (theta - pi when phi is negative)
  // and scale it to length 1.
  void setParam(const SFltLight& param, int32_t w, int32_t h);

  uint8_t m_kind = 0;
  TVector3 m_pos;
  TVector3 m_dir;
  double m_r = 0, m_g = 0, m_b = 0;
  double m_range = 0;
  double m_wide = 0;
  double m_x = 0, m_y = 0, m_z = 0;
};

class TLighting {
 public:
  static constexpr int32_t kMaxLights = 16;

  // No lights; a refused light offered before is forgotten.
  void ClearLight();
  // The ambient offset of each channel of color (byte 0 blue, 1 green,
  // 2 red): c bright / 100 - 255, not truncated.
  void SetAmb(LDATA color, LDATA bright);
  // Appends the light set up on a w x h image. The 17th and later lights
  // are ignored (false). A record LightRecordUsable refuses is not added and
  // makes Rendering fail until ClearLight (false).
  bool AddLight(const SFltLight& param, int32_t w, int32_t h);
  // Lights every pixel of src's size whose weight is above 0 into dest: the
  // source colour plus the lights in list order plus the ambient offset,
  // each channel Trunc(clamp(sum, 0, 255)), alpha 255, put by
  // PixelPutCoverage with the weight. The weight is the mask's value at
  // (x + ofspos.x, y + ofspos.y), 0 outside its image, 255 without a mask
  // image. prt and rect are accepted and not used. False, dest unchanged,
  // when an image is missing or the two differ in size, or a light was
  // refused; false also when a tile of dest cannot be committed.
  bool Rendering(const CBlockVMTC* src, CBlockVMTC* dest, const CMaskData* mask, TPoint ofspos,
                 bool prt, const sRect* rect, platform::BandPool* pool = nullptr) const;

  [[nodiscard]] int32_t lightCount() const { return m_lightnum; }
  [[nodiscard]] const TLight& light(int32_t i) const { return *m_LightList[size_t(i)]; }
  [[nodiscard]] double ambR() const { return m_ambR; }
  [[nodiscard]] double ambG() const { return m_ambG; }
  [[nodiscard]] double ambB() const { return m_ambB; }

 private:
  int32_t m_lightnum = 0;
  std::vector<std::unique_ptr<TLight>> m_LightList;
  double m_ambR = 0, m_ambG = 0, m_ambB = 0;
  bool refused_ = false;
};
