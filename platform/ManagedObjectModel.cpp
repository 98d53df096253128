/*
 * Reads a JSON model description into entities with typed attributes and relationships, and
 * answers lookups on it by name. fromFile only reads the bytes and hands them to fromJson, which
 * builds a new model and stops at the first problem: an unknown attribute type, a name that is not
 * a plain identifier, a relationship leading to an entity the model lacks, or no entities at all.
 * On any failure the result is null and *error holds the reason. The lookups are linear scans in
 * declaration order, so a duplicated name resolves to its first occurrence.
 */
#include "platform/ManagedObjectModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace platform {

namespace {

// Names end up inside SQL text as quoted identifiers, so only plain identifiers are accepted.
bool isIdentifier(const QString &name) {
    // Static, so the pattern is compiled once. Every name needs at least one character: an empty
    // or missing name never matches.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Always returns false, so a caller can write the error and leave in one statement; a null error
// pointer is allowed.
bool fail(QString *error, const QString &why) {
    if (error)
        *error = why;
    return false;
}

} // namespace

int ManagedObjectModel::Entity::attributeIndex(const QString &key) const {
    for (int i = 0; i < attributes.size(); ++i)
        if (attributes[i].name == key)
            return i;
    return -1;
}

const ManagedObjectModel::Relationship *ManagedObjectModel::Entity::relationship(const QString &key) const {
    for (const Relationship &r : relationships)
        if (r.name == key)
            return &r;
    return nullptr;
}

// Tried in this order: attribute, to-one relationship (its own column, not its name), then the
// primary key. A to-many relationship or an unknown key gives an empty string.
QString ManagedObjectModel::Entity::columnForKey(const QString &key) const {
    if (attributeIndex(key) >= 0)
        return key;
    if (const Relationship *r = relationship(key); r && !r->toMany)
        return r->column;
    if (key == primaryKey)
        return key;
    return {};
}

// The pointer points into the model's own list, which fromJson returns as const. It therefore
// stays valid for as long as the model lives.
const ManagedObjectModel::Entity *ManagedObjectModel::entity(const QString &name) const {
    for (const Entity &e : m_entities)
        if (e.name == name)
            return &e;
    return nullptr;
}

std::shared_ptr<const ManagedObjectModel> ManagedObjectModel::fromFile(const QString &path, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("cannot read the model %1: %2").arg(path, file.errorString()));
        return nullptr;
    }
    return fromJson(file.readAll(), error);
}

std::shared_ptr<const ManagedObjectModel> ManagedObjectModel::fromJson(const QByteArray &json,
                                                                       QString *error) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (!doc.isObject()) {
        fail(error, QStringLiteral("model is not a JSON object: %1").arg(parseError.errorString()));
        return nullptr;
    }
    auto model = std::make_shared<ManagedObjectModel>();
    const QJsonObject root = doc.object();
    // A missing name leaves the model name empty; this is not an error.
    model->m_name = root.value(QStringLiteral("name")).toString();
    for (const QJsonValue &ev : root.value(QStringLiteral("entities")).toArray()) {
        const QJsonObject eo = ev.toObject();
        Entity e;
        e.name = eo.value(QStringLiteral("name")).toString();
        // With no "table", the table is named after the entity. With no "primaryKey", the default
        // "pk" is used.
        e.table = eo.value(QStringLiteral("table")).toString(e.name);
        e.primaryKey = eo.value(QStringLiteral("primaryKey")).toString(QStringLiteral("pk"));
        for (const QJsonValue &av : eo.value(QStringLiteral("attributes")).toArray()) {
            const QJsonObject ao = av.toObject();
            Attribute a;
            a.name = ao.value(QStringLiteral("name")).toString();
            const QString type = ao.value(QStringLiteral("type")).toString();
            // A missing or non-string type reads as an empty string. It matches none of the names,
            // including "string", so an attribute without a type is rejected.
            if (type == QLatin1String("integer"))
                a.type = AttributeType::Integer;
            else if (type == QLatin1String("real"))
                a.type = AttributeType::Real;
            else if (type == QLatin1String("boolean"))
                a.type = AttributeType::Boolean;
            else if (type != QLatin1String("string")) {
                fail(error,
                     QStringLiteral("attribute %1.%2 has unknown type '%3'").arg(e.name, a.name, type));
                return nullptr;
            }
            if (!isIdentifier(a.name)) {
                fail(error, QStringLiteral("bad attribute name '%1' in %2").arg(a.name, e.name));
                return nullptr;
            }
            e.attributes << a;
        }
        for (const QJsonValue &rv : eo.value(QStringLiteral("relationships")).toArray()) {
            const QJsonObject ro = rv.toObject();
            Relationship r;
            r.name = ro.value(QStringLiteral("name")).toString();
            r.destination = ro.value(QStringLiteral("destination")).toString();
            r.toMany = ro.value(QStringLiteral("toMany")).toBool();
            r.column = ro.value(QStringLiteral("column")).toString();
            // A relationship must name its column even though the column's side depends on toMany;
            // a missing column is empty and fails the check.
            if (!isIdentifier(r.name) || !isIdentifier(r.column)) {
                fail(error, QStringLiteral("bad relationship '%1' in %2").arg(r.name, e.name));
                return nullptr;
            }
            e.relationships << r;
        }
        // The entity's own names are checked only after its members. A bad entity name is
        // therefore reported only once all its attributes and relationships have passed.
        if (!isIdentifier(e.name) || !isIdentifier(e.table) || !isIdentifier(e.primaryKey)) {
            fail(error, QStringLiteral("bad entity '%1'").arg(e.name));
            return nullptr;
        }
        model->m_entities << e;
    }
    // Destinations are checked after every entity is loaded, so a relationship may point to an
    // entity declared later in the file.
    for (const Entity &e : model->m_entities)
        for (const Relationship &r : e.relationships)
            if (!model->entity(r.destination)) {
                fail(error, QStringLiteral("relationship %1.%2 leads to unknown entity '%3'")
                                .arg(e.name, r.name, r.destination));
                return nullptr;
            }
    if (model->m_entities.isEmpty()) {
        fail(error, QStringLiteral("model has no entities"));
        return nullptr;
    }
    return model;
}

} // namespace platform
