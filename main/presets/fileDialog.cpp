/*
 * Turns a dialog kind into what a platform file dialog needs: its filter string, default extension
 * and form. It also decides which extension a file should get for the chosen save type. The dialog
 * itself is run by a callback installed through InstallFileDialog; without one, every Execute
 * function returns false. ExecuteFileDialog builds a request, renames the suggested file for the
 * save type and runs the callback. For opens it accepts only an existing regular file, and on
 * success it writes back the path, the folder for next time and the filter index.
 */
#include "main/presets/fileDialog.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <system_error>

namespace {

// The filter entries, each a description and its patterns.
constexpr char kQri[] = "Quillorama (*.qri)|*.qri";
// Each entry is a description and its patterns separated by '|'. Joined entries keep alternating
// description and patterns, so a filter index counts entries from 1.
constexpr char kTbi[] = "Quillorama1.1 (*.tbi)|*.tbi";
constexpr char kBmp[] = "BMP (*.bmp)|*.bmp";
constexpr char kJpeg[] =
    "JPEG (*.jpg;*.jpeg;*.jpe;*.jif;*.jfif;*.jfi)|*.jpg;*.jpeg;*.jpe;*.jif;*.jfif;*.jfi";
constexpr char kPng[] = "PNG (*.png)|*.png";
constexpr char kPsd[] = "PSD (*.psd)|*.psd";
constexpr char kAllImages[] =
    "すべての画像|*.qri;*.tbi;*.bmp;*.jpg;*.jpeg;*.jpe;*.jif;*.jfif;*.jfi;*.png;*.psd";
constexpr char kAllFiles[] = "すべてのファイル|*.*";
constexpr char kQv5[] = "Quillorama5 イベント (*.qv5/*.jmv)|*.qv5;*.jmv";
constexpr char kQv4[] = "Quillorama4 イベント (*.qv4/*.jm4)|*.qv4;*.jm4";
constexpr char kQv3[] = "Quillorama3 イベント (*.qv3/*.jm3)|*.qv3;*.jm3";
constexpr char kQvs[] = "Quillorama2.2 イベント (*.qvs)|*.qvs";
constexpr char kTbv[] = "Quillorama1.1 イベント (*.tbv)|*.tbv";
constexpr char kAllEvents[] = "すべてのイベント|*.tbv;*.qvs;*.qv3;*.jm3;*.qv4;*.qv5;*.jm4;*.jmv";
constexpr char kPmt[] = "Quillorama ブラシ集 (*.pmt)|*.pmt";
constexpr char kPsh[] = "Quillorama ペン先集 (*.psh)|*.psh";
constexpr char kQpt[] = "Quillorama パレット (*.qpt)|*.qpt";
constexpr char kAco[] = "色見本 (*.aco)|*.aco";
constexpr char kPcs[] = "カラーセット (*.pcs/*.txt)|*.pcs;*.txt";
constexpr char kAllPalettes[] = "すべてのパレット|*.qpt;*.aco;*.pcs;*.txt";
constexpr char kQgd[] = "Quillorama グラデーション集 (*.qgd)|*.qgd";
constexpr char kQtn[] = "Quillorama トーン集 (*.qtn)|*.qtn";
constexpr char kQsk[] = "Quillorama ショートカット集 (*.qsk)|*.qsk";
constexpr char kCur[] = "カーソル (*.cur)|*.cur";

// Joins entries with '|'. For example, {"a|*.a", "b|*.b"} gives "a|*.a|b|*.b", and an empty list
// gives an empty string.
std::string Join(std::initializer_list<const char*> entries) {
  std::string s;
  for (const char* e : entries) {
    if (!s.empty()) s += '|';
    s += e;
  }
  return s;
}

// A kind is valid when it is below kOpenFilterTypeCount, which is also the size of
// GetDefaultExtension's table.
bool ValidKind(TOpenFilterType kind) { return int32_t(kind) < kOpenFilterTypeCount; }

// Only the ASCII letters A to Z are lowered. Every other byte, including those of multibyte
// characters, is kept as it is.
std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return out;
}

// Filesystem errors, such as a missing path, yield false instead of throwing.
bool RegularFileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// The installed dialog callback. It stays nullptr until InstallFileDialog sets one.
TFileDialogRunner g_runner = nullptr;

}  // namespace

