#include "shell/Archive.h"

#include "base/Database.h"
#include "base/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace korvalt::archive {

namespace {

constexpr qint64 ReadChunk = 64 * 1024;

Result failure(const QString &message, const QString &archivePath = QString())
{
    Result result;
    result.message = message;
    result.archivePath = archivePath;
    return result;
}

// A bare file name: no folder part, nothing that climbs out of a folder.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(QDir::toNativeSeparators(path));
}

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Removes a scratch file (and whatever SQLite may have left beside it) unless
// it was kept.
class ScratchFile
{
public:
    explicit ScratchFile(const QString &path) : m_path(path) {}
    ~ScratchFile()
    {
        if (m_path.isEmpty())
            return;
        QFile::remove(m_path);
        for (const char *suffix : {"-journal", "-wal", "-shm"})
            QFile::remove(m_path + QLatin1String(suffix));
    }
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

// Reserves a fresh, empty, hidden file in dir; empty text when that fails.
QString reserveScratchFile(const QString &dir, const QString &pattern)
{
    QTemporaryFile file(QDir(dir).filePath(pattern));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    const QString path = file.fileName();
    file.close();
    return path;
}

// Read-only archives are closed without writing anything.
struct ZipDiscarder
{
    zip_t *archive;
    ~ZipDiscarder()
    {
        if (archive)
            zip_discard(archive);
    }
};

// Writes archivePath with filePath as its one entry, entryName. libzip builds
// the archive in a temporary file and renames it on close, so an older archive
// of the same name is replaced only by a complete new one.
bool zipOneFile(const QString &archivePath, const QString &filePath, const QString &entryName, QString *error)
{
    int code = 0;
    zip_t *archive = zip_open(nativeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        *error = zipErrorText(code);
        return false;
    }
    auto fail = [&](zip_source_t *source) {
        *error = QString::fromLocal8Bit(zip_strerror(archive));
        if (source)
            zip_source_free(source);
        zip_discard(archive);
        return false;
    };
    zip_source_t *source = zip_source_file(archive, nativeName(filePath).constData(), 0, -1);
    if (!source)
        return fail(nullptr);
    const zip_int64_t index = zip_file_add(archive, entryName.toUtf8().constData(), source, ZIP_FL_ENC_GUESS);
    if (index < 0)
        return fail(source);
    // From here the archive owns the source.
    if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) < 0)
        return fail(nullptr);
    if (zip_close(archive) < 0)
        return fail(nullptr);
    return true;
}

// Copies one entry into an open file; false with a message when the entry
// can't be read whole (a damaged entry fails its checksum here).
bool extractEntry(zip_t *archive, zip_uint64_t index, QFile &out, QString *error)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) < 0) {
        *error = QString::fromLocal8Bit(zip_strerror(archive));
        return false;
    }
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        *error = QStringLiteral("the entry is encrypted");
        return false;
    }
    zip_file_t *entry = zip_fopen_index(archive, index, 0);
    if (!entry) {
        *error = QString::fromLocal8Bit(zip_strerror(archive));
        return false;
    }
    QByteArray buffer(ReadChunk, Qt::Uninitialized);
    qint64 total = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t read = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
        if (read < 0) {
            *error = QString::fromLocal8Bit(zip_file_strerror(entry));
            ok = false;
            break;
        }
        if (read == 0)
            break;
        if (out.write(buffer.constData(), read) != read) {
            *error = out.errorString();
            ok = false;
            break;
        }
        total += read;
    }
    const int closed = zip_fclose(entry);
    if (ok && closed != 0) {
        *error = zipErrorText(closed);
        ok = false;
    }
    if (ok && (stat.valid & ZIP_STAT_SIZE) && zip_uint64_t(total) != stat.size) {
        *error = QStringLiteral("the entry is shorter than its recorded size");
        ok = false;
    }
    if (ok && !out.flush()) {
        *error = out.errorString();
        ok = false;
    }
#ifdef Q_OS_UNIX
    // The file is about to replace the live database: have it on disk first.
    if (ok && ::fsync(out.handle()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        ok = false;
    }
#endif
    return ok;
}

// Opens the file on a private connection and checks that it is an intact
// database with our ten tables, each with at least its older columns.
bool isUsableDatabase(const QString &path, QString *error)
{
    static std::atomic<int> counter{0};
    const QString connection = QStringLiteral("korvalt-restore-check-%1").arg(++counter);
    bool ok = false;
    {
        Database check(connection);
        QString openError;
        if (!check.open(path, &openError)) {
            *error = QStringLiteral("it is not a database (%1)").arg(openError);
            return false;
        }
        try {
            const QSqlDatabase db = check.handle();
            const QString integrity = textOrEmpty(scalar(db, QStringLiteral("PRAGMA quick_check")));
            if (integrity != QLatin1String("ok")) {
                *error = QStringLiteral("the database is damaged (%1)").arg(integrity);
            } else {
                // An older schema is fine: the reopening upgrades it.
                const QString missing = schema::missingPart(db, schema::Version::Older);
                ok = missing.isEmpty();
                if (!ok)
                    *error = QStringLiteral("the database lacks %1").arg(missing);
            }
        } catch (const DbError &e) {
            *error = QStringLiteral("the database can't be read (%1)").arg(e.message());
            ok = false;
        }
        check.close();
    }
    return ok;
}

} // namespace

