/*
 * Builds recitation audio addresses from two settings: the server host with trailing slashes cut
 * off, and a folder chosen by reciter index.
 */
#include "reader/ReciterTable.h"

#include "platform/Config.h"

int ReciterTable::reciterIndex(qint64 stored) {
    // Example: 2 gives 2, while 0, 4 or -1 give 0, so ReciterFolder0 is where out-of-range choices
    // go.
    return stored >= 1 && stored <= 3 ? int(stored) : 0;
}

QString ReciterTable::baseAddress(int reciter) {
    QString host = platform::Config::string(QStringLiteral("RecitationHost"));
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    const QString folder =
        platform::Config::string(QStringLiteral("ReciterFolder%1").arg(reciterIndex(reciter)));
    return host + QStringLiteral("/data/") + folder + QLatin1Char('/');
}

QUrl ReciterTable::VerseAudioURL(int reciter, int surah, int verse) {
    // Example: surah 2, verse 7 gives "002007.mp3" after the base address.
    return QUrl(
        baseAddress(reciter) +
        QStringLiteral("%1%2.mp3").arg(surah, 3, 10, QLatin1Char('0')).arg(verse, 3, 10, QLatin1Char('0')));
}
