/*
 * Builds the database files and zip archives that the archive and restore tests use, and reads
 * them back. makeDatabase creates a database file with a chosen schema and fills RACES;
 * databaseBytes turns such a file into raw bytes. writeZip packs named buffers into an archive
 * through libzip, and readZip unpacks one into Entry records. withEntrySize builds a one-entry
 * archive and patches its declared size, and raceCount opens a file to count its rows.
 */
#pragma once

// Databases and zip archives built in the tests of the archive and the restore.

#include "base/Database.h"
#include "base/Schema.h"
#include "support/TestEnv.h"

#include <QDateTime>
#include <QFile>
#include <QtEndian>

#include <zip.h>

namespace korvalt::test::zipfixture {

inline const QDateTime Evening(QDate(2024, 2, 7), QTime(18, 5, 10));

// A database file with the schema asked for and `races` rows in RACES.
inline bool makeDatabase(const QString &path, schema::Version version, int races)
{
    if (!schema::createDatabaseFile(path, version))
        return false;
    Database db(QStringLiteral("fixture"));
    if (!db.open(path))
        return false;
    // One transaction: thousands of rows in a moment.
    Transaction transaction(db.handle());
    // Rows get ids 1..races, so zero or a negative count leaves RACES empty.
    for (int id = 1; id <= races; ++id)
        exec(db.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (?, ?, ?)",
             {id, QStringLiteral("Race %1").arg(id), QStringLiteral("Раса %1").arg(id)});
    transaction.commit();
    return true;
}

// The file is built in a fresh folder and only its bytes are returned. An empty array means either
// the build or the read failed, and the caller cannot tell which.
inline QByteArray databaseBytes(schema::Version version, int races)
{
    const QString path = test::freshDir("fixture-bytes") + "/db.mdb";
    if (!makeDatabase(path, version, races))
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An archive with the given entries, written the way any zip tool would.
inline bool writeZip(const QString &path, const QStringList &names, const QByteArrayList &contents,
                     zip_int32_t method = ZIP_CM_DEFLATE)
{
    QFile::remove(path);
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (int i = 0; i < names.size(); ++i) {
        // With freep 0 the archive does not own the bytes, and libzip reads them only at
        // zip_close, so contents must stay alive until then.
        zip_source_t *source =
            zip_source_buffer(archive, contents.at(i).constData(), contents.at(i).size(), 0);
        const zip_int64_t index = zip_file_add(archive, names.at(i).toUtf8().constData(), source, 0);
        if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), method, 0) < 0) {
            // zip_discard drops the pending archive, so a failed build writes no file at path.
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

struct Entry
{
    QString name;
    // Stays -1 until readZip fills it from the entry's stat.
    zip_int32_t method = -1;
    QByteArray data;
};

inline QList<Entry> readZip(const QString &path)
{
    QList<Entry> entries;
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        Entry entry{QString::fromUtf8(stat.name), stat.comp_method, QByteArray()};
        // The buffer is sized from the uncompressed size the entry declares, before anything is
        // read into it.
        entry.data.resize(qsizetype(stat.size));
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (file) {
            zip_fread(file, entry.data.data(), stat.size);
            zip_fclose(file);
        }
        entries << entry;
    }
    // The archive was opened read-only, so it is discarded rather than closed.
    zip_discard(archive);
    return entries;
}

// The archive of one stored entry (korvalt.mdb) with the size it says it
// unpacks to changed, in its local header and in the central directory.
inline QByteArray withEntrySize(const QByteArray &content, quint32 size)
{
    const QString path = test::freshDir("entry-size") + "/entry.zip";
    if (!writeZip(path, {"korvalt.mdb"}, {content}, ZIP_CM_STORE))
        return QByteArray();
    QByteArray zip = readFile(path);
    // With one entry there is exactly one local header and one central directory header, so the
    // first match of each signature is that entry's.
    const int local = zip.indexOf(QByteArray("PK\x03\x04", 4));
    const int central = zip.indexOf(QByteArray("PK\x01\x02", 4));
    if (local < 0 || central < 0)
        return QByteArray();
    // By the zip format, the uncompressed-size field sits 22 bytes into a local header and 24
    // bytes into a central directory header, and is little-endian.
    qToLittleEndian<quint32>(size, zip.data() + local + 22);
    qToLittleEndian<quint32>(size, zip.data() + central + 24);
    return zip;
}

inline int raceCount(const QString &path)
{
    Database db(QStringLiteral("count"));
    if (!db.open(path))
        return -1;
    // Returns -1 when the file does not open, so a failed open is not mistaken for an empty RACES
    // table.
    return intOr0(scalar(db.handle(), "SELECT count(*) FROM RACES"));
}

} // namespace korvalt::test::zipfixture
