/*
 * A dialog that describes a unit whose scans lie in a folder on disk, used both to create a new
 * unit and to edit a saved one. The constructor builds the controls, fills the organisations from
 * the document types and the archives from the loader. NewUnit or EditUnit then prepares the
 * fields and runs the dialog modally. Choosing an organisation refills the document list, and
 * typeRows_ maps each document line back to its row in DocTypes. On OK, Collect reads and checks
 * every field. Accept then updates the edited unit, offers to open a unit already saved under the
 * same id, or creates the unit from the scan names found in the folder.
 */
#include "localunit/ui/frmLocalUnit.h"

#include "localunit/UnitsFromDisk.h"
#include "localunit/modLocalUnit.h"
#include "localunit/ui/BrowseForFolder.h"
#include "model/Notifier.h"
#include "model/modLog.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace mero {

namespace {

// The base address; ShowMap adds either a marker path or a search path.
const QString kMapSite = QStringLiteral("https://www.openstreetmap.org");

template <typename W> W* Named(W* w, const char* name) {
    // Sets the object name and returns the same widget, so a control is created and named in one
    // expression.
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* MakeLabel(const QString& text, const char* name) {
    // Created without a parent; it becomes the dialog's child when BuildControls adds it to the
    // layout.
    return Named(new QLabel(text), name);
}

// Four digits from 1000 to 2100.
bool IsValidYear(const QString& y) {
    // Length first, then digits only, so text such as "+999" or " 999", which toInt would accept,
    // fails. "0999" has four digits but is 999, below 1000, and fails the range.
    if (y.size() != 4) return false;
    for (QChar c : y)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    const int v = y.toInt();
    return v >= 1000 && v <= 2100;
}

// Every byte but ASCII letters and digits as "%XX", upper-case hexadecimal.
QString PercentEncodeAll(const QString& text) {
    // The third argument lists characters to encode as well, so "-._~" are encoded too. For
    // example, "Nowe Miasto" gives "Nowe%20Miasto" and "Stare-Miasto" gives "Stare%2DMiasto"; a
    // non-ASCII letter becomes the %XX of each of its UTF-8 bytes.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArray(), QByteArrayLiteral("-._~")));
}

} // namespace

// A fixed-size dialog with a title and a close button; `units` is held by reference and must
// outlive the dialog.
frmLocalUnit::frmLocalUnit(UnitsFromDisk& units, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      units_(units) {
    setObjectName(QStringLiteral("frmLocalUnit"));
    QFont f = font();
    f.setPointSize(9);
    setFont(f);
    // The controls must exist before the fills below put items into their combo boxes.
    BuildControls();
    FillOrganisations();
    // The list is fetched every time the dialog is loaded, so a new archive shows up at once.
    FillArchives();
}

void frmLocalUnit::BuildControls() {
    lblFolder = MakeLabel(QStringLiteral("Katalog ze skanami:"), "lblFolder");
    txtFolder = Named(new QLineEdit, "txtFolder");
    // The folder text changes only through Browse or PrepareEditUnit; the button colour as
    // background marks the box as not typable.
    txtFolder->setReadOnly(true);
    QPalette grey = txtFolder->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Button));
    txtFolder->setPalette(grey);
    txtFolder->setMinimumWidth(380);
    cmdBrowse = Named(new QPushButton(QStringLiteral("Wybierz...")), "cmdBrowse");
    lblFound = MakeLabel(QString(), "lblFound");
    lblFound->setWordWrap(true);
    lblSygn = MakeLabel(QStringLiteral("Sygnatura akt (bez serii wpisz -):"), "lblSygn");
    QFont bold = lblSygn->font();
    bold.setBold(true);
    lblSygn->setFont(bold);
    lblArch = MakeLabel(QStringLiteral("Archiwum"), "lblArch");
    cmbArch = Named(new QComboBox, "cmbArch");
    lblZespol = MakeLabel(QStringLiteral("Zespół"), "lblZespol");
    txtZespol = Named(new QLineEdit, "txtZespol");
    lblSeria = MakeLabel(QStringLiteral("Seria"), "lblSeria");
    txtSeria = Named(new QLineEdit, "txtSeria");
    lblJedn = MakeLabel(QStringLiteral("Jednostka"), "lblJedn");
    txtJedn = Named(new QLineEdit, "txtJedn");
    lblYears = MakeLabel(QStringLiteral("Lata (od – do):"), "lblYears");
    txtYearFrom = Named(new QLineEdit, "txtYearFrom");
    // Four characters, matching the four digits IsValidYear requires.
    txtYearFrom->setMaxLength(4);
    txtYearFrom->setFixedWidth(60);
    lblDash = MakeLabel(QStringLiteral("–"), "lblDash");
    txtYearTo = Named(new QLineEdit, "txtYearTo");
    txtYearTo->setMaxLength(4);
    txtYearTo->setFixedWidth(60);
    lblOrg = MakeLabel(QStringLiteral("Jednostka organizacyjna:"), "lblOrg");
    cmbOrg = Named(new QComboBox, "cmbOrg");
    lblType = MakeLabel(QStringLiteral("Rodzaj dokumentu:"), "lblType");
    cmbType = Named(new QComboBox, "cmbType");
    lblLocation = MakeLabel(QStringLiteral("Miejscowość / parafia:"), "lblLocation");
    txtLocation = Named(new QLineEdit, "txtLocation");
    lblCoords = MakeLabel(QStringLiteral("Współrzędne:"), "lblCoords");
    txtCoords = Named(new QLineEdit, "txtCoords");
    cmdMap = Named(new QPushButton(QStringLiteral("Mapa")), "cmdMap");
    cmdMap->setToolTip(QStringLiteral("Pokaż współrzędne albo wyszukaj miejscowość w OpenStreetMap"));
    lblCoordsHint = MakeLabel(
        QStringLiteral(
            "np. 52.40640, 16.92520 - można wkleić z Map Google lub OpenStreetMap (pole nieobowiązkowe)"),
        "lblCoordsHint");
    lblCoordsHint->setWordWrap(true);
    QPalette hint = lblCoordsHint->palette();
    hint.setColor(QPalette::WindowText, Qt::gray);
    lblCoordsHint->setPalette(hint);
    cmdOK = Named(new QPushButton(QStringLiteral("Rozpocznij indeksowanie")), "cmdOK");
    // The default button: Enter in any field runs Accept.
    cmdOK->setDefault(true);
    cmdCancel = Named(new QPushButton(QStringLiteral("Anuluj")), "cmdCancel");

