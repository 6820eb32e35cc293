// The per-pixel writers of strokes: what the pen renderers and the dab routines
// call for every touched pixel. A writer routes the dab's coverage through the
// selection mask, the screen tone and the gradation that apply to the stroke,
// then mixes into the pixel through the raster core's current mix of its depth
// (paintSlots.h): the 8-bit maximum combine, and for 32-bit pixels either "over"
// (MixPixelAlphaOver, raising the alpha) or PixelPutCoverage (alpha kept: the
// layer's transparency protection).
//
// Every stroke start selects the writers anew from the stroke's switches and
// installs them as the raster core's pixel-put callbacks of both depths
// (SetChannelPixelPutProc, SetImagePixelPutProc), which clip to their image and
// hand the pixel's address to the writer.
//
// The writer state (the current window and what the writers read of it, the
// selected writers, the lock flag, the air-brush profile) is kept per thread,
// like the raster core's mix slots and callbacks: a thread starts in the state
// ResetStrokePixelWriters gives, and whatever one thread selects never reaches
// another. The gamma table is the raster core's SaturationCurve, which is one
// table for the process (see BuildGammaTable).
#pragma once

#include <array>
#include <cstdint>

#include "main/brush/brushRecords.h"  // eAirMap
#include "main/brush/coverageMask.h"
#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"
#include "main/raster/paintSlots.h"

class CToneMngr;
class TStroke;

// An 8-bit writer: (pixel, x, y, value, coverage 0..255). The value is the level
// to raise the pixel to; x and y are the pixel's position in the target image
// (the flow image, aligned with the active layer).
using fptrPixelWriter8 = void (*)(uint8_t* pixel, int32_t x, int32_t y, uint8_t value,
                                  uint8_t coverage);
// A 32-bit writer: (pixel, x, y, colour $AARRGGBB, coverage; only its low byte
// counts).
using fptrPixelWriter32 = void (*)(psBGRA pixel, int32_t x, int32_t y, Cardinal colour,
                                   Cardinal coverage);

// What the writers read of a document and of the window that shows it; the
// document implements it (TPaperPixelWriterDocument), tests over small
// fixtures too. Every answer is read when the context is refreshed (each
// SetPixelWriterWindow and SelectStrokePixelWriters), except calcGradColor,
// which the gradation writers ask for every pixel.
//
// The document window sets its document as the writers' window of its
// thread around each of its stroke calls; a thread without one paints
// without a tone collection or a mask.
class IPixelWriterDocument {
 public:
  virtual ~IPixelWriterDocument() = default;

  // The screen-tone source: the event player's tone collection while this
  // window plays events, else the main window's (GetPlayOrMainToneMngr);
  // nullptr when there is none.
  [[nodiscard]] virtual CToneMngr* toneMngr() const = 0;
  // Whether the document's masks are enabled (bEnbMask).
  [[nodiscard]] virtual bool masksEnabled() const = 0;
  // The document's active selection mask; nullptr when there is none.
  [[nodiscard]] virtual const ICoverageMask* activeMask() const = 0;
  // Whether the document has layers, and its active layer's viewPos and
  // transparency lock (FLockTransparent).
  [[nodiscard]] virtual bool hasLayers() const = 0;
  [[nodiscard]] virtual TPoint activeLayerViewPos() const = 0;
  [[nodiscard]] virtual bool activeLayerLockTransparent() const = 0;
  // Whether the document's window is playing an event record, and whether the
  // document is at the oldest paint level (PAINT_LEVEL_Qr1).
  [[nodiscard]] virtual bool isPlayingEvents() const = 0;
  [[nodiscard]] virtual bool isPaintLevelQr1() const = 0;
  // TPaper.calcGradColor: the document gradation's colour at a flow-image pixel,
  // as an sRGBA ($AABBGGRR: red in the lowest byte, the stop's opacity in the
  // highest).
  [[nodiscard]] virtual Cardinal calcGradColor(int32_t x, int32_t y) const = 0;
};

// ---- The context the writers consult -------------------------------------

// Sets the current window (nullptr: none) and refreshes the context. The window
// must outlive its time as current window of this thread.
void SetPixelWriterWindow(const IPixelWriterDocument* window);
[[nodiscard]] const IPixelWriterDocument* GetPixelWriterWindow();

