// A column of collapsible sections: TCategoryPanelGroup stacks its
// TCategoryPanels from the top, each a caption header over the content its
// owner puts in it, and scrolls the column with a vertical scroll bar when
// it is taller than the group. A click on a header collapses the panel to
// its header or expands it to its full height again.
//
// The group keeps no sizes of its own: the owner sets each panel's full
// height (header included) and calls Realign after changing heights or
// hiding panels; collapsing and expanding realign by themselves.
#pragma once

#include <QFrame>
#include <QString>
#include <functional>
#include <vector>

class QScrollBar;
class TCategoryPanelGroup;

class TCategoryPanel : public QFrame {
 public:
  using TNotifyEvent = std::function<void(TCategoryPanel& Sender)>;

  [[nodiscard]] const QString& Caption() const { return FCaption; }
  // The full height, header included (the header alone while collapsed).
  [[nodiscard]] int PanelHeight() const { return FPanelHeight; }
  void SetPanelHeight(int AValue);
  [[nodiscard]] bool Collapsed() const { return FCollapsed; }
  // A change fires OnCollapse or OnExpand, then the group realigns.
  void SetCollapsed(bool AValue);
  // Puts AContent under the header, as wide as the panel (the panel takes
  // ownership).
  void SetContent(QWidget* AContent);
  [[nodiscard]] QWidget* Content() const { return FContent; }
  [[nodiscard]] TCategoryPanelGroup& Group() const { return FGroup; }

  TNotifyEvent OnCollapse;
  TNotifyEvent OnExpand;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  friend class TCategoryPanelGroup;
  TCategoryPanel(TCategoryPanelGroup& AGroup, QWidget* AParent, const QString& ACaption);

  TCategoryPanelGroup& FGroup;
  QString FCaption;
  QWidget* FContent = nullptr;
  int FPanelHeight = 100;
  bool FCollapsed = false;
};

class TCategoryPanelGroup : public QWidget {
 public:
  explicit TCategoryPanelGroup(QWidget* AParent = nullptr);

  // A new panel at the bottom of the column, expanded, owned by the group.
  TCategoryPanel* AddPanel(const QString& ACaption);
  [[nodiscard]] const std::vector<TCategoryPanel*>& Panels() const { return FPanels; }

  [[nodiscard]] int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int AValue);

  // Stacks the panels that are not hidden from the top (a collapsed one
  // takes its header's height), each as wide as the group less a shown
  // scroll bar, then sets the scroll bar: shown when the column is taller
  // than the group, its position kept within the new range.
  void Realign();
  // The column's total height as last aligned.
  [[nodiscard]] int ColumnHeight() const { return FColumnHeight; }

  [[nodiscard]] QScrollBar& VertScrollBar() const { return *FScrollBar; }
  [[nodiscard]] bool VertScrollBarVisible() const;
  // The scroll bar's position: how far the column is scrolled up.
  [[nodiscard]] int ScrollPos() const;
  // Limited to the scroll bar's range.
  void SetScrollPos(int AValue);

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  // Down scrolls by one increment, up back; nothing when the scroll bar is
  // hidden or a numeric in-place edit has the focus (the edit takes the
  // wheel).
  void wheelEvent(QWheelEvent* Event) override;

 private:
  void PlaceColumn();

  QWidget* FColumn = nullptr;
  QScrollBar* FScrollBar = nullptr;
  std::vector<TCategoryPanel*> FPanels;
  int FHeaderHeight = 18;
  int FColumnHeight = 0;
};
