// The page table's rows and surah banners drawn from the reader's snapshot, the banners of the
// pages beside made ahead, and the recited verse kept in view (see PageBanners.h).

#include "reader/PageBanners.h"

#include "platform/FontRegistry.h"
#include "platform/Image.h"
#include "platform/JustifiedTextView.h"
#include "platform/ShapingFont.h"
#include "platform/TableView.h"
#include "platform/ViewStyle.h"
#include "reader/ReadCell.h"
#include "reader/ReadControllerTarvel.h"
#include "reader/VerseInView.h"
#include "reader/VerseText.h"
#include "reading/PageSession.h"
#include "reading/TextComposer.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>

namespace {

constexpr int kTextMargin = reading::TextComposer::kTextMargin; // above and below a section's text

// The header over a surah's first verse: the frame image across the table, the surah's title
// centred on it.
class SurahBanner : public QWidget {
public:
    explicit SurahBanner(const QSize &titleSize)
        : titleSize(titleSize), frame(new QLabel(this)), title(new QLabel(this)) {
        frame->setObjectName(QStringLiteral("bannerImage"));
        title->setObjectName(QStringLiteral("bannerTitle"));
        title->setAlignment(Qt::AlignCenter);
        title->setTextFormat(Qt::PlainText); // a name from the store, never markup
    }
    const QSize titleSize;
    QLabel *const frame;
    QLabel *const title;
    bool fitChecked = false; // the title's size, against Qt's measure

protected:
    // Drawn before its title, whose size is checked here the first time (see
    // TextComposer::bannerTitle).
    void paintEvent(QPaintEvent *) override {
        if (std::exchange(fitChecked, true))
            return;
        const qreal size = reading::TextComposer::checkedBannerTitleSize(title->text(), titleSize.width());
        if (title->font().pointSizeF() != size) {
            QFont font = title->font();
            font.setPointSizeF(size);
            title->setFont(font);
        }
    }
    void resizeEvent(QResizeEvent *) override {
        frame->setGeometry(rect());
        title->setGeometry(
            QRect(QPoint((width() - titleSize.width()) / 2, (height() - titleSize.height()) / 2), titleSize));
    }
};

// The height a centred one-line label of that font needs for the letters of all those texts,
// marks above and below included, to lie inside it: the line box is centred, so the room is
// kept equal on both sides of its middle.
int titleHeightFor(const QFont &font, const QStringList &texts) {
    // Kept for the process: the titles and their fonts do not change.
    static QHash<QString, int> known;
    const QString key = font.toString() + texts.value(0);
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    const QFontMetrics metrics(font);
    const int middle = metrics.ascent() - metrics.height() / 2; // of the line box, from the baseline
    // One line of them all reaches as high and as low as the highest and lowest of them.
    const QRect ink = metrics.tightBoundingRect(texts.join(QLatin1Char(' ')));
    const int reach = qMax(-(middle + ink.top()), middle + ink.bottom() + 1);
    return *known.insert(key, 2 * reach + 2);
}

// The banner over a surah's first verse, in the look's image and ink, its title at the size the
// composer fitted.
QWidget *makeBanner(const reading::BannerTitle &banner, int width, bool day) {
    auto *header = new SurahBanner(reading::TextComposer::bannerTitleBox());
    header->resize(width, reading::TextComposer::bannerHeight());
    platform::Image::setViewImage(header->frame, day ? QStringLiteral("soura_label_day.png")
                                                     : QStringLiteral("soura_label_night.png"));
    QLabel *title = header->title;
    title->setText(banner.text);
    QFont font(reading::TextComposer::bannerFamily());
    font.setPointSizeF(banner.pointSize);
    title->setFont(font);
    header->fitChecked = banner.checked;
    platform::setTextColor(title, day ? Qt::black : Qt::white);
    return header;
}

} // namespace

// A surah banner made while the reader was idle, for the look and width it was made in; one
// no table took goes with it.
struct PageBanners::PreparedBanner {
    QWidget *widget = nullptr;
    bool day = true;
    int width = 0;
    QString sura;
    PreparedBanner() = default;
    PreparedBanner(const PreparedBanner &) = delete;
    PreparedBanner &operator=(const PreparedBanner &) = delete;
    ~PreparedBanner() { delete widget; }
    bool fits(const QString &forSura, int forWidth, bool forDay) const {
        return widget && sura == forSura && width == forWidth && day == forDay;
    }
};

PageBanners::PageBanners(ReadControllerTarvel &reader) : m_reader(reader) {}

PageBanners::~PageBanners() = default;

QString PageBanners::topSurahTitle(const PageVerse &last) {
    return QStringLiteral("     سورة    ") + reading::TextComposer::surahName(last.sura);
}

