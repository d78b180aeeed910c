#pragma once
// The user's own folder for what the program must keep between runs outside the list's folder:
// the journal of a save that writes over the list where no file may be made beside it.

#include <string>
#include <system_error>

namespace lv::os {

// The folder, made where it is missing, as a prefix that ends in a separator:
// $XDG_STATE_HOME/lockvane (else
// ~/.local/state/lockvane), %LOCALAPPDATA%\Lockvane on Windows. It must be this user's alone:
// a folder that others may write, or that is a link, is refused.
std::string MakeStateFolder(std::error_code& ec);
// The same folder's path, made or not, as the same prefix; empty where there is no home to put
// it in.
std::string StateFolder();

namespace native {
// Each half's: makes folder (a prefix) where missing, and checks that it is this user's own.
void MakeOwnFolder(const std::string& folder, std::error_code& ec);
}  // namespace native

}  // namespace lv::os
