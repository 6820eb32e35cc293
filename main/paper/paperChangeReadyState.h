// The callback a document tells when it becomes ready or stops being ready.
#pragma once

class TPaper;

// Told when the document's m_ready changes (sender, new value).
using TPaperChangeReadyState = void (*)(TPaper& ASender, bool AReady, void* AContext);
