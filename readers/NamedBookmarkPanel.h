#pragma once

// The verse-run reader's bookmark panel: it rises to the middle of the screen for the user to name
// the chunk shown, saves the name with the surah and chunk in the named bookmarks on Save (an empty
// name, or saved verses that cannot be read, is told in an alert and nothing is stored), and drops
// out of sight below the screen again. The screen takes no taps while the panel moves.

class QAbstractButton;
class QLineEdit;
class VerseRunReader;

class NamedBookmarkPanel {
public:
    explicit NamedBookmarkPanel(VerseRunReader *reader);

    // Brings the panel up with the name field ready to type in.
    void bookMark_btn();
    // Save (tag 1) or Cancel (tag 2); other buttons do nothing.
    void bookMarkDecision_Button(QAbstractButton *sender);
    // Return in the name field: the keyboard goes, the panel stays.
    bool textFieldShouldReturn(QLineEdit *textField);

private:
    VerseRunReader *const m_reader;
};
