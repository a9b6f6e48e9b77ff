/*
 * Test helpers for the self-update. MakeZip builds a deflated ZIP package wholly in memory with
 * libzip and returns its bytes, or an empty array when the archive cannot be opened. ProgramCopy
 * is an UpdateIo that copies a program file into its own temporary folder, installs itself through
 * SetUpdateIo in the constructor and removes itself in the destructor. It counts every Move call
 * and fails the ones whose numbers are listed in failMoves, after which LastError reports 13.
 */
#include "UpdateTestUtil.h"

#include <QDir>
#include <QFile>
#include <zip.h>

namespace mero::test {

QByteArray MakeZip(const std::vector<std::pair<QByteArray, QByteArray>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    // An empty, growable memory source that the archive is written into.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!za) return {};
    // Keeps the written bytes readable after zip_close.
    zip_source_keep(buffer);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* src = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8);
        // Compression level 1; each entry is added and set to deflate in turn.
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    QByteArray out;
    // After closing, the same source is reopened to read the finished archive back out, in 64 KiB
    // chunks.
    if (zip_close(za) == 0 && zip_source_open(buffer) == 0) {
        char chunk[65536];
        zip_int64_t n = 0;
        while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
            out.append(chunk, qsizetype(n));
        zip_source_close(buffer);
    }
    // Releases the reference taken by zip_source_keep.
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

ProgramCopy::ProgramCopy(const QString& source, const QString& name) {
    program_ = dir_.filePath(name);
    QFile::copy(source, program_);
    // Gives the owner write permission, so the update can replace or move the copy even when the
    // source file was read-only.
    QFile::setPermissions(program_, QFile::permissions(program_) | QFileDevice::WriteOwner);
    SetUpdateIo(this);
}

ProgramCopy::~ProgramCopy() {
    SetUpdateIo(nullptr);
}

// Moves are numbered from 1 because the counter rises before the check, so failMoves = {2} fails
// the second call. failed_ is reset on every call, so LastError reports 13 only after the latest
// move failed.
bool ProgramCopy::Move(const QString& from, const QString& to) {
    ++moves;
    failed_ = failMoves.contains(moves);
    if (failed_) return false;
    return UpdateIo::Move(from, to);
}

QStringList ProgramCopy::Files() const {
    // Hidden is included so that dot-named leftovers in the folder are listed too.
    return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace mero::test
