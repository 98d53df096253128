#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

namespace platform {
class ManagedObjectContext;
}

// What each surah of the verse store holds, read once: its record's key, its chunks and how many
// verse records each has. Moves, the chunk slider and the titles ask this rather than fetch the
// surah's verses and their text again.
class SurahTable {
public:
    struct Entry {
        QString iD;
        qint64 key = 0;
        QMap<QString, int> chunks; // the verses' `page` -> how many verses carry it
        int records = 0;
    };

    // The surah records and the verses counted by surah and chunk, in two small fetches.
    static SurahTable read(platform::ManagedObjectContext *context);

    // The first surah whose `iD` is the number written in decimal, as "(iD == %i)" finds it.
    const Entry *surah(int number) const;
    // The first surah whose `iD` has this integer value.
    const Entry *surahWithValue(int number) const;
    qsizetype size() const { return m_entries.size(); }

private:
    QList<Entry> m_entries; // in record order
    QHash<QString, int> m_byText;
    QHash<int, int> m_byValue;
};
