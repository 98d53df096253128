#include "reading/TextComposer.h"

#include "platform/Device.h"
#include "platform/Paths.h"
#include "platform/ShapingFont.h"
#include "reader/VerseText.h"
#include "store/DataManagerHey.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace reading {

namespace {

// The banner's title size: the largest half point at which the title fits its width (6 points at
// least), as a phone's label shrinks it. Each size Qt measures is a font engine of its own, so the
// size is worked out from the title's advance shaped apart from Qt (see
// ShapingFont::advanceInEms), and checked against Qt's own measure when the banner is first drawn,
// where the engine of the size found is made anyway. Kept per title and width.
struct BannerFit {
    qreal size = 0;
    bool checked = false;
};
constexpr qreal kSmallestBannerSize = 6;
constexpr auto kBannerFamily = "noorehira";

QHash<QPair<QString, int>, BannerFit> &bannerFits() {
    static QHash<QPair<QString, int>, BannerFit> fits;
    return fits;
}

qreal largestBannerSize() {
    return platform::Device::pick(15, 25);
}

qreal workedOutAdvance(const QString &text, qreal size) {
    static const QString file =
        platform::Paths::bundleResource(QString::fromLatin1(kBannerFamily) + QStringLiteral(".ttf"));
    return platform::ShapingFont::advanceInEms(file, text) * platform::ShapingFont::pixelSizeFor(size);
}

BannerFit bannerFit(const QString &text, int width) {
    const auto key = qMakePair(text, width);
    if (auto found = bannerFits().constFind(key); found != bannerFits().constEnd())
        return *found;
    qreal size = largestBannerSize();
    while (size > kSmallestBannerSize && workedOutAdvance(text, size) > width)
        size -= 0.5;
    return *bannerFits().insert(key, BannerFit{size, false});
}

// Only a font already on the device is laid out while the reader is idle: an idle reader fetches
// nothing.
bool fontOnDevice(int page) {
    return page == 1 || QFileInfo::exists(DataManagerHey::pageFontPath(DataManagerHey::pageFontBaseName(page)));
}

void addMissing(QList<int> *missing, int page) {
    if (missing && !missing->contains(page))
        missing->append(page);
}

} // namespace

int PageSnapshot::verseIndex(int surah, int verse) const {
    for (int i = 0; i < verses.size(); ++i)
        if (verses[i].suraNumber == surah && verses[i].idNumber == verse)
            return i;
    return -1;
}

TextComposer::TextComposer(std::shared_ptr<const PageVerseTable> table) : m_table(std::move(table)) {}

// ---------------------------------------------------------------------------------------------
// Banners

int TextComposer::bannerHeight() {
    return platform::Device::pick(100, 235);
}

QSize TextComposer::bannerTitleBox() {
    return platform::Device::pick(QSize(96, 60), QSize(190, 113));
}

QString TextComposer::bannerFamily() {
    return QString::fromLatin1(kBannerFamily);
}

QString TextComposer::surahName(const QString &number) {
    static QHash<QString, QString> names;
    if (auto found = names.constFind(number); found != names.constEnd())
        return *found;
    const QString name = DataManagerHey::DataManagerSharedInstance()->getSurahNameFromNUmber(number);
    if (!name.isEmpty())
        names.insert(number, name);
    return name;
}

QString TextComposer::bannerTitleText(const QString &sura) {
    return QStringLiteral("سورة    ") + surahName(sura);
}

BannerTitle TextComposer::bannerTitle(const QString &sura) {
    BannerTitle title;
    title.sura = sura;
    title.text = bannerTitleText(sura);
    const BannerFit fit = bannerFit(title.text, bannerTitleBox().width());
    title.pointSize = fit.size;
    title.checked = fit.checked;
    return title;
}

qreal TextComposer::checkedBannerTitleSize(const QString &text, int width) {
    constexpr qreal kNearPx = 1; // how far past the width a worked-out advance is still measured
    BannerFit fit = bannerFit(text, width);
    if (fit.checked)
        return fit.size;
    QFont font(bannerFamily());
    auto fits = [&](qreal size) {
        font.setPointSizeF(size);
        return QFontMetricsF(font).horizontalAdvance(text) <= width;
    };
    qreal size = fit.size;
    if (fits(size)) {
        while (size < largestBannerSize() && workedOutAdvance(text, size + 0.5) <= width + kNearPx &&
               fits(size + 0.5))
            size += 0.5;
    } else {
        do
            size -= 0.5;
        while (size > kSmallestBannerSize && !fits(size));
        size = qMax(kSmallestBannerSize, size);
    }
    bannerFits().insert(qMakePair(text, width), BannerFit{size, true});
    return size;
}

// ---------------------------------------------------------------------------------------------
// Pages

