// Analytical probability that an alpha born within reach of a sphere's surface escapes it.
#pragma once

#include "common/number_text.hpp"

namespace kelvarin::palpha {

/// Escape probability for a UO2 sphere of radius R μm and an alpha range delta μm in UO2,
/// averaged over birth radii 0.1 μm apart. The whole number 1 when R < delta / 1.9859.
PlainValue prob(double R, double delta);

/// prob(R, UO2_range(E)) for a mean alpha energy E in MeV.
PlainValue palpha(double R, double E);

}  // namespace kelvarin::palpha
