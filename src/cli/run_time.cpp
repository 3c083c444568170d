// Extrapolated run times and their text.
#include "cli/run_time.hpp"

#include <algorithm>
#include <cmath>

namespace kelvarin::cli {

// Fits a straight line through the two timed runs and reads it at `decays`: for example (100000,
// 0.05 s) and (500000, 0.21 s) give 4e-7 s per decay and 0.01 s fixed, so 1e8 decays give about 40
// s.
double extrapolated_seconds(double n1, double t1, double n2, double t2, double decays) {
    const double per_decay = (t2 - t1) / (n2 - n1);
    // A slope that is not positive, or NaN, scales the second run in proportion instead.
    if (!(per_decay > 0.0)) return t2 / n2 * decays;
    const double fixed = std::max(0.0, t1 - per_decay * n1);
    return fixed + per_decay * decays;
}

std::string duration_text(double seconds) {
    const auto rounded = [](double v) {
        // Rounds to the nearest whole number, never below 1.
        return std::to_string(static_cast<long long>(std::max(1.0, std::round(v))));
    };
    const double minutes = seconds / 60.0;
    // For example 90 s gives 1.5 min, shown as "about 2 min"; hours start at 120 minutes and days
    // at 48 hours.
    if (minutes < 120.0) return "about " + rounded(minutes) + " min";
    const double hours = minutes / 60.0;
    if (hours < 48.0) return "about " + rounded(hours) + " h";
    return "about " + rounded(hours / 24.0) + " days";
}

}  // namespace kelvarin::cli
