// The device id in the form the ads SDK takes for test devices.
#pragma once

#include <filesystem>
#include <string>

namespace Orvane::Ads {

class Utils {
 public:
  // Where the device's secure id is read from: the machine id on the desktop.
  static constexpr const char* kDefaultSecureIdPath = "/etc/machine-id";

  // The MD5 digest of the secure id (surrounding white space removed), as 32 lower-case hexadecimal digits;
  // "" when the id cannot be read or is empty.
  static std::string GetDeviceID();

  static const std::filesystem::path& SecureIdPath();
  // An empty path restores the default.
  static void SetSecureIdPath(std::filesystem::path path);
};

}  // namespace Orvane::Ads
