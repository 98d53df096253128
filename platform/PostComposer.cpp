/*
 * Builds a fixed-width dialog that shows a note, the text as plain text and an optional scaled
 * picture, with Cancel as its only way out. Cancel, Escape and closing the window all reach
 * reject, which goes through finish, so the completion handler runs at most once. Then the
 * handler, or finish itself when no handler is set, calls dismiss.
 */
#include "platform/PostComposer.h"

#include "platform/Log.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

namespace {
// The preview size of the picture; images are scaled to fit inside it and keep their aspect ratio.
constexpr QSize kPictureSize(300, 158);
}

PostComposer::PostComposer(QWidget *parent)
    : QDialog(parent), m_text(new QLabel), m_picture(new QLabel), m_cancel(new QPushButton(tr("Cancel"))) {
    setObjectName(QStringLiteral("postComposer"));
    setWindowTitle(tr("Share"));

    auto *note = new QLabel(tr("No posting service can be reached from here: nothing will be posted."));
    note->setObjectName(QStringLiteral("postComposerNote"));
    note->setWordWrap(true);
    m_text->setObjectName(QStringLiteral("postComposerText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFrameShape(QFrame::StyledPanel);
    m_text->setMinimumHeight(48);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_picture->setObjectName(QStringLiteral("postComposerImage"));
    m_picture->setFixedSize(kPictureSize);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->hide();
    m_cancel->setObjectName(QStringLiteral("postComposerCancel"));
    // Keeps Cancel from becoming the dialog's default button, so Return does not cancel.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &PostComposer::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_text);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    setFixedWidth(340);
}

void PostComposer::setInitialText(const QString &text) {
    m_text->setText(text);
}

QString PostComposer::initialText() const {
    return m_text->text();
}

void PostComposer::addImage(const QPixmap &image) {
    if (image.isNull())
        return;
    // The full-size image is kept and only the label shows the scaled copy; a later image replaces
    // the earlier one.
    m_image = image;
    m_picture->setPixmap(image.scaled(kPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_picture->show();
}

void PostComposer::present(QWidget *over) {
    if (over && over->window() != parentWidget()) {
        const Qt::WindowFlags flags = windowFlags();
        // Passing the current flags keeps the dialog a separate window, since setParent without
        // them resets the flags.
        setParent(over->window(), flags);
    }
    setWindowModality(Qt::WindowModal);
    log(QStringLiteral("Post composer shown; no posting service is reachable, so it can only be cancelled"));
    // open() returns at once; the outcome arrives only through finish.
    open();
}

void PostComposer::dismiss() {
    hide();
    deleteLater();
}

// QDialog::reject is not called, so the dialog stays shown until dismiss hides it.
void PostComposer::reject() {
    finish(Result::Cancelled);
}

void PostComposer::finish(Result result) {
    if (m_finished)
        return;
    m_finished = true;
    if (m_completion)
        m_completion(result);
    else
        dismiss();
}

} // namespace platform
