/*
 * Reads model objects from a SQLite file that is opened read-only. A PersistentStoreCoordinator
 * owns one named connection and a cache of prepared queries keyed by their SQL text;
 * addSQLiteStore must succeed before any fetch. ManagedObjectContext compiles each FetchRequest
 * into SQL once per coordinator and keeps the result in the request's own cache. It binds the
 * predicate's values anew on every run and turns rows into ManagedObjects, with values converted
 * to their attribute types. A ManagedObject shares its row data and reads attributes, to-one keys
 * and to-many fetches back through the context that made it.
 */
#include "platform/ManagedObjectContext.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace platform {

// ---- ManagedObject

QString ManagedObject::entityName() const {
    // A default-constructed object has no data: it reports an empty entity name, ID 0, no context
    // and invalid values.
    return m_d ? m_d->entity->name : QString();
}
qint64 ManagedObject::objectID() const {
    return m_d ? m_d->pk : 0;
}
ManagedObjectContext *ManagedObject::context() const {
    return m_d ? m_d->context.data() : nullptr;
}

// Looks a key up as an attribute first, then as a to-one relationship, and last as the primary
// key's name. A to-one value is the related row's key as qint64. An attribute named like the
// primary key therefore wins, and an unknown key or a to-many name gives an invalid QVariant.
QVariant ManagedObject::value(const QString &key) const {
    if (!m_d)
        return {};
    const int i = m_d->entity->attributeIndex(key);
    if (i >= 0)
        return m_d->values.value(i);
    for (int r = 0; r < m_d->entity->relationships.size(); ++r)
        if (m_d->entity->relationships[r].name == key && !m_d->entity->relationships[r].toMany)
            return m_d->toOneKeys.value(r);
    if (key == m_d->entity->primaryKey)
        return m_d->pk;
    return {};
}

// Finds, on the destination entity, the to-one relationship stored in the same column and asks for
// the rows whose value there equals this object's key. With several such relationships, the last
// one listed is used. Finding it needs this object's context and its coordinator's model.
FetchRequest ManagedObject::requestForToMany(const QString &relationship) const {
    if (!m_d)
        return FetchRequest(QString());
    const ManagedObjectModel::Relationship *r = m_d->entity->relationship(relationship);
    if (!r || !r->toMany)
        return FetchRequest(QString());
    FetchRequest request(r->destination);
    // Narrowed through the destination's to-one relationship that holds the same column.
    const ManagedObjectContext *ctx = context();
    const PersistentStoreCoordinator *coordinator = ctx ? ctx->persistentStoreCoordinator() : nullptr;
    const ManagedObjectModel::Entity *destination =
        coordinator && coordinator->model() ? coordinator->model()->entity(r->destination) : nullptr;
    QString inverse;
    if (destination)
        for (const ManagedObjectModel::Relationship &back : destination->relationships)
            if (!back.toMany && back.column == r->column)
                inverse = back.name;
    if (inverse.isEmpty())
        request.setPredicate(Predicate::format(QStringLiteral("no inverse relationship"), {}));
    else
        request.setPredicate(Predicate::compare(inverse, Predicate::Op::Equal, m_d->pk));
    return request;
}

QList<ManagedObject> ManagedObject::toMany(const QString &relationship) const {
    ManagedObjectContext *ctx = context();
    if (!ctx)
        return {};
    return ctx->executeFetchRequest(requestForToMany(relationship));
}

// ---- PersistentStoreCoordinator

PersistentStoreCoordinator::PersistentStoreCoordinator(std::shared_ptr<const ManagedObjectModel> model,
                                                       QObject *parent)
    : QObject(parent), m_model(std::move(model)) {
    // Each coordinator takes the counter's old value, so names run quran-store-0, quran-store-1
    // and so on, and no two coordinators share a QSqlDatabase connection.
    static QAtomicInt counter;
    m_connection = QStringLiteral("quran-store-%1").arg(counter.fetchAndAddRelaxed(1));
}

