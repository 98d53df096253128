// The libraries depend one way only: platform <- store <- screens. A wrong-way include fails here.
#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>

class LayeringTest : public QObject {
    Q_OBJECT

    static QString sourceDir() { return qEnvironmentVariable("QURAN_SOURCE_DIR"); }

    // "file:line: include" for every include of the folder that names one of the forbidden folders.
    static QStringList wrongWay(const QString &folder, const QStringList &forbidden) {
        // The match is anchored at the start of the line and takes the path between the brackets
        // or quotes; spaces around the "#" are allowed, so "  # include <store/X.h>" yields
        // "store/X.h".
        static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*[<\"]([^>\"]+)[>\"]"));
        QStringList found;
        QDirIterator it(sourceDir() + "/" + folder, {"*.h", "*.cpp", "*.hpp"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            // The count goes up before each read, so it is the include's own line counting from 1.
            int line = 0;
            while (!file.atEnd()) {
                ++line;
                const auto m = include.match(QString::fromUtf8(file.readLine()));
                if (!m.hasMatch())
                    continue;
                const QString target = m.captured(1);
                // A target is caught only when it begins with a forbidden folder and a slash:
                // "store/DataManagerHey.h" matches "store", while "storefront/X.h" does not.
                for (const QString &f : forbidden)
                    if (target.startsWith(f + "/"))
                        found << QStringLiteral("%1:%2: %3")
                                     .arg(path.mid(sourceDir().size() + 1))
                                     .arg(line)
                                     .arg(target);
            }
        }
        return found;
    }

private slots:
    // Failing here when QURAN_SOURCE_DIR is unset or wrong matters: over a folder that does not
    // exist the iterator finds no files, and every row below would pass with nothing checked.
    void initTestCase() { QVERIFY(QFileInfo(sourceDir() + "/platform").isDir()); }

    void includesPointDownwards_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("forbidden");
        // Platform may include neither store nor any screen folder, and store may include no
        // screen folder. The screen folders have no row, so their includes are not checked.
        const QStringList screens = {"app", "reader", "plan", "readers", "menus", "reading"};
        QTest::newRow("platform") << "platform" << (QStringList{"store"} + screens);
        QTest::newRow("store") << "store" << screens;
    }
    void includesPointDownwards() {
        QFETCH(QString, folder);
        QFETCH(QStringList, forbidden);
        const QStringList found = wrongWay(folder, forbidden);
        QVERIFY2(found.isEmpty(), qPrintable(found.join("\n")));
    }

    // The check itself must see a wrong-way include when there is one.
    void detectsAWrongWayInclude() {
        // A fake source tree is made in a temporary folder, and the variable is pointed at it,
        // because wrongWay reads sourceDir afresh on each call.
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("platform");
        QFile bad(dir.path() + "/platform/Bad.h");
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("#include \"store/DataManagerHey.h\"\n");
        bad.close();
        const QByteArray saved = qgetenv("QURAN_SOURCE_DIR");
        qputenv("QURAN_SOURCE_DIR", dir.path().toUtf8());
        const QStringList found = wrongWay("platform", {"store"});
        // The variable is put back before the compare, so a failing compare does not leave later
        // tests reading the temporary folder.
        qputenv("QURAN_SOURCE_DIR", saved);
        QCOMPARE(found, QStringList{"platform/Bad.h:1: store/DataManagerHey.h"});
    }
};

QTEST_GUILESS_MAIN(LayeringTest)
#include "tst_layering.moc"
