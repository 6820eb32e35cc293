// Handing a file or an address to the desktop: the file opens in the
// application the desktop associates with it, the address in the browser.
#pragma once

#include <QString>

// Opens the local file or folder; false when it does not exist or the
// desktop could not open it.
bool OpenInShell(const QString& path);
// Opens the absolute address (with a scheme) in the browser; false for an
// empty, malformed or relative address, or when the desktop could not open
// it.
bool OpenUrlInBrowser(const QString& url);
