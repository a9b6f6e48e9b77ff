#pragma once

class QWidget;

namespace mero {

class MainHost;

// Shows the dictionary editor "Słownik autouzupełniania" modally over `owner` (the main window
// or any window of the program, such as the settings dialog) and returns when it is closed.
// It edits the dictionaries the main window completes from; "Zapisz" puts the changes in force
// at once and writes "slownik.txt".
void ShowDictEditor(QWidget* owner);

// Joins the editor to the main window: "Słownik autouzupełniania..." (menu "Narzędzia") opens it.
void AttachDictEditor(MainHost& w);

} // namespace mero