    auto* top = new QVBoxLayout(this);
    // The dialog takes its layout's size hint and cannot be resized.
    top->setSizeConstraint(QLayout::SetFixedSize);
    top->addWidget(lblFolder);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(txtFolder, 1);
    folderRow->addWidget(cmdBrowse);
    top->addLayout(folderRow);
    top->addWidget(lblFound);
    top->addSpacing(6);
    top->addWidget(lblSygn);

    auto* grid = new QGridLayout;
    grid->addWidget(lblArch, 0, 0);
    grid->addWidget(cmbArch, 0, 1, 1, 3);
    auto* sig = new QGridLayout;
    sig->addWidget(lblZespol, 0, 0);
    sig->addWidget(lblSeria, 0, 1);
    sig->addWidget(lblJedn, 0, 2);
    sig->addWidget(txtZespol, 1, 0);
    sig->addWidget(txtSeria, 1, 1);
    sig->addWidget(txtJedn, 1, 2);
    // The three signature boxes share a sub-grid with their labels above them, spanning all four
    // columns of the main grid.
    grid->addLayout(sig, 1, 0, 1, 4);
    auto* years = new QHBoxLayout;
    years->addWidget(txtYearFrom);
    years->addWidget(lblDash);
    years->addWidget(txtYearTo);
    years->addStretch(1);
    grid->addWidget(lblYears, 2, 0);
    grid->addLayout(years, 2, 1, 1, 3);
    grid->addWidget(lblOrg, 3, 0);
    grid->addWidget(cmbOrg, 3, 1, 1, 3);
    grid->addWidget(lblType, 4, 0);
    grid->addWidget(cmbType, 4, 1, 1, 3);
    grid->addWidget(lblLocation, 5, 0);
    grid->addWidget(txtLocation, 5, 1, 1, 3);
    grid->addWidget(lblCoords, 6, 0);
    auto* coords = new QHBoxLayout;
    coords->addWidget(txtCoords, 1);
    coords->addWidget(cmdMap);
    grid->addLayout(coords, 6, 1, 1, 3);
    grid->addWidget(lblCoordsHint, 7, 1, 1, 3);
    // Column 1 takes any extra width, so the combo boxes and text boxes widen together.
    grid->setColumnStretch(1, 1);
    top->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    top->addSpacing(6);
    top->addLayout(buttons);