QString archiveFileName(const QString &databaseFileName, const QDateTime &now)
{
    const QString stem = QFileInfo(databaseFileName).completeBaseName();
    const QDate date = now.date();
    const QTime time = now.time();
    auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("%1-%2-%3-%4_%5.%6.zip")
        .arg(stem, two(date.day()), two(date.month()),
             QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')), two(time.hour()),
             two(time.minute()));
}

Result createArchive(const QSqlDatabase &db, const QString &saveDir, const QString &databaseFileName,
                     const QDateTime &now)
{
    if (!isPlainFileName(databaseFileName))
        return failure(QStringLiteral("\"%1\" is not a database file name.").arg(databaseFileName));
    const QString archivePath = QDir(saveDir).filePath(archiveFileName(databaseFileName, now));
    if (!db.isOpen())
        return failure(QStringLiteral("The database is not open."), archivePath);
    if (!QDir().mkpath(saveDir))
        return failure(
            QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(saveDir)),
            archivePath);

    // A consistent snapshot of the open database, taken through its own
    // connection rather than by copying the file under it.
    ScratchFile copy(
        reserveScratchFile(saveDir, QLatin1Char('.') + databaseFileName + QStringLiteral(".copy-XXXXXX")));
    if (copy.path().isEmpty())
        return failure(
            QStringLiteral("No temporary file could be made in %1.").arg(QDir::toNativeSeparators(saveDir)),
            archivePath);
    try {
        // VACUUM INTO fills a missing or empty file.
        exec(db, QStringLiteral("VACUUM INTO ?"), {QDir::toNativeSeparators(copy.path())});
    } catch (const DbError &e) {
        return failure(QStringLiteral("The database could not be copied: %1").arg(e.message()), archivePath);
    }

    QString error;
    if (!zipOneFile(archivePath, copy.path(), databaseFileName, &error))
        return failure(QStringLiteral("The archive %1 could not be written: %2")
                           .arg(QDir::toNativeSeparators(archivePath), error),
                       archivePath);
    Result result;
    result.ok = true;
    result.archivePath = archivePath;
    return result;
}

Result restoreArchive(const QString &zipPath, const QString &dataDir, const QString &databaseFileName)
{
    if (!isPlainFileName(databaseFileName))
        return failure(QStringLiteral("\"%1\" is not a database file name.").arg(databaseFileName), zipPath);
    const QString shownZip = QDir::toNativeSeparators(zipPath);

    int code = 0;
    ZipDiscarder archive{zip_open(nativeName(zipPath).constData(), ZIP_RDONLY, &code)};
    if (!archive.archive)
        return failure(
            QStringLiteral("The archive %1 could not be opened: %2").arg(shownZip, zipErrorText(code)),
            zipPath);
    // Only the entry that is exactly the plain file name counts; entries with a
    // folder part or an absolute path never match it and are never written.
    const zip_int64_t index = zip_name_locate(archive.archive, databaseFileName.toUtf8().constData(), 0);
    if (index < 0)
        return failure(QStringLiteral("The archive %1 holds no %2.").arg(shownZip, databaseFileName),
                       zipPath);

    if (!QDir().mkpath(dataDir))
        return failure(
            QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(dataDir)),
            zipPath);
    ScratchFile extracted(
        reserveScratchFile(dataDir, QLatin1Char('.') + databaseFileName + QStringLiteral(".restore-XXXXXX")));
    if (extracted.path().isEmpty())
        return failure(
            QStringLiteral("No temporary file could be made in %1.").arg(QDir::toNativeSeparators(dataDir)),
            zipPath);
    QString error;
    bool extractedWhole = false;
    {
        QFile out(extracted.path());
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            error = out.errorString();
        else
            extractedWhole = extractEntry(archive.archive, zip_uint64_t(index), out, &error);
    }
    if (!extractedWhole)
        return failure(
            QStringLiteral("%1 could not be extracted from %2: %3").arg(databaseFileName, shownZip, error),
            zipPath);
    zip_discard(archive.archive);
    archive.archive = nullptr;

    if (!isUsableDatabase(extracted.path(), &error))
        return failure(QStringLiteral("%1 in the archive %2 can't be restored: %3")
                           .arg(databaseFileName, shownZip, error),
                       zipPath);

    // rename() replaces the live file in one step: it is either the old file or
    // the whole new one.
    const QString livePath = QDir(dataDir).filePath(databaseFileName);
    if (std::rename(nativeName(extracted.path()).constData(), nativeName(livePath).constData()) != 0)
        return failure(
            QStringLiteral("The database file %1 could not be replaced: %2")
                .arg(QDir::toNativeSeparators(livePath), QString::fromLocal8Bit(std::strerror(errno))),
            zipPath);
    // A journal left by the old file would be replayed into the new one.
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(livePath + QLatin1String(suffix));

    Result result;
    result.ok = true;
    result.archivePath = zipPath;
    return result;
}

} // namespace korvalt::archive
