#include "gui/widgets/clipboardQt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <new>
#include <stdexcept>

#include "main/raster/vclStream.h"

// ---- TClipboardMimeData

void TClipboardMimeData::SetData(const QString& Format, const QByteArray& Data) {
  if (!entries_.count(Format)) order_.append(Format);
  entries_[Format] = TEntry{Data, {}};
}

void TClipboardMimeData::SetRenderer(const QString& Format, TClipboardRenderer Render) {
  if (!entries_.count(Format)) order_.append(Format);
  entries_[Format] = TEntry{std::nullopt, std::move(Render)};
}

void TClipboardMimeData::CopyFrom(const TClipboardMimeData& Other) {
  entries_ = Other.entries_;
  order_ = Other.order_;
}

QStringList TClipboardMimeData::formats() const { return order_; }

bool TClipboardMimeData::hasFormat(const QString& Format) const {
  return entries_.count(Format) != 0;
}

QVariant TClipboardMimeData::retrieveData(const QString& Format, QMetaType Type) const {
  (void)Type;  // the bytes are what the format says; Qt converts from them
  const auto it = entries_.find(Format);
  if (it == entries_.end()) return {};
  TEntry& e = it->second;
  if (!e.Data && e.Render) {
    // A renderer that could not make the data is asked again next time.
    std::optional<QByteArray> made = e.Render(Format);
    if (made && !made->isEmpty()) e.Data = std::move(made);
  }
  if (!e.Data) return {};
  return QVariant(*e.Data);
}

// ---- The clipboard

namespace {

QClipboard* Clipboard() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
             ? QGuiApplication::clipboard()
             : nullptr;
}

// The program's data on the clipboard, nullptr when another owns it.
const TClipboardMimeData* OwnData(QClipboard& Board) {
  return dynamic_cast<const TClipboardMimeData*>(Board.mimeData());
}

// What the program has on the clipboard with one more format, set as the
// clipboard's new data.
template <class F>
bool AddFormat(QClipboard& Board, const QString& Format, F&& Fill) {
  auto* data = new TClipboardMimeData;
  if (const TClipboardMimeData* own = OwnData(Board)) data->CopyFrom(*own);
  Fill(*data);
  Board.setMimeData(data);  // the clipboard owns it from here
  return OwnData(Board) == data && data->hasFormat(Format);
}

}  // namespace

bool ClipboardHasFormat(const QString& Format) {
  QClipboard* board = Clipboard();
  if (board == nullptr || Format.isEmpty()) return false;
  const QMimeData* data = board->mimeData();
  return data != nullptr && data->hasFormat(Format) && !data->data(Format).isEmpty();
}

bool ClipboardEmptyIfOwner(bool Force) {
  QClipboard* board = Clipboard();
  if (board == nullptr) return false;
  if (!Force && OwnData(*board) != nullptr) return false;
  board->setMimeData(new TClipboardMimeData);
  return true;
}

bool ClipboardSetHandle(const QString& Format, TClipboardRenderer Render) {
  QClipboard* board = Clipboard();
  if (board == nullptr || Format.isEmpty() || !Render) return false;
  return AddFormat(*board, Format,
                   [&](TClipboardMimeData& d) { d.SetRenderer(Format, std::move(Render)); });
}

std::optional<QByteArray> StreamToGlobalMem(TStream& Stream, int64_t Bytes) {
  if (Bytes <= 0) return std::nullopt;
  // A stream that knows its size is not asked for more than it holds, so a
  // bad count never allocates for nothing.
  const int64_t size = Stream.GetSize();
  const int64_t position = Stream.GetPosition();
  if (size >= 0 && position >= 0 && Bytes > size - position) return std::nullopt;
  try {
    QByteArray block(qsizetype(Bytes), '\0');
    if (!Stream.ReadBuffer(block.data(), Bytes)) return std::nullopt;
    return block;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  } catch (const std::length_error&) {
    return std::nullopt;
  }
}

bool ClipboardSetGlobalMem(const QString& Format, const QByteArray& Mem) {
  QClipboard* board = Clipboard();
  if (board == nullptr || Format.isEmpty() || Mem.isEmpty()) return false;
  return AddFormat(*board, Format, [&](TClipboardMimeData& d) { d.SetData(Format, Mem); });
}

bool ClipboardReadWith(const QString& Format, void* Data, const TClipboardReadProc& Proc) {
  QClipboard* board = Clipboard();
  if (board == nullptr || Format.isEmpty() || !Proc) return false;
  const QMimeData* mime = board->mimeData();
  if (mime == nullptr || !mime->hasFormat(Format)) return false;
  const QByteArray bytes = mime->data(Format);
  if (bytes.isEmpty()) return false;
  return Proc(Data, reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}
