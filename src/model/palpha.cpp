// Placeholder until the model lands.
#include "model/palpha.hpp"
namespace kelvarin::palpha {
PlainValue prob(double, double) { return {1.0, true}; }
PlainValue palpha(double, double) { return {1.0, true}; }
}  // namespace kelvarin::palpha