TextComposer::PageWork &TextComposer::work(int page, int pointSize, int width, int shownPage) {
    for (PageWork &work : m_pages)
        if (work.page == page && work.pointSize == pointSize && work.width == width)
            return work;
    // The page shown and the two beside it are kept; any other (a jump, another width or size)
    // goes.
    m_pages.erase(std::remove_if(m_pages.begin(), m_pages.end(),
                                 [&](const PageWork &work) {
                                     return work.width != width || work.pointSize != pointSize ||
                                            qAbs(work.page - shownPage) > 1;
                                 }),
                  m_pages.end());
    PageWork work;
    work.page = page;
    work.pointSize = pointSize;
    work.width = width;
    work.surahs = surahSections(m_table->verses(page));
    work.layouts.resize(work.surahs.size());
    m_pages.append(std::move(work));
    return m_pages.last();
}

const TextComposer::PageWork *TextComposer::findWork(int page, int pointSize, int width) const {
    for (const PageWork &work : m_pages)
        if (work.page == page && work.pointSize == pointSize && work.width == width)
            return &work;
    return nullptr;
}

// One run per verse, in its page's font, with its end mark; the plain spaces of the texts are
// not shown.
TextLayout TextComposer::layoutSection(const PageWork &work, int section, const QFont &standIn,
                                       QList<int> *missing, bool *complete) const {
    *complete = true;
    QList<platform::JustifiedTextLayout::Run> runs;
    if (section >= 0 && section < work.surahs.size()) {
        const PageVerses &verses = m_table->verses(work.page);
        // The verses of a page share their font: it is looked for on the device once. It is read
        // for shaping, not registered with Qt's font database (see ShapingFont).
        int fontPage = -1;
        std::shared_ptr<const platform::ShapingFont> shaping;
        QList<int> runPages;
        for (const int index : work.surahs[section].verses) {
            const PageVerse &verse = verses[index];
            platform::JustifiedTextLayout::Run run;
            if (const int verseFontPage = work.page == 1 ? 1 : verse.pageNumber; verseFontPage != fontPage) {
                fontPage = verseFontPage;
                shaping = versetext::shapingFont(fontPage, work.pointSize);
                if (!shaping && fontPage != 1)
                    addMissing(missing, fontPage);
            }
            run.font = versetext::pageFont(fontPage, work.pointSize);
            run.shaping = shaping;
            if (!shaping) {
                // Qt would draw a missing family in some other font; the stand-in is used.
                run.font = standIn;
                *complete = false;
            }
            run.key = index;
            run.text = QString(verse.text).remove(QLatin1Char(' ')) + versetext::verseEnd(verse.idNumber);
            runs.append(run);
            runPages.append(fontPage);
        }
        if (!*complete)
            versetext::useRegisteredFonts(runs, runPages);
    }
    auto layout = std::make_shared<platform::JustifiedTextLayout>(runs, Qt::RightToLeft, true);
    layout->layout(work.width);
    return layout;
}

bool TextComposer::opensWithBanner(const PageWork &work, int section) const {
    if (section < 0 || section >= work.surahs.size() || work.surahs[section].verses.isEmpty())
        return false;
    return m_table->verses(work.page)[work.surahs[section].verses.first()].idNumber == 1;
}

// The basmala line set under a section's banner, or null for a section that opens no surah (or
// opens the first or the ninth), or while the page's font is not here.
TextLayout TextComposer::leadLineOf(PageWork &work, int section) const {
    if (section < 0 || section >= work.surahs.size() || work.surahs[section].verses.isEmpty())
        return nullptr;
    const PageVerse &first = m_table->verses(work.page)[work.surahs[section].verses.first()];
    if (first.idNumber != 1 || !versetext::opensWithBasmalaLine(first.suraNumber))
        return nullptr;
    if (!work.basmala)
        work.basmala = versetext::basmalaLine(work.page, work.pointSize, work.width);
    return work.basmala;
}

std::shared_ptr<const PageSnapshot> TextComposer::composePage(int page, int pointSize, int width,
                                                              const QFont &standIn) {
    PageWork &work = this->work(page, pointSize, width, page);
    auto snapshot = std::make_shared<PageSnapshot>();
    snapshot->page = page;
    snapshot->pointSize = pointSize;
    snapshot->width = width;
    snapshot->verses = m_table->verses(page);
    for (int section = 0; section < work.surahs.size(); ++section) {
        ComposedSection composed;
        composed.surah = work.surahs[section];
        composed.text = work.layouts[section];
        if (!composed.text) {
            QList<int> missing;
            composed.text = layoutSection(work, section, standIn, &missing, &composed.complete);
            // One drawn in a stand-in is laid out again once its font is here.
            if (composed.complete)
                work.layouts[section] = composed.text;
            for (const int p : missing)
                addMissing(&snapshot->missingFontPages, p);
        }
        composed.leadLine = leadLineOf(work, section);
        composed.opensWithBanner = opensWithBanner(work, section);
        if (composed.opensWithBanner) {
            composed.banner = bannerTitle(composed.surah.sura);
            composed.headerHeight = bannerHeight();
            const PageVerse &first = snapshot->verses[composed.surah.verses.first()];
            if (versetext::opensWithBasmalaLine(first.suraNumber) && !composed.leadLine)
                composed.complete = false;
        }
        composed.rowHeight = platform::JustifiedTextLayout::leadLineHeight(composed.leadLine.get()) +
                             int(std::ceil(composed.text->size().height())) + 2 * kTextMargin;
        snapshot->complete = snapshot->complete && composed.complete;
        snapshot->sections.append(std::move(composed));
    }
    return snapshot;
}

