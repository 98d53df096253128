#pragma once

#include "platform/TableView.h"
#include "readers/VerseRecitation.h"

#include <functional>

class QLabel;
class VerseRunReader;

// Pieces the surah reader and the part readers build alike.
namespace readerparts {

// A row of a reader's table of contents: a name, right-aligned, shown as plain text, over a
// hairline that parts it from the next row.
class ContentsCell : public platform::TableViewCell {
public:
    ContentsCell();
    QLabel *const textLabel;
    void setHairline(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_hairline;
};

// The table's cell for a row showing this text, reused where the table has one to spare.
ContentsCell *contentsCell(platform::TableView *tableView, const QString &text);

// The text size and brightness ranges and the menu's tick images.
void setUpControls(VerseRunReader *reader);

// Keeps *place on the verse whose recitation the reader started last (its surah and number, and
// the chunk it was tapped in), whatever the reader shows afterwards.
void trackRecitedVerse(VerseRunReader *reader, verserecitation::VersePlace *place);

// Where continuous play goes on after that verse, by the store's chunks; none after the book's end.
verserecitation::VersePlace followingVerse(const verserecitation::VersePlace &recited);

// The index of the verse in the chunk shown; -1 when the chunk does not hold it.
int indexOfVerse(const VerseRunReader *reader, int verse);

// Runs fn once the reader has no chunk load pending (at once when none is): a chunk on its way
// is the one the reader shows.
void afterPendingLoad(VerseRunReader *reader, std::function<void()> fn);

} // namespace readerparts