// ---------------------------------------------------------------------------------------------
// The page table

int PageBanners::sectionCount() const {
    return m_reader.m_snapshot ? int(m_reader.m_snapshot->sections.size()) : 0;
}

platform::TableViewCell *PageBanners::cell(platform::TableView *table, int section) {
    auto *cell =
        static_cast<ReadCell *>(table->dequeueReusableCellWithIdentifier(QStringLiteral("ReadCell")));
    if (!cell) {
        cell = new ReadCell;
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(QColor());
    }
    platform::JustifiedTextView *text = cell->readTextView_outlet;
    text->setFixedWidth(m_reader.textWidth());
    text->setContentsMargins(0, kTextMargin, 0, kTextMargin);
    fill(text, section);
    return cell;
}

void PageBanners::fill(platform::JustifiedTextView *textView, int section) {
    ReadControllerTarvel &r = m_reader;
    const reading::ComposedSection *composed = r.m_snapshot ? r.m_snapshot->section(section) : nullptr;
    r.FinalAttrString = composed ? composed->text : nullptr;
    r.applyLook();
    const QColor ink = r.ink();
    if (QPalette palette = textView->palette(); palette.color(QPalette::WindowText) != ink) {
        palette.setColor(QPalette::WindowText, ink);
        textView->setPalette(palette);
    }
    textView->setInk(ink);
    textView->setMarkedKey(r.recitedIndex(), Qt::cyan);
    textView->setLeadLine(composed ? composed->leadLine : nullptr);
    textView->setTextLayout(r.FinalAttrString);
}

QSize PageBanners::cellSize(int width, int section) {
    m_reader.applyLook();
    const reading::ComposedSection *composed =
        m_reader.m_snapshot ? m_reader.m_snapshot->section(section) : nullptr;
    return QSize(width, composed ? composed->rowHeight : 2 * kTextMargin);
}

int PageBanners::rowHeight(int section) {
    return cellSize(m_reader.textWidth(), section).height();
}

int PageBanners::headerHeight(int section) const {
    const reading::ComposedSection *composed =
        m_reader.m_snapshot ? m_reader.m_snapshot->section(section) : nullptr;
    return composed ? composed->headerHeight : 1;
}

QWidget *PageBanners::header(platform::TableView *table, int section) {
    if (headerHeight(section) <= 1)
        return nullptr;
    const auto &snapshot = m_reader.m_snapshot;
    const reading::BannerTitle &banner = snapshot->section(section)->banner;
    const bool day = m_reader.isDayLook();
    const int width = table->viewport()->width();
    // One made while the reader was idle, if it is this one.
    auto &prepared = m_preparedBanners[snapshot->page];
    if (auto found = prepared.find(section); found != prepared.end()) {
        const std::shared_ptr<PreparedBanner> kept = *found;
        prepared.erase(found);
        if (kept->fits(banner.sura, width, day))
            return std::exchange(kept->widget, nullptr);
    }
    return makeBanner(banner, width, day);
}

// ---------------------------------------------------------------------------------------------
// Keeping the recited verse in view

// Where a verse of the page lies in the page table (content coordinates), with the surah's
// banner when it is the first verse of its section. The verse is read from its cell's laid-out
// text; a row not laid out in a cell yet is cut in proportion to the lengths of the section's
// verses, with a line's room above and two below for the estimate.
QRect PageBanners::verseRect(int index) const {
    const PageVerses &verses = m_reader.pageVerses();
    const QList<SurahSection> &sections = m_reader.m_sections;
    platform::TableView *table = m_reader.ui->myQuranTable_outlet;
    for (int section = 0; section < sections.size(); ++section) {
        const QList<int> &members = sections[section].verses;
        if (!members.contains(index))
            continue;
        QRect verse;
        auto *cell = qobject_cast<ReadCell *>(table->cellForRowAtIndexPath({section, 0}));
        if (platform::JustifiedTextView *text = cell ? cell->readTextView_outlet : nullptr) {
            for (const QRect &line : text->rectsForKey(index))
                verse |= line;
            if (!verse.isEmpty())
                verse = QRect(0, verse.top(), text->width(), verse.height())
                            .translated(0, text->mapTo(table->viewport(), QPoint(0, 0)).y() +
                                               table->contentOffset().y());
        }
        if (verse.isEmpty()) {
            QList<int> lengths;
            for (const int i : members)
                lengths << int(verses[i].text.size()) + 4; // and its end mark
            const int line = verseMargin();
            verse = verseinview::estimateInRow(table->rectForRowAtIndexPath({section, 0}), lengths,
                                               int(members.indexOf(index)), line, 2 * line);
        }
        // A section's first verse comes with the surah's banner above it, where both fit.
        const int bannerTop = table->rectForSection(section).top();
        if (members.first() == index && !verse.isEmpty() &&
            verse.bottom() + 1 - bannerTop <= table->viewport()->height())
            verse.setTop(bannerTop);
        return verse;
    }
    return {};
}

