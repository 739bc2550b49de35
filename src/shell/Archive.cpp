#include "shell/Archive.h"

#include "base/Database.h"
#include "base/FileAccess.h"
#include "base/SafeWrite.h"
#include "base/Schema.h"
#include "shell/FileNames.h"
#include "shell/LiveFileHold.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <zip.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvalt::archive {

namespace {

constexpr qint64 ReadChunk = 64 * 1024;

Result failure(Failure why, const QString &detail, const QString &archivePath = QString())
{
    Result result;
    result.failure = why;
    result.detail = detail;
    result.archivePath = archivePath;
    return result;
}

// A file or folder not written, with the system's error number of why and the
// one refused (where a link leads: the user must be sent to where it really
// lies).
Result notWritten(const QString &detail, const QString &archivePath, int code, const QString &refused)
{
    Result result = failure(Failure::NotWritten, detail, archivePath);
    result.code = code;
    result.refusedPath = refused;
    return result;
}

// Why nothing could be made in folder, as far as the folder tells: something
// else in its place, or a folder (or the one it is to be made in) that takes
// no new file. 0 when it tells nothing.
int folderCause(const QString &folder)
{
    QFileInfo info(QDir::cleanPath(folder));
    if (info.exists() && !info.isDir())
        return ENOTDIR;
    if (!info.exists())
        info.setFile(info.absolutePath());
#ifdef Q_OS_UNIX
    if (::faccessat(AT_FDCWD, nativeName(info.absoluteFilePath()).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return errno;
#endif
    return 0;
}

// A failed restore and the side files of the live one that could not be put back.
Result withKept(Result result, const QList<KeptFile> &kept, const QString &liveStamp)
{
    result.kept = kept;
    result.liveStamp = liveStamp;
    for (const KeptFile &file : kept)
        result.detail +=
            QStringLiteral("\n%1 could not be put back (%2); it is kept as %3.")
                .arg(QDir::toNativeSeparators(file.path), file.reason, QDir::toNativeSeparators(file.keptAs));
    return result;
}

// The hidden scratch files of an archive (the database's copy and the archive
// being written, in the Save folder) and of a restore (beside the live file):
// "." + the database's name + the kind + "-" + the random part QTemporaryFile
// puts in place of the X's. Only these names are ever swept.
const QString CopyKind = QStringLiteral(".copy-");
const QString ZipKind = QStringLiteral(".zip-");
const QString RestoreKind = QStringLiteral(".restore-");
const QString RandomPart = QStringLiteral("XXXXXX");

QString scratchPattern(const QString &databaseFileName, const QString &kind)
{
    return QLatin1Char('.') + databaseFileName + kind + RandomPart;
}

// A bare file name: no folder part, nothing that climbs out of a folder.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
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
        for (const QString &side : sqliteSideFiles(m_path))
            QFile::remove(side);
    }
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

// Why the snapshot of the open database for an archive failed.
Failure copyFailure(DbCause cause)
{
    switch (cause) {
    case DbCause::Busy:
        return Failure::Locked;
    case DbCause::OwnLock:
        return Failure::OwnLock;
    case DbCause::Corrupt:
    case DbCause::NotADatabase:
        return Failure::Damaged;
    case DbCause::Other:
    case DbCause::Missing:
    case DbCause::NotAFile:
    case DbCause::ReadOnly:
    case DbCause::DiskFull:
    case DbCause::IoError:
    case DbCause::CantOpen:
        break;
    }
    return Failure::NotWritten;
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
bool zipOneFile(const QString &archivePath, const QString &filePath, const QString &entryName,
                const KeepResponsive &keepResponsive, QString *error, int *systemCode)
{
    int code = 0;
    zip_t *archive = zip_open(nativeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        *error = zipErrorText(code);
        return false;
    }
    if (keepResponsive) {
        zip_register_progress_callback_with_state(
            archive, 0.01,
            [](zip_t *, double, void *state) { (*static_cast<const KeepResponsive *>(state))(); }, nullptr,
            const_cast<KeepResponsive *>(&keepResponsive));
    }
    auto fail = [&](zip_source_t *source) {
        *error = QString::fromLocal8Bit(zip_strerror(archive));
        if (zip_error_system_type(zip_get_error(archive)) == ZIP_ET_SYS)
            *systemCode = zip_error_code_system(zip_get_error(archive));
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

// What a database's first 100 bytes say about its length.
struct SqliteHeader
{
    qint64 pageSize = 0;
    qint64 recordedSize = 0; // page size x page count; 0 when the header records none
};

constexpr int SqliteHeaderSize = 100;

quint32 bigEndian(const QByteArray &bytes, int at, int length)
{
    quint32 value = 0;
    for (int i = 0; i < length; ++i)
        value = value << 8 | uchar(bytes[at + i]);
    return value;
}

std::optional<SqliteHeader> readSqliteHeader(const QByteArray &bytes)
{
    static const char Magic[] = "SQLite format 3"; // with its closing NUL: the first 16 bytes
    if (bytes.size() < SqliteHeaderSize || std::memcmp(bytes.constData(), Magic, sizeof Magic) != 0)
        return std::nullopt;
    SqliteHeader header;
    header.pageSize = bigEndian(bytes, 16, 2);
    if (header.pageSize == 1)
        header.pageSize = 65536;
    if (header.pageSize < 512 || header.pageSize > 65536 || (header.pageSize & (header.pageSize - 1)) != 0)
        return std::nullopt;
    // The page count is valid only while the version-valid-for number matches
    // the change counter; SQLite older than 3.7.0 did not keep it.
    const quint32 pages = bigEndian(bytes, 28, 4);
    if (pages != 0 && bigEndian(bytes, 24, 4) == bigEndian(bytes, 92, 4))
        header.recordedSize = header.pageSize * pages;
    return header;
}

struct Extraction
{
    bool ok = false;
    Failure failure = Failure::None;
    QString detail;
    int code = 0; // not written: the system's error number, when known
};

Extraction extractionFailure(Failure why, const QString &detail, int code = 0)
{
    return Extraction{false, why, detail, code};
}

// A write into the extracted file that failed: the system's words for it, as
// QFile may have none ("Unknown error") for a flush the disk refused.
Extraction notWrittenOut(const QFile &out, int code)
{
    return extractionFailure(Failure::NotWritten,
                             code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : out.errorString(),
                             code);
}

// Reads up to `wanted` bytes of an entry; fewer only at its end.
zip_int64_t readFully(zip_file_t *entry, char *into, zip_int64_t wanted)
{
    zip_int64_t total = 0;
    while (total < wanted) {
        const zip_int64_t read = zip_fread(entry, into + total, zip_uint64_t(wanted - total));
        if (read < 0)
            return read;
        if (read == 0)
            break;
        total += read;
    }
    return total;
}

// Copies the database entry into an open file once its header and size are
// right: nothing is written for an entry that is no database, too large or not
// as long as its header says, and the copy stops as soon as it grows too long.
Extraction extractDatabase(zip_t *archive, zip_uint64_t index, QFile &out,
                           const KeepResponsive &keepResponsive)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) < 0)
        return extractionFailure(Failure::ArchiveUnreadable, QString::fromLocal8Bit(zip_strerror(archive)));
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        return extractionFailure(Failure::ArchiveUnreadable, QStringLiteral("the entry is encrypted"));
    const bool sizeKnown = stat.valid & ZIP_STAT_SIZE;
    if (sizeKnown && stat.size > zip_uint64_t(MaxDatabaseSize))
        return extractionFailure(Failure::TooLarge,
                                 QStringLiteral("the entry holds %1 bytes").arg(stat.size));

    struct EntryCloser
    {
        zip_file_t *entry;
        ~EntryCloser()
        {
            if (entry)
                zip_fclose(entry);
        }
    } entry{zip_fopen_index(archive, index, 0)};
    if (!entry.entry)
        return extractionFailure(Failure::ArchiveUnreadable, QString::fromLocal8Bit(zip_strerror(archive)));

    QByteArray buffer(ReadChunk, Qt::Uninitialized);
    const zip_int64_t headerRead = readFully(entry.entry, buffer.data(), SqliteHeaderSize);
    if (headerRead < 0)
        return extractionFailure(Failure::ArchiveUnreadable,
                                 QString::fromLocal8Bit(zip_file_strerror(entry.entry)));
    const std::optional<SqliteHeader> header = readSqliteHeader(buffer.left(int(headerRead)));
    if (!header)
        return extractionFailure(Failure::NotDatabase, QStringLiteral("the entry has no SQLite header"));
    const qint64 recorded = header->recordedSize;
    if (recorded > MaxDatabaseSize)
        return extractionFailure(Failure::TooLarge,
                                 QStringLiteral("the header records %1 bytes").arg(recorded));
    if (recorded != 0 && sizeKnown && stat.size != zip_uint64_t(recorded))
        return extractionFailure(
            Failure::WrongLength,
            QStringLiteral("the header records %1 bytes, the entry holds %2").arg(recorded).arg(stat.size));
    const qint64 limit = recorded != 0 ? recorded : MaxDatabaseSize;

    qint64 total = 0;
    zip_int64_t read = headerRead;
    for (;;) {
        if (total + read > limit)
            return recorded != 0
                       ? extractionFailure(Failure::WrongLength,
                                           QStringLiteral("the entry is longer than the %1 bytes its "
                                                          "header records")
                                               .arg(recorded))
                       : extractionFailure(Failure::TooLarge, QStringLiteral("the entry is too large"));
        if (out.write(buffer.constData(), read) != read)
            return notWrittenOut(out, errno);
        total += read;
        if (keepResponsive)
            keepResponsive();
        read = zip_fread(entry.entry, buffer.data(), zip_uint64_t(buffer.size()));
        if (read < 0)
            return extractionFailure(Failure::ArchiveUnreadable,
                                     QString::fromLocal8Bit(zip_file_strerror(entry.entry)));
        if (read == 0)
            break;
    }
    const int closed = zip_fclose(entry.entry);
    entry.entry = nullptr;
    if (closed != 0) // a damaged entry fails its checksum here
        return extractionFailure(Failure::ArchiveUnreadable, zipErrorText(closed));
    if (sizeKnown && zip_uint64_t(total) != stat.size)
        return extractionFailure(Failure::ArchiveUnreadable,
                                 QStringLiteral("the entry is shorter than its recorded size"));
    if ((recorded != 0 && total != recorded) || total % header->pageSize != 0)
        return extractionFailure(
            Failure::WrongLength,
            QStringLiteral("the entry holds %1 bytes, its header records %2 of pages of %3")
                .arg(total)
                .arg(recorded)
                .arg(header->pageSize));
    // A scratch file: the copy that replaces the live file is the one made sure
    // of on disk. Here only a write refused late (a full disk) must tell.
    if (!out.flush())
        return notWrittenOut(out, errno);
    return Extraction{true, Failure::None, QString()};
}

// What a file the program makes afresh gets: QTemporaryFile makes its files
// private, but an archive is the user's like any other file of theirs.
QFile::Permissions newFilePermissions()
{
    QFile::Permissions permissions =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
#ifdef Q_OS_UNIX
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (!(mask & S_IRGRP))
        permissions |= QFile::ReadGroup;
    if (!(mask & S_IWGRP))
        permissions |= QFile::WriteGroup;
    if (!(mask & S_IROTH))
        permissions |= QFile::ReadOther;
    if (!(mask & S_IWOTH))
        permissions |= QFile::WriteOther;
#endif
    return permissions;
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

std::function<void()> &restoreStepWatch()
{
    static std::function<void()> watch;
    return watch;
}

void stepDone()
{
    if (restoreStepWatch())
        restoreStepWatch()();
}

} // namespace

void setRestoreStepWatch(std::function<void()> watch)
{
    restoreStepWatch() = std::move(watch);
}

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
                     const QDateTime &now, const KeepResponsive &keepResponsive)
{
    if (!isPlainFileName(databaseFileName))
        return failure(Failure::NotWritten,
                       QStringLiteral("\"%1\" is not a database file name.").arg(databaseFileName));
    const QString archivePath = QDir(saveDir).filePath(archiveFileName(databaseFileName, now));
    // The folder the archive is really made in, for a refusal.
    const QString savedIn = linkTarget(QDir::cleanPath(saveDir));
    if (!db.isOpen())
        return failure(Failure::NotWritten, QStringLiteral("The database is not open."), archivePath);
    if (const int made = makeFolder(QDir::cleanPath(saveDir)); made != 0)
        return notWritten(
            QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(saveDir)),
            archivePath, made, savedIn);

