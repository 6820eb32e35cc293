// A label that shows a file's path, marked with "*" while the file is
// modified. A path too long for the label loses the middle of its folder
// part to an ellipsis; the file name stays.
#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QString>

class TCustomPathLabel : public QLabel {
 public:
  // Not sized to its text, no accelerator characters, not modified, no path.
  explicit TCustomPathLabel(QWidget* AParent = nullptr);

  // The caption becomes the path, with "*" after it while modified.
  void SetPath(const QString& Value);
  [[nodiscard]] const QString& GetPath() const { return FPath; }
  // A change sets the path again, adding or removing the mark.
  void SetModified(bool Value);
  [[nodiscard]] bool GetModified() const { return FModified; }

  // What the label shows of its caption in its width.
  [[nodiscard]] QString ShownText() const;

  [[nodiscard]] QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  bool FModified = false;
  QString FPath;
};

using TPathLabel = TCustomPathLabel;

// Text as it fits Width with Metrics: whole when it fits; else the folder
// part (up to the last '/' or '\\') shortened in its middle by Qt's elision
// in front of the whole file name; when not even the file name fits, the
// whole text shortened in its middle.
[[nodiscard]] QString ElidePath(const QFontMetrics& Metrics, const QString& Text, int Width);
