// The loupe's picture as far as it runs headless: the neighbourhood of a
// point of an image, enlarged and turned like the document view, over white,
// a checkerboard or nothing, with fading centre lines; and the empty grey
// picture it shows between two pictures.
#pragma once

#include <cstdint>

#include "main/raster/tmtc.h"

// What shows through pixels that are not fully opaque: white, nothing (the
// source already carries the canvas colour), or a checkerboard.
enum TLoupeBackground : uint8_t { lbNone, lbCanvas, lbTransparent };

class TLoupeView {
 public:
  TLoupeView() = default;
  virtual ~TLoupeView() = default;
  TLoupeView(const TLoupeView&) = delete;
  TLoupeView& operator=(const TLoupeView&) = delete;

  // The control's size; the picture never falls below 4 x 4. A size that
  // changes nothing is ignored; otherwise the picture is cleared.
  void SetSize(int32_t AWidth, int32_t AHeight);
  [[nodiscard]] const TMTC& GetImage() const { return FImage; }

  // Source pixels per loupe pixel: 0.5 shows 200 %.
  [[nodiscard]] float GetMagnification() const { return FMagnification; }
  void SetMagnification(float AValue);
  [[nodiscard]] bool GetGrid() const { return FGrid; }
  void SetGrid(bool AValue);
  // Read at the next DrawImages; a change draws nothing.
  [[nodiscard]] TLoupeBackground GetBackground() const { return FBackground; }
  void SetBackground(TLoupeBackground AValue) { FBackground = AValue; }
  // lbCanvas when the canvas colour is visible, else lbTransparent when the
  // checkerboard is, else lbNone.
  void SetBGStatus(bool ACanvasVisible, bool ACheckBoardVisible);

  // The empty loupe: grey 204, a sunken edge, a frame inside it, the centre
  // lines when Grid is on.
  void ClearImage();
  // The neighbourhood of (X, Y) of ASource turned by ARot radians, each
  // loupe pixel taking the nearest source pixel; outside the source the
  // rotation background colour.
  void DrawImages(const TMTC& ASource, int32_t X, int32_t Y, float ARot);

 protected:
  // The picture changed; the control repaints.
  virtual void PictureChanged() {}

 private:
  void DrawCenterLines();

  TMTC FImage;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  float FMagnification = 1.0f;
  bool FGrid = true;
  TLoupeBackground FBackground = lbNone;
};
