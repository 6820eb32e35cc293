// What the window asks of the document's rulers before it draws, edits or
// snaps to one.
#pragma once

class TPaper;
class TRulerData;

// The document's active ruler, or nullptr (no document, no ruler manager,
// no active ruler).
[[nodiscard]] TRulerData* activeRulerOf(const TPaper* APaper);
// The document has at least one ruler, an active one, and that one is
// visible.
[[nodiscard]] bool canUseRuler(const TPaper* APaper);
// The active ruler's visibility; false without one.
[[nodiscard]] bool isShowRuler(const TPaper* APaper);
