// Labels of the toolkit: TCaptionControl, a window-less label that draws its
// caption on its own surface, and TCustomNumLabel (TNumLabel), a label that
// shows the value of a bound value model (main/ui/numMngr.h) through a
// format.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "gui/widgets/qrControl.h"
#include "main/ui/color32.h"
#include "main/ui/labelLayout.h"
#include "main/ui/memoryGraphic.h"
#include "main/ui/numMngr.h"
#include "main/ui/uiText.h"

class TCaptionControl : public TQrGraphicControl {
 public:
  using TNotifyEvent = std::function<void(TCaptionControl& Sender)>;

  explicit TCaptionControl(QWidget* AParent = nullptr);

  [[nodiscard]] const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& Value);
  [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // The background: the parent's colour until a colour of its own is set.
  [[nodiscard]] TColor32 Color() const;
  void SetColor(TColor32 Value);
  // The control's font as the surface draws text.
  [[nodiscard]] TUIFont UIFont() const;

  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &FImage; }

  // A left press and release on the control; not for a read-only control.
  TNotifyEvent OnClick;

 protected:
  // Draws the control into Canvas (sized to the control): the background,
  // then the caption; subclasses frame it.
  virtual void Paint(TMemoryGraphic& Canvas);
  // The caption laid out in Box.
  void DrawCaption(TMemoryGraphic& Canvas, sRect Box);

  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

 private:
  QString FCaption;
  TAlignment FAlignment = TAlignment::taLeftJustify;
  bool FParentColor = true;
  TColor32 FColor = Color32White;
  TMemoryGraphic FImage;
  bool FPressed = false;
};

class TCustomNumLabel : public TCaptionControl, public INumAssociate {
 public:
  // Right-aligned, 36 x 16, showing "0".
  explicit TCustomNumLabel(QWidget* AParent = nullptr);
  // Unbinds from the model.
  ~TCustomNumLabel() override;
  TCustomNumLabel(const TCustomNumLabel&) = delete;
  TCustomNumLabel& operator=(const TCustomNumLabel&) = delete;

  [[nodiscard]] TNumMngr* Associate() const { return FAssociate; }
  // Unbinds from the old model, binds to the new one (may be nullptr), then
  // shows its value.
  void SetAssociate(TNumMngr* Value);
  // The format of the caption (see FormatNumber), "%1.0f" at creation; the
  // caption follows at the next refresh.
  [[nodiscard]] const std::string& FormatString() const { return FFormatString; }
  void SetFormatString(const std::string& Value) { FFormatString = Value; }

  // The caption becomes the model's value in the format, "0" without one.
  void UpdateValues() override;
  void NumMngrDestroyed(TNumMngr& Model) override;

 protected:
  std::string FFormatString = "%1.0f";
  TNumMngr* FAssociate = nullptr;
};

class TNumLabel : public TCustomNumLabel {
 public:
  using TCustomNumLabel::TCustomNumLabel;
};