PersistentStoreCoordinator::~PersistentStoreCoordinator() {
    // The prepared queries are deleted before the connection is removed, since removeDatabase
    // expects no query still to be using it.
    qDeleteAll(m_queries);
    m_queries.clear();
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

// Passes false so that fetching the handle never tries to open the connection.
QSqlDatabase PersistentStoreCoordinator::database() const {
    return QSqlDatabase::database(m_connection, false);
}

bool PersistentStoreCoordinator::addSQLiteStore(const QString &path, QString *error, QVariantMap *userInfo) {
    // On any failure the connection is closed and removed, so a later call can add one under the
    // same name again; userInfo receives the path and the underlying reason.
    auto fail = [&](const QString &why, const QString &detail) {
        if (error)
            *error = why;
        if (userInfo) {
            userInfo->insert(QStringLiteral("path"), path);
            userInfo->insert(QStringLiteral("reason"), detail);
        }
        if (QSqlDatabase::contains(m_connection)) {
            QSqlDatabase::database(m_connection, false).close();
            QSqlDatabase::removeDatabase(m_connection);
        }
        return false;
    };
    if (!m_model)
        return fail(QStringLiteral("no data model"), QStringLiteral("the model could not be loaded"));
    // One store per coordinator: after a successful call, any further call fails.
    if (m_open)
        return fail(QStringLiteral("a store is already open"), path);
    // Read-only opening never creates a file; say plainly when there is none.
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("the store file does not exist"), path);

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            return fail(QStringLiteral("the store cannot be opened"), db.lastError().text());
        // A file that is not this model's store fails here rather than at the first fetch.
        for (const ManagedObjectModel::Entity &e : m_model->entities()) {
            QSqlQuery probe(db);
            // LIMIT 0 returns no rows but still fails when the table or its primary-key column is
            // missing, so each entity is checked without reading any data.
            if (!probe.exec(QStringLiteral("SELECT \"%1\" FROM \"%2\" LIMIT 0").arg(e.primaryKey, e.table)))
                return fail(QStringLiteral("the store does not hold the model's data"),
                            probe.lastError().text());
        }
    }
    m_open = true;
    return true;
}

// Queries are cached by their exact SQL text and owned by the coordinator until its destructor. A
// query that fails to prepare is not cached, so the same text is tried again next time. Queries
// are forward-only, as results are read once, in order.
QSqlQuery *PersistentStoreCoordinator::preparedQuery(const QString &sql, QString *error) {
    if (auto it = m_queries.constFind(sql); it != m_queries.constEnd())
        return *it;
    auto *query = new QSqlQuery(database());
    query->setForwardOnly(true);
    if (!query->prepare(sql)) {
        if (error)
            *error = query->lastError().text();
        delete query;
        return nullptr;
    }
    m_queries.insert(sql, query);
    return query;
}

// ---- ManagedObjectContext

ManagedObjectContext::ManagedObjectContext(QObject *parent) : QObject(parent) {}

// Lays out the result columns in a fixed order that executeFetchRequest reads by index. The
// primary key is at 0, then come the fetched attributes in entity order, then one column per
// relationship, NULL for a to-many so that the indexes stay aligned. For example, attributes [a,
// b, c], properties to fetch [c] and relationships [to-one r, to-many s] give columns pk, c, r's
// column, NULL, with attributeColumns [-1, -1, 1] and relationshipColumn 2.
bool ManagedObjectContext::buildSql(const FetchRequest &request, FetchRequest::Compiled *compiled,
                                    QString *sql, QString *error) const {
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!m_coordinator || !m_coordinator->hasStore())
        return fail(QStringLiteral("no store is open"));
    const ManagedObjectModel::Entity *entity = m_coordinator->model()->entity(request.entityName());
    if (!entity)
        return fail(QStringLiteral("unknown entity '%1'").arg(request.entityName()));

    QString where;
    QVariantList binds;
    if (!request.predicate().toSql(*entity, &where, &binds, error))
        return false;

    // An existence check selects the primary key alone, with no order and LIMIT 1;
    // attributeColumns is still filled, all −1.
    const bool existsOnly = compiled->existsOnly;
    QStringList columns;
    columns << QStringLiteral("\"%1\"").arg(entity->primaryKey);
    compiled->attributeColumns.fill(-1, entity->attributes.size());
    if (!existsOnly) {
        const QStringList &wanted = request.propertiesToFetch();
        // Every requested key must be an attribute, and one unknown key fails the whole request;
        // an empty list fetches every attribute.
        for (const QString &key : wanted)
            if (entity->attributeIndex(key) < 0)
                return fail(QStringLiteral("%1 has no attribute '%2' to fetch").arg(entity->name, key));
        for (int a = 0; a < entity->attributes.size(); ++a) {
            const QString &name = entity->attributes[a].name;
            if (!wanted.isEmpty() && !wanted.contains(name))
                continue;
            compiled->attributeColumns[a] = int(columns.size());
            columns << QStringLiteral("\"%1\"").arg(name);
        }
        compiled->relationshipColumn = int(columns.size());
        for (const auto &r : entity->relationships)
            columns << (r.toMany ? QStringLiteral("NULL") : QStringLiteral("\"%1\"").arg(r.column));
    }
    QString text = QStringLiteral("SELECT %1 FROM \"%2\"").arg(columns.join(QLatin1Char(',')), entity->table);
    if (!where.isEmpty())
        text += QStringLiteral(" WHERE ") + where;
    if (!existsOnly) {
        QStringList order;
        for (const SortDescriptor &s : request.sortDescriptors()) {
            const QString column = entity->columnForKey(s.key);
            if (column.isEmpty())
                return fail(QStringLiteral("%1 has no key '%2' to sort by").arg(entity->name, s.key));
            // A numeric sort casts to INTEGER, so a text value "10" sorts after "9" instead of
            // before it.
            order << QStringLiteral("%1 %2").arg(
                s.numeric ? QStringLiteral("CAST(\"%1\" AS INTEGER)").arg(column)
                          : QStringLiteral("\"%1\"").arg(column),
                s.ascending ? QStringLiteral("ASC") : QStringLiteral("DESC"));
        }
        // Records come back in a stable order even where the request sets none.
        order << QStringLiteral("\"%1\" ASC").arg(entity->primaryKey);
        text += QStringLiteral(" ORDER BY ") + order.join(QLatin1Char(','));
    }
    // A fetch limit of 0 or less adds no LIMIT clause.
    if (existsOnly)
        text += QStringLiteral(" LIMIT 1");
    else if (request.fetchLimit() > 0)
        text += QStringLiteral(" LIMIT %1").arg(request.fetchLimit());
    *sql = text;
    compiled->entity = entity;
    return true;
}