// Finds the last dot in the last '/'-separated component, ignoring a dot that starts the
// component. For example, "dir/a.b/c" gives npos, "/x/.rc" gives npos, and "pic.tar.png" gives the
// dot before "png".
size_t ExtensionStart(const std::string& name) {
  const size_t slash = name.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < base || dot == base) return std::string::npos;
  return dot;
}

// Keeps everything up to and including the last '/'. For example, "a/b/c.png" gives "a/b/", and a
// name without '/' gives an empty folder.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The image and event read kinds open with a preview. Saving images, events and layer images uses
// a preview save form, and the other save kinds use a plain save. Any remaining valid kind opens
// plainly, and an invalid kind has no form.
EFileDialogForm FileDialogForm(TOpenFilterType kind) {
  switch (kind) {
    case ofAllImagesR:
    case ofGeneralImagesR:
    case ofEventsR:
      return EFileDialogForm::PreviewOpen;
    case ofAllImagesW:
    case ofGeneralImagesW:
    case ofEventsW:
    case ofLayerImagesW:
      return EFileDialogForm::PreviewSave;
    case ofPenMethodsW:
    case ofPenShapesW:
    case ofColorPalettesW:
    case ofGradientsW:
    case ofScreenTonesW:
    case ofShortCutW:
      return EFileDialogForm::Save;
    default:
      return ValidKind(kind) ? EFileDialogForm::Open : EFileDialogForm::None;
  }
}

// The save kinds are exactly those whose form is Save or PreviewSave.
bool IsSaveFilterType(TOpenFilterType kind) {
  const EFileDialogForm f = FileDialogForm(kind);
  return f == EFileDialogForm::Save || f == EFileDialogForm::PreviewSave;
}

// Read kinds list their formats and add combined entries. Write kinds list only their own formats;
// for example, saving images leaves out the .tbi entry and both combined entries.
std::string GetFilterString(TOpenFilterType kind) {
  switch (kind) {
    case ofAllImagesR:
      return Join({kQri, kTbi, kBmp, kJpeg, kPng, kPsd, kAllImages, kAllFiles});
    case ofGeneralImagesR:
    case ofGeneralImagesW:
      return Join({kBmp, kJpeg, kPng});
    case ofEventsR:
      return Join({kQv5, kQv4, kQv3, kQvs, kTbv, kAllEvents});
    case ofPenMethodsR:
    case ofPenMethodsW:
      return kPmt;
    case ofPenShapesR:
    case ofPenShapesW:
      return kPsh;
    case ofColorPalettesR:
      return Join({kQpt, kAco, kPcs, kAllPalettes});
    case ofGradientsR:
    case ofGradientsW:
      return kQgd;
    case ofScreenTonesR:
    case ofScreenTonesW:
      return kQtn;
    case ofShortCutR:
    case ofShortCutW:
      return kQsk;
    case ofAllImagesW:
      return Join({kQri, kBmp, kJpeg, kPng, kPsd});
    case ofEventsW:
      return kQv5;
    case ofColorPalettesW:
      return Join({kQpt, kAco, kPcs});
    case ofDefaultPaletteR:
      return kQpt;
    case ofLayerImagesW:
      return Join({kBmp, kPng});
    case ofCursorR:
      return kCur;
  }
  // A value outside the enumeration gets an empty filter.
  return std::string();
}

std::string GetDefaultExtension(TOpenFilterType kind) {
  // The table is indexed directly by kind, so its order must follow TOpenFilterType and it must
  // hold exactly kOpenFilterTypeCount entries.
  static constexpr std::array<const char*, kOpenFilterTypeCount> kExt = {
      "qri", "bmp", "qv4", "pmt", "psh", "qpt", "qgd", "qtn", "qsk", "qri", "bmp",
      "qv4", "pmt", "psh", "qpt", "qgd", "qtn", "qsk", "qpt", "bmp", "cur"};
  return ValidKind(kind) ? kExt[kind] : std::string();
}

