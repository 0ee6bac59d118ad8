/*
 * Checks how TitleFromProductName cuts a product name at word boundaries to at most forty
 * characters, and that SetApplicationTitle stores the title that ApplicationTitle then returns.
 */
#include "fs/app_title.h"

#include <gtest/gtest.h>

namespace duplora {
namespace {

// The cut is made at the last space, so a double space leaves "Duplora " with its trailing blank,
// and an empty name stays empty.
TEST(ApplicationTitle, DropsTheLastWordThenWordsUntilFortyCharactersRemain) {
  struct Row {
    const char* product_name;
    const char* title;
  } rows[] = {
      {"Duplora", "Duplora"},  // nothing to cut at: the whole name stays
      {"Duplora Copier", "Duplora"},
      {"Duplora File Copier", "Duplora File"},
      {"Duplora File Copier Forty Characters Ok", "Duplora File Copier Forty Characters"},
      {"Duplora Multiple Destination Copier Professionals", "Duplora Multiple Destination Copier"},
      // 50 characters: the first cut leaves 45, the second exactly 40.
      {"Duplora Multiple Destination Folder File Copy Tool",
       "Duplora Multiple Destination Folder File"},
      {"Duplora  Copier", "Duplora "},
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.product_name);
    EXPECT_EQ(TitleFromProductName(row.product_name), row.title);
  }
}

TEST(ApplicationTitle, FortyNineCharacterNameGivesAtMostFortyEndingAtAWordBoundary) {
  const std::string name = "Quick Brown Foxes Jump Over Lazy Dogs Twice Again";
  ASSERT_EQ(name.size(), 49u);
  Main::SetApplicationTitle(name);
  const std::string& title = ApplicationTitle();
  EXPECT_LE(title.size(), 40u);
  EXPECT_EQ(name.compare(0, title.size(), title), 0);
  EXPECT_EQ(name[title.size()], ' ');
  EXPECT_EQ(title, "Quick Brown Foxes Jump Over Lazy Dogs");
  // Puts back the title this test changed, since the title is kept between calls.
  Main::SetApplicationTitle("Duplora");
  EXPECT_EQ(ApplicationTitle(), "Duplora");
}

}  // namespace
}  // namespace duplora
