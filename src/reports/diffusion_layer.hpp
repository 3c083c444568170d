// The diffusion layer: the water next to the fuel over which the reports average their dose rates.
#pragma once

#include <cstddef>

namespace kelvarin {

/// Thickness of the diffusion layer, μm: the water within 30 μm of the fuel surface.
inline constexpr double kDiffusionLayer_um = 30;

/// Layers (or shells) of 0.1 μm that the diffusion layer holds.
inline constexpr std::size_t kDiffusionLayerSlots = 300;

}  // namespace kelvarin
