/*
 * Keeps a list of owned keyboard bindings, each a command, a key, Shift/Ctrl/Alt flags, a main and
 * sub type and a delete flag. It builds the factory list from kDefaultRows once, and it edits,
 * validates and displays bindings. Names are looked up in ShortCutCommandTable, whose index ranges
 * split menu, tool and other commands. A list read from a file goes through normalize, which
 * upgrades version 1.0 lists, drops unknown commands and gives each missing table command a row.
 * makeViewList lays the list out in table order, and getNextTool cycles through the tool variants
 * that share one key.
 */
#include "main/shell/shortCutManager.h"

#include <utility>

#include "main/raster/vclUtil.h"
#include "main/shell/keyNames.h"
#include "main/system/virtualKeys.h"

namespace {

// Covers the contiguous virtual-key range from kVkShift to kVkMenu. AddDefaultShortCut, setData
// and setKey all refuse these as a binding's key.
bool IsModifierKey(uint32_t key) {
  return key >= kVkShift && key <= kVkMenu;
}

// Letters are the 26 codes starting at kVkA, so kVkA + 25 is the last letter accepted.
bool IsLetter(uint16_t key) {
  return key >= kVkA && key <= kVkA + 25;
}

// Enter, Shift, Ctrl, Alt and Esc pass the combination and duplication checks.
bool IsPassKey(uint16_t key) {
  return key == kVkReturn || IsModifierKey(key) || key == kVkEscape;
}

// Matches the key and all three modifiers exactly; the command and the types are not compared.
bool SameKey(const CShortCutObj& o, uint16_t key, bool shift, bool ctrl, bool alt) {
  return o.FKey == key && o.FShift == shift && o.FCtrl == ctrl && o.FAlt == alt;
}

// Replaces the first "%s" of text by arg.
void Fill(std::string& text, const std::string& arg) {
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, arg);
}

// Linear search of the table from first to last inclusive; gives the first index whose value
// equals name, or -1.
int32_t TableIndexOfName(std::string_view name, int32_t first, int32_t last) {
  for (int32_t i = first; i <= last; ++i) {
    if (ShortCutCommandTable[i].value == name) return i;
  }
  return -1;
}

// A modifier key adds nothing, the same rule that setData and setKey keep.
void AddDefaultShortCut(CShortCutMngr& list, TShortCutMainType mainType, TShortCutSubType subType,
                        bool alt, bool ctrl, bool shift, uint16_t key, uint16_t command) {
  if (IsModifierKey(key)) return;
  auto obj = std::make_unique<CShortCutObj>();
  obj->FMainType = mainType;
  obj->FSubType = subType;
  obj->FCommand = command;
  obj->FKey = key;
  obj->FShift = shift;
  obj->FCtrl = ctrl;
  obj->FAlt = alt;
  list.appendObj(std::move(obj));
}

// One default binding, modifiers written as "S", "C", "A" in any mix.
struct DefaultRow {
  TShortCutMainType mainType;
  TShortCutSubType subType;
  const char* mods;
  uint16_t key;
  uint16_t command;
};

// Uses the character's own code as the key; the rows pass uppercase letters and digits.
constexpr uint16_t K(char c) {
  return static_cast<uint16_t>(c);
}
// F(1) is kVkF1 and F(n) counts up from it; e.g. F(12) is kVkF1 + 11.
constexpr uint16_t F(int n) {
  return static_cast<uint16_t>(kVkF1 + n - 1);
}

