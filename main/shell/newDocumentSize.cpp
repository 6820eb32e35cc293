/*
 * Holds the new-image dialog's tables and its screenless model: 40 size kinds placed in a 50-entry
 * list with separators, the fixed preset sizes and texts, and the rules that keep width, height
 * and resolution consistent. Most list, unit, orientation and number changes go through
 * DocumentSizeChange, which sets FDocumentSizeChanging so the callbacks fired by its own number
 * writes return at once. The model remembers each side as last typed with its unit, converts those
 * on unit changes, matches them against the fixed presets and copies the result into a selected
 * user preset.
 */
#include "main/shell/newDocumentSize.h"

#include <algorithm>
#include <cstdio>

namespace {

// The group sizes: custom; users; screens; A; B; B JIS; F; M; P; postcard,
// letter and legal; the photographic sizes.
constexpr std::array<int32_t, 11> kGroupSizes = {1, 5, 6, 3, 3, 3, 3, 3, 3, 3, 7};

// The separators' list positions worked out from the group sizes; the last
// one lies past the list.
constexpr std::array<int32_t, 11> MakeSeparators() {
  std::array<int32_t, 11> s{};
  // Each separator follows the previous one by its group's size plus one: s[1] = 1 + 5 + 1 = 7,
  // s[2] = 7 + 6 + 1 = 14.
  s[0] = kGroupSizes[0];
  for (size_t i = 1; i < s.size(); ++i)
    s[i] = s[i - 1] + kGroupSizes[i] + 1;
  return s;
}
constexpr std::array<int32_t, 11> kSeparators = MakeSeparators();
static_assert(kSeparators[1] == 7 && kSeparators[9] == 42 && kSeparators[10] == 50);

// The zero-sized row of custom and the five user kinds, also returned for a kind past the table.
constexpr TFixedDocumentSize kNoSize{utpixel, 72, 0, 0};
// Indexed by kind, so rows follow the enum order; Width holds the long side, and portrait is made
// by swapping at use.
constexpr std::array<TFixedDocumentSize, kDocumentSizeTypeCount> kFixedSizes = {{
    kNoSize,
    kNoSize,
    kNoSize,
    kNoSize,
    kNoSize,
    kNoSize,
    {utpixel, 72, 320, 240},
    {utpixel, 72, 640, 480},
    {utpixel, 72, 800, 600},
    {utpixel, 72, 1024, 768},
    {utpixel, 72, 1280, 1024},
    {utpixel, 72, 1600, 1200},
    {utmm, 150, 148, 105},
    {utmm, 150, 210, 148},
    {utmm, 150, 297, 210},
    {utmm, 150, 176, 125},
    {utmm, 150, 250, 176},
    {utmm, 150, 353, 250},
    {utmm, 150, 182, 128},
    {utmm, 150, 257, 182},
    {utmm, 150, 364, 257},
    {utmm, 150, 180, 140},
    {utmm, 150, 240, 190},
    {utmm, 150, 333, 242},
    {utmm, 150, 180, 120},
    {utmm, 150, 240, 160},
    {utmm, 150, 333, 220},
    {utmm, 150, 180, 100},
    {utmm, 150, 240, 140},
    {utmm, 150, 333, 190},
    {utmm, 150, 148, 100},
    {utinch, 150, 11, 8.5f},
    {utinch, 150, 14, 8.5f},
    {utmm, 150, 127, 89},
    {utmm, 150, 165, 120},
    {utmm, 150, 178, 127},
    {utinch, 150, 8, 6},
    {utinch, 150, 10, 8},
    {utinch, 150, 12, 10},
    {utinch, 150, 14, 11},
}};

constexpr std::array<std::string_view, kDocumentSizeTypeCount> kTexts = {
    "カスタム",
    "1",
    "2",
    "3",
    "4",
    "5",
    "QVGA",
    "VGA",
    "SVGA",
    "XGA",
    "SXGA",
    "UXGA",
    "A6",
    "A5",
    "A4",
    "B6",
    "B5",
    "B4",
    "B6 JIS",
    "B5 JIS",
    "B4 JIS",
    "F0",
    "F2",
    "F4",
    "M0",
    "M2",
    "M4",
    "P0",
    "P2",
    "P4",
    "官製はがき",
    "レターサイズ",
    "リーガルサイズ",
    "L判",
    "キャビネ",
    "2L判",
    "八切り",
    "六切り",
    "四切り",
    "大四切り",
};

constexpr char kGroupCaptionFormat[] = "画像サイズ ( %d × %d px )";
constexpr char kPixelFormat[] = "%1.0f";
constexpr char kLengthFormat[] = "%1.6g";
constexpr Single kResolutionMin = 72;
constexpr Single kResolutionMax = 600;

// Value in From as To at Resolution; the value itself when it cannot be
// converted (it never is with the dialog's units and resolutions).
Single Convert(TUnitType From, TUnitType To, Single Value, Single Resolution) {
  Single r = Value;
  return ConvertUnit(From, To, Value, Resolution, r) ? r : Value;
}

// +0.5, truncated.
int32_t RoundHalfUp(Single Value) {
  return int32_t(Value + 0.5f);
}

// Whether a value equals a preset's side, compared in whole pixels.
bool SideMatches(Single Value, TUnitType Unit, Single Resolution, const TFixedDocumentSize& P,
                 Single Side) {
  // A pixel preset is compared at the dialog's resolution; a physical one converts the value into
  // the preset's unit, then compares both in pixels at the preset's own DPI.
  if (P.Unit == utpixel)
    return RoundHalfUp(Convert(Unit, utpixel, Value, Resolution)) == RoundHalfUp(Side);
  const Single inPreset = Convert(Unit, P.Unit, Value, Resolution);
  const Single dpi = Single(P.DPI);
  return RoundHalfUp(Convert(P.Unit, utpixel, inPreset, dpi)) ==
         RoundHalfUp(Convert(P.Unit, utpixel, Side, dpi));
}

// Keeps the current value and replaces only the bounds.
void SetRange(TNumMngr& Model, Single Min, Single Max) {
  (void)Model.SetValues(Model.GetValue(), Min, Max);
}

void SetSideRange(TNumMngr& Model, TUnitType Unit, Single Resolution) {
  Single lo = 0;
  Single hi = 0;
  if (GetUnitSizeRange(lo, hi, Unit, Resolution)) SetRange(Model, lo, hi);
}

}  // namespace

