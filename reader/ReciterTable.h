#pragma once

#include <QString>
#include <QUrl>

// The four recitation voices: each is a folder on the one recitation server (both are
// settings: "RecitationHost" and "ReciterFolder0" to "ReciterFolder3").
class ReciterTable {
public:
    static constexpr int kCount = 4;

    // The stored choice ("reciteOption") as an index: 1, 2 and 3 choose those; anything else 0.
    static int reciterIndex(qint64 stored);
    // <host>/data/<folder>/
    static QString baseAddress(int reciter);
    // The recitation of one verse: the base address, then "%03d%03d.mp3" of surah and verse.
    static QUrl VerseAudioURL(int reciter, int surah, int verse);
};