// A line of the page text: the room left around a verse whose place is estimated.
int PageBanners::verseMargin() const {
    if (const auto shaping = versetext::shapingFont(m_reader.pageNumber, m_reader.size)) {
        const QRawFont &raw = shaping->rawFont();
        return qRound(raw.ascent() + raw.descent() + raw.leading());
    }
    return QFontMetrics(m_reader.font()).lineSpacing();
}

// Leaves the page where it is going while the verse is in view; otherwise brings the verse's
// start to the top, which shows the most of it.
void PageBanners::keepVerseInView(int index, int intended) {
    platform::TableView *table = m_reader.ui->myQuranTable_outlet;
    const QRect verse = verseRect(index);
    if (verse.isEmpty())
        return;
    const int view = table->viewport()->height();
    const int offset =
        verseinview::offsetShowing(verse, intended, view, table->contentSize().height() - view);
    if (offset != table->contentOffset().y() || table->isScrollAnimating())
        table->setContentOffset(QPoint(0, offset), true);
}

// ---------------------------------------------------------------------------------------------
// Ready for a turn

// Each font registered or dropped makes Qt forget every font it had made ready (page fonts are
// read for shaping, but a text drawn with a stand-in registers them). Once the pages on either
// side are laid out, the fonts no longer wanted are dropped now, and the fonts a turn draws
// beside the page's text (the titles, the banners of the pages beside) made ready again, so that
// the turn finds them so.
void PageBanners::warmFontsForTurns() {
    ReadControllerTarvel &r = m_reader;
    platform::FontRegistry::trim();
    QFontDatabase::families();
    const QFontMetricsF surahTitle(r.ui->surahTopLabel_outlet->font());
    const QFontMetricsF juzTitle(r.ui->juzzTopLabel_outlet->font());
    const bool day = r.isDayLook();
    const int width = r.ui->myQuranTable_outlet->viewport()->width();
    dropFarBanners();
    for (const int page : {r.pageNumber + 1, r.pageNumber - 1}) {
        if (page < PageVerseTable::kFirstPage || page > PageVerseTable::kLastPage)
            continue;
        const PageVerses &verses = r.m_pageVerseTable->verses(page);
        if (verses.isEmpty())
            continue;
        // A letter the titles' font lacks sends Qt through its fallback fonts.
        surahTitle.horizontalAdvance(topSurahTitle(verses.last()));
        juzTitle.horizontalAdvance(r.GetJuzNameFromPAge(verses.last().pageNumber));
        // The banners the turn shows, made now (a banner is three widgets and its title's fit).
        auto &banners = m_preparedBanners[page];
        for (const auto &[section, banner] : r.m_session->composer().bannersOf(page)) {
            if (const auto kept = banners.value(section); kept && kept->fits(banner.sura, width, day))
                continue;
            auto prepared = std::make_shared<PreparedBanner>();
            prepared->widget = makeBanner(banner, width, day);
            prepared->day = day;
            prepared->width = width;
            prepared->sura = banner.sura;
            banners.insert(section, prepared);
        }
    }
}

// The banners made for pages that are no longer beside the one shown go.
void PageBanners::dropFarBanners() {
    for (auto it = m_preparedBanners.begin(); it != m_preparedBanners.end();)
        it = qAbs(it.key() - m_reader.pageNumber) > 1 ? m_preparedBanners.erase(it) : std::next(it);
}

// The band of the surah and juz titles over the page: tall enough for every title it can show.
std::pair<int, int> PageBanners::titleHeights() {
    if (m_titleHeights.first == 0) {
        QStringList surahs;
        for (int surah = 1; surah <= 114; ++surah)
            surahs << QStringLiteral("     سورة    ") +
                          reading::TextComposer::surahName(QString::number(surah));
        QStringList juzs;
        for (int page = PageVerseTable::kFirstPage; page <= PageVerseTable::kLastPage; ++page)
            if (juzs.isEmpty() || juzs.last() != m_reader.GetJuzNameFromPAge(page))
                juzs << m_reader.GetJuzNameFromPAge(page);
        m_titleHeights = {titleHeightFor(m_reader.ui->surahTopLabel_outlet->font(), surahs),
                          titleHeightFor(m_reader.ui->juzzTopLabel_outlet->font(), juzs)};
    }
    return m_titleHeights;
}
