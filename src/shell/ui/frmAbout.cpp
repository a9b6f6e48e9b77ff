/*
 * Builds the fixed-size "O programie" dialog: an icon beside a text column of title, version and
 * description, with a system-information button on the left and OK on the right. The
 * system-information text is built by the static SystemInformation, which the button shows in its
 * own modal box, so the same text is available without opening the dialog.
 */
#include "shell/ui/frmAbout.h"

#include "model/AppVersion.h"
#include "model/modLog.h"
#include "platform/DataFolder.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

namespace mero {

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("O programie"));
    // Only the close button remains in the title bar; there is no context-help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("picIcon"));
    // The application's window icon, taken at 64 by 64 pixels.
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));

    auto* title = new QLabel(QStringLiteral("<b>MERO 2.0</b>"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont tf = title->font();
    // The title's point size is 1.6 times the default, e.g. 9 pt becomes 14.4 pt.
    tf.setPointSizeF(tf.pointSizeF() * 1.6);
    title->setFont(tf);

    auto* version = new QLabel(QStringLiteral("Wersja ") + AppVersionDotted() + QStringLiteral(" (") +
                                   AppVer() + QStringLiteral(")"),
                               this);
    version->setObjectName(QStringLiteral("lblVersion"));

    auto* about = new QLabel(
        QStringLiteral("Program do indeksowania dawnych ksiąg metrykalnych i akt stanu cywilnego ze skanów "
                       "archiwalnych: pobiera skany jednostek z portalu archiwów albo otwiera je z dysku, "
                       "pozwala wpisywać dane osób do formularza z podpowiedziami ze słowników lub odczytem "
                       "przez AI i wysyła gotowe indeksy na serwer indeksacji."),
        this);
    about->setObjectName(QStringLiteral("lblAbout"));
    about->setWordWrap(true);
    // A fixed width lets the wrapped text take the height it needs.
    about->setFixedWidth(360);
    about->setMinimumHeight(about->heightForWidth(360));

    auto* sys = new QPushButton(QStringLiteral("Informacje o systemie..."), this);
    sys->setObjectName(QStringLiteral("cmdSysInfo"));
    connect(sys, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // The default button, so Enter in the dialog accepts it.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(title);
    text->addWidget(version);
    text->addSpacing(8);
    text->addWidget(about);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sys);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addSpacing(12);
    all->addLayout(buttons);
    // The dialog takes the layout's size hint and cannot be resized by the user.
    all->setSizeConstraint(QLayout::SetFixedSize);
}

// Four lines: the program version, the Qt version in use at run time, the system name with kernel
// and CPU architecture, and the data folder.
QString frmAbout::SystemInformation() {
    return QStringLiteral("MERO ") + AppVersionDotted() + QStringLiteral(" (") + AppVer() +
           QStringLiteral(")\n") + QStringLiteral("Qt: ") + QString::fromLatin1(qVersion()) +
           QStringLiteral("\n") + QStringLiteral("System: ") + QSysInfo::prettyProductName() +
           QStringLiteral(" (") + QSysInfo::kernelType() + QStringLiteral(" ") + QSysInfo::kernelVersion() +
           QStringLiteral(", ") + QSysInfo::currentCpuArchitecture() + QStringLiteral(")\n") +
           QStringLiteral("Folder danych: ") + DataFolder();
}

void frmAbout::cmdSysInfo_Click() {
    // The box runs inside Guarded under this handler's name.
    Guarded(QStringLiteral("frmAbout.cmdSysInfo_Click"), [this] {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Informacje o systemie"),
                        SystemInformation(), QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("msgSysInfo"));
        // The text can be selected with the mouse and copied, e.g. into a message to support.
        box.setTextInteractionFlags(Qt::TextSelectableByMouse);
        box.exec();
    });
}

} // namespace mero
