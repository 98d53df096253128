/*
 * Loads the verses of each printed page from a property list and answers lookups on them: a page's
 * verses, how a page splits into surah runs, and the surah and juz names of a page. fromFile turns
 * the "Ayat" array into one list per page, keeping each field as text beside its integer value.
 * bundled caches that table for the process and reloads it when the resource path or file stamp
 * changes. Surah names come from rows read separately out of a tab-separated UTF-16 file; juz
 * names need only the fixed threshold array.
 */
#include "reader/PageVerseTable.h"

#include "platform/FileStamp.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Preferences.h"
#include "platform/PropertyList.h"

#include <QFile>
#include <QStringDecoder>

#include <array>
#include <limits>

namespace {

// Kept to the range of an int before narrowing, so that a huge number does not wrap round.
int integerOf(const QString &text) {
    return int(qBound(qint64(std::numeric_limits<int>::min()), platform::Preferences::leadingInteger(text),
                      qint64(std::numeric_limits<int>::max())));
}

// Entry n names the juz whose last page is JuzPageThresholds[n].
const char16_t *const kJuzNames[30] = {
    u"الجزء الأول",           u"الجزء الثاني",          u"الجزء الثالث",          u"الجزء الرابع",
    u"الجزء الخامس",          u"الجزء السادس",          u"الجزء السابع",          u"الجزء الثامن",
    u"الجزء التاسع",          u"الجزء العاشر",          u"الجزء الحادي عشر",      u"الجزء الثاني عشر",
    u"الجزء الثالث عشر",      u"الجزء الرابع عشر",      u"الجزء الخامس عشر",      u"الجزء السادس عشر",
    u"الجزء السابع عشر",      u"الجزء الثامن عشر",      u"الجزء التاسع عشر",      u"الجزء العشرون",
    u"الجزء الحادي والعشرون", u"الجزء الثاني والعشرون", u"الجزء الثالث والعشرون", u"الجزء الرابع والعشرون",
    u"الجزء الخامس والعشرون", u"الجزء السادس والعشرون", u"الجزء السابع والعشرون", u"الجزء الثامن والعشرون",
    u"الجزء التاسع والعشرون", u"الجزء الثلاثون",
};

} // namespace

// Where a juz begins in the middle of a page, that page counts to the new juz (its title names
// the juz of the page's last verse), so the juz before ends on the page above.
const std::array<int, 30> JuzPageThresholds = {21,  41,  61,  81,  101, 120, 141, 161, 181, 200,
                                               221, 241, 261, 281, 301, 321, 341, 361, 381, 401,
                                               421, 441, 461, 481, 501, 521, 541, 561, 581, 604};

// Never returns null: a failure yields an empty table (pageCount 0) and sets error when one is
// given. On success error is left as it was, which bundled checks before logging.
std::shared_ptr<const PageVerseTable> PageVerseTable::fromFile(const QString &path, QString *error) {
    auto table = std::make_shared<PageVerseTable>();
    QString why;
    const QVariant root = path.isEmpty() ? QVariant() : platform::PropertyList::read(path, &why);
    const QVariant ayat = root.toMap().value(QStringLiteral("Ayat"));
    if (ayat.typeId() != QMetaType::QVariantList) {
        if (error)
            *error = path.isEmpty() ? QStringLiteral("the bundle has no Quran.plist")
                                    : QStringLiteral("%1 holds no page list \"Ayat\" %2").arg(path, why);
        return table;
    }
    const QVariantList pages = ayat.toList();
    table->m_pages.reserve(pages.size());
    for (const QVariant &page : pages) {
        PageVerses verses;
        // A page entry that is not a list becomes an empty list but still takes its slot, keeping
        // every later page at index page minus one.
        const QVariantList list = page.toList();
        verses.reserve(list.size());
        for (const QVariant &entry : list) {
            const QVariantMap map = entry.toMap();
            PageVerse v;
            v.sura = map.value(QStringLiteral("sura")).toString();
            v.id = map.value(QStringLiteral("id")).toString();
            v.page = map.value(QStringLiteral("page")).toString();
            v.text = map.value(QStringLiteral("text")).toString();
            v.suraNumber = integerOf(v.sura);
            v.idNumber = integerOf(v.id);
            v.pageNumber = integerOf(v.page);
            verses.append(v);
        }
        table->m_pages.append(verses);
    }
    return table;
}

