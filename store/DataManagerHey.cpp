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
const QStringList kStoreFiles = {QStringLiteral("QuranAyah.sqlite"), QStringLiteral("QuranAyah.sqlite-shm"),
                                 QStringLiteral("QuranAyah.sqlite-wal")};
}

DataManagerHey *DataManagerHey::DataManagerSharedInstance() {
    static QRecursiveMutex lock;
    static DataManagerHey *shared = nullptr;
    QMutexLocker locker(&lock);
    if (!shared)
        shared = new DataManagerHey; // lives for the whole process
    return shared;
}

DataManagerHey::DataManagerHey() = default;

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
    managedObjectModel();
    return !platform::Preferences::standard().contains(QStringLiteral("IsAppRunningFirstTime"));
}

bool DataManagerHey::putDBFiles() {
    const QString documents = platform::Paths::documentsDirectory();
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
    for (const QString &name : kStoreFiles)
        addSkipBackupAttributeToItemAtURL(QStringLiteral("%1/%2").arg(documents, name));
    return QFileInfo(QStringLiteral("%1/%2").arg(documents, kStoreFiles.first())).isFile();
}

bool DataManagerHey::replaceDamagedStore() {
    const QString documents = platform::Paths::documentsDirectory();
    const QString store = QStringLiteral("%1/%2").arg(documents, kStoreFiles.first());
    const QString problem = m_stack.storeProblem(store);
    if (problem.isEmpty())
        return true;
    // Each file goes in under a temporary name and is renamed over the old one, so that a
    // failure part way leaves every file either old or new, never cut short.
    QStringList failures;
    for (const QString &name : kStoreFiles) {
        const QString source = platform::Paths::bundleResource(name);
        const QString destination = QStringLiteral("%1/%2").arg(documents, name);
        const QString part = destination + QStringLiteral(".part");
        QFile::remove(part);
        if (source.isEmpty() || !QFile::copy(source, part) ||
            std::rename(QFile::encodeName(part).constData(), QFile::encodeName(destination).constData()) !=
                0) {
            QFile::remove(part);
            failures << name;
            continue;
        }
        addSkipBackupAttributeToItemAtURL(destination);
    }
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
    QStringList names(114, QStringLiteral("0"));
    for (const Surah &surah : fetchSurahs(FetchRequest(QStringLiteral("Surah")))) {
        const int number = surah.iD().toInt();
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
    request.setPredicate(Predicate::format(QStringLiteral("(iD == %@)"), {number})).setFetchLimit(1);
    const QList<Surah> found = fetchSurahs(request);
    return found.isEmpty() ? QString(QLatin1String("")) : found.first().name();
}

QMap<QString, QStringList> DataManagerHey::getPageDeatils(int surah) {
    QMap<QString, QStringList> chunks;
    FetchRequest request(QStringLiteral("Surah"));
    request.setPredicate(Predicate::format(QStringLiteral("(iD == %i)"), {surah}));
    const QList<Surah> found = fetchSurahs(request);
    if (found.isEmpty())
        return chunks;
    platform::trace(QStringLiteral("%1").arg(found.size()));
    int visited = 0;
    for (const Ayah &ayah : found.first().ayahList()) {
        chunks[ayah.page()] << ayah.iD();
        ++visited;
    }
    platform::trace(QStringLiteral("%1").arg(visited));
    return chunks;
}

QList<Ayah> DataManagerHey::fetchSpecificAyahs_withChunk(int surah, int chunk) {
    platform::trace(QStringLiteral("%1 %2").arg(surah).arg(chunk));
    FetchRequest surahRequest(QStringLiteral("Surah"));
    surahRequest.setPredicate(Predicate::compare(QStringLiteral("iD"), Predicate::Op::Equal, surah))
        .setFetchLimit(1);
    const QList<Surah> found = fetchSurahs(surahRequest);
    if (found.isEmpty()) {
        chunkAvailable = false;
        return {};
    }
    platform::ManagedObjectContext *context = managedObjectContext();
    FetchRequest verses = found.first().object().requestForToMany(QStringLiteral("ayahList"));
    const Predicate inSurah = verses.predicate();
    verses
        .setPredicate(inSurah && Predicate::compare(QStringLiteral("page"), Predicate::Op::Equal,
                                                    QString::number(chunk)))
        .setSortDescriptors({{QStringLiteral("iD"), true, false}});
    QList<Ayah> result = toAyahs(context->executeFetchRequest(verses));

    FetchRequest next = found.first().object().requestForToMany(QStringLiteral("ayahList"));
    next.setPredicate(inSurah && Predicate::compare(QStringLiteral("page"), Predicate::Op::Equal,
                                                    QString::number(chunk + 1)));
    chunkAvailable = context->hasMatch(next);

    if (result.isEmpty()) {
        chunkAvailable = false;
        return {};
    }
    // The store orders verse numbers as text (10 before 9); readers need them as numbers.
    std::stable_sort(result.begin(), result.end(),
                     [](const Ayah &a, const Ayah &b) { return a.number() < b.number(); });
    if (platform::tracing())
        for (const Ayah &ayah : result)
            platform::trace(QStringLiteral("AyatID:%1").arg(ayah.iD()));
    return result;
}

QList<Ayah> DataManagerHey::fetchAyahofSurah_from_to(int surah, int from, int to) {
    FetchRequest request(QStringLiteral("Surah"));
    request.setSortDescriptors({{QStringLiteral("iD"), true, false}});
    QList<Ayah> result;
    for (const Surah &s : fetchSurahs(request)) {
        if (s.iD().toInt() != surah)
            continue;
        for (const Ayah &ayah : s.ayahList()) {
            const int number = ayah.number();
            if (number >= from && number <= to && !result.contains(ayah))
                result << ayah;
        }
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const Ayah &a, const Ayah &b) { return a.number() < b.number(); });
    if (platform::tracing())
        for (const Ayah &ayah : result)
            platform::trace(QStringLiteral("id: %1").arg(ayah.iD()));
    return result;
}

int DataManagerHey::getTotalAyatOfSurah(int surah) {
    for (const Surah &s : fetchSurahs(FetchRequest(QStringLiteral("Surah")))) {
        if (s.iD().toInt() != surah)
            continue;
        const int records = s.ayahList().size();
        return surah == 2 ? records - 1 : records;
    }
    return 0;
}
