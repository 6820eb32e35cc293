// The program's clipboard over Qt's. A format is a MIME type ("image/png",
// "application/x-quillorama-layer"); the empty string is no format. The
// program owns the clipboard while the data on it is what it set through
// these functions and nobody (no other program, no text field of ours) has
// replaced it since. Data is given whole, or announced and made on request
// (delayed rendering) by a callback.
//
// As with the system's clipboard, emptying makes the program the owner of
// an empty clipboard, and each set adds its format to what the program
// already has there; a set while another owns the clipboard starts afresh.
// Main thread only; without a Qt application every call answers false.
#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

class TStream;

// Makes the data of a format when it is first asked for; no value when it
// cannot (the format then has no data).
using TClipboardRenderer = std::function<std::optional<QByteArray>(const QString& Format)>;

// Whether the clipboard gives data of the format (an announced format is
// made now).
[[nodiscard]] bool ClipboardHasFormat(const QString& Format);
// Empties the clipboard (and takes it) when Force is set or when the program
// does not own it; when it owns it and Force is not set the content stays
// and the answer is false.
bool ClipboardEmptyIfOwner(bool Force);
// Announces the format, made by Render when asked for. False for no format
// or no renderer.
bool ClipboardSetHandle(const QString& Format, TClipboardRenderer Render);
// Exactly Bytes from the stream's position; no value for Bytes <= 0, a
// short read or no memory.
[[nodiscard]] std::optional<QByteArray> StreamToGlobalMem(TStream& Stream, int64_t Bytes);
// Puts Mem on the clipboard under the format; false for no format or no
// data, or when the clipboard does not hold it afterwards.
bool ClipboardSetGlobalMem(const QString& Format, const QByteArray& Mem);
// Proc(Data, the bytes, their count) on the clipboard's data of the format,
// and its answer; false for no format or no data.
using TClipboardReadProc = std::function<bool(void* Data, const uint8_t* Bytes, size_t Count)>;
bool ClipboardReadWith(const QString& Format, void* Data, const TClipboardReadProc& Proc);

// The data the program puts on the clipboard: formats given whole or made on
// request, each made once.
class TClipboardMimeData : public QMimeData {
 public:
  void SetData(const QString& Format, const QByteArray& Data);
  void SetRenderer(const QString& Format, TClipboardRenderer Render);
  // The formats and what they are; the new one takes over the old's.
  void CopyFrom(const TClipboardMimeData& Other);

  [[nodiscard]] QStringList formats() const override;
  [[nodiscard]] bool hasFormat(const QString& Format) const override;

 protected:
  QVariant retrieveData(const QString& Format, QMetaType Type) const override;

 private:
  struct TEntry {
    std::optional<QByteArray> Data;
    TClipboardRenderer Render;
  };
  // Rendered data is kept, so a format is made once.
  mutable std::map<QString, TEntry> entries_;
  QStringList order_;
};
