// Placeholder until the model lands.
#include "model/maincrack.hpp"
namespace kelvarin::maincrack {
void track(double, double, std::int64_t, double, double, std::span<double>) {}
std::vector<double> dose(double, double, std::int64_t, std::int64_t crackw, const RunOptions&) {
    return std::vector<double>(static_cast<std::size_t>(10 * crackw + 1), 0.0);
}
}  // namespace kelvarin::maincrack
