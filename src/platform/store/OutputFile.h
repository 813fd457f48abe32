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

// Writes content to path through a synced temporary file renamed over it (over a link's target, for a link).
// Empty when done; otherwise the reason, and the old file is untouched.
std::string ReplaceFile(const std::filesystem::path& path, std::string_view content);

}  // namespace Brixel::Engine
