// Progress bar and trace stream of the command-line front end.
#include "cli/terminal_output.hpp"

#include <algorithm>
#include <cmath>

namespace kelvarin::cli {

std::string ProgressBar::text(std::string_view model, int entry, int entries, double fraction) {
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
    return bar;
}

void ProgressBar::update(std::string_view model, int entry, int entries, double fraction) {
    if (!enabled_) return;
    std::string now = text(model, entry, entries, fraction);
    std::lock_guard lock(mutex_);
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

void ProgressBar::clear_locked() {
    if (!enabled_ || shown_.empty()) return;
    std::fputs("\r\033[K", out_);
    std::fflush(out_);
    shown_.clear();
}

TraceBuffer::int_type TraceBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

std::streamsize TraceBuffer::xsputn(const char* s, std::streamsize n) {
    std::lock_guard lock(bar_.mutex());
    bar_.clear_locked();
    return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), out_));
}

int TraceBuffer::sync() {
    return std::fflush(out_) == 0 ? 0 : -1;
}

}  // namespace kelvarin::cli
