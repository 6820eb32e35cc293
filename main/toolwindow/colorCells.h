// The colour cells as far as they run without a window: the small swatches
// through which the interface shows and edits one colour (the picker cell,
// which opens the colour dialog) or the foreground and background colours of
// painting (the twin cell). Each model keeps the cell's colours, decides what
// a change notifies and draws the cell into its own surface; the Qt controls
// give it their size and state and repaint when it asks.
#pragma once

#include <cstdint>
#include <functional>

#include "main/raster/geomRecords.h"
#include "main/toolwindow/colorManager.h"
#include "main/ui/colorPickerValue.h"
#include "main/ui/memoryGraphic.h"

// ---- Parts and geometry ----

enum TPickerColorCellPart : uint8_t { pccNonClient, pccSelectColor, pccInitialColor };
enum TTwinColorCellPart : uint8_t {
  tccNonClient,
  tccForegroundColor,
  tccBackgroundColor,
  tccExchangeColor
};
// The previews of a twin cell, as bits of TTwinColorCelStatus.
enum TTwinColorCelState : uint8_t { tccsPickupForegroundColor, tccsPickupBackgroundColor };
using TTwinColorCelStatus = uint8_t;

[[nodiscard]] constexpr TTwinColorCelStatus TwinColorCelStateBit(TTwinColorCelState AState) {
  return TTwinColorCelStatus(1u << AState);
}

// The part of a picker cell of AWidth x AHeight under a point in control
// coordinates: the two outer rings of pixels are no part; with the initial
// colour drawn the upper half (y < height div 2) is the initial colour.
[[nodiscard]] TPickerColorCellPart PickerColorCellPartAt(int32_t AWidth, int32_t AHeight,
                                                         bool ADrawInitialColor, TPoint APoint);

// The three parts of a twin cell, with a = width div 3 and b = height div 3:
// the foreground square at (0, 0) and the background square at (a, b), each
// width - a by height - b, and the swap corner at (width - a, 0), a by b.
struct TTwinColorCellRects {
  sRect foreground;
  sRect background;
  sRect exchange;
};
[[nodiscard]] TTwinColorCellRects TwinColorCellRects(int32_t AWidth, int32_t AHeight);
// Tested foreground, background, swap corner, in this order (left and top
// inside, right and bottom outside): where the squares overlap the point is
// the foreground's.
[[nodiscard]] TTwinColorCellPart TwinColorCellPartAt(int32_t AWidth, int32_t AHeight,
                                                     TPoint APoint);
// Whether the swap glyph is drawn: only when both thirds exceed 10 pixels
// (the swap corner answers clicks either way).
[[nodiscard]] bool TwinColorCellShowsGlyph(int32_t AWidth, int32_t AHeight);

// ---- Models ----

// What every colour cell keeps: the selected colour and a preview colour,
// black at the start, with the cell's size and state. A set that changes
// something (IsEqualPickerColor not 0, so a new axis order counts) stores the
// value, then OnChange, RebuildImage and OnPaint follow in this order.
class TCustomColorCellModel {
 public:
  using TNotify = std::function<void()>;

  TCustomColorCellModel() = default;
  virtual ~TCustomColorCellModel() = default;
  TCustomColorCellModel(const TCustomColorCellModel&) = delete;
  TCustomColorCellModel& operator=(const TCustomColorCellModel&) = delete;

  // The control's new size; the picture is rebuilt for it.
  void SetSize(int32_t AWidth, int32_t AHeight);
  [[nodiscard]] int32_t Width() const { return FWidth; }
  [[nodiscard]] int32_t Height() const { return FHeight; }
  void SetHasParent(bool AValue) { FHasParent = AValue; }
  [[nodiscard]] bool HasParent() const { return FHasParent; }
  // Stored; the picker cell also redraws, its disabled look differing.
  virtual void SetEnabled(bool AValue) { FEnabled = AValue; }
  [[nodiscard]] bool Enabled() const { return FEnabled; }

  // Redraws the cell's surface for its size and colours. The base draws
  // nothing and answers whether the cell has a parent.
  virtual bool RebuildImage();
  // The surface the control shows; nullptr when the kind draws none.
  [[nodiscard]] virtual const TMemoryGraphic* Image() const { return nullptr; }

  virtual void SetSelectColor(const TColorPickerValue& AValue);
  [[nodiscard]] virtual TColorPickerValue GetSelectColor() const;
  virtual void SetPickupColor(const TColorPickerValue& AValue);
  [[nodiscard]] virtual TColorPickerValue GetPickupColor() const;

  // The cell's change event (the cell is its sender).
  TNotify OnChange;
  // The control should show the surface again.
  TNotify OnPaint;

 protected:
  // The selected and preview colours as the base stores them; the twin
  // cell's own routing calls these by name.
  void StoreSelectColor(const TColorPickerValue& AValue);
  void StorePickupColor(const TColorPickerValue& AValue);
  // OnChange, RebuildImage, OnPaint.
  void ChangeRebuildPaint();
  // RebuildImage, OnPaint.
  void RebuildPaint();
  void Paint();

  TColorManager FSelectColor;
  TColorManager FPickupColor;

