#pragma once

#include <QList>
#include <QString>

#include <array>
#include <memory>

// One verse as the page table lists it: its surah, its number, the printed page whose font
// draws it (all decimal text, read by their integer value) and its text in that font's codes.
struct PageVerse {
    QString sura;
    QString id;
    QString page;
    QString text;
    int suraNumber = 0;
    int idNumber = 0;
    int pageNumber = 0;
};
using PageVerses = QList<PageVerse>;

// The verses of each of the 604 printed pages, in reading order: the bundle's "Quran.plist"
// (key "Ayat", one array per page).
class PageVerseTable {
public:
    static constexpr int kFirstPage = 1;
    static constexpr int kLastPage = 604;

    // The bundle's table. It is read once per process, and again only when the file changes;
    // a missing or damaged file gives a table without verses (logged).
    static std::shared_ptr<const PageVerseTable> bundled();
    static std::shared_ptr<const PageVerseTable> fromFile(const QString &path, QString *error = nullptr);

    int pageCount() const { return int(m_pages.size()); }
    // The verses of a page; none for a page the table does not have.
    const PageVerses &verses(int page) const;

private:
    QList<PageVerses> m_pages;
};

// A page number from anywhere (a stored plan page, a picker row, a bookmark) kept to 1..604.
int clampPage(int page);

// One surah's part of a page: the page is cut wherever the surah changes from one verse to the
// next. `verses` are indexes into the page's verse list.
struct SurahSection {
    QString sura;
    int surah = 0;
    QList<int> verses;
};
// One section for a page without verses.
QList<SurahSection> surahSections(const PageVerses &verses);

// A row of the bundle's "surahInfo.txt": number, name, first and last printed page, as text.
struct SurahInfo {
    QString number;
    QString name;
    QString sPage;
    QString ePage;
};
// The rows in file order; none when the file cannot be read (logged).
QList<SurahInfo> readSurahInfoTable(const QString &path);
// The name of the first row whose page range holds the page; "" when none does.
QString surahNameOfPage(const QList<SurahInfo> &rows, int page);

// The last printed page of each juz, 1 to 30; juz n + 1 begins on the page after entry n.
extern const std::array<int, 30> JuzPageThresholds;
// The juz a printed page belongs to, by name ("الجزء الأول" ...): the first juz whose last page
// is not below the page.
QString juzNameOfPage(int page);