// Tool rows that repeat one letter with different commands are a group's variants; getNextTool
// cycles through them and checkDuplication lets them share the key. A command may also sit on
// several keys, e.g. 208 on Ctrl with kVkAdd, Ctrl with kVkOemPlus, and F5.
constexpr DefaultRow kDefaultRows[] = {
    {smMenu, sbFile, "C", K('N'), 16},         {smMenu, sbFile, "SC", K('V'), 17},
    {smMenu, sbFile, "C", K('O'), 18},         {smMenu, sbFile, "CA", K('O'), 19},
    {smMenu, sbFile, "C", K('W'), 20},         {smMenu, sbFile, "C", K('S'), 21},
    {smMenu, sbFile, "SC", K('S'), 22},        {smMenu, sbFile, "CA", K('S'), 23},
    {smMenu, sbFile, "SC", K('P'), 28},        {smMenu, sbFile, "C", K('P'), 29},
    {smMenu, sbFile, "CA", K('P'), 30},        {smMenu, sbFile, "C", K('Q'), 32},
    {smMenu, sbEdit, "C", K('Z'), 48},         {smMenu, sbEdit, "C", K('Y'), 49},
    {smMenu, sbEdit, "C", K('X'), 50},         {smMenu, sbEdit, "C", K('C'), 51},
    {smMenu, sbEdit, "SC", K('C'), 52},        {smMenu, sbEdit, "C", K('V'), 53},
    {smMenu, sbEdit, "", kVkInsert, 54},       {smMenu, sbEdit, "S", kVkInsert, 62},
    {smMenu, sbEdit, "", kVkDelete, 55},       {smMenu, sbEdit, "", kVkBack, 55},
    {smMenu, sbEdit, "C", K('K'), 61},         {smMenu, sbImage, "CA", K('C'), 64},
    {smMenu, sbImage, "CA", K('I'), 66},       {smMenu, sbImage, "C", K('R'), 68},
    {smMenu, sbLayer, "SC", K('N'), 80},       {smMenu, sbLayer, "C", K('J'), 83},
    {smMenu, sbLayer, "SC", K('J'), 84},       {smMenu, sbLayer, "SC", K('G'), 85},
    {smMenu, sbLayer, "C", K('E'), 93},        {smMenu, sbLayer, "SC", K('E'), 94},
    {smMenu, sbLayer, "C", K('T'), 103},       {smMenu, sbSelect, "C", K('A'), 128},
    {smMenu, sbSelect, "C", K('D'), 129},      {smMenu, sbSelect, "SC", K('I'), 130},
    {smMenu, sbFilter, "C", K('F'), 160},      {smMenu, sbFilter, "C", K('L'), 161},
    {smMenu, sbFilter, "C", K('B'), 162},      {smMenu, sbFilter, "C", K('U'), 164},
    {smMenu, sbFilter, "SC", K('U'), 165},     {smMenu, sbFilter, "C", K('I'), 166},
    {smMenu, sbView, "C", kVkAdd, 208},        {smMenu, sbView, "C", kVkOemPlus, 208},
    {smMenu, sbView, "", F(5), 208},           {smMenu, sbView, "C", kVkSubtract, 209},
    {smMenu, sbView, "C", kVkOemMinus, 209},   {smMenu, sbView, "", F(6), 209},
    {smMenu, sbView, "", F(7), 210},           {smMenu, sbView, "", F(12), 239},
    {smMenu, sbView, "", F(11), 240},          {smMenu, sbView, "", F(8), 211},
    {smMenu, sbView, "", F(10), 217},          {smMenu, sbView, "C", K('H'), 221},
    {smMenu, sbView, "", F(9), 222},           {smMenu, sbView, "C", kVkOem1, 223},
    {smMenu, sbView, "", kVkReturn, 225},      {smMenu, sbView, "C", kVkReturn, 226},
    {smMenu, sbView, "SC", kVkReturn, 237},    {smMenu, sbWindow, "C", K('0'), 261},
    {smMenu, sbWindow, "C", K('1'), 262},      {smMenu, sbWindow, "C", K('2'), 263},
    {smMenu, sbWindow, "C", K('3'), 264},      {smMenu, sbWindow, "C", K('4'), 265},
    {smMenu, sbWindow, "C", K('5'), 266},      {smMenu, sbWindow, "C", K('6'), 267},
    {smMenu, sbWindow, "C", K('7'), 268},      {smMenu, sbWindow, "C", K('8'), 269},
    {smMenu, sbWindow, "C", K('9'), 270},      {smMenu, sbHelp, "", F(1), 288},
    {smTool, sbPencil, "", K('A'), 512},       {smTool, sbPencil, "", K('A'), 513},
    {smTool, sbPencil, "", K('A'), 514},       {smTool, sbEraser, "", K('S'), 528},
    {smTool, sbEraser, "", K('S'), 531},       {smTool, sbEraser, "", K('S'), 529},
    {smTool, sbEraser, "", K('S'), 530},       {smTool, sbWaterColor, "", K('D'), 544},
    {smTool, sbWaterColor, "", K('D'), 545},   {smTool, sbWaterColor, "", K('D'), 547},
    {smTool, sbAirBrush, "", K('F'), 560},     {smTool, sbAirBrush, "", K('F'), 561},
    {smTool, sbAirBrush, "", K('F'), 562},     {smTool, sbBlur, "", K('G'), 576},
    {smTool, sbBlur, "", K('G'), 592},         {smTool, sbBlur, "", K('G'), 608},
    {smTool, sbBlur, "", K('G'), 577},         {smTool, sbBlur, "", K('G'), 593},
    {smTool, sbBurn, "", K('H'), 624},         {smTool, sbBurn, "", K('H'), 640},
    {smTool, sbBurn, "", K('H'), 625},         {smTool, sbBurn, "", K('H'), 641},
    {smTool, sbFillRect, "", K('P'), 656},     {smTool, sbFillRect, "", K('P'), 657},
    {smTool, sbFillRect, "", K('P'), 658},     {smTool, sbFillRect, "", K('P'), 659},
    {smTool, sbFill, "", K('K'), 672},         {smTool, sbFill, "", K('K'), 673},
    {smTool, sbSelectRect, "", K('M'), 688},   {smTool, sbSelectRect, "", K('M'), 689},
    {smTool, sbSelectRect, "", K('M'), 690},   {smTool, sbSelectRect, "", K('M'), 691},
    {smTool, sbMagicWand, "", K('W'), 704},    {smTool, sbMoveLayer, "", K('V'), 720},
    {smTool, sbMoveLayer, "", K('V'), 721},    {smTool, sbType, "", K('T'), 736},
    {smTool, sbType, "", K('T'), 737},         {smTool, sbCrop, "", K('C'), 752},
    {smTool, sbSpuit, "", K('I'), 768},        {smTool, sbExchange, "", K('X'), 816},
    {smEtc, sbOther, "CA", K('F'), 1280},      {smEtc, sbOther, "SC", F(6), 1312},
    {smEtc, sbOther, "C", F(6), 1313},         {smEtc, sbOther, "CA", kVkAdd, 1328},
    {smEtc, sbOther, "CA", kVkOemPlus, 1328},  {smEtc, sbOther, "CA", kVkSubtract, 1329},
    {smEtc, sbOther, "CA", kVkOemMinus, 1329}, {smEtc, sbOther, "C", kVkInsert, 1330},
    {smEtc, sbOther, "", K('1'), 1344},        {smEtc, sbOther, "", K('2'), 1345},
    {smEtc, sbOther, "", K('3'), 1346},        {smEtc, sbOther, "", K('4'), 1347},
    {smEtc, sbOther, "", K('5'), 1348},        {smEtc, sbOther, "", K('6'), 1349},
    {smEtc, sbOther, "", K('7'), 1350},        {smEtc, sbOther, "", K('8'), 1351},
    {smEtc, sbOther, "", K('9'), 1352},        {smEtc, sbOther, "", K('0'), 1353},
    {smEtc, sbOther, "", K('E'), 1354},        {smEtc, sbOther, "", K('R'), 1355},
    {smEtc, sbOther, "", kVkOem6, 1356},       {smEtc, sbOther, "", kVkOem4, 1357},
    {smEtc, sbOther, "S", kVkOem6, 1373},      {smEtc, sbOther, "S", kVkOem4, 1374},
    {smEtc, sbOther, "C", kVkOem6, 1360},      {smEtc, sbOther, "C", kVkOem4, 1361},
    {smEtc, sbOther, "A", kVkOem6, 1362},      {smEtc, sbOther, "A", kVkOem4, 1363},
    {smEtc, sbOther, "SCA", K('N'), 1364},
};

