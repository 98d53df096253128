/*
 * Turns persistence-layer objects into `Ayah` and `Surah` handles, one per object and in the same
 * order. A surah's `ayahList` relation is turned into its verses this way.
 */
#include "store/VerseRecords.h"

QList<Ayah> Surah::ayahList() const {
    return toAyahs(m_object.toMany(QStringLiteral("ayahList")));
}

QList<Ayah> toAyahs(const QList<platform::ManagedObject> &objects) {
    QList<Ayah> list;
    list.reserve(objects.size());
    for (const auto &o : objects)
        list << Ayah(o);
    return list;
}

QList<Surah> toSurahs(const QList<platform::ManagedObject> &objects) {
    QList<Surah> list;
    list.reserve(objects.size());
    for (const auto &o : objects)
        list << Surah(o);
    return list;
}
