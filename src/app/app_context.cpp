// Loading of the windows' pictures.
#include "app/app_context.hpp"

#include <QDir>

#include <array>
#include <ostream>

namespace kelvarin {

std::optional<Pictures> load_pictures(const QString& folder, std::ostream& console) {
    Pictures pictures;
    const std::array<QPixmap*, 4> targets = {&pictures.background_image,
                                             &pictures.background_image1,
                                             &pictures.background_image2, &pictures.size_image};
    const QDir dir(folder);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const QString path = dir.filePath(QString::fromUtf8(kPictureFiles[i]));
        if (!targets[i]->load(path, "PNG")) {
            console << "Kelvarin cannot start: the picture \"" << kPictureFiles[i]
                    << "\" is missing or unreadable in "
                    << QDir::toNativeSeparators(dir.absolutePath()).toStdString() << "\n";
            return std::nullopt;
        }
    }
    return pictures;
}

}  // namespace kelvarin
