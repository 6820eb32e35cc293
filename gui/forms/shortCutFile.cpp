/*
 * Reads and writes the shortcut XML. Bytes, from a size-capped file or from a caller's buffer, are
 * parsed by ReadShortCuts into a list of bindings and a version, and the manager is changed only
 * when that parse is not unreadable. Writing builds the whole text with ShortCutFileText first and
 * then saves it atomically, so a build failure never reaches the file. Each public function turns
 * an allocation failure into the read or write failure code. InstallShortCutFile registers the
 * file reader and writer as a pair.
 */
#include "gui/forms/shortCutFile.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <new>
#include <vector>

#include "main/files/atomicSave.h"
#include "main/raster/vclStream.h"
#include "main/shell/shortCutManager.h"

namespace {

// A shortcut file holds a few hundred short lines; anything this large is
// not one, and is refused before it is read into memory.
constexpr int64_t kShortCutFileMaxBytes = int64_t(16) << 20;

// One parsed ShortCut element; bindings are gathered in these first so mngr is touched only once
// the whole file has proved readable.
struct SReadBinding {
  uint16_t command;
  uint16_t key;
  bool shift;
  bool ctrl;
  bool alt;
};

// A decimal 0 .. 65535: digits only.
bool ParseWord(QStringView text, uint16_t& value) {
  if (text.isEmpty()) return false;
  uint32_t v = 0;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + uint32_t(c.unicode() - u'0');
    if (v > 0xFFFF) return false;
  }
  value = uint16_t(v);
  return true;
}

// Matched case-insensitively, so "TRUE" passes; an empty or missing attribute matches neither word
// and fails.
bool ParseBool(QStringView text, bool& value) {
  if (text.compare(u"true", Qt::CaseInsensitive) == 0) {
    value = true;
    return true;
  }
  if (text.compare(u"false", Qt::CaseInsensitive) == 0) {
    value = false;
    return true;
  }
  return false;
}

