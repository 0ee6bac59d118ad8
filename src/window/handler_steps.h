#pragma once

// The numbers of the window's trapped steps, as the error boxes report them: one namespace
// per procedure a trap names, so that every number a handler reports is read here. The
// numbers are fixed, gaps included: a box that names a step must keep naming the same work.
// Where one piece of work is numbered differently on two paths, both numbers are named.

namespace duplora::Steps {

namespace Form_Load {
inline constexpr int kApplySkin = 100;
inline constexpr int kTitleAndIcon = 102;
inline constexpr int kFindHandCursor = 104;
inline constexpr int kLoadHandCursor = 106;
inline constexpr int kHomePageByChance = 108;
inline constexpr int kSampleSnapshot = 110;
inline constexpr int kSourceColumn = 132;
inline constexpr int kSourceColumnWidth = 134;
inline constexpr int kDestinationColumn = 136;
inline constexpr int kDestinationColumnWidth = 138;
inline constexpr int kSummaryColumn = 140;
inline constexpr int kSummaryColumnWidth = 142;
inline constexpr int kRestoreLevels = 144;
inline constexpr int kRestoreCheck1 = 146;
}  // namespace Form_Load

namespace PushButton1_Click {
inline constexpr int kDialogRequest = 100;
inline constexpr int kAskFiles = 102;
inline constexpr int kSplitAnswer = 104;
inline constexpr int kAppendFile = 106;
inline constexpr int kRebuildSummary = 108;
}  // namespace PushButton1_Click

namespace PushButton2_Click {
inline constexpr int kYield = 100;
inline constexpr int kEmpty = 102;
inline constexpr int kHourglass = 104;
inline constexpr int kProgress = 106;
inline constexpr int kReadItem = 108;
inline constexpr int kCaption = 110;
inline constexpr int kItemYield = 112;
// Failures inside one item's copy, reported under the stage that failed.
inline constexpr int kCreateFolder = 114;
inline constexpr int kCopyFolder = 116;
inline constexpr int kFolderMissing = 118;
inline constexpr int kCreateFolderPath = 120;
inline constexpr int kCopy = 122;
inline constexpr int kPointerBack = 124;
inline constexpr int kProgressBack = 126;
inline constexpr int kDone = 128;
}  // namespace PushButton2_Click

// "Add Folder(s)" of either list: its trap names PushButton3_Click or PushButton9_Click.
namespace AddChosenFolder {
inline constexpr int kPickFolder = 100;
inline constexpr int kHourglass = 104;
inline constexpr int kCheckSeparator = 106;
inline constexpr int kAppendEntryWithSeparator = 108;
inline constexpr int kAppendEntryAddingSeparator = 110;
inline constexpr int kPointerBack = 112;
inline constexpr int kRebuildSummary = 114;
}  // namespace AddChosenFolder

namespace PushButton4_Click {
inline constexpr int kAskExtension = 100;
inline constexpr int kRebuildSummaryWithoutExtension = 102;
inline constexpr int kSaveExtension = 104;
inline constexpr int kPickFolder = 106;
inline constexpr int kRebuildSummaryWithoutFolder = 108;
inline constexpr int kSaveFolder = 110;
inline constexpr int kHourglass = 112;
inline constexpr int kAddTreeFiles = 114;
inline constexpr int kPointerBack = 116;
inline constexpr int kRebuildSummary = 118;
}  // namespace PushButton4_Click

namespace PushButton5_Click {
inline constexpr int kPickFolder = 100;
inline constexpr int kHourglass = 104;
inline constexpr int kCheckSeparator = 106;
inline constexpr int kStartJobWithSeparator = 108;
inline constexpr int kAppendEntryWithSeparator = 110;
inline constexpr int kStartJobAddingSeparator = 112;
inline constexpr int kAppendEntryAddingSeparator = 114;
inline constexpr int kWalk = 116;
inline constexpr int kTakeFoldersBelow = 118;
inline constexpr int kAppendFoldersBelow = 120;
inline constexpr int kPointerBack = 126;
inline constexpr int kRebuildSummary = 128;
}  // namespace PushButton5_Click

namespace PushButton6_Click {
inline constexpr int kCheckBusy = 100;
inline constexpr int kClearList = 102;
inline constexpr int kRebuildSummary = 104;
}  // namespace PushButton6_Click

namespace PushButton7_Click {
inline constexpr int kClearList = 100;
inline constexpr int kRebuildSummary = 102;
}  // namespace PushButton7_Click

namespace PushButton8_Click {
inline constexpr int kAskFiles = 100;
inline constexpr int kSplitAnswer = 102;
inline constexpr int kTestFile = 104;
inline constexpr int kLoadFile = 106;
inline constexpr int kRebuildSummary = 108;
}  // namespace PushButton8_Click

namespace PushButton10_Click {
inline constexpr int kShowInfo = 100;
inline constexpr int kDialogRequest = 102;
inline constexpr int kAskFiles = 110;
inline constexpr int kSplitAnswer = 112;
// One file chosen.
inline constexpr int kTestSingleFile = 118;
inline constexpr int kLoadSingleFile = 120;
inline constexpr int kRefuseSingleFile = 122;
// Several files chosen.
inline constexpr int kTestFileOfSeveral = 136;
inline constexpr int kLoadFileOfSeveral = 138;
inline constexpr int kRefuseFileOfSeveral = 140;
inline constexpr int kRebuildSummary = 144;
}  // namespace PushButton10_Click

// The two filters of the source list: its trap names PushButton11_Click or
// PushButton17_Click.
namespace RunSourceFilter {
inline constexpr int kAskText = 100;
inline constexpr int kHourglass = 104;
inline constexpr int kRemoveEntries = 106;
inline constexpr int kPointerBack = 108;
inline constexpr int kRebuildSummary = 110;
}  // namespace RunSourceFilter

namespace PushButton12_Click {
inline constexpr int kShowHelp = 100;
}  // namespace PushButton12_Click

namespace PushButton13_Click {
inline constexpr int kShowContact = 100;
}  // namespace PushButton13_Click

namespace PushButton14_Click {
inline constexpr int kLoadSamples = 100;
inline constexpr int kClearDestinations = 110;
inline constexpr int kAppendDesktop = 112;
inline constexpr int kRebuildSummary = 114;
}  // namespace PushButton14_Click

namespace PushButton15_Click {
inline constexpr int kClearClipboard = 100;
inline constexpr int kPutSummaryText = 102;
}  // namespace PushButton15_Click

namespace ListView1_OLEDragDrop {
inline constexpr int kAddTreeFiles = 100;
inline constexpr int kRebuildSummary = 102;
}  // namespace ListView1_OLEDragDrop

namespace CorrelateListviewsWrapper {
inline constexpr int kTakeItems = 100;
inline constexpr int kTakeText = 102;
inline constexpr int kPlan = 104;
inline constexpr int kSummaryText = 106;
inline constexpr int kShowItems = 108;
inline constexpr int kShowText = 110;
}  // namespace CorrelateListviewsWrapper

// The option handlers have no trap of their own; only their store is reported, under
// their name, when no start-up step set the control.
namespace Text1_Change {
inline constexpr int kStoreLevels = 100;
}  // namespace Text1_Change

namespace Check1_Click {
inline constexpr int kStoreCheck1 = 100;
}  // namespace Check1_Click

// Runs inside CorrelateListviewsWrapper's kPlan step, under a trap of its own.
namespace CorrelateListviews {
inline constexpr int kSummaryItems = 100;
}  // namespace CorrelateListviews

}  // namespace duplora::Steps
