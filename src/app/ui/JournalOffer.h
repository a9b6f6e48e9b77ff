#pragma once

namespace mero {

class FormJournal;
class UnitsFromDisk;
class frmMain;

// Joins the journal of typing to the main window: the form's changes are journalled, the
// journal goes when the form is stored, and once the event loop runs a journal left by a
// crash is offered back (`frmJournal`). Call before frmMain::Load. Gives the journal, owned by
// the window.
FormJournal* AttachTypingJournal(frmMain& window, UnitsFromDisk& units);

// The start's look at the journal: nothing when there is none; a journal of a unit whose file
// is gone is moved into "Kopia"; "Przywróć" opens the unit, shows the entry and puts the text back
// into the form; "Odrzuć" moves it into "Kopia" and says where; an offer closed without an answer
// (Esc) is made again at the next start.
void OfferTypingJournal(frmMain& window, UnitsFromDisk& units, FormJournal& journal);

} // namespace mero
