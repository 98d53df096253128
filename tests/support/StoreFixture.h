#pragma once

#include <QList>
#include <QString>

namespace testsupport {

// A small verse store written for one test, with the same tables as the shipped one.
struct FixtureSurah {
    QString iD;
    QString name;
};
struct FixtureAyah {
    QString surahID; // the iD of its surah record
    QString iD;
    QString page;
    QString fontPage;
    QString text;
};

// Writes "QuranAyah.sqlite" into the folder; returns its path, or an empty string on failure.
QString writeStore(const QString &folder, const QList<FixtureSurah> &surahs, const QList<FixtureAyah> &ayahs);

// Copies the shipped store files from the bundle into the folder.
bool copyShippedStore(const QString &folder);

} // namespace testsupport
