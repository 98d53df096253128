#pragma once

// What the page table draws from the reader's snapshot: its sections' rows (a cell of the
// section's laid-out text in the look's ink, the recited verse marked), their heights, and the
// surah banners over the sections, with the banners of the pages on either side made while the
// reader is idle (and the fonts a turn draws made ready) so that a turn finds them; the recited
// verse kept in view; also the titles band's height. It only reads the snapshot: a row-height
// query never lays out. The reader's table data source hands it the page table's calls.

#include <QHash>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <utility>

class QWidget;
class ReadControllerTarvel;
struct PageVerse;

namespace platform {
class JustifiedTextView;
class TableView;
class TableViewCell;
} // namespace platform

namespace reading {
struct BannerTitle;
}

class PageBanners {
public:
    explicit PageBanners(ReadControllerTarvel &reader);
    ~PageBanners();

    // ---- the page table
    int sectionCount() const;
    platform::TableViewCell *cell(platform::TableView *table, int section);
    int rowHeight(int section);
    int headerHeight(int section) const;
    QWidget *header(platform::TableView *table, int section);
    // A section's text given to a text view, in the look's ink with the recited verse marked.
    void fill(platform::JustifiedTextView *textView, int section);
    QSize cellSize(int width, int section);

    // The recited verse brought into view, unless the page's scroll already leaves it there.
    void keepVerseInView(int index, int intended);

    // The fonts a turn draws, made ready, and the banners of the pages beside made.
    void warmFontsForTurns();
    void dropFarBanners();

    // The surah and juz titles' heights, measured once for every title they can show.
    std::pair<int, int> titleHeights();
    static QString topSurahTitle(const PageVerse &last);

private:
    struct PreparedBanner;

    QRect verseRect(int index) const;
    int verseMargin() const;

    ReadControllerTarvel &m_reader;
    std::pair<int, int> m_titleHeights; // surah and juz titles, measured once
    // The banners made while the reader was idle, by page and section.
    QHash<int, QHash<int, std::shared_ptr<PreparedBanner>>> m_preparedBanners;
};
