// The console trace of the fitted spherical model: its inputs, a ten-step progress bar, the
// processor time and the escape probabilities.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace kelvarin::fitted {

/// The progress bar's text for k tenths of the run, k = 1 to 10: seven line breaks, "Loading  "
/// with k bars and 10 − k dots (or "Complete " with ten bars), four line breaks.
std::string progress_text(int k);

/// Writes the progress texts of every sample count n in (from, to] to `trace` (nothing when it
/// is null): text k belongs to n = k × decays / 10 where that is a whole number.
void write_progress(std::ostream* trace, std::int64_t decays, std::int64_t from, std::int64_t to);

/// The first line of a run: radius, decays and energy in plain number text.
void write_inputs(std::ostream& trace, std::int64_t R, std::int64_t decays, double E);

/// The last lines of a run: the processor time in seconds, the analytical escape probability
/// (its text as given) and the simulated one, escapes / decays.
void write_summary(std::ostream& trace, double elapsed_s, const std::string& analytical,
                   std::int64_t escapes, std::int64_t decays);

}  // namespace kelvarin::fitted
