// The instruction sets that the vector kernels are compiled for, and which of them this
// processor runs.
#pragma once

namespace kelvarin::simd {

/// Instruction sets that the kernels are compiled for, narrowest first.
enum class Level { portable, avx2, avx512 };

/// True when this processor and its operating system run `level`.
bool supported(Level level);

/// The widest level that runs here; the models use it unless a run asks for another.
Level best_level();

/// Short name of a level: "portable", "avx2" or "avx512".
const char* name(Level level);

}  // namespace kelvarin::simd
