/*
 * Sets up the data manager and answers queries on the verse store. A single process-wide instance
 * is made on first call and never deleted. The constructor prepares two fetch requests with
 * placeholder values, and the query methods fill them per call. Before the store is read, the
 * bundled database files are copied into the documents directory, or put back when the store there
 * is damaged. The surah table and each surah's page details are read once and then kept for the
 * instance's life.
 */
#include "store/DataManagerHey.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Preferences.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <algorithm>
#include <cstdio>

using platform::FetchRequest;
using platform::Predicate;

namespace {
// The SQLite database and its shared-memory and write-ahead-log files; the first entry is the
// database itself, which both setup paths check.
const QStringList kStoreFiles = {QStringLiteral("QuranAyah.sqlite"), QStringLiteral("QuranAyah.sqlite-shm"),
                                 QStringLiteral("QuranAyah.sqlite-wal")};
}

DataManagerHey *DataManagerHey::DataManagerSharedInstance() {
    static QRecursiveMutex lock;
    static DataManagerHey *shared = nullptr;
    // Creation is done under the lock, so concurrent first calls still make one instance.
    QMutexLocker locker(&lock);
    if (!shared)
        shared = new DataManagerHey; // lives for the whole process
    return shared;
}

DataManagerHey::DataManagerHey()
    : m_chunkRequest(QStringLiteral("Ayah")), m_surahVersesRequest(QStringLiteral("Ayah")) {
    // The surah value 0 is a placeholder that withValues fills with a surah's key; only each
    // verse's iD and page are fetched.
    m_surahVersesRequest
        .setPredicate(Predicate::compare(QStringLiteral("surah"), Predicate::Op::Equal, qint64(0)))
        .setPropertiesToFetch({QStringLiteral("iD"), QStringLiteral("page")})
        .setSortDescriptors({{QStringLiteral("iD"), true, true}});
    // Two placeholders, surah and then page, filled in that order by withValues({key, page}) in
    // fetchSpecificAyahs_withChunk.
    m_chunkRequest
        .setPredicate(Predicate::compare(QStringLiteral("surah"), Predicate::Op::Equal, qint64(0)) &&
                      Predicate::compare(QStringLiteral("page"), Predicate::Op::Equal, QString()))
        .setSortDescriptors({{QStringLiteral("iD"), true, true}});
}

// ---- verse store

QString DataManagerHey::applicationDocumentsDirectory() {
    return VerseStoreStack::applicationDocumentsDirectory();
}

std::shared_ptr<const platform::ManagedObjectModel> DataManagerHey::managedObjectModel() {
    return m_stack.managedObjectModel();
}

platform::PersistentStoreCoordinator *DataManagerHey::persistentStoreCoordinator() {
    return m_stack.persistentStoreCoordinator();
}

platform::ManagedObjectContext *DataManagerHey::managedObjectContext() {
    return m_stack.managedObjectContext();
}

bool DataManagerHey::IsAppRunningFirstTime() {
    // The model is asked for first and its result discarded; the answer is true only while the
    // preference has no IsAppRunningFirstTime key.
    managedObjectModel();
    return !platform::Preferences::standard().contains(QStringLiteral("IsAppRunningFirstTime"));
}

bool DataManagerHey::putDBFiles() {
    const QString documents = platform::Paths::documentsDirectory();
    // A file already in the documents directory is never overwritten, and a file the bundle lacks
    // is skipped; each problem is only logged, not returned.
    for (const QString &name : kStoreFiles) {
        const QString destination = QStringLiteral("%1/%2").arg(documents, name);
        const QString source = platform::Paths::bundleResource(name);
        QString why;
        if (source.isEmpty())
            why = QStringLiteral("the bundle has no file %1").arg(name);
        else if (QFileInfo::exists(destination))
            why = QStringLiteral("%1 already exists").arg(destination);
        else {
            QFile file(source);
            if (!file.copy(destination))
                why = file.errorString();
        }
        if (!why.isEmpty())
            platform::log(QStringLiteral("Error creating the database: %1").arg(why));
    }
    // Runs for every name, including files that were not copied; a missing one only logs "no such
    // file".
    for (const QString &name : kStoreFiles)
        addSkipBackupAttributeToItemAtURL(QStringLiteral("%1/%2").arg(documents, name));
    // Success means only that the main database file exists, whether copied now or already there.
    return QFileInfo(QStringLiteral("%1/%2").arg(documents, kStoreFiles.first())).isFile();
}

