// The stop bar of the gradation editor as far as it runs headless: the stops
// with their kinds, colours, opacities and joined pairs, the edits the dialog
// makes through it, the picture of the bar with its diamond markers, and
// what a press, a drag and a release at a given x do. The Qt control
// (gui/widgets/gradientEdit.h) adds the window and the gradation record.
//
// Stops are addressed by index: 0 is the first end stop, Count() - 1 the
// last, index i in between is inner stop i - 1. The end stops never move and
// are never joined; a joined pair is two adjacent inner stops at one
// position (a hard edge), and no stop is joined on both sides. Every
// operation that takes an index reads an index outside 0..Count() - 1 as
// the selected stop, unless it says otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "main/raster/geomRecords.h"
#include "main/ui/colorPickerValue.h"
#include "main/ui/memoryGraphic.h"

// Where a stop takes its colour from: its own, or the editor's current
// foreground or background colour.
enum TGradientEditPosType : uint8_t { gepCustom, gepForeground, gepBackground };
enum TGradientEditUnion : uint8_t { geuNone, geuLeft, geuRight };
// What a press at an x does: select the stop under it, or add one there.
enum TGradientEditCommand : uint8_t { gecSelect, gecAdd };

class TGradientEditPos {
 public:
  // A custom stop of opaque black, opacity 1.
  explicit TGradientEditPos(float APosition);
  TGradientEditPos(float APosition, TGradientEditPosType AType, float AOpaque,
                   const TColorPickerValue& AColor);

  float FPosition = 0.0f;
  TGradientEditPosType FType = gepCustom;
  // For foreground and background stops a copy taken when the kind was set.
  TColorPickerValue FColor;
  float FOpaque = 1.0f;
  // Joined to the next stop.
  bool FUnionRight = false;
};

class TGradientEditModel {
 public:
  // Two custom end stops: the foreground colour (black) at 0 and the
  // background colour (white) at 1, both at opacity 1. No pictures until
  // Resize.
  TGradientEditModel();
  virtual ~TGradientEditModel() = default;
  TGradientEditModel(const TGradientEditModel&) = delete;
  TGradientEditModel& operator=(const TGradientEditModel&) = delete;

  // ---- Layout

  // The control's size, raised to at least 32 x 17: the picture takes it,
  // the bar its width - 13 by its height at x 6; both are redrawn.
  void Resize(int32_t AWidth, int32_t AHeight);
  [[nodiscard]] const TMemoryGraphic& GetImage() const { return FImage; }
  [[nodiscard]] const TMemoryGraphic& GetWork() const { return FWork; }
  [[nodiscard]] const sRect& GetInnerRect() const { return FInnerRect; }

  // ---- Selection and queries

  [[nodiscard]] int32_t GetCount() const { return int32_t(FList.size()) + 2; }
  [[nodiscard]] int32_t GetSelectIndex() const { return FSelectIndex; }
  // Ignored outside 0..Count() - 1; the right partner of a joined pair
  // selects the left one. Fires OnChange also when nothing changed.
  void SetSelectIndex(int32_t AIndex);
  [[nodiscard]] bool IsValidIndex(int32_t AIndex) const {
    return AIndex >= 0 && AIndex < GetCount();
  }
  // An inner stop. The index is taken as it is.
  [[nodiscard]] bool CanMove(int32_t AIndex) const { return AIndex > 0 && AIndex < GetCount() - 1; }
  bool GetPosition(float& AValue, int32_t AIndex) const;
  bool GetType(TGradientEditPosType& AValue, int32_t AIndex) const;
  bool GetColor(TColorPickerValue& AValue, int32_t AIndex) const;
  bool GetOpaque(float& AValue, int32_t AIndex) const;
  // The stops beside it past a joined partner; APartner -1 when it is not
  // joined. ALeft is -1 for the first end stop, ARight Count() for the last.
  bool GetSibling(int32_t& ALeft, int32_t& ARight, int32_t AIndex, int32_t& APartner) const;
  // The siblings' positions; an end stop uses its own on its open side.
  bool GetRange(float& AMin, float& AMax, int32_t AIndex) const;
  [[nodiscard]] TGradientEditUnion GetUnion(int32_t AIndex) const;
  [[nodiscard]] bool CanUnionRight(int32_t AIndex) const;
  [[nodiscard]] bool CanUnionLeft(int32_t AIndex) const;
  [[nodiscard]] bool CanSplit(int32_t AIndex, int32_t AParts) const;
  [[nodiscard]] TGradientEditCommand GetCommandType(int32_t X) const;
  [[nodiscard]] int32_t GetNearestIndex(int32_t X) const;

  // ---- Edits. Each redraws, composes and fires OnChange when it changes
  // something, and answers false, changing nothing, when it is refused.

