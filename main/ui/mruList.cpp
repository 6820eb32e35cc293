/*
 * Keeps a vector of paths capped at maximum_. A path already listed is rotated to index 0; a new
 * one is appended or inserted, and CutToMaximum then trims the list from its end. Load and Save
 * map the vector onto one section of a TSettingsStore file, with values named path0, path1, ... in
 * vector order.
 */
#include "main/ui/mruList.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "main/ui/settingsStore.h"

int32_t TMRUPathList::IndexOf(std::string_view aFile) const {
  const auto it = std::find(items_.begin(), items_.end(), aFile);
  return it == items_.end() ? -1 : int32_t(it - items_.begin());
}

void TMRUPathList::CutToMaximum() {
  // Only the tail goes, so the entries at the front, the most recent, are kept.
  if (items_.size() > maximum_) items_.resize(maximum_);
}

void TMRUPathList::AddItem(std::string_view aFile) {
  const int32_t i = IndexOf(aFile);
  if (i >= 0) {
    // Rotating the range [0, i+1) moves item i to the front and shifts items 0..i-1 back by one:
    // {a,b,c} with c found at 2 becomes {c,a,b}. The size does not change, so no cut is needed.
    std::rotate(items_.begin(), items_.begin() + i, items_.begin() + i + 1);
    return;
  }
  // A new path goes to the back, so with 5 items and Maximum 5 the appended one is the sixth, and
  // CutToMaximum removes it again.
  items_.emplace_back(aFile);
  CutToMaximum();
}

bool TMRUPathList::InsertItem(int32_t Index, std::string_view aFile) {
  const int32_t i = IndexOf(aFile);
  if (i >= 0) {
    std::rotate(items_.begin(), items_.begin() + i, items_.begin() + i + 1);
    return true;
  }
  // Index may equal the size, which appends.
  if (Index < 0 || size_t(Index) > items_.size()) return false;
  items_.emplace(items_.begin() + Index, aFile);
  CutToMaximum();
  return true;
}

bool TMRUPathList::ReplaceItem(std::string_view OldItem, std::string_view NewItem) {
  const int32_t i = IndexOf(OldItem);
  if (i < 0) return false;
  items_[size_t(i)] = NewItem;
  return true;
}

bool TMRUPathList::RemoveItem(std::string_view aFile) {
  const int32_t i = IndexOf(aFile);
  if (i < 0) return false;
  items_.erase(items_.begin() + i);
  return true;
}

void TMRUPathList::AddStrings(const std::vector<std::string>& Files) {
  for (const std::string& f : Files) AddItem(f);
}

bool TMRUPathList::SetMaximum(uint8_t Value) {
  maximum_ = Value;
  // maximum_ is stored even when nothing is cut. Value 0 empties a non-empty list and returns
  // true.
  if (items_.size() <= Value) return false;
  CutToMaximum();
  return true;
}

bool TMRUPathList::Load() {
  // Load appends without clearing or checking for duplicates, so a second Load repeats every path.
  if (AutoSaveName.empty() || AutoSaveKey.empty()) return false;
  try {
    TSettingsStore store;
    // An unreadable file reads as nothing stored.
    if (!store.LoadFromFile(AutoSaveName)) return true;
    for (const std::string& name : store.ValueNames(AutoSaveKey)) {
      std::string path;
      if (store.ReadString(AutoSaveKey, name, path) && !path.empty())
        items_.push_back(std::move(path));
    }
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  // If allocation fails part way, the paths appended so far stay in the list, and the result is
  // still true.
  return true;
}

bool TMRUPathList::Save() const {
  if (AutoSaveName.empty() || AutoSaveKey.empty()) return false;
  try {
    TSettingsStore store;
    // Writing over a file that could not be read would lose its other
    // sections.
    if (!store.LoadFromFile(AutoSaveName)) return false;
    // The list's own values go; lines of the section that did not parse
    // stay as they were.
    for (const std::string& name : store.ValueNames(AutoSaveKey))
      (void)store.DeleteValue(AutoSaveKey, name);
    // Creating the section keeps it in the file even when the list is empty.
    store.CreateSection(AutoSaveKey);
    for (size_t i = 0; i < items_.size(); ++i)
      store.WriteString(AutoSaveKey, "path" + std::to_string(i), items_[i]);
    return store.SaveToFile(AutoSaveName);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}
