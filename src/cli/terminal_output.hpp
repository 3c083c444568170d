// What a command-line run writes to standard error while it works: a progress bar when standard
// error is a terminal, and the models' console trace, kept from tearing each other apart.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <thread>

namespace kelvarin::cli {

/// One line on a terminal, redrawn in place: "Planar model  2/3  [#####-----]  50%  0:07", the
/// last field the time since the bar was made. Thread-safe: the models report progress from
/// their worker threads, and a ProgressTicker redraws the elapsed time between their reports.
class ProgressBar {
  public:
    /// Draws to `out` (a terminal); nothing is drawn when `enabled` is false. The elapsed time
    /// counts from here.
    ProgressBar(std::FILE* out, bool enabled)
        : out_(out), enabled_(enabled), start_(std::chrono::steady_clock::now()) {}

    /// Shows model run `entry` of `entries` of `model`, `fraction` (0 to 1) done. Redraws only
    /// when the shown text changes, so frequent calls stay cheap.
    void update(std::string_view model, int entry, int entries, double fraction);

    /// Redraws the last state with the present elapsed time, when that changes the text; nothing
    /// before the first update or after finish().
    void tick();

    /// Clears the bar's line so that other text can be written there; the next update or tick
    /// redraws it.
    void clear();

    /// Clears the bar for good: ticks draw nothing until the next update.
    void finish();

    /// The bar's text for the given state, 10 cells wide, with the elapsed time ("0:07",
    /// "1:02:03") when given.
    static std::string text(std::string_view model, int entry, int entries, double fraction,
                            std::optional<std::chrono::seconds> elapsed = std::nullopt);

    /// Serialises writes to standard error with the bar; held while the trace writes.
    std::mutex& mutex() { return mutex_; }
    /// Clears the bar; the caller holds mutex().
    void clear_locked();

  private:
    struct State {
        std::string model;
        int entry = 0;
        int entries = 0;
        double fraction = 0.0;
    };
    void draw_locked();

    std::FILE* out_;
    bool enabled_;
    std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
    std::optional<State> state_;  ///< what the bar shows; none before the first update
    std::string shown_;           ///< text on the terminal now; empty when the line is clear
};

/// Calls bar.tick() every `period` on a thread of its own, from construction to destruction, so
/// that the bar moves at least once a second even while one chunk of a long run is followed.
class ProgressTicker {
  public:
    ProgressTicker(ProgressBar& bar, std::chrono::milliseconds period);
    ~ProgressTicker();
    ProgressTicker(const ProgressTicker&) = delete;
    ProgressTicker& operator=(const ProgressTicker&) = delete;

  private:
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;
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
