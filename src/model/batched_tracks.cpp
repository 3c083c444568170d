// The layer queue of the vector path of the planar and crack models.
#include "model/batched_tracks.hpp"

#include <cassert>

namespace kelvarin::detail {

AlignedProfile layer_depths(std::size_t layers, double layer_dR) {
    AlignedProfile depth((layers + 7) / 8 * 8, 0.0);
    // The whole-number layer index times the thickness, as the scalar loops form it.
    for (std::size_t i = 0; i < layers; ++i) depth[i] = static_cast<double>(i) * layer_dR;
    return depth;
}

LayerBatch::LayerBatch(AlignedProfile& sums, const AlignedProfile& depth)
    : sums_(sums.data()), depth_(depth.data()), level_(simd::active_level()) {
    assert(sums.size() == depth.size());
}

void LayerBatch::flush() {
    simd::layer_runs(std::span(runs_).first(used_), depth_, sums_, level_);
    used_ = 0;
}

}  // namespace kelvarin::detail
