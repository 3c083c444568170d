// Studies that the program must refuse, each for one reason, fed to every front end: the core's
// rules, a session file, a CSV table, a history, the command line and an input window.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "inventory/entry.hpp"
#include "reports/study.hpp"

namespace kelvarin::testing {

/// A study of `count` Am-241 entries of one activity, with its decays and, for a crack, its width.
struct BadStudy {
    const char* label;
    double activity_Bq_per_g = 5e8;
    int count = 1;
    std::int64_t decays = 1000;
    std::optional<std::int64_t> crack_um;  ///< nothing: a flat surface

    bool entries_refused() const { return refusal().field.rfind("entr", 0) == 0; }

    Study study() const {
        Study study;
        study.entries.assign(static_cast<std::size_t>(count),
                             Entry{" Am-241  ", 5.47905653355526, activity_Bq_per_g, "Bqg⁻¹"});
        study.decays = decays;
        if (crack_um) study.geometry = CrackGeometry{*crack_um};
        return study;
    }
    /// Why the core refuses it: every front end must refuse it for this reason.
    Refusal refusal() const { return validate(study()).front(); }
};

/// A failed case names itself, not its bytes.
inline void PrintTo(const BadStudy& bad, std::ostream* os) { *os << bad.label; }

inline const std::vector<BadStudy>& bad_studies() {
    static const std::vector<BadStudy> studies = {
        {.label = "ActivityAboveTheLimit", .activity_Bq_per_g = 1e31},
        {.label = "ActivityBelowTheLimit", .activity_Bq_per_g = 1e-31},
        {.label = "ActivityZero", .activity_Bq_per_g = 0},
        {.label = "MoreThan100Entries", .count = 101},
        {.label = "NoDecays", .decays = 0},
        {.label = "CrackOfNoWidth", .crack_um = 0},
    };
    return studies;
}

/// "Am-241:VALUE:Bq/g" with the value written to round-trip.
inline std::string entry_option(const BadStudy& bad) {
    char value[32];
    std::snprintf(value, sizeof value, "%.17g", bad.activity_Bq_per_g);
    return std::string("Am-241:") + value + ":Bq/g";
}

}  // namespace kelvarin::testing
