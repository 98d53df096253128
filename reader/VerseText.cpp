#include "reader/VerseText.h"

#include "platform/FontRegistry.h"
#include "platform/Paths.h"
#include "store/DataManagerHey.h"

#include <QFileInfo>

namespace versetext {

int drawingPage(int fontPage, int verse) {
    return verse == 0 ? 1 : fontPage;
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

QFont pageFont(int page, int pointSize, bool *exists) {
    const QString family = pageFontName(page);
    if (page != 1) {
        const QString path = DataManagerHey::pageFontPath(DataManagerHey::pageFontBaseName(page));
        if (QFileInfo::exists(path))
            platform::FontRegistry::registerFile(path);
    }
    const bool found = platform::FontRegistry::hasFamily(family);
    if (exists)
        *exists = found;
    QFont font(family);
    font.setPointSize(qMax(1, pointSize));
    // Unhinted, as a phone draws it: every glyph at its designed advance.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace versetext