std::shared_ptr<const PageVerseTable> PageVerseTable::bundled() {
    // The bundle is read-only, so one copy serves every reader of the process; a different
    // bundle (tests move it) or a changed file is read again.
    static std::shared_ptr<const PageVerseTable> cached;
    static QString cachedPath;
    static std::optional<platform::FileStamp> cachedStamp;
    const QString path = platform::Paths::bundleResource(QStringLiteral("Quran.plist"));
    const std::optional<platform::FileStamp> stamp = platform::regularFileStamp(path);
    // An empty stamp differs from a present one, so a stamp gained or lost after the first read
    // also forces a reread.
    if (!cached || path != cachedPath || stamp != cachedStamp) {
        QString error;
        cached = fromFile(path, &error);
        if (!error.isEmpty())
            platform::log(QStringLiteral("The page table could not be read: %1").arg(error));
        cachedPath = path;
        cachedStamp = stamp;
    }
    return cached;
}

const PageVerses &PageVerseTable::verses(int page) const {
    static const PageVerses none;
    // Page 1 is m_pages[0] and page 604 is m_pages[603]; anything else gets the static empty list,
    // so the returned reference stays valid.
    return page >= 1 && page <= m_pages.size() ? m_pages[page - 1] : none;
}

int clampPage(int page) {
    return qBound(PageVerseTable::kFirstPage, page, PageVerseTable::kLastPage);
}

QList<SurahSection> surahSections(const PageVerses &verses) {
    QList<SurahSection> sections;
    for (int i = 0; i < verses.size(); ++i) {
        // Runs are split on the sura text, not suraNumber: sura values "2","2","3" start sections
        // at indexes 0 and 2, giving "2" with {0,1} and "3" with {2}.
        if (i == 0 || verses[i].sura != verses[i - 1].sura)
            sections.append(SurahSection{verses[i].sura, verses[i].suraNumber, {}});
    }
    if (sections.isEmpty())
        return {SurahSection{}};
    // A section holds every verse of the page with its surah number.
    for (SurahSection &section : sections)
        for (int i = 0; i < verses.size(); ++i)
            if (verses[i].sura == section.sura)
                section.verses.append(i);
    return sections;
}

QList<SurahInfo> readSurahInfoTable(const QString &path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        platform::log(QStringLiteral("The surah list %1 could not be read").arg(path));
        return {};
    }
    QStringDecoder decode(QStringDecoder::Utf16); // the byte order follows the BOM
    QString text = decode(file.readAll());
    if (decode.hasError()) {
        platform::log(QStringLiteral("The surah list %1 is not UTF-16 text").arg(path));
        return {};
    }
    // A leading byte order mark left in the text is removed so it does not cling to the first
    // row's number.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<SurahInfo> rows;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringList fields = line.split(QLatin1Char('\t'));
        // Only lines with exactly four tab-separated fields become rows, so the empty piece after
        // a final newline is skipped.
        if (fields.size() == 4)
            rows.append(SurahInfo{fields[0], fields[1], fields[2], fields[3]});
    }
    return rows;
}

QString surahNameOfPage(const QList<SurahInfo> &rows, int page) {
    // With a row whose sPage is "2" and ePage "49", page 10 matches and that row's name is
    // returned.
    for (const SurahInfo &row : rows)
        if (integerOf(row.sPage) <= page && page <= integerOf(row.ePage))
            return row.name;
    return QString();
}

QString juzNameOfPage(int page) {
    // Page 21 stops at index 0, page 22 at index 1, page 604 at index 29.
    for (size_t juz = 0; juz < JuzPageThresholds.size(); ++juz)
        if (page <= JuzPageThresholds[juz])
            return QString::fromUtf16(kJuzNames[juz]);
    // Reached only for a page above 604; a page of 0 or below already matched index 0.
    return QString::fromUtf16(kJuzNames[29]);
}
