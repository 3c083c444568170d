// Loading of the windows' pictures.
#include "app/app_context.hpp"

#include <QDir>

#include <array>
#include <ostream>
#include <string>

#include "inventory/dialogs.hpp"

namespace kelvarin {

std::optional<Pictures> load_pictures(const QString& folder, std::ostream& console,
                                      Dialogs& dialogs) {
    Pictures pictures;
    const std::array<QPixmap*, 4> targets = {&pictures.background_image,
                                             &pictures.background_image1,
                                             &pictures.background_image2, &pictures.size_image};
    const QDir dir(folder);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const QString path = dir.filePath(QString::fromUtf8(kPictureFiles[i]));
        if (!targets[i]->load(path, "PNG")) {
            const std::string why = std::string("the picture \"") + kPictureFiles[i] +
                                    "\" is missing or unreadable in " +
                                    QDir::toNativeSeparators(dir.absolutePath()).toStdString();
            console << kCannotStartTitle << ": " << why << "\n" << std::flush;
            // The box also says where the pictures are looked for: a program started from a
            // file manager may run in another folder than the user thinks.
            dialogs.error(kCannotStartTitle,
                          "Kelvarin cannot start: " + why +
                              ".\n\nIt reads its pictures from the folder it is started in.");
            return std::nullopt;
        }
    }
    return pictures;
}

}  // namespace kelvarin