const TFixedDocumentSize& FixedDocumentSize(TDocumentSizeType Kind) {
  return Kind < kDocumentSizeTypeCount ? kFixedSizes[Kind] : kNoSize;
}

std::string_view DocumentSizeText(TDocumentSizeType Kind) {
  return Kind < kDocumentSizeTypeCount ? kTexts[Kind] : std::string_view{};
}

bool IsUserDocumentSize(TDocumentSizeType Kind) {
  return Kind >= dstUser1 && Kind <= dstUser5;
}
bool IsFixedDocumentSize(TDocumentSizeType Kind) {
  // The screen, paper and photo presets after the user group.
  return Kind >= dstQVGA && Kind < kDocumentSizeTypeCount;
}

int32_t DocumentSizeToListPos(TDocumentSizeType Kind) {
  // Separators ascend, so each one at or before the running position pushes it on: dstQVGA (6)
  // passes 1 and 7 and becomes 8.
  int32_t pos = Kind;
  for (int32_t s : kSeparators)
    if (s <= pos) ++pos;
  return pos;
}

bool IsDocumentSizeSeparator(int32_t Pos) {
  return Pos != kSeparators.back() &&
         std::find(kSeparators.begin(), kSeparators.end(), Pos) != kSeparators.end();
}

bool ListPosToDocumentSize(int32_t Pos, TDocumentSizeType& Kind) {
  // Each separator before Pos takes one off: position 8 passes 1 and 7 and gives 6, dstQVGA.
  if (Pos < 0 || Pos >= kDocumentSizeListCount || IsDocumentSizeSeparator(Pos)) return false;
  int32_t k = Pos;
  for (int32_t s : kSeparators)
    if (s < Pos) --k;
  Kind = TDocumentSizeType(k);
  return true;
}

std::string DocumentSizeItemText(Single Width, Single Height, TUnitType Unit) {
  char buf[96];
  // Width and height share one unit name, written after the height; %0.5g keeps five significant
  // digits, so 8.5 stays 8.5.
  const std::string unit(UnitShortName(Unit));
  (void)std::snprintf(buf, sizeof buf, "%0.5g %s %0.5g %s", double(Width), "×", double(Height),
                      unit.c_str());
  return buf;
}

bool IsForbiddenNameChar(char32_t Ch) {
  return Ch == U'\\' || Ch == U'/' || Ch == U':' || Ch == U'*' || Ch == U'?' || Ch == U'"' ||
         Ch == U'<' || Ch == U'>' || Ch == U'|';
}

