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
// Where no save can be made: OK closes without saving, Cancel goes back (kCloseUnsavedBox).
inline constexpr char kLoadFailedAtExit[] =
    "%1 could not be read when the program started, and it still cannot be read, so the changes "
    "made in this window cannot be merged into it. Close without saving them?"
    "\n\nOK: close without saving; the file stays as it is.\nCancel: go back to the window.";
// The questions before a save that would lose something; each ends with kSaveAnywayAnswers.
inline constexpr char kAskDropUnread[] =
    "Save anyway, and drop the records of %1 after its empty line or end-of-file mark? They "
    "were not loaded, so a save removes them from the file.";
inline constexpr char kAskOverwriteChanged[] =
    "Save anyway over what another program wrote to %1? It has changed on disk since it was "
    "loaded, perhaps by another copy of the program, and a save replaces that with this list.";
inline constexpr char kSaveAnywayAnswers[] =
    "\n\nYes: save.\nNo: close without saving; the file stays as it is.\nCancel: go back to the "
    "window.";
// The exit's merge with the list that the file holds now: one of the first two, then what the
// merge did, then the answers.
inline constexpr char kMergedChangedFile[] =
    "Save the changes made in this window into %1, merged with the list that it holds now? The "
    "file has changed on disk since it was loaded, perhaps by another copy of the program.";
inline constexpr char kMergedUnreadFile[] =
    "Save the changes made in this window into %1, merged with the list that it holds? The file "
    "could not be read when the program started, but it can be read now.";
// What the merge did (merge_counts_text.h): only the counts that are not nought.
inline constexpr char kMergeDone[] = "This window %1.";
inline constexpr char kMergeAdded[] = "added %1";
inline constexpr char kMergeChanged[] = "changed %1";
inline constexpr char kMergeRemoved[] = "removed %1";
inline constexpr char kAnd[] = " and ";
inline constexpr char kMergeConflicts[] =
    "%1 changed on both sides: each is kept as two rows, this window's with a mark after its "
    "address, such as \"(conflict 2026-12-18 10:15)\".";
inline constexpr char kMergeKeptEdits[] =
    "%1 deleted on one side and changed on the other: kept as changed.";
inline constexpr char kOneEntry[] = "1 entry";
inline constexpr char kEntries[] = "%1 entries";
inline constexpr char kMergeAnswers[] =
    "\n\nYes: save the merged list.\nNo: close without saving; the file stays as it is, without "
    "the changes made in this window.\nCancel: go back to the window, which shows the merged "
    "list.";

// Texts of our own, where the save keeps the file whole wherever it is kept.
inline constexpr char kAskCutText[] =
    "Save anyway, and cut the lines of %1 that hold a NUL character at that character? This "
    "program cannot keep one.";
inline constexpr char kAskPartNames[] =
    "Save anyway, under this name of %1 only? The file has more than one name (a hard link), and "
    "its other names keep the old list.";
inline constexpr char kAskPartNamesInPlace[] =
    "Save anyway, under every name of %1? The file has more than one name (a hard link), and no "
    "new file can take its place here, so a save writes the new list into the file itself: all "
    "of its names get it, and none keeps the old list.";
// Addresses with more than one account: one, or how many and the first few (%3).
inline constexpr char kAskTwoAccounts[] =
    "Save, and keep the earlier account of \"%2\" in a row of its own? %1 holds more than one "
    "account for that address, and the list shows only the later one. The earlier one's row is "
    "the address followed by a blank and a conflict mark, which Open URL leaves out.";
inline constexpr char kAskTwoAccountsMany[] =
    "Save, and keep the earlier accounts of %2 addresses (%3) in rows of their own? %1 holds "
    "more than one account for each, and the list shows only the later one. Each earlier one's "
    "row is its address followed by a blank and a conflict mark, which Open URL leaves out.";
inline constexpr char kAskReadOnlyVolume[] =
    "%1 is on a read-only disk or share, so the changes made in this window cannot be saved "
    "there. Close without saving them?\n\nOK: close without saving; the file stays as it "
    "is.\nCancel: go back to the window.";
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
// The start's questions about a copy beside the list: the question, then kCopyMergeRule and
// kOfferAnswers.
inline constexpr char kAskMergeCopy[] =
    "Merge %1 into the list? A sync service kept this conflict copy when the list was changed on "
    "two machines at once; entries deleted on one machine come back.";
// What the shutdown screen says while the session's end saves.
inline constexpr char kSavingAtSessionEnd[] = "Lockvane is saving the list of passwords.";
inline constexpr char kAskMergeRecovery[] =
    "Merge %1 into the list? It holds changes that were not saved when the session ended, as "
    "saving them then needed an answer.";
