// The tab strip on Qt: a strip of owner-drawn tabs with slanted ends, one
// of them active. Pressing a tab makes it the active one; a press beside
// every tab changes nothing. The strip only selects, the owner shows the
// page. The strip itself lives in main/ui/tabStrip.h.
#pragma once

#include <QString>
#include <functional>

#include "gui/widgets/qrControl.h"
#include "main/ui/tabStrip.h"

class TCustomGraphicTabControl : public TQrGraphicControl {
 public:
  using TNotifyEvent = std::function<void(QWidget& Sender)>;

  explicit TCustomGraphicTabControl(QWidget* AParent = nullptr);

  // Appends a tab; its index, or -1 when it cannot be made.
  virtual int32_t AddTab(const QString& Caption);
  // Deletes a tab; the index, or -1 for an invalid one. The active index
  // stays as it is.
  int32_t RemoveTab(int32_t Index);
  [[nodiscard]] bool IsValidIndex(int32_t Index) const { return FStrip.IsValidIndex(Index); }
  [[nodiscard]] int32_t GetTabCount() const { return FStrip.GetCount(); }

  [[nodiscard]] int32_t GetActiveIndex() const { return FStrip.GetActiveIndex(); }
  // A different index is stored, the strip redrawn and OnChange fired. No
  // range check: an index that names no tab shows the strip without tabs.
  void SetActiveIndex(int32_t Index);

  [[nodiscard]] const TGraphicTabStrip& Strip() const { return FStrip; }
  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &FStrip.Image(); }

  TNotifyEvent OnChange;

 protected:
  void mousePressEvent(QMouseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  TGraphicTabStrip FStrip;
};

using TGraphicTabControl = TCustomGraphicTabControl;
