// kelvarin-validation: runs the physics checks and prints the validation page (Markdown) on
// standard output; status 1 when a check fails.
#include <algorithm>
#include <iostream>

#include "physics_checks.hpp"

int main() {
    const auto checks = kelvarin::validation::physics_checks();
    std::cout << kelvarin::validation::validation_markdown(checks);
    const bool passed = std::all_of(checks.begin(), checks.end(),
                                    [](const auto& c) { return c.passed; });
    return passed ? 0 : 1;
}
