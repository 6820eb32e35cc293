// The toolkit's flat owner-drawn buttons (item pickers): a window-less
// control with an icon part and an optional narrow drop part with a small
// down arrow. A picker is a plain button, a toggle or radio button (grouped
// by a group index among the pickers of the same parent), or a drop-down
// whose drop part opens a menu or a panel. The icon is drawn by the subclass
// or by an owner-draw handler.
#pragma once

#include <QPointer>
#include <functional>

#include "gui/widgets/qrControl.h"
#include "main/ui/QrGlyphType.h"
#include "main/ui/itemPickerLook.h"
#include "main/ui/memoryGraphic.h"
#include "main/ui/pngIcon.h"

class QMenu;
class TMTC;

class TItemPicker : public TQrGraphicControl {
 public:
  using TDrawEvent = std::function<void(TItemPicker& Sender, TMemoryGraphic& AImage)>;
  using TNotify = std::function<void(TItemPicker& Sender)>;

  explicit TItemPicker(QWidget* AParent = nullptr);

  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &FImage; }
  // A disabled picker is not there for the mouse: presses reach what lies
  // beneath it.
  [[nodiscard]] bool HitTest(const QPoint& APos) const override;

  [[nodiscard]] TItemPickerType GetPickerType() const { return FType; }
  // Lays the parts out for the type and redraws; a value outside the three
  // types is stored without a new layout.
  void SetPickerType(TItemPickerType AType);
  [[nodiscard]] bool GetToolIcon() const { return FToolIcon; }
  void SetToolIcon(bool AValue);
  [[nodiscard]] bool GetMargin() const { return FMargin; }
  void SetMargin(bool AValue);

  [[nodiscard]] bool GetAllowAllUp() const { return FAllowAllUp; }
  // Also given to every other picker of the parent in the same group.
  virtual void SetAllowAllUp(bool AValue);
  [[nodiscard]] int32_t GetGroupIndex() const { return FGroupIndex; }
  // A new group other than 0 releases the picker.
  virtual void SetGroupIndex(int32_t AValue);
  // Only a grouped picker is ever down.
  [[nodiscard]] virtual bool GetDown() const;
  // Pressing a grouped picker releases the others of its group (without
  // their OnDown); OnDown fires, also when nothing changed.
  virtual void SetDown(bool AValue);
  [[nodiscard]] bool GetReadOnly() const { return FReadOnly; }
  virtual void SetReadOnly(bool AValue);

  [[nodiscard]] TItemPickerPart GetAreaType(int32_t X, int32_t Y) const;
  [[nodiscard]] const TItemPickerLayout& GetLayout() const { return FLayout; }
  [[nodiscard]] TItemPickerParts GetHover() const { return FHover; }
  [[nodiscard]] bool GetPopup() const { return FPopup; }
  [[nodiscard]] const TItemPickerColors& GetColors() const { return FColors; }
  [[nodiscard]] const TMemoryGraphic& GetWork() const { return FWork; }

  // The menu a glyph or image button's drop part opens; not owned.
  void SetPopupMenu(QMenu* AMenu) { FPopupMenu = AMenu; }
  [[nodiscard]] QMenu* GetPopupMenu() const { return FPopupMenu; }

  // Draws the icon into the work surface (after clearing it).
  TDrawEvent OnOwnerDraw;
  TNotify OnDown;
  // Fired by subclasses when their item changes.
  TNotify OnChange;
  // A click: a press and release on the picker, or the opening of a menu
  // drop part.
  TNotify OnClick;

  // Colours, icon and picture again, as after any change of state.
  void Redraw();

 protected:
  virtual void UpdateColors();
  virtual void DrawImages();
  // Opens the drop part; the answer is whether it stays open after the call.
  virtual bool DropDown(int32_t AItemIndex);
  virtual void CloseUp();
  // The item to mark in the drop part; -1 for none.
  [[nodiscard]] virtual int32_t GetItemIndex() const { return -1; }
  virtual void DrawIcon();

  // A menu drop part as the glyph and image buttons have it: the menu opens
  // below the picker (kept on the screen), OnClick fires first, CloseUp
  // follows; false, the part is closed again.
  bool DropDownMenu();
  void Click();

  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void MouseEnter() override;
  void MouseLeave() override;

  TMemoryGraphic FImage;
  TMemoryGraphic FWork;
  TItemPickerColors FColors{};

 private:
  // Each picker of the parent in this group, this one left out.
  template <typename F>
  void ForEachInGroup(F&& Fn);
  void SetHoverAt(const QPoint& APos, bool FromMove);

  TItemPickerType FType = ipIcon;
  bool FToolIcon = false;
  bool FAllowAllUp = false;
  int32_t FGroupIndex = 0;
  bool FDown = false;
  bool FUpdateDown = false;
  TItemPickerLayout FLayout{};
  bool FMargin = false;
  bool FPopup = false;
  TItemPickerParts FHover{};
  bool FReadOnly = false;
  // A left press on the picker that may end in a click.
  bool FPressed = false;
  QPointer<QMenu> FPopupMenu;
};

// The plain picker, a button inside drop-down panels: its owner draws the
// icon.
class TItemButton : public TItemPicker {
 public:
  using TItemPicker::TItemPicker;
};

// A picker showing a tool glyph in the normal, active (icon hovered) or
// disabled tint; it has the tool-button look.
class TQrGlyphButton : public TItemPicker {
 public:
  explicit TQrGlyphButton(QWidget* AParent = nullptr);
  [[nodiscard]] TQrGlyphType GetGlyphType() const { return FGlyphType; }
  void SetGlyphType(TQrGlyphType AType);
  [[nodiscard]] const TMemoryGraphic* GetGlyphImage() const { return FGlyphImage; }

 protected:
  void UpdateColors() override;
  void DrawIcon() override;
  bool DropDown(int32_t AItemIndex) override;

 private:
  TQrGlyphType FGlyphType = qgPencil4;
  const TMemoryGraphic* FGlyphImage = nullptr;
};

// A picker showing a picture; its active and disabled looks are the
// picture's dark parts in the highlight and grey-text colours. It has the
// tool-button look.
class TQrImageButton : public TItemPicker {
 public:
  explicit TQrImageButton(QWidget* AParent = nullptr);
  // The picture, copied pixel for pixel at its own size. False, the button
  // as it was, when memory runs out.
  bool SetImage(const TMTC& AImage);
  // A PNG picture at its own size (CopyPngIntoGraphic): one without
  // transparency is opaque, one with it keeps its alpha. False, the button
  // as it was, for an empty picture or when memory runs out.
  bool SetImage(const TPngImage& AImage);
  [[nodiscard]] const TMemoryGraphic& GetImageNormal() const { return FImageNormal; }
  [[nodiscard]] const TMemoryGraphic& GetImageActive() const { return FImageActive; }
  [[nodiscard]] const TMemoryGraphic& GetImageDisabled() const { return FImageDisabled; }
  [[nodiscard]] const TMemoryGraphic* GetIconImage() const { return FIconImage; }

 protected:
  void UpdateColors() override;
  void DrawIcon() override;
  bool DropDown(int32_t AItemIndex) override;

 private:
  // The picture as the normal image, its tinted images derived; false, the
  // button as it was, when memory runs out.
  bool TakeImage(TMemoryGraphic&& ANormal);

  TMemoryGraphic FImageNormal;
  TMemoryGraphic FImageActive;
  TMemoryGraphic FImageDisabled;
  const TMemoryGraphic* FIconImage = nullptr;
};
