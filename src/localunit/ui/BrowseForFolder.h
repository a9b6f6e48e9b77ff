#pragma once

#include <QString>

class QWidget;

namespace mero {

// The system's folder picker, folders only; the chosen path with '/' or empty text.
QString BrowseForFolder(QWidget* owner, const QString& title);

} // namespace mero
