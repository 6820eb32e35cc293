// The marching ants: the edge of the selection as one byte per view pixel
// (1 = an inside pixel with a neighbour outside), drawn as diagonal black
// and white stripes that move with the ants' offset.
#pragma once

#include <cstdint>
#include <vector>

#include "main/raster/channel.h"
#include "main/raster/geomRecords.h"

class TMTC;
class TPaper;
class TViewGeometry;

// The two colours of the stripes.
inline constexpr Cardinal kAntsWhite = 0x00FFFFFFu;
inline constexpr Cardinal kAntsBlack = 0x00000000u;

class TViewAnts {
 public:
  // The map for a viewport of ASize, cleared.
  void Resize(const sSize& ASize);
  void Clear();
  [[nodiscard]] const sSize& Size() const { return FSize; }
  [[nodiscard]] uint8_t At(int32_t x, int32_t y) const {
    return FAnts[size_t(y) * size_t(FSize.x) + size_t(x)];
  }

  // The map over ABox (nullptr: the viewport): cleared when the selection is
  // hidden or there is no active mask image; otherwise the mask (or the
  // running selection transform's) at the view's level sampled at each view
  // pixel of the box and a one-pixel border, an edge where an inside pixel
  // has a neighbour outside. The mask is moved by (ADX, ADY) paper pixels
  // while it is read.
  void UpdateAnts(const TPaper& APaper, const TViewGeometry& AGeometry, const sBox* ABox,
                  int32_t ADX, int32_t ADY);
  // The map moved by (-dx, -dy) and the uncovered columns and rows made
  // again; a shift not smaller than the viewport makes all of it again.
  void ShiftAnts(const TPaper& APaper, const TViewGeometry& AGeometry, int32_t dx, int32_t dy);
  // The edge pixels of ABox into AImage: white where (x + y + offset) AND 4
  // is 0, black otherwise. Nothing when the selection is hidden or there is
  // no active mask.
  void DrawAnts(const TPaper& APaper, TMTC& AImage, const sBox& ABox) const;

  // The stripes' phase, 0 to 7, advanced by the window's timer.
  int32_t FAntsOffset = 0;

 private:
  [[nodiscard]] sBox ClipToMap(const sBox& ABox) const;

  sSize FSize{0, 0};
  std::vector<uint8_t> FAnts;
  // The mask at the view's level, as large as the paper; 0 outside the part
  // copied for one update, and cleared again after it.
  TChannel FTmpChannel;
  // One sampled row: the box's width and a pixel each side.
  std::vector<uint8_t> FRows[3];
};
