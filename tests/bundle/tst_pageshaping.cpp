// Every verse, shaped by HarfBuzz in its page's font, gives the glyphs, advances and offsets it
// gives in the full Amiri Quran: a page font cut down too far (a composed letter left out, say)
// draws a word unlike the font it was cut from. So does the basmala line, which the readers draw
// in each page's font. Needs every page's font, made by tools/make-page-fonts into the folder
// named by QURAN_ALL_PAGE_FONTS_DIR.
#include "platform/Paths.h"
#include "platform/PropertyList.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <hb.h>

namespace {

const char kFullFont[] = "/usr/share/fonts/opentype/fonts-hosny-amiri/AmiriQuran.ttf";

// A glyph as set: what it looks like (its box) and where it goes. Glyph ids differ between a cut
// font and the full one, and the cut font keeps no glyph names.
struct Glyph {
    unsigned cluster;
    int advance, xOffset, yOffset;
    hb_glyph_extents_t box;
    bool operator==(const Glyph &o) const {
        return cluster == o.cluster && advance == o.advance && xOffset == o.xOffset && yOffset == o.yOffset &&
               box.x_bearing == o.box.x_bearing && box.y_bearing == o.box.y_bearing &&
               box.width == o.box.width && box.height == o.box.height;
    }
};

// A font at its own units, as the file says, with nothing of Qt's in between.
class Font {
public:
    explicit Font(const QString &path) {
        hb_blob_t *blob = hb_blob_create_from_file(QFile::encodeName(path).constData());
        hb_face_t *face = hb_face_create(blob, 0);
        hb_blob_destroy(blob);
        m_font = hb_font_create(face);
        m_glyphs = hb_face_get_glyph_count(face);
        hb_face_destroy(face);
    }
    ~Font() { hb_font_destroy(m_font); }
    Font(const Font &) = delete;
    Font &operator=(const Font &) = delete;
    bool isValid() const { return m_glyphs > 0; }

    QList<Glyph> shape(const QString &text) const {
        hb_buffer_t *buffer = hb_buffer_create();
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t *>(text.utf16()), int(text.size()), 0,
                            int(text.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(m_font, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer, &count);
        QList<Glyph> glyphs;
        for (unsigned i = 0; i < count; ++i) {
            Glyph glyph{
                infos[i].cluster, positions[i].x_advance, positions[i].x_offset, positions[i].y_offset, {}};
            hb_font_get_glyph_extents(m_font, infos[i].codepoint, &glyph.box);
            glyphs << glyph;
        }
        hb_buffer_destroy(buffer);
        return glyphs;
    }

private:
    hb_font_t *m_font = nullptr;
    unsigned m_glyphs = 0;
};

// The page fonts draw the older open tanween code points of the text with Amiri's open tanween
// glyphs; the full font is given those glyphs' own code points.
QString asInTheFullFont(QString text) {
    text.replace(QChar(0x0657), QChar(0x08F0)); // open fathatan
    text.replace(QChar(0x065E), QChar(0x08F1)); // open dammatan
    text.replace(QChar(0x0656), QChar(0x08F2)); // open kasratan
    return text;
}

// A verse as the readers draw it: its words, then the end-of-verse sign with its number.
QString drawnVerse(const QString &text, int verse) {
    QString digits;
    for (const QChar c : QString::number(verse))
        digits += QChar(0x0660 + c.digitValue());
    return text + QChar(0x2004) + QChar(0x06DD) + digits + QChar(0x2004);
}

int totalAdvance(const QList<Glyph> &glyphs) {
    int sum = 0;
    for (const Glyph &g : glyphs)
        sum += g.advance;
    return sum;
}

} // namespace

class PageShapingTest : public QObject {
    Q_OBJECT

    QVariantList m_pages;
    QString m_fonts;
    QString m_basmala;
    std::unique_ptr<Font> m_full;