// The version as a decimal number with a point or a comma, whichever locale
// wrote it: [+-] digits [. or , digits] [e [+-] digits], at least one digit
// before the exponent.
bool ParseVersion(QStringView text, float& value) {
  // s collects a normalised copy for std::from_chars, which takes no leading plus: the comma
  // becomes a point, a plus is dropped and a minus kept, so "+1,01" becomes "1.01".
  std::string s;
  s.reserve(size_t(text.size()));
  size_t at = 0;
  // peek yields a NUL past the end, which matches no test below, so every scan stops there.
  auto peek = [&](size_t i) -> char16_t {
    return i < size_t(text.size()) ? text[qsizetype(i)].unicode() : u'\0';
  };
  auto digits = [&] {
    size_t n = 0;
    while (peek(at) >= u'0' && peek(at) <= u'9') {
      s += char(peek(at));
      ++at;
      ++n;
    }
    return n;
  };
  if (peek(at) == u'-') s += '-';
  if (peek(at) == u'+' || peek(at) == u'-') ++at;
  size_t mantissa = digits();
  if (peek(at) == u'.' || peek(at) == u',') {
    s += '.';
    ++at;
    mantissa += digits();
  }
  // mantissa counts the digits on both sides of the separator, so ".5" and "5." pass but "-" or
  // "," alone fail.
  if (mantissa == 0) return false;
  if (peek(at) == u'e' || peek(at) == u'E') {
    s += 'e';
    ++at;
    // The exponent's sign is copied as it stands, plus or minus; from_chars accepts either there.
    if (peek(at) == u'+' || peek(at) == u'-') s += char(peek(at++));
    if (digits() == 0) return false;
  }
  // Any character left over, such as the trailing space in "1.01 ", fails the whole text.
  if (at != size_t(text.size())) return false;
  float v = 0.0f;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // A value beyond float's range such as "1e99" makes from_chars report an error, and a non-finite
  // result is refused too, so value changes only on success.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// All five attributes must parse; the && chain stops at the first failure and leaves b partly
// filled, and the caller then drops it.
bool ReadBinding(const QXmlStreamAttributes& attrs, SReadBinding& b) {
  return ParseWord(attrs.value(QLatin1String("Command")), b.command) &&
         ParseWord(attrs.value(QLatin1String("Key")), b.key) &&
         ParseBool(attrs.value(QLatin1String("Shift")), b.shift) &&
         ParseBool(attrs.value(QLatin1String("Ctrl")), b.ctrl) &&
         ParseBool(attrs.value(QLatin1String("Alt")), b.alt);
}

// The root's children as a document tree counts them: elements, comments,
// processing instructions and text other than white space (white space
// between elements is no node).
TShortCutFileResult ReadShortCuts(QXmlStreamReader& xml, std::vector<SReadBinding>& read,
                                  float& version) {
  // code stays Ok unless a ShortCut is skipped; the version stays 1.0 unless a first Info supplies
  // one.
  TShortCutFileResult code = kShortCutFileOk;
  version = 1.0f;
  // depth is 1 inside the root, so start elements at depth 2 are the root's children; root records
  // that any element was seen at all.
  int64_t depth = 0;
  int64_t children = 0;
  bool root = false;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    bool child = false;
    switch (token) {
      case QXmlStreamReader::StartElement:
        ++depth;
        root = true;
        child = depth == 2;
        break;
      case QXmlStreamReader::EndElement:
        --depth;
        break;
      case QXmlStreamReader::Characters:
        // CDATA counts as a node even when blank; other character data counts only when it holds
        // non-space text, and both only directly under the root.
        child = depth == 1 && (xml.isCDATA() || !xml.isWhitespace());
        break;
      case QXmlStreamReader::Comment:
      case QXmlStreamReader::ProcessingInstruction:
      case QXmlStreamReader::EntityReference:
        child = depth == 1;
        break;
      default:
        break;
    }
    if (!child) continue;
    // Every child takes an index, so a comment or text before Info makes Info no longer the first
    // child: it is then skipped like any unknown element and the version stays 1.0.
    const int64_t index = children++;
    if (token != QXmlStreamReader::StartElement) continue;
    const QStringView name = xml.qualifiedName();
    if (index == 0 && name == u"Info") {
      const QXmlStreamAttributes attrs = xml.attributes();
      if (!attrs.hasAttribute(QLatin1String("ShortCutVersion")))
        return ShortCutFileFail(kShortCutFileUnreadable);
      const QStringView text = attrs.value(QLatin1String("ShortCutVersion"));
      // An empty value leaves version at 1.0; a present but non-numeric value makes the whole file
      // unreadable.
      if (!text.isEmpty() && !ParseVersion(text, version))
        return ShortCutFileFail(kShortCutFileUnreadable);
      continue;
    }
    // Elements with any other name, and all elements nested below depth 2, are ignored.
    if (name != u"ShortCut") continue;
    SReadBinding b{};
    if (ReadBinding(xml.attributes(), b))
      read.push_back(b);
    else
      code = ShortCutFileFail(kShortCutFilePartlyRead);
  }
  // A parse error anywhere, even after bindings were collected, discards them all, as does a
  // document without a root or with an empty root.
  if (xml.hasError() || !root || children == 0) return ShortCutFileFail(kShortCutFileUnreadable);
  return code;
}

TShortCutFileResult ReadShortCutBytes(const QByteArray& bytes, CShortCutMngr& mngr) {
  // before marks the count so that an allocation failure while appending can be undone.
  const int32_t before = mngr.getCount();
  try {
    std::vector<SReadBinding> read;
    float version = 1.0f;
    QXmlStreamReader xml(bytes);
    const TShortCutFileResult code = ReadShortCuts(xml, read, version);
    // A partly read file still applies the bindings that did parse.
    if (code == kShortCutFileUnreadable) return code;
    for (const SReadBinding& b : read) {
      // Keys 16-18 (the modifiers themselves) are refused and so dropped.
      (void)mngr.setData(mngr.getCount(), smOther, sbOther, b.command, b.key, b.shift, b.ctrl,
                         b.alt, false);
    }
    // FVersion is set only after every binding has been appended.
    mngr.FVersion = version;
    return code;
  } catch (const std::bad_alloc&) {
    // Removes from the end each entry appended since the call began, leaving mngr's bindings as
    // they were.
    while (mngr.getCount() > before)
      (void)mngr.deleteObj(mngr.getCount() - 1);
    return ShortCutFileFail(kShortCutFileUnreadable);
  }
}

}  // namespace

