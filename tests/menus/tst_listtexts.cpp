// Texts of outside that do not fit their rows: the application list's descriptions wrap to two
// lines on a phone (one on a tablet's lower row) and end with an ellipsis after a whole word
// when longer, its titles end so on one line, and any length, however great, is shown at once.
#include "MenusHome.h"

#include "menus/ListViewController.h"
#include "menus/TextFit.h"
#include "platform/ViewStyle.h"
#include "ui_ListViewController.h"

#include <QFontMetrics>
#include <QLabel>
#include <QtTest>

using menustest::MenusHome;

namespace {

const QChar kEllipsis(0x2026);

// Builds the one-entry application list passed to setDictionary_appslist. Each field is a
// one-element string list, and the description is stored under the key "discription" as spelled
// here. Only the name and the description change from row to row.
QVariantMap oneApplication(const QString &name, const QString &description) {
    return {{QStringLiteral("icons"), QStringList{QString()}},
            {QStringLiteral("name"), QStringList{name}},
            {QStringLiteral("link"), QStringList{QStringLiteral("https://apps.example/app1")}},
            {QStringLiteral("type"), QStringList{QStringLiteral("t")}},
            {QStringLiteral("discription"), QStringList{description}}};
}

// Returns the label in row 0 of section 0 whose view tag equals tag. It returns null when that row
// has no cell or no label carries the tag, and the callers turn that into a failed QVERIFY.
QLabel *rowLabel(ListViewController *list, int tag) {
    // Only one application is listed, so row 0 is always the row under test.
    platform::TableViewCell *cell = list->outlets()->surahNameAndVersis_Table->cellForRowAtIndexPath({0, 0});
    if (!cell)
        return nullptr;
    for (QLabel *label : cell->findChildren<QLabel *>())
        if (platform::viewTag(label) == tag)
            return label;
    return nullptr;
}

// What is wrong with the label's text as a fitted form of the source, or nothing.
QString misfit(const QLabel *label, const QString &source, int maxLines, bool expectCut) {
    // Lines come only from explicit newlines in the label's text, so the fitting code must put the
    // breaks in itself. A text left to the label's own wrapping would be measured as one line that
    // is too wide.
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    const QFontMetrics metrics(label->font());
    // The checks run in this order: line count, the width of each line, total height, and then the
    // words themselves.
    if (lines.size() > maxLines)
        return QStringLiteral("%1 lines").arg(lines.size());
    for (const QString &line : lines)
        if (metrics.horizontalAdvance(line) > label->width())
            return QStringLiteral("\"%1\" is wider than %2").arg(line).arg(label->width());
    // The height of n lines is n-1 line spacings plus one font height. For example, with a
    // lineSpacing of 20 and a height of 18, two lines need 20 + 18 = 38 px.
    if (metrics.lineSpacing() * (lines.size() - 1) + metrics.height() > label->height())
        return QStringLiteral("%1 lines do not fit %2 px").arg(lines.size()).arg(label->height());
    // Only the first 5000 characters are compared, which keeps the twenty-million-character rows
    // cheap. simplified() turns newlines and runs of spaces into single spaces, which matches the
    // lines joined with spaces below. For example, "First line\nsecond line" becomes "First line
    // second line".
    const QString words = source.left(5000).simplified();
    QString shown = lines.join(QLatin1Char(' '));
    // An uncut text must equal the source exactly after both sides are normalised this way.
    if (!expectCut)
        return shown == words ? QString() : QStringLiteral("\"%1\" is not the whole text").arg(shown);
    if (!shown.endsWith(kEllipsis))
        return QStringLiteral("\"%1\" has no ellipsis").arg(shown);
    // Exactly one ellipsis is removed, and the rest must still be at least three characters long.
    shown.chop(1);
    // A word wider than a line is broken across lines without a space.
    if (shown.size() < 3 ||
        !QString(words).remove(QLatin1Char(' ')).startsWith(QString(shown).remove(QLatin1Char(' '))))
        return QStringLiteral("\"%1\" is not the text's start").arg(shown);
    // Cut after a whole word, unless the last line is one word too wide for it.
    if (lines.last().contains(QLatin1Char(' ')) && words.startsWith(shown) &&
        words.at(shown.size()) != QLatin1Char(' ') && !words.at(shown.size()).isPunct())
        return QStringLiteral("\"%1\" ends inside a word").arg(shown);
    // The empty string is the only success value. The test functions check it with isEmpty and
    // print it otherwise.
    return {};
}

} // namespace

