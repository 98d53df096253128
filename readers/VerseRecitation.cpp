#include "readers/VerseRecitation.h"

namespace verserecitation {

RecitedVerse verseAt(const QList<int> &numbers, int surah, int index) {
    if (index < 0 || index >= numbers.size() || surah < 1)
        return {};
    const int number = numbers.at(index);
    if (number == 0)
        return {1, 1};
    if (number < 0)
        return {};
    return {surah, number};
}

int indexOfNextVerse(const QList<int> &numbers, int currentVerse) {
    return int(numbers.indexOf(currentVerse + 1));
}

} // namespace verserecitation
