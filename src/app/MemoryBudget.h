// What a sim run's figures take in memory, and how much this process may still take, so that a run too
// large for the machine is refused before its first play rather than failing after hours.
#pragma once

#include <cstdint>
#include <string>

namespace Brixel::App {

// Bytes a play takes in the figures while a run lasts: its score, moves left and result, and the copies the
// percentiles sort.
inline constexpr uint64_t kFigureBytesPerPlay = 16;
// Bytes a play takes more when the report lists every play (a JSON file): the JSON values and their text.
inline constexpr uint64_t kListedPlayBytes = 100;

// The memory this process may still take: the least of what the machine has available, what the address
// space limit leaves and what the control group leaves; 0 when none of them can be read.
uint64_t AvailableMemoryBytes();

// Why the figures of this many plays (listed: every play in the report) do not fit in the memory left, in
// a few words; empty when they fit or when what is left cannot be told.
std::string MemoryProblem(uint64_t plays, bool listed);

}  // namespace Brixel::App