// Context refresh: the tone manager of the current window; when its document
// has its masks enabled, the current mask is the active mask, offset by the
// mask's viewPos minus the active layer's viewPos when the mask has content (0
// otherwise); without masks enabled, no mask. Without a window: no tone
// manager and no mask.
void RefreshPixelWriterContext();

// What the refresh left: the current mask (nullptr for none) and its offset (a
// flow-image pixel (x, y) reads mask pixel (x + offset.x, y + offset.y)), and
// the tone manager.
[[nodiscard]] const ICoverageMask* GetPixelWriterMask();
[[nodiscard]] TPoint GetPixelWriterMaskOffset();
[[nodiscard]] CToneMngr* GetPixelWriterToneMngr();

// ---- Selecting and installing writers ------------------------------------

// Refreshes the context and selects the air-brush profile of the stroke (not
// forced); then, unless PixelWriterLock is set, chooses the writers by the
// stroke's m_bUseTone and m_bUseGradation and whether the current mask has
// content, installs the callbacks of both depths and sets the 32-bit mix:
// PixelPutCoverage when the stroke's m_bProtectMask is set, else
// MixPixelAlphaOver.
void SelectStrokePixelWriters(const TStroke& stroke);

// SelectStrokePixelWriters; with a document that has layers, the stroke's
// transparency protection follows the active layer's lock (switchMaskProtection
// with reselection); finally, when the document's window plays events at
// PAINT_LEVEL_Qr1, the 32-bit mix becomes PixelPutCoverage. document may be
// nullptr (a stroke without a document: the brush preview).
void SetupStrokePixelWriters(TStroke& stroke, const IPixelWriterDocument* document);

// The brush preview: the stroke's air-brush profile built afresh, then
// SetupStrokePixelWriters without a document.
void SetupPreviewPixelWriters(TStroke& stroke);

// Start-up state: plain writers installed, the maximum combine, the 32-bit mix
// PixelPutCoverage, and the ABMAP_LINEAR profile built. The lock flag and the
// current window are left as they are.
void ResetStrokePixelWriters();

// The selected writers of this thread.
[[nodiscard]] fptrPixelWriter8 GetStrokePixelWriter8();
[[nodiscard]] fptrPixelWriter32 GetStrokePixelWriter32();
// Replaces a selected writer and installs the callback that calls it (nullptr:
// the plain writer). Operations with a writer of their own (the delete within
// the selection) use this under PixelWriterLock and put the old one back.
void SetStrokePixelWriter8(fptrPixelWriter8 writer);
void SetStrokePixelWriter32(fptrPixelWriter32 writer);

// PixelWriterLock: while set, SelectStrokePixelWriters leaves the installed
// writers alone (it still refreshes the context and the air-brush profile).
void SetPixelWriterLock(bool locked);
[[nodiscard]] bool GetPixelWriterLock();

// What a selection leaves installed on this thread, as one value: the writers
// of both depths, the current mixes of both depths and the map of the
// air-brush profile. A window that paints a playback step with its own
// document between two calls of another window's open stroke takes this
// from it and hands it back afterwards. The lock flag is not part of it: the
// operations that set it clear it again.
struct SStrokePixelWriterSelection {
  fptrPixelWriter8 writer8;
  fptrPixelWriter32 writer32;
  fptrPixelMix8 mix8;
  fptrPixelPut4core mix32;
  eAirMap airMap;
};
[[nodiscard]] SStrokePixelWriterSelection GetStrokePixelWriterSelection();
// Installs the writers (with their callbacks) and the mixes; the profile is
// rebuilt only when its map differs.
void SetStrokePixelWriterSelection(const SStrokePixelWriterSelection& selection);

// ---- The writers ----------------------------------------------------------
// c is the coverage, v the value (8-bit) or k the colour (32-bit); "combine" is
// the current 8-bit mix, "mix" the current 32-bit mix; m is the current mask's
// effectMask at the offset position with the given coverage, t the tone
// manager's effectScreenTone at (x, y) with the given coverage (the coverage
// itself without a tone manager), g the gradation colour at (x, y). Each
// writer returns at the first zero coverage. The plain writers are the raster
// core's PutPixel8Plain and PutPixel32Plain.

