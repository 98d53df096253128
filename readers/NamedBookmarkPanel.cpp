// The verse-run reader's bookmark panel: naming the chunk shown and saving it among the named
// bookmarks (see NamedBookmarkPanel.h).
#include "readers/NamedBookmarkPanel.h"

#include "platform/Alert.h"
#include "platform/Animation.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/ViewStyle.h"
#include "readers/NamedBookmarks.h"
#include "readers/VerseRunReader.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {

// Seconds for the panel to rise to the centre, and to drop out of sight.
constexpr double kRiseSeconds = 0.4;
constexpr double kDropSeconds = 0.5;

} // namespace

NamedBookmarkPanel::NamedBookmarkPanel(VerseRunReader *reader) : m_reader(reader) {}

void NamedBookmarkPanel::bookMark_btn() {
    VerseRunReader *r = m_reader;
    QWidget *panel = r->bookMark_NameView;
    // The reader ignores the mouse while the panel moves; the end callback gives input back and
    // puts the cursor in the name field.
    r->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    panel->show();
    panel->raise();
    const QSize s = panel->size();
    // The target is the panel at its own size, centred in the reader.
    platform::Animation::animateFrame(
        panel, QRect(QPoint((r->width() - s.width()) / 2, (r->height() - s.height()) / 2), s), kRiseSeconds,
        [r] {
            r->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            r->markedName_textField->setFocus();
        });
}

void NamedBookmarkPanel::bookMarkDecision_Button(QAbstractButton *sender) {
    VerseRunReader *r = m_reader;
    const int tag = platform::viewTag(sender);
    // Tag 1 saves a typed name; tag 2 closes and clears the field; any other tag does nothing.
    if (tag != 1 && tag != 2)
        return;
    const int surah = r->surahtapped;
    const int chunk = r->swipeValue;
    QLineEdit *field = r->markedName_textField;
    const QString name = field->text();
    bool saved = false;
    // An empty name skips the save; saved stays false, and the alert for it comes after the drop.
    if (tag == 1 && !name.isEmpty()) {
        platform::log(QStringLiteral("surahtapped: %1").arg(surah));
        platform::log(QStringLiteral("swipeValue: %1").arg(chunk));
        saved = NamedBookmarks(&platform::Preferences::standard()).append(surah, chunk, name);
        if (!saved) {
            // Nothing was stored (what "marked" holds stays as it is): the panel stays open with
            // the name, so that the user sees it was not kept.
            platform::Alert::show(
                QStringLiteral("Bookmark"),
                QStringLiteral("Bookmark is not saved. The saved verses could not be read."),
                QStringLiteral("Ok"), r);
            // Returns before any animation, so the panel stays up with the name and the reader
            // keeps mouse input.
            return;
        }
    }
    field->clearFocus();
    r->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QWidget *panel = r->bookMark_NameView;
    const QSize s = panel->size();
    // Out of sight below the view.
    const QRect away(QPoint((r->width() - s.width()) / 2, 3 * r->height() / 2 - s.height() / 2), s);
    if (tag == 2)
        field->clear();
    platform::Animation::animateFrame(panel, away, kDropSeconds, [r, field, panel, tag, saved] {
        if (tag == 1) {
            // With tag 1, saved is false here only when the name was empty.
            if (!saved) {
                platform::Alert::show(QStringLiteral("Bookmark"),
                                      QStringLiteral("Bookmark is not saved. You have not entered any text."),
                                      QStringLiteral("Ok"), r);
            }
            field->clear();
        }
        // Hidden once out of sight; the next bookMark_btn shows it again and raises it to the
        // centre.
        panel->hide();
        r->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    });
}

bool NamedBookmarkPanel::textFieldShouldReturn(QLineEdit *textField) {
    // Return only drops focus; saving happens only through the decision buttons.
    textField->clearFocus();
    return true;
}
