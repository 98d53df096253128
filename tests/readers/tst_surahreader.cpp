// The surah reader against the real store, real page fonts and the in-process peer server,
// driven through real input events at the widgets' visible positions.
#include "tests/readers/ReadersFixture.h"

#include "ui_ReadQuranController.h"

#include "platform/Alert.h"
#include "platform/Animation.h"
#include "platform/Clock.h"
#include "platform/Image.h"
#include "platform/JustifiedTextView.h"
#include "platform/Preferences.h"
#include "platform/Slider.h"
#include "platform/ViewStyle.h"
#include "readers/ChunkTextView.h"
#include "store/DataManagerHey.h"
#include "tests/support/ClickThrough.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace readerstest;
using platform::Preferences;

class TstSurahReader : public QObject {
    Q_OBJECT
    std::unique_ptr<readertest::Home> home;
    std::unique_ptr<peers::PeerServer> peers;

private slots:
    void initTestCase() {
        home = std::make_unique<readertest::Home>();
        peers = readertest::startPeers();
        QVERIFY(peers);
        QVERIFY(readertest::makePageFonts({2, 3, 106, 415, 416, 417, 418, 77, 604}));
    }
    void init() {
        home->reset();
        peers->clearRequests();
        DataManagerHey::DataManagerSharedInstance()->morning = 1;
    }

    void opensAtChunkWithItsVerses_data();
    void opensAtChunkWithItsVerses();
    void titlesArePlainText();
};

void TstSurahReader::opensAtChunkWithItsVerses_data() {
    QTest::addColumn<int>("surah");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<QList<int>>("verses");
    QTest::addColumn<QString>("family");
    QTest::newRow("surah 1") << 1 << 0 << QList<int>{1, 2, 3, 4, 5, 6, 7} << QStringLiteral("AQF_P001_HA");
    QTest::newRow("surah 2 chunk 0, its basmala line first")
        << 2 << 0 << QList<int>{0, 1, 2, 3, 4, 5} << QStringLiteral("AQF_P002_HA");
    QTest::newRow("surah 2 chunk 1, in verse order")
        << 2 << 1 << QList<int>{6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16} << QStringLiteral("AQF_P003_HA");
}

void TstSurahReader::opensAtChunkWithItsVerses() {
    QFETCH(int, surah);
    QFETCH(int, chunk);
    QFETCH(QList<int>, verses);
    QFETCH(QString, family);
    QVERIFY(readertest::installPageFonts({2, 3}));
    Screen screen = openSurahReader(surah, chunk);
    ReadQuranController *reader = screen.reader;
    QCOMPARE(reader->swipeValue, chunk);
    QCOMPARE(verseNumbers(reader), verses);
    QVERIFY(reader->FinalAttrString);
    const auto &runs = reader->FinalAttrString->runs();
    QCOMPARE(runs.size(), verses.size());
    for (const auto &run : runs)
        QCOMPARE(run.font.family(), family);
    QCOMPARE(reader->size, 20);
    QCOMPARE(reader->sizeSlider->value(), 20.0);
    QCOMPARE(reader->myPageSlider->value(), double(chunk + 1));
    QVERIFY(!testsupport::renderWindow(reader, QStringLiteral("surah%1-chunk%2").arg(surah).arg(chunk))
                 .isEmpty());
}

void TstSurahReader::titlesArePlainText() {
    Screen screen = openSurahReader(2);
    QCOMPARE(screen.reader->surahName_Label->text(), QStringLiteral("سورة البقرة"));
    QCOMPARE(screen.reader->surahName_Label->textFormat(), Qt::PlainText);
    QCOMPARE(screen.reader->totalAyat_label->text(),
             QString::number(DataManagerHey::DataManagerSharedInstance()->getTotalAyatOfSurah(2)));
}

QTEST_MAIN(TstSurahReader)
#include "tst_surahreader.moc"
