/*
 * A text browser that shows text and reacts to link clicks but refuses selection, editing,
 * clipboard use, context menus and focus. It does this by overriding Qt's key, mouse, focus and
 * MIME hooks so that each of these actions stops before reaching QTextBrowser.
 */
#include "platform/ReadOnlyTextView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace platform {

ReadOnlyTextView::ReadOnlyTextView(QWidget *parent) : QTextBrowser(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    // With openLinks off, a clicked link only emits anchorClicked; the view itself never
    // navigates.
    setOpenLinks(false);
    setFocusPolicy(Qt::NoFocus);
    // Links stay tappable; text can be neither selected nor edited.
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    setContextMenuPolicy(Qt::NoContextMenu);
}

// Every edit action is refused except Other, which falls through to true.
bool ReadOnlyTextView::canPerformAction(EditAction action) const {
    switch (action) {
    case EditAction::Paste:
    case EditAction::Copy:
    case EditAction::Cut:
    case EditAction::Select:
    case EditAction::SelectAll:
        return false;
    case EditAction::Other:
        break;
    }
    return true;
}

void ReadOnlyTextView::contextMenuEvent(QContextMenuEvent *event) {
    event->ignore();
}

void ReadOnlyTextView::keyPressEvent(QKeyEvent *event) {
    // These shortcuts are accepted and dropped so the base class never copies, pastes or selects.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Paste) || event->matches(QKeySequence::SelectAll)) {
        event->accept();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

void ReadOnlyTextView::focusInEvent(QFocusEvent *event) {
    QTextBrowser::focusInEvent(event);
    // Focus gained by any route, such as a mouse click, is given up at once.
    clearFocus();
}

void ReadOnlyTextView::mouseDoubleClickEvent(QMouseEvent *event) {
    // Accepted without calling the base class, so a double click selects no word.
    event->accept();
}

bool ReadOnlyTextView::canInsertFromMimeData(const QMimeData *) const {
    return false;
}

// Nothing of the text ever reaches the clipboard.
QMimeData *ReadOnlyTextView::createMimeDataFromSelection() const {
    return new QMimeData;
}

} // namespace platform
