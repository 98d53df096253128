#pragma once

#include "platform/ManagedObjectModel.h"
#include "platform/Predicate.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QVariant>

#include <memory>

class QSqlQuery;

namespace platform {

class ManagedObjectContext;

struct SortDescriptor {
    QString key;
    bool ascending = true;
    // Compare the key's text by its integer value (verse numbers: 9 before 10).
    bool numeric = false;
};

class FetchRequest {
public:
    explicit FetchRequest(const QString &entityName) : m_entity(entityName) {}

    FetchRequest &setPredicate(const Predicate &predicate) {
        m_predicate = predicate;
        return *this;
    }
    FetchRequest &setSortDescriptors(const QList<SortDescriptor> &sort) {
        m_sort = sort;
        return *this;
    }
    FetchRequest &setFetchLimit(int limit) {
        m_limit = limit;
        return *this;
    }

    QString entityName() const { return m_entity; }
    const Predicate &predicate() const { return m_predicate; }
    const QList<SortDescriptor> &sortDescriptors() const { return m_sort; }
    int fetchLimit() const { return m_limit; }

private:
    QString m_entity;
    Predicate m_predicate;
    QList<SortDescriptor> m_sort;
    int m_limit = 0;
};

// One record fetched from the store. Cheap to copy; its values are read when it is fetched,
// its to-many relationships when they are first asked for (through its context).
class ManagedObject {
public:
    ManagedObject() = default;

    bool isNull() const { return !m_d; }
    QString entityName() const;
    qint64 objectID() const;

    // An attribute's value, or a to-one relationship's destination key.
    QVariant value(const QString &key) const;
    QString string(const QString &key) const { return value(key).toString(); }

    // The records of a to-many relationship (an empty list when the context is gone).
    QList<ManagedObject> toMany(const QString &relationship) const;
    // The same as a fetch request, so that a caller can narrow it with a predicate and order it.
    FetchRequest requestForToMany(const QString &relationship) const;
    ManagedObjectContext *context() const;

    bool operator==(const ManagedObject &other) const {
        return m_d == other.m_d ||
               (m_d && other.m_d && m_d->entity == other.m_d->entity && m_d->pk == other.m_d->pk);
    }

private:
    friend class ManagedObjectContext;
    struct Data {
        const ManagedObjectModel::Entity *entity = nullptr;
        qint64 pk = 0;
        QVariantList values;    // in the entity's attribute order
        QVariantList toOneKeys; // in the entity's relationship order (to-many entries stay null)
        QPointer<ManagedObjectContext> context;
    };
    std::shared_ptr<const Data> m_d;
};

inline size_t qHash(const ManagedObject &o, size_t seed = 0) {
    return ::qHash(o.objectID(), seed);
}

// The coordinator of one SQLite store, opened read-only through its own connection.
class PersistentStoreCoordinator : public QObject {
    Q_OBJECT
public:
    explicit PersistentStoreCoordinator(std::shared_ptr<const ManagedObjectModel> model,
                                        QObject *parent = nullptr);
    ~PersistentStoreCoordinator() override;

    // Opens the store file read-only; a missing, unreadable or foreign file fails (nothing is
    // ever created). *error is a description, *userInfo the details (path, SQLite's words).
    bool addSQLiteStore(const QString &path, QString *error = nullptr, QVariantMap *userInfo = nullptr);

    bool hasStore() const { return m_open; }
    std::shared_ptr<const ManagedObjectModel> model() const { return m_model; }
    QSqlDatabase database() const;

    // A prepared statement for this SQL text, kept for the life of the coordinator.
    QSqlQuery *preparedQuery(const QString &sql, QString *error);

private:
    std::shared_ptr<const ManagedObjectModel> m_model;
    QString m_connection;
    bool m_open = false;
    QHash<QString, QSqlQuery *> m_queries;
};

// A context on the coordinator: runs fetch requests. Main thread only.
class ManagedObjectContext : public QObject {
    Q_OBJECT
public:
    explicit ManagedObjectContext(QObject *parent = nullptr);

    void setPersistentStoreCoordinator(PersistentStoreCoordinator *coordinator) {
        m_coordinator = coordinator;
    }
    PersistentStoreCoordinator *persistentStoreCoordinator() const { return m_coordinator; }

    // The matching records; an empty list with *error set when the request cannot run.
    QList<ManagedObject> executeFetchRequest(const FetchRequest &request, QString *error = nullptr);
    // Whether at least one record matches (an empty answer on error).
    bool hasMatch(const FetchRequest &request, QString *error = nullptr);

private:
    bool buildSql(const FetchRequest &request, const ManagedObjectModel::Entity **entity, QString *sql,
                  QVariantList *binds, QString *error, bool existsOnly) const;

    QPointer<PersistentStoreCoordinator> m_coordinator;
};

} // namespace platform
