/*
 * `Ayah` and `Surah` are thin handles over one `platform::ManagedObject` each. Every getter reads
 * its named attribute from that object on each call, and nothing is cached. A default-made handle
 * wraps a default object, which `isNull()` reports.
 */
#pragma once

#include "platform/ManagedObjectContext.h"

#include <QList>
#include <QString>

// The two records of the verse store, read through the persistence layer.

class Ayah {
public:
    Ayah() = default;
    explicit Ayah(platform::ManagedObject object) : m_object(std::move(object)) {}

    bool isNull() const { return m_object.isNull(); }
    QString iD() const { return m_object.string(QStringLiteral("iD")); }
    int ayahSurahNumber() const { return m_object.value(QStringLiteral("ayahSurahNumber")).toInt(); }
    QString page() const { return m_object.string(QStringLiteral("page")); }
    QString fontPage() const { return m_object.string(QStringLiteral("fontPage")); }
    QString text() const { return m_object.string(QStringLiteral("text")); }
    // Verse numbers are compared as integers.
    int number() const { return iD().toInt(); }

    const platform::ManagedObject &object() const { return m_object; }
    // Two handles are equal when their underlying objects compare equal, not when their attributes
    // match.
    bool operator==(const Ayah &other) const { return m_object == other.m_object; }

private:
    platform::ManagedObject m_object;
};

class Surah {
public:
    Surah() = default;
    explicit Surah(platform::ManagedObject object) : m_object(std::move(object)) {}

    bool isNull() const { return m_object.isNull(); }
    QString iD() const { return m_object.string(QStringLiteral("iD")); }
    QString name() const { return m_object.string(QStringLiteral("name")); }
    // Follows the `ayahList` relation on each call and wraps the result through `toAyahs`.
    QList<Ayah> ayahList() const;

    const platform::ManagedObject &object() const { return m_object; }

private:
    platform::ManagedObject m_object;
};

QList<Ayah> toAyahs(const QList<platform::ManagedObject> &objects);
QList<Surah> toSurahs(const QList<platform::ManagedObject> &objects);
