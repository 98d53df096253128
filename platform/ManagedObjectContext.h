#pragma once

#include "platform/ManagedObjectModel.h"
#include "platform/Predicate.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QStringList>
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

class PersistentStoreCoordinator;

class FetchRequest {
public:
    explicit FetchRequest(const QString &entityName) : m_entity(entityName) {}

    FetchRequest &setPredicate(const Predicate &predicate) {
        m_predicate = predicate;
        m_compiled.reset();
        return *this;
    }
    FetchRequest &setSortDescriptors(const QList<SortDescriptor> &sort) {
        m_sort = sort;
        m_compiled.reset();
        return *this;
    }
    FetchRequest &setFetchLimit(int limit) {
        m_limit = limit;
        m_compiled.reset();
        return *this;
    }
    // Only these attributes are read (the others stay null in the records); empty: all of them.
    FetchRequest &setPropertiesToFetch(const QStringList &keys) {
        m_properties = keys;
        m_compiled.reset();
        return *this;
    }

    // The same request with other values in its predicate, in the predicate's order. A request
    // kept and run again this way is turned into SQL and prepared once, not at every fetch.
    FetchRequest withValues(const QVariantList &values) const {
        compiled(); // made here so that this request and its copies share it
        FetchRequest request = *this;
        request.m_predicate = m_predicate.withValues(values);
        return request;
    }

    QString entityName() const { return m_entity; }
    const Predicate &predicate() const { return m_predicate; }
    const QList<SortDescriptor> &sortDescriptors() const { return m_sort; }
    int fetchLimit() const { return m_limit; }
    const QStringList &propertiesToFetch() const { return m_properties; }

private:
    friend class ManagedObjectContext;
    // The request's statement on the coordinator that last ran it, shared by the copies made with
    // withValues() and dropped by any change to what the request asks.
    struct Compiled {
        QPointer<PersistentStoreCoordinator> coordinator;
        const ManagedObjectModel::Entity *entity = nullptr;
        QSqlQuery *query = nullptr;  // owned by the coordinator
        QList<int> attributeColumns; // per attribute its result column, -1 when not read
        int relationshipColumn = 0;  // the first to-one key's result column
        bool existsOnly = false;
    };
    struct CompiledCache {
        Compiled fetch;
        Compiled exists;
    };
    CompiledCache &compiled() const {
        if (!m_compiled)
            m_compiled = std::make_shared<CompiledCache>();
        return *m_compiled;
    }

    QString m_entity;
    Predicate m_predicate;
    QList<SortDescriptor> m_sort;
    int m_limit = 0;
    QStringList m_properties;
    mutable std::shared_ptr<CompiledCache> m_compiled;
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

    // How many records match for each combination of the keys' values (attributes or to-one
    // relationships), ordered by those values; an empty list with *error set on error.
    struct GroupCount {
        QVariantList values; // in the order of the keys
        int count = 0;
    };
    QList<GroupCount> countByGroups(const FetchRequest &request, const QStringList &keys,
                                    QString *error = nullptr);

private:
    // The request's prepared statement on this context's coordinator, with its values bound.
    const FetchRequest::Compiled *prepare(const FetchRequest &request, bool existsOnly, QString *error);
    bool buildSql(const FetchRequest &request, FetchRequest::Compiled *compiled, QString *sql,
                  QString *error) const;

    QPointer<PersistentStoreCoordinator> m_coordinator;
};

} // namespace platform