// Scans the null-terminated mods string; e.g. "SC" has 'S' and 'C' but not 'A'.
bool HasMod(const char* mods, char m) {
  for (const char* p = mods; *p != 0; ++p) {
    if (*p == m) return true;
  }
  return false;
}

}  // namespace

// Built on the first call, in row order, and kept as a function-local static. AddDefaultShortCut
// takes alt, ctrl and shift in that order, which is why the flags are looked up as 'A', 'C' and
// 'S'.
const CShortCutMngr& DefaultShortCuts() {
  static const CShortCutMngr list = [] {
    CShortCutMngr l;
    for (const DefaultRow& r : kDefaultRows) {
      AddDefaultShortCut(l, r.mainType, r.subType, HasMod(r.mods, 'A'), HasMod(r.mods, 'C'),
                         HasMod(r.mods, 'S'), r.key, r.command);
    }
    return l;
  }();
  return list;
}

// kShortCutFileName is appended directly with no separator added, so presetPath's own ending
// decides how the two join.
CShortCutMngr::CShortCutMngr(std::string_view presetPath) : shortCutPath(presetPath) {
  shortCutPath += kShortCutFileName;
}

// Returns how many bindings were dropped.
int32_t CShortCutMngr::clear() {
  const int32_t count = getCount();
  FList.clear();
  return count;
}

CShortCutObj* CShortCutMngr::getObj(int32_t idx) const {
  return validIndex(idx) ? FList[idx].get() : nullptr;
}

// Gives the first binding of the command in list order, or nullptr; later bindings of the same
// command are never seen here.
CShortCutObj* CShortCutMngr::getObjByCommand(uint16_t srcCommand) const {
  for (const auto& o : FList) {
    if (o->FCommand == srcCommand) return o.get();
  }
  return nullptr;
}

// Returns the new object's index, which is the last one.
int32_t CShortCutMngr::appendObj(std::unique_ptr<CShortCutObj> obj) {
  FList.push_back(std::move(obj));
  return getCount() - 1;
}

// idx may equal the count, which appends. Beyond that -1 is returned and obj, owned by the
// parameter, is destroyed.
int32_t CShortCutMngr::insertObj(int32_t idx, std::unique_ptr<CShortCutObj> obj) {
  if (idx < 0 || idx > getCount()) return -1;
  FList.insert(FList.begin() + idx, std::move(obj));
  return idx;
}

// Returns false for an index outside the list, which is left unchanged.
bool CShortCutMngr::deleteObj(int32_t idx) {
  if (!validIndex(idx)) return false;
  FList.erase(FList.begin() + idx);
  return true;
}

