// The floor filter: a perspective view of an endless textured ceiling and
// floor seen from a camera inside the selection's rectangle, fogged with
// distance toward a colour or toward transparency. Two generations of the
// row renderer (the current one and the one records of versions 1 and 2
// replay with) and the oldest renderer, the infinite plane, which evaluates
// every pixel from its own grid point (records of version 0).
//
// Each row's plane intersection depends on the row alone, so rows run in
// bands and the pixels never depend on the thread count. The row values are
// anchored on the bottom row and left column of the mask rectangle and
// stepped in 16.16 integers, so a preview of part of the rectangle gives the
// pixels of the full run there.
#pragma once

#include <cstdint>
#include <vector>

#include "main/events/eventFilterRecords.h"
#include "main/filters/filterParams.h"
#include "main/raster/colorRec.h"

class TMTC;

// The floor callbacks (record SFltFloor, size 87). False with no change for
// an invalid block, a wrong size, when neither texture has pixels, and when
// a side that is on has no texture whose sides are powers of two up to
// 32768. A texture source size of 0 in the record is taken as the texture's
// own size. A mask rectangle whose width plus height is below 4 has no fog
// distance: every row that shows a plane is drawn as far.
bool FilterFloor4(sFlt4Params* param, const void* obj, int32_t len);
bool FilterFloor4_Old(sFlt4Params* param, const void* obj, int32_t len);
// The oldest floor (version 0) through CInfinitePlane: the textures at their
// own size; without both textures the layer stays as it was (true).
bool FilterFloorOld(sFlt4Params* param, const void* obj, int32_t len);

// Texture functions: (texture, u, v in 16.16, fog amount 0..255, fog colour).
sBGRA FloorSample(const TMTC& tex, uint32_t u, uint32_t v, uint32_t f, sBGRA fc);
sBGRA FloorSample2(const TMTC& tex, uint32_t u, uint32_t v, uint32_t f, sBGRA fc);
sBGRA FloorSampleFog(const TMTC& tex, uint32_t u, uint32_t v, uint32_t f, sBGRA fc);
sBGRA FloorSampleFog2(const TMTC& tex, uint32_t u, uint32_t v, uint32_t f, sBGRA fc);
sBGRA FloorSampleFog3(const TMTC& tex, uint32_t u, uint32_t v, uint32_t f, sBGRA fc);
sBGRA FloorFarFog(const TMTC& tex, uint32_t u, uint32_t v, uint32_t f, sBGRA fc);
sBGRA FloorNoTexture(const TMTC& tex, uint32_t u, uint32_t v, uint32_t f, sBGRA fc);

// Pixel writers: (layer pixel, colour, coverage).
void FloorPutReplace(sBGRA& px, sBGRA c, uint32_t cov);
void FloorPutKeep(sBGRA& px, sBGRA c, uint32_t cov);
void FloorPutLocked(sBGRA& px, sBGRA c, uint32_t cov);
void FloorPutReplaceClear(sBGRA& px, sBGRA c, uint32_t cov);
void FloorPutKeepClear(sBGRA& px, sBGRA c, uint32_t cov);
void FloorPutLockedClear(sBGRA& px, sBGRA c, uint32_t cov);

// Two endless planes, one above and one below the camera, each grid point
// (the pixel's top-left corner) giving the texture, the plane coordinates
// and the distance. The points are computed row by row where they are drawn
// rather than held for the whole layer.
class CInfinitePlane {
 public:
  struct SGridPoint {
    int32_t texindex = 0;
    double u = 0, v = 0, z = 0;
  };

  // The grid of (width + 1) x (height + 1) points and the distance limits:
  // near = (width + height) div 4, maxfar below 2 taken as 1, far =
  // trunc(1.5^(maxfar / 100) * 199 * near + near). False for sides below 1.
  bool Initialize(int32_t width, int32_t height, int32_t maxfar);
  void SetCamera(double x, double y, double z, double heading, double pitch, double bank);
  // The textures (not owned) and the distances of the heading-and-pitch grid.
  void SetHeadingPitch(const TMTC* tex0, const TMTC* tex1, double skyheight, double eye2scr);
  [[nodiscard]] SGridPoint Point(int32_t i, int32_t j) const;

  // Draws the rows and columns of rect (clipped to the layer) of the block's
  // layer, each pixel from its top-left grid point, with the block's weight
  // as coverage. A far limit of 0 (a tiny layer) fogs every pixel fully.
  bool Rendering(const sFlt4Params& p, const sRect& rect, sBGRA fogcol, bool locked,
                 bool drawfar, bool keep, bool clear, uint8_t alpha) const;

  [[nodiscard]] uint32_t MaxFar() const { return m_maxfar; }
  [[nodiscard]] uint32_t MaxNear() const { return m_maxnear; }

 private:
  int32_t m_bx = 0, m_by = 0;
  const TMTC* m_texture[2] = {nullptr, nullptr};
  uint32_t m_maxfar = 0, m_maxnear = 0;
  double m_mx = 0, m_my = 0, m_mz = 0;
  double m_H = 0, m_P = 0, m_B = 0;
  double m_sp = 0, m_cp = 1, m_sh = 0, m_ch = 1;  // of pitch and heading
  double m_skyheight = 0, m_eye2scr = 0;
};