inline constexpr char kCopyMergeRule[] =
    "\n\nEntries that only the copy holds are added; where both hold an address with another "
    "user name or password, the copy's goes into a second row, marked like \"(conflict "
    "2026-12-18 10:15)\". The copy is removed once the list is saved.";
inline constexpr char kOfferAnswers[] =
    "\n\nYes: merge it.\nNo: leave it as it is; the next start asks again.";
// A copy that the start cannot read whole, and what it found (%2), one of the four after it.
inline constexpr char kCopyNotMerged[] =
    "%1 is a copy of the list that this program cannot read whole: %2. It is not merged, and "
    "stays as it is; every start says so until it is moved out of this folder or removed. To "
    "keep what it holds, open it in a text editor and add what the list lacks by hand.";
inline constexpr char kGapUtf16[] = "it is saved as Unicode (UTF-16)";
inline constexpr char kGapUnread[] = "it holds records after an empty line or an end-of-file mark";
inline constexpr char kGapCutText[] = "a line of it holds a NUL character";
inline constexpr char kGapTwoAccounts[] = "it holds two accounts for one address";
// A file named as a conflict copy that anyone who may write the folder could have put there.
inline constexpr char kCopyOfOtherUser[] =
    "%1 is named as a copy of the list, but it belongs to another user than the list does, so "
    "it may not come from this program or a sync service at all. It is not read, and stays as "
    "it is; every start says so until it is moved out of this folder or removed.";
inline constexpr char kCopyMoreOpen[] =
    "%1 is named as a copy of the list, but users who may not read or change the list may read "
    "or change this file, so it may not come from this program or a sync service at all. It is "
    "not read, and stays as it is; every start says so until it is moved out of this folder or "
    "removed.";
// A file under a copy's name larger than any copy of the list; the figures are kCopySizeBound's.
inline constexpr char kCopyTooLarge[] =
    "%1 is named as a copy of the list, but it is more than 16 times as large as the list and "
    "larger than 64 MiB, far larger than any copy of the list could be, so it is not read, and "
    "stays as it is: open it in a text editor to see what it holds, or move it out of the list's "
    "folder, which also ends this message at each start.";
inline constexpr char kCopyReplaced[] =
    "%1 was replaced, by a link or by another file, after this program found it beside the "
    "list. It is not read, and stays as it is.";
// A merged copy that the saved list holds, which stays on the disk all the same.
inline constexpr char kCopyNotRemoved[] =
    "%1 is merged into the saved list, but it cannot be removed (%2). It still holds its "
    "passwords as plain text: remove it yourself; until then every start offers it again.";
inline constexpr char kAskKeepsChanging[] =
    "%1 keeps changing while the list is being saved, perhaps because another program is writing "
    "to it, so the changes made in this window cannot be saved now. Close without saving "
    "them?\n\nOK: close without saving; the file stays as the other program leaves it.\nCancel: "
    "go back to the window.";
inline constexpr char kAskCloseUnsaved[] =
    "%1 could not be saved again. Close without saving?\n\nOK: close without saving; the file "
    "stays as it is.\nCancel: go back to the window.";

// The system menu's items of our own, before its separator and "&About Lockvane...".
inline constexpr char kImportMenuText[] = "&Import passwords...";
inline constexpr char kExportMenuText[] = "&Export passwords...";
inline constexpr char kGenerateMenuText[] = "&Generate password";
// The key that writes a new password into the Password field, with Ctrl.
inline constexpr char kGenerateKey = 'G';
inline constexpr char kGenerateFailed[] =
    "No new password could be made, as the system's random number generator failed. The "
    "Password field is as it was.";

// The import: its file dialog, the files it refuses, and the one box before it changes anything.
inline constexpr char kImportTitle[] = "Import passwords";
inline constexpr char kImportFilter[] = "Password exports (*.csv, *.zip)";
inline constexpr char kImportPatterns[] = "*.csv;*.zip";
inline constexpr char kAllFilesFilter[] = "All files (*.*)";
inline constexpr char kAllFilesPatterns[] = "*.*";
inline constexpr char kImportNoColumns[] =
    "%1 is not a password export that this program knows, so nothing was imported. Its first "
    "row should name the columns, as the CSV exports of Chrome, Edge, Firefox, Safari, "
    "Bitwarden, 1Password, LastPass, Proton Pass, Dashlane and KeePassXC do, with at least an "
    "address (url), a user name (username) and a password (password).";
inline constexpr char kImportNotText[] =
    "%1 is neither a CSV file in UTF-8 nor a Dashlane ZIP that holds credentials.csv, so nothing "
    "was imported.";