// Searches from the end, so only the last row matching both the command and the full key is
// affected. With ANotDel the row stays but is unbound (key 0, no modifiers); otherwise it is
// erased.
void CShortCutMngr::deleteKey(uint16_t ACommand, uint16_t Akey, bool AShift, bool ACtrl, bool AAlt,
                              bool ANotDel) {
  for (int32_t i = getCount() - 1; i >= 0; --i) {
    CShortCutObj& o = *FList[i];
    if (o.FCommand != ACommand || !SameKey(o, Akey, AShift, ACtrl, AAlt)) continue;
    if (ANotDel) {
      o.FKey = 0;
      o.FShift = o.FCtrl = o.FAlt = false;
    } else {
      FList.erase(FList.begin() + i);
    }
    return;
  }
}

// Unlike deleteKey this acts on every row with the key, whatever its command. Walking backward
// keeps the remaining indexes valid across erasures.
void CShortCutMngr::deleteSameKeys(uint16_t Akey, bool AShift, bool ACtrl, bool AAlt,
                                   bool ANotDel) {
  for (int32_t i = getCount() - 1; i >= 0; --i) {
    CShortCutObj& o = *FList[i];
    if (!SameKey(o, Akey, AShift, ACtrl, AAlt)) continue;
    if (ANotDel) {
      o.FKey = 0;
      o.FShift = o.FCtrl = o.FAlt = false;
    } else {
      FList.erase(FList.begin() + i);
    }
  }
}

// Copies the whole object into dest; on false dest is not touched.
bool CShortCutMngr::copyObj(int32_t idx, CShortCutObj& dest) const {
  if (!validIndex(idx)) return false;
  dest = *FList[idx];
  return true;
}

// Each copy has its delete flag cleared. With deleteFlagged, flagged rows are left out instead of
// copied.
void CShortCutMngr::copyAll(const CShortCutMngr& srcMngr, bool deleteFlagged) {
  // Built aside first, so that a list copied onto itself stays whole.
  std::vector<std::unique_ptr<CShortCutObj>> list;
  for (const auto& o : srcMngr.FList) {
    if (deleteFlagged && o->FDeleteFlag) continue;
    auto c = std::make_unique<CShortCutObj>(*o);
    c->FDeleteFlag = false;
    list.push_back(std::move(c));
  }
  FList = std::move(list);
}

void CShortCutMngr::setDeleteFlag(int32_t idx, bool flag) {
  if (validIndex(idx)) FList[idx]->FDeleteFlag = flag;
}

// Gives the first index at or after ADelIdx whose row is not flagged, treating a negative ADelIdx
// as 0, or -1 when none is left.
int32_t CShortCutMngr::getDeleteIndex(int32_t ADelIdx) const {
  for (int32_t i = ADelIdx < 0 ? 0 : ADelIdx; i < getCount(); ++i) {
    if (!FList[i]->FDeleteFlag) return i;
  }
  return -1;
}

// Uses the same index rule as insertObj, so idx equal to the count appends. A modifier key or an
// out-of-range idx returns -1 before any object is built.
int32_t CShortCutMngr::setData(int32_t idx, TShortCutMainType mtype, TShortCutSubType stype,
                               uint16_t iCommand, uint16_t iKey, bool iShift, bool iCtrl, bool iAlt,
                               bool delFlag) {
  if (IsModifierKey(iKey) || idx < 0 || idx > getCount()) return -1;
  auto obj = std::make_unique<CShortCutObj>();
  *obj = CShortCutObj{mtype, stype, iCommand, iKey, iShift, iCtrl, iAlt, delFlag};
  return insertObj(idx, std::move(obj));
}

// Replaces the whole list with flag-cleared copies of the defaults.
void CShortCutMngr::initShortCutAll() {
  copyAll(DefaultShortCuts(), false);
}

// Gives the first index where both the command and the full key match, else -1.
int32_t CShortCutMngr::getIndex(uint16_t ACommand, uint16_t AKey, bool AShift, bool ACtrl,
                                bool AAlt) const {
  for (int32_t i = 0; i < getCount(); ++i) {
    if (FList[i]->FCommand == ACommand && SameKey(*FList[i], AKey, AShift, ACtrl, AAlt)) return i;
  }
  return -1;
}

// Ignores the command: any row on this key and these modifiers counts.
int32_t CShortCutMngr::getIndexOfSameKey(uint16_t AKey, bool AShift, bool ACtrl, bool AAlt) const {
  for (int32_t i = 0; i < getCount(); ++i) {
    if (SameKey(*FList[i], AKey, AShift, ACtrl, AAlt)) return i;
  }
  return -1;
}

bool CShortCutMngr::setCommand(int32_t idx, uint16_t command) {
  if (!validIndex(idx)) return false;
  FList[idx]->FCommand = command;
  return true;
}

uint16_t CShortCutMngr::getCommand(int32_t idx) const {
  return validIndex(idx) ? FList[idx]->FCommand : 0;
}

// The first match in list order wins, so a key bound twice resolves to the earlier row. When
// nothing matches, dCommand is also set to 0.
bool CShortCutMngr::getCommandFromKey(uint32_t sKey, bool shift, bool ctrl, bool alt,
                                      uint16_t& dCommand) const {
  for (const auto& o : FList) {
    if (o->FKey == sKey && o->FShift == shift && o->FCtrl == ctrl && o->FAlt == alt) {
      dCommand = o->FCommand;
      return true;
    }
  }
  dCommand = 0;
  return false;
}