// Each test sets the application list, builds a fresh MenusHome, pushes a ListViewController and
// inspects one row label. The verse store opened in initTestCase serves every test.
class ListTextsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> m_store;

private slots:
    // A null store stops the whole run at this QVERIFY.
    void initTestCase() {
        m_store = menustest::openVerseStore();
        QVERIFY(m_store);
    }
    // Releases the store and undoes the reachability that each test forces off.
    void cleanupTestCase() {
        m_store.reset();
        platform::Reachability::unforce();
    }

    // Every case exists for both phone and tablet. The line limit is not a column here;
    // descriptions derives it from the tablet flag.
    void descriptions_data() {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("cut");
        const QString longLatin = QStringLiteral(
            "Prayer times for where you are, with the direction of the qibla, a reminder before each "
            "prayer and the times of the coming month to print, also when the phone is silent");
        const QString longArabic = QString::fromUtf8(
            "تلاوة المصحف كاملا بصوت القارئ مع تكرار الآيات للحفظ والمراجعة في أي وقت ومن أي مكان دون "
            "اتصال بالشبكة مع تفسير ميسر لكل آية");
        for (bool tablet : {false, true}) {
            const char *form = tablet ? "tablet" : "phone";
            QTest::addRow("%s, short", form) << tablet << QStringLiteral("Quran with tafsir") << false;
            QTest::addRow("%s, long", form) << tablet << longLatin << true;
            QTest::addRow("%s, long Arabic", form) << tablet << longArabic << true;
            // A 300-character word has no space to cut after. misfit accepts that only because the
            // last line then contains no space.
            QTest::addRow("%s, one unbroken word", form) << tablet << QString(300, QLatin1Char('w')) << true;
            // The character at index 7 becomes a space, giving a seven-letter word followed by one
            // enormous word.
            QTest::addRow("%s, twenty million characters", form)
                << tablet << QString(20'000'000, QLatin1Char('a')).replace(7, 1, QLatin1Char(' ')) << true;
            // simplified() turns the source's newline into a space, so the two shown lines must
            // join back into the whole text.
            QTest::addRow("%s, lines of its own", form)
                << tablet << QStringLiteral("First line\nsecond line") << false;
        }
        // Two lines' worth on a phone: wrapped, whole.
        QTest::newRow("phone, two lines")
            << false << QStringLiteral("Selected sayings with explanations in plain words") << false;
    }
    // The data is set and reachability forced off before the home is built and the list pushed.
    void descriptions() {
        QFETCH(bool, tablet);
        QFETCH(QString, description);
        QFETCH(bool, cut);
        platform::Reachability::force(false);
        DataManagerHey::DataManagerSharedInstance()->setDictionary_appslist(
            oneApplication(QStringLiteral("Prayer Times"), description));
        MenusHome home(tablet);
        QVERIFY(testsupport::waitForWindow(home.window()));
        auto *list = home.push(new ListViewController);
        QVERIFY(home.waitForTop<ListViewController>());
        QLabel *label = rowLabel(list, ListViewController::kDescriptionTag);
        QVERIFY(label);
        // The limit is one line on a tablet and two on a phone.
        const QString problem = misfit(label, description, tablet ? 1 : 2, cut);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Only this row checks that wrapping really happened: exactly one newline means two lines.
        if (QTest::currentDataTag() == QByteArray("phone, two lines"))
            QCOMPARE(label->text().count(QLatin1Char('\n')), 1);
        // The render is named after the data tag and is only checked for being non-empty.
        QVERIFY(!testsupport::renderWindow(home.window(),
                                           QStringLiteral("listtexts-%1").arg(QTest::currentDataTag()))
                     .isEmpty());
    }

    void titles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << QStringLiteral("Prayer Times") << false;
        QTest::newRow("long") << QStringLiteral(
                                     "A title much longer than any row of this list could ever show whole")
                              << true;
    }
    void titles() {
        QFETCH(QString, name);
        QFETCH(bool, cut);
        platform::Reachability::force(false);
        // The description is empty, so only the title label is under test.
        DataManagerHey::DataManagerSharedInstance()->setDictionary_appslist(oneApplication(name, QString()));
        // Built without the tablet argument, unlike descriptions.
        MenusHome home;
        QVERIFY(testsupport::waitForWindow(home.window()));
        auto *list = home.push(new ListViewController);
        QVERIFY(home.waitForTop<ListViewController>());
        QLabel *label = rowLabel(list, ListViewController::kNameTag);
        QVERIFY(label);
        // Titles must always fit on a single line.
        const QString problem = misfit(label, name, 1, cut);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_MAIN(ListTextsTest)
#include "tst_listtexts.moc"