    // VACUUM refuses to run beside a read of the connection's own left half done.
    if (statementInProgress(db))
        return failure(Failure::OwnLock,
                       QStringLiteral("A statement of the program is still under way on the database."),
                       archivePath);

    // A consistent snapshot of the open database, taken through its own
    // connection rather than by copying the file under it.
    ScratchFile copy(reserveScratchFile(saveDir, scratchPattern(databaseFileName, CopyKind)));
    if (copy.path().isEmpty())
        return notWritten(
            QStringLiteral("No temporary file could be made in %1.").arg(QDir::toNativeSeparators(saveDir)),
            archivePath, folderCause(saveDir), savedIn);
    try {
        // VACUUM INTO fills a missing or empty file. It reads the last committed
        // state, also while another program writes; it waits only while that
        // program commits, and fails busy when it holds the file to itself.
        exec(db, QStringLiteral("VACUUM INTO ?"), {QDir::toNativeSeparators(copy.path())});
    } catch (const DbError &e) {
        Result result =
            failure(copyFailure(e.cause()),
                    QStringLiteral("The database could not be copied: %1").arg(e.message()), archivePath);
        if (e.cause() == DbCause::DiskFull) {
            result.code = ENOSPC;
            result.refusedPath = savedIn;
        }
        return result;
    }