std::string RemoveForbiddenNameChars(std::string_view Name) {
  // The nine are ASCII, and no byte of a longer UTF-8 sequence is ASCII.
  std::string out;
  out.reserve(Name.size());
  for (char c : Name)
    if (!IsForbiddenNameChar(char32_t(static_cast<unsigned char>(c)))) out.push_back(c);
  return out;
}

// ---------------------------------------------------------------------------

TNewDocumentModel::TNewDocumentModel(const TUserSizes& AUserSizes) : FUserSettings(AUserSizes) {
  for (TNumMngr* m : {&NumWidth, &NumHeight}) {
    (void)m->SetValues(512, 8, 10000);
    m->SetValueDefault(1);
  }
  (void)NumResolution.SetValues(72, kResolutionMin, kResolutionMax);
  NumResolution.SetValueDefault(72);
  // Every number change is routed to NumberChange with its sender, which ignores writes made
  // during an update.
  NumWidth.OnChange = [this](TNumMngr&) { NumberChange(nsWidth); };
  NumHeight.OnChange = [this](TNumMngr&) { NumberChange(nsHeight); };
  NumResolution.OnChange = [this](TNumMngr&) { NumberChange(nsResolution); };
  FListPos = DocumentSizeToListPos(dstCustom);
  FGroupCaption = "画像サイズ";
}

void TNewDocumentModel::Start(bool AHasClip, int32_t AClipWidth, int32_t AClipHeight) {
  FListPos = DocumentSizeToListPos(dstCustom);
  if (AHasClip) {
    // Each side runs the size update even when the picture's number equals
    // the one shown (512), which fires no change of its own.
    SetSideQuietly(NumWidth, Single(AClipWidth));
    DocumentSizeChange(nsWidth);
    SetSideQuietly(NumHeight, Single(AClipHeight));
    DocumentSizeChange(nsHeight);
  } else {
    // FTypeIndex follows, so a later click on user preset 1 counts as no change.
    FListPos = DocumentSizeToListPos(dstUser1);
    FTypeIndex = FListPos;
    DocumentSizeChange(nsType);
  }
  Changed();
}

void TNewDocumentModel::SetSideQuietly(TNumMngr& ANumber, Single AValue) {
  // Restores rather than clears the flag, so it also works inside a running update.
  const bool changing = FDocumentSizeChanging;
  FDocumentSizeChanging = true;
  ANumber.SetValue(AValue);
  FDocumentSizeChanging = changing;
}

TDocumentSizeType TNewDocumentModel::SelectedKind() const {
  TDocumentSizeType k = dstCustom;
  return ListPosToDocumentSize(FListPos, k) ? k : dstCustom;
}

std::string TNewDocumentModel::WidthFormat() const {
  return FWidthUnitSel == utpixel ? kPixelFormat : kLengthFormat;
}
std::string TNewDocumentModel::HeightFormat() const {
  return FHeightUnitSel == utpixel ? kPixelFormat : kLengthFormat;
}

int32_t TNewDocumentModel::PixelWidth() const {
  return RoundHalfUp(
      Convert(FWidthUnitSel, utpixel, NumWidth.GetValue(), NumResolution.GetValue()));
}
int32_t TNewDocumentModel::PixelHeight() const {
  return RoundHalfUp(
      Convert(FHeightUnitSel, utpixel, NumHeight.GetValue(), NumResolution.GetValue()));
}
int32_t TNewDocumentModel::Resolution() const {
  return RoundHalfUp(NumResolution.GetValue());
}

void TNewDocumentModel::SelectListPos(int32_t APos) {
  if (APos < 0 || APos >= kDocumentSizeListCount) return;
  if (APos == FTypeIndex) {
    // Shown again as it is (the form may have moved its list already).
    FListPos = APos;
    Changed();
    return;
  }
  int32_t pos = APos;
  // Steps off a separator in the direction of travel: from QVGA at 8, a click on 7 gives user
  // preset 5 at 6, and a click on 14 gives A6 at 15.
  if (IsDocumentSizeSeparator(pos)) pos += pos < FTypeIndex ? -1 : 1;
  FListPos = pos;
  FTypeIndex = pos;
  DocumentSizeChange(nsType);
  Changed();
}

