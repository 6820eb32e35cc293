// The playback log: a read-only list of the most recent events a document
// window played, one row per run of one kind with its glyph, its name and
// a repeat count. The newest row is selected and scrolled into view; the
// mouse is ignored. The rows are the view's own (TEventLog).
#pragma once

#include <cstdint>

#include "gui/lists/qrListView.h"
#include "main/events/eventCode.h"
#include "main/events/eventLog.h"

class TEventListView : public TQrListView {
 public:
  explicit TEventListView(QWidget* AOwner = nullptr);
  ~TEventListView() override;

  // Whether AppendItem may add anything; off at creation until the tool
  // window has set up its panels.
  [[nodiscard]] bool CanAppend() const { return FCanAppend; }
  void SetCanAppend(bool Value) { FCanAppend = Value; }

  // Logs one played event. False while appending is off, at capacity 0, or
  // when the row cannot be made; true otherwise, also for the kinds the log
  // does not list.
  bool AppendItem(TEventCode ACode);
  // Removes every row; the next event starts a new one.
  void Clear();

  [[nodiscard]] int32_t ListCapacity() const { return FList.Capacity(); }
  // Held to 0 .. 50; a smaller capacity drops the oldest rows. The last row
  // is then selected, or the empty list redrawn.
  void ChangeCapacity(int32_t Value);

  [[nodiscard]] const TEventLog& Log() const { return FList; }

  // ---- The item interface ----

  [[nodiscard]] int32_t GetItemCount() const override;
  // The kind's name, "name × count" for a run; empty for an invalid row.
  [[nodiscard]] QString GetItemName(int32_t AIndex) override;
  // Nothing is created, deleted or copied here.
  bool CreateItem(bool Updt) override;
  bool DeleteItem(int32_t Dst, bool Updt) override;
  using TQrListView::DuplicateItem;
  bool DuplicateItem(TQrListView& DstView, int32_t Dst, int32_t Src, bool Updt) override;

 protected:
  // The row's glyph, centred and blended by its alpha.
  void DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                       TListViewItemStatus State) override;

 private:
  // After rows went: the last row selected, or the empty list shown.
  void ShowLastRow();

  TEventLog FList;
  bool FCanAppend = false;
};
