#pragma once

#include <QTextBrowser>

namespace platform {

// Every text view of the application: shows text (and lets links be followed) but never takes
// focus, shows no caret or keyboard, and offers no copy, cut, paste or select action.
class ReadOnlyTextView : public QTextBrowser {
    Q_OBJECT
public:
    enum class EditAction { Paste, Copy, Cut, Select, SelectAll, Other };

    explicit ReadOnlyTextView(QWidget *parent = nullptr);

    bool canBecomeFirstResponder() const { return false; }
    bool canPerformAction(EditAction action) const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    QMimeData *createMimeDataFromSelection() const override;
};

} // namespace platform