bool DataManagerHey::replaceDamagedStore() {
    const QString documents = platform::Paths::documentsDirectory();
    const QString store = QStringLiteral("%1/%2").arg(documents, kStoreFiles.first());
    const QString problem = m_stack.storeProblem(store);
    // A store with no problem is left untouched.
    if (problem.isEmpty())
        return true;
    // Each file goes in under a temporary name and is renamed over the old one, so that a
    // failure part way leaves every file either old or new, never cut short.
    QStringList failures;
    for (const QString &name : kStoreFiles) {
        const QString source = platform::Paths::bundleResource(name);
        const QString destination = QStringLiteral("%1/%2").arg(documents, name);
        const QString part = destination + QStringLiteral(".part");
        // A leftover .part file is removed first, since QFile::copy fails when its target already
        // exists.
        QFile::remove(part);
        // std::rename is used because QFile::rename refuses to replace an existing file, while
        // this must go over the old store file.
        if (source.isEmpty() || !QFile::copy(source, part) ||
            std::rename(QFile::encodeName(part).constData(), QFile::encodeName(destination).constData()) !=
                0) {
            QFile::remove(part);
            failures << name;
            continue;
        }
        addSkipBackupAttributeToItemAtURL(destination);
    }
    // The store is checked again, so success needs every file copied and the new store to pass the
    // check.
    const QString after = m_stack.storeProblem(store);
    if (failures.isEmpty() && after.isEmpty()) {
        platform::log(QStringLiteral("The verse store %1 was unusable (%2); replaced it with the "
                                     "application's copy")
                          .arg(store, problem));
        return true;
    }
    platform::log(QStringLiteral("The verse store %1 is unusable (%2) and could not be replaced: %3")
                      .arg(store, problem, failures.isEmpty() ? after : failures.join(QStringLiteral(", "))));
    return false;
}

bool DataManagerHey::addSkipBackupAttributeToItemAtURL(const QString &filePath) {
    // An empty path returns false without logging anything.
    if (filePath.isEmpty())
        return false;
    QString error;
    if (!QFileInfo::exists(filePath))
        error = QStringLiteral("no such file");
    else if (platform::excludeFromBackup(filePath, &error))
        return true;
    platform::log(
        QStringLiteral("Error excluding %1 from backup %2").arg(QFileInfo(filePath).fileName(), error));
    return false;
}

// ---- queries

QList<Surah> DataManagerHey::fetchSurahs(const FetchRequest &request) {
    return toSurahs(managedObjectContext()->executeFetchRequest(request));
}

QStringList DataManagerHey::getAyahNames() {
    // One slot per surah, each starting as "0" so that a surah without a record keeps that value;
    // for example, record iD "2" fills slot 1.
    QStringList names(114, QStringLiteral("0"));
    for (const Surah &surah : fetchSurahs(FetchRequest(QStringLiteral("Surah")))) {
        const int number = surah.iD().toInt();
        // Records whose iD is not a number from 1 to 114 are logged and skipped; a later record
        // with the same number overwrites an earlier one.
        if (number < 1 || number > 114) {
            platform::log(
                QStringLiteral("Skipping a surah record numbered '%1'").arg(platform::logValue(surah.iD())));
            continue;
        }
        names[number - 1] = surah.name();
    }
    return names;
}

QString DataManagerHey::getSurahNameFromNUmber(const QString &number) {
    FetchRequest request(QStringLiteral("Surah"));
    // Only the first match is used; a surah with no record gives an empty string.
    request.setPredicate(Predicate::format(QStringLiteral("(iD == %@)"), {number})).setFetchLimit(1);
    const QList<Surah> found = fetchSurahs(request);
    return found.isEmpty() ? QString(QLatin1String("")) : found.first().name();
}

const SurahTable &DataManagerHey::surahTable() {
    // Read from the store on first use only.
    if (!m_surahTable)
        m_surahTable = SurahTable::read(managedObjectContext());
    return *m_surahTable;
}

