#pragma once

#include <QDialog>
#include <QPixmap>

#include <functional>

class QLabel;
class QPushButton;

namespace platform {

// The post composer of a social service (initial text, an attached image, a completion step
// given the result). No social service can be reached here, so this stand-in shows what would
// be posted with only a Cancel button: it always ends as cancelled and never reports a post
// that did not happen.
class PostComposer : public QDialog {
    Q_OBJECT
public:
    enum class Result { Cancelled, Done };

    explicit PostComposer(QWidget *parent = nullptr);

    void setInitialText(const QString &text); // shown as plain text
    QString initialText() const;
    void addImage(const QPixmap &image); // a null image attaches nothing
    bool hasImage() const { return !m_image.isNull(); }
    // Called once, when the composer ends; the composer stays shown until dismissed.
    void setCompletionHandler(std::function<void(Result)> handler) { m_completion = std::move(handler); }

    // Shown modally over the presenting view's window; dismissed (and deleted) by the owner,
    // usually from the completion step.
    void present(QWidget *over);
    void dismiss();

    QPushButton *cancelButton() const { return m_cancel; }

    void reject() override; // Cancel, Escape and closing the window all cancel

private:
    void finish(Result result);

    QLabel *m_text;
    QLabel *m_picture;
    QPushButton *m_cancel;
    QPixmap m_image;
    std::function<void(Result)> m_completion;
    bool m_finished = false;
};

} // namespace platform
