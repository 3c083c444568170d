// Placeholder until the model lands.
#include "model/main.hpp"
namespace kelvarin {
double UO2_range(double) { return 0; }
double exit_E(double E, double) { return E; }
double H2O_range(double) { return 0; }
double Bragg(double) { return 0; }
namespace main {
void track(double, double, double, double, std::span<double>) {}
std::vector<double> dose(double, double, std::int64_t, std::int64_t layers, const RunOptions&) {
    return std::vector<double>(static_cast<std::size_t>(layers), 0.0);
}
}  // namespace main
}  // namespace kelvarin
