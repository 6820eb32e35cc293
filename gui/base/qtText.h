// The program keeps its texts in UTF-8; Qt's widgets take QString.
#pragma once

#include <QString>
#include <string_view>

[[nodiscard]] inline QString Utf8ToQString(std::string_view AText) {
  return QString::fromUtf8(AText.data(), qsizetype(AText.size()));
}
