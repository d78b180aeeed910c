#pragma once
// The window's texts, exactly as the user sees them. The dialogs' texts are macros, which the
// resource script reads too (res/dialogs.h); the rest are constants of the C++ code.

#include "resource.h"

#define LV_TEXT_MAIN_URL_LABEL "URL:"
#define LV_TEXT_MAIN_USER_NAME_LABEL "User Name:"
#define LV_TEXT_MAIN_PASSWORD_LABEL "Password:"
#define LV_TEXT_MAIN_ADD "&Add"
#define LV_TEXT_MAIN_FIND_URL "&Find URL"
#define LV_TEXT_MAIN_EDIT_LABEL "Edit"
#define LV_TEXT_MAIN_DELETE_LABEL "Del"
#define LV_TEXT_MAIN_COPY_USER_NAME "U&ser Name => clipboard"
#define LV_TEXT_MAIN_OPEN_URL "&Open URL && Password => clipboard"
#define LV_TEXT_MAIN_EXIT "E&xit"
#define LV_TEXT_MAIN_LIST_HEADING "Select URL to edit URL, User Name and Password:"
#define LV_TEXT_MAIN_SHOW_PASSWORD "Sho&w password"

#define LV_TEXT_ABOUT_CAPTION "About Lockvane"
#define LV_TEXT_ABOUT_VERSION "Lockvane Version " LV_VERSION
#define LV_TEXT_ABOUT_OK "OK"
#define LV_TEXT_ABOUT_MAKER_PAGE "Freeware from " LV_MAKER_NAME
#define LV_TEXT_ABOUT                                                                       \
    "This is simple password manager. All data keep in sitelist.txt file not in code. Use " \
    "another program to keep passwords of very important data."
#define LV_TEXT_ABOUT_MENU "&About Lockvane..." /* string IDS_ABOUTBOX */

#ifndef RC_INVOKED

