// How long a run will take, from two short timed runs, and how that time is told to the user.
#pragma once

#include <string>

namespace kelvarin::cli {

/// Seconds that a run of `decays` decays takes, given runs of n1 < n2 decays that took t1 and t2
/// seconds: the straight line through the two, a fixed cost (allocation of long profiles,
/// threads) plus a cost per decay, the fixed cost never below 0. When noise makes the second run
/// look no slower than the first, all of t2 counts as cost per decay: t2 / n2 × decays.
double extrapolated_seconds(double n1, double t1, double n2, double t2, double decays);

/// A duration as the estimate line tells it, rounded: "about 3 min" below two hours, "about
/// 5 h" below two days, "about 12 days" from there on; never less than "about 1 min".
std::string duration_text(double seconds);

}  // namespace kelvarin::cli
