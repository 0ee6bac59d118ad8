/*
 * Checks that BrowseForFolder asks the UI once for a folder with the given prompt and start
 * folder. It then shapes the answer: text after a NUL is cut off, and a trailing separator is
 * dropped unless the answer is the root.
 */
#include "jobs/folder_picker.h"

#include <gtest/gtest.h>

#include "support/scripted_ui.h"

namespace duplora::AddFolder {
namespace {

using duplora::testing::ScriptedUi;

TEST(BrowseForFolder, PassesPromptAndStartAndShapesTheAnswer) {
  struct Case {
    std::string picked, result;
  };
  // An answer that starts with a NUL keeps nothing, so it reads like a cancelled dialog; "//"
  // collapses to the root.
  const std::vector<Case> cases = {
      {"", ""},  // cancelled
      {"/", "/"},
      {"//", "/"},
      {"/home/user/photos", "/home/user/photos"},
      {"/home/user/photos/", "/home/user/photos"},
      {std::string("/data\0junk", 10), "/data"},
      {std::string("\0/data", 6), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picked);
    ScriptedUi ui;
    ui.folder_answers.push_back(c.picked);
    EXPECT_EQ(BrowseForFolder(ui, "Please select folder:", "/home/user/"), c.result);
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].kind, "PickFolder");
    EXPECT_EQ(ui.calls[0].text, "Please select folder:");
    EXPECT_EQ(ui.calls[0].extra, "/home/user/");
  }
}

}  // namespace
}  // namespace duplora::AddFolder
