#include "reader/VerseText.h"

#include "platform/FontRegistry.h"
#include "platform/Paths.h"
#include "platform/ShapingFont.h"
#include "reader/PageVerseTable.h"
#include "store/DataManagerHey.h"

#include <QFileInfo>

namespace versetext {

int drawingPage(int fontPage, int verse) {
    return verse == 0 ? 1 : fontPage;
}

QString basmalaText() {
    // Surah 1's first verse, as the verse store holds it, with the page table's word gaps.
    static const QString text =
        QString::fromUtf8("بِسۡمِ ٱللَّهِ ٱلرَّحۡمَٰنِ ٱلرَّحِيمِ").replace(QLatin1Char(' '), QChar(0x2004));
    return text;
}

bool opensWithBasmalaLine(int surah) {
    return surah >= 2 && surah <= 114 && surah != 9;
}

std::shared_ptr<const platform::JustifiedTextLayout> basmalaLine(int page, int pointSize, int width) {
    platform::JustifiedTextLayout::Run run;
    run.shaping = shapingFont(page, pointSize);
    if (!run.shaping)
        return nullptr;
    run.font = pageFont(page, pointSize);
    run.text = basmalaText();
    auto line = std::make_shared<platform::JustifiedTextLayout>(QList{run}, Qt::RightToLeft, false);
    line->layout(qMax(1, width));
    return line;
}

void registerBundledFonts() {
    for (const char *font : {"AQF_P001_HA.ttf", "noorehira.ttf"})
        platform::FontRegistry::registerFile(platform::Paths::bundleResource(QLatin1String(font)),
                                             platform::FontRegistry::Lifetime::Kept);
}

QString pageFontName(int page) {
    return QStringLiteral("AQF_P%1_HA").arg(page, 3, 10, QLatin1Char('0'));
}

QString verseEnd(int verse) {
    QString digits;
    for (const QChar c : QString::number(verse))
        digits += QChar(0x0660 + c.digitValue());
    return QString(QChar(0x2004)) + QChar(0x06DD) + digits + QChar(0x2004);
}

QString verseRunText(const QString &text, int verse) {
    QString run = text.trimmed();
    // The basmala line has no number; a gap still keeps its last word apart from the next verse.
    return verse > 0 ? run + verseEnd(verse) : run + QChar(0x2004);
}

QFont pageFont(int page, int pointSize) {
    QFont font(pageFontName(page));
    font.setPointSize(qMax(1, pointSize));
    // Unhinted, as a phone draws it: every glyph at its designed advance.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QString pageFontFile(int page) {
    return page == 1 ? platform::Paths::bundleResource(QStringLiteral("AQF_P001_HA.ttf"))
                     : DataManagerHey::pageFontPath(DataManagerHey::pageFontBaseName(page));
}

std::shared_ptr<const platform::ShapingFont> shapingFont(int page, int pointSize) {
    auto font = platform::ShapingFont::load(pageFontFile(page), qMax(1, pointSize));
    return font && font->family() == pageFontName(page) ? font : nullptr;
}

void readAheadPageFonts(int first, int last, int pagesBeside) {
    QStringList files;
    for (int page = last + 1; page <= qMin(last + pagesBeside, PageVerseTable::kLastPage); ++page)
        files << pageFontFile(page);
    for (int page = first - 1; page >= qMax(first - pagesBeside, PageVerseTable::kFirstPage); --page)
        files << pageFontFile(page);
    platform::ShapingFont::readAhead(files);
}

void useRegisteredFonts(QList<platform::JustifiedTextLayout::Run> &runs, const QList<int> &pages) {
    for (qsizetype i = 0; i < runs.size() && i < pages.size(); ++i)
        if (runs[i].shaping) {
            platform::FontRegistry::registerFile(pageFontFile(pages[i]));
            runs[i].shaping.reset();
        }
}

} // namespace versetext
