#pragma once

#include "platform/ManagedObjectModel.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace platform {

// A fetch condition: comparisons of a key with a value, all of which must hold. Keys are checked
// against the model and values are always bound as parameters, never written into SQL text.
class Predicate {
public:
    enum class Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

    Predicate() = default; // matches every record

    static Predicate compare(const QString &key, Op op, const QVariant &value);

    // The phone platform's format form for the simple cases the application uses:
    // "(iD == %@)", "(iD == %i)", "page == %@ AND surah == %@". Each %@ takes the next argument
    // as it is; %i, %d, %li and %ld take it as an integer. A format that cannot be read gives
    // an invalid predicate, and a fetch with it finds nothing.
    static Predicate format(const QString &format, const QVariantList &arguments);

    Predicate operator&&(const Predicate &other) const;

    // The values compared with, in order; and the same condition with other values, which
    // gives the same SQL text (so a request can keep its prepared statement).
    QVariantList values() const;
    Predicate withValues(const QVariantList &values) const;

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // The WHERE clause (without the word) for an entity's table, or false with *error set.
    bool toSql(const ManagedObjectModel::Entity &entity, QString *where, QVariantList *binds,
               QString *error) const;

private:
    struct Term {
        QString key;
        Op op = Op::Equal;
        QVariant value;
    };
    QList<Term> m_terms;
    QString m_error;
};

} // namespace platform