bool TextComposer::prepareNextSection(int shownPage, int pointSize, int width, const QFont &standIn,
                                      QList<int> *missing) {
    for (const int page : {shownPage + 1, shownPage - 1}) {
        if (page < PageVerseTable::kFirstPage || page > PageVerseTable::kLastPage || !fontOnDevice(page))
            continue;
        PageWork &work = this->work(page, pointSize, width, shownPage);
        for (int section = 0; section < work.surahs.size(); ++section) {
            if (work.layouts[section])
                continue;
            bool complete = false;
            TextLayout layout = layoutSection(work, section, standIn, missing, &complete);
            if (!complete)
                break; // the font is not usable: the turn will see to it
            work.layouts[section] = layout;
            leadLineOf(work, section);
            return true;
        }
    }
    return false;
}

bool TextComposer::isPrepared(int page, int pointSize, int width) const {
    const PageWork *work = findWork(page, pointSize, width);
    return work && std::all_of(work->layouts.cbegin(), work->layouts.cend(), [](const TextLayout &l) { return bool(l); });
}

QList<std::pair<int, BannerTitle>> TextComposer::bannersOf(int page) const {
    QList<std::pair<int, BannerTitle>> banners;
    const PageVerses &verses = m_table->verses(page);
    const QList<SurahSection> sections = surahSections(verses);
    for (int section = 0; section < sections.size(); ++section) {
        const QList<int> &indexes = sections[section].verses;
        if (indexes.isEmpty() || verses[indexes.first()].idNumber != 1)
            continue;
        banners.append({section, bannerTitle(verses[indexes.first()].sura)});
    }
    return banners;
}

// ---------------------------------------------------------------------------------------------
// Chunks

std::shared_ptr<const ChunkSnapshot> TextComposer::composeChunk(const QList<Ayah> &verses, int pointSize,
                                                                int width, const QFont &standIn) {
    auto snapshot = std::make_shared<ChunkSnapshot>();
    snapshot->pointSize = pointSize;
    snapshot->width = width;
    QList<platform::JustifiedTextLayout::Run> runs;
    // A chunk's verses mostly share one page: its font is looked up once, and read for shaping,
    // not registered with Qt's font database (see ShapingFont).
    QHash<int, std::shared_ptr<const platform::ShapingFont>> fonts;
    bool complete = true;
    for (int i = 0; i < verses.size(); ++i) {
        const Ayah &ayah = verses.at(i);
        // The store's basmala record (surah 2's verse 0) is drawn as the surah's basmala line.
        if (ayah.number() == 0)
            continue;
        const int page = ayah.fontPage().toInt();
        auto known = fonts.constFind(page);
        if (known == fonts.constEnd())
            known = fonts.insert(page, versetext::shapingFont(page, pointSize));
        platform::JustifiedTextLayout::Run run;
        run.font = versetext::pageFont(page, pointSize);
        run.shaping = *known;
        if (!run.shaping) {
            // A stand-in until the page's font is here; the rest of the chunk is drawn as usual.
            complete = false;
            run.font = standIn;
            if (page > 1)
                addMissing(&snapshot->missingFontPages, page);
        }
        run.key = i;
        run.text = versetext::verseRunText(ayah.text(), ayah.number());
        runs << run;
        snapshot->fontPages << page;
    }
    if (!complete)
        versetext::useRegisteredFonts(runs, snapshot->fontPages);
    auto text = std::make_shared<platform::JustifiedTextLayout>(runs, Qt::RightToLeft, true);
    text->layout(width);
    snapshot->text = text;
    // A chunk that opens a surah starts with its basmala line, in the font of the surah's first
    // page.
    snapshot->opensSurah = !verses.isEmpty() &&
                           versetext::opensWithBasmalaLine(verses.first().ayahSurahNumber()) &&
                           verses.first().number() <= 1;
    if (snapshot->opensSurah)
        snapshot->basmala = versetext::basmalaLine(verses.first().fontPage().toInt(), pointSize, width);
    // Composed again once the font of a basmala line drawn without it is here.
    snapshot->complete = complete && (snapshot->basmala || !snapshot->opensSurah);
    return snapshot;
}

} // namespace reading
