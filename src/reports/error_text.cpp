// Texts of the statistical errors: the relative error beside a result and the hint on how many
// decays would make it small.
#include "reports/error_text.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/number_text.hpp"

namespace kelvarin {
namespace {

constexpr double kTarget = 0.01;  // relative error below which a result needs no hint
// Above this a decay count means nothing to anybody; it also keeps the count within 64 bits.
constexpr double kMostDecays = 1e18;

}  // namespace

std::string relative_error_text(double value, double err) {
    if (!std::isfinite(value) || !std::isfinite(err) || value == 0.0)
        return "± n/a (1σ, statistical)";
    return "± " + fixed_number(100.0 * std::abs(err / value), 2) + " % (1σ, statistical)";
}

std::string bound_error_text(double value, double bound) {
    if (!std::isfinite(value) || !std::isfinite(bound) || value == 0.0) return "exact";
    return "≤ " + significant_number(100.0 * std::abs(bound / value), 2) +
           " % (exact, quadrature bound)";
}

std::string convergence_hint(std::string_view what, double value, double err, std::int64_t decays) {
    if (!std::isfinite(value) || !std::isfinite(err) || value == 0.0 || decays <= 0) return {};
    const double relative = std::abs(err / value);
    if (!(relative > kTarget)) return {};
    const double ratio = relative / kTarget;
    const double needed = std::min(static_cast<double>(decays) * ratio * ratio, kMostDecays);
    // A count that is a whole thousand but for rounding stays on it rather than going up.
    const double x = needed / 1000.0;
    const double nearest = std::round(x);
    const double up = std::abs(x - nearest) <= 1e-9 * x ? nearest : std::ceil(x);
    const auto thousands = static_cast<std::uint64_t>(up);
    return "The statistical error of " + std::string(what) + " is above 1 %: about " +
           grouped(thousands * 1000) + " decays per entry would bring it below 1 %.";
}

}  // namespace kelvarin
