#pragma once

// The verse-run reader in the day or night look: the ink of its text and the recited verse's
// mark, its background, the bars, the menu's items, the panels with their sliders and buttons,
// the table of contents, and which theme and recitation choice shows as the one that holds. The
// controls are styled again only when the look changes, and a hidden panel only when it is next
// shown: a style sheet set on a panel is applied to each of its controls, which is most of the
// cost of opening a reader whose panels stay closed.

#include <QObject>
#include <QSet>

class QWidget;
class VerseRunReader;

class VerseRunLook : public QObject {
public:
    explicit VerseRunLook(VerseRunReader *reader);

    // The reader in the look the user chose (the text, its background and every control).
    void applyTheme();
    // The bars, menu items, panels and table of contents in the day or night look.
    void styleControls(bool day);
    // A panel in the current look, with its sliders and buttons.
    void stylePanel(QWidget *panel);
    // The theme and recitation choices: the one that holds filled, the other outlined.
    void styleChoices();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    VerseRunReader *const m_reader;
    int m_styledLook = -1;            // the look the controls were last styled in: 1 day, 0 night
    QSet<QWidget *> m_unstyledPanels; // hidden panels not yet styled in that look
};
