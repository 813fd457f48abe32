// Files a tool writes whole (reports, plots, screenshots, logs): checked before the work that fills them,
// then written to a temporary file beside the target and renamed over it, so that a failed write leaves the
// old file as it was.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Brixel::Engine {

// Why an output cannot go to path, or empty: it is a folder, or something other than a regular file (a FIFO
// or a device, which would block or swallow the output), or its folder does not exist or takes no new file.
// The reason does not repeat the path. A link is judged by what it points to.
std::string OutputProblem(const std::filesystem::path& path);

// The new contents of a file, written piece by piece into a temporary file beside it; Commit renames them
// over the file (over a link's target, for a link). Until then, and after any failure, the old file is
// untouched; the temporary file goes when the object does, unless committed.
class ReplacementFile {
 public:
  explicit ReplacementFile(const std::filesystem::path& path);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // False once anything has failed; Problem() then says what.
  bool Write(std::string_view data);
  // Syncs the data and renames it over the file. Empty when done; otherwise the reason.
  std::string Commit();
  const std::string& Problem() const { return _problem; }

 private:
  void Fail(const char* what);

  std::filesystem::path _path;
  std::string _temporary;
  int _fd = -1;
  std::string _problem;
};

// The whole content at once, as a ReplacementFile writes it. Empty when done; otherwise the reason.
std::string ReplaceFile(const std::filesystem::path& path, std::string_view content);

}  // namespace Brixel::Engine
