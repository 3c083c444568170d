// What the tests of the exact method share: the energies and radii they cover, the units that
// turn its rates into energy balances, and whether the sanitizers slow this build down.
#pragma once

#include <vector>

#include "model/reference/exact.hpp"
#include "model/seeded_runs.hpp"
#include "reference_checks.hpp"

namespace kelvarin::testing {

/// True in a build with AddressSanitizer, whose tests run the same checks on fewer cases: every
/// case costs ten to thirty times its release time there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

/// Alpha energies across the models' range, MeV: the energy slider's first step, U-238, Am-241,
/// Po-212 (the catalogue's highest) and the tables' top.
inline const std::vector<double> kExactEnergies = {0.01, kU238, kAm241, kPo212, 10.0};

/// MeV per second per cm² that a water layer of 0.1 μm under 1 cm² takes at 1 Gy/h: its mass
/// (1 g/cm³ × 1e-5 cm × 1e-3 kg/g) over one MeV in joules, per 3600 s.
inline constexpr double kMeV_s_per_Gy_h = 1e-8 / 1.602176634e-13 / 3600;

/// Level 2 of the exact method: every step half that of the default level 1.
inline reference::ExactOptions finer() {
    reference::ExactOptions options;
    options.level = 2;
    return options;
}

}  // namespace kelvarin::testing
