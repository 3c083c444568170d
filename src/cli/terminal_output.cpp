// Progress bar and trace stream of the command-line front end.
#include "cli/terminal_output.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelvarin::cli {

namespace {

/// "m:ss", or "h:mm:ss" from an hour on.
std::string clock_text(std::chrono::seconds elapsed) {
    // For example, 3723 s gives h 1, m 2, s 3, written as "1:02:03", while 65 s gives "1:05".
    // Minutes are zero-padded only when an hour field precedes them.
    const long long total = elapsed.count();
    const long long h = total / 3600, m = total / 60 % 60, s = total % 60;
    std::string text = h > 0 ? std::to_string(h) + ":" + (m < 10 ? "0" : "") : std::string();
    text += std::to_string(m) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
    return text;
}

}  // namespace

// Clamping keeps the cell count between 0 and 10. For example, 0.57 gives 56.99999999999999 × 100,
// which the allowance lifts to 57 %, and 5 full cells: "#####-----".
std::string ProgressBar::text(std::string_view model, int entry, int entries, double fraction,
                              std::optional<std::chrono::seconds> elapsed) {
    constexpr int kCells = 10;
    const double f = std::clamp(fraction, 0.0, 1.0);
    // Rounded down, so 100% means done; the small allowance keeps 570/1000 from showing 56%.
    const int percent = static_cast<int>(std::floor(f * 100.0 + 1e-9));
    const int full = static_cast<int>(std::floor(f * kCells + 1e-9));
    std::string bar =
        std::string(model) + "  " + std::to_string(entry) + "/" + std::to_string(entries) + "  [";
    bar += std::string(static_cast<std::size_t>(full), '#');
    bar += std::string(static_cast<std::size_t>(kCells - full), '-');
    bar += "]  " + std::to_string(percent) + "%";
    if (elapsed) bar += "  " + clock_text(*elapsed);
    return bar;
}

// The disabled check happens before locking, so a bar that is off costs nothing. The state is made
// on the first update, which is what later lets tick draw.
void ProgressBar::update(std::string_view model, int entry, int entries, double fraction) {
    if (!enabled_) return;
    std::lock_guard lock(mutex_);
    if (!state_) state_.emplace();
    if (state_->model != model) state_->model = model;
    state_->entry = entry;
    state_->entries = entries;
    state_->fraction = fraction;
    draw_locked();
}

void ProgressBar::tick() {
    if (!enabled_) return;
    std::lock_guard lock(mutex_);
    if (state_) draw_locked();
}

// Called with mutex_ held. Skipping unchanged text means ticks within the same elapsed second
// write nothing to the terminal.
void ProgressBar::draw_locked() {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start_);
    std::string now =
        text(state_->model, state_->entry, state_->entries, state_->fraction, elapsed);
    if (now == shown_) return;
    // "\r" back to the line's start, ESC [K clears what a longer earlier text left behind.
    std::fprintf(out_, "\r\033[K%s", now.c_str());
    std::fflush(out_);
    shown_ = std::move(now);
}

void ProgressBar::clear() {
    std::lock_guard lock(mutex_);
    clear_locked();
}

// Unlike clear, dropping the state stops tick from redrawing. Only a new update brings the bar
// back.
void ProgressBar::finish() {
    std::lock_guard lock(mutex_);
    clear_locked();
    state_.reset();
}

// Returns early when nothing is shown, so a trace written while the line is already clear emits no
// escape codes.
void ProgressBar::clear_locked() {
    if (!enabled_ || shown_.empty()) return;
    std::fputs("\r\033[K", out_);
    std::fflush(out_);
    shown_.clear();
}

// thread_ is declared after mutex_, stop_ and stopping_, so these exist before the thread uses
// them. wait_for returns false on timeout, which ticks, and true once stopping_ is set, which ends
// the loop.
ProgressTicker::ProgressTicker(ProgressBar& bar, std::chrono::milliseconds period)
    : thread_([this, &bar, period] {
          std::unique_lock lock(mutex_);
          while (!stop_.wait_for(lock, period, [this] { return stopping_; })) bar.tick();
      }) {}

// Setting stopping_ under the lock keeps the thread from missing the notification between its
// check and its wait. The join ends the thread before the members it uses are destroyed.
ProgressTicker::~ProgressTicker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    thread_.join();
}

// EOF is a flush request, not a character: not_eof reports success without writing anything. A
// single character goes through xsputn so that it also clears the bar.
TraceBuffer::int_type TraceBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

// The bar's mutex is held across clearing and writing, so a redraw from a worker or ticker thread
// cannot land in the middle of a trace line. The return value is the count fwrite wrote.
std::streamsize TraceBuffer::xsputn(const char* s, std::streamsize n) {
    std::lock_guard lock(bar_.mutex());
    bar_.clear_locked();
    return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), out_));
}

int TraceBuffer::sync() {
    return std::fflush(out_) == 0 ? 0 : -1;
}

}  // namespace kelvarin::cli
