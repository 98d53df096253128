// The page tables of juz and hizb against the bundle: each juz and hizb begins on the page that
// holds its first verse ("partStarts.txt", written by tools/make-bundle from the same layout as
// the page table "Quran.plist"), the reader's juz title changes there, and so does the plan's
// count of hizb read.
#include "plan/HizbPageThresholds.h"
#include "platform/Paths.h"
#include "reader/PageVerseTable.h"

#include <QFile>
#include <QHash>
#include <QtTest>

namespace {

QString joined(const QList<int> &numbers) {
    QStringList text;
    for (int n : numbers)
        text << QString::number(n);
    return text.join(QLatin1Char(' '));
}

} // namespace

class PartPagesTest : public QObject {
    Q_OBJECT

    QList<int> m_juzStarts;  // first page of juz 1..30
    QList<int> m_hizbStarts; // first page of hizb 1..60

private slots:
    void initTestCase() {
        const auto table = PageVerseTable::bundled();
        QCOMPARE(table->pageCount(), 604);
        QHash<QPair<int, int>, int> pageOf;
        for (int page = 1; page <= table->pageCount(); ++page)
            for (const PageVerse &verse : table->verses(page))
                pageOf.insert({verse.suraNumber, verse.idNumber}, page);

        QFile file(platform::Paths::bundleResource(QStringLiteral("partStarts.txt")));
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            const QStringList f = line.split(QLatin1Char('\t'));
            QCOMPARE(f.size(), 4);
            QList<int> &starts = f[0] == QLatin1String("juz") ? m_juzStarts : m_hizbStarts;
            QVERIFY2(f[0] == QLatin1String("juz") || f[0] == QLatin1String("hizb"), qPrintable(line));
            QCOMPARE(f[1].toInt(), starts.size() + 1);
            const QPair<int, int> verse{f[2].toInt(), f[3].toInt()};
            QVERIFY2(pageOf.contains(verse), qPrintable(line));
            starts.append(pageOf.value(verse));
        }
        QCOMPARE(m_juzStarts.size(), 30);
        QCOMPARE(m_hizbStarts.size(), 60);
        QCOMPARE(m_juzStarts.first(), 1);
        QCOMPARE(m_hizbStarts.first(), 1);
        // A juz is two hizb.
        for (int juz = 1; juz <= 30; ++juz)
            QCOMPARE(m_hizbStarts[2 * (juz - 1)], m_juzStarts[juz - 1]);
    }

    // The reader's table holds the last page of each juz: the page before the next one begins.
    void juzTable() {
        QList<int> expected;
        for (int juz = 2; juz <= 30; ++juz)
            expected << m_juzStarts[juz - 1] - 1;
        expected << 604;
        QCOMPARE(joined(QList<int>(JuzPageThresholds.begin(), JuzPageThresholds.end())), joined(expected));
        QCOMPARE(m_juzStarts.mid(1, 9), (QList<int>{22, 42, 62, 82, 102, 121, 142, 162, 182}));
    }

    // The title names a new juz exactly on the pages where one begins.
    void juzTitleChangesWhereAJuzBegins() {
        QString previous = juzNameOfPage(1);
        int changes = 0;
        for (int page = 2; page <= 604; ++page) {
            const QString name = juzNameOfPage(page);
            const bool begins = m_juzStarts.contains(page);
            QVERIFY2((name != previous) == begins, qPrintable(QStringLiteral("page %1").arg(page)));
            changes += begins ? 1 : 0;
            previous = name;
        }
        QCOMPARE(changes, 29);
        QCOMPARE(juzNameOfPage(106), QStringLiteral("الجزء السادس"));
        QCOMPARE(juzNameOfPage(604), QStringLiteral("الجزء الثلاثون"));
    }

    // The plan's table holds the first page of hizb 2 to 60; the count of hizb read goes up there
    // (the last one only at the last page).
    void hizbTable() {
        QCOMPARE(joined(QList<int>(plan::HizbPageThresholds.begin(), plan::HizbPageThresholds.end())),
                 joined(m_hizbStarts.mid(1)));
        for (int hizb = 2; hizb <= 60; ++hizb) {
            const int first = m_hizbStarts[hizb - 1];
            QCOMPARE(plan::GetHizbFromPAge(first), hizb - 1);
            QCOMPARE(plan::GetHizbFromPAge(first - 1), hizb - 2);
        }
        QCOMPARE(plan::GetHizbFromPAge(604), 60);
    }
};

QTEST_MAIN(PartPagesTest)
#include "tst_partpages.moc"