TShortCutFileResult ReadShortCutData(std::string_view bytes, CShortCutMngr& mngr) {
  try {
    // fromRawData wraps the caller's bytes without copying; they stay alive for the parse, which
    // finishes before this returns.
    return ReadShortCutBytes(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())), mngr);
  } catch (const std::bad_alloc&) {
    return ShortCutFileFail(kShortCutFileUnreadable);
  }
}

TShortCutFileResult ReadShortCutFile(const std::string& path, CShortCutMngr& mngr) {
  struct stat st {};
  // Empty or missing paths, non-regular files such as directories, and files over the cap are
  // refused before opening.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_size > kShortCutFileMaxBytes)
    return ShortCutFileFail(kShortCutFileUnreadable);
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) return ShortCutFileFail(kShortCutFileUnreadable);
    QByteArray bytes;
    // The stat size only reserves memory; the cap is checked again for each chunk, so a file that
    // grew after stat still stops at the cap.
    bytes.reserve(qsizetype(st.st_size));
    char chunk[16384];
    // read fails on a short last chunk, but gcount still holds its bytes, so the tail is appended;
    // the next read, with gcount 0, ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
      if (bytes.size() + in.gcount() > kShortCutFileMaxBytes)
        return ShortCutFileFail(kShortCutFileUnreadable);
      bytes.append(chunk, qsizetype(in.gcount()));
    }
    // Reaching the end sets eofbit and failbit; only badbit marks a real read error.
    if (in.bad()) return ShortCutFileFail(kShortCutFileUnreadable);
    return ReadShortCutBytes(bytes, mngr);
  } catch (const std::bad_alloc&) {
    return ShortCutFileFail(kShortCutFileUnreadable);
  }
}

TShortCutFileResult ShortCutFileText(const CShortCutMngr& mngr, std::string& text) {
  try {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // Auto-formatting puts each element on its own line, indented by two spaces.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("ShortCuts"));
    xml.writeEmptyElement(QStringLiteral("Info"));
    // Always with a point: a comma written under one locale made the file
    // unreadable under another.
    xml.writeAttribute(QStringLiteral("ShortCutVersion"), QStringLiteral("1.01"));
    auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    // Bindings are written in the manager's list order, each as an empty element with five
    // attributes.
    for (int32_t i = 0; i < mngr.getCount(); ++i) {
      const CShortCutObj& o = *mngr.getObj(i);
      xml.writeEmptyElement(QStringLiteral("ShortCut"));
      xml.writeAttribute(QStringLiteral("Command"), QString::number(o.FCommand));
      xml.writeAttribute(QStringLiteral("Key"), QString::number(o.FKey));
      xml.writeAttribute(QStringLiteral("Shift"), flag(o.FShift));
      xml.writeAttribute(QStringLiteral("Ctrl"), flag(o.FCtrl));
      xml.writeAttribute(QStringLiteral("Alt"), flag(o.FAlt));
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // text is assigned only on success, so on failure the caller's string is left as it was.
    if (xml.hasError()) return ShortCutFileFail(kShortCutFileWriteFailed);
    text.assign(bytes.constData(), size_t(bytes.size()));
    return kShortCutFileOk;
  } catch (const std::bad_alloc&) {
    return ShortCutFileFail(kShortCutFileWriteFailed);
  }
}

TShortCutFileResult WriteShortCutFile(const std::string& path, const CShortCutMngr& mngr) {
  try {
    std::string text;
    // The text is built before the file is opened, so a failed build leaves the file untouched.
    if (ShortCutFileText(mngr, text) != kShortCutFileOk)
      return ShortCutFileFail(kShortCutFileWriteFailed);
    // The callback receives the stream being saved; a short write fails the whole save.
    const TFileResult r = SaveFileAtomically(path, [&text](TStream& s) -> TFileResult {
      if (!s.WriteBuffer(text.data(), int64_t(text.size()))) return FileFail(frWriteShort);
      return frSuccess;
    });
    if (r != frSuccess) return ShortCutFileFail(kShortCutFileWriteFailed);
    return kShortCutFileOk;
  } catch (const std::bad_alloc&) {
    return ShortCutFileFail(kShortCutFileWriteFailed);
  }
}

// The registration's result is discarded.
void InstallShortCutFile() {
  (void)InstallShortCutFileFormat({&ReadShortCutFile, &WriteShortCutFile});
}