// Searches the whole table except entry 0; an unknown name gives 0.
uint16_t CShortCutMngr::getCommandFromName(std::string_view name) {
  const int32_t i = TableIndexOfName(name, 1, kShortCutCommandCount - 1);
  return i < 0 ? 0 : ShortCutCommandTable[i].command;
}

// Each main type searches only its own index range of the table, so a name that lies only in
// another type's range gives 0. Any main type other than the three listed gives 0 at once.
uint16_t CShortCutMngr::getCommandFromName(std::string_view AName, TShortCutMainType AMainType) {
  int32_t first = 0;
  int32_t last = 0;
  switch (AMainType) {
    case smMenu:
      first = 1;
      last = 185;
      break;
    case smTool:
      first = 186;
      last = 229;
      break;
    case smEtc:
      first = 230;
      last = 266;
      break;
    default:
      return 0;
  }
  const int32_t i = TableIndexOfName(AName, first, last);
  return i < 0 ? 0 : ShortCutCommandTable[i].command;
}

// Gives the first row bound to the named command, or -1 when the name is unknown or the command
// has no row.
int32_t CShortCutMngr::getIndexFromCommand(std::string_view ACommandStr) const {
  const uint16_t command = getCommandFromName(ACommandStr);
  if (command == 0) return -1;
  for (int32_t i = 0; i < getCount(); ++i) {
    if (FList[i]->FCommand == command) return i;
  }
  return -1;
}

// As the other overload, but the name must be in AMainType's range and the row must also carry
// that main type.
int32_t CShortCutMngr::getIndexFromCommand(std::string_view ACommandStr,
                                           TShortCutMainType AMainType) const {
  const uint16_t command = getCommandFromName(ACommandStr, AMainType);
  if (command == 0) return -1;
  for (int32_t i = 0; i < getCount(); ++i) {
    if (FList[i]->FCommand == command && FList[i]->FMainType == AMainType) return i;
  }
  return -1;
}

// Gives the table name of the command at idx, searched only within the range GetCommandRange gives
// for the two types. The result is empty for an invalid idx, command 0, or a command outside that
// range.
std::string CShortCutMngr::getCommandString(TShortCutMainType mainType, TShortCutSubType subType,
                                            int32_t idx) const {
  const uint16_t command = getCommand(idx);
  if (command == 0) return {};
  return getKey(mainType, subType, command);
}

// Empty when GetCommandRange refuses the pair of types or when no entry in their range holds the
// command.
std::string CShortCutMngr::getKey(TShortCutMainType mainType, TShortCutSubType subType,
                                  uint16_t command) {
  int32_t first = 0;
  int32_t last = 0;
  if (!GetCommandRange(mainType, subType, first, last)) return {};
  for (int32_t i = first; i <= last; ++i) {
    if (ShortCutCommandTable[i].command == command)
      return std::string(ShortCutCommandTable[i].value);
  }
  return {};
}

// Uses the first row of the command; key and the modifier mask from getshiftState are written only
// on success.
bool CShortCutMngr::getKey(uint16_t command, uint16_t& key, uint32_t& shift) const {
  for (int32_t i = 0; i < getCount(); ++i) {
    if (FList[i]->FCommand == command) {
      key = FList[i]->FKey;
      shift = getshiftState(i);
      return true;
    }
  }
  return false;
}

// Gives 0 for an invalid index, the same value an unbound row holds.
uint16_t CShortCutMngr::getKey(int32_t idx) const {
  return validIndex(idx) ? FList[idx]->FKey : 0;
}

// Rebinding clears the delete flag, so a row marked for deletion comes back into use. Modifier
// keys are refused just as in setData.
bool CShortCutMngr::setKey(int32_t AIdx, uint16_t AKey, bool AShift, bool ACtrl, bool AAlt) {
  if (!validIndex(AIdx) || IsModifierKey(AKey)) return false;
  CShortCutObj& o = *FList[AIdx];
  o.FKey = AKey;
  o.FShift = AShift;
  o.FCtrl = ACtrl;
  o.FAlt = AAlt;
  o.FDeleteFlag = false;
  return true;
}

// An unbound row (key 0) gives empty text. Otherwise the text is the modifiers as
// getShiftStateStirng writes them, followed by the key's name.
std::string CShortCutMngr::getKeyString(int32_t idx) const {
  const CShortCutObj* o = getObj(idx);
  if (o == nullptr || o->FKey == 0) return {};
  std::string name;
  (void)GetKeyName(o->FKey, name);  // a key without a name leaves the modifiers alone
  return getShiftStateStirng(o->FShift, o->FCtrl, o->FAlt) + name;
}