    // libzip writes beside the name it is given and renames when done: under a
    // hidden name of ours, so that what a killed archive leaves is known for
    // ours by its name, and the archive gets its real name only once whole.
    ScratchFile zip(reserveScratchFile(saveDir, scratchPattern(databaseFileName, ZipKind)));
    if (zip.path().isEmpty() || !QFile::setPermissions(zip.path(), newFilePermissions()))
        return notWritten(
            QStringLiteral("No temporary file could be made in %1.").arg(QDir::toNativeSeparators(saveDir)),
            archivePath, folderCause(saveDir), savedIn);
    QString error;
    int code = 0;
    if (!zipOneFile(zip.path(), copy.path(), databaseFileName, keepResponsive, &error, &code))
        return notWritten(QStringLiteral("The archive %1 could not be written: %2")
                              .arg(QDir::toNativeSeparators(archivePath), error),
                          archivePath, code, savedIn);
    // An archive of the same name is replaced in one step.
    if (std::rename(nativeName(zip.path()).constData(), nativeName(archivePath).constData()) != 0) {
        const int renameCode = errno;
        return notWritten(QStringLiteral("The archive %1 could not be written: %2")
                              .arg(QDir::toNativeSeparators(archivePath),
                                   QString::fromLocal8Bit(std::strerror(renameCode))),
                          archivePath, renameCode, savedIn);
    }
    Result result;
    result.ok = true;
    result.archivePath = archivePath;
    return result;
}