// m; when m != 0, combine(m, v).
void PutPixel8Mask(uint8_t* pixel, int32_t x, int32_t y, uint8_t value, uint8_t coverage);
// t; when t != 0, combine(t, v).
void PutPixel8Tone(uint8_t* pixel, int32_t x, int32_t y, uint8_t value, uint8_t coverage);
// m; when m != 0, t with m; when t != 0, combine(t, v).
void PutPixel8MaskTone(uint8_t* pixel, int32_t x, int32_t y, uint8_t value, uint8_t coverage);

// m; when m != 0, mix(k, m).
void PutPixel32Mask(psBGRA pixel, int32_t x, int32_t y, Cardinal colour, Cardinal coverage);
// t; when t != 0, mix(k, t).
void PutPixel32Tone(psBGRA pixel, int32_t x, int32_t y, Cardinal colour, Cardinal coverage);
// m; when m != 0, PutPixel32Tone with coverage m.
void PutPixel32ToneMask(psBGRA pixel, int32_t x, int32_t y, Cardinal colour, Cardinal coverage);
// g; mix(g with red and blue exchanged, c * opacity(g) * 32897 >> 23). k is
// not used.
void PutPixel32Grad(psBGRA pixel, int32_t x, int32_t y, Cardinal colour, Cardinal coverage);
// m; when m != 0, PutPixel32Grad with coverage m.
void PutPixel32GradMask(psBGRA pixel, int32_t x, int32_t y, Cardinal colour, Cardinal coverage);
// t; when t != 0, mix(g with red and blue exchanged, t): the gradation's
// opacity does not scale the coverage here.
void PutPixel32ToneGrad(psBGRA pixel, int32_t x, int32_t y, Cardinal colour, Cardinal coverage);
// m; when m != 0, PutPixel32ToneGrad with coverage m.
void PutPixel32ToneGradMask(psBGRA pixel, int32_t x, int32_t y, Cardinal colour, Cardinal coverage);
// The delete within the selection: m; when m != 0, mix(k, m), then the alpha
// is 0 when it was 0 before, else (alpha after the mix) * (255 - m) div 255.
void PutPixel32MaskErase(psBGRA pixel, int32_t x, int32_t y, Cardinal colour, Cardinal coverage);

// ---- Air-brush profiles -------------------------------------------------

// Entry i is the density at the distance fraction i / 2047 from the dab centre,
// 32-bit fixed point with kAirbrushFull as full density.
inline constexpr int32_t kAirbrushMapSize = 2048;
inline constexpr int32_t kAirbrushFull = 0xFF0000;
using TAirbrushMap = std::array<int32_t, kAirbrushMapSize>;

// The profile of a map; a value outside the five eAirMap values builds
// ABMAP_LINEAR.
void BuildAirbrushMap(eAirMap map, TAirbrushMap& out);

// Stores map in the stroke when one is given; when forced, or when map differs
// from the one this thread's table was built for, rebuilds the table. A value
// outside the five eAirMap values is taken as ABMAP_LINEAR.
void SelectAirbrushMap(TStroke* stroke, eAirMap map, bool force);
// This thread's profile and the map it was built for.
[[nodiscard]] const TAirbrushMap& GetAirbrushMap();
[[nodiscard]] eAirMap GetAirbrushMapType();

// ---- The burn and dodge gamma table ---------------------------------------

// Fills the raster core's SaturationCurve: entry i (0..2047) = (i / 2047) ^
// gamma * 65536 rounded to nearest. A gamma that is not a positive finite
// number is taken as 1. The table is one for the process: build it on the
// thread that paints, before the dabs that read it.
void BuildGammaTable(Single gamma);
// v in 8.16 fixed point (0..0xFF0000, clamped into that range): the entry at
// (v >> 13) * 2047 div 2040, times 255; so 255 * (v / 255) ^ gamma in 8.16.
[[nodiscard]] int32_t LookupGamma(int32_t v);

// The burn and dodge mix (a fptrPixelPut4core): the pixel's HSL lightness is
// mapped through LookupGamma and the result put with PixelPutCoverage and the
// coverage; the colour is not used.
void MixPixelGamma(psBGRA pixel, Cardinal colour, Cardinal coverage);