    connect(cmdBrowse, &QPushButton::clicked, this,
            [this] { Guarded(QStringLiteral("frmLocalUnit.cmdBrowse_Click"), [this] { Browse(); }); });
    connect(cmdOK, &QPushButton::clicked, this,
            [this] { Guarded(QStringLiteral("frmLocalUnit.cmdOK_Click"), [this] { Accept(); }); });
    // "Anuluj" and Esc close the dialog without any check or save.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdMap, &QPushButton::clicked, this,
            [this] { Guarded(QStringLiteral("frmLocalUnit.cmdMap_Click"), [this] { ShowMap(); }); });
    // This also fires when code changes the index (clear, ClearFields, SelectDocType), which keeps
    // cmbType and typeRows_ matched to the organisation shown.
    connect(cmbOrg, &QComboBox::currentIndexChanged, this,
            [this] { Guarded(QStringLiteral("frmLocalUnit.cmbOrg_Click"), [this] { FillDocuments(); }); });
}

void frmLocalUnit::FillArchives() {
    // Fills ids and names as parallel lists: line i of cmbArch is archiveIds_[i] and
    // archiveNames_[i], which Collect and PrepareEditUnit rely on.
    units_.LoadArchiveList(archiveIds_, archiveNames_);
    cmbArch->clear();
    for (int i = 0; i < archiveIds_.size(); ++i)
        cmbArch->addItem(ArchiveItemText(archiveIds_[i], archiveNames_[i]));
    // No archive is preselected; Collect reports the missing choice.
    cmbArch->setCurrentIndex(-1);
}

void frmLocalUnit::FillOrganisations() {
    cmbOrg->clear();
    // Each organisation is added once, in the order it is first met in DocTypes; for example,
    // several "USC - ..." types give a single "USC" line.
    for (const DocType& t : DocTypes()) {
        QString org, doc;
        SplitDocTypeLabel(DocTypeLabel(t.code), org, doc);
        if (cmbOrg->findText(org, Qt::MatchExactly) < 0) cmbOrg->addItem(org);
    }
    cmbOrg->setCurrentIndex(-1);
}

void frmLocalUnit::FillDocuments() {
    cmbType->clear();
    typeRows_.clear();
    // With index -1, from a clear or no choice, the document list stays empty.
    const QString chosen = cmbOrg->currentIndex() >= 0 ? cmbOrg->currentText() : QString();
    if (chosen.isEmpty()) return;
    const auto& types = DocTypes();
    for (int row = 0; row < types.size(); ++row) {
        QString org, doc;
        SplitDocTypeLabel(DocTypeLabel(types[row].code), org, doc);
        // Only documents of the chosen organisation are listed; typeRows_[i] is the DocTypes row
        // behind combo line i.
        if (org != chosen) continue;
        cmbType->addItem(doc);
        typeRows_.append(row);
    }
    // A single document is preselected; with several, the user must choose.
    cmbType->setCurrentIndex(cmbType->count() == 1 ? 0 : -1);
}

void frmLocalUnit::SelectDocType(const QString& code) {
    const int row = DocTypeRow(code);
    // A code with no row leaves no organisation selected, so Collect asks for one.
    if (row < 0) {
        cmbOrg->setCurrentIndex(-1);
        return;
    }
    QString org, doc;
    SplitDocTypeLabel(DocTypeLabel(code), org, doc);
    // The index change fires FillDocuments through the signal, which rebuilds typeRows_ before the
    // lookup below. In PrepareEditUnit, ClearFields has already set the index to -1, so the index
    // does change here.
    cmbOrg->setCurrentIndex(cmbOrg->findText(org, Qt::MatchExactly));
    // indexOf gives -1 when the row is missing, leaving no document selected.
    cmbType->setCurrentIndex(int(typeRows_.indexOf(row)));
}