Result restoreArchive(const QString &zipPath, const QString &dataDir, const QString &databaseFileName,
                      const KeepResponsive &keepResponsive, const NoteMovedAside &noteMovedAside)
{
    if (!isPlainFileName(databaseFileName))
        return failure(Failure::NoDatabaseEntry,
                       QStringLiteral("\"%1\" is not a database file name.").arg(databaseFileName), zipPath);
    const QString shownZip = QDir::toNativeSeparators(zipPath);

    int code = 0;
    ZipDiscarder archive{zip_open(nativeName(zipPath).constData(), ZIP_RDONLY, &code)};
    if (!archive.archive)
        return failure(
            Failure::ArchiveUnreadable,
            QStringLiteral("The archive %1 could not be opened: %2").arg(shownZip, zipErrorText(code)),
            zipPath);
    // Only the entry that is exactly the plain file name counts; entries with a
    // folder part or an absolute path never match it and are never written.
    const zip_int64_t index = zip_name_locate(archive.archive, databaseFileName.toUtf8().constData(), 0);
    if (index < 0)
        return failure(Failure::NoDatabaseEntry,
                       QStringLiteral("The archive %1 holds no %2.").arg(shownZip, databaseFileName),
                       zipPath);

    if (const int made = makeFolder(QDir::cleanPath(dataDir)); made != 0)
        return notWritten(
            QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(dataDir)),
            zipPath, made, QDir(dataDir).filePath(databaseFileName));
    // A live file that is a symbolic link stays one: the file it points to is
    // replaced, and the new file is made beside that one so that the rename
    // stays within one file system.
    const QString linkPath = QDir(dataDir).filePath(databaseFileName);
    // Links in a loop are left as they are: nothing beside them is moved aside
    // or made for a file that can't be put in their place.
    if (linkLoops(linkPath))
        return notWritten(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(linkPath),
                                                       QString::fromLocal8Bit(std::strerror(ELOOP))),
                          zipPath, ELOOP, linkPath);
    const QString livePath = linkTarget(linkPath);
    const QString liveDir = folderOf(livePath);
    ScratchFile extracted(reserveScratchFile(liveDir, scratchPattern(databaseFileName, RestoreKind)));
    if (extracted.path().isEmpty()) {
        const QString detail =
            QStringLiteral("No temporary file could be made in %1.").arg(QDir::toNativeSeparators(liveDir));
        if (refusesWriting(liveDir))
            return failure(Failure::ReadOnly, detail, zipPath);
        return notWritten(detail, zipPath, folderCause(liveDir), livePath);
    }
    stepDone();
    Extraction extraction;
    {
        QFile out(extracted.path());
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            extraction = notWrittenOut(out, errno);
        else
            extraction = extractDatabase(archive.archive, zip_uint64_t(index), out, keepResponsive);
    }
    if (!extraction.ok) {
        const QString detail = QStringLiteral("%1 could not be extracted from %2: %3")
                                   .arg(databaseFileName, shownZip, extraction.detail);
        // Made beside the live file: a full disk there is what keeps it.
        if (extraction.failure == Failure::NotWritten)
            return notWritten(detail, zipPath, extraction.code, livePath);
        return failure(extraction.failure, detail, zipPath);
    }
    zip_discard(archive.archive);
    archive.archive = nullptr;

    stepDone();

    QString error;
    if (!isUsableDatabase(extracted.path(), &error))
        return failure(Failure::NotDatabase,
                       QStringLiteral("%1 in the archive %2 can't be restored: %3")
                           .arg(databaseFileName, shownZip, error),
                       zipPath);

    // Nobody else may be in the live file while it is replaced, and what SQLite
    // left beside it is moved away only when nobody can be using it: a journal
    // or log beside the new file would be played into it.
    const ExclusiveHold hold(livePath);
    switch (hold.state()) {
    case ExclusiveHold::State::InUse:
        return failure(Failure::Locked,
                       QStringLiteral("Another program is using the database %1: %2")
                           .arg(QDir::toNativeSeparators(livePath), hold.detail()),
                       zipPath);
    case ExclusiveHold::State::ReadOnly:
        return failure(Failure::ReadOnly,
                       QStringLiteral("The database file %1 may not be written: %2")
                           .arg(QDir::toNativeSeparators(livePath), hold.detail()),
                       zipPath);
    case ExclusiveHold::State::NoAccess:
        return failure(Failure::NoAccess,
                       QStringLiteral("The database file %1 may not be read: %2")
                           .arg(QDir::toNativeSeparators(livePath), hold.detail()),
                       zipPath);
    case ExclusiveHold::State::Failed:
        return failure(Failure::NotWritten,
                       QStringLiteral("The database file %1 can't be held for the restore: %2")
                           .arg(QDir::toNativeSeparators(livePath), hold.detail()),
                       zipPath);
    case ExclusiveHold::State::Held:
    case ExclusiveHold::State::NoDatabase:
        break;
    }
    QStringList sideFiles = sqliteSideFiles(livePath) + sqliteSideFiles(linkPath);
    sideFiles.removeDuplicates();
    SideFilesAside aside;
    // Noted before anything moves: cut short after a move, the next start must
    // know where the old file's side files are.
    const QList<KeptFile> toMove = aside.plan(sideFiles);
    QString liveStamp;
    if (!toMove.isEmpty() && noteMovedAside) {
        // Read through the hold: opened and closed any other way, the file
        // would lose the hold's locks.
        liveStamp = hold.stamp();
        if (liveStamp.isEmpty())
            return failure(Failure::NotWritten,
                           QStringLiteral("The database file %1 could not be read to be noted.")
                               .arg(QDir::toNativeSeparators(livePath)),
                           zipPath);
        // The live file gets these very bytes.
        const QString newStamp = fileStamp(extracted.path());
        if (newStamp.isEmpty())
            return failure(Failure::NotWritten,
                           QStringLiteral("The new database file %1 could not be read to be noted.")
                               .arg(QDir::toNativeSeparators(extracted.path())),
                           zipPath);
        if (!noteMovedAside(liveStamp, newStamp, toMove))
            return failure(
                Failure::NotNoted,
                QStringLiteral("The settings file did not take the note of the files to move aside."),
                zipPath);
        stepDone();
    }
    if (!aside.moveAside(&error, stepDone))
        return withKept(failure(Failure::NotWritten, error, zipPath), aside.putBack(), liveStamp);
    // Whole or not at all, with the permissions of the live file; the hold
    // lasts until the new file is in place.
    int writeCode = 0;
    if (!copyWholeFile(extracted.path(), linkPath, &error, keepResponsive, &writeCode))
        return withKept(notWritten(QStringLiteral("The database file %1 could not be replaced: %2")
                                       .arg(QDir::toNativeSeparators(livePath), error),
                                   zipPath, writeCode, livePath),
                        aside.putBack(), liveStamp);
    stepDone();
    aside.discard(stepDone);

    Result result;
    result.ok = true;
    result.archivePath = zipPath;
    return result;
}