// The compiled form lives in the request's cache, in one slot for fetches and one for existence
// checks. It is rebuilt when it has no query yet or was built for another coordinator. The
// returned pointer points into that cache.
const FetchRequest::Compiled *ManagedObjectContext::prepare(const FetchRequest &request, bool existsOnly,
                                                            QString *error) {
    if (!m_coordinator || !m_coordinator->hasStore()) {
        if (error)
            *error = QStringLiteral("no store is open");
        return nullptr;
    }
    // A request's values are checked at every run; its SQL only when it is new to this store.
    if (!request.predicate().isValid()) {
        if (error)
            *error = request.predicate().error();
        return nullptr;
    }
    FetchRequest::CompiledCache &cache = request.compiled();
    FetchRequest::Compiled &compiled = existsOnly ? cache.exists : cache.fetch;
    if (!compiled.query || compiled.coordinator != m_coordinator) {
        FetchRequest::Compiled made;
        made.existsOnly = existsOnly;
        QString sql;
        if (!buildSql(request, &made, &sql, error))
            return nullptr;
        made.query = m_coordinator->preparedQuery(sql, error);
        if (!made.query)
            return nullptr;
        made.coordinator = m_coordinator;
        compiled = made;
    }
    // The values are bound by position on every run, so a request whose values changed reuses the
    // same SQL. The query may also be shared with other requests whose SQL is equal, which is why
    // binding cannot happen only once.
    const QVariantList binds = request.predicate().values();
    for (int i = 0; i < binds.size(); ++i)
        compiled.query->bindValue(i, binds[i]);
    return &compiled;
}

