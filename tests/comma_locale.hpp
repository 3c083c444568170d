// A comma-decimal locale (de_DE.UTF-8) for the length of a test, as a desktop user in Germany
// has it: the C library's printf family then writes 0.5 as "0,5".
#pragma once

#include <clocale>
#include <cstdio>
#include <string>

namespace kelvarin::testing {

class CommaLocale {
  public:
    CommaLocale() : before_(std::setlocale(LC_ALL, nullptr)) {
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale() { std::setlocale(LC_ALL, before_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    /// True when the locale is set and really writes a decimal comma, so that a test under it
    /// has teeth. scripts/install-deps generates the locale.
    bool active() const {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", 0.5);
        return active_ && std::string(text) == "0,5";
    }

  private:
    std::string before_;
    bool active_ = false;
};

}  // namespace kelvarin::testing
