/*
 * Checks the snapshot of the program's Samples folder. SampleSnapshotText joins the paths of the
 * files directly in it with '|'. TakeSampleSnapshot stores that text, scrambled with kSnapshotKey,
 * under "Snapshot" in a single write. SampleSnapshotPaths reads it back and splits it into paths.
 */
#include "jobs/sample_snapshot.h"

#include <gtest/gtest.h>

#include "core/scrambler.h"
#include "support/map_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace duplora {
namespace {

using testing::MapSettings;
using testing::ScriptedUi;
using testing::TempDir;

TEST(SampleSnapshot, StoresTheScrambledPathsOfTheSampleFiles) {
  TempDir program;
  program.Write("Samples/b.txt", "b");
  program.Write("Samples/a.txt", "a");
  MapSettings settings;
  ScriptedUi ui;
  Main::TakeSampleSnapshot(settings, ui, program.path());

  // a.txt comes before b.txt in the text even though b.txt was written first.
  const std::string plain = program.path() + "/Samples/a.txt|" + program.path() + "/Samples/b.txt";
  EXPECT_EQ(Main::SampleSnapshotText(program.path()), plain);
  ASSERT_EQ(settings.writes.size(), 1u);
  EXPECT_EQ(settings.writes[0].first, "Snapshot");
  const std::string& stored = settings.values["Snapshot"];
  EXPECT_EQ(stored, Main::ScrambleText(plain, Main::kSnapshotKey));
  // The stored form does not contain the plain folder name.
  EXPECT_EQ(stored.find("Samples"), std::string::npos);  // not readable as it stands
  // The number of DoEvents calls equals the plain text's length in characters.
  EXPECT_EQ(ui.do_events_count, static_cast<int>(plain.size()));
  EXPECT_EQ(Main::SampleSnapshotPaths(settings, ui),
            (std::vector<std::string>{program / "Samples/a.txt", program / "Samples/b.txt"}));
}

TEST(SampleSnapshot, OnlyFilesDirectlyInTheFolderHiddenOnesIncluded) {
  TempDir program;
  program.Write("Samples/.hidden", "h");
  program.Write("Samples/notes", "n");
  // The file inside the subfolder "inner" is not listed. The hidden file is listed and comes
  // before "notes".
  program.Write("Samples/inner/deeper.txt", "d");
  EXPECT_EQ(Main::SampleSnapshotText(program.path()),
            program / "Samples/.hidden" + "|" + program / "Samples/notes");
}

TEST(SampleSnapshot, NoFolderOrAnEmptyOneStoresTheEmptyText) {
  for (const bool make_folder : {false, true}) {
    SCOPED_TRACE(make_folder ? "empty folder" : "no folder");
    TempDir program;
    if (make_folder)
      program.MakeDir("Samples");
    MapSettings settings;
    ScriptedUi ui;
    Main::TakeSampleSnapshot(settings, ui, program.path());
    // A missing folder and an empty one both end in exactly one write of the empty text.
    EXPECT_EQ(settings.writes,
              (std::vector<std::pair<std::string, std::string>>{{"Snapshot", ""}}));
    // Nothing stored reads as one empty part, which names no file.
    EXPECT_EQ(Main::SampleSnapshotPaths(settings, ui), std::vector<std::string>{""});
  }
}

}  // namespace
}  // namespace duplora
