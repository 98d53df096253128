#include "reader/VerseText.h"

#include "platform/FontFile.h"
#include "platform/FontRegistry.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/ShapingFont.h"
#include "reader/PageVerseTable.h"
#include "store/DataManagerHey.h"

#include <QFile>
#include <QFileInfo>

#include <hb.h>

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

namespace {

// Why a font read from a page's file is of no use for that page; empty when it is. Each font read
// is looked at once, not at every draw: the verdicts on the fonts read last are kept.
QString problemOf(const std::shared_ptr<const platform::ShapingFont> &font, int page) {
    struct Verdict {
        std::weak_ptr<const platform::ShapingFont> font;
        QString problem;
    };
    static QList<Verdict> verdicts;
    constexpr int kVerdicts = 16;
    for (const Verdict &verdict : verdicts)
        if (verdict.font.lock() == font)
            return verdict.problem;
    hb_blob_t *blob = hb_face_reference_blob(hb_font_get_face(font->hbFont()));
    unsigned length = 0;
    const char *bytes = hb_blob_get_data(blob, &length);
    QString problem =
        platform::pageFontProblem(QByteArray::fromRawData(bytes, qsizetype(length)), pageFontName(page));
    hb_blob_destroy(blob);
    if (!problem.isEmpty())
        platform::log(QStringLiteral("The font file of page %1 is %2").arg(page).arg(problem));
    verdicts.append(Verdict{font, problem});
    while (verdicts.size() > kVerdicts)
        verdicts.removeFirst();
    return problem;
}

} // namespace

std::shared_ptr<const platform::ShapingFont> shapingFont(int page, int pointSize) {
    auto font = platform::ShapingFont::load(pageFontFile(page), qMax(1, pointSize));
    return font && problemOf(font, page).isEmpty() ? font : nullptr;
}

bool pageFontNeedsFetching(int page, int pointSize) {
    if (page <= 1)
        return false; // ships with the application
    const QString path = pageFontFile(page);
    if (!QFileInfo::exists(path))
        return true;
    if (shapingFont(page, pointSize))
        return false;
    // Of an older set, damaged or another page's: it goes, so that a fetch can replace it.
    platform::log(QStringLiteral("The font file %1 gives no font %2; fetching it again")
                      .arg(QFileInfo(path).fileName(), pageFontName(page)));
    platform::FontRegistry::forget(path);
    QFile::remove(path);
    return true;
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
