#include "net/UpdatePackage.h"

#include <QFile>
#include <QLibrary>
#include <zip.h>

namespace mero {

namespace {

// libzip is loaded when a package is first unpacked, not with the program: with the libraries
// it brings along (a whole cryptography library among them), loading it cost every start some
// milliseconds for something an update needs.
#define MERO_ZIP_FUNCTIONS(F)                                                                     \
    F(zip_discard) F(zip_error_fini) F(zip_error_init) F(zip_error_strerror) F(zip_fclose)       \
    F(zip_fopen_index) F(zip_fread) F(zip_get_error) F(zip_get_name) F(zip_get_num_entries)     \
    F(zip_open_from_source) F(zip_source_buffer_create) F(zip_source_free) F(zip_stat_index)    \
    F(zip_stat_init) F(zip_strerror)

struct ZipLibrary {
#define MERO_ZIP_POINTER(name) decltype(&::name) name = nullptr;
    MERO_ZIP_FUNCTIONS(MERO_ZIP_POINTER)
#undef MERO_ZIP_POINTER
    // Empty when every function was found.
    QString error;
};

const ZipLibrary& Zip() {
    static const ZipLibrary zip = [] {
        ZipLibrary z;
        QLibrary lib(QStringLiteral("zip"), 4);
        if (!lib.load()) {
            z.error = lib.errorString();
            return z;
        }
#define MERO_ZIP_RESOLVE(name)                                                                    \
    z.name = reinterpret_cast<decltype(&::name)>(lib.resolve(#name));                             \
    if (!z.name && z.error.isEmpty()) z.error = QStringLiteral("brak funkcji " #name);
        MERO_ZIP_FUNCTIONS(MERO_ZIP_RESOLVE)
#undef MERO_ZIP_RESOLVE
        return z;
    }();
    return zip;
}

// Closes what libzip opened, on every way out.
struct OpenPackage {
    zip_t* archive = nullptr;
    zip_file_t* entry = nullptr;
    ~OpenPackage() {
        if (entry) Zip().zip_fclose(entry);
        if (archive) Zip().zip_discard(archive);
    }
};

QString ZipErrorText(zip_error_t* error) {
    return QString::fromUtf8(Zip().zip_error_strerror(error));
}

} // namespace

QString UnpackPackage(const QByteArray& bytes, const QString& name, QByteArray& out) {
    out.clear();
    const QString cannotOpen = QStringLiteral("nie można otworzyć pobranej paczki ZIP");
    const QString notUnpacked =
        QStringLiteral("nie udało się wypakować ") + name + QStringLiteral(" z paczki");
    if (bytes.isEmpty()) return cannotOpen;
    if (!Zip().error.isEmpty()) return QStringLiteral("błąd wypakowania paczki: ") + Zip().error;

    zip_error_t error;
    Zip().zip_error_init(&error);
    zip_source_t* source = Zip().zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        Zip().zip_error_fini(&error);
        return cannotOpen;
    }
    OpenPackage package;
    // The consistency check refuses packages whose central directory and entries disagree.
    package.archive = Zip().zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!package.archive) {
        Zip().zip_source_free(source);
        Zip().zip_error_fini(&error);
        return cannotOpen;
    }
    Zip().zip_error_fini(&error);

    // The entry is looked up by its exact name. Two entries of that name would let two
    // unpackers see two different programs in one package: refused.
    const QByteArray wanted = name.toUtf8();
    zip_int64_t index = -1;
    const zip_int64_t count = Zip().zip_get_num_entries(package.archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* entryName = Zip().zip_get_name(package.archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!entryName || wanted != entryName) continue;
        if (index >= 0)
            return QStringLiteral("błąd wypakowania paczki: plik ") + name +
                   QStringLiteral(" występuje w paczce więcej niż raz");
        index = i;
    }
    if (index < 0) return QStringLiteral("w paczce nie ma pliku ") + name;

    zip_stat_t stat;
    Zip().zip_stat_init(&stat);
    if (Zip().zip_stat_index(package.archive, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return QStringLiteral("błąd wypakowania paczki: ") + QString::fromUtf8(Zip().zip_strerror(package.archive));
    if (stat.size == 0) return notUnpacked;
    if (stat.size > zip_uint64_t(kMaxProgramBytes))
        return QStringLiteral("błąd wypakowania paczki: plik ") + name + QStringLiteral(" ma ") +
               QString::number(stat.size) + QStringLiteral(" B, więcej niż może mieć program");

    package.entry = Zip().zip_fopen_index(package.archive, zip_uint64_t(index), 0);
    if (!package.entry)
        return QStringLiteral("błąd wypakowania paczki: ") + ZipErrorText(Zip().zip_get_error(package.archive));

    QByteArray program(qsizetype(stat.size), Qt::Uninitialized);
    zip_uint64_t done = 0;
    while (done < stat.size) {
        const zip_int64_t n = Zip().zip_fread(package.entry, program.data() + done, stat.size - done);
        if (n <= 0) return notUnpacked;
        done += zip_uint64_t(n);
    }
    // Reading on to the end makes libzip compare the entry's checksum; a byte more than the
    // directory promised, or a wrong checksum, means a damaged or doctored package.
    char extra = 0;
    if (Zip().zip_fread(package.entry, &extra, 1) != 0) return notUnpacked;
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
