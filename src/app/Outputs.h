// The files a command writes: checked before its work starts, and written whole, so that a failure is one
// line and leaves the old file as it was.
#pragma once

#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>

namespace Brixel::App {

// Empty when path can take an output and ends in one of the extensions (any name when none are given);
// otherwise why not, naming the path.
std::string OutputPathProblem(const std::string& path, std::initializer_list<const char*> extensions = {});

// Writes content to path whole. False, after one line on err that starts with the command's name, when it
// cannot; the old file is then untouched.
bool WriteOutput(std::string_view command, const std::string& path, std::string_view content,
                 std::ostream& err);

}  // namespace Brixel::App
