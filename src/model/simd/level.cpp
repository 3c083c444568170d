// Which instruction sets this processor runs.
#include "model/simd/level.hpp"

#include "model/simd/target.hpp"

namespace kelvarin::simd {

// On x86, asks the processor itself; elsewhere only the portable level is reported.
bool supported(Level level) {
#if KELVARIN_X86
    // Sets up the feature data that the __builtin_cpu_supports queries below read.
    __builtin_cpu_init();
    switch (level) {
        case Level::portable:
            return true;
        case Level::avx2:
            return __builtin_cpu_supports("avx2");
        case Level::avx512:
            // Both features are required, matching the "avx512f,avx512dq" target that the 8- and
            // 16-lane kernels compile for.
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
    }
    // Reached only for a value outside the enum.
    return false;
#else
    return level == Level::portable;
#endif
}

Level best_level() {
    // A function-local static: the processor is probed once, on the first call, widest level
    // first; later calls return the cached level.
    static const Level level = supported(Level::avx512) ? Level::avx512
                               : supported(Level::avx2) ? Level::avx2
                                                        : Level::portable;
    return level;
}

const char* name(Level level) {
    switch (level) {
        case Level::avx512:
            return "avx512";
        case Level::avx2:
            return "avx2";
        case Level::portable:
            // Falls through to the shared return, which also serves any value outside the enum.
            break;
    }
    return "portable";
}

}  // namespace kelvarin::simd
