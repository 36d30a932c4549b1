#pragma once
#include <string>

namespace engine {

// Opens web and store links in the system's browser or store app. Only http, https and market
// links are opened: the addresses come from configuration, and a link must never run a program.
class Links {
 public:
  static bool isOpenable(const std::string& url);
  // Returns false (and logs why) when the link was refused or could not be opened.
  static bool open(const std::string& url);
  // Whether this device has something that opens links at all (a desktop Linux needs xdg-open).
  static bool deviceCanOpen();
  // Headless runs and tests record links instead of opening them.
  static void setDryRun(bool dry);
  static const std::string& lastOpened();
};

}  // namespace engine
