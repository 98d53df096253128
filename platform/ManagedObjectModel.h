#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace platform {

// A data model: entities with typed attributes and relationships, and the tables and columns
// of the SQLite store that hold them. Loaded from a model file (JSON, extension "momd").
class ManagedObjectModel {
public:
    enum class AttributeType { String, Integer, Real, Boolean };

    struct Attribute {
        QString name;
        AttributeType type = AttributeType::String;
    };
    struct Relationship {
        QString name;
        QString destination;
        bool toMany = false;
        // To-many: the destination's column holding the source's key; to-one: the source's column.
        QString column;
    };
    struct Entity {
        QString name;
        QString table;
        QString primaryKey;
        QList<Attribute> attributes;
        QList<Relationship> relationships;

        int attributeIndex(const QString &name) const;
        const Relationship *relationship(const QString &name) const;
        // The column a predicate or sort key names: an attribute or a to-one relationship.
        QString columnForKey(const QString &key) const;
    };

    // Null, with *error set, when the file is missing or malformed.
    static std::shared_ptr<const ManagedObjectModel> fromFile(const QString &path, QString *error = nullptr);
    static std::shared_ptr<const ManagedObjectModel> fromJson(const QByteArray &json,
                                                              QString *error = nullptr);

    QString name() const { return m_name; }
    const Entity *entity(const QString &name) const;
    const QList<Entity> &entities() const { return m_entities; }

private:
    QString m_name;
    QList<Entity> m_entities;
};

} // namespace platform