// The extension is compared without regard to ASCII case and must include its dot. For example,
// ".PNG" matches the general image kinds, while "png" matches nothing.
bool IsExtensionOfFilterType(std::string_view extension, TOpenFilterType kind) {
  using L = std::span<const char* const>;
  static constexpr const char* images[] = {".qri", ".tbi",  ".bmp", ".jpg", ".jpeg", ".jpe",
                                           ".jif", ".jfif", ".jfi", ".png", ".psd"};
  static constexpr const char* general[] = {".bmp",  ".jpg", ".jpeg", ".jpe", ".jif",
                                            ".jfif", ".jfi", ".png",  ".psd"};
  // The record kinds an older program also reads; the newest kind's own
  // extensions are not among them.
  static constexpr const char* events[] = {".tbv", ".qvs", ".qv3", ".jm3", ".qv4", ".jm4"};
  static constexpr const char* palettes[] = {".qpt", ".aco", ".pcs", ".txt"};
  static constexpr const char* qv4[] = {".qv4"};
  static constexpr const char* pmt[] = {".pmt"};
  static constexpr const char* psh[] = {".psh"};
  static constexpr const char* qgd[] = {".qgd"};
  static constexpr const char* qtn[] = {".qtn"};
  static constexpr const char* qsk[] = {".qsk"};
  static constexpr const char* qpt[] = {".qpt"};
  static constexpr const char* layers[] = {".bmp", ".png"};
  static constexpr const char* cursors[] = {".cur", ".ani"};
  L accepted;
  switch (kind) {
    case ofAllImagesR: case ofAllImagesW: accepted = images; break;
    case ofGeneralImagesR: case ofGeneralImagesW: accepted = general; break;
    case ofEventsR: accepted = events; break;
    case ofEventsW: accepted = qv4; break;
    case ofPenMethodsR: case ofPenMethodsW: accepted = pmt; break;
    case ofPenShapesR: case ofPenShapesW: accepted = psh; break;
    case ofColorPalettesR: case ofColorPalettesW: accepted = palettes; break;
    case ofGradientsR: case ofGradientsW: accepted = qgd; break;
    case ofScreenTonesR: case ofScreenTonesW: accepted = qtn; break;
    case ofShortCutR: case ofShortCutW: accepted = qsk; break;
    case ofDefaultPaletteR: accepted = qpt; break;
    case ofLayerImagesW: accepted = layers; break;
    case ofCursorR: accepted = cursors; break;
    // Kinds not listed accept no extension.
    default: return false;
  }
  const std::string lower = LowerAscii(extension);
  return std::any_of(accepted.begin(), accepted.end(),
                     [&](const char* e) { return lower == e; });
}

// filterIndex is the 1-based position in the save filter. For example, index 3 when saving images
// gives ".jpg", and an out-of-range index gives "". Kinds with a single save type ignore the
// index.
std::string SaveTypeExtension(TOpenFilterType kind, int32_t filterIndex) {
  auto pick = [&](std::initializer_list<const char*> byIndex) -> std::string {
    if (filterIndex < 1 || filterIndex > int32_t(byIndex.size())) return std::string();
    return byIndex.begin()[filterIndex - 1];
  };
  switch (kind) {
    case ofAllImagesW: return pick({".qri", ".bmp", ".jpg", ".png", ".psd"});
    case ofGeneralImagesW: return pick({".bmp", ".jpg", ".png"});
    case ofEventsW: return ".qv4";
    case ofPenMethodsW: return ".pmt";
    case ofPenShapesW: return ".psh";
    case ofGradientsW: return ".qgd";
    case ofScreenTonesW: return ".qtn";
    case ofShortCutW: return ".qsk";
    case ofColorPalettesW: return pick({".qpt", ".aco", ".pcs"});
    case ofLayerImagesW: return pick({".bmp", ".png"});
    default: return std::string();
  }
}

// An empty extension strips the present one. For example, "pic.bmp" with ".png" gives "pic.png",
// and "notes" with ".png" gives "notes.png".
std::string ReplaceFileExtension(const std::string& name, const std::string& extension) {
  const size_t dot = ExtensionStart(name);
  return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}

