#pragma once

#include "platform/ManagedObjectContext.h"

#include <QObject>
#include <QString>

#include <memory>

// The stack that opens the verse store: the model "Kalevo" from the bundle, a coordinator on
// "QuranAyah.sqlite" in the documents folder, and a context. Each part is made on first use and
// kept. The data manager owns one; the verse-run screens each own their own, built the same way.
class VerseStoreStack : public QObject {
    Q_OBJECT
public:
    explicit VerseStoreStack(QObject *parent = nullptr);

    static QString applicationDocumentsDirectory();
    static QString storePath();

    std::shared_ptr<const platform::ManagedObjectModel> managedObjectModel();
    // Ends the process when the store cannot be opened: nothing of the application works
    // without it, and an empty store must never be made in its place.
    platform::PersistentStoreCoordinator *persistentStoreCoordinator();
    platform::ManagedObjectContext *managedObjectContext();

    // Why the store file at that path cannot serve (missing, cannot be opened, fails SQLite's
    // quick check, or lacks the model's tables); empty when it can. Opens and closes a
    // connection of its own.
    QString storeProblem(const QString &path);

    // The same, without the ending: null and *error, for tools that must report rather than exit.
    platform::PersistentStoreCoordinator *tryPersistentStoreCoordinator(QString *error,
                                                                        QVariantMap *userInfo);

private:
    std::shared_ptr<const platform::ManagedObjectModel> m_model;
    platform::PersistentStoreCoordinator *m_coordinator = nullptr;
    platform::ManagedObjectContext *m_context = nullptr;
};
