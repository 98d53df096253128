#pragma once

// The composer owns the text both readers draw, made without a window: from the page table's
// verses (the page reader) or a chunk of the verse store's records (the surah, juz and hizb
// readers), a text size, a column width and the printed pages' fonts it shapes, breaks and
// justifies each surah's run of verses, sets the basmala lines and works out the surah banners'
// title sizes and the rows' heights, and hands these over as immutable snapshots. It keeps the
// sections it laid out for the page shown and the pages beside it, which it prepares one section
// at a time while the reader is idle, so that a turn only draws. It never fetches a font: a
// snapshot names the pages whose fonts were missing, and the reader asks for them. Colours are
// no part of a snapshot: the views draw it in the look's ink, with the recited verse marked.

#include "platform/JustifiedTextLayout.h"
#include "reader/PageVerseTable.h"
#include "store/VerseRecords.h"

#include <QFont>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>

namespace reading {

using TextLayout = std::shared_ptr<const platform::JustifiedTextLayout>;

// A surah's banner over its first verse: the surah, its title and the title's point size, the
// largest at which it fits the banner's title box.
struct BannerTitle {
    QString sura; // the surah's number, as the page table writes it
    QString text;
    qreal pointSize = 0;
    bool checked = false; // the size is checked against Qt's own measure (see checkedBannerTitleSize)
};

// One surah's run of verses on a page, composed.
struct ComposedSection {
    SurahSection surah;   // its verses, by index into the page's list
    TextLayout text;      // never null
    TextLayout leadLine;  // the basmala line under its banner; null for none
    bool opensWithBanner = false;
    BannerTitle banner;   // when it opens with a banner
    int rowHeight = 0;    // the table row: lead line, text and the margins around it
    int headerHeight = 1; // the banner's height; 1 without one
    bool complete = true; // every verse in its page's font, and its basmala line there
};

// A printed page as the page reader draws it, for a text size and a column width.
struct PageSnapshot {
    int page = 0;
    int pointSize = 0;
    int width = 0;
    PageVerses verses;
    QList<ComposedSection> sections;
    bool complete = true;
    QList<int> missingFontPages; // pages whose font was not here, in the order they were met

    const ComposedSection *section(int index) const {
        return index >= 0 && index < sections.size() ? &sections[index] : nullptr;
    }
    // The index on the page of a verse of a surah; -1 when the page does not hold it.
    int verseIndex(int surah, int verse) const;
};

// A chunk of verses as the verse-run readers draw it.
struct ChunkSnapshot {
    int pointSize = 0;
    int width = 0;
    TextLayout text;    // one run per verse, keyed by its index in the chunk; never null
    TextLayout basmala; // the surah's basmala line when the chunk opens one; null otherwise
    bool opensSurah = false;
    bool complete = true;
    QList<int> missingFontPages; // in the order they were met
    QList<int> fontPages;        // the page of each run, in order
};

class TextComposer {
public:
    static constexpr int kTextMargin = 4; // above and below a section's text in its row

    explicit TextComposer(std::shared_ptr<const PageVerseTable> table = PageVerseTable::bundled());

    const PageVerseTable &pageTable() const { return *m_table; }

    // The page shown, composed. Sections laid out before for the same size and width (the page
    // shown before, or prepared beside it) are taken as they are; a section drawn in a stand-in
    // font for a missing one is laid out again the next time. Pages other than this one and the
    // two beside it, and any of another size or width, are let go.
    std::shared_ptr<const PageSnapshot> composePage(int page, int pointSize, int width, const QFont &standIn);

    // One step of the idle preparation of the pages beside the page shown: lays out one section
    // of the next page, then of the one before, in the fonts already on the device only. Returns
    // false once there is nothing left to lay out (or nothing can be). `missing` gets the pages
    // whose font a step found unusable.
    bool prepareNextSection(int shownPage, int pointSize, int width, const QFont &standIn,
                            QList<int> *missing = nullptr);
    // Whether every section of a page is laid out for that size and width.
    bool isPrepared(int page, int pointSize, int width) const;

    // The banners of a page's sections, by section (none for sections without one): no layout.
    QList<std::pair<int, BannerTitle>> bannersOf(int page) const;

    // A chunk of the verse store's records composed: record 0 of a surah (the store's basmala
    // record) is not drawn as a verse; a chunk that opens a surah gets its basmala line.
    static std::shared_ptr<const ChunkSnapshot> composeChunk(const QList<Ayah> &verses, int pointSize, int width,
                                                             const QFont &standIn);

    // The banner: its height, the box its title is centred in, and the title's fitted size (no
    // widget; worked out from the title shaped apart from Qt, kept per title and width).
    static int bannerHeight();
    static QSize bannerTitleBox();
    static QString bannerFamily();
    static QString bannerTitleText(const QString &sura);
    static BannerTitle bannerTitle(const QString &sura);
    // The fitted size checked against Qt's measure of the title (done once per title and width,
    // where the banner is first drawn, since it makes the font engine of that size).
    static qreal checkedBannerTitleSize(const QString &text, int width);

    // A surah's name from the verse store, asked once per surah for the process.
    static QString surahName(const QString &number);

private:
    struct PageWork {
        int page = 0;
        int pointSize = 0;
        int width = 0;
        QList<SurahSection> surahs;
        QList<TextLayout> layouts; // by section; null: not laid out (or only in a stand-in)
        TextLayout basmala;
    };
    PageWork &work(int page, int pointSize, int width, int shownPage);
    const PageWork *findWork(int page, int pointSize, int width) const;
    // One run per verse of the section, in its page's font (the stand-in where it is not here:
    // then not complete); `missing` gets the pages whose font was not here.
    TextLayout layoutSection(const PageWork &work, int section, const QFont &standIn, QList<int> *missing,
                             bool *complete) const;
    TextLayout leadLineOf(PageWork &work, int section) const;
    bool opensWithBanner(const PageWork &work, int section) const;

    std::shared_ptr<const PageVerseTable> m_table;
    QList<PageWork> m_pages;
};

} // namespace reading
