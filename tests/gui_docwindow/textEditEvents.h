// Events a text edit in a document window receives from the toolkit: a click,
// a key typed, and input-method preedits and commits.
#pragma once

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextCharFormat>
#include <QWidget>
#include <memory>
#include <tuple>
#include <vector>

namespace testsupport {

// The events already posted, delivered.
inline void Settle() {
  for (int i = 0; i < 3; ++i)
    QCoreApplication::processEvents();
}

inline void Click(QWidget& AWidget, QPointF APos) {
  QMouseEvent down(QEvent::MouseButtonPress, APos, AWidget.mapToGlobal(APos), Qt::LeftButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&AWidget, &down);
  QMouseEvent up(QEvent::MouseButtonRelease, APos, AWidget.mapToGlobal(APos), Qt::LeftButton,
                 Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&AWidget, &up);
}

inline void Type(QWidget& AWidget, int AKey, const QString& AText,
                 Qt::KeyboardModifiers AModifiers = Qt::NoModifier) {
  QKeyEvent down(QEvent::KeyPress, AKey, AModifiers, AText);
  QCoreApplication::sendEvent(&AWidget, &down);
  QKeyEvent up(QEvent::KeyRelease, AKey, AModifiers, AText);
  QCoreApplication::sendEvent(&AWidget, &up);
}

// A preedit whose parts carry the formats given (start, length,
// highlighted), with an optional commit.
inline std::unique_ptr<QInputMethodEvent> Preedit(
    const QString& AText, const std::vector<std::tuple<int, int, bool>>& AParts,
    const QString& ACommit = QString()) {
  QList<QInputMethodEvent::Attribute> attributes;
  for (const auto& [start, length, highlighted] : AParts) {
    QTextCharFormat format;
    format.setFontUnderline(true);
    if (highlighted) format.setBackground(Qt::darkBlue);
    attributes.append(
        QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, start, length, format));
  }
  auto e = std::make_unique<QInputMethodEvent>(AText, attributes);
  if (!ACommit.isNull()) e->setCommitString(ACommit);
  return e;
}

inline std::unique_ptr<QInputMethodEvent> Commit(const QString& AText) {
  auto e = std::make_unique<QInputMethodEvent>();
  e->setCommitString(AText);
  return e;
}

}  // namespace testsupport