// In edit mode the folder picker, the archive and the three signature boxes are frozen; the
// archive and signature are what MakeLocalUnitId builds the unit's id from. Years, type, place and
// coordinates stay editable.
void frmLocalUnit::SetLocked(bool locked) {
    cmdBrowse->setEnabled(!locked);
    cmbArch->setEnabled(!locked);
    for (QLineEdit* box : {txtZespol, txtSeria, txtJedn}) {
        box->setReadOnly(locked);
        QPalette p = box->palette();
        // Locked boxes take the button colour, as txtFolder does; unlocked ones get the normal
        // base colour back.
        p.setColor(QPalette::Base,
                   locked ? palette().color(QPalette::Button) : palette().color(QPalette::Base));
        box->setPalette(p);
    }
}

void frmLocalUnit::RefreshFolderSummary() {
    const QString folder = txtFolder->text().trimmed();
    // Count and names are reset before every check, so a missing or empty folder leaves nothing
    // from an earlier folder.
    scanCount_ = 0;
    scanNames_.clear();
    if (folder.isEmpty()) {
        lblFound->setText(QStringLiteral("Wybierz katalog z plikami skanów (JPG, PNG, TIFF, BMP, GIF)."));
        return;
    }
    if (!IsFolder(folder)) {
        lblFound->setText(QStringLiteral("Katalog nie istnieje."));
        return;
    }
    // ListScanFiles replaces scanNames_ with the folder's scan files in natural order.
    scanCount_ = ListScanFiles(folder, scanNames_);
    if (scanCount_ == 0) {
        lblFound->setText(QStringLiteral("W katalogu nie ma plików obrazów (JPG, PNG, TIFF, BMP, GIF)."));
        return;
    }
    // For example, "Znaleziono skanów: 3  (skan1.jpg ... skan3.jpg)"; with one scan only its name
    // appears.
    QString text = QStringLiteral("Znaleziono skanów: ") + QString::number(scanCount_) +
                   QStringLiteral("  (") + scanNames_.first();
    if (scanCount_ > 1) text += QStringLiteral(" ... ") + scanNames_.last();
    lblFound->setText(text + QStringLiteral(")"));
}

void frmLocalUnit::ClearFields() {
    // The folder box is cleared too. Setting cmbOrg to -1 empties the document list through its
    // signal.
    for (QLineEdit* box :
         {txtFolder, txtZespol, txtSeria, txtJedn, txtYearFrom, txtYearTo, txtLocation, txtCoords})
        box->clear();
    cmbArch->setCurrentIndex(-1);
    cmbOrg->setCurrentIndex(-1);
    cmbType->setCurrentIndex(-1);
}

bool frmLocalUnit::PrepareNewUnit() {
    // An empty unitKey_ marks new-unit mode for Collect and Accept.
    unitKey_.clear();
    setWindowTitle(QStringLiteral("Nowa jednostka z katalogu na dysku"));
    cmdOK->setText(QStringLiteral("Rozpocznij indeksowanie"));
    ClearFields();
    SetLocked(false);
    RefreshFolderSummary();
    // With no archives no unit can pass Collect, so the dialog is rejected before it shows, and
    // NewUnit skips exec.
    if (archiveIds_.isEmpty()) {
        Notify(QStringLiteral(
                   "Nie udało się pobrać listy archiwów z serwera i nie ma jej zapisanej kopii.\r\n") +
                   QStringLiteral("Sprawdź połączenie z internetem i spróbuj ponownie."),
               windowTitle(), Notifier::Icon::Warning);
        reject();
        return false;
    }
    return true;
}

void frmLocalUnit::NewUnit() {
    if (PrepareNewUnit()) exec();
}

