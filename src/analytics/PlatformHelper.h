// Small platform actions: the store address, opening an address, writing a mail.
#pragma once

#include <string>
#include <string_view>

namespace Orvane::Helpers {

class PlatformHelper {
 public:
  // The store identifiers; empty in this build.
  struct StoreId {
    static constexpr std::string_view Android = "";
    static constexpr std::string_view Ios = "";
  };

  // The store identifier of this platform (Android's).
  static std::string CreateStoreUrl();
  // Asks the platform to open the address (the browser, or the app that handles it).
  static void OpenUrl(const std::string& url);
  // Does nothing in this build.
  static void SendMail();
};

}  // namespace Orvane::Helpers
