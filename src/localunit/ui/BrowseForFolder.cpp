/*
 * Opens the system folder picker at its default starting place and returns the chosen path with
 * '/' separators; a cancelled picker gives empty text.
 */
#include "localunit/ui/BrowseForFolder.h"

#include <QDir>
#include <QFileDialog>

namespace mero {

QString BrowseForFolder(QWidget* owner, const QString& title) {
    const QString chosen =
        QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly);
    return chosen.isEmpty() ? QString() : QDir::fromNativeSeparators(chosen);
}

} // namespace mero