bool frmLocalUnit::PrepareEditUnit(const QString& id) {
    LocalUnit unit;
    // An unknown id returns false, and EditUnit shows nothing.
    if (!units_.localUnits().FindLocalUnit(id, unit)) return false;
    unitKey_ = id;
    setWindowTitle(QStringLiteral("Dane jednostki z dysku"));
    cmdOK->setText(QStringLiteral("Zapisz"));
    ClearFields();
    txtFolder->setText(unit.scansFolder);
    txtZespol->setText(unit.collection);
    txtSeria->setText(unit.series);
    txtJedn->setText(unit.unit);
    txtYearFrom->setText(unit.yearFrom);
    txtYearTo->setText(unit.yearTo);
    txtLocation->setText(unit.location);
    // Shown as "latitude, longitude", a form ParseCoordinates reads back on save.
    txtCoords->setText(unit.latitude.isEmpty() ? QString()
                                               : unit.latitude + QStringLiteral(", ") + unit.longitude);
    // Looked up after ClearFields; the combo still holds the archive lines from FillArchives.
    qsizetype arch = archiveIds_.indexOf(unit.archive);
    if (arch < 0) {
        // An archive the list does not know (any more) still has to show.
        archiveIds_.append(unit.archive);
        // An empty name keeps the two lists the same length; the combo shows the bare id.
        archiveNames_.append(QString());
        cmbArch->addItem(unit.archive);
        arch = archiveIds_.size() - 1;
    }
    cmbArch->setCurrentIndex(int(arch));
    // Organisation and document come from the saved code; an unknown code leaves both empty.
    SelectDocType(unit.documentType);
    SetLocked(true);
    // Summarises the folder as it is now. In edit mode a folder without scans does not block
    // saving, because Collect requires scans only for a new unit.
    RefreshFolderSummary();
    return true;
}

void frmLocalUnit::EditUnit(const QString& id) {
    if (PrepareEditUnit(id)) exec();
}

void frmLocalUnit::Browse() {
    const QString chosen = BrowseForFolder(this, QStringLiteral("Wybierz katalog ze skanami jednostki"));
    if (chosen.isEmpty()) return;
    txtFolder->setText(chosen);
    RefreshFolderSummary();
}

QStringList frmLocalUnit::Collect(LocalUnit& unit) const {
    QStringList problems;
    // Every text is trimmed. The archive comes from the lists only for a valid combo line, so with
    // no choice it stays empty and is reported below.
    unit.scansFolder = txtFolder->text().trimmed();
    const int arch = cmbArch->currentIndex();
    if (arch >= 0 && arch < archiveIds_.size()) {
        unit.archive = archiveIds_[arch];
        unit.archiveName = archiveNames_[arch];
    }
    unit.collection = txtZespol->text().trimmed();
    unit.series = txtSeria->text().trimmed();
    unit.unit = txtJedn->text().trimmed();
    unit.yearFrom = txtYearFrom->text().trimmed();
    unit.yearTo = txtYearTo->text().trimmed();
    // A blank end year means a single year: "1890" and "" become 1890 to 1890.
    if (unit.yearTo.isEmpty()) unit.yearTo = unit.yearFrom;
    unit.location = txtLocation->text().trimmed();

    // Scans are required only for a new unit; an edited unit keeps its entries.
    if (unitKey_.isEmpty() && scanCount_ == 0) problems << QStringLiteral("- katalog z plikami skanów");
    if (unit.archive.isEmpty()) problems << QStringLiteral("- archiwum (wybierz z listy)");
    if (unit.collection.isEmpty()) problems << QStringLiteral("- zespół");
    if (unit.series.isEmpty()) problems << QStringLiteral("- seria (jeśli jej nie ma, wpisz -)");
    if (unit.unit.isEmpty()) problems << QStringLiteral("- jednostka");
    // The year checks are chained, so at most one year message appears. For example, 1900 to 1890
    // passes both format checks and fails the order check.
    if (!IsValidYear(unit.yearFrom))
        problems << QStringLiteral("- rok początkowy (4 cyfry)");
    else if (!IsValidYear(unit.yearTo))
        problems << QStringLiteral("- rok końcowy (4 cyfry)");
    else if (unit.yearFrom.toInt() > unit.yearTo.toInt())
        problems << QStringLiteral("- rok końcowy nie może być wcześniejszy niż początkowy");
    // The combo index is bounds-checked against typeRows_ before it is used as a DocTypes row.
    if (cmbOrg->currentIndex() < 0)
        problems << QStringLiteral("- jednostka organizacyjna");
    else if (cmbType->currentIndex() < 0 || cmbType->currentIndex() >= typeRows_.size())
        problems << QStringLiteral("- rodzaj dokumentu");
    else
        unit.documentType = DocTypes().at(typeRows_[cmbType->currentIndex()]).code;
    const QString coords = txtCoords->text().trimmed();
    // Blank coordinates are allowed and leave latitude and longitude empty; text that does not
    // parse is reported.
    if (!coords.isEmpty() && !ParseCoordinates(coords, unit.latitude, unit.longitude))
        problems << QStringLiteral("- współrzędne: szerokość i długość w stopniach, np. 52.40640, 16.92520");
    if (unit.location.isEmpty()) problems << QStringLiteral("- miejscowość / parafia");
    // The unit's files are named by its codes; a name longer than the file system allows would
    // open a unit whose every save fails.
    if (unitKey_.isEmpty() && !unit.archive.isEmpty() &&
        !UnitKeyFitsFileName(MakeLocalUnitId(unit.archive, unit.collection, unit.series, unit.unit)))
        problems << QStringLiteral("- sygnatura (zespół, seria i jednostka) jest za długa na nazwę pliku; "
                                   "skróć ją");
    // One line per problem, in the order of the form.
    return problems;
}

