// The three geometries of water against fuel as one type: a flat surface, a water-filled crack
// of a given width, a spherical particle of a given radius.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

namespace kelvarin {

/// A flat fuel surface against an unbounded body of water.
struct PlanarGeometry {
    friend bool operator==(const PlanarGeometry&, const PlanarGeometry&) = default;
};

/// A water-filled crack between two parallel fuel surfaces.
struct CrackGeometry {
    std::int64_t width_um = 0;  ///< crack width, whole μm (at least 1 in a valid study)
    friend bool operator==(const CrackGeometry&, const CrackGeometry&) = default;
};

/// A spherical fuel particle in water.
struct SphereGeometry {
    std::int64_t radius_um = 0;  ///< particle radius, whole μm (at least 1 in a valid study)
    friend bool operator==(const SphereGeometry&, const SphereGeometry&) = default;
};

/// One of the three geometries, with its size.
using Geometry = std::variant<PlanarGeometry, CrackGeometry, SphereGeometry>;

/// The kind of a geometry, without its size.
enum class GeometryKind { planar, crack, sphere };

/// The kind of `geometry`.
constexpr GeometryKind kind_of(const Geometry& geometry) {
    return static_cast<GeometryKind>(geometry.index());
}

/// The geometry's name as the command line and the JSON numbers write it: "planar", "crack" or
/// "sphere".
constexpr std::string_view geometry_name(GeometryKind kind) {
    switch (kind) {
        case GeometryKind::planar:
            return "planar";
        case GeometryKind::crack:
            return "crack";
        case GeometryKind::sphere:
            return "sphere";
    }
    return "";
}

}  // namespace kelvarin
