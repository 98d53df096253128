#include "store/VerseStoreStack.h"

#include "platform/Log.h"
#include "platform/Paths.h"

#include <QJsonDocument>
#include <QJsonObject>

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
    if (!m_model) {
        QString error;
        m_model = platform::ManagedObjectModel::fromFile(
            platform::Paths::bundleResource(QStringLiteral("Kalevo.momd")), &error);
        if (!m_model)
            platform::log(QStringLiteral("Cannot load the data model Kalevo: %1").arg(error));
    }
    return m_model;
}

platform::PersistentStoreCoordinator *VerseStoreStack::tryPersistentStoreCoordinator(QString *error,
                                                                                     QVariantMap *userInfo) {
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
    const QString info = QString::fromUtf8(
        QJsonDocument(QJsonObject::fromVariantMap(userInfo)).toJson(QJsonDocument::Compact));
    platform::log(QStringLiteral("Unresolved error %1, %2").arg(error, info));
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
        m_context = new platform::ManagedObjectContext(this);
        m_context->setPersistentStoreCoordinator(coordinator);
    }
    return m_context;
}
