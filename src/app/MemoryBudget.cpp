// The memory left to this process, from the kernel's own figures.
#include "app/MemoryBudget.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace Brixel::App {
namespace {

// The number after "name:" in a /proc file of "name: value kB" lines, in bytes; 0 when absent.
uint64_t KilobytesField(const char* file, const std::string& name) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(name + ":", 0) == 0) {
      std::istringstream value(line.substr(name.size() + 1));
      uint64_t kilobytes = 0;
      if (value >> kilobytes) return kilobytes * 1024;
    }
  return 0;
}

// A control group file holding one number (or "max"); 0 when absent or without a limit.
uint64_t NumberIn(const char* file) {
  std::ifstream in(file);
  uint64_t n = 0;
  return in >> n ? n : 0;
}

}  // namespace

uint64_t AvailableMemoryBytes() {
  constexpr uint64_t kUnknown = std::numeric_limits<uint64_t>::max();
  uint64_t available = kUnknown;
  if (const uint64_t machine = KilobytesField("/proc/meminfo", "MemAvailable")) available = machine;
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const uint64_t used = KilobytesField("/proc/self/status", "VmSize");
    available = std::min<uint64_t>(available, limit.rlim_cur > used ? limit.rlim_cur - used : 0);
  }
  if (const uint64_t group = NumberIn("/sys/fs/cgroup/memory.max")) {
    const uint64_t used = NumberIn("/sys/fs/cgroup/memory.current");
    available = std::min<uint64_t>(available, group > used ? group - used : 0);
  }
  return available == kUnknown ? 0 : available;
}

std::string MemoryProblem(uint64_t plays, bool listed) {
  const uint64_t need = plays * (kFigureBytesPerPlay + (listed ? kListedPlayBytes : 0));
  const uint64_t left = AvailableMemoryBytes();
  if (left == 0 || need <= left) return {};
  constexpr uint64_t kMegabyte = 1 << 20;
  return "the figures of " + std::to_string(plays) + " plays need about " + std::to_string(need / kMegabyte) +
         " MB of memory, and " + std::to_string(left / kMegabyte) +
         " MB are left: play fewer runs or levels at a time";
}

}  // namespace Brixel::App
