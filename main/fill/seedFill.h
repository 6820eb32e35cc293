// The older scan-line seed fill, kept beside the flood fill for the document's
// older bucket and wand operations: from a seed pixel of a 32-bit image, every
// 4-connected pixel whose colour lies within a squared-distance limit of the
// seed's colour is written into an 8-bit target channel, with an optional
// anti-aliased finish.
//
// Pending seed points wait in a first-in first-out store of fixed capacity.
// When more points are pending than it holds, the fill stops at once with the
// overflow flag set and a partial fill in the target, which the caller must
// discard (RunSeedFill does, with the program's warning).
//
// The image and the target share coordinates; the clip rectangle (right and
// bottom exclusive) is held inside both, so no pixel outside them is read or
// written.
#pragma once

#include <cstdint>
#include <string_view>

#include "main/raster/channel.h"
#include "main/raster/colorRec.h"
#include "main/raster/dynArray.h"
#include "main/raster/geomRecords.h"
#include "main/raster/tmtc.h"

class CBlockVCH;

// The warning of a seed fill whose pending points outgrew their store.
inline constexpr std::string_view kMsgSeedFillTooComplex = "領域が複雑すぎます";

class CSeedFillCore : public CDynStack {
 public:
  // A store of capacity seed points (8 bytes each); limitVal 10, no
  // anti-aliasing.
  explicit CSeedFillCore(int32_t capacity);
  virtual ~CSeedFillCore() = default;

  // Fills from seed. limit > 0 becomes limitVal; otherwise the last one is
  // kept. False, nothing written, when the store has no memory, the seed lies
  // outside clipRect or PrepareSeed refuses; true with chkOverflow set when
  // the store overflowed (a partial fill); otherwise FinishFill's answer,
  // whether anything is filled.
  [[nodiscard]] bool start(const TPoint& seed, int32_t limit);

  sRect clipRect{};
  int32_t limitVal = 10;
  bool useAntiAlias = false;

 protected:
  [[nodiscard]] virtual bool IsBlocked(int32_t x, int32_t y) const = 0;
  virtual int32_t FillSpan(int32_t x, int32_t y, int32_t n) = 0;
  [[nodiscard]] virtual Cardinal ColorDistance(int32_t x, int32_t y) const = 0;
  [[nodiscard]] virtual bool FinishFill() = 0;
  [[nodiscard]] virtual bool IsFillable(int32_t x, int32_t y) const;
  virtual void PushRowSpans(int32_t y, const sRange& span);
  // Extends the point to the run of open pixels around it on its row, which
  // goes into span; the point's x becomes the run's left end. Returns the run's
  // length, 0 when the point itself is blocked or unfillable.
  virtual int32_t ExtendSpan(TPoint& seed, sRange& span);
  [[nodiscard]] virtual bool PrepareSeed(const TPoint& seed);

 private:
  [[nodiscard]] bool open(int32_t x, int32_t y) const {
    return !IsBlocked(x, y) && IsFillable(x, y);
  }
};

// Compares red, green and blue; alpha is ignored.
class CSeedFillTC : public CSeedFillCore {
 public:
  // image and target are not owned and must outlive the filler; clip is held
  // inside both.
  CSeedFillTC(int32_t capacity, const sRect& clip, TChannel& target, const TMTC& image);

  sBGRA keyColor{};

  [[nodiscard]] TChannel& target() const { return maskTC; }

 protected:
  // The target byte is not 0.
  [[nodiscard]] bool IsBlocked(int32_t x, int32_t y) const override;
  // Graded coverage (limitVal - d) * 255 div limitVal, at least 1, so a
  // filled pixel always reads as blocked.
  int32_t FillSpan(int32_t x, int32_t y, int32_t n) override;
  // The squared distance of red, green and blue to keyColor.
  [[nodiscard]] Cardinal ColorDistance(int32_t x, int32_t y) const override;
  // The inflate with level 255 (anti-aliased with useAntiAlias), then whether
  // the target has any non-zero byte.
  [[nodiscard]] bool FinishFill() override;
  [[nodiscard]] bool PrepareSeed(const TPoint& seed) override;

  const TMTC& imageTC;
  TChannel& maskTC;
};

// Transparency-aware: a partly transparent colour is compared as laid over a
// background (black behind a bright seed, white behind a dark one); a fully
// transparent seed takes pixels by their alpha alone.
class CSeedFillTCWithAlpha : public CSeedFillTC {
 public:
  CSeedFillTCWithAlpha(int32_t capacity, const sRect& clip, TChannel& target, const TMTC& image);

  sBGRA bgColor{};  // $00FFFFFF after creation
  bool bAlpha = false;

 protected:
  [[nodiscard]] Cardinal ColorDistance(int32_t x, int32_t y) const override;
  [[nodiscard]] bool PrepareSeed(const TPoint& seed) override;
};

// Bound to a selection: an unselected pixel blocks the fill like a filled one.
class CSeedFillTCWithMask : public CSeedFillTCWithAlpha {
 public:
  // Image pixel (x, y) is selection pixel (x + selectOfs.x, y + selectOfs.y).
  CSeedFillTCWithMask(int32_t capacity, const CBlockVCH& selection, const TPoint& selectOffset,
                      const sRect& clip, TChannel& target, const TMTC& image);

  TPoint selectOfs;

 protected:
  [[nodiscard]] bool IsBlocked(int32_t x, int32_t y) const override;

 private:
  const CBlockVCH& selectTC;
};

// The way the document runs a seed fill: start, and on an overflow warn
// kMsgSeedFillTooComplex, clear the target's clip rectangle (the caller
// cleared it before the fill) and answer false, so the partial fill is never
// taken. Otherwise start's answer.
[[nodiscard]] bool RunSeedFill(CSeedFillTC& filler, const TPoint& seed, int32_t limit);

namespace detail {
// One colour laid over another with coverage a: per channel
// (s * c + b * (8388735 - c)) >> 23 with c = a * 32897; alpha from b.
sBGRA LayOver(sBGRA s, sBGRA b, uint32_t a);
}  // namespace detail
