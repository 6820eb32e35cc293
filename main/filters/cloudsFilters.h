// Clouds, plasma and clouds-and-rocks: procedural noise rendered into the
// selection without reading the layer. Every value comes from the
// reproducible generator seeded from the record, so a replay draws the same
// pattern; the steps run in bands of rows whose generators are jumped ahead
// over the draws of the rows before them, so no pixel depends on the thread
// count.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "main/filters/filterParams.h"
#include "main/filters/secondGenBlur.h"
#include "main/raster/pixelMix.h"
#include "main/raster/replayRandom.h"

// Entry i = (1 - cos(i * pi / 256)) / 2: the ease of the noise octaves.
[[nodiscard]] const std::array<float, 256>& CosineRamp();

// The writer of a blend mode (TBlendMode, 0 .. 22); row 1 when the layer's
// transparency is locked. nullptr for a mode above 22.
[[nodiscard]] fptrPixelPut4core FilterBlendTable(bool ALock, uint32_t AMode);

// The bytes of a fractal channel, row by row, left unset when made: the
// fractal fills them in bands, so the workers touch the pages first.
class TPlasmaChannel {
 public:
  void Reset(size_t n) { buf_ = std::make_unique_for_overwrite<uint8_t[]>(n); }
  [[nodiscard]] uint8_t* data() { return buf_.get(); }
  [[nodiscard]] const uint8_t* data() const { return buf_.get(); }
  uint8_t& operator[](size_t i) { return buf_[i]; }
  const uint8_t& operator[](size_t i) const { return buf_[i]; }

 private:
  std::unique_ptr<uint8_t[]> buf_;
};

// The diamond-square fractal of one channel on a power-of-two torus. Each
// step restarts the generator from the seed with the step's amplitude.
class TPlasma {
 public:
  TPlasma() = default;
  virtual ~TPlasma() = default;
  TPlasma(const TPlasma&) = delete;
  TPlasma& operator=(const TPlasma&) = delete;

  // Generates a pattern of at least AWidth x AHeight (each side rounded up
  // to a power of two). The steps run in bands over param's pool (nullptr:
  // sequentially). False for sizes below 1 or when a band fails.
  bool Generate(int32_t AWidth, int32_t AHeight, float ARoughness, uint32_t ASeed,
                const sFlt4Params* APool = nullptr);

  [[nodiscard]] int32_t Width() const { return FSize.x; }
  [[nodiscard]] int32_t Height() const { return FSize.y; }
  // Channel 1 (for the one-channel fractal, the only one).
  [[nodiscard]] uint8_t Value(int32_t x, int32_t y) const {
    return FChannel1[size_t(y) * size_t(FSize.x) + size_t(x)];
  }
  [[nodiscard]] const uint8_t* Row1(int32_t y) const {
    return FChannel1.data() + size_t(y) * size_t(FSize.x);
  }

 protected:
  // The cell rows r0 .. r1 - 1 of the step; FRand is already jumped ahead to
  // the first cell of row r0.
  virtual void DiamondStep(SRand& ARand, int32_t r0, int32_t r1);
  virtual void SquareStep(SRand& ARand, int32_t r0, int32_t r1);
  virtual void Init(int32_t AWidth, int32_t AHeight, float ARoughness, uint32_t ASeed);
  // Draws per cell of each step.
  [[nodiscard]] virtual int32_t DiamondDraws() const { return 1; }

  // Runs step on the cell rows in bands (sequentially when the step's cells
  // overlap, which happens only at a half step of 0).
  template <class FStep>
  bool RunStep(const sFlt4Params* APool, int32_t ADrawsPerCell, FStep&& AStep);

  // Every byte of the channels := 128, in bands over FPool.
  void FillStart(TPlasmaChannel* const* AChannels, int32_t ACount);

  TPlasmaChannel FChannel1;
  SRand FRand{};
  int32_t FSkip = 0;
  int32_t FHalf = 0;
  TPoint FMask{0, 0};
  TPoint FSize{0, 0};
  int32_t FRandValue = 0;
  const sFlt4Params* FPool = nullptr;  // the bands' workers; nullptr: none

  [[nodiscard]] size_t At(int32_t x, int32_t y) const {
    return size_t(y & FMask.y) * size_t(FSize.x) + size_t(x & FMask.x);
  }
};

// The three-channel fractal: each point draws its three channels in turn.
class TPlasma3 : public TPlasma {
 public:
  [[nodiscard]] const uint8_t* Row2(int32_t y) const {
    return FChannel2.data() + size_t(y) * size_t(FSize.x);
  }
  [[nodiscard]] const uint8_t* Row3(int32_t y) const {
    return FChannel3.data() + size_t(y) * size_t(FSize.x);
  }

 protected:
  void DiamondStep(SRand& ARand, int32_t r0, int32_t r1) override;
  void SquareStep(SRand& ARand, int32_t r0, int32_t r1) override;
  void Init(int32_t AWidth, int32_t AHeight, float ARoughness, uint32_t ASeed) override;
  [[nodiscard]] int32_t DiamondDraws() const override { return 3; }

  TPlasmaChannel FChannel2;
  TPlasmaChannel FChannel3;
};

// sFltObj4 (16 bytes): colour A, colour B, seed, roughness x 256 (low word)
// with the blend mode in byte 2 (low 7 bits) and the opacity in byte 3.
bool FilterClouds4(sFlt4Params* param, const void* obj, int32_t len);
// sFltObj4 (16 bytes): seed, monochrome flag (byte 0) with the roughness x 256
// in the high word, blend mode (byte 0) and opacity (byte 1).
bool FilterPlasma4(sFlt4Params* param, const void* obj, int32_t len);
// sFltObj6 (24 bytes): colour 2, colour 1, seed, pattern width and height
// (words), contrast and softness (words; softness 0 draws clouds).
bool FilterCloudsRocks4(sFlt4Params* param, const void* obj, int32_t len);

// The tileable clouds-and-rocks pattern: pw x ph values after the six octaves
// and the value-weighted blur (bands over param's pool).
bool MakeCloudsRocksPattern(const sFlt4Params& param, int32_t pw, int32_t ph, int32_t contrast,
                            bool rocks, uint32_t seed, std::vector<uint8_t>& out);
bool MakeCloudsRocks(sFlt4Params& param, Cardinal color2, Cardinal color1, int32_t softness,
                     int32_t contrast, int32_t height, int32_t width, uint32_t seed);