// Builds the ssShift, ssCtrl and ssAlt mask from the row's flags; an invalid index gives 0.
uint32_t CShortCutMngr::getshiftState(int32_t idx) const {
  const CShortCutObj* o = getObj(idx);
  if (o == nullptr) return 0;
  return (o->FShift ? ssShift : 0u) | (o->FCtrl ? ssCtrl : 0u) | (o->FAlt ? ssAlt : 0u);
}

// Gives "[main] - [sub] - [command]", where the sub part appears only for menu bindings whose sub
// name is not empty. A tool binding therefore gives "[main] - [command]".
std::string CShortCutMngr::getDuplicateString(const CShortCutObj& obj) {
  const std::string command = getKey(obj.FMainType, obj.FSubType, obj.FCommand);
  std::string text = "[" + std::string(ShortCutMainTypeNames[obj.FMainType]) + "] - ";
  if (obj.FMainType == smMenu && !ShortCutSubTypeNames[obj.FSubType].empty()) {
    text += "[" + std::string(ShortCutSubTypeNames[obj.FSubType]) + "] - ";
  }
  return text + "[" + command + "]";
}

// For each table entry from 1 on, every row of its command that still has smOther as main type or
// sbOther as sub type takes both types from that entry's index. Rows that are already typed are
// kept.
void CShortCutMngr::setType() {
  for (int32_t e = 1; e < kShortCutCommandCount; ++e) {
    for (const auto& o : FList) {
      if (o->FCommand != ShortCutCommandTable[e].command) continue;
      if (o->FMainType == smOther || o->FSubType == sbOther) {
        o->FMainType = ShortCutMainTypeOf(e);
        o->FSubType = ShortCutSubTypeOf(e);
      }
    }
  }
}

// Rows follow table order, not list order. For each command every one of its bindings is copied,
// with its types filled in as setType would, and a command with no binding gets one row with key
// 0. Rows whose command is not in the table from entry 1 on are left out, and every delete flag is
// cleared.
void CShortCutMngr::makeViewList(CShortCutMngr& dstMngr) const {
  // Built aside first, so that dstMngr may be this list.
  std::vector<std::unique_ptr<CShortCutObj>> view;
  for (int32_t e = 1; e < kShortCutCommandCount; ++e) {
    const uint16_t command = ShortCutCommandTable[e].command;
    bool found = false;
    for (const auto& o : FList) {
      if (o->FCommand != command) continue;
      found = true;
      auto c = std::make_unique<CShortCutObj>(*o);
      c->FDeleteFlag = false;
      if (o->FMainType == smOther || o->FSubType == sbOther) {
        c->FMainType = ShortCutMainTypeOf(e);
        c->FSubType = ShortCutSubTypeOf(e);
      }
      view.push_back(std::move(c));
    }
    if (!found) {
      auto c = std::make_unique<CShortCutObj>();
      c->FMainType = ShortCutMainTypeOf(e);
      c->FSubType = ShortCutSubTypeOf(e);
      c->FCommand = command;
      view.push_back(std::move(c));
    }
  }
  dstMngr.FList = std::move(view);
}

// Counts the rows on key whatever their modifiers or command.
int32_t CShortCutMngr::getCount(uint16_t key) const {
  int32_t n = 0;
  for (const auto& o : FList)
    n += o->FKey == key ? 1 : 0;
  return n;
}

// Compares only the key and modifiers of the row at idx with obj; false for an invalid index.
bool CShortCutMngr::checkSameObj(int32_t idx, const CShortCutObj& obj) const {
  const CShortCutObj* o = getObj(idx);
  return o != nullptr && SameKey(*o, obj.FKey, obj.FShift, obj.FCtrl, obj.FAlt);
}

// True only when two or more rows carry the command.
bool CShortCutMngr::existMultipleKeys(uint16_t ACommand) const {
  int32_t n = 0;
  for (const auto& o : FList)
    n += o->FCommand == ACommand ? 1 : 0;
  return n > 1;
}

// Finds cur, the first binding of AToolDetail's command, and collects the group's rows on cur's
// key. It returns the tool of the row after the last binding of cur's command, wrapping round.
// E.g. group rows A:512, A:513 and A:514 with 514 current give 512. Bad input, an unbound tool, or
// fewer than two such rows returns AToolDetail.
TToolDetail CShortCutMngr::getNextTool(TToolKind AKind, TToolDetail AToolDetail) const {
  if (FList.empty() || AKind >= kToolKindCount || AToolDetail >= kToolDetailCount)
    return AToolDetail;
  const TShortCutSubType group = ToolKindShortCutGroup[AKind];
  const CShortCutObj* cur = getObjByCommand(ToolDetailCommand[AToolDetail]);
  if (cur == nullptr) return AToolDetail;
  // Only the group's own bindings take part: a list read from a file may
  // scatter them, and a binding of another command on the same key must not
  // select a tool.
  std::vector<int32_t> items;  // the group's bindings on cur's key, in list order
  int32_t at = -1;             // the last of the group's bindings of cur's command
  int32_t inGroup = 0;
  for (int32_t i = 0; i < getCount(); ++i) {
    const CShortCutObj& o = *FList[i];
    if (o.FSubType != group) continue;
    ++inGroup;
    if (o.FKey == cur->FKey) items.push_back(i);
    if (o.FCommand == cur->FCommand) at = i;
  }
  const auto n = static_cast<int32_t>(items.size());
  if (inGroup <= 1 || n <= 1) return AToolDetail;
  // If at is not among items, pos stays 0 and the second item is chosen.
  int32_t pos = 0;
  for (int32_t k = 0; k < n; ++k) {
    if (items[k] == at) pos = k;
  }
  return getToolDetail(FList[items[(pos + 1) % n]]->FCommand);
}

