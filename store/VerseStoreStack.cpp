/*
 * Opens the verse store lazily in three cached steps. `managedObjectModel` loads the model from
 * the bundle, `tryPersistentStoreCoordinator` adds the SQLite file under documents to a
 * coordinator on that model, and `managedObjectContext` attaches a context to that coordinator.
 * Each step keeps its object only once it has succeeded, so a failed step is tried again on the
 * next call. `storeProblem` stands apart from these steps and checks a store file over its own
 * short-lived SQLite connection.
 */
#include "store/VerseStoreStack.h"

#include "platform/Log.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>

VerseStoreStack::VerseStoreStack(QObject *parent) : QObject(parent) {}

QString VerseStoreStack::applicationDocumentsDirectory() {
    return platform::Paths::documentsDirectory();
}

QString VerseStoreStack::storePath() {
    return applicationDocumentsDirectory() + QStringLiteral("/QuranAyah.sqlite");
}

std::shared_ptr<const platform::ManagedObjectModel> VerseStoreStack::managedObjectModel() {
    // A load failure is logged and `m_model` stays null, so the next call tries loading again.
    if (!m_model) {
        QString error;
        m_model = platform::ManagedObjectModel::fromFile(
            platform::Paths::bundleResource(QStringLiteral("Kalevo.momd")), &error);
        if (!m_model)
            platform::log(QStringLiteral("Cannot load the data model Kalevo: %1").arg(error));
    }
    return m_model;
}

QString VerseStoreStack::storeProblem(const QString &path) {
    // Checks run from cheapest to costliest, and the first problem found is the one returned.
    if (!QFileInfo(path).isFile())
        return QStringLiteral("the file is missing");
    const auto model = managedObjectModel();
    if (!model)
        return QStringLiteral("the data model cannot be loaded");
    const QString connection = QStringLiteral("verse-store-check");
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // Read-only, so the check never creates or changes the file.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            problem = QStringLiteral("it cannot be opened: %1").arg(db.lastError().text());
        } else {
            QSqlQuery check(db);
            // `quick_check` answers with a single row `"ok"` when it finds nothing. Otherwise its
            // first row describes the damage, which is cut to 200 characters.
            if (!check.exec(QStringLiteral("PRAGMA quick_check")))
                problem = QStringLiteral("its check failed: %1").arg(check.lastError().text());
            else if (!check.next() || check.value(0).toString() != QLatin1String("ok"))
                problem =
                    QStringLiteral("its check found damage: %1").arg(check.value(0).toString().left(200));
            // Each model entity is probed by selecting its primary-key column with `LIMIT 0`,
            // which reads no rows. The loop stops at the first failure and adds nothing once
            // `quick_check` has already failed.
            for (const platform::ManagedObjectModel::Entity &e : model->entities()) {
                if (!problem.isEmpty())
                    break;
                QSqlQuery probe(db);
                if (!probe.exec(
                        QStringLiteral("SELECT \"%1\" FROM \"%2\" LIMIT 0").arg(e.primaryKey, e.table)))
                    problem = QStringLiteral("it lacks the table %1").arg(e.table);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return problem;
}

platform::PersistentStoreCoordinator *VerseStoreStack::tryPersistentStoreCoordinator(QString *error,
                                                                                     QVariantMap *userInfo) {
    // Only a coordinator whose store was added is kept. On failure the new one is deleted,
    // `m_coordinator` stays null, and `*error` and `*userInfo` carry the reason.
    if (m_coordinator)
        return m_coordinator;
    auto *coordinator = new platform::PersistentStoreCoordinator(managedObjectModel(), this);
    if (!coordinator->addSQLiteStore(storePath(), error, userInfo)) {
        delete coordinator;
        return nullptr;
    }
    m_coordinator = coordinator;
    return m_coordinator;
}

platform::PersistentStoreCoordinator *VerseStoreStack::persistentStoreCoordinator() {
    QString error;
    QVariantMap userInfo;
    if (auto *coordinator = tryPersistentStoreCoordinator(&error, &userInfo))
        return coordinator;
    // `userInfo` is logged as compact JSON so that the whole failure fits on one line.
    const QString info = QString::fromUtf8(
        QJsonDocument(QJsonObject::fromVariantMap(userInfo)).toJson(QJsonDocument::Compact));
    platform::log(QStringLiteral("Unresolved error %1, %2").arg(error, info));
    // Both streams are flushed by hand because `_Exit` ends the process without flushing stdio
    // buffers.
    std::fflush(stdout);
    std::fflush(stderr);
    // A plain failing exit: no core dump, and no destructors run against a half-made screen.
    std::_Exit(EXIT_FAILURE);
}

platform::ManagedObjectContext *VerseStoreStack::managedObjectContext() {
    if (!m_context) {
        platform::PersistentStoreCoordinator *coordinator = persistentStoreCoordinator();
        if (!coordinator)
            return nullptr;
        // The context is parented to this stack and kept for every later call.
        m_context = new platform::ManagedObjectContext(this);
        m_context->setPersistentStoreCoordinator(coordinator);
    }
    return m_context;
}