void removeStaleTemporaryFiles(const QString &dataDir, const QString &saveDir,
                               const QString &databaseFileName)
{
    if (!isPlainFileName(databaseFileName))
        return;
    // Exactly our names: the fixed part, six letters or digits, and perhaps
    // what SQLite keeps beside a file.
    auto scratch = [&](const QString &kind) {
        return wholeNamePattern(
            QStringLiteral("%1[A-Za-z0-9]{%2}(-journal|-wal|-shm)?")
                .arg(QRegularExpression::escape(QLatin1Char('.') + databaseFileName + kind))
                .arg(RandomPart.size()));
    };
    removePlainFiles(dataDir, scratch(RestoreKind));
    // A restore onto a linked live file works beside the link's target.
    const QString liveDir = folderOf(linkTarget(QDir(dataDir).filePath(databaseFileName)));
    if (QFileInfo(liveDir) != QFileInfo(dataDir))
        removePlainFiles(liveDir, scratch(RestoreKind));
    removePlainFiles(saveDir, scratch(CopyKind));
    // The hidden archive, and the file libzip writes it in: that name and a
    // dot with six letters or digits.
    removePlainFiles(
        saveDir,
        wholeNamePattern(QStringLiteral("%1[A-Za-z0-9]{%2}(\\.[A-Za-z0-9]{6})?")
                             .arg(QRegularExpression::escape(QLatin1Char('.') + databaseFileName + ZipKind))
                             .arg(RandomPart.size())));
}

} // namespace korvalt::archive