void frmLocalUnit::Accept() {
    LocalUnit unit;
    const QStringList problems = Collect(unit);
    // Nothing is saved while any problem remains; the dialog stays open so the user can correct
    // the fields.
    if (!problems.isEmpty()) {
        Notify(QStringLiteral("Uzupełnij dane jednostki:\r\n") + problems.join(QStringLiteral("\r\n")),
               windowTitle(), Notifier::Icon::Warning);
        return;
    }
    if (!unitKey_.isEmpty()) {
        // An edit is saved under the unchanged key; unit.id is not set on this path.
        units_.UpdateUnit(unitKey_, unit);
        accept();
        return;
    }
    // The same id function as Collect's length check, so the name that was checked is the one
    // used.
    unit.id = MakeLocalUnitId(unit.archive, unit.collection, unit.series, unit.unit);
    const QString path = LocalUnitFilePath(unit.id);
    if (FileExists(path)) {
        // Never overwritten from here: the saved index may hold days of work.
        const auto answer = CurrentNotifier().Show(
            QStringLiteral("Jednostka o sygnaturze ") + unit.id + QStringLiteral(" jest już zapisana (") +
                path + QStringLiteral(").\r\n\r\nOtworzyć zapisany indeks tej jednostki?"),
            windowTitle(), Notifier::Icon::Question, Notifier::Buttons::YesNo);
        // "No" leaves the dialog open with its fields, and nothing is written.
        if (answer == Notifier::Answer::Yes) {
            // The dialog is accepted first, then the saved index opens.
            accept();
            units_.OpenLocalUnit(unit.id);
        }
        return;
    }
    // The scans are the names found by the last RefreshFolderSummary, in natural order; files
    // added to the folder since then are not included.
    units_.CreateUnit(unit, scanNames_);
    accept();
    // Shown after accept, once the dialog has closed.
    units_.ShowOpenedUnits();
}

void frmLocalUnit::ShowMap() {
    QString lat, lon;
    // Valid coordinates win over the place name. For example, 52.4064, 16.9252 opens
    // "/?mlat=52.406400&mlon=16.925200#map=14/52.406400/16.925200".
    if (ParseCoordinates(txtCoords->text(), lat, lon)) {
        OpenMap(QUrl(kMapSite + QStringLiteral("/?mlat=") + lat + QStringLiteral("&mlon=") + lon +
                     QStringLiteral("#map=14/") + lat + QLatin1Char('/') + lon));
        return;
    }
    const QString location = txtLocation->text().trimmed();
    if (location.isEmpty()) {
        Notify(QStringLiteral("Wpisz współrzędne albo miejscowość / parafię."), windowTitle(),
               Notifier::Icon::Information);
        return;
    }
    // Without valid coordinates the place name is searched: "Nowe Miasto" gives
    // "/search?query=Nowe%20Miasto".
    OpenMap(QUrl(kMapSite + QStringLiteral("/search?query=") + PercentEncodeAll(location)));
}

void frmLocalUnit::OpenMap(const QUrl& url) {
    // Without a web browser the system opens nothing and says nothing: the program says it.
    if (QDesktopServices::openUrl(url)) return;
    // The address is included so the user can copy it into a browser.
    Notify(QStringLiteral("Nie udało się otworzyć mapy: w systemie nie ma przeglądarki internetowej.\r\n"
                          "Adres mapy: ") +
               url.toString(),
           windowTitle(), Notifier::Icon::Warning);
}

} // namespace mero
