// Placeholder until the model lands.
#include "model/mainsphere.hpp"
namespace kelvarin::mainsphere {
Line line(Point, Point) { return {}; }
std::optional<Point> intersection(Line, Line) { return std::nullopt; }
void sample(std::int64_t, double, double, double, double, std::span<double>, SampleTally&) {}
std::vector<double> spherical_dose(std::int64_t, std::int64_t, double, const RunOptions&) {
    return std::vector<double>(kLayers, 0.0);
}
}  // namespace kelvarin::mainsphere