    QString pageFontPath(int page) const { return m_fonts + QStringLiteral("/page_%1.ttf").arg(page); }

private slots:
    void initTestCase() {
        QString error;
        m_pages = platform::PropertyList::read(platform::Paths::bundleResource("Quran.plist"), &error)
                      .toMap()
                      .value("Ayat")
                      .toList();
        QVERIFY2(m_pages.size() == 604, qPrintable(error));
        m_fonts = qEnvironmentVariable("QURAN_ALL_PAGE_FONTS_DIR");
        QVERIFY2(QFileInfo::exists(pageFontPath(604)), "every page's font is made by the build");
        m_full = std::make_unique<Font>(QString::fromLatin1(kFullFont));
        QVERIFY(m_full->isValid());

        // The basmala line as the store holds it (surah 2's verse 0).
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "basmala");
            db.setDatabaseName(platform::Paths::bundleResource("QuranAyah.sqlite"));
            db.setConnectOptions("QSQLITE_OPEN_READONLY");
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec("SELECT Ayah.text FROM Ayah JOIN Surah ON Ayah.surah = Surah.pk "
                               "WHERE Ayah.ayahSurahNumber = 2 AND Ayah.iD = '0'"));
            QVERIFY(query.next());
            m_basmala = query.value(0).toString();
        }
        QSqlDatabase::removeDatabase("basmala");
        QVERIFY(m_basmala.startsWith(QChar(0x0628)));
    }

    // The opening verse's last word, whose alef with madda shows the fault plainly: set apart
    // from the next letter by a gap when the font lacks the composed alef.
    void fatihaSevenLastWord() {
        QString word;
        for (const QVariant &entry : m_pages[0].toList())
            if (entry.toMap().value("id").toInt() == 7)
                word = entry.toMap().value("text").toString().section(QChar(0x2004), -1);
        QCOMPARE(word.left(3), QStringLiteral("ٱلض"));
        const Font page1(pageFontPath(1));
        const QList<Glyph> cut = page1.shape(word);
        const QList<Glyph> full = m_full->shape(word);
        qInfo("1:7 %s: advance %d in page 1's font, %d in the full font", qPrintable(word), totalAdvance(cut),
              totalAdvance(full));
        QCOMPARE(totalAdvance(cut), totalAdvance(full));
        QVERIFY(cut == full);
    }

    void everyVerseAsInTheFullFont() {
        int verses = 0;
        QStringList differing;
        for (int page = 1; page <= 604; ++page) {
            const Font font(pageFontPath(page));
            QVERIFY2(font.isValid(), qPrintable(pageFontPath(page)));
            for (const QVariant &entry : m_pages[page - 1].toList()) {
                const QVariantMap verse = entry.toMap();
                const QString text = drawnVerse(verse.value("text").toString(), verse.value("id").toInt());
                ++verses;
                if (font.shape(text) != m_full->shape(asInTheFullFont(text)))
                    differing << QStringLiteral("%1:%2 (page %3)")
                                     .arg(verse.value("sura").toString(), verse.value("id").toString())
                                     .arg(page);
            }
        }
        qInfo("%lld of %d verses shaped unlike the full font", qlonglong(differing.size()), verses);
        QCOMPARE(verses, 6236);
        QVERIFY2(differing.isEmpty(), qPrintable(QStringLiteral("%1 verses, first: %2")
                                                     .arg(differing.size())
                                                     .arg(differing.mid(0, 10).join(", "))));
    }

    // The readers draw the basmala line above a surah in the font of the page it starts on.
    void basmalaInEveryPageFont() {
        const QList<Glyph> full = m_full->shape(m_basmala);
        QStringList differing;
        for (int page = 1; page <= 604; ++page)
            if (Font(pageFontPath(page)).shape(m_basmala) != full)
                differing << QString::number(page);
        QVERIFY2(differing.isEmpty(),
                 qPrintable(QStringLiteral("pages %1").arg(differing.mid(0, 20).join(", "))));
    }
};

QTEST_MAIN(PageShapingTest)
#include "tst_pageshaping.moc"
