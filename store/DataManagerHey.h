#pragma once

#include "store/ChunkCut.h"
#include "store/SurahTable.h"
#include "store/VerseRecords.h"
#include "store/VerseStoreStack.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace platform {
class HttpClient;
}

// The callback of the page-font download chain. Callbacks given with a context object are
// dropped once that object is gone (a screen closed while fonts were still coming).
using FontDownloadCompletion = std::function<void(bool)>;

// One chunk of the current surah cut to the verses of a juz or hizb. `refused` says that the
// part has no verses in that surah (or that there is no such part): nothing was fetched and the
// reader has come to the end of the part. Otherwise `ayahs` holds the part's verses of the
// chunk in ascending order, which may be none (a chunk the surah does not have).
struct PartChunk {
    QList<Ayah> ayahs;
    bool refused = false;

    qsizetype size() const { return ayahs.size(); }
    bool isEmpty() const { return ayahs.isEmpty(); }
};

// The verses of one surah from `first` to `last`, both included (verse numbers of the store).
struct VerseRun {
    int surah = 0;
    int first = 0;
    int last = 0;
    bool operator==(const VerseRun &) const = default;
};

// Where a juz or hizb begins, where it ends and how many verse records it serves, counted from
// the verse store. All zero (and no runs) for a number out of range.
struct PartStart {
    int surah = 0;     // its first surah
    int verse = 0;     // its first verse
    int chunk = 0;     // the chunk at which a reader opens it (it serves the first verse there)
    int lastSurah = 0; // its last verse
    int lastVerse = 0;
    // The verse records from the first to the last, each once: the verse budget. Juz 1 and
    // hizb 1 also hold surah 2's opening basmala line, which their chunks show.
    int budget = 0;
    // Its verses surah by surah, in reading order: fetchAyahofSurah_from_to over these runs
    // gives exactly `budget` records.
    QList<VerseRun> runs;
};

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
    // The documents copy of the store is read-only data that ships with the application: one
    // that is missing, cannot be opened or fails SQLite's quick check is replaced by a fresh copy
    // from the bundle, with a log line. Returns whether a sound copy is in place afterwards.
    // Must run before the store is first opened.
    bool replaceDamagedStore();
    bool addSkipBackupAttributeToItemAtURL(const QString &filePath);

    // ---- queries (a failed fetch counts as finding nothing)
    QStringList getAyahNames();
    QString getSurahNameFromNUmber(const QString &number);
    QMap<QString, QStringList> getPageDeatils(int surah);
    QList<Ayah> fetchSpecificAyahs_withChunk(int surah, int chunk);
    QList<Ayah> fetchAyahofSurah_from_to(int surah, int from, int to);
    int getTotalAyatOfSurah(int surah);
    // The number of chunks of a surah (getPageDeatils' key count) and how many verse records each
    // chunk holds, without fetching the verses: for moves, sliders and counters.
    int chunkCount(int surah);
    QMap<QString, int> chunkVerseCounts(int surah);

    // ---- juz and hizb chunks (the surah is SelectedSurah at the time of the call)
    // Chunk `chunk` of SelectedSurah cut to juz 1 to 30. Refused for a surah the juz does not
    // take. chunkAvailable afterwards tells whether the surah has a chunk after the requested
    // one (NO after a refusal, so a reader never steps on past the juz).
    PartChunk fetchSpecificAyahsjuzz_withChunk(int juz, int chunk);
    // The same for hizb 1 to 60; only a hizb number out of range is refused.
    PartChunk fetchSpecificAyahshizb_withChunk(int hizb, int chunk);
    // Each juz's and hizb's first verse and chunk, last verse, verse budget and verse runs.
    PartStart juzStart(int juz);
    PartStart hizbStart(int hizb);

    // ---- dates
    QDateTime DateWithAddingYears_WithMonths_WithWeeks_WithDays_To_Date(int years, int months, int weeks,
                                                                        int days, const QDateTime &date);
    QList<QDateTime> getdatesbetweentwodates_todate(const QDateTime &start, const QDateTime &end);
    QString convertdatetostring(const QDateTime &date);

    // ---- page fonts ("page_N.ttf" in the documents folder; page 1's ships with the application)
    static QString pageFontBaseName(int page);            // "page_%li"
    static QString pageFontPath(const QString &baseName); // <documents>/<base name>.ttf
    static QUrl pageFontURL(const QString &baseName);     // <PageFontURL>/Quran_fonts/<base name>.ttf

    // One step of the chain that fetches the missing fonts one at a time, in page order.
    void downloadFontNumber_OnComplete(int page, FontDownloadCompletion completion,
                                       QObject *context = nullptr);
    bool Check_Font(const QString &baseName);
    void Check_If_Font_Exist_Else_First_Download_It_For_Name(const QString &baseName);
    // One file without the chain; the completion says whether the font is now in place.
    void downloadShowingProgress_andonComplete(const QString &baseName,
                                               FontDownloadCompletion completion = {},
                                               QObject *context = nullptr);
    // Puts the page and the three after it at the head of the chain (starting the chain if it is
    // idle); the completion says whether that page now has its font, and is called exactly once
    // unless a newer request replaces this one.
    void PriorityFontRequest(int page, FontDownloadCompletion completion, QObject *context = nullptr);
    void setDownloadCompletion(FontDownloadCompletion completion, QObject *context = nullptr);

    bool isDownloading = false;
    int lastDownloadPage = 0;
    int NeedsToDownload = -1;
    int DownloadPage = 0;
    FontDownloadCompletion downloadCompletion;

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
    // Read on first use and kept with the store's context.
    const SurahTable &surahTable();
    PartChunk servePartChunk(const BoundaryRow *row, int surah, int chunk);
    PartStart partStart(int firstSurah, int firstVerse, int nextSurah, int nextVerse,
                        const std::function<const BoundaryRow *(int surah, int chunk)> &rowAt);

    struct Guarded {
        FontDownloadCompletion fn;
        QPointer<QObject> context;
        bool hasContext = false;
        void operator()(bool flag) const;
    };
    static Guarded guard(FontDownloadCompletion fn, QObject *context);
    void runChain(int page, const Guarded &completion);
    int advanceAfter(int page);
    void finishPendingRequest();
    void fetchPageFont(const QString &baseName, std::function<void(double)> progress,
                       std::function<void(bool)> done);
    platform::HttpClient *httpClient();

    QPointer<QObject> m_downloadCompletionContext;
    bool m_downloadCompletionHasContext = false;
    QHash<QString, QList<std::function<void(bool)>>> m_fontTransfers;
    platform::HttpClient *m_http = nullptr;

    VerseStoreStack m_stack;
    std::optional<SurahTable> m_surahTable;
    // The verses of one chunk of one surah record, by verse number: prepared once.
    platform::FetchRequest m_chunkRequest;
    // The chunk and number of each verse of one surah record, and what it gave, by surah record.
    platform::FetchRequest m_surahVersesRequest;
    QHash<qint64, QMap<QString, QStringList>> m_pageDetails;
};