void TNewDocumentModel::SetWidthUnit(TUnitType AUnit) {
  FWidthUnitSel = AUnit;
  // The update moves the height to this unit too and converts both remembered sides into it.
  DocumentSizeChange(nsWidthUnit);
  Changed();
}

void TNewDocumentModel::SetHeightUnit(TUnitType AUnit) {
  FHeightUnitSel = AUnit;
  DocumentSizeChange(nsHeightUnit);
  Changed();
}

void TNewDocumentModel::SetHorizontal(bool AHorizontal) {
  FHorizontal = AHorizontal;
  DocumentSizeChange(AHorizontal ? nsHorizontal : nsVertical);
  Changed();
}

void TNewDocumentModel::SetTransparent(bool ATransparent) {
  FTransparent = ATransparent;
  // No size update runs: only a selected user preset stores the background.
  UpdateUserSettings();
  Changed();
}

void TNewDocumentModel::SelectKind(TDocumentSizeType AKind) {
  // A selection the program makes counts as the last one made: a later pick
  // of the same entry by the user is then no change, and any other runs the
  // update.
  FListPos = DocumentSizeToListPos(AKind);
  FTypeIndex = FListPos;
}

bool TNewDocumentModel::FindFixedMatch(TDocumentSizeType& AKind, bool& APortrait) const {
  const Single res = NumResolution.GetValue();
  // Kinds are tried in enum order and the first match wins; each tries portrait (height against
  // the long side) before landscape, using the sides as last typed, so 480 × 640 px is VGA
  // portrait.
  for (int32_t k = dstQVGA; k < kDocumentSizeTypeCount; ++k) {
    const TFixedDocumentSize& p = kFixedSizes[size_t(k)];
    if (SideMatches(FHeight, FHeightUnit, res, p, p.Width) &&
        SideMatches(FWidth, FWidthUnit, res, p, p.Height)) {
      AKind = TDocumentSizeType(k);
      APortrait = true;
      return true;
    }
    if (SideMatches(FWidth, FWidthUnit, res, p, p.Width) &&
        SideMatches(FHeight, FHeightUnit, res, p, p.Height)) {
      AKind = TDocumentSizeType(k);
      APortrait = false;
      return true;
    }
  }
  return false;
}

