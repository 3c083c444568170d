// One line of an alpha emitter's spectrum, as the decay data give it and the models take it.
#pragma once

namespace kelvarin {

/// A discrete alpha line: the kinetic energy of its alphas and its share of them.
struct AlphaLine {
    double E_MeV = 0.0;   ///< alpha energy at emission, MeV (0 to 10 for the models)
    double weight = 1.0;  ///< alphas in this line per alpha decay (a nuclide's lines add up to 1)
};

}  // namespace kelvarin
