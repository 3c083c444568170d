// What every window of the desktop shares: the pictures, the dialogs and the console.
#pragma once

#include <QPixmap>
#include <QString>

#include <iosfwd>
#include <optional>

namespace kelvarin {

class Dialogs;

/// The four pictures of the windows, loaded once at start-up and shared, each shown at its own
/// pixel size.
struct Pictures {
    QPixmap background_image;   ///< "BCG.png", the start window (1450 × 875)
    QPixmap background_image1;  ///< "ps51.png", the planar input window (830 × 860)
    QPixmap background_image2;  ///< "sp3.png", the spherical input window (1080 × 860)
    QPixmap size_image;         ///< "Particle_size1.png", particle radii (500 × 160)
};

/// The picture files in loading order.
inline constexpr const char* kPictureFiles[] = {"BCG.png", "ps51.png", "sp3.png",
                                                "Particle_size1.png"};

/// Title of the error box of a program that cannot start.
inline constexpr const char* kCannotStartTitle = "Kelvarin cannot start";

/// Loads the four pictures from `folder`, in the order of kPictureFiles. When one cannot be
/// read, says which, in which folder, in a line to `console` and in an error box titled
/// kCannotStartTitle through `dialogs` (a program started from a file manager has no console),
/// and returns nothing; later files are not tried. Needs a QGuiApplication.
std::optional<Pictures> load_pictures(const QString& folder, std::ostream& console,
                                      Dialogs& dialogs);

/// The program-wide objects the windows work with; they outlive every window.
struct AppContext {
    const Pictures& pictures;
    Dialogs& dialogs;       ///< error boxes and the save dialog
    std::ostream& console;  ///< trace of Log (standard output in the program)
};

}  // namespace kelvarin
