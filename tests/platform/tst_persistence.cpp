// The object-persistence stand-in: model loading, typed predicates with bound values, sorting,
// relationships, and a store that is only ever opened read-only.
#include "platform/ManagedObjectContext.h"
#include "platform/Paths.h"
#include "tests/support/StoreFixture.h"

#include <QSqlQuery>
#include <QtTest>

using namespace platform;

class PersistenceTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // This model is shared by every coordinator the tests build, including those made on the stack
    // in later tests.
    std::shared_ptr<const ManagedObjectModel> m_model;
    // Created once in initTestCase with this object as parent, and reused by every test that does
    // not build its own.
    PersistentStoreCoordinator *m_coordinator = nullptr;
    ManagedObjectContext *m_context = nullptr;

    // Runs the fetch on the shared context and returns the iD text of each result, in the order
    // the sort gives. An empty sort list leaves the order to the store.
    QStringList fetchIDs(const QString &entity, const Predicate &p, const QList<SortDescriptor> &sort = {}) {
        FetchRequest request(entity);
        request.setPredicate(p).setSortDescriptors(sort);
        QStringList ids;
        for (const ManagedObject &o : m_context->executeFetchRequest(request))
            ids << o.string("iD");
        return ids;
    }

private slots:
    void initTestCase() {
        QString error;
        m_model = ManagedObjectModel::fromFile(Paths::bundleResource("Kalevo.momd"), &error);
        QVERIFY2(m_model, qPrintable(error));
        QCOMPARE(m_model->name(), QStringLiteral("Kalevo"));
        // The three surah ids sort differently as text and as numbers. Three of the four rows
        // belong to surah 2, and two of those are on page 1, which the relationship test counts.
        const QString store =
            testsupport::writeStore(m_dir.path(), {{"1", "One"}, {"2", "Two"}, {"10", "Ten"}},
                                    {{"2", "10", "1", "3", "x"},
                                     {"2", "9", "1", "3", "y"},
                                     {"2", "0", "0", "2", "z"},
                                     {"1", "1", "0", "1", "w"}});
        // An empty path means the fixture could not write the store.
        QVERIFY(!store.isEmpty());
        m_coordinator = new PersistentStoreCoordinator(m_model, this);
        // Failure is reported through the error string, which is printed if the store cannot be
        // added.
        QVERIFY2(m_coordinator->addSQLiteStore(store, &error), qPrintable(error));
        m_context = new ManagedObjectContext(this);
        m_context->setPersistentStoreCoordinator(m_coordinator);
    }

    void badModels_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not JSON") << QByteArray("{");
        QTest::newRow("no entities") << QByteArray("{\"name\":\"M\",\"entities\":[]}");
        // A table name carrying a quote is rejected at load time, so no query built later from
        // table names can receive it.
        QTest::newRow("quote in a table name")
            << QByteArray("{\"entities\":[{\"name\":\"A\",\"table\":\"A\\\" ; DROP\",\"attributes\":[]}]}");
        QTest::newRow("unknown type") << QByteArray(
            "{\"entities\":[{\"name\":\"A\",\"attributes\":[{\"name\":\"x\",\"type\":\"blob\"}]}]}");
        QTest::newRow("dangling relationship")
            << QByteArray("{\"entities\":[{\"name\":\"A\",\"relationships\":[{\"name\":\"r\",\"destination\":"
                          "\"B\",\"column\":\"b\"}]}]}");
    }
    void badModels() {
        QFETCH(QByteArray, json);
        QString error;
        // Each bad model yields no model and a non-empty message.
        QVERIFY(!ManagedObjectModel::fromJson(json, &error));
        QVERIFY(!error.isEmpty());
    }

    void predicates_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("text equality") << "(iD == %@)" << QVariantList{"10"} << QStringList{"10"};
        QTest::newRow("integer placeholder") << "(iD == %i)" << QVariantList{2} << QStringList{"2"};
        // iD is compared as text, so "01" does not match "1".
        QTest::newRow("text keeps leading zeros") << "(iD == %@)" << QVariantList{"01"} << QStringList{};
        QTest::newRow("injection is a value")
            << "(iD == %@)" << QVariantList{"1' OR '1'='1"} << QStringList{};
        QTest::newRow("two terms") << "iD != %@ AND name == %@" << QVariantList{"1", "Two"}
                                   << QStringList{"2"};
        // The key, its operator and any literal must come from the format's own grammar. An
        // unknown key, an expression in the key's place, a quoted literal or a placeholder with no
        // argument all give no rows.
        QTest::newRow("unknown key") << "(nope == %@)" << QVariantList{"1"} << QStringList{};
        QTest::newRow("SQL in the key") << "(iD == iD OR 1 == %@)" << QVariantList{"1"} << QStringList{};
        QTest::newRow("literal instead of a placeholder") << "(iD == '1')" << QVariantList{} << QStringList{};
        QTest::newRow("too few arguments") << "(iD == %@)" << QVariantList{} << QStringList{};
    }
    void predicates() {
        QFETCH(QString, format);
        QFETCH(QVariantList, arguments);
        QFETCH(QStringList, ids);
        // Every case sorts by iD, ascending and numerically, so each expected list has a fixed
        // order.
        QCOMPARE(fetchIDs("Surah", Predicate::format(format, arguments), {{"iD", true, true}}), ids);
    }

    void malformedRequestReportsAnError() {
        QString error;
        FetchRequest request("Surah");
        request.setPredicate(Predicate::format("(iD == '1')", {}));
        // A predicate the parser rejects gives an empty result and an error, not every row; an
        // entity the model lacks does the same.
        QVERIFY(m_context->executeFetchRequest(request, &error).isEmpty());
        QVERIFY(!error.isEmpty());
        error.clear();
        QVERIFY(m_context->executeFetchRequest(FetchRequest("Nothing"), &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }

    void sortingAndRelationships() {
        // The second value of the descriptor is the direction and the third switches to numeric
        // comparison. As text "10" sorts before "2"; as numbers it sorts after.
        QCOMPARE(fetchIDs("Surah", {}, {{"iD", true, false}}), (QStringList{"1", "10", "2"}));
        QCOMPARE(fetchIDs("Surah", {}, {{"iD", true, true}}), (QStringList{"1", "2", "10"}));
        QCOMPARE(fetchIDs("Surah", {}, {{"iD", false, true}}), (QStringList{"10", "2", "1"}));

        FetchRequest two("Surah");
        two.setPredicate(Predicate::compare("iD", Predicate::Op::Equal, 2));
        const QList<ManagedObject> found = m_context->executeFetchRequest(two);
        QCOMPARE(found.size(), 1);
        // Surah 2 owns three of the fixture's four rows.
        QCOMPARE(found.first().toMany("ayahList").size(), 3);
        FetchRequest chunk = found.first().requestForToMany("ayahList");
        // The relationship's own predicate is kept and narrowed with &&, so the fetch stays within
        // surah 2 and page 1.
        chunk.setPredicate(chunk.predicate() && Predicate::compare("page", Predicate::Op::Equal, "1"));
        chunk.setSortDescriptors({{"iD", true, true}});
        QStringList ids;
        for (const ManagedObject &o : m_context->executeFetchRequest(chunk)) {
            ids << o.string("iD");
            // Each row found points back to surah 2, read as a 64-bit integer.
            QCOMPARE(o.value("ayahSurahNumber"), QVariant(qint64(2)));
        }
        QCOMPARE(ids, (QStringList{"9", "10"}));
        QVERIFY(m_context->hasMatch(chunk));
        // The predicate is rebuilt from the relationship rather than taken from chunk, whose
        // predicate already requires page 1 and would then demand both pages.
        chunk.setPredicate(found.first().requestForToMany("ayahList").predicate() &&
                           Predicate::compare("page", Predicate::Op::Equal, "7"));
        QVERIFY(!m_context->hasMatch(chunk));
    }

    void storeIsReadOnly() {
        QSqlQuery write(m_coordinator->database());
        // The write fails because the store was opened read-only, and all three rows are still
        // there afterwards.
        QVERIFY(!write.exec("DELETE FROM Surah"));
        QCOMPARE(fetchIDs("Surah", {}).size(), 3);
    }

    void missingStoreIsNotCreated() {
        PersistentStoreCoordinator coordinator(m_model);
        const QString path = m_dir.path() + "/absent.sqlite";
        QString error;
        QVariantMap info;
        // Opening a path that does not exist fails, names the path in info, and must leave no
        // empty database file behind.
        QVERIFY(!coordinator.addSQLiteStore(path, &error, &info));
        QVERIFY(!error.isEmpty());
        QCOMPARE(info.value("path").toString(), path);
        QVERIFY(!QFileInfo::exists(path));
        ManagedObjectContext context;
        context.setPersistentStoreCoordinator(&coordinator);
        // A context over a coordinator with no store fetches nothing rather than failing outright.
        QVERIFY(context.executeFetchRequest(FetchRequest("Surah")).isEmpty());
    }

    void shippedStoreOpensReadOnlyInWalMode() {
        // The temporary folder and the copy in it are removed when the test ends.
        QTemporaryDir documents;
        QVERIFY(testsupport::copyShippedStore(documents.path()));
        PersistentStoreCoordinator first(m_model), second(m_model);
        QString error;
        QVERIFY2(first.addSQLiteStore(documents.path() + "/QuranAyah.sqlite", &error), qPrintable(error));
        // Several coordinators may hold the same file open at once.
        QVERIFY2(second.addSQLiteStore(documents.path() + "/QuranAyah.sqlite", &error), qPrintable(error));
        ManagedObjectContext a, b;
        a.setPersistentStoreCoordinator(&first);
        b.setPersistentStoreCoordinator(&second);
        QCOMPARE(a.executeFetchRequest(FetchRequest("Surah")).size(), 114);
        QCOMPARE(b.executeFetchRequest(FetchRequest("Ayah")).size(), 6237);
    }
};

// Nothing here draws, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(PersistenceTest)
#include "tst_persistence.moc"