QMap<QString, QStringList> DataManagerHey::getPageDeatils(int surah) {
    const SurahTable::Entry *found = surahTable().surah(surah);
    if (!found)
        return {};
    // The page map is built once per surah key and kept in m_pageDetails; a surah not in the table
    // gives an empty map.
    auto details = m_pageDetails.constFind(found->key);
    if (details == m_pageDetails.constEnd()) {
        QMap<QString, QStringList> chunks;
        for (const platform::ManagedObject &verse :
             managedObjectContext()->executeFetchRequest(m_surahVersesRequest.withValues({found->key})))
            chunks[verse.string(QStringLiteral("page"))] << verse.string(QStringLiteral("iD"));
        details = m_pageDetails.insert(found->key, chunks);
    }
    if (platform::tracing()) {
        platform::trace(QStringLiteral("1"));
        platform::trace(QStringLiteral("%1").arg(found->records));
    }
    return *details;
}

int DataManagerHey::chunkCount(int surah) {
    const SurahTable::Entry *found = surahTable().surah(surah);
    // The number of pages (chunks) the surah's entry lists, or 0 for an unknown surah.
    return found ? int(found->chunks.size()) : 0;
}

QMap<QString, int> DataManagerHey::chunkVerseCounts(int surah) {
    const SurahTable::Entry *found = surahTable().surah(surah);
    return found ? found->chunks : QMap<QString, int>();
}

QList<Ayah> DataManagerHey::fetchSpecificAyahs_withChunk(int surah, int chunk) {
    if (platform::tracing())
        platform::trace(QStringLiteral("%1 %2").arg(surah).arg(chunk));
    const SurahTable::Entry *found = surahTable().surah(surah);
    // A chunk is named by its page number, written as a string key.
    const QString page = QString::number(chunk);
    // A chunk the surah does not have matches no verse: nothing to ask the store.
    if (!found || !found->chunks.contains(page)) {
        chunkAvailable = false;
        return {};
    }
    // chunkAvailable tells the caller whether the surah goes on to the next page: with chunks
    // {"2","3"}, asking for chunk 3 sets it false.
    chunkAvailable = found->chunks.contains(QString::number(chunk + 1));
    // SQLite orders them by verse number (as numbers: 9 before 10).
    QList<Ayah> result =
        toAyahs(managedObjectContext()->executeFetchRequest(m_chunkRequest.withValues({found->key, page})));
    // An empty fetch also clears it, so a caller never moves on past a page with no verses.
    if (result.isEmpty())
        chunkAvailable = false;
    if (platform::tracing())
        for (const Ayah &ayah : result)
            platform::trace(QStringLiteral("AyatID:%1").arg(ayah.iD()));
    return result;
}

QList<Ayah> DataManagerHey::fetchAyahofSurah_from_to(int surah, int from, int to) {
    FetchRequest request(QStringLiteral("Surah"));
    request.setSortDescriptors({{QStringLiteral("iD"), true, false}});
    QList<Ayah> result;
    // Every surah record is fetched, and only those whose iD parses to the asked number are kept.
    for (const Surah &s : fetchSurahs(request)) {
        if (s.iD().toInt() != surah)
            continue;
        for (const Ayah &ayah : s.ayahList()) {
            const int number = ayah.number();
            // Verse numbers from `from` to `to` inclusive are kept, so from > to gives an empty
            // list; contains() drops a verse seen in an earlier matching record.
            if (number >= from && number <= to && !result.contains(ayah))
                result << ayah;
        }
    }
    // The result is then sorted by verse number whatever order the records gave.
    std::stable_sort(result.begin(), result.end(),
                     [](const Ayah &a, const Ayah &b) { return a.number() < b.number(); });
    if (platform::tracing())
        for (const Ayah &ayah : result)
            platform::trace(QStringLiteral("id: %1").arg(ayah.iD()));
    return result;
}

int DataManagerHey::getTotalAyatOfSurah(int surah) {
    // Looked up with surahWithValue rather than surah(); a surah with no entry gives 0.
    const SurahTable::Entry *found = surahTable().surahWithValue(surah);
    if (!found)
        return 0;
    // The total is the entry's record count, except for surah 2, where it is one less.
    return surah == 2 ? found->records - 1 : found->records;
}
