// The records the ruler events carry, filled by the document from its rulers:
// the recorder sits below the rulers and takes their values, not the rulers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Packet group of the ruler events.
inline constexpr uint8_t kEvGroupRuler = 14;

// The ruler packets' codes within their group.
inline constexpr uint8_t kRulerCreate = 0;
inline constexpr uint8_t kRulerDuplicate = 1;
inline constexpr uint8_t kRulerRemove = 2;
inline constexpr uint8_t kRulerMove = 3;
inline constexpr uint8_t kRulerActivate = 4;
inline constexpr uint8_t kRulerName = 5;
inline constexpr uint8_t kRulerDens = 6;
inline constexpr uint8_t kRulerVisible = 7;
inline constexpr uint8_t kRulerPaste = 8;
inline constexpr uint8_t kRulerEditPers = 16;
inline constexpr uint8_t kRulerEditPersFloor = 17;
inline constexpr uint8_t kRulerRotPers = 18;
inline constexpr uint8_t kRulerOptionPers = 19;
inline constexpr uint8_t kRulerEditParallel = 33;
inline constexpr uint8_t kRulerOptParallel = 34;
inline constexpr uint8_t kRulerMoveRadiant = 35;
inline constexpr uint8_t kRulerOptRadiant = 36;
inline constexpr uint8_t kRulerEditParallel2 = 37;
inline constexpr uint8_t kRulerMoveCircle = 38;
inline constexpr uint8_t kRulerOptCircle = 39;
inline constexpr uint8_t kRulerOptCircle2 = 40;

// The colours and switches of a perspective ruler's guide lines, from its
// working (editing) settings: the eye-level line, the lines of the three
// vanishing points, and the floor and wall grids.
struct SEvRulerPersOption {
  uint32_t eyeLevelColor = 0;
  uint32_t vanishingColor[3] = {0, 0, 0};
  uint32_t floorColor = 0;
  uint32_t wall1Color = 0;
  uint32_t wall2Color = 0;
  bool eyeLevelVisible = false;
  bool vanishingVisible[3] = {false, false, false};
  bool floorVisible = false;
  bool wall1Visible = false;
  bool wall2Visible = false;
};

// One ruler as its events record it: its place in the list (FIndex), kind
// (FRulerType, TRulerType's numbers), density (FDens), visibility (FVisible)
// and title (FTitle in UTF-16); for a perspective ruler, the options of its
// guide lines; and the type record of its kind, made by the kind's record
// builder (empty when the document did not make it).
struct SEvRuler {
  int32_t index = 0;
  uint16_t rulerType = 0;
  uint8_t dens = 0;
  bool visible = false;
  std::u16string title;
  SEvRulerPersOption persOption;
  std::vector<uint8_t> typeRecord;
};

// The byte length of a kind's type record: 248 for the perspective kinds 1
// to 3, 14 for the parallel (4) and radiant (5) rulers, 60 for the circle
// ruler (6); 0 for any other kind, which has none.
[[nodiscard]] uint32_t RulerTypeRecordSize(uint16_t rulerType);

// Appends the type record of the ruler's kind, the record a pasted ruler
// carries after its title. False, nothing appended, when the ruler carries no
// record of its kind's length (a perspective ruler, whose record builder is
// not built, or a kind outside 1 to 6), or when memory runs out.
[[nodiscard]] bool AppendRulerTypeRecord(const SEvRuler& ruler, std::vector<uint8_t>& out);
