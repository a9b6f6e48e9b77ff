#pragma once

class QWidget;

namespace mero {

class UnitsFromDisk;
class MainHost;

// Joins the units from disk to the main window: the three "Skany" items, the saving of
// changed units first in every index save, the enabling of the window, the folder picker,
// the logged-in user for new scan entries.
// `units` must live as long as the window.
void AttachUnitsFromDisk(MainHost& mainWindow, UnitsFromDisk& units);

// The "Skany" menu's commands for units from disk. Each stores the form first and reports its
// own errors; `mainWindow` is the owner of the dialogs.

// "Z dysku..."
void mnuSkanyD_Click(QWidget* mainWindow, UnitsFromDisk& units);
// "Z katalogu ze skanami (nowa jednostka)..."
void mnuSkanyK_Click(QWidget* mainWindow, UnitsFromDisk& units);
// "Dane jednostki z dysku..."
void mnuSkanyDane_Click(QWidget* mainWindow, UnitsFromDisk& units);

// The folder picker of the unit loader, owned by the main window.
void UseFolderPickerOf(QWidget* mainWindow, UnitsFromDisk& units);

} // namespace mero
