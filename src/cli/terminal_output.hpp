// What a command-line run writes to standard error while it works: a progress bar when standard
// error is a terminal, and the models' console trace, kept from tearing each other apart.
#pragma once

#include <cstdio>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace kelvarin::cli {

/// One line on a terminal, redrawn in place: "Planar model  2/3  [#####-----]  50%".
/// Thread-safe: the models report progress from their worker threads.
class ProgressBar {
  public:
    /// Draws to `out` (a terminal); nothing is drawn when `enabled` is false.
    ProgressBar(std::FILE* out, bool enabled) : out_(out), enabled_(enabled) {}

    /// Shows model run `entry` of `entries` of `model`, `fraction` (0 to 1) done. Redraws only
    /// when the shown text changes, so frequent calls stay cheap.
    void update(std::string_view model, int entry, int entries, double fraction);

    /// Clears the bar's line so that other text can be written there; the next update redraws it.
    void clear();

    /// The bar's text for the given state, 10 cells wide.
    static std::string text(std::string_view model, int entry, int entries, double fraction);

    /// Serialises writes to standard error with the bar; held while the trace writes.
    std::mutex& mutex() { return mutex_; }
    /// Clears the bar; the caller holds mutex().
    void clear_locked();

  private:
    std::FILE* out_;
    bool enabled_;
    std::mutex mutex_;
    std::string shown_;  ///< text on the terminal now; empty when the line is clear
};

/// A stream buffer that writes the models' trace to a FILE, first clearing the progress bar so
/// trace lines and the bar never share a line.
class TraceBuffer : public std::streambuf {
  public:
    TraceBuffer(std::FILE* out, ProgressBar& bar) : out_(out), bar_(bar) {}

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

  private:
    std::FILE* out_;
    ProgressBar& bar_;
};

}  // namespace kelvarin::cli