inline constexpr char kImportUnfinishedQuote[] =
    "%1 ends inside a quoted field, so it may have been cut short. Nothing was imported.";
// Whose export the file is, as the box names it.
inline constexpr char kFromChromium[] = "Chrome, Edge or another Chromium browser";
inline constexpr char kFromFirefox[] = "Firefox";
inline constexpr char kFromApple[] = "Safari or Apple's Passwords";
inline constexpr char kFromBitwarden[] = "Bitwarden";
inline constexpr char kFromOnePassword[] = "1Password";
inline constexpr char kFromLastPass[] = "LastPass";
inline constexpr char kFromProtonPass[] = "Proton Pass";
inline constexpr char kFromDashlane[] = "Dashlane";
inline constexpr char kFromKeePassXc[] = "KeePassXC";
inline constexpr char kFromLockvane[] = "Lockvane";
inline constexpr char kFromUnknown[] = "a program this one does not know";
// The box before the import: the question, then a line for each count that is not nought,
// then the answers. With nothing to add, kImportNothingNew and OK instead.
inline constexpr char kAskImport[] = "Merge the passwords of %1, an export of %2, into the list?";
inline constexpr char kImportNothingNew[] =
    "%1, an export of %2, holds nothing that the list lacks, so nothing was imported.";
inline constexpr char kImportAdded[] = "%1 will be added.";
inline constexpr char kImportAlreadyThere[] = "%1 in the list already: left as they are.";
inline constexpr char kImportDiffer[] =
    "%1 with another user name or password than the list's: each is kept as two rows, the "
    "imported one with \"%2\" after its address.";
inline constexpr char kImportSkipped[] = "%1 cannot be taken, and stay out of the list: %2.";
inline constexpr char kSkippedLineBreak[] = "%1 with a line break";
inline constexpr char kSkippedNul[] = "%1 with a NUL character";
inline constexpr char kSkippedEndOfText[] = "%1 with a Ctrl+Z character (0x1A)";
inline constexpr char kSkippedCodePage[] =
    "%1 with characters that this system's code page cannot spell";
inline constexpr char kSkippedNoAddress[] = "%1 with neither an address nor a title";
inline constexpr char kSkippedSuch[] = " (%1)";
inline constexpr char kImportNotLogins[] =
    "%1 that hold no login (secure notes, cards, identities): not taken.";
inline constexpr char kImportNotKept[] = "Not kept, as the list has no place for them: %1.";
inline constexpr char kNotKeptNotes[] = "the notes of %1";
inline constexpr char kNotKeptSecrets[] = "the one-time-password secrets of %1";
inline constexpr char kNotKeptFields[] = "the other fields of %1";
inline constexpr char kImportAnswers[] =
    "\n\nYes: merge them into the window's list; the exit saves it as always.\nNo: import "
    "nothing.";

// The export: its file dialog, the questions before its save and the box after it.
inline constexpr char kExportTitle[] = "Export passwords";
inline constexpr char kExportCsvFilter[] = "CSV for browsers and password managers (*.csv)";
inline constexpr char kExportCsvPatterns[] = "*.csv";
inline constexpr char kExportXmlFilter[] = "KeePass 2 XML (*.xml)";
inline constexpr char kExportXmlPatterns[] = "*.xml";
inline constexpr char kExportFileName[] = "passwords.csv";
inline constexpr char kAskExportReplace[] =
    "Replace %1 with the export? Something of that name is there already, and it would be "
    "lost.\n\nYes: replace it.\nNo: export nothing.";
inline constexpr char kAskExportPlain[] =
    "Export the list to %1? The file holds every password of the list in plain text: anyone who "
    "can read it can read them all. It is made readable by you alone; keep it out of synced and "
    "shared folders, and delete it once it has been imported.\n\nYes: export.\nNo: export "
    "nothing.";
inline constexpr char kExportDone[] = "%1 exported to %2.";
inline constexpr char kExportNoPassword[] =
    "%1 of them with no password: a browser skips such rows when it imports the file.";
inline constexpr char kExportNotText[] =
    "%1 not exported: their bytes are no text of this system's code page.";

inline constexpr char kShowPasswordText[] = LV_TEXT_MAIN_SHOW_PASSWORD;

inline constexpr char kMakerName[] = LV_MAKER_NAME;
inline constexpr char kMakerNotice[] = LV_MAKER_NOTICE;
inline constexpr char kMakerPage[] = LV_MAKER_PAGE;
inline constexpr char kExplorer[] = "explorer";

}  // namespace lv

#endif