  // An inner stop with both siblings, clamped between them; its joined
  // partner moves with it. Fires also when the position stays.
  bool SetPosition(int32_t AIndex, float APosition);
  // Foreground and background stops copy that colour; custom keeps its own.
  bool SetType(TGradientEditPosType AType, int32_t AIndex);
  // Custom stops only.
  bool SetColor(const TColorPickerValue& AColor, int32_t AIndex);
  bool SetOpaque(int32_t AIndex, float AOpaque);
  bool MoveCenter(int32_t AIndex);
  bool UnionRight(int32_t AIndex);
  // Joins the stop to its left neighbour; the selection moves to that one.
  bool UnionLeft(int32_t AIndex);
  bool DisUnion(int32_t AIndex);
  // AParts - 1 new stops evenly between the stop (past its joined partner)
  // and the next one, coloured as added stops are.
  bool Split(int32_t AIndex, int32_t AParts);
  // Kind, colour and opacity; both indexes must be valid, none is replaced
  // by the selection.
  bool CopyColor(int32_t ADst, int32_t ASrc);
  bool ExchangeColor(int32_t ADst, int32_t ASrc);
  // Mirrors the gradation: ends swapped, inner stops reversed at 1 - p, the
  // pairs kept, the mirrored stop selected.
  void FlipPosition();

  // A stop at APosition (0..1) between its neighbours, never between the
  // partners of a pair; its index, or -1 (nothing added) outside 0..1. The
  // bar is redrawn; the selection and OnChange are the caller's.
  int32_t AddStop(float APosition);
  // An inner stop with its joined partner; the stop before them is
  // selected. False for an end stop.
  bool RemoveStop(int32_t AIndex);

  // ---- Mouse, in the control's coordinates

  void MouseDownLeft(int32_t X);
  // AInside: the pointer lies in the control's client rectangle.
  void MouseMove(int32_t X, bool AInside);
  void MouseUpLeft(bool AInside);
  [[nodiscard]] bool GetDragging() const { return FDragging; }
  [[nodiscard]] bool GetInvalid() const { return FInvalid; }

  // ---- Properties

  [[nodiscard]] int32_t GetCapacity() const { return FCapacity; }
  void SetCapacity(int32_t AValue) { FCapacity = AValue; }
  TColorPickerValue Foreground;
  TColorPickerValue Background;
  TColor32 FCheckColor1;
  TColor32 FCheckColor2;
  sSize FCheckSize{4, 4};
  std::function<void()> OnChange;

  // The stop at AIndex as it is; nullptr outside 0..Count() - 1.
  [[nodiscard]] const TGradientEditPos* GetStop(int32_t AIndex) const;

  // The marker images, 15 x 15: the toolkit's shared ones (GradientMarkerImage),
  // empty before StartToolkitImages.
  [[nodiscard]] static const TMemoryGraphic& MarkerImage(bool ASelected, bool AJoined);

 protected:
  // Rebuilds the bar and the picture from the stops; DrawBar then Compose.
  void RedrawAll();
  // Replaces every stop at once (the ends' fields, the inner list), keeping
  // the invariants: ends at 0 and 1 unjoined, inner positions rising within
  // 0..1, a join only between two inner stops and never on both sides.
  void AssignStops(const TGradientEditPos& AFirst, std::vector<TGradientEditPos> AInner,
                   const TGradientEditPos& ALast);
  [[nodiscard]] TGradientEditPos& FirstPos() { return FFirstPos; }
  [[nodiscard]] TGradientEditPos& LastPos() { return FLastPos; }
  // The picture changed; the control repaints.
  virtual void PictureChanged() {}

 private:
  [[nodiscard]] int32_t Resolve(int32_t AIndex) const {
    return IsValidIndex(AIndex) ? AIndex : FSelectIndex;
  }
  [[nodiscard]] TGradientEditPos* Stop(int32_t AIndex);
  [[nodiscard]] bool JoinedRight(int32_t AIndex) const;
  [[nodiscard]] bool UnionRightAllowed(int32_t AIndex) const;
  [[nodiscard]] TColor32 StopColor32(const TGradientEditPos& P) const;
  [[nodiscard]] int32_t MarkerScale() const { return FInnerRect.x1 - FInnerRect.x0 - 2; }
  [[nodiscard]] int32_t MarkerLeft(float APosition) const;
  [[nodiscard]] TGradientEditPos MakeBetween(const TGradientEditPos& L, const TGradientEditPos& R,
                                             float APosition) const;
  void Changed();
  void DrawBar();
  void Compose();

  TMemoryGraphic FImage;
  TMemoryGraphic FWork;
  sRect FInnerRect{};
  std::vector<TGradientEditPos> FList;
  TGradientEditPos FFirstPos;
  TGradientEditPos FLastPos;
  int32_t FCapacity = 256;
  int32_t FSelectIndex = 0;
  int32_t FLastX = 0;
  bool FDragging = false;
  bool FInvalid = false;
};
