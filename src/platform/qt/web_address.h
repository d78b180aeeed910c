#pragma once
// What the desktop's opener is handed for an address of the list, and where it runs.

#include <QString>

namespace lv::qt {

// The address as a browser's address bar reads it: "bank.com/login" becomes
// "http://bank.com/login", and a text with a scheme of its own stays as it is. Empty where
// the text names a local file (a path, a drive, a file: address) or no address at all.
QString WebAddress(const QString& address);

// The home folder, or the root where home is the current directory: never the folder of
// sitelist.txt, where a file named like the address could be what opens.
QString OpenerDirectory();

}  // namespace lv::qt
