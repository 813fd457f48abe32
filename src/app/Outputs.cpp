// The commands' output files: one check before the work, one way of writing them.
#include "app/Outputs.h"

#include <filesystem>
#include <ostream>

#include "base/PrintableText.h"
#include "platform/store/OutputFile.h"

namespace Brixel::App {

std::string OutputPathProblem(const std::string& path, std::initializer_list<const char*> extensions) {
  const std::string name = Brixel::Engine::PrintableText(path);
  if (extensions.size() > 0) {
    // The extension includes its dot and is compared exactly, so "out.JSON" does not match
    // ".json".
    const std::string given = std::filesystem::path(path).extension().string();
    bool known = false;
    std::string list;
    for (const char* extension : extensions) {
      known = known || given == extension;
      // Builds the list for the message while searching: ".json" and ".csv" become ".json or
      // .csv".
      list += (list.empty() ? "" : " or ") + std::string(extension);
    }
    if (!known) return name + ": must end in " + list;
  }
  // Reached only with an accepted extension, so a wrong name is reported before the place itself
  // is looked at.
  const std::string problem = Brixel::Engine::OutputProblem(path);
  return problem.empty() ? problem : name + ": " + problem;
}

bool WriteOutput(std::string_view command, const std::string& path, std::string_view content,
                 std::ostream& err) {
  const std::string problem = Brixel::Engine::ReplaceFile(path, content);
  // ReplaceFile answers with the reason for a failure, so an empty text means the file was
  // written.
  if (problem.empty()) return true;
  err << command << ": " << Brixel::Engine::PrintableText(path) << ": " << problem
      << "; an older file there is unchanged\n";
  return false;
}

}  // namespace Brixel::App