// Returns an empty list both on failure and when nothing matches; only a set error tells the two
// apart.
QList<ManagedObject> ManagedObjectContext::executeFetchRequest(const FetchRequest &request, QString *error) {
    const FetchRequest::Compiled *compiled = prepare(request, false, error);
    if (!compiled)
        return {};
    QSqlQuery *query = compiled->query;
    if (!query->exec()) {
        if (error)
            *error = query->lastError().text();
        return {};
    }
    const ManagedObjectModel::Entity *entity = compiled->entity;
    QList<ManagedObject> result;
    const int attributeCount = int(entity->attributes.size());
    const int relationshipCount = int(entity->relationships.size());
    while (query->next()) {
        auto d = std::make_shared<ManagedObject::Data>();
        d->entity = entity;
        d->pk = query->value(0).toLongLong();
        d->values.reserve(attributeCount);
        for (int a = 0; a < attributeCount; ++a) {
            const int column = compiled->attributeColumns[a];
            QVariant v = column < 0 ? QVariant() : query->value(column);
            // The stored value may have another type than the attribute's, so each one is
            // converted. For example, a Boolean stored as 2 or as "1" reads as true and 0 reads as
            // false. NULL and unfetched attributes stay invalid.
            if (!v.isNull()) {
                switch (entity->attributes[a].type) {
                case ManagedObjectModel::AttributeType::String:
                    if (v.typeId() != QMetaType::QString)
                        v = QVariant(v.toString());
                    break;
                case ManagedObjectModel::AttributeType::Integer:
                    if (v.typeId() != QMetaType::LongLong)
                        v = QVariant(v.toLongLong());
                    break;
                case ManagedObjectModel::AttributeType::Real:
                    if (v.typeId() != QMetaType::Double)
                        v = QVariant(v.toDouble());
                    break;
                case ManagedObjectModel::AttributeType::Boolean:
                    v = QVariant(v.toLongLong() != 0);
                    break;
                }
            } else {
                v = QVariant();
            }
            d->values << std::move(v);
        }
        d->toOneKeys.reserve(relationshipCount);
        for (int r = 0; r < relationshipCount; ++r) {
            const QVariant v = query->value(compiled->relationshipColumn + r);
            // A to-one key reads as qint64, or as invalid when the row has none; to-many slots
            // read NULL and so stay invalid.
            d->toOneKeys << (v.isNull() ? QVariant() : QVariant(v.toLongLong()));
        }
        // ManagedObject::context reads this back, and toMany fetches through it.
        d->context = this;
        ManagedObject object;
        object.m_d = std::move(d);
        result << object;
    }
    // finish() drops the result set, so the cached query is ready for its next run.
    query->finish();
    return result;
}

// Uses the existence slot of the request's cache, so alternating hasMatch and executeFetchRequest
// on one request recompiles neither.
bool ManagedObjectContext::hasMatch(const FetchRequest &request, QString *error) {
    const FetchRequest::Compiled *compiled = prepare(request, true, error);
    if (!compiled)
        return false;
    QSqlQuery *query = compiled->query;
    if (!query->exec()) {
        if (error)
            *error = query->lastError().text();
        return false;
    }
    const bool found = query->next();
    query->finish();
    return found;
}

// Builds its SQL on every call and keeps nothing in the request's cache, though the coordinator
// still reuses the prepared query for equal text. Rows come ordered by the grouping columns. Each
// GroupCount holds one value per key, in the keys' order, plus the row count. For example, key [k]
// over rows with k = 1, 1, 2 gives (1, 2) and (2, 1).
QList<ManagedObjectContext::GroupCount>
ManagedObjectContext::countByGroups(const FetchRequest &request, const QStringList &keys, QString *error) {
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return QList<GroupCount>();
    };
    if (!m_coordinator || !m_coordinator->hasStore())
        return fail(QStringLiteral("no store is open"));
    const ManagedObjectModel::Entity *entity = m_coordinator->model()->entity(request.entityName());
    if (!entity)
        return fail(QStringLiteral("unknown entity '%1'").arg(request.entityName()));
    if (keys.isEmpty())
        return fail(QStringLiteral("no key to group %1 by").arg(entity->name));
    QStringList columns;
    // Keys resolve through columnForKey, so any key it knows can be grouped by; one unknown key
    // fails the call.
    for (const QString &key : keys) {
        const QString column = entity->columnForKey(key);
        if (column.isEmpty())
            return fail(QStringLiteral("%1 has no key '%2' to group by").arg(entity->name, key));
        columns << QStringLiteral("\"%1\"").arg(column);
    }
    QString where;
    QVariantList binds;
    if (!request.predicate().toSql(*entity, &where, &binds, error))
        return {};
    const QString group = columns.join(QLatin1Char(','));
    QString sql = QStringLiteral("SELECT %1,COUNT(*) FROM \"%2\"").arg(group, entity->table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(group);
    QSqlQuery *query = m_coordinator->preparedQuery(sql, error);
    if (!query)
        return {};
    for (int i = 0; i < binds.size(); ++i)
        query->bindValue(i, binds[i]);
    if (!query->exec())
        return fail(query->lastError().text());
    QList<GroupCount> result;
    const int n = int(keys.size());
    while (query->next()) {
        GroupCount row;
        row.values.reserve(n);
        for (int i = 0; i < n; ++i)
            row.values << query->value(i);
        row.count = query->value(n).toInt();
        result << row;
    }
    query->finish();
    return result;
}

} // namespace platform
