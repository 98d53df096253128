/*
 * Builds a conjunction of key, operator and value terms, either directly or by reading a small
 * format string with placeholders, and turns it into a parameterised WHERE clause. An error met
 * while building is stored in the predicate rather than thrown. It is carried through && and
 * withValues and reported by toSql, which then produces no SQL. Keys are turned into columns only
 * in toSql, through the entity, so an unknown key is caught there.
 */
#include "platform/Predicate.h"

#include <QRegularExpression>

namespace platform {

namespace {

const char *sqlOperator(Predicate::Op op) {
    switch (op) {
    case Predicate::Op::Equal:
        return "=";
    case Predicate::Op::NotEqual:
        return "<>";
    case Predicate::Op::Less:
        return "<";
    case Predicate::Op::LessOrEqual:
        return "<=";
    case Predicate::Op::Greater:
        return ">";
    case Predicate::Op::GreaterOrEqual:
        return ">=";
    }
    // Reached only for a value outside the enum.
    return "=";
}

bool parseOperator(const QString &text, Predicate::Op *op) {
    static const QList<std::pair<QString, Predicate::Op>> table = {
        {QStringLiteral("=="), Predicate::Op::Equal},
        {QStringLiteral("="), Predicate::Op::Equal},
        {QStringLiteral("!="), Predicate::Op::NotEqual},
        {QStringLiteral("<>"), Predicate::Op::NotEqual},
        {QStringLiteral("<="), Predicate::Op::LessOrEqual},
        {QStringLiteral("=<"), Predicate::Op::LessOrEqual},
        {QStringLiteral(">="), Predicate::Op::GreaterOrEqual},
        {QStringLiteral("=>"), Predicate::Op::GreaterOrEqual},
        {QStringLiteral("<"), Predicate::Op::Less},
        {QStringLiteral(">"), Predicate::Op::Greater},
    };
    // Whole-string comparison, so the order of the table does not matter.
    for (const auto &[word, value] : table)
        if (text == word) {
            *op = value;
            return true;
        }
    return false;
}

} // namespace

Predicate Predicate::compare(const QString &key, Op op, const QVariant &value) {
    Predicate p;
    p.m_terms << Term{key, op, value};
    return p;
}

Predicate Predicate::format(const QString &format, const QVariantList &arguments) {
    Predicate p;
    static const QRegularExpression andSplit(QStringLiteral("\\s+(?:AND|and)\\s+|\\s*&&\\s*"));
    static const QRegularExpression term(
        QStringLiteral("^\\s*\\(?\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*(==|!=|<>|<=|=<|>=|=>|=|<|>)\\s*(%@|%i|%d|%"
                       "li|%ld)\\s*\\)?\\s*$"));
    // For example, "(a == %@ AND b == %@)" loses its outer pair. "(a == %@) AND (b == %@)" has two
    // '(' and is kept whole, and the term pattern accepts each part's own pair.
    QString text = format.trimmed();
    // One pair of parentheses around the whole condition is allowed.
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')) &&
        text.count(QLatin1Char('(')) == 1)
        text = text.mid(1, text.size() - 2);
    int next = 0;
    for (const QString &part : text.split(andSplit)) {
        const QRegularExpressionMatch m = term.match(part);
        Op op;
        // Any unreadable part clears every term read so far, so the predicate is both invalid and
        // empty.
        if (!m.hasMatch() || !parseOperator(m.captured(2), &op)) {
            p.m_error = QStringLiteral("cannot read the condition '%1'").arg(format);
            p.m_terms.clear();
            return p;
        }
        if (next >= arguments.size()) {
            p.m_error = QStringLiteral("the condition '%1' has more placeholders than arguments").arg(format);
            p.m_terms.clear();
            return p;
        }
        QVariant value = arguments[next++];
        // An integer placeholder converts its argument to qint64: the string "12" becomes 12, and
        // an argument that does not convert becomes 0 rather than an error.
        if (m.captured(3) != QLatin1String("%@")) {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            value = ok ? QVariant(n) : QVariant(qint64(0));
        }
        p.m_terms << Term{m.captured(1), op, value};
    }
    // Surplus arguments mark the predicate invalid but keep its terms.
    if (next != arguments.size())
        p.m_error = QStringLiteral("the condition '%1' has more arguments than placeholders").arg(format);
    return p;
}

Predicate Predicate::operator&&(const Predicate &other) const {
    Predicate p = *this;
    p.m_terms += other.m_terms;
    // The left operand's error wins, and the terms of both sides are kept either way.
    if (p.m_error.isEmpty())
        p.m_error = other.m_error;
    return p;
}

QVariantList Predicate::values() const {
    QVariantList list;
    list.reserve(m_terms.size());
    for (const Term &t : m_terms)
        list << t.value;
    return list;
}

Predicate Predicate::withValues(const QVariantList &values) const {
    Predicate p = *this;
    // A count that does not match leaves the old values in place.
    if (values.size() != m_terms.size()) {
        if (p.m_error.isEmpty())
            p.m_error = QStringLiteral("%1 values given for a condition of %2")
                            .arg(values.size())
                            .arg(m_terms.size());
        return p;
    }
    for (int i = 0; i < p.m_terms.size(); ++i)
        p.m_terms[i].value = values[i];
    return p;
}

bool Predicate::toSql(const ManagedObjectModel::Entity &entity, QString *where, QVariantList *binds,
                      QString *error) const {
    if (!m_error.isEmpty()) {
        if (error)
            *error = m_error;
        return false;
    }
    QStringList parts;
    // where and binds are written without a null check. Values are appended to whatever binds
    // already holds, one per term, in the order of the placeholders.
    for (const Term &t : m_terms) {
        const QString column = entity.columnForKey(t.key);
        if (column.isEmpty()) {
            if (error)
                *error = QStringLiteral("%1 has no key '%2'").arg(entity.name, t.key);
            return false;
        }
        // A term on a key with Less becomes the key's column in double quotes, then <, then ?, and
        // its value is bound. With no terms, where becomes empty and the result is true.
        parts << QStringLiteral("\"%1\" %2 ?").arg(column, QLatin1String(sqlOperator(t.op)));
        *binds << t.value;
    }
    *where = parts.join(QStringLiteral(" AND "));
    return true;
}

} // namespace platform
