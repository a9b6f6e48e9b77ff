#include "net/UpdatePackage.h"

#include <QFile>
#include <zip.h>

namespace mero {

namespace {

// Closes what libzip opened, on every way out.
struct OpenPackage {
    zip_t* archive = nullptr;
    zip_file_t* entry = nullptr;
    ~OpenPackage() {
        if (entry) zip_fclose(entry);
        if (archive) zip_discard(archive);
    }
};

QString ZipErrorText(zip_error_t* error) {
    return QString::fromUtf8(zip_error_strerror(error));
}

} // namespace

QString UnpackPackage(const QByteArray& bytes, const QString& name, QByteArray& out) {
    out.clear();
    const QString cannotOpen = QStringLiteral("nie można otworzyć pobranej paczki ZIP");
    const QString notUnpacked =
        QStringLiteral("nie udało się wypakować ") + name + QStringLiteral(" z paczki");
    if (bytes.isEmpty()) return cannotOpen;

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return cannotOpen;
    }
    OpenPackage package;
    // The consistency check refuses packages whose central directory and entries disagree.
    package.archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!package.archive) {
        zip_source_free(source);
        zip_error_fini(&error);
        return cannotOpen;
    }
    zip_error_fini(&error);

    // The entry is looked up by its exact name. Two entries of that name would let two
    // unpackers see two different programs in one package: refused.
    const QByteArray wanted = name.toUtf8();
    zip_int64_t index = -1;
    const zip_int64_t count = zip_get_num_entries(package.archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* entryName = zip_get_name(package.archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!entryName || wanted != entryName) continue;
        if (index >= 0)
            return QStringLiteral("błąd wypakowania paczki: plik ") + name +
                   QStringLiteral(" występuje w paczce więcej niż raz");
        index = i;
    }
    if (index < 0) return QStringLiteral("w paczce nie ma pliku ") + name;

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(package.archive, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return QStringLiteral("błąd wypakowania paczki: ") + QString::fromUtf8(zip_strerror(package.archive));
    if (stat.size == 0) return notUnpacked;
    if (stat.size > zip_uint64_t(kMaxProgramBytes))
        return QStringLiteral("błąd wypakowania paczki: plik ") + name + QStringLiteral(" ma ") +
               QString::number(stat.size) + QStringLiteral(" B, więcej niż może mieć program");

    package.entry = zip_fopen_index(package.archive, zip_uint64_t(index), 0);
    if (!package.entry)
        return QStringLiteral("błąd wypakowania paczki: ") + ZipErrorText(zip_get_error(package.archive));

    QByteArray program(qsizetype(stat.size), Qt::Uninitialized);
    zip_uint64_t done = 0;
    while (done < stat.size) {
        const zip_int64_t n = zip_fread(package.entry, program.data() + done, stat.size - done);
        if (n <= 0) return notUnpacked;
        done += zip_uint64_t(n);
    }
    // Reading on to the end makes libzip compare the entry's checksum; a byte more than the
    // directory promised, or a wrong checksum, means a damaged or doctored package.
    char extra = 0;
    if (zip_fread(package.entry, &extra, 1) != 0) return notUnpacked;
    out = program;
    return {};
}

QString CheckProgramBytes(const QByteArray& program, const QString& installedProgramFile) {
    if (program.size() <= 1) return QStringLiteral("pusty plik programu");
    const QByteArray magic(kProgramMagic);
    if (!program.startsWith(magic)) return QStringLiteral("pobrany plik nie jest programem");
#ifndef Q_OS_WIN
    // An ELF file of another word size, byte order or processor would not start here, and the
    // swap would leave the user without a working program.
    constexpr int kHeaderBytes = 20; // e_ident (16) and e_type (2) and e_machine (2)
    QFile installed(installedProgramFile);
    if (!installed.open(QIODevice::ReadOnly)) return {};
    const QByteArray own = installed.read(kHeaderBytes);
    if (own.size() < kHeaderBytes || !own.startsWith(magic)) return {};
    if (program.size() < kHeaderBytes) return QStringLiteral("pobrany plik nie jest programem");
    const auto sameAt = [&](int at, int n) { return program.mid(at, n) == own.mid(at, n); };
    if (!sameAt(4, 2) || !sameAt(18, 2))
        return QStringLiteral("pobrany program jest przeznaczony dla innego systemu albo procesora");
#else
    Q_UNUSED(installedProgramFile);
#endif
    return {};
}

} // namespace mero