// Maps a command back to its index in ToolDetailCommand; an unknown command gives tdPencil5.
TToolDetail CShortCutMngr::getToolDetail(uint16_t group) {
  for (int32_t d = 0; d < kToolDetailCount; ++d) {
    if (ToolDetailCommand[d] == group) return static_cast<TToolDetail>(d);
  }
  return tdPencil5;
}

// Gives the key of the tool's first binding, or 0 when the tool is out of range or unbound.
uint16_t CShortCutMngr::getKeyByToolDetail(TToolDetail AToolDetail) const {
  if (AToolDetail >= kToolDetailCount) return 0;
  const CShortCutObj* o = getObjByCommand(ToolDetailCommand[AToolDetail]);
  return o == nullptr ? 0 : o->FKey;
}

// Checks run in order and stop at the first error: the fixed key (only with AChkExp), usability,
// combination, then duplication, which alone sets ADupIdx. The fixed check looks at the key of the
// row at ASelIdx, not at ACheckObj's key.
TShortCutErrorType CShortCutMngr::checkError(const CShortCutObj& ACheckObj, int32_t ASelIdx,
                                             int32_t& ADupIdx, bool AChkExp) const {
  ADupIdx = -1;
  if (AChkExp) {
    if (const TShortCutErrorType e = checkExceptionError(getKey(ASelIdx)); e != seNone) return e;
  }
  if (const TShortCutErrorType e = checkVirtualKey(ACheckObj.FKey); e != seNone) return e;
  if (const TShortCutErrorType e = checkCombination(ACheckObj); e != seNone) return e;
  return checkDuplication(ACheckObj, ADupIdx);
}

// Only Return is fixed.
TShortCutErrorType CShortCutMngr::checkExceptionError(uint16_t key) {
  return key == kVkReturn ? seFixed : seNone;
}

// Accepts only the listed virtual-key ranges; e.g. F12 (kVkF1 + 11) passes, but higher codes in
// that range do not.
TShortCutErrorType CShortCutMngr::checkVirtualKey(uint16_t key) {
  const bool usable = key == kVkBack || key == kVkReturn || IsModifierKey(key) ||
                      key == kVkEscape || (key >= kVkPrior && key <= kVkHome) || key == kVkInsert ||
                      key == kVkDelete || (key >= kVk0 && key <= kVk0 + 9) || IsLetter(key) ||
                      (key >= kVkNumpad0 && key <= kVkAdd) || key == kVkSubtract ||
                      (key >= kVkDivide && key <= kVkF1 + 11) ||
                      (key >= kVkOem1 && key <= kVkOem102);
  return usable ? seNone : seNotUseKey;
}

// Pass keys skip the check. A tool binding needs a bare letter, so Ctrl with A, or the digit 1, on
// a tool gives seNotToolCombination.
TShortCutErrorType CShortCutMngr::checkCombination(const CShortCutObj& obj) {
  if (IsPassKey(obj.FKey)) return seNone;
  if (obj.FMainType == smTool && (!IsLetter(obj.FKey) || obj.FShift || obj.FCtrl || obj.FAlt)) {
    return seNotToolCombination;
  }
  // Shift with a letter is kept for switching tools.
  if (IsLetter(obj.FKey) && obj.FShift && !obj.FCtrl && !obj.FAlt) return seToolChange;
  return seNone;
}

// Compares only against rows whose delete flag equals obj's, so rows marked for deletion and live
// rows never conflict with each other. ADupIdx keeps the last row matched, even one skipped as the
// same tool group. A match with the same command gives seSameGroup; any other match gives
// seDuplication.
TShortCutErrorType CShortCutMngr::checkDuplication(const CShortCutObj& obj,
                                                   int32_t& ADupIdx) const {
  if (IsPassKey(obj.FKey)) return seNone;
  for (int32_t i = 0; i < getCount(); ++i) {
    const CShortCutObj& o = *FList[i];
    if (!SameKey(o, obj.FKey, obj.FShift, obj.FCtrl, obj.FAlt) || o.FDeleteFlag != obj.FDeleteFlag)
      continue;
    ADupIdx = i;
    // A tool group's variants share their key.
    if (obj.FMainType == smTool && o.FSubType == obj.FSubType) continue;
    return o.FCommand == obj.FCommand ? seSameGroup : seDuplication;
  }
  return seNone;
}

bool CShortCutMngr::checkSameShortCut(std::string_view str1, std::string_view str2) {
  return str1 != str2;
}

