// Analytical probability that an alpha born within reach of a sphere's surface escapes it.
#pragma once

#include <cstdint>

#include "common/number_text.hpp"

namespace kelvarin::fitted {

/// The sweep behind prob: the sum of the escape shares over the sampled birth radii and their
/// number. Regime 3 (R < delta / 1.9859), where no sweep is made, gives samples = 0.
struct EscapeSweep {
    double sum = 0.0;          ///< sum of the escape shares, each from 0 to 1
    std::int64_t samples = 0;  ///< birth radii sampled
};

/// Sweeps the birth radii 0.1 μm apart, by repeated addition, that can send an alpha out of a
/// sphere of radius R μm when its range in UO2 is delta μm; each radius counts once.
EscapeSweep sweep(double R, double delta);

/// Escape probability for a UO2 sphere of radius R μm and an alpha range delta μm in UO2,
/// averaged over birth radii 0.1 μm apart. The whole number 1 when R < delta / 1.9859; at
/// R = delta / 1.9859 exactly, the mean of the whole-particle sweep.
PlainValue prob(double R, double delta);

/// prob(R, UO2_range(E)) for a mean alpha energy E in MeV.
PlainValue palpha(double R, double E);

}  // namespace kelvarin::fitted
