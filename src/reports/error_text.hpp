// How the reports word the statistical error of a Monte Carlo result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvarin {

/// The relative standard error of `value` as the reports show it: "± 0.31 % (1σ, statistical)",
/// the percentage with two decimals. "± n/a (1σ, statistical)" when either number is not finite
/// or the value is 0, where no relative error exists.
std::string relative_error_text(double value, double err);

/// The relative bound on the quadrature error of an exact `value` as the reports show it:
/// "≤ 1.2e-09 % (exact, quadrature bound)" (two significant digits). "exact" alone when either
/// number is not finite or the value is 0.
std::string bound_error_text(double value, double bound);

/// One sentence when the relative error of `value` is above 1 %, naming `what` it is about and
/// how many decays per entry would bring it below 1 %: for `what` = "the total dose rate", "The
/// statistical error of the total dose rate is above 1 %: about 250 000 decays per entry would
/// bring it below 1 %." The count comes from the present `decays` per entry and an error that
/// falls as 1/√decays, rounded up to a whole thousand. Empty when the relative error is at most
/// 1 % or not defined.
std::string convergence_hint(std::string_view what, double value, double err, std::int64_t decays);

}  // namespace kelvarin
