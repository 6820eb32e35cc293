// Loading and saving the user's nib and brush collections: a set file by
// path or chosen in the file dialog, and the default set at start-up (the
// preset folder's "default.psh" and "default.pmt", copied there from the
// shipped sets when the program was installed, never over a user's file).
// Failures are shown once as a warning with the set's caption and code.
#pragma once

#include <string>

class CPenMethodMngr;
class CPenShapeMngr;
struct TPresetProfile;

inline constexpr char kDefaultNibSetName[] = "default.psh";
inline constexpr char kDefaultBrushSetName[] = "default.pmt";

// Reads the nib set at path (replacing the collection unless append); true
// when its code was 0.
bool LoadPenShapeMngr(CPenShapeMngr& mngr, const std::string& path, bool append);
// Writes the collection at path; true when its code was 0 (the last path
// and modified flag then changed).
bool SavePenShapeMngr(CPenShapeMngr& mngr, const std::string& path);
// The file dialog for nib sets from the folder and name of the last path,
// then LoadPenShapeMngr or SavePenShapeMngr; a cancelled dialog does nothing
// (false).
bool LoadPenShapeMngrByDialog(CPenShapeMngr& mngr, bool append);
bool SavePenShapeMngrByDialog(CPenShapeMngr& mngr);
// At start-up: profile.nibFile when it names a file, else the preset
// folder's default set. When nothing could be loaded, makeDefault with make,
// and in every such case profile.nibFile and the last path are cleared.
// Whether a set was loaded, or makeDefault's answer.
bool LoadDefaultPenShapeMngr(CPenShapeMngr& mngr, TPresetProfile& profile, bool make);

// As for nibs, for brushes. A load ends with a brush of every paint mode:
// whatever the file gave, a missing mode gets its default brush appended;
// the answer is whether every mode is there.
bool LoadPenMethodMngr(CPenMethodMngr& mngr, const std::string& path, bool append);
bool SavePenMethodMngr(CPenMethodMngr& mngr, const std::string& path);
bool LoadPenMethodMngrByDialog(CPenMethodMngr& mngr, bool append);
bool SavePenMethodMngrByDialog(CPenMethodMngr& mngr);
// profile.brushFile or the default set; with nothing loaded and make,
// makeDefault's answer. Neither profile.brushFile nor the last path is
// cleared.
bool LoadDefaultPenMethodMngr(CPenMethodMngr& mngr, TPresetProfile& profile, bool make);
