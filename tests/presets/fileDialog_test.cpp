/*
 * Tests the file-dialog layer in two parts. The first part checks the table of dialog kinds
 * against pure functions: filter strings, default extensions, dialog forms, accepted extensions,
 * renaming for a chosen save type, and path splitting. The second part swaps in a scripted dialog
 * runner with InstallFileDialog. It then drives ExecuteFileDialog, the event dialogs and the
 * save/load-by-dialog calls of the four preset sets through it. Each test queues answers with Pick
 * or Cancel before a call. Each call records its request, so Asked(i) reads the i-th request made
 * in the current test, counting cancelled ones too.
 */
#include "main/presets/fileDialog.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "main/brush/gradMngr.h"
#include "main/brush/penMethod.h"
#include "main/brush/penShape.h"
#include "main/brush/toneMngr.h"
#include "main/presets/gradSetFile.h"
#include "main/presets/penPresets.h"
#include "main/presets/presetProfile.h"
#include "main/presets/toneSetFile.h"
#include "main/raster/utfText.h"
#include "support/fileTestDir.h"

namespace {

// One expected row per dialog kind: the dialog form, the default extension without its dot, and
// the full filter string.
struct KindRow {
  TOpenFilterType kind;
  EFileDialogForm form;
  const char* ext;
  const char* filter;
};

// Each filter string is a run of "caption|patterns" pairs joined by '|'. Filter indexes count
// these pairs from 1, so in this string index 1 is *.qri and index 8 is all files.
constexpr char kImages[] =
    "Quillorama (*.qri)|*.qri|Quillorama1.1 (*.tbi)|*.tbi|BMP (*.bmp)|*.bmp|"
    "JPEG (*.jpg;*.jpeg;*.jpe;*.jif;*.jfif;*.jfi)|*.jpg;*.jpeg;*.jpe;*.jif;*.jfif;*.jfi|"
    "PNG (*.png)|*.png|PSD (*.psd)|*.psd|"
    "すべての画像|*.qri;*.tbi;*.bmp;*.jpg;*.jpeg;*.jpe;*.jif;*.jfif;*.jfi;*.png;*.psd|"
    "すべてのファイル|*.*";
// Shared by the read and the write general-image kinds, whose filters are identical.
constexpr char kGeneral[] =
    "BMP (*.bmp)|*.bmp|"
    "JPEG (*.jpg;*.jpeg;*.jpe;*.jif;*.jfif;*.jfi)|*.jpg;*.jpeg;*.jpe;*.jif;*.jfif;*.jfi|"
    "PNG (*.png)|*.png";
constexpr char kEvents[] =
    "Quillorama5 イベント (*.qv5/*.jmv)|*.qv5;*.jmv|"
    "Quillorama4 イベント (*.qv4/*.jm4)|*.qv4;*.jm4|"
    "Quillorama3 イベント (*.qv3/*.jm3)|*.qv3;*.jm3|"
    "Quillorama2.2 イベント (*.qvs)|*.qvs|Quillorama1.1 イベント (*.tbv)|*.tbv|"
    "すべてのイベント|*.tbv;*.qvs;*.qv3;*.jm3;*.qv4;*.qv5;*.jm4;*.jmv";
// The three palette types without the closing "all palettes" entry, as the write kind shows them.
constexpr char kPalettes3[] =
    "Quillorama パレット (*.qpt)|*.qpt|色見本 (*.aco)|*.aco|"
    "カラーセット (*.pcs/*.txt)|*.pcs;*.txt";

using F = EFileDialogForm;
// Rows must stay in the enum's order. The first test checks int(row.kind) == i, so a row inserted
// out of place fails every later row.
const KindRow kKinds[] = {
    {ofAllImagesR, F::PreviewOpen, "qri", kImages},
    {ofGeneralImagesR, F::PreviewOpen, "bmp", kGeneral},
    {ofEventsR, F::PreviewOpen, "qv4", kEvents},
    {ofPenMethodsR, F::Open, "pmt", "Quillorama ブラシ集 (*.pmt)|*.pmt"},
    {ofPenShapesR, F::Open, "psh", "Quillorama ペン先集 (*.psh)|*.psh"},
    {ofColorPalettesR, F::Open, "qpt",
     "Quillorama パレット (*.qpt)|*.qpt|色見本 (*.aco)|*.aco|"
     "カラーセット (*.pcs/*.txt)|*.pcs;*.txt|すべてのパレット|*.qpt;*.aco;*.pcs;*.txt"},
    {ofGradientsR, F::Open, "qgd", "Quillorama グラデーション集 (*.qgd)|*.qgd"},
    {ofScreenTonesR, F::Open, "qtn", "Quillorama トーン集 (*.qtn)|*.qtn"},
    {ofShortCutR, F::Open, "qsk", "Quillorama ショートカット集 (*.qsk)|*.qsk"},
    {ofAllImagesW, F::PreviewSave, "qri",
     "Quillorama (*.qri)|*.qri|BMP (*.bmp)|*.bmp|"
     "JPEG (*.jpg;*.jpeg;*.jpe;*.jif;*.jfif;*.jfi)|*.jpg;*.jpeg;*.jpe;*.jif;*.jfif;*.jfi|"
     "PNG (*.png)|*.png|PSD (*.psd)|*.psd"},
    {ofGeneralImagesW, F::PreviewSave, "bmp", kGeneral},
    {ofEventsW, F::PreviewSave, "qv4", "Quillorama5 イベント (*.qv5/*.jmv)|*.qv5;*.jmv"},
    {ofPenMethodsW, F::Save, "pmt", "Quillorama ブラシ集 (*.pmt)|*.pmt"},
    {ofPenShapesW, F::Save, "psh", "Quillorama ペン先集 (*.psh)|*.psh"},
    {ofColorPalettesW, F::Save, "qpt", kPalettes3},
    {ofGradientsW, F::Save, "qgd", "Quillorama グラデーション集 (*.qgd)|*.qgd"},
    {ofScreenTonesW, F::Save, "qtn", "Quillorama トーン集 (*.qtn)|*.qtn"},
    {ofShortCutW, F::Save, "qsk", "Quillorama ショートカット集 (*.qsk)|*.qsk"},
    {ofDefaultPaletteR, F::Open, "qpt", "Quillorama パレット (*.qpt)|*.qpt"},
    {ofLayerImagesW, F::PreviewSave, "bmp", "BMP (*.bmp)|*.bmp|PNG (*.png)|*.png"},
    {ofCursorR, F::Open, "cur", "カーソル (*.cur)|*.cur"},
};

TEST(FileDialogKinds, FilterListDefaultExtensionAndFormOfEveryKind) {
  // The table must cover every kind up to kOpenFilterTypeCount, so a new kind cannot go unchecked.
  ASSERT_EQ(std::size(kKinds), size_t(kOpenFilterTypeCount));
  for (size_t i = 0; i < std::size(kKinds); ++i) {
    const KindRow& row = kKinds[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(int(row.kind), int(i));
    EXPECT_EQ(GetFilterString(row.kind), row.filter);
    EXPECT_EQ(GetDefaultExtension(row.kind), row.ext);
    EXPECT_EQ(FileDialogForm(row.kind), row.form);
    // A kind counts as a save kind exactly when its form is Save or PreviewSave.
    EXPECT_EQ(IsSaveFilterType(row.kind), row.form == F::Save || row.form == F::PreviewSave);
    // The default extension is always one the kind takes.
    EXPECT_TRUE(IsExtensionOfFilterType(std::string(".") + row.ext, row.kind));
  }
  // Numbers past the last kind, including 21 right after it, get empty strings, form None and no
  // save flag, rather than reading past the table.
  for (int k : {21, 22, 255}) {
    const auto kind = TOpenFilterType(k);
    EXPECT_EQ(GetFilterString(kind), "");
    EXPECT_EQ(GetDefaultExtension(kind), "");
    EXPECT_EQ(FileDialogForm(kind), F::None);
    EXPECT_FALSE(IsSaveFilterType(kind));
  }
}

// Acceptance is case-insensitive and needs the leading dot ("png" and "" fail). It is not read
// from the filter string alone: ".psd" passes for ofGeneralImagesW, whose filter lists no psd, and
// ".ani" passes for the cursor kind.
TEST(FileDialogKinds, ExtensionsOfFilterTypes) {
  struct Row {
    const char* ext;
    TOpenFilterType kind;
    bool accepted;
  } const rows[] = {
      {".PNG", ofLayerImagesW, true},     {".psd", ofLayerImagesW, false},
      {".bmp", ofLayerImagesW, true},     {".Qri", ofAllImagesR, true},
      {".tbi", ofAllImagesW, true},       {".jfif", ofGeneralImagesR, true},
      {".psd", ofGeneralImagesW, true},   {".qri", ofGeneralImagesR, false},
      {".jm4", ofEventsR, true},          {".qv5", ofEventsR, false},
      {".jmv", ofEventsR, false},         {".tbv", ofEventsR, true},
      {".qv4", ofEventsW, true},          {".qv3", ofEventsW, false},
      {".pmt", ofPenMethodsW, true},      {".psh", ofPenMethodsR, false},
      {".psh", ofPenShapesR, true},       {".TXT", ofColorPalettesW, true},
      {".aco", ofColorPalettesR, true},   {".aco", ofDefaultPaletteR, false},
      {".qgd", ofGradientsR, true},       {".qtn", ofScreenTonesW, true},
      {".qsk", ofShortCutR, true},        {".ani", ofCursorR, true},
      {"png", ofLayerImagesW, false},     {"", ofAllImagesR, false},
      {".png", TOpenFilterType(21), false}, {".qri", TOpenFilterType(200), false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(IsExtensionOfFilterType(r.ext, r.kind), r.accepted)
        << r.ext << " kind " << int(r.kind);
  }
}

// The index chooses a type, counted from 1, and the name takes that type's first pattern. For
// example, ofAllImagesW index 3 is JPEG, giving "pic.jpg". Index 0 or an index past the last type
// strips the extension. The folder is dropped from the result, and open kinds return the name
// unchanged.
TEST(FileDialogKinds, SaveTypeRenamesTheExtension) {
  struct Row {
    TOpenFilterType kind;
    int32_t index;
    const char* name;
    const char* renamed;
  } const rows[] = {
      {ofAllImagesW, 1, "pic.png", "pic.qri"},
      {ofAllImagesW, 3, "/home/u/pic.qri", "pic.jpg"},
      {ofAllImagesW, 5, "pic", "pic.psd"},
      {ofAllImagesW, 6, "pic.png", "pic"},  // no type there: no extension
      {ofAllImagesW, 0, "pic.png", "pic"},
      {ofGeneralImagesW, 2, "a.b.bmp", "a.b.jpg"},
      {ofEventsW, 7, "rec.qv5", "rec.qv4"},
      {ofPenMethodsW, 1, "set", "set.pmt"},
      {ofPenShapesW, 3, "set.pmt", "set.psh"},
      {ofColorPalettesW, 3, "p.qpt", "p.pcs"},
      {ofColorPalettesW, 4, "p.qpt", "p"},
      {ofGradientsW, 1, "g.x", "g.qgd"},
      {ofScreenTonesW, 1, "dir.d/t", "t.qtn"},  // a dot in the folder is not the name's
      {ofShortCutW, 1, "k.qsk", "k.qsk"},
      {ofLayerImagesW, 2, "l.bmp", "l.png"},
      {ofAllImagesR, 3, "keep.png", "keep.png"},  // open kinds keep the name
      {ofCursorR, 1, "c.ani", "c.ani"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(RenameForSaveType(r.kind, r.index, r.name), r.renamed)
        << int(r.kind) << " " << r.index << " " << r.name;
  }
  // A name whose only dot is its first character has no extension, so the new one is appended
  // rather than replacing anything.
  EXPECT_EQ(ReplaceFileExtension(".hidden", ".qri"), ".hidden.qri");
  // ExtensionStart gives the offset of the extension's dot, or npos when there is none. A dot
  // inside the folder or at the start of the file name does not count. A trailing dot does:
  // "/x/set." gives 6. FolderOf keeps the trailing slash and is empty when the path has none.
  const struct {
    const char* path;
    size_t extension;
    const char* folder;
  } paths[] = {
      {"/x/set.pmt", 6, "/x/"},   {"/x/.pmt", std::string::npos, "/x/"},
      {".pmt", std::string::npos, ""}, {"/x.d/set", std::string::npos, "/x.d/"},
      {"a.b.c", 3, ""},           {"/x/set.", 6, "/x/"},
  };
  for (const auto& p : paths) {
    EXPECT_EQ(ExtensionStart(p.path), p.extension) << p.path;
    EXPECT_EQ(FolderOf(p.path), p.folder) << p.path;
  }
}

// A dialog double: records each request and answers from a list.
struct ScriptedFileDialog {
  // One scripted answer; confirm false plays a cancelled dialog.
  struct Step {
    bool confirm;
    std::string path;
    int32_t filterIndex;
    bool checked;
  };
  // Static so that Run, passed as a plain function pointer, can reach them. The fixture's SetUp
  // clears them so no test sees another's queue or requests.
  static inline std::deque<Step> steps;
  static inline std::vector<SFileDialogRequest> asked;
  // Records the request before anything else, so even a refused call appears in asked. An empty
  // queue answers like a cancel.
  static bool Run(const SFileDialogRequest& request, SFileDialogAnswer& answer) {
    asked.push_back(request);
    if (steps.empty()) return false;
    const Step s = steps.front();
    steps.pop_front();
    if (!s.confirm) return false;
    answer.path = s.path;
    answer.filterIndex = s.filterIndex;
    answer.checked = s.checked;
    return true;
  }
};

// Installs the scripted runner per test and puts the previous runner back in TearDown, whatever it
// was.
class FileDialogCalls : public testsupport::CFileTestDir {
 protected:
  void SetUp() override {
    CFileTestDir::SetUp();
    ScriptedFileDialog::steps.clear();
    ScriptedFileDialog::asked.clear();
    old_ = InstallFileDialog(&ScriptedFileDialog::Run);
  }
  void TearDown() override {
    InstallFileDialog(old_);
    CFileTestDir::TearDown();
  }
  // The default index 1 picks the first type of the filter.
  static void Pick(const std::string& path, int32_t index = 1, bool checked = false) {
    ScriptedFileDialog::steps.push_back({true, path, index, checked});
  }
  static void Cancel() { ScriptedFileDialog::steps.push_back({false, "", 0, false}); }
  static const SFileDialogRequest& Asked(size_t i) { return ScriptedFileDialog::asked.at(i); }
  // The folder handed back after a successful pick is the picked file's folder, with its trailing
  // slash.
  std::string Dir() const { return dir_.string() + "/"; }

 private:
  TFileDialogRunner old_ = nullptr;
};

TEST_F(FileDialogCalls, SaveKindShowsTheTypesExtensionAndHandsBackThePath) {
  Pick(Path("out.jpg"), 3);
  std::string path = "old", folder = "/start/";
  // With index 0 the offered "pic.png" is shown as "pic". On success, index receives the answer's
  // filter index, here 3.
  int32_t index = 0;  // no type: the name loses its extension
  ASSERT_TRUE(ExecuteFileDialog(path, ofAllImagesW, "pic.png", folder, &index));
  const SFileDialogRequest& r = Asked(0);
  EXPECT_EQ(r.fileName, "pic");
  EXPECT_EQ(r.initialFolder, "/start/");
  EXPECT_EQ(r.filter, GetFilterString(ofAllImagesW));
  EXPECT_EQ(r.defaultExtension, "qri");
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.form, F::PreviewSave);
  EXPECT_EQ(path, Path("out.jpg"));
  EXPECT_EQ(folder, Dir());
  EXPECT_EQ(index, 3);

  // Without a filter index the first type's extension is shown; a file that
  // does not exist yet is fine for a save.
  Pick(Path("new.qri"));
  // No index pointer means type 1, so ofAllImagesW shows "pic.qri".
  ASSERT_TRUE(ExecuteFileDialog(path, ofAllImagesW, "pic.png", folder));
  EXPECT_EQ(Asked(1).fileName, "pic.qri");
  EXPECT_EQ(Asked(1).filterIndex, 1);
}

// For an open kind, the picked path must name an existing regular file. Each failure leaves path,
// folder and index exactly as they were.
TEST_F(FileDialogCalls, OpenKindNeedsAnExistingFileAndCancelChangesNothing) {
  std::string path = "keep", folder = "f/";
  int32_t index = 2;
  Cancel();
  EXPECT_FALSE(ExecuteFileDialog(path, ofAllImagesR, "a.png", folder, &index));
  Pick(Path("missing.png"), 5);
  EXPECT_FALSE(ExecuteFileDialog(path, ofAllImagesR, "a.png", folder, &index));
  std::filesystem::create_directories(dir_ / "sub.png");
  Pick(Path("sub.png"), 5);  // a folder is no file
  EXPECT_FALSE(ExecuteFileDialog(path, ofAllImagesR, "a.png", folder, &index));
  // An empty path fails even for a save kind, which does not otherwise need the file to exist.
  Pick("", 5);
  EXPECT_FALSE(ExecuteFileDialog(path, ofShortCutW, "k", folder, &index));
  EXPECT_EQ(path, "keep");
  EXPECT_EQ(folder, "f/");
  EXPECT_EQ(index, 2);
  // The open kind's name is shown as given, at the given type.
  EXPECT_EQ(Asked(0).fileName, "a.png");
  EXPECT_EQ(Asked(0).filterIndex, 2);
  EXPECT_FALSE(Asked(0).save);

  testsupport::WriteFile(dir_ / "there.png", {1, 2, 3});
  Pick(Path("there.png"), 5);
  ASSERT_TRUE(ExecuteFileDialog(path, ofAllImagesR, "a.png", folder, &index));
  EXPECT_EQ(path, Path("there.png"));
  EXPECT_EQ(folder, Dir());
  EXPECT_EQ(index, 5);

  // A kind above 20 shows nothing.
  const size_t shown = ScriptedFileDialog::asked.size();
  // Kind 21 fails before the runner is called, so no request is recorded.
  EXPECT_FALSE(ExecuteFileDialog(path, TOpenFilterType(21), "a.png", folder, &index));
  EXPECT_EQ(ScriptedFileDialog::asked.size(), shown);
}

// The open-event dialog skips the existence check. Both event dialogs return the check box through
// their bool argument, and neither renames the name to the chosen type.
TEST_F(FileDialogCalls, EventDialogsHandBackTheirCheckBox) {
  std::string path, folder;
  bool paused = false;
  Pick(Path("nowhere.qv5"), 2, true);  // no existence test
  ASSERT_TRUE(ExecuteOpenEventDialog(path, paused, "rec.qv5", folder));
  EXPECT_TRUE(paused);
  EXPECT_EQ(path, Path("nowhere.qv5"));
  EXPECT_EQ(folder, Dir());
  EXPECT_EQ(Asked(0).checkCaption, "停止状態で開く(&A)");
  EXPECT_EQ(Asked(0).fileName, "rec");
  EXPECT_EQ(Asked(0).kind, ofEventsR);

  bool protect = true;
  Pick(Path("out.qv4"), 1, false);
  ASSERT_TRUE(ExecuteSaveEventDialog(path, protect, "rec.qv5", folder));
  EXPECT_FALSE(protect);
  EXPECT_EQ(Asked(1).checkCaption, "保護付きイベント(&V)");
  EXPECT_EQ(Asked(1).fileName, "rec");  // no renaming to the type
  EXPECT_TRUE(Asked(1).save);

  // A cancel leaves the check-box flag and the earlier path untouched.
  Cancel();
  protect = true;
  EXPECT_FALSE(ExecuteSaveEventDialog(path, protect, "x", folder));
  EXPECT_TRUE(protect);
  EXPECT_EQ(path, Path("out.qv4"));
}

// The four sets save through the dialog to the chosen file and load back
// from it; the dialog starts at the set's last file.
TEST_F(FileDialogCalls, TheFourSetsSaveAndLoadThroughTheDialog) {
  // Supplies the gradation attributes that both gradient managers and LoadGradMngrByDialog share.
  TPresetProfile profile;

  CPenShapeMngr nibs;
  ASSERT_TRUE(nibs.makeDefault());
  Pick(Path("n.psh"));
  ASSERT_TRUE(SavePenShapeMngrByDialog(nibs));
  EXPECT_EQ(Asked(0).kind, ofPenShapesW);
  CPenShapeMngr nibs2;
  Pick(Path("n.psh"));
  ASSERT_TRUE(LoadPenShapeMngrByDialog(nibs2, false));
  EXPECT_EQ(Asked(1).kind, ofPenShapesR);
  EXPECT_EQ(nibs2.count(), nibs.count());
  // The nib manager keeps its last path as UTF-16, hence the conversion before comparing.
  EXPECT_EQ(Utf16ToUtf8(nibs2.getLastPath()), Path("n.psh"));
  // The next dialog starts at the last file.
  Cancel();
  EXPECT_FALSE(LoadPenShapeMngrByDialog(nibs2, false));
  EXPECT_EQ(Asked(2).initialFolder, Dir());
  EXPECT_EQ(Asked(2).fileName, "n.psh");

  CPenMethodMngr brushes;
  ASSERT_TRUE(brushes.makeDefault());
  Pick(Path("b.pmt"));
  ASSERT_TRUE(SavePenMethodMngrByDialog(brushes));
  EXPECT_EQ(Asked(3).kind, ofPenMethodsW);
  CPenMethodMngr brushes2;
  Pick(Path("b.pmt"));
  ASSERT_TRUE(LoadPenMethodMngrByDialog(brushes2, false));
  EXPECT_EQ(Asked(4).kind, ofPenMethodsR);
  EXPECT_EQ(brushes2.count(), brushes.count());

  CToneMngr tones;
  ASSERT_TRUE(tones.makeDefault());
  Pick(Path("t.qtn"));
  ASSERT_TRUE(SaveToneMngrByDialog(tones));
  EXPECT_EQ(Asked(5).kind, ofScreenTonesW);
  CToneMngr tones2;
  Pick(Path("t.qtn"));
  ASSERT_TRUE(LoadToneMngrByDialog(tones2, false));
  EXPECT_EQ(Asked(6).kind, ofScreenTonesR);
  EXPECT_EQ(tones2.count(), tones.count());
  EXPECT_EQ(tones2.getLastPath(), Path("t.qtn"));

  CGradMngr grads(false, &profile.gradAttr);
  ASSERT_TRUE(grads.makeDefault());
  Pick(Path("g.qgd"));
  ASSERT_TRUE(SaveGradMngrByDialog(grads));
  EXPECT_EQ(Asked(7).kind, ofGradientsW);
  CGradMngr grads2(false, &profile.gradAttr);
  Pick(Path("g.qgd"));
  ASSERT_TRUE(LoadGradMngrByDialog(grads2, false, profile));
  EXPECT_EQ(Asked(8).kind, ofGradientsR);
  EXPECT_EQ(grads2.count(), grads.count());
  EXPECT_EQ(grads2.getLastPath(), Path("g.qgd"));

  // A cancelled dialog leaves a collection as it was.
  Cancel();
  EXPECT_FALSE(LoadGradMngrByDialog(grads2, false, profile));
  Cancel();
  EXPECT_FALSE(SaveToneMngrByDialog(tones2));
  EXPECT_EQ(grads2.count(), grads.count());
}

}  // namespace
