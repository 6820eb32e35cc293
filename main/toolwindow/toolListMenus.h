// The pop-up menus of the pen-nib list and the ruler list: their items as
// data and what a click on each does, through the list's owner.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "main/ui/qrType.h"

// ---- Pen-nib list menu (PopPenNib)

enum TPenNibMenuCommand : uint8_t {
  pnmNew,
  pnmDuplicate,
  pnmDelete,
  pnmEdit,
  pnmIconM,
  pnmIconL,
  pnmListM,
  pnmListL,
  pnmReload,
  pnmSave,
  pnmAppend,
  pnmReplace,
};

struct SPenNibMenuItem {
  std::string_view caption;
  TPenNibMenuCommand command;
};

[[nodiscard]] std::span<const SPenNibMenuItem> PenNibMenuItems();

// The pen-nib list and its collection as the menu acts on them.
class IPenNibMenuTarget {
 public:
  virtual ~IPenNibMenuTarget() = default;
  // A new nib from the list's working copy, or from a copy of the nib of
  // the brush selected in the brush list.
  virtual void NewNib() = 0;
  virtual void DuplicateNib() = 0;
  // The Yes/No question; true for Yes.
  [[nodiscard]] virtual bool ConfirmDelete(const std::string& AMessage) = 0;
  virtual void DeleteNib() = 0;
  virtual void EditNib() = 0;
  virtual void SetListType(TListViewType AType) = 0;
  // The nib set reloaded from its file, saved, a set file appended or put
  // in its place.
  virtual void ReloadNibSet() = 0;
  virtual void SaveNibSet() = 0;
  virtual void AppendNibSet() = 0;
  virtual void ReplaceNibSet() = 0;
};

// "選択されたペン先を削除してよろしいですか？"
[[nodiscard]] std::string PenNibDeleteQuestion();

// MenuPenNibClick: false for a value that names no item.
bool MenuPenNibClick(TPenNibMenuCommand ACommand, IPenNibMenuTarget& ATarget);

// ---- Ruler list menu (PopRuler)

struct SRulerMenuItem {
  std::string_view caption;
  // The main window's action the item runs; empty for a list-type item.
  std::string_view action;
  TListViewType listType;  // list-type items only
};

[[nodiscard]] std::span<const SRulerMenuItem> RulerMenuItems();

class IRulerMenuTarget {
 public:
  virtual ~IRulerMenuTarget() = default;
  // True when the action ran.
  virtual bool ExecuteAction(std::string_view AAction) = 0;
  virtual void SetListType(TListViewType AType) = 0;
  virtual void SetListDirection(TListViewDirection ADirection) = 0;
  virtual void UpdateRulerView(bool AAll) = 0;
};

// MenuRulerClick with the item's index in RulerMenuItems(); false for an
// index past the menu.
bool MenuRulerClick(int32_t AIndex, IRulerMenuTarget& ATarget);
