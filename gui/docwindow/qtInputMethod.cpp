#include "gui/docwindow/qtInputMethod.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QTextCharFormat>
#include <algorithm>
#include <cstdlib>

namespace qt_input_method {

// A unit the input method shows highlighted is the clause being converted.
bool IsHighlighted(const QTextCharFormat& AFormat) {
  return AFormat.hasProperty(QTextFormat::BackgroundBrush) &&
         AFormat.background().style() != Qt::NoBrush;
}

// The preedit's attribute bytes and clause boundaries from the formats the
// input method gave its parts. The boundaries run from 0 to the length,
// with one more where a format begins or ends inside; the highlighted
// clause is the one converted now, the others are converted already when
// there are several clauses, and a single plain clause is still input.
void ReadPreedit(const QInputMethodEvent& AEvent, STextMessage& AMsg) {
  const auto length = uint32_t(AMsg.compStr.size());
  std::vector<uint32_t> bounds{0, length};
  std::vector<bool> highlighted(length, false);
  for (const QInputMethodEvent::Attribute& a : AEvent.attributes()) {
    if (a.type != QInputMethodEvent::TextFormat || a.length <= 0) continue;
    const auto from = uint32_t(std::clamp<qsizetype>(a.start, 0, length));
    const auto to = uint32_t(std::clamp<qsizetype>(a.start + a.length, 0, length));
    if (from >= to) continue;
    bounds.push_back(from);
    bounds.push_back(to);
    if (IsHighlighted(a.value.value<QTextFormat>().toCharFormat()))
      std::fill(highlighted.begin() + from, highlighted.begin() + to, true);
  }
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  if (length == 0) bounds = {0};
  const bool several = bounds.size() > 2;
  AMsg.compAttr.assign(length, several ? kImeAttrConverted : kImeAttrInput);
  for (uint32_t i = 0; i < length; ++i)
    if (highlighted[i]) AMsg.compAttr[i] = kImeAttrTargetConverted;
  AMsg.compClause = std::move(bounds);
}

}  // namespace qt_input_method

std::vector<STextMessage> KeyTextMessages(const QString& AText) {
  std::vector<STextMessage> out;
  const std::u16string text = AText.toStdU16String();
  out.reserve(text.size());
  for (const char16_t unit : text) {
    STextMessage m;
    m.kind = ETextMessage::Char;
    m.ch = unit;
    out.push_back(m);
  }
  return out;
}

std::vector<STextMessage> CompositionMessages(const QInputMethodEvent& AEvent,
                                              bool& AComposing) {
  const std::u16string preedit = AEvent.preeditString().toStdU16String();
  const std::u16string commit = AEvent.commitString().toStdU16String();
  std::vector<STextMessage> out;
  if (!AComposing) {
    if (!commit.empty()) out = KeyTextMessages(AEvent.commitString());
    if (preedit.empty()) return out;
    STextMessage start;
    start.kind = ETextMessage::StartComposition;
    out.push_back(start);
    AComposing = true;
    STextMessage shown;
    shown.kind = ETextMessage::Composition;
    shown.hasCompStr = true;
    shown.compStr = preedit;
    qt_input_method::ReadPreedit(AEvent, shown);
    out.push_back(std::move(shown));
    return out;
  }
  if (preedit.empty()) {
    STextMessage end;
    end.kind = ETextMessage::EndComposition;
    end.resultStr = commit;
    out.push_back(std::move(end));
    AComposing = false;
    return out;
  }
  STextMessage shown;
  shown.kind = ETextMessage::Composition;
  shown.hasCompStr = true;
  shown.compStr = preedit;
  shown.resultStr = commit;
  qt_input_method::ReadPreedit(AEvent, shown);
  out.push_back(std::move(shown));
  return out;
}

void TQtInputMethodContext::reset() {
  FResetting = true;
  if (QInputMethod* im = QGuiApplication::inputMethod()) im->reset();
  FResetting = false;
  FComposing = false;
}

void TQtInputMethodContext::setCandidatePos(const TPoint& AViewPos) {
  FCandidate = AViewPos;
  if (QInputMethod* im = QGuiApplication::inputMethod()) im->update(Qt::ImQueryAll);
}

void TQtInputMethodContext::setCompositionFont(const std::u16string& AFace, int32_t AHeight,
                                               int32_t AEscapement) {
  FFace = QString::fromStdU16String(AFace);
  FHeight = AFace.empty() ? 0 : AHeight;
  FEscapement = AFace.empty() ? 0 : AEscapement;
  if (QInputMethod* im = QGuiApplication::inputMethod()) im->update(Qt::ImQueryAll);
}

std::optional<QRect> TQtInputMethodContext::CursorRectangle() const {
  if (!FCandidate) return std::nullopt;
  return QRect(FCandidate->x, FCandidate->y, 1, 1);
}

QFont TQtInputMethodContext::CompositionFont(const QFont& ADefault) const {
  if (FFace.isEmpty()) return ADefault;
  QFont font(ADefault);
  font.setFamily(FFace);
  // A negative height is the characters' own height, a positive one the
  // cell's; both stand for the pixel size here.
  if (FHeight != 0) font.setPixelSize(std::abs(FHeight));
  return font;
}

void TQtInputMethodContext::Clear() {
  FCandidate.reset();
  FFace.clear();
  FHeight = 0;
  FEscapement = 0;
}
