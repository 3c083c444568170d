// Inclusive stepping by repeated addition: the loop behind every sweep over entries, tracks,
// layers and radii.
#pragma once

namespace kelvarin {

/// Inclusive stepping by repeated addition: hands start, start + step, (start + step) + step, …
/// to `f` while the value is at most `stop`. Each value is the previous one plus step, so
/// rounding carries on (0 to 1 by 0.1 gives eleven values, the last 0.9999999999999999).
/// Nothing when start > stop; nothing for a step of 0 or below. No list is built.
template <class F>
void range_float(double start, double stop, double step, F&& f) {
    if (!(step > 0.0)) return;
    for (double y = start; y <= stop; y = y + step) f(y);
}

}  // namespace kelvarin
