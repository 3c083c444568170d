// The instruction sets that the vector kernels are compiled for, and which of them this
// processor runs.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace kelvarin::simd {

/// Instruction sets that the kernels are compiled for, narrowest first.
enum class Level { portable, avx2, avx512 };

/// True when this processor and its operating system run `level`.
bool supported(Level level);

/// The widest level that runs here; the models use it unless a run asks for another.
Level best_level();

/// Short name of a level: "portable", "avx2" or "avx512".
const char* name(Level level);

/// The entry of `tables` for `level`: tables[0] portable, [1] AVX2, [2] AVX-512, as far as a
/// build compiles them (a build for another processor has the portable one only). The one
/// dispatch of every vector kernel; `level` must run here.
template <class Kernels, std::size_t N>
const Kernels& pick(const Kernels (&tables)[N], Level level) {
    assert(supported(level));
    return tables[std::min(static_cast<std::size_t>(level), N - 1)];
}

}  // namespace kelvarin::simd
