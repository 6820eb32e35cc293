// The program's one entry point for choosing a file: the kinds of file, their
// filter lists and default extensions, and the dialog run for a kind. The
// dialog itself belongs to the application shell's windows, which install it
// when they start; without an installation every call answers cancelled
// (render runs, headless tests).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The kinds of file a dialog is run for, in their stored order: R chooses a
// file to read, W a name to write.
enum TOpenFilterType : uint8_t {
  ofAllImagesR,
  ofGeneralImagesR,
  ofEventsR,
  ofPenMethodsR,
  ofPenShapesR,
  ofColorPalettesR,
  ofGradientsR,
  ofScreenTonesR,
  ofShortCutR,
  ofAllImagesW,
  ofGeneralImagesW,
  ofEventsW,
  ofPenMethodsW,
  ofPenShapesW,
  ofColorPalettesW,
  ofGradientsW,
  ofScreenTonesW,
  ofShortCutW,
  ofDefaultPaletteR,
  ofLayerImagesW,
  ofCursorR,
};
inline constexpr int32_t kOpenFilterTypeCount = 21;

// The dialog a kind runs in.
enum class EFileDialogForm : uint8_t { None, Open, Save, PreviewOpen, PreviewSave };
[[nodiscard]] EFileDialogForm FileDialogForm(TOpenFilterType kind);
// Whether the kind chooses a name to write.
[[nodiscard]] bool IsSaveFilterType(TOpenFilterType kind);

// The filter list of a kind: descriptions and pattern lists ("*.a;*.b")
// alternating, joined by '|'; empty for a kind above 20.
[[nodiscard]] std::string GetFilterString(TOpenFilterType kind);
// The default extension without its dot; empty above 20.
[[nodiscard]] std::string GetDefaultExtension(TOpenFilterType kind);
// Whether extension (with its dot, any case) is one the kind takes.
[[nodiscard]] bool IsExtensionOfFilterType(std::string_view extension, TOpenFilterType kind);
// The extension (with its dot) a save kind gives the file name for the
// 1-based filter index; empty for an open kind or an index without one.
[[nodiscard]] std::string SaveTypeExtension(TOpenFilterType kind, int32_t filterIndex);
// Where the extension of a path's file name starts (its dot), npos when it
// has none: a dot in a folder name, or at the start of the file name
// (".pmt", a hidden file), starts no extension.
[[nodiscard]] size_t ExtensionStart(const std::string& name);
// The folder of a path with its trailing '/'; empty for a bare name.
[[nodiscard]] std::string FolderOf(const std::string& path);
// name with the extension of its file name replaced by extension, or removed
// when extension is empty.
[[nodiscard]] std::string ReplaceFileExtension(const std::string& name,
                                               const std::string& extension);
// The file name a save dialog shows after its type changed to filterIndex:
// the name without its folder, with the type's extension (or none). An open
// kind leaves name as it is.
[[nodiscard]] std::string RenameForSaveType(TOpenFilterType kind, int32_t filterIndex,
                                            const std::string& name);

// What the installed dialog is asked to show, and what it gives back.
struct SFileDialogRequest {
  TOpenFilterType kind = ofAllImagesR;
  EFileDialogForm form = EFileDialogForm::None;
  std::string filter;            // GetFilterString
  std::string defaultExtension;  // without its dot
  std::string fileName;          // the name shown first
  std::string initialFolder;     // empty: the dialog's own choice
  int32_t filterIndex = 1;       // 1-based
  bool save = false;             // overwrite prompt; else the file must exist
  // The event dialogs' check box: its caption (none when empty) and state.
  std::string checkCaption;
  bool checked = false;
};
struct SFileDialogAnswer {
  std::string path;
  int32_t filterIndex = 1;
  bool checked = false;
};
// The shell's dialog: true when the user confirmed a path.
using TFileDialogRunner = bool (*)(const SFileDialogRequest& request, SFileDialogAnswer& answer);
// Installs the dialog (nullptr removes it); returns the one it replaces.
TFileDialogRunner InstallFileDialog(TFileDialogRunner runner);

// Runs the dialog of kind, showing initialName (a save kind with the
// extension of its type) in initialFolder (empty for none) at filterIndex
// when given. True when the user confirmed a path and, for an open kind, the
// file exists: then path is the chosen file, initialFolder its folder with a
// trailing '/' and filterIndex the final type. Otherwise (a kind above 20,
// no dialog installed, cancelled) false and nothing changes.
[[nodiscard]] bool ExecuteFileDialog(std::string& path, TOpenFilterType kind,
                                     const std::string& initialName, std::string& initialFolder,
                                     int32_t* filterIndex = nullptr);
// The event record dialogs with their check box ("停止状態で開く(&A)" to
// open paused, "保護付きイベント(&V)" to save protected), the name shown
// without its extension. True when confirmed: path, the flag, initialFolder
// and filterIndex are then written back (no existence test, no renaming).
[[nodiscard]] bool ExecuteOpenEventDialog(std::string& path, bool& paused,
                                          const std::string& initialName,
                                          std::string& initialFolder,
                                          int32_t* filterIndex = nullptr);
[[nodiscard]] bool ExecuteSaveEventDialog(std::string& path, bool& protect,
                                          const std::string& initialName,
                                          std::string& initialFolder,
                                          int32_t* filterIndex = nullptr);

// ExecuteFileDialog started from the folder and name of lastPath (a set's
// last loaded or saved file); true with the chosen path.
[[nodiscard]] bool ExecuteFileDialogFrom(const std::string& lastPath, TOpenFilterType kind,
                                         std::string& path);