// Splits the mask into three flags and reports whether any row has exactly this key and these
// modifiers.
bool CShortCutMngr::checkSameShortCut(uint16_t vkey, uint32_t shift) const {
  const bool s = (shift & ssShift) != 0;
  const bool c = (shift & ssCtrl) != 0;
  const bool a = (shift & ssAlt) != 0;
  for (const auto& o : FList) {
    if (SameKey(*o, vkey, s, c, a)) return true;
  }
  return false;
}

// For a pass key only the modifier text is returned; e.g. Ctrl with Return gives "Ctrl+".
std::string CShortCutMngr::getShortCutText(uint16_t key, bool shift, bool ctrl, bool alt) {
  std::string text = getShiftStateStirng(shift, ctrl, alt);
  if (IsPassKey(key)) return text;
  std::string name;
  (void)GetKeyName(key, name);
  return text + name;
}

// A key with no name gives empty text for every error type. In a message with %s the first one
// receives the key text. For seDuplication a second %s receives getDuplicateString of the row at
// idx, or nothing when idx is invalid.
std::string CShortCutMngr::getErrorString(uint16_t key, bool shift, bool ctrl, bool alt,
                                          TShortCutErrorType errType, int32_t idx) const {
  std::string name;
  if (!GetKeyName(key, name)) return {};
  const std::string keyText = getShiftStateStirng(shift, ctrl, alt) + name;
  std::string text;
  switch (errType) {
    case seNotUseKey:
      return "押されたキーはショートカットとして使用できません。";
    case seNotToolCombination:
      text = "%s は無効です。\r\nツールのショートカットはA～Zのみ使用可能です。";
      break;
    case seDuplication: {
      text = "%s は既に使用されています。\r\n\r\n重複先：\r\n%s";
      Fill(text, keyText);
      const CShortCutObj* dup = getObj(idx);
      Fill(text, dup == nullptr ? std::string() : getDuplicateString(*dup));
      return text;
    }
    case seFixed:
      return "このショートカットキーは変更できません。";
    case seSameGroup:
      text = "%s は同じコマンドで既に使用されています。";
      break;
    case seToolChange:
      return "Shift + A-Z はツール切り替えで使用されています。";
    default:
      return {};
  }
  Fill(text, keyText);
  return text;
}

// The order is always Shift, Ctrl, Alt, each followed by '+'; no modifiers gives an empty string.
std::string CShortCutMngr::getShiftStateStirng(bool shift, bool ctrl, bool alt) {
  std::string text;
  if (shift) text += "Shift+";
  if (ctrl) text += "Ctrl+";
  if (alt) text += "Alt+";
  return text;
}

// Rows are appended typed smOther and sbOther, and setType or makeViewList types them later.
// Command 55 gains its Backspace row even when it already has one.
void CShortCutMngr::upgradeVersion100() {
  for (const SShortCutSet& entry : ShortCutCommandTable100) {
    if (getObjByCommand(entry.command) == nullptr)
      (void)setData(getCount(), smOther, sbOther, entry.command, 0, false, false, false, false);
    // Version 1.0 had no Backspace for "消去"; it gets one whatever the file held.
    if (entry.command == 55)
      (void)setData(getCount(), smOther, sbOther, 55, kVkBack, false, false, false, false);
  }
}

// Run on a list read from a file. It upgrades 1.0 lists, erases rows whose command is absent from
// ShortCutCommandTable, then gives each table command without a row one row. E.g. a new command
// whose default key another row already holds gets key 0.
void CShortCutMngr::normalize() {
  if (FVersion == 1.0f) upgradeVersion100();
  // Entry 0 (command 0) counts as a table entry here, as it always has.
  auto inTable = [](uint16_t command) {
    for (const SShortCutSet& entry : ShortCutCommandTable) {
      if (entry.command == command) return true;
    }
    return false;
  };
  // Walking backward keeps indexes valid while erasing.
  for (int32_t i = getCount() - 1; i >= 0; --i) {
    if (!inTable(FList[i]->FCommand)) FList.erase(FList.begin() + i);
  }
  // A command new since the file was written gets its default key when that
  // key is still free; one the user unbound stays unbound (its row is there).
  const CShortCutMngr& defaults = DefaultShortCuts();
  for (const SShortCutSet& entry : ShortCutCommandTable) {
    if (getObjByCommand(entry.command) != nullptr) continue;
    const CShortCutObj* d = defaults.getObjByCommand(entry.command);
    // Only a fully free key and modifier combination is taken. The check runs against the list as
    // it grows, so two new commands never both receive one key.
    if (d != nullptr && getIndexOfSameKey(d->FKey, d->FShift, d->FCtrl, d->FAlt) < 0) {
      (void)setData(getCount(), smOther, sbOther, entry.command, d->FKey, d->FShift, d->FCtrl,
                    d->FAlt, false);
    } else {
      (void)setData(getCount(), smOther, sbOther, entry.command, 0, false, false, false, false);
    }
  }
}
