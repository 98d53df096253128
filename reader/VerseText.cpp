/*
 * Builds what verses are drawn with: end marks in Arabic-Indic digits, the basmala laid out as a
 * line in a page's font, and a page font at a size. Page font names, files, shaping fonts, fetch
 * checks and read-ahead are passed straight on to PageFontSource. Shaping fonts are read without
 * being registered, and useRegisteredFonts moves runs over to the registered font when the text
 * has to be laid out by Qt.
 */
#include "reader/VerseText.h"

#include "platform/FontRegistry.h"
#include "platform/Paths.h"
#include "platform/ShapingFont.h"
#include "store/PageFontSource.h"


namespace versetext {

QString basmalaText() {
    // Surah 1's first verse as the verse store holds it (by code point, marks in the store's
    // order), with the page table's word gaps.
    static const QString text =
        QString::fromUtf16(u"\u0628\u0650\u0633\u06E1\u0645\u0650\u2004\u0671\u0644\u0644\u0651\u064E\u0647"
                           u"\u0650\u2004\u0671\u0644\u0631\u0651\u064E\u062D\u06E1\u0645\u064E\u0670\u0646"
                           u"\u0650\u2004\u0671\u0644\u0631\u0651\u064E\u062D\u0650\u064A\u0645\u0650");
    return text;
}

bool opensWithBasmalaLine(int surah) {
    // Out-of-range numbers such as 0 or 115 give false.
    return surah >= 2 && surah <= 114 && surah != 9;
}

std::shared_ptr<const platform::JustifiedTextLayout> basmalaLine(int page, int pointSize, int width) {
    platform::JustifiedTextLayout::Run run;
    run.shaping = shapingFont(page, pointSize);
    // No shaping font means no line: the caller gets null and has to ask again later.
    if (!run.shaping)
        return nullptr;
    run.font = pageFont(page, pointSize);
    run.text = basmalaText();
    auto line = std::make_shared<platform::JustifiedTextLayout>(QList{run}, Qt::RightToLeft, false);
    // A width of zero or less is laid out as 1 pixel.
    line->layout(qMax(1, width));
    return line;
}

void registerBundledFonts() {
    for (const char *font : {"AQF_P001_HA.ttf", "noorehira.ttf"})
        platform::FontRegistry::registerFile(platform::Paths::bundleResource(QLatin1String(font)),
                                             platform::FontRegistry::Lifetime::Kept);
}

QString pageFontName(int page) {
    return PageFontSource::familyOf(page);
}

QString verseEnd(int verse) {
    QString digits;
    // Each decimal digit is offset from U+0660 by its value, so verse 12 becomes U+0661 U+0662.
    for (const QChar c : QString::number(verse))
        digits += QChar(0x0660 + c.digitValue());
    return QString(QChar(0x2004)) + QChar(0x06DD) + digits + QChar(0x2004);
}

QString verseRunText(const QString &text, int verse) {
    // Whitespace at either end is trimmed first, so the mark or gap follows the last word
    // directly.
    QString run = text.trimmed();
    // The basmala line has no number; a gap still keeps its last word apart from the next verse.
    return verse > 0 ? run + verseEnd(verse) : run + QChar(0x2004);
}

QFont pageFont(int page, int pointSize) {
    QFont font(pageFontName(page));
    // Sizes below 1 become 1.
    font.setPointSize(qMax(1, pointSize));
    // Unhinted, as a phone draws it: every glyph at its designed advance.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QString pageFontFile(int page) {
    return PageFontSource::fileOf(page);
}

std::shared_ptr<const platform::ShapingFont> shapingFont(int page, int pointSize) {
    return PageFontSource::font(page, pointSize);
}

bool pageFontNeedsFetching(int page, int pointSize) {
    return PageFontSource::needsFetching(page, pointSize);
}

void readAheadPageFonts(int first, int last, int pagesBeside) {
    PageFontSource::readAhead(first, last, pagesBeside);
}

void useRegisteredFonts(QList<platform::JustifiedTextLayout::Run> &runs, const QList<int> &pages) {
    // Only indices present in both lists are touched; extra runs or extra pages are left alone.
    for (qsizetype i = 0; i < runs.size() && i < pages.size(); ++i)
        if (runs[i].shaping) {
            // The page's file is registered so that Qt can lay the run out by its family, and
            // clearing shaping takes the run off the shaping path.
            platform::FontRegistry::registerFile(pageFontFile(pages[i]));
            runs[i].shaping.reset();
        }
}

} // namespace versetext
