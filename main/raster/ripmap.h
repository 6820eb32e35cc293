// Reduced copies of the tiled images.
//
// Reduced levels: a layer keeps four CBlockVMTC levels of half, a quarter, an
// eighth and a sixteenth of its resolution, a mask four CBlockVCH levels. All
// levels share one tile grid: level k + 1 has the tile columns and rows of
// level k and half its tile edge, so tile (c, r) of level k + 1 is exactly the
// halved tile (c, r) of level k and a level is refreshed tile for tile.
//
// Ripmaps: copies reduced in width only, in height only, or in both, one level
// from the previous one, for the anisotropic resampling of the free transform.
// The destination has the source's tile edge and the halved size; the caller
// creates it, clears it (ClearAll for 32-bit images) before each build, and
// halves the rectangle for the next level.
//
// The 32-bit averages are alpha-weighted: colour = sum (c * a) div sum a.
// They differ in how the alpha rounds: the reduced levels round it up
// ((sum + 3) >> 2, so a faint pixel never vanishes from a zoomed-out view),
// the ripmaps round it down (sum >> 1, sum >> 2) and skip pixels whose alpha
// sum is 0.
//
// Threads: the refreshes and builders share their pixel work out over a band
// pool (by default the process's, platform::SharedBandPool) in bands of tile
// rows; the tiles are committed and released on the calling thread first, in
// tile order. The result is the same at every thread count, also which tile a
// failed commit leaves out. Nothing else may use the two images meanwhile.
#pragma once

#include <cstdint>

#include "main/raster/blocks.h"
#include "main/raster/geomRecords.h"
#include "main/system/bandPool.h"

class CBlockVMTC;
class CBlockVCH;

// ---- Tile halving for the reduced levels. dst is a committed tile of half
// the edge of the committed tile src. False, nothing written, when either has
// no memory or the edges do not match.

// Every pixel (x, y) of dst's whole memory = Average4Pixels of src pixels
// (2x, 2y), (2x + 1, 2y), (2x, 2y + 1), (2x + 1, 2y + 1): alpha =
// (sum a + 3) >> 2; when that alpha is 0 the colour of dst is kept, otherwise
// each colour = sum (c * a) div sum a.
bool HalveTileVMTC(SBlockPack& dst, const SBlockPack& src);
// Every byte (x, y) of dst = the bitwise or of the same four source bytes, so
// a pixel is non-zero exactly when one of the four is.
bool HalveTileOrVCH(SBlockPack& dst, const SBlockPack& src);

// ---- Level refresh: level dst from the level src above it, over the tile
// rectangle tiles (right and bottom exclusive, clipped to the grid). A
// committed source tile commits the destination tile and halves into it; an
// uncommitted one releases the destination tile, which takes the source's
// background, so uniform regions stay uncommitted at every level. The two
// levels must share the grid, src with twice dst's tile edge; false when they
// do not, and when a destination tile could not be committed (the memory
// warning is shown once; that tile keeps what it had).
bool HalveLevelTilesVMTC(CBlockVMTC& dst, const CBlockVMTC& src, const sRect& tiles,
                         platform::BandPool& pool = platform::SharedBandPool());
bool HalveLevelTilesVCH(CBlockVCH& dst, const CBlockVCH& src, const sRect& tiles,
                        platform::BandPool& pool = platform::SharedBandPool());

// ---- Ripmap builders (dst, src, rect in src pixels).
//
// With u the tile edge (the same in both images): in a halved direction the
// rectangle's start is rounded down to a multiple of 2u and its end raised to
// ((end + 2u) div 2u) * 2u; in the other direction to multiples of u the same
// way; both ends are then limited to the source. Destination tile (t, r) is
// made from source tiles (2t, r) and (2t + 1, r) when the width is halved,
// (t, 2r) and (t, 2r + 1) when the height is, the four when both are. Every
// destination tile visited is committed.
//
// 32-bit pixels: two pixels give alpha = sum a >> 1, four give sum a >> 2,
// colours sum (c * a) div sum a; a pixel whose alpha sum is 0 is not written.
// 8-bit values: sum >> 1 and sum >> 2, always written. An uncommitted source
// tile fills its part of the destination with its background, unless that is
// transparent (32-bit) or 0 (8-bit), when it writes nothing.
// At an odd last column (width halved) or row (height halved) the lone source
// pixel is copied; when both are halved a lone last column is averaged from its
// two rows, a lone last row from its two columns, and a lone corner copied.
//
// False when nothing was built (an image not enabled, different tile edges, a
// rectangle that leaves nothing, dst and src the same image) and when a
// destination tile could not be committed (its part is skipped; the warning
// is shown once).
bool MakeHalfSizeVMTC(CBlockVMTC& dst, const CBlockVMTC& src, const sRect& rect,  // width
                      platform::BandPool& pool = platform::SharedBandPool());
bool MakeHalfSizeVMTC2(CBlockVMTC& dst, const CBlockVMTC& src, const sRect& rect,  // height
                       platform::BandPool& pool = platform::SharedBandPool());
bool MakeHalfSizeBlock(CBlockVMTC& dst, const CBlockVMTC& src, const sRect& rect,  // both
                       platform::BandPool& pool = platform::SharedBandPool());
bool MakeHalfSizeVCH(CBlockVCH& dst, const CBlockVCH& src, const sRect& rect,  // width
                     platform::BandPool& pool = platform::SharedBandPool());
bool MakeHalfSizeVCH2(CBlockVCH& dst, const CBlockVCH& src, const sRect& rect,  // height
                      platform::BandPool& pool = platform::SharedBandPool());
bool MakeHalfSizeVCH3(CBlockVCH& dst, const CBlockVCH& src, const sRect& rect,  // both
                      platform::BandPool& pool = platform::SharedBandPool());