std::string RenameForSaveType(TOpenFilterType kind, int32_t filterIndex,
                              const std::string& name) {
  // Non-save kinds get the name back untouched, folder and all. Save kinds drop the folder and
  // take the save type's extension, or lose their extension when the index picks none.
  if (!IsSaveFilterType(kind)) return name;
  const size_t slash = name.rfind('/');
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  return ReplaceFileExtension(base, SaveTypeExtension(kind, filterIndex));
}

// Returns the previous callback so that the caller can put it back.
TFileDialogRunner InstallFileDialog(TFileDialogRunner runner) {
  const TFileDialogRunner old = g_runner;
  g_runner = runner;
  return old;
}

namespace {

SFileDialogRequest MakeRequest(TOpenFilterType kind, const std::string& fileName,
                               const std::string& initialFolder, const int32_t* filterIndex) {
  SFileDialogRequest r;
  r.kind = kind;
  r.form = FileDialogForm(kind);
  r.filter = GetFilterString(kind);
  r.defaultExtension = GetDefaultExtension(kind);
  r.fileName = fileName;
  r.initialFolder = initialFolder;
  // Without a filterIndex pointer, the request keeps its own default index.
  if (filterIndex != nullptr) r.filterIndex = *filterIndex;
  r.save = IsSaveFilterType(kind);
  return r;
}

bool RunEventDialog(TOpenFilterType kind, const char* caption, std::string& path, bool& flag,
                    const std::string& initialName, std::string& initialFolder,
                    int32_t* filterIndex) {
  if (g_runner == nullptr) return false;
  // The suggested name is passed without its extension.
  SFileDialogRequest request =
      MakeRequest(kind, ReplaceFileExtension(initialName, std::string()), initialFolder,
                  filterIndex);
  request.checkCaption = caption;
  request.checked = flag;
  SFileDialogAnswer answer;
  // Unlike ExecuteFileDialog, this accepts an empty path and does not check that the file exists.
  // It also writes the check box state back along with the path.
  if (!g_runner(request, answer)) return false;
  if (filterIndex != nullptr) *filterIndex = answer.filterIndex;
  initialFolder = FolderOf(answer.path);
  path = answer.path;
  flag = answer.checked;
  return true;
}

}  // namespace

bool ExecuteFileDialog(std::string& path, TOpenFilterType kind, const std::string& initialName,
                       std::string& initialFolder, int32_t* filterIndex) {
  if (g_runner == nullptr || !ValidKind(kind)) return false;
  SFileDialogRequest request = MakeRequest(kind, initialName, initialFolder, filterIndex);
  // Before the dialog opens, a save's suggested name takes the extension of its starting filter
  // index. For example, "pic.bmp" at index 4 when saving images becomes "pic.png".
  if (request.save) {
    request.fileName =
        ReplaceFileExtension(request.fileName, SaveTypeExtension(kind, request.filterIndex));
  }
  SFileDialogAnswer answer;
  // On cancel or an empty answer, nothing is written back.
  if (!g_runner(request, answer) || answer.path.empty()) return false;
  // An open must name an existing regular file, while a save may name a new one.
  if (!request.save && !RegularFileExists(answer.path)) return false;
  if (filterIndex != nullptr) *filterIndex = answer.filterIndex;
  initialFolder = FolderOf(answer.path);
  path = answer.path;
  return true;
}

bool ExecuteOpenEventDialog(std::string& path, bool& paused, const std::string& initialName,
                            std::string& initialFolder, int32_t* filterIndex) {
  return RunEventDialog(ofEventsR, "停止状態で開く(&A)", path, paused, initialName,
                        initialFolder, filterIndex);
}

bool ExecuteSaveEventDialog(std::string& path, bool& protect, const std::string& initialName,
                            std::string& initialFolder, int32_t* filterIndex) {
  return RunEventDialog(ofEventsW, "保護付きイベント(&V)", path, protect, initialName,
                        initialFolder, filterIndex);
}

bool ExecuteFileDialogFrom(const std::string& lastPath, TOpenFilterType kind,
                           std::string& path) {
  // Splits the last path into folder and name; for example, "a/b/c.qpt" gives "a/b/" and "c.qpt".
  // The folder is a local copy, so the folder the dialog writes back is discarded.
  std::string folder = FolderOf(lastPath);
  const std::string name = lastPath.substr(folder.size());
  return ExecuteFileDialog(path, kind, name, folder);
}
