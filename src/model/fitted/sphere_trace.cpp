// The console trace of the fitted spherical model.
#include "model/fitted/sphere_trace.hpp"

#include <ostream>

#include "common/number_text.hpp"

namespace kelvarin::fitted {

// For k = 3 this builds "Loading  |||......" between the line breaks; any k of 10 or more takes
// the "Complete " branch, so the bar never holds more than ten marks.
std::string progress_text(int k) {
    std::string text(7, '\n');
    if (k < 10) {
        text += "Loading  ";
        text += std::string(static_cast<std::size_t>(k), '|');
        text += std::string(static_cast<std::size_t>(10 - k), '.');
    } else {
        text += "Complete ";
        text += std::string(10, '|');
    }
    text += std::string(4, '\n');
    return text;
}

void write_progress(std::ostream* trace, std::int64_t decays, std::int64_t from, std::int64_t to) {
    if (trace == nullptr) return;
    for (int k = 1; k <= 10; ++k) {
        // Only tenths that land on a whole sample count are reported: with decays = 25, only k =
        // 2, 4, 6, 8, 10 qualify (n = 5, 10, 15, 20, 25).
        if ((k * decays) % 10 != 0) continue;
        const std::int64_t n = k * decays / 10;
        // The half-open range (from, to] lets calls over adjacent ranges print each boundary text
        // once.
        if (n > from && n <= to) *trace << progress_text(k) << '\n';
    }
}
void write_inputs(std::ostream& trace, std::int64_t R, std::int64_t decays, double E) {
    trace << plain_number(R) << ' ' << plain_number(decays) << ' ' << plain_number(E) << '\n';
}

void write_summary(std::ostream& trace, double elapsed_s, const std::string& analytical,
                   std::int64_t escapes, std::int64_t decays) {
    // Both counts become doubles before dividing, so 3 escapes of 4 decays gives 0.75 rather than
    // integer 0.
    const double simulated = static_cast<double>(escapes) / static_cast<double>(decays);
    trace << "Time elapsed:  " << plain_number(elapsed_s) << '\n';
    trace << "Analytical escape probabaility =  " << analytical << '\n';
    trace << "Simulated escape probability =  " << plain_number(simulated) << '\n';
}

}  // namespace kelvarin::fitted
