/*
 * Builds verse stores for tests in two ways. writeStore creates a fresh SQLite file with Surah and
 * Ayah tables and fills them from the given records. copyShippedStore copies the bundled store and
 * its -shm and -wal companions into a folder. writeStore opens its own connection, gives the
 * surahs primary keys counting from 1, and links each verse to its surah through a map from surah
 * iD to that key.
 */
#include "tests/support/StoreFixture.h"

#include "platform/Paths.h"

#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace testsupport {

QString writeStore(const QString &folder, const QList<FixtureSurah> &surahs,
                   const QList<FixtureAyah> &ayahs) {
    const QString path = folder + QStringLiteral("/QuranAyah.sqlite");
    // A new UUID names the connection, so each call registers a connection of its own beside any
    // the test already holds.
    const QString connection = QUuid::createUuid().toString();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        const QStringList schema = {
            QStringLiteral(
                "CREATE TABLE Surah (pk INTEGER PRIMARY KEY, iD TEXT NOT NULL, name TEXT NOT NULL)"),
            QStringLiteral(
                "CREATE TABLE Ayah (pk INTEGER PRIMARY KEY, iD TEXT NOT NULL, ayahSurahNumber INTEGER "
                "NOT NULL, page TEXT NOT NULL, fontPage TEXT NOT NULL, text TEXT NOT NULL, surah INTEGER "
                "NOT NULL REFERENCES Surah(pk))"),
        };
        // ok is chained with &&, so once a statement fails no later exec runs and the function
        // returns the empty string.
        for (const QString &sql : schema)
            ok = ok && q.exec(sql);
        QHash<QString, qint64> keys;
        qint64 pk = 0;
        for (const FixtureSurah &s : surahs) {
            q.prepare(QStringLiteral("INSERT INTO Surah (pk, iD, name) VALUES (?, ?, ?)"));
            // Keys count from 1 in list order: the second surah gets pk 2, whatever its iD.
            q.addBindValue(++pk);
            q.addBindValue(s.iD);
            q.addBindValue(s.name);
            ok = ok && q.exec();
            // A repeated surah iD replaces the earlier entry, so verses link to the last surah
            // written with that iD.
            keys.insert(s.iD, pk);
        }
        for (const FixtureAyah &a : ayahs) {
            q.prepare(QStringLiteral("INSERT INTO Ayah (iD, ayahSurahNumber, page, fontPage, text, surah) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"));
            q.addBindValue(a.iD);
            // ayahSurahNumber takes the surah iD as a number: an iD of "2" stores 2, and a
            // non-numeric iD stores 0.
            q.addBindValue(a.surahID.toInt());
            q.addBindValue(a.page);
            q.addBindValue(a.fontPage);
            q.addBindValue(a.text);
            // A verse whose surahID matches no surah gets the map's default of 0, a key no surah
            // row has.
            q.addBindValue(keys.value(a.surahID));
            ok = ok && q.exec();
        }
        if (!ok)
            qWarning() << "fixture store:" << q.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok ? path : QString();
}

bool copyShippedStore(const QString &folder) {
    // All three files are copied so that a store kept in write-ahead-log mode arrives together
    // with its log.
    for (const char *name : {"QuranAyah.sqlite", "QuranAyah.sqlite-shm", "QuranAyah.sqlite-wal"}) {
        const QString source = platform::Paths::bundleResource(QLatin1String(name));
        // An empty source means the bundle lacks the file. QFile::copy does not overwrite, so the
        // folder must not already hold these files. The first failure stops the loop and leaves
        // the files already copied in place.
        if (source.isEmpty() || !QFile::copy(source, folder + QLatin1Char('/') + QLatin1String(name)))
            return false;
    }
    return true;
}

} // namespace testsupport
