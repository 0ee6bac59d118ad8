/*
 * Joins the sample folder's file paths with bars, stores that text scrambled in the settings and
 * reads it back split at the bars; saving and reading both use kSnapshotKey.
 */
#include "jobs/sample_snapshot.h"

#include "core/messages.h"
#include "core/scrambler.h"
#include "core/settings.h"
#include "core/ui.h"
#include "fs/file_probes.h"

namespace duplora::Main {

std::string SampleFolder(const std::string& program_folder) {
  return program_folder + "/" + Text::kSamplesFolder;
}

std::string SampleSnapshotText(const std::string& program_folder) {
  const std::string folder = SampleFolder(program_folder);
  const std::vector<std::string> names = AddFolder::GetFilesInFolder(folder, "*.*");
  std::string text;
  // Index 0 is skipped, so the paths start from names[1].
  for (std::size_t i = 1; i < names.size(); ++i) {
    text += folder + "/" + names[i] + "|";
  }
  // Drops the bar left after the last path.
  if (!text.empty())
    text.pop_back();
  return text;
}

void TakeSampleSnapshot(Settings& settings, Ui& ui, const std::string& program_folder) {
  const std::string plain = SampleSnapshotText(program_folder);
  settings.Save(SettingKey::kSnapshot, ScrambleText(plain, kSnapshotKey, [&] { ui.DoEvents(); }));
}

std::vector<std::string> SampleSnapshotPaths(Settings& settings, Ui& ui) {
  const std::string plain =
      UnscrambleText(settings.Get(SettingKey::kSnapshot, SettingDefault::kSnapshot), kSnapshotKey,
                     [&] { ui.DoEvents(); });
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = plain.find('|', start);
    // When no bar remains, bar is npos and substr takes the rest, so "a|b" gives "a" and "b", and
    // an empty text gives one empty part.
    parts.push_back(plain.substr(start, bar - start));
    if (bar == std::string::npos)
      break;
    start = bar + 1;
  }
  return parts;
}

}  // namespace duplora::Main