 private:
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  bool FHasParent = false;
  bool FEnabled = true;
};

// One selected colour, optionally above it the colour it started from.
class TPickerColorCellModel : public TCustomColorCellModel {
 public:
  TPickerColorCellModel();

  // The surface is max(width, 6) x max(height, 6): a one-pixel bevel, a
  // one-pixel outline, then the colours inside; the initial colour takes the
  // first (height - 4) div 2 inner rows when drawn. A disabled cell is then
  // covered whole with the two-thirds button face.
  bool RebuildImage() override;
  [[nodiscard]] const TMemoryGraphic* Image() const override { return &FImage; }
  // Applied, then redrawn.
  void SetEnabled(bool AValue) override;

  // Stored when different (by IsEqualPickerColor), then redrawn; no change
  // event.
  void SetInitialColor(const TColorPickerValue& AValue);
  [[nodiscard]] TColorPickerValue GetInitialColor() const { return FInitialColor.GetColors(); }
  // When different: stored, redrawn.
  void SetDrawInitialColor(bool AValue);
  [[nodiscard]] bool GetDrawInitialColor() const { return FDrawInitialColor; }
  void SetCallPickerDialog(bool AValue) { FCallPickerDialog = AValue; }
  [[nodiscard]] bool GetCallPickerDialog() const { return FCallPickerDialog; }

  [[nodiscard]] TPickerColorCellPart GetPartFromPoint(TPoint APoint) const;
  // Whether a left press at the point opens the colour dialog.
  [[nodiscard]] bool PressOpensDialog(TPoint APoint) const;

 private:
  bool FCallPickerDialog = true;
  bool FDrawInitialColor = false;
  TColorManager FInitialColor;
  TMemoryGraphic FImage;
};

// The foreground (the inherited selected colour) and background colours of
// painting as two overlapping squares. While FActivate is true one of the two
// is the active part, the one the select colour operations reach; while it is
// false the active part is tccNonClient. A preview (StartPickupForeground or
// StartPickupBackground) makes the foreground or background operations read
// and write its pickup colour until the matching end commits it.
class TTwinColorCellModel : public TCustomColorCellModel {
 public:
  TTwinColorCellModel();

  // Nothing without a parent. Else the surface (max(width, 8) x max(height,
  // 8)) is cleared to the button face, the background square and then the
  // foreground square are drawn with their outlines, and the swap glyph is
  // blended at the top-right corner when TwinColorCellShowsGlyph.
  bool RebuildImage() override;
  [[nodiscard]] const TMemoryGraphic* Image() const override { return &FImage; }

  // The select colour of the active part: background operations for
  // tccBackgroundColor, foreground ones otherwise.
  void SetSelectColor(const TColorPickerValue& AValue) override;
  [[nodiscard]] TColorPickerValue GetSelectColor() const override;

  [[nodiscard]] bool GetActivate() const { return FActivate; }
  // When different: stored; false makes the active part tccNonClient without
  // an event; true with no active part activates the foreground.
  void SetActivate(bool AValue);
  [[nodiscard]] TTwinColorCellPart GetActivePart() const { return FActivePart; }
  // Only while active, for a part other than tccNonClient that differs:
  // stored, OnActivePartChange, redrawn.
  void SetActivePart(TTwinColorCellPart APart);
  [[nodiscard]] TTwinColorCelStatus GetStatus() const { return FStatus; }

  [[nodiscard]] TColorPickerValue GetForegroundColor() const;
  void SetForegroundColor(const TColorPickerValue& AValue);
  [[nodiscard]] TColorPickerValue GetBackgroundColor() const;
  // Into the background preview or the background, only when different;
  // then OnChange and redrawn.
  void SetBackgroundColor(const TColorPickerValue& AValue);
  // Sets the active part's committed colour (never a pickup colour) by model
  // values (TColorManager::SetValues); OnChange and redrawn, changed or not.
  void SetSelectColors(TColorPickerSpace ASpace, float V1, float V2, float V3);
  // Swaps the committed foreground and background whole; the previews stay.
  void ExchangeColors();

  void StartPickupForeground();
  // Commits every preview that is running, ends the foreground one, then
  // OnChange and redrawn.
  void EndPickupForeground();
  void StartPickupBackground();
  void EndPickupBackground();

  [[nodiscard]] TTwinColorCellPart GetPartFromPoint(TPoint APoint) const;
  // A left press: a square becomes the active part, the swap corner swaps.
  void LeftButtonDown(TPoint APoint);
  // Whether a double click at the point opens the colour dialog on the
  // select colour: when the part under it is the active part.
  [[nodiscard]] bool DoubleClickOpensDialog(TPoint APoint) const;

  TNotify OnActivePartChange;

 private:
  // Commits the previews that are set, removes AEnding, then notifies.
  void EndPickup(TTwinColorCelState AEnding);

  TColorManager FBackgroundColor;
  TColorManager FBGPickupColor;
  TMemoryGraphic FImage;
  bool FActivate = true;
  TTwinColorCellPart FActivePart = tccForegroundColor;
  TTwinColorCelStatus FStatus = 0;
};
