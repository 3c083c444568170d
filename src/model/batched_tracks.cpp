// The layer queue of the vector path of the planar and crack models.
#include "model/batched_tracks.hpp"

namespace kelvarin::detail {

LayerBatch::LayerBatch(double* f, double layer_dR, double step)
    : f_(f), layer_dR_(layer_dR), step_(step), level_(simd::active_level()) {}

void LayerBatch::flush() {
    simd::layer_runs(std::span(runs_).first(used_), layer_dR_, step_, f_, level_);
    used_ = 0;
}

}  // namespace kelvarin::detail
