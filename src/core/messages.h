/*
 * Holds only constant C strings, grouped by where they appear. Several are pieces that other code
 * joins, so their leading and trailing blanks and their CR or CR LF breaks are part of the text.
 * ErrorTrapText, for one, joins the trap prefix, kAtLine, kPleaseEmail and kSupportEmail.
 */
#pragma once

// Every text the program shows or composes, in one place, so that tests compare the very
// same strings.

namespace duplora::Text {

// This is the same text as kCaption and as the starting value of the title store in app_title.cpp.
inline constexpr const char* kProductName = "Duplora";
// ErrorTrapText appends this right after kPleaseEmail.
inline constexpr const char* kSupportEmail = "support@duplora.example.com";
inline constexpr const char* kHomePage = "https://duplora.example.com/";
inline constexpr const char* kContactPage = "https://duplora.example.com/contact";
// The desktop entry's name without ".desktop"; the install names its files after it.
inline constexpr const char* kDesktopFileName = "com.example.Duplora";

// The error trap's box.
inline constexpr const char* kApplicationErrorTitle = "Application Error";
// ErrorTrapText puts object + "." + procedure straight after this, and the trailing dot joins them
// into one dotted path.
inline constexpr const char* kTrapPrefix = "in Tessaro2021/08/31.";
// This has the same form as kTrapPrefix, ending with a dot.
inline constexpr const char* kWalkTrapPrefix = "in Orvelle2021/08/31.";
inline constexpr const char* kAtLine = "at line ";
// Ends with a space because the support address is appended right after it.
inline constexpr const char* kPleaseEmail = "Please email screenshot of this message to ";

// Descriptions of the errors the program raises itself.
inline constexpr const char* kTypeMismatch = "Type mismatch";
// TextToInteger16 throws this with error number 6, just as it throws "Type mismatch" with 13.
inline constexpr const char* kOverflow = "Overflow";
inline constexpr const char* kInvalidPropertyValue = "Invalid property value";
inline constexpr const char* kInvalidPicture = "Invalid picture";

// Main window.
inline constexpr const char* kCaption = "Duplora";
// The three headers begin with a blank, and only the source header has no colon.
inline constexpr const char* kSourceHeader = " Source File(s)";
inline constexpr const char* kDestinationHeader = " Destination Folder(s):";
inline constexpr const char* kSummaryHeader = " Summary:";
// Adjacent literals join into one string, and the "|" inside is part of the text.
inline constexpr const char* kSourceTooltip =
    "Drag and drop files here. Double-click item to remove it. Move | line to right and out of "
    "window to reveal full names.";
inline constexpr const char* kDestinationTooltip =
    "Double-click item to remove it. Move | line to right and out of window to reveal full "
    "names.";
inline constexpr const char* kHelp = "Help";
inline constexpr const char* kAddFiles = "Add File(s)";
inline constexpr const char* kAddAllFilesInFolder = "Add All Files In Folder";
inline constexpr const char* kAddFolders = "Add Folder(s)";
inline constexpr const char* kLoadSamples = "Load Sample/Example Files";
inline constexpr const char* kLoadListOfFiles = "Load List Of Files From Text File";
inline constexpr const char* kClearList = "Clear List";
inline constexpr const char* kRemoveContaining = "Remove Filenames Containing X";
inline constexpr const char* kRemoveNotContaining = "Remove Filenames Not Contain.X";
inline constexpr const char* kAddAllSubfolders = "Add All Subfolders In Folder";
inline constexpr const char* kLoad = "Load";
// The default of 0 named here matches SettingDefault::kPreserve.
inline constexpr const char* kFrame1 =
    "How many subfolders would you like to preserve when copying? (default = 0)";
inline constexpr const char* kFrame2 = "Duplicate Option For Files";
// Claim's renaming starts at 2, so the second "a.txt" becomes "a2.txt", as the ..2 ..3 here
// suggests.
inline constexpr const char* kCheck1 = "If duplicate filename exists rename to ..2 ..3";
inline constexpr const char* kFrame4 = "File Copy Summary";
inline constexpr const char* kCopySummary = "Copy Summary To Clipboard";
inline constexpr const char* kStartCopying = "Start Copying";
inline constexpr const char* kProgressBar = "Progress Bar";

// Text list files.
inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kListNotARegularFile = "List file is not a regular file";
inline constexpr const char* kListTooLarge = "List file is larger than 1 GiB";

// The source and destination lists.
inline constexpr const char* kAddFilesDialogTitle =
    "Add File(s) - Hold Ctrl to select multiple files";
// Description and pattern are divided by "|", and the string ends with one more "|".
inline constexpr const char* kAllFilesFilter = "All Files (*.*)|*.*|";
// The path, CR, CR, then this.
inline constexpr const char* kBadCharacters =
    "was not added because it has bad characters in the filename.";
inline constexpr const char* kTooManyFiles = "You've selected too many files to add.";
inline constexpr const char* kTryAddAll = "Please try adding via the \"Add All\" button.";
// Both prompts end with a space so that text placed after them stands apart.
inline constexpr const char* kRemoveContainingPrompt = "Remove entries containing: ";
inline constexpr const char* kRemoveNotContainingPrompt = "Remove entries not containing: ";
inline constexpr const char* kPleaseSelectFolder = "Please select folder:";
inline constexpr const char* kLoadDestinationsInfo =
    "Load a list of destination folders from a text file.";
// The "*" named here is also SettingDefault::kExtension, and the two CRs set the hint apart.
inline constexpr const char* kExtensionPrompt =
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc "
    "files, etc.)";

// The copy plan and the copy run.
inline constexpr const char* kMustBeNumeric = "Must be numeric entry.";
inline constexpr const char* kNoFilesAdded = "No files added.";
inline constexpr const char* kDone = "Done.";
inline constexpr const char* kDestinationFolderMissing = "Destination folder does not exist.";
inline constexpr const char* kProcessing = "Processing: ";
// For 3 failures in 10 items, the full line reads "3 of 10 items were not copied:".
inline constexpr const char* kItemsNotCopied = " items were not copied:";  // "N of M" + this
inline constexpr const char* kAndMore = " more.";                          // "and K" + this
// Why an item was not copied, besides the system's own error texts.
inline constexpr const char* kSourceNotFound = "source file not found";
inline constexpr const char* kSameFile = "source and destination are the same file";
inline constexpr const char* kInsideSource = "destination is inside the source folder";
inline constexpr const char* kDestinationIsLink = "destination is a symbolic link";
inline constexpr const char* kNotRegularFile = "source is not a regular file";
inline constexpr const char* kSourceChanged = "source file changed while it was copied";
inline constexpr const char* kDidNotVerify = "copy did not verify";

// A destination folder named on the command line that is not there.
inline constexpr const char* kDestinationMissing =
    "destination folder does not exist (give --mkpath to create it)";

// What the command line says of a folder a tree walk leaves out by its rules.
inline constexpr const char* kWarning = "warning: ";
// Each left-out text names the folder itself except the path-too-long one, which keeps the folder
// and leaves out what lies below it.
inline constexpr const char* kLeftOutNotUtf8 = "folder left out: its name is not valid UTF-8";
inline constexpr const char* kLeftOutControlCharacter =
    "folder left out: its name holds a control character";
inline constexpr const char* kLeftOutQuestionMark = "folder left out: its name holds '?'";
inline constexpr const char* kLeftOutNameTooLong = "folder left out: its name is too long";
inline constexpr const char* kLeftOutPathTooLong =
    "folders below it left out: its path is too long";

// The two help buttons. CR alone and CR LF are kept as the texts were written.
inline constexpr const char* kLevelsHelp =
    "This is an advanced feature. You can just leave this as 0 unless you are unhappy with the "
    "copying results of this software and want more control."
    "\r\r"
    "Let's say, for example, there is a Source File entry in the first list called"
    "\r\n\r\n"
    "C:\\test\\text\\testing\\1.txt"
    "\r\n\r\n"
    "and there is a Destination Folder entry in the second list called"
    "\r\r\n"
    "D:\\temp"
    "\r\n\r\n"
    "If this textbox = 0 then D:\\temp\\1.txt is used."
    "\r\n"
    "If this textbox = 1 then D:\\temp\\testing\\1.txt is used."
    "\r\n"
    "If this textbox = 2 then D:\\temp\\text\\testing\\1.txt is used."
    "\r\n"
    "If this textbox >= 3 then D:\\temp\\test\\text\\testing\\1.txt is used.";
// Ends with a space so that text placed after it stands apart.
inline constexpr const char* kContactPrefix = "Questions? Please contact Team Quillmark at ";

// Sample files.
inline constexpr const char* kOpenSampleFolderQuestion =
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?";
inline constexpr const char* kNoDesktopFolder = "The desktop folder could not be found";

// The settings store: what failed, then the settings file and the reason.
inline constexpr const char* kSettingsNotRead = "The settings could not be read from ";
// The settings file and the reason follow this, as with kSettingsNotRead. kSettingsUnreachable is
// lowercase so it can sit in the reason place.
inline constexpr const char* kSettingsNotStored = "The settings could not be stored in ";
inline constexpr const char* kSettingsUnreachable = "the settings file could not be accessed";

// Program-folder files.
inline constexpr const char* kHandCursorFile = "HAND-M.CUR";
inline constexpr const char* kSkinFile = "x/o.cjs";
inline constexpr const char* kSamplesFolder = "Samples";
inline constexpr const char* kDragIconFile = "drag.ico";

}  // namespace duplora::Text
