// The navigator as far as it runs headless: the layout of the document's
// thumbnail in the control, the frame of the part the document window shows
// (turned like the view), the picture, and what presses, moves and releases
// at control points do to the view centre and rotation. It does not know
// the document: the owner pushes the view's geometry in, draws the
// thumbnail when asked and answers the events.
#pragma once

#include <cstdint>
#include <functional>

#include "main/raster/tmtc.h"
#include "main/ui/color32.h"

enum TPreviewState : uint8_t { psModifyImage = 1, psModifyBorder = 2 };
// A set of TPreviewState bits.
using TPreviewStatus = uint8_t;
enum TPreviewDragState : uint8_t {
  pdsNone,
  pdsInnerBorderMove,  // dragging the frame
  pdsOuterBorderMove,  // dragging beside the frame
  pdsRotation
};
// The cursor the control shows: the arrow, the grab hand over the frame, the
// pointing finger beside it.
enum class TNavigatorCursor : uint8_t { Arrow, Grabber, Fingertip };
enum class TNavigatorButton : uint8_t { Left, Right };

class TNavigatorView {
 public:
  TNavigatorView();
  virtual ~TNavigatorView() = default;
  TNavigatorView(const TNavigatorView&) = delete;
  TNavigatorView& operator=(const TNavigatorView&) = delete;

  // ---- Geometry pushed in by the owner

  // The control's size. Both sides at least 5 and a new size: the picture
  // takes it and the layout is redone (the thumbnail resized when the layout
  // changed) and OnResize fires.
  void SetControlSize(int32_t AWidth, int32_t AHeight);
  // Whether a document window is shown; a change fires OnResize.
  void SetHasWindow(bool AValue);
  [[nodiscard]] bool GetHasWindow() const { return FHasWindow; }
  // These ignore an equal value (SetForceSize also a side below 5), redo the
  // layout and, when it changed, resize the thumbnail and fire OnResize. The
  // window and document sizes also put the frame where it now lies.
  void SetClientSize(sSize AValue);
  void SetDisplaySize(sSize AValue);
  void SetUseForce(bool AValue);
  void SetForceSize(sSize AValue);
  // Ignore an equal value; store, put the frame anew and draw it. The
  // centre and the rotation fire their events. A scale of 0 or less and a
  // rotation that is not finite are ignored too.
  void SetDisplayCenter(TPoint AValue);
  void SetDisplayScale(float AValue);
  void SetDisplayRotation(float AValue);
  // Sets the pending work and redraws.
  void UpdatePreview(TPreviewStatus AState);

  [[nodiscard]] sSize GetClientSize() const { return FClientSize; }
  [[nodiscard]] sSize GetDisplaySize() const { return FDisplaySize; }
  [[nodiscard]] bool GetUseForce() const { return FUseForce; }
  [[nodiscard]] sSize GetForceSize() const { return FForceSize; }
  [[nodiscard]] TPoint GetDisplayCenter() const { return FDisplayCenter; }
  [[nodiscard]] float GetDisplayScale() const { return FDisplayScale; }
  [[nodiscard]] float GetDisplayRotation() const { return FDisplayRotation; }
  [[nodiscard]] int32_t GetInnerWidth() const { return FPreviewRect.x1 - FPreviewRect.x0 - 4; }
  [[nodiscard]] int32_t GetInnerHeight() const { return FPreviewRect.y1 - FPreviewRect.y0 - 4; }
  // The thumbnail and its 2-pixel surround; the inner rectangle without it.
  [[nodiscard]] const sRect& GetPreviewRect() const { return FPreviewRect; }
  [[nodiscard]] sRect GetInnerRect() const;
  [[nodiscard]] float GetRate() const { return FRate; }
  [[nodiscard]] float GetBorderRate() const { return FBorderRate; }
  // The frame's corners: top-left, top-right, bottom-right, bottom-left of
  // the window's client area.
  [[nodiscard]] TPointSingle GetBorderPos(int32_t AIndex) const { return FBorderPos[AIndex & 3]; }
  [[nodiscard]] const TMTC& GetImage() const { return FImage; }
  [[nodiscard]] const TMTC& GetPreview() const { return FPreview; }
  [[nodiscard]] TPreviewDragState GetDragState() const { return FDragState; }

  // The rotation drag turns the other way.
  bool CounterRotate = true;
  TColor32 FBorderColor;
  // The system's drag threshold, horizontally and vertically.
  sSize DragThreshold{4, 4};

  // ---- Questions about control points

  // The view centre for a control point, allowed to leave the document by
  // as much as the frame is larger than the thumbnail.
  [[nodiscard]] TPoint PointToCenter(TPointSingle P) const;
  [[nodiscard]] bool PointInBorder(TPointSingle P) const;
  // From the downward vertical toward the right, negated with CounterRotate.
  [[nodiscard]] float AngleOf(TPointSingle P) const;
  [[nodiscard]] bool InInner(TPointSingle P) const;

  // ---- Mouse. The answers are the cursor to show.

  // A press while a drag runs, or outside the inner rectangle, does nothing
  // (false). AAlt: the Alt key is held.
  bool MouseDown(TNavigatorButton AButton, TPointSingle P, bool AAlt, TNavigatorCursor& ACursor);
  // ARightHeld: the right button is down.
  TNavigatorCursor MouseMove(TPointSingle P, bool AAlt, bool ARightHeld);
  // True when a rotation drag by the right button ended (the capture goes).
  bool MouseUp(TNavigatorButton AButton);

  // ---- Events
  std::function<void()> OnResize;
  // Asked to draw the thumbnail of InnerWidth x InnerHeight into AImage.
  std::function<void(TMTC& AImage, int32_t W, int32_t H)> OnDrawImage;
  std::function<void(int32_t X, int32_t Y)> OnDisplayCenterChange;
  std::function<void(float AValue)> OnDisplayRotationChange;

 protected:
  // The picture changed; the control repaints.
  virtual void PictureChanged() {}

 private:
  // True when the preview rectangle moved or changed size.
  bool Layout();
  void LayoutChanged();
  void CalcBorder();
  void Redraw();

  bool FHasWindow = false;
  TMTC FImage;
  TMTC FPreview;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  sSize FClientSize{0, 0};
  sSize FDisplaySize{0, 0};
  TPoint FDisplayCenter{0, 0};
  float FDisplayScale = 1.0f;
  float FDisplayRotation = 0.0f;
  float FDisplayCos = 1.0f;
  float FDisplaySin = 0.0f;
  sRect FPreviewRect{};
  float FBorderRate = 1.0f;
  float FRate = 1.0f;
  TPreviewStatus FState = 0;
  TPointSingle FBorderPos[4]{};
  bool FDraged = false;
  TPointSingle FLastPosition{};
  float FLastRotation = 0.0f;
  TPreviewDragState FDragState = pdsNone;
  TPointSingle FBorderCenterDiffPos{};
  bool FUseForce = false;
  sSize FForceSize{32, 32};
};
