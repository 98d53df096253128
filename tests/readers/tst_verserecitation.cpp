// Which recitation a tapped verse asks for and which verse follows it in continuous play.
#include "readers/VerseRecitation.h"

#include <QtTest>

using namespace verserecitation;

class TstVerseRecitation : public QObject {
    Q_OBJECT
private slots:
    void verseAt_data() {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("toSurah");
        QTest::addColumn<int>("toVerse");
        const QList<int> fatiha{1, 2, 3, 4, 5, 6, 7};
        const QList<int> baqara0{0, 1, 2, 3, 4, 5};
        const QList<int> baqara1{6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        QTest::newRow("surah 1 verse 7, not 8") << fatiha << 1 << 6 << 1 << 7;
        QTest::newRow("surah 1 verse 1") << fatiha << 1 << 0 << 1 << 1;
        QTest::newRow("the basmala line plays the basmala") << baqara0 << 2 << 0 << 1 << 1;
        QTest::newRow("the verse after the basmala line") << baqara0 << 2 << 1 << 2 << 1;
        QTest::newRow("a later chunk's first verse") << baqara1 << 2 << 0 << 2 << 6;
        QTest::newRow("index past the chunk") << fatiha << 1 << 7 << 0 << 0;
        QTest::newRow("negative index") << fatiha << 1 << -1 << 0 << 0;
        QTest::newRow("empty chunk") << QList<int>{} << 1 << 0 << 0 << 0;
    }
    void verseAt() {
        QFETCH(QList<int>, numbers);
        QFETCH(int, surah);
        QFETCH(int, index);
        QFETCH(int, toSurah);
        QFETCH(int, toVerse);
        const RecitedVerse verse = verserecitation::verseAt(numbers, surah, index);
        QCOMPARE(verse.surah, toSurah);
        QCOMPARE(verse.verse, toVerse);
        QCOMPARE(verse.isValid(), toSurah > 0);
    }

    void nextVerse_data() {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("next");
        QTest::newRow("after the basmala line") << QList<int>{0, 1, 2, 3, 4, 5} << 0 << 1;
        QTest::newRow("in the middle") << QList<int>{6, 7, 8, 9} << 7 << 2;
        QTest::newRow("the chunk's last verse") << QList<int>{6, 7, 8, 9} << 9 << -1;
        QTest::newRow("a verse no longer shown") << QList<int>{6, 7, 8, 9} << 30 << -1;
    }
    void nextVerse() {
        QFETCH(QList<int>, numbers);
        QFETCH(int, current);
        QFETCH(int, next);
        QCOMPARE(indexOfNextVerse(numbers, current), next);
    }
};

QTEST_GUILESS_MAIN(TstVerseRecitation)
#include "tst_verserecitation.moc"