void TNewDocumentModel::DocumentSizeChange(TNewDocumentSender ASender) {
  TDocumentSizeType kind = dstCustom;
  // Writes made by this update re-enter through the numbers' callbacks and stop here; a separator
  // position runs no update.
  if (FDocumentSizeChanging || !ListPosToDocumentSize(FListPos, kind)) return;
  FDocumentSizeChanging = true;
  // Clears the flag on every return, including custom's early one.
  struct TGuard {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } guard{FDocumentSizeChanging};

  // Past the user group: only these presets swap sides for portrait.
  bool fixed = FListPos > DocumentSizeToListPos(dstUser5);
  if (ASender == nsWidthUnit) FHeightUnitSel = FWidthUnitSel;
  if (ASender == nsHeightUnit) FWidthUnitSel = FHeightUnitSel;

  if (ASender == nsType || ASender == nsHorizontal || ASender == nsVertical) {
    // Custom keeps the numbers as they are and skips the caption and user preset update.
    if (kind == dstCustom) {
      FOrientationEnabled = false;
      return;
    }
    TFixedDocumentSize rec = kFixedSizes[kind];
    if (IsUserDocumentSize(kind)) {
      const TDocumentSizeInfo& u = FUserSettings[size_t(kind - dstUser1)];
      const TUnitType unit = u.Unit >= utpixel && u.Unit <= utmm ? TUnitType(u.Unit) : utpixel;
      rec = {unit, u.DPI, u.Width, u.Height};
      FTransparent = u.Transparent;
    }
    FWidthUnitSel = FHeightUnitSel = FWidthUnit = FHeightUnit = rec.Unit;
    const Single dpi = Single(rec.DPI);
    // Side ranges take the preset's DPI before the resolution number is set to it.
    SetSideRange(NumWidth, rec.Unit, dpi);
    SetSideRange(NumHeight, rec.Unit, dpi);
    // User presets are shown as stored, whatever the orientation buttons say.
    if (fixed && !FHorizontal) {
      NumWidth.SetValue(rec.Height);
      NumHeight.SetValue(rec.Width);
    } else {
      NumWidth.SetValue(rec.Width);
      NumHeight.SetValue(rec.Height);
    }
    // Read back from the numbers, so later unit changes start from what they hold.
    FWidth = NumWidth.GetValue();
    FHeight = NumHeight.GetValue();
    NumResolution.SetValue(dpi);
  } else {
    const Single res = NumResolution.GetValue();
    // Other senders only refit the side ranges to the selected units at the current resolution.
    SetSideRange(NumWidth, FWidthUnitSel, res);
    SetSideRange(NumHeight, FHeightUnitSel, res);
  }

  const Single res = NumResolution.GetValue();
  // Pixels allow the full 72 to 600; other units take GetResolutionRange's range for the longer
  // side in inches, only if it succeeds and is not inverted.
  if (FWidthUnitSel == utpixel) {
    SetRange(NumResolution, kResolutionMin, kResolutionMax);
  } else {
    const Single inches = std::max(Convert(FWidthUnitSel, utinch, NumWidth.GetValue(), res),
                                   Convert(FHeightUnitSel, utinch, NumHeight.GetValue(), res));
    Single lo = 0;
    Single hi = 0;
    if (GetResolutionRange(lo, hi, true, inches) && lo <= hi) SetRange(NumResolution, lo, hi);
  }

  // Only typed values become the remembered ones: a resolution change keeps both sides in their
  // units, and a side change keeps that side.
  if (ASender == nsResolution) {
    FWidth = NumWidth.GetValue();
    FWidthUnit = FWidthUnitSel;
    FHeight = NumHeight.GetValue();
    FHeightUnit = FHeightUnitSel;
  } else if (ASender == nsWidth) {
    FWidth = NumWidth.GetValue();
    FWidthUnit = FWidthUnitSel;
  } else if (ASender == nsHeight) {
    FHeight = NumHeight.GetValue();
    FHeightUnit = FHeightUnitSel;
  }

  // Converts the remembered values, not the shown ones, so 210 mm to inches and back shows 210
  // again without rounding drift.
  if (ASender == nsWidthUnit || ASender == nsHeightUnit) {
    const Single r = NumResolution.GetValue();
    NumWidth.SetValue(Convert(FWidthUnit, FWidthUnitSel, FWidth, r));
    NumHeight.SetValue(Convert(FHeightUnit, FHeightUnitSel, FHeight, r));
  }

  // List picks and user presets skip matching; a typed size equal to a fixed preset selects it and
  // sets the orientation, and one matching none drops a shown preset to custom.
  if (ASender != nsType && !IsUserDocumentSize(kind)) {
    TDocumentSizeType match = dstCustom;
    bool portrait = false;
    if (FindFixedMatch(match, portrait)) {
      if (match != kind) SelectKind(match);
      FHorizontal = !portrait;
    } else if (kind != dstCustom) {
      SelectKind(dstCustom);
    }
    kind = SelectedKind();
    fixed = IsFixedDocumentSize(kind);
  }

  FOrientationEnabled = fixed;

  const Single r = NumResolution.GetValue();
  // Remembered sides in whole pixels, e.g. ( 640 × 480 px ) for VGA landscape.
  char buf[96];
  (void)std::snprintf(buf, sizeof buf, kGroupCaptionFormat,
                      RoundHalfUp(Convert(FWidthUnit, utpixel, FWidth, r)),
                      RoundHalfUp(Convert(FHeightUnit, utpixel, FHeight, r)));
  FGroupCaption = buf;

  // Runs last, so a selected user preset stores the final numbers.
  UpdateUserSettings();
}

void TNewDocumentModel::UpdateUserSettings() {
  const TDocumentSizeType kind = SelectedKind();
  if (!IsUserDocumentSize(kind)) return;
  TDocumentSizeInfo& u = FUserSettings[size_t(kind - dstUser1)];
  const Single r = NumResolution.GetValue();
  // Stores the width's selected unit, the rounded resolution, and each remembered side converted
  // into its selected unit.
  u.Unit = FWidthUnitSel;
  u.DPI = Resolution();
  u.Width = Convert(FWidthUnit, FWidthUnitSel, FWidth, r);
  u.Height = Convert(FHeightUnit, FHeightUnitSel, FHeight, r);
  u.Transparent = FTransparent;
}

void TNewDocumentModel::NumberChange(TNewDocumentSender ASender) {
  // The update's own writes to the numbers are part of it.
  if (FDocumentSizeChanging) return;
  DocumentSizeChange(ASender);
  Changed();
}

void TNewDocumentModel::Changed() {
  if (OnChange) OnChange();
}
