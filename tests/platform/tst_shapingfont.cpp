// A font read for shaping (never registered) sets text exactly as Qt's own layout sets it in the
// same font registered: the same advances, the same glyphs at the same places, the same line
// breaks and natural widths, Arabic-Indic verse numbers left to right within the right-to-left
// line. A file that is missing or no font gives no font; a font no longer kept goes.
#include "platform/FontRegistry.h"
#include "platform/JustifiedTextLayout.h"
#include "platform/Paths.h"
#include "platform/ShapingFont.h"

#include <QRawFont>
#include <QThreadPool>
#include <QtTest>

using platform::JustifiedTextLayout;
using platform::ShapingFont;

namespace {

// Words set apart by the narrow space the page texts use, each verse closed by its mark.
QString verses(int count) {
    const QStringList words = QString::fromUtf8("بِسۡمِ ٱللَّهِ ٱلرَّحۡمَٰنِ ٱلرَّحِيمِ ٱلۡحَمۡدُ لِلَّهِ رَبِّ ٱلۡعَٰلَمِينَ مَٰلِكِ يَوۡمِ ٱلدِّينِ")
                                  .split(QLatin1Char(' '));
    QString text;
    for (int verse = 1; verse <= count; ++verse) {
        for (int w = 0; w < words.size(); w += verse % 3 + 1)
            text += words[w] + QChar(0x2004);
        text += QChar(0x06DD);
        for (const QChar digit : QString::number(verse * 7))
            text += QChar(0x0660 + digit.digitValue());
        text += QChar(0x2004);
    }
    return text;
}

QString fontFile(const QString &name) {
    return platform::Paths::bundleResource(name);
}

} // namespace

class ShapingFontTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        for (const char *font : {"AQF_P001_HA.ttf", "noorehira.ttf"})
            QVERIFY(!platform::FontRegistry::registerFile(fontFile(QLatin1String(font)),
                                                          platform::FontRegistry::Lifetime::Kept)
                         .isEmpty());
    }

    void advancesAreQtsOwn_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("pointSize");
        for (const char *file : {"AQF_P001_HA.ttf", "noorehira.ttf"})
            for (int size : {13, 20, 25, 45, 70})
                QTest::addRow("%s, %d pt", file, size) << QString::fromLatin1(file) << size;
    }
    void advancesAreQtsOwn() {
        QFETCH(QString, file);
        QFETCH(int, pointSize);
        const auto font = ShapingFont::load(fontFile(file), pointSize);
        QVERIFY(font);
        QFont registered(font->family());
        registered.setPointSize(pointSize);
        registered.setHintingPreference(QFont::PreferNoHinting);
        const QRawFont qt = QRawFont::fromFont(registered);
        QCOMPARE(qt.pixelSize(), font->rawFont().pixelSize());
        QList<quint32> glyphs;
        for (quint32 g = 0; g < 2000; ++g)
            glyphs << g;
        const QList<QPointF> advances = qt.advancesForGlyphIndexes(glyphs);
        int differ = 0;
        for (qsizetype g = 0; g < advances.size(); ++g)
            if (qRound(advances[g].x() * 64) != font->advance(quint32(g)))
                ++differ;
        QCOMPARE(differ, 0);
        QCOMPARE(ShapingFont::load(fontFile(file), pointSize), font); // read once
    }

    // A line's advance worked out without Qt's engines is the one Qt measures, at every size a
    // label may take (Qt rounds a size to whole pixels), to within a 64th of a pixel a glyph.
    void advanceInEmsIsQtsOwn_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("pointSize");
        for (const qreal size : {6.0, 6.5, 12.0, 14.5, 25.0}) {
            QTest::addRow("surah title, %.1f pt", size) << QStringLiteral("سورة    المائدة") << size;
            QTest::addRow("Latin, %.1f pt", size) << QStringLiteral("Sura 5") << size;
        }
    }
    void advanceInEmsIsQtsOwn() {
        QFETCH(QString, text);
        QFETCH(qreal, pointSize);
        const qreal ems = ShapingFont::advanceInEms(fontFile("noorehira.ttf"), text);
        QVERIFY(ems > 0);
        QFont font(QStringLiteral("noorehira"));
        font.setPointSizeF(pointSize);
        const qreal qt = QFontMetricsF(font).horizontalAdvance(text);
        QVERIFY2(qAbs(ems * ShapingFont::pixelSizeFor(pointSize) - qt) <= text.size() / 64.0,
                 qPrintable(QStringLiteral("%1 against Qt's %2").arg(ems * ShapingFont::pixelSizeFor(pointSize)).arg(qt)));
    }

    // The same paragraph, laid out in the font read for shaping and in the font registered.
    void linesAreQtsOwn_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<int>("width");
        for (const char *file : {"AQF_P001_HA.ttf", "noorehira.ttf"})
            for (const auto &[size, width] : {std::pair{25, 341}, {30, 280}, {45, 572}, {70, 572}, {20, 120}})
                QTest::addRow("%s, %d pt, %d px", file, size, width)
                    << QString::fromLatin1(file) << size << width;
    }
    void linesAreQtsOwn() {
        QFETCH(QString, file);
        QFETCH(int, pointSize);
        QFETCH(int, width);
        const auto shaping = ShapingFont::load(fontFile(file), pointSize);
        QVERIFY(shaping);
        QFont font(shaping->family());
        font.setPointSize(pointSize);
        font.setHintingPreference(QFont::PreferNoHinting);
        const QString text = verses(12);
        // Runs of a few verses each, as a page's are.
        QList<JustifiedTextLayout::Run> shaped, registered;
        for (int from = 0, key = 0; from < text.size(); ++key) {
            const int to = qMin(int(text.size()), int(text.indexOf(QChar(0x06DD), from + 60)));
            const int end = to < 0 ? int(text.size()) : int(text.indexOf(QChar(0x2004), to)) + 1;
            JustifiedTextLayout::Run run{text.mid(from, end - from), font, key, {}};
            registered << run;
            run.shaping = shaping;
            shaped << run;
            from = end;
        }
        JustifiedTextLayout mine(shaped, Qt::RightToLeft), qt(registered, Qt::RightToLeft);
        mine.layout(width);
        qt.layout(width);
        QVERIFY(qt.lines().size() >= 3);
        QCOMPARE(mine.lines().size(), qt.lines().size());
        QCOMPARE(mine.size(), qt.size());
        for (qsizetype l = 0; l < qt.lines().size(); ++l) {
            const JustifiedTextLayout::Line &a = mine.lines()[l], &b = qt.lines()[l];
            QCOMPARE(a.start, b.start);
            QCOMPARE(a.length, b.length);
            QCOMPARE(a.rect, b.rect);
            QVERIFY2(qAbs(a.naturalWidth - b.naturalWidth) < 0.01, qPrintable(QString::number(l)));
            QCOMPARE(a.pieceCount, b.pieceCount);
        }
        for (qsizetype p = 0; p < qt.pieces().size(); ++p) {
            const JustifiedTextLayout::Piece &a = mine.pieces()[p], &b = qt.pieces()[p];
            QCOMPARE(a.start, b.start);
            // The advance box that taps and highlights use.
            const QRectF boxes[] = {a.rect, b.rect};
            QVERIFY2(qAbs(boxes[0].left() - boxes[1].left()) < 0.01 && qAbs(boxes[0].right() - boxes[1].right()) < 0.01 &&
                         boxes[0].top() == boxes[1].top() && boxes[0].height() == boxes[1].height(),
                     qPrintable(QStringLiteral("piece %1's box").arg(p)));
            QCOMPARE(a.glyphs.glyphIndexes(), b.glyphs.glyphIndexes());
            for (qsizetype g = 0; g < b.glyphs.positions().size(); ++g) {
                const QPointF moved = a.glyphs.positions()[g] - b.glyphs.positions()[g];
                QVERIFY2(qAbs(moved.x()) < 0.01 && qAbs(moved.y()) < 0.01,
                         qPrintable(QStringLiteral("piece %1, glyph %2: %3, %4").arg(p).arg(g).arg(moved.x()).arg(moved.y())));
            }
        }
    }

    void noFontFromWhatIsNone() {
        QTemporaryDir dir;
        QVERIFY(!ShapingFont::load(dir.filePath("missing.ttf"), 20));
        QFile bad(dir.filePath("bad.ttf"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("<html><body>Service Unavailable</body></html>");
        bad.close();
        QVERIFY(!ShapingFont::load(bad.fileName(), 20));
        QCOMPARE(ShapingFont::advanceInEms(dir.filePath("missing.ttf"), QStringLiteral("سورة")), 0);
        QCOMPARE(ShapingFont::advanceInEms(bad.fileName(), QStringLiteral("سورة")), 0);
        // The same file, now a font: read again.
        QVERIFY(bad.remove());
        QVERIFY(QFile::copy(fontFile("noorehira.ttf"), bad.fileName()));
        const auto font = ShapingFont::load(bad.fileName(), 20);
        QVERIFY(font);
        QCOMPARE(font->family(), QStringLiteral("noorehira"));
    }

    // A file read ahead is loaded from the bytes read, not from the disk (here the file's bytes
    // are spoilt after the read, keeping its size and time: only the bytes read ahead make a
    // font); a file changed since is read again, and one not read ahead is read as it is.
    void readAheadServesTheLoad() {
        QTemporaryDir dir;
        const QString file = dir.filePath("page.ttf");
        QVERIFY(QFile::copy(fontFile("noorehira.ttf"), file));
        const QDateTime time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
        auto spoil = [&] {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 size = f.size();
            QVERIFY(f.write(QByteArray(size, 'x')) == size);
            f.close();
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
        };
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
        }
        ShapingFont::readAhead({file});
        QThreadPool::globalInstance()->waitForDone();
        spoil();
        const auto font = ShapingFont::load(file, 31);
        QVERIFY(font);
        QCOMPARE(font->family(), QStringLiteral("noorehira"));
        // Taken once: the next size reads the disk, which holds no font now.
        QVERIFY(!ShapingFont::load(file, 32));

        // Read ahead, then changed: the new file is read.
        const QString other = dir.filePath("other.ttf");
        QVERIFY(QFile::copy(fontFile("noorehira.ttf"), other));
        ShapingFont::readAhead({other});
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(QFile::remove(other));
        QVERIFY(QFile::copy(fontFile("AQF_P001_HA.ttf"), other));
        const auto changed = ShapingFont::load(other, 31);
        QVERIFY(changed);
        QCOMPARE(changed->family(), QStringLiteral("AQF_P001_HA"));
    }

    // The fonts used last are kept for the next turn; one no longer kept is let go (with every
    // glyph it drew) soon after, not at once and never not at all.
    void fontsNoLongerKeptAreLetGo() {
        const QString file = fontFile("noorehira.ttf");
        std::weak_ptr<const ShapingFont> first = ShapingFont::load(file, 10);
        QVERIFY(!first.expired());
        QList<std::shared_ptr<const ShapingFont>> kept;
        for (int size = 11; size <= 22; ++size)
            kept << ShapingFont::load(file, size);
        for (int size = 11; size <= 22; ++size)
            QCOMPARE(ShapingFont::load(file, size), kept[size - 11]); // still kept
        kept.clear();
        QTRY_VERIFY(first.expired());
    }
};

QTEST_MAIN(ShapingFontTest)
#include "tst_shapingfont.moc"
