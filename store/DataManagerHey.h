#pragma once

#include "store/VerseRecords.h"
#include "store/VerseStoreStack.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The one shared data manager of the process: the verse store and its queries, the surah names,
// the reading state that screens hand to each other, and the date functions.
class DataManagerHey : public QObject {
    Q_OBJECT
public:
    // The shared instance, made on first use and kept for the life of the process.
    static DataManagerHey *DataManagerSharedInstance();

    // ---- verse store
    static QString applicationDocumentsDirectory();
    std::shared_ptr<const platform::ManagedObjectModel> managedObjectModel();
    platform::PersistentStoreCoordinator *persistentStoreCoordinator();
    platform::ManagedObjectContext *managedObjectContext();

    bool IsAppRunningFirstTime();
    // Copies the three store files from the bundle into the documents folder and marks them as
    // excluded from backup. Returns whether "QuranAyah.sqlite" is in place afterwards.
    bool putDBFiles();
    bool addSkipBackupAttributeToItemAtURL(const QString &filePath);

    // ---- queries (a failed fetch counts as finding nothing)
    QStringList getAyahNames();
    QString getSurahNameFromNUmber(const QString &number);
    QMap<QString, QStringList> getPageDeatils(int surah);
    QList<Ayah> fetchSpecificAyahs_withChunk(int surah, int chunk);
    QList<Ayah> fetchAyahofSurah_from_to(int surah, int from, int to);
    int getTotalAyatOfSurah(int surah);

    // ---- dates
    QDateTime DateWithAddingYears_WithMonths_WithWeeks_WithDays_To_Date(int years, int months, int weeks, int days,
                                                                       const QDateTime &date);
    QList<QDateTime> getdatesbetweentwodates_todate(const QDateTime &start, const QDateTime &end);
    QString convertdatetostring(const QDateTime &date);

    // ---- shared reading state, never stored across launches
    int SelectedSurah = 0;
    int count = 0;
    bool chunkAvailable = false;
    QString swipedirection;
    int morning = 1;
    QStringList surahNamesArray;
    QVariantMap dictionary_appslist;
    void setDictionary_appslist(const QVariantMap &apps) { dictionary_appslist = apps; }

private:
    DataManagerHey();
    QList<Surah> fetchSurahs(const platform::FetchRequest &request);

    VerseStoreStack m_stack;
};
