/*
 * Hands a local file or an absolute address to the desktop's default handler.
 */
#include "gui/forms/shellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool OpenInShell(const QString& path) {
  if (path.isEmpty() || !QFileInfo::exists(path)) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool OpenUrlInBrowser(const QString& url) {
  // StrictMode refuses malformed input instead of correcting it, so isValid catches it.
  const QUrl address(url, QUrl::StrictMode);
  if (url.isEmpty() || !address.isValid() || address.isRelative()) return false;
  return QDesktopServices::openUrl(address);
}
