// Seeds from the operating system's entropy.
#include "model/run/random.hpp"

#include <random>

namespace kelvarin {

std::uint64_t entropy_seed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

std::uint64_t drawn_seed() {
    return entropy_seed() & kDrawnSeedMask;
}

}  // namespace kelvarin
