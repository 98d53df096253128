#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace platform {
class HttpClient;
}

// The about text, fetched from the about service for the about page and the application list:
// the progress overlay stands over the given view (the screen below its top bar, so that Back
// always works) until the answer starts; an answer longer than a page of text (16 kB) is
// refused; a text is handed on
// only from a JSON object whose "About_Us" is text, and any other answer shows the "Error"
// alert and keeps the text shown. A failed connection is only logged. Deleting the fetch
// aborts it without calling anybody.
class AboutFetch : public QObject {
    Q_OBJECT
public:
    using TextReady = std::function<void(const QString &text)>;

    AboutFetch(QWidget *view, TextReady ready, QObject *parent = nullptr);
    ~AboutFetch() override;

    // "/webservices/about_us.php" on the setting "AboutPageHost".
    static QUrl AboutPageURL();
    // The text of an answer, or none when it is not a JSON object with "About_Us" as text.
    static std::optional<QString> aboutText(const QByteArray &answer);

    void getdata();
    bool isRunning() const { return m_request != nullptr; }
    void cancel();

private:
    void connectionDidFinishLoading(int status, const QByteArray &body, const QString &error);

    QWidget *m_view;
    TextReady m_ready;
    platform::HttpClient *m_client;
    QObject *m_request = nullptr;
};