namespace lv {

inline constexpr char kUrlHint[] =
    "Type here URL to add/edit it (type fragment to find URL). You can add comments after URL "
    "and space symbol.";
inline constexpr char kUserNameHint[] = "Type here User Name to edit it";
inline constexpr char kPasswordHint[] = "Type here Password to edit it";
inline constexpr char kNoUserName[] = "nonamed_user";
inline constexpr char kNoPassword[] = "no_password";

inline constexpr char kAboutText[] = LV_TEXT_ABOUT;
inline constexpr char kAboutMenuText[] = LV_TEXT_ABOUT_MENU;

inline constexpr char kAttention[] = "Attention!";
inline constexpr char kHelpCaption[] = "Help";
inline constexpr char kAddHintRefused[] = "You try add help string! Why?";
inline constexpr char kAddEmptyRefused[] = "It is impossible to add empty string!";
inline constexpr char kEditRefused[] =
    "Select URL in List Box and then edit it in bottom URL field";
inline constexpr char kDeleteRefused[] =
    "Select URL in List Box and then press Delete little button";

// The clipboard's failures, in application boxes.
inline constexpr char kClipboardOpenFailed[] = "Error Open";
inline constexpr char kClipboardEmptyFailed[] = "Error Empty";
inline constexpr char kClipboardCloseFailed[] = "Error Close";

// The fields as kUnstorableText names them.
inline constexpr char kUrlFieldName[] = "URL";
inline constexpr char kUserNameFieldName[] = "User Name";
inline constexpr char kPasswordFieldName[] = "Password";

// Texts of our own, where the program protects what the file holds.
inline constexpr char kUnstorableText[] =
    "The %1 cannot hold a line break, a NUL character or a Ctrl+Z character (0x1A): sitelist.txt "
    "could not keep it. Nothing was changed.";
inline constexpr char kLoadFailedAtExit[] =
    "%1 could not be read when the program started, so it is left as it was. The changes "
    "made since then are not saved.";
// The questions before a save that would lose something; each ends with kSaveAnywayAnswers.
inline constexpr char kAskDropUnread[] =
    "%1 holds records after an empty line or an end-of-file mark, which were not loaded. Saving "
    "now removes them from the file.";
inline constexpr char kAskOverwriteChanged[] =
    "%1 has changed on disk since it was loaded, perhaps by another copy of the program. Saving "
    "now replaces those changes with this list.";
inline constexpr char kSaveAnywayAnswers[] =
    "\n\nYes: save anyway.\nNo: close without saving; the file stays as it is.\nCancel: go back "
    "to the window.";
// The exit's merge with the list that the file holds now: one of the first two, then what the
// merge did, then the answers.
inline constexpr char kMergedChangedFile[] =
    "%1 has changed on disk since it was loaded, perhaps by another copy of the program. The "
    "changes made in this window have been merged into the list that it holds now.";
inline constexpr char kMergedUnreadFile[] =
    "%1 could not be read when the program started, but it can be read now. The changes made in "
    "this window have been merged into the list that it holds.";
inline constexpr char kMergeCounts[] =
    "\n\nThis window added %1, changed %2 and removed %3 entries.\nChanged on both sides, kept as "
    "two rows (this window's version is marked \"conflict\"): %4.\nDeleted on one side and "
    "changed on the other, kept as changed: %5.";
inline constexpr char kMergeAnswers[] =
    "\n\nYes: save the merged list.\nNo: close without saving; the file stays as it is and this "
    "window's changes are lost.\nCancel: go back to the window, which shows the merged list.";

// Texts of our own, where the save keeps the file whole wherever it is kept.
inline constexpr char kAskCutText[] =
    "%1 holds a NUL character, which this program cannot keep: saving now cuts each line that "
    "holds one at that character.";
inline constexpr char kAskPartNames[] =
    "%1 has more than one name (a hard link). Saving writes the new list under this name only; "
    "the file's other names keep the old list.";
inline constexpr char kAskPartNamesInPlace[] =
    "%1 has more than one name (a hard link). No new file can take its place here, so saving "
    "writes the new list to the file itself: all of its names get the new list, and none keeps "
    "the old one.";
// Addresses with more than one account: one, or how many and the first few (%3).
inline constexpr char kAskTwoAccounts[] =
    "%1 holds more than one account for the address \"%2\", but the list shows only the later "
    "one. Saving now keeps the earlier account too, in a row of its own: the address followed "
    "by a blank and a conflict mark, which Open URL leaves out.";
inline constexpr char kAskTwoAccountsMany[] =
    "%1 holds more than one account for each of %2 addresses (%3), but the list shows only the "
    "later account of each. Saving now keeps the earlier accounts too, each in a row of its "
    "own: its address followed by a blank and a conflict mark, which Open URL leaves out.";
inline constexpr char kAskReadOnlyVolume[] =
    "%1 is on a read-only disk or share, so the changes made to the list cannot be saved "
    "there.\n\nYes: close without saving; the changes are lost and the file stays as it is.\nNo: "
    "go back to the window.";
inline constexpr char kSavedNotSynced[] =
    "The list was saved to %1, but the system did not confirm that it has reached the disk. If "
    "the computer loses power soon, the file may still hold the previous list.";
// What the start mended of a save that was cut short.
inline constexpr char kPutBackAtStart[] =
    "The last save of %1 was interrupted, so the list has been put back as it was before that "
    "save.";
inline constexpr char kLeftoverPutInPlace[] =
    "%1 was missing, but its last save had left a whole copy of the list beside it, so that copy "
    "has been put in its place.";
inline constexpr char kLeftoverKept[] =
    "%1 was missing, and its last save had left only %2, which may not hold the whole list. That "
    "file is kept as it is and not loaded: open it in a text editor to see what it holds. The "
    "list starts empty.";
// The start's question about a conflict copy that a sync service left beside the list.
inline constexpr char kAskMergeCopy[] =
    "%1 is a conflict copy of %2: a sync service kept it when the list was changed on two "
    "machines at once. Merge it into the list?\n\nEntries of the copy that the list lacks are "
    "added. An entry that both hold with different user names or passwords is kept as two rows: "
    "the copy's in a second row whose address is followed by \"(conflict\", the date and the "
    "time. Entries that were deleted on one machine come back.\n\nThe copy is removed once the "
    "list has been saved.\n\nYes: merge it.\nNo: leave it as it is; the next start asks again.";
inline constexpr char kCopyNotMerged[] =
    "%1 is a conflict copy of the list that a sync service kept, but this program cannot read "
    "all of it: it is saved as Unicode (UTF-16), or holds a NUL character, records after an "
    "empty line or an end-of-file mark, or two accounts for one address. It is not merged and "
    "stays as it is.";
// A file named as a conflict copy that anyone who may write the folder could have put there.
inline constexpr char kCopyOfOtherUser[] =
    "%1 is named as a conflict copy of the list, but it belongs to another user than the list "
    "does, so it may not come from a sync service at all. It is not read, and stays as it is.";
inline constexpr char kCopyMoreOpen[] =
    "%1 is named as a conflict copy of the list, but users who may not read or change the list "
    "may read or change this file, so it may not come from a sync service at all. It is not "
    "read, and stays as it is.";
// A file under a copy's name larger than any copy of the list; the figures are kCopySizeBound's.
inline constexpr char kCopyTooLarge[] =
    "%1 is named as a conflict copy of the list, but it is more than 16 times as large as the "
    "list and larger than 64 MiB, far larger than any copy of the list could be, so it may not "
    "come from a sync service at all. It is not read, and stays as it is: open it in a text "
    "editor to see what it holds, or move it out of the list's folder.";
inline constexpr char kCopyReplaced[] =
    "%1 was replaced, by a link or by another file, after this program found it beside the "
    "list. It is not read, and stays as it is.";
// A merged copy that the saved list holds, which stays on the disk all the same.
inline constexpr char kCopyNotRemoved[] =
    "%1 is merged into the saved list, but it cannot be removed (%2). It still holds its "
    "passwords as plain text: remove it yourself; until then every start offers it again.";
inline constexpr char kAskKeepsChanging[] =
    "%1 keeps changing while the list is being saved, perhaps because another program is writing "
    "to it, so the changes made to the list cannot be saved now.\n\nYes: close without saving; "
    "the changes are lost and the file stays as the other program leaves it.\nNo: go back to the "
    "window.";
inline constexpr char kAskCloseUnsaved[] =
    "The list could not be saved again. Close the program without saving? The changes made "
    "since the last save are lost.";

inline constexpr char kShowPasswordText[] = LV_TEXT_MAIN_SHOW_PASSWORD;

inline constexpr char kMakerName[] = LV_MAKER_NAME;
inline constexpr char kMakerNotice[] = LV_MAKER_NOTICE;
inline constexpr char kMakerPage[] = LV_MAKER_PAGE;
inline constexpr char kExplorer[] = "explorer";

}  // namespace lv

#endif
