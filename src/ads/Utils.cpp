// The device id: MD5 of the device's secure id, as hexadecimal digits.
#include "ads/Utils.h"

#include <exception>
#include <fstream>
#include <sstream>

#include "platform/crypto/Crypto.h"

namespace Orvane::Ads {

namespace {

// Derives the device id by reading the secure id file, trimming the text, checking it and hashing
// it. The path is one static shared by the setter and the reader, so a change takes effect at the
// next GetDeviceID call. A failure along the way gives "" instead of an exception.
std::filesystem::path& Path() {
  static std::filesystem::path path = Utils::kDefaultSecureIdPath;
  return path;
}

std::string Trim(const std::string& text) {
  const char* space = " \t\r\n\f\v";
  auto first = text.find_first_not_of(space);
  if (first == std::string::npos) return {};
  auto last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

}  // namespace

const std::filesystem::path& Utils::SecureIdPath() {
  return Path();
}

void Utils::SetSecureIdPath(std::filesystem::path path) {
  Path() = path.empty() ? std::filesystem::path(kDefaultSecureIdPath) : std::move(path);
}

std::string Utils::GetDeviceID() {
  try {
    std::ifstream in(Path(), std::ios::binary);
    if (!in) return "";
    std::ostringstream text;
    text << in.rdbuf();
    // A read broken off midway would otherwise be hashed into a wrong but plausible id.
    if (in.bad()) return "";
    std::string id = Trim(text.str());
    if (id.empty() || !Brixel::Engine::Crypto::IsValidUtf8(id)) return "";
    std::string digest = Brixel::Engine::Crypto::Md5Hex(id);
    // Pads on the left: a digest of 30 digits would gain "00" in front.
    if (digest.size() < 32) digest.insert(0, 32 - digest.size(), '0');
    return digest;
  } catch (const std::exception&) {
    return "";
  }
}

}  // namespace Orvane::Ads
