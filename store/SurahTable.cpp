/*
 * Builds a per-surah summary from two queries: one fetch of every Surah record's `iD`, and one
 * count of Ayah records grouped by surah and page. The surah pass fills `m_entries` in fetch order
 * and sets up three lookups. These are a temporary map from record key to entry index, and the
 * `m_byText` and `m_byValue` indexes used by the two finders. The count pass then uses the
 * temporary map to add each group's count to its surah's chunks and total. Only `read` fills the
 * table; both finders only read it.
 */
#include "store/SurahTable.h"

#include "platform/ManagedObjectContext.h"

using platform::FetchRequest;

SurahTable SurahTable::read(platform::ManagedObjectContext *context) {
    SurahTable table;
    // A null context gives an empty table, so both finders return null and `size()` is 0.
    if (!context)
        return table;
    FetchRequest surahs(QStringLiteral("Surah"));
    // Only `iD` is needed here; the key comes from `objectID()`.
    surahs.setPropertiesToFetch({QStringLiteral("iD")});
    QHash<qint64, int> byKey;
    for (const platform::ManagedObject &record : context->executeFetchRequest(surahs)) {
        Entry entry;
        entry.iD = record.string(QStringLiteral("iD"));
        entry.key = record.objectID();
        const int index = int(table.m_entries.size());
        byKey.insert(entry.key, index);
        // With duplicate `iD` text, the first record fetched wins and later ones stay reachable
        // only through `m_entries`.
        if (!table.m_byText.contains(entry.iD))
            table.m_byText.insert(entry.iD, index);
        // `QString::toInt` gives 0 for text that is not a number. So every such `iD` shares value
        // 0, and `"07"` is found by `surahWithValue(7)` but not by `surah(7)`.
        if (const int value = entry.iD.toInt(); !table.m_byValue.contains(value))
            table.m_byValue.insert(value, index);
        table.m_entries << entry;
    }
    // Each group's `values` are its surah key and then its page, in the order of the grouping
    // list.
    const QList<platform::ManagedObjectContext::GroupCount> counts = context->countByGroups(
        FetchRequest(QStringLiteral("Ayah")), {QStringLiteral("surah"), QStringLiteral("page")});
    for (const platform::ManagedObjectContext::GroupCount &group : counts) {
        const auto at = byKey.constFind(group.values.value(0).toLongLong());
        // Groups whose surah key matches no fetched Surah record are dropped, so they count toward
        // no entry.
        if (at == byKey.constEnd())
            continue;
        Entry &entry = table.m_entries[*at];
        entry.chunks.insert(group.values.value(1).toString(), group.count);
        entry.records += group.count;
    }
    return table;
}

const SurahTable::Entry *SurahTable::surah(int number) const {
    // Matches exact decimal text, so `"7"` is found but `"07"` or `" 7"` is not.
    const auto at = m_byText.constFind(QString::number(number));
    return at == m_byText.constEnd() ? nullptr : &m_entries[*at];
}

const SurahTable::Entry *SurahTable::surahWithValue(int number) const {
    const auto at = m_byValue.constFind(number);
    return at == m_byValue.constEnd() ? nullptr : &m_entries[*at];
}
