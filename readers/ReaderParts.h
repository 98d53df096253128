#pragma once

#include "platform/TableView.h"

class QLabel;
class VerseRunReader;

// Pieces the surah reader and the part readers build alike.
namespace readerparts {

// A row of a reader's table of contents: a name, right-aligned, shown as plain text.
class ContentsCell : public platform::TableViewCell {
public:
    ContentsCell();
    QLabel *const textLabel;
};

// The table's cell for a row showing this text, reused where the table has one to spare.
ContentsCell *contentsCell(platform::TableView *tableView, const QString &text);

// The text size and brightness ranges and the menu's tick images.
void setUpControls(VerseRunReader *reader);

// Where in the shown chunk continuous play goes on after the verse being recited; -1 when the
// chunk ends before it.
int indexOfNextVerse(const VerseRunReader *reader);

} // namespace readerparts
