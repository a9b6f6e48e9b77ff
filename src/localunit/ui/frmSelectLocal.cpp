/*
 * A dialog that lists every saved unit returned by ListSavedUnits, narrowed by an archive combo
 * and a search text, and shows the info text of the current unit. shown_ maps list rows to
 * positions in units_, and ApplyFilter rebuilds it together with the list whenever either filter
 * changes. Open passes the selected units to UnitsFromDisk::OpenSavedUnits and, only when that
 * succeeds, accepts the dialog and asks the main window to load pictures.
 */
#include "localunit/ui/frmSelectLocal.h"

#include "localunit/LocalUnitFile.h"
#include "localunit/UnitsFromDisk.h"
#include "model/IndexEntry.h"
#include "model/modLog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mero {

namespace {
// Only names the widget; the layouts in BuildControls place it.
template <typename W> W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
} // namespace

frmSelectLocal::frmSelectLocal(UnitsFromDisk& units, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      opener_(units) {
    setObjectName(QStringLiteral("frmSelectLocal"));
    setWindowTitle(QStringLiteral("Otwórz z dysku"));
    QFont f = font();
    f.setPointSize(9);
    setFont(f);
    BuildControls();

    units_ = ListSavedUnits(archiveNames_);
    // Suppresses currentIndexChanged while the combo is filled; ApplyFilter is then called once by
    // hand.
    fillingFilter_ = true;
    cmbArchFilter->addItem(QStringLiteral("(wszystkie archiwa)"));
    // ArchiveFilterItems fills filterIds_ in step with its items, so combo item k+1 stands for
    // filterIds_[k].
    cmbArchFilter->addItems(ArchiveFilterItems(units_, archiveNames_, filterIds_));
    cmbArchFilter->setCurrentIndex(0);
    fillingFilter_ = false;
    ApplyFilter();
    // With nothing saved, every control is disabled and the list and info box stay empty.
    if (units_.isEmpty()) {
        for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(cmbArchFilter),
                           static_cast<QWidget*>(lblSearch), static_cast<QWidget*>(txtSearch),
                           static_cast<QWidget*>(lstSkany), static_cast<QWidget*>(lblinfo),
                           static_cast<QWidget*>(txtFileInfo), static_cast<QWidget*>(cmdAdd)})
            w->setEnabled(false);
    }
}

void frmSelectLocal::BuildControls() {
    Label1 = Named(new QLabel(QStringLiteral("Archiwum:")), "Label1");
    cmbArchFilter = Named(new QComboBox, "cmbArchFilter");
    lblSearch = Named(new QLabel(QStringLiteral("Szukaj (miejscowość, zespół, sygnatura):")), "lblSearch");
    txtSearch = Named(new QLineEdit, "txtSearch");
    txtSearch->setToolTip(
        QStringLiteral("Miejscowość / parafia, zespół, sygnatura, archiwum, rodzaj dokumentu"));
    lstSkany = Named(new QListWidget, "lstSkany");
    lstSkany->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstSkany->setMinimumSize(460, 220);
    lblinfo = Named(new QLabel(QStringLiteral("Informacje o jednostce:")), "lblinfo");
    txtFileInfo = Named(new QPlainTextEdit, "txtFileInfo");
    txtFileInfo->setReadOnly(true);
    txtFileInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtFileInfo->setFixedHeight(150);
    cmdAdd = Named(new QPushButton(QStringLiteral("Otwórz")), "cmdAdd");
    cmdAdd->setDefault(true);

    auto* top = new QVBoxLayout(this);
    // The window takes the layout's size hint and cannot be resized.
    top->setSizeConstraint(QLayout::SetFixedSize);
    top->addWidget(Label1);
    top->addWidget(cmbArchFilter);
    top->addWidget(lblSearch);
    top->addWidget(txtSearch);
    top->addWidget(lstSkany);
    top->addWidget(lblinfo);
    top->addWidget(txtFileInfo);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdAdd);
    top->addLayout(buttons);

    connect(txtSearch, &QLineEdit::textChanged, this, [this] {
        Guarded(QStringLiteral("frmSelectLocal.txtSearch_Change"), [this] { ApplyFilter(); });
    });
    connect(cmbArchFilter, &QComboBox::currentIndexChanged, this, [this] {
        if (fillingFilter_) return;
        Guarded(QStringLiteral("frmSelectLocal.cmbArchFilter_Click"), [this] { ApplyFilter(); });
    });
    connect(lstSkany, &QListWidget::itemClicked, this,
            [this] { Guarded(QStringLiteral("frmSelectLocal.lstSkany_Click"), [this] { ShowInfo(); }); });
    // The row change covers keyboard moves, which do not emit itemClicked.
    connect(lstSkany, &QListWidget::currentRowChanged, this,
            [this] { Guarded(QStringLiteral("frmSelectLocal.lstSkany_Click"), [this] { ShowInfo(); }); });
    connect(lstSkany, &QListWidget::itemDoubleClicked, this,
            [this] { Guarded(QStringLiteral("frmSelectLocal.lstSkany_DblClick"), [this] { Open(); }); });
    connect(cmdAdd, &QPushButton::clicked, this,
            [this] { Guarded(QStringLiteral("frmSelectLocal.cmdAdd_Click"), [this] { Open(); }); });
}

void frmSelectLocal::ApplyFilter() {
    const int choice = cmbArchFilter->currentIndex();
    // Item 0 is "(wszystkie archiwa)" and passes an empty archive id; e.g. item 2 passes
    // filterIds_[1].
    const QString archive = choice > 0 && choice - 1 < filterIds_.size() ? filterIds_[choice - 1] : QString();
    shown_ = FilterSavedUnits(units_, archive, txtSearch->text());
    lstSkany->clear();
    for (int i : shown_)
        lstSkany->addItem(units_[i].display);
    txtFileInfo->clear();
    // The first match is made current and selected, so Otwórz works at once; the message appears
    // only when saved units exist but none match.
    if (!shown_.isEmpty()) {
        lstSkany->setCurrentRow(0);
        lstSkany->item(0)->setSelected(true);
        ShowInfo();
    } else if (!units_.isEmpty()) {
        txtFileInfo->setPlainText(QStringLiteral("Żadna zapisana jednostka nie pasuje do wyszukiwania."));
    }
    cmdAdd->setEnabled(!shown_.isEmpty());
}

void frmSelectLocal::ShowInfo() {
    const int row = lstSkany->currentRow();
    if (row < 0 || row >= shown_.size()) return;
    const SavedUnitItem& u = units_[shown_[row]];
    QString text;
    // Local units get their text by id; other units only when their index file exists, otherwise
    // the box is cleared.
    if (u.isLocal)
        text = LocalUnitInfoText(u.id);
    else if (FileExists(u.filePath()))
        text = IndexFileInfoText(u.filePath());
    txtFileInfo->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void frmSelectLocal::Open() {
    QList<SavedUnitItem> chosen;
    // Rows map through shown_ to units_, so the chosen units keep the list's order.
    for (int row = 0; row < lstSkany->count(); ++row)
        if (lstSkany->item(row)->isSelected()) chosen.append(units_[shown_[row]]);
    if (chosen.isEmpty()) return;
    // On failure the dialog stays open for another choice.
    if (!opener_.OpenSavedUnits(chosen)) return;
    accept();
    if (opener_.main.loadPics) opener_.main.loadPics(true);
}

} // namespace mero
