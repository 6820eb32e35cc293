/*
 * Builds a path label's caption, starred when modified, and finds where its file name starts.
 */
#include "main/ui/pathLabelText.h"

std::u16string PathLabelCaption(std::u16string_view Path, bool Modified) {
  std::u16string caption(Path);
  if (Modified) caption += u'*';
  return caption;
}

size_t PathFileNameStart(std::u16string_view Text) {
  const size_t slash = Text.find_last_of(u"/\\");
  return slash == std::u16string_view::npos ? 0 : slash + 1;
}
