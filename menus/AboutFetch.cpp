#include "menus/AboutFetch.h"

#include "platform/Alert.h"
#include "platform/Config.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

namespace {
// A page of text is a few kilobytes (even with every letter written as a JSON escape); the
// answer may be several times that, never megabytes that would take the screen seconds and
// hundreds of megabytes to lay out. Even a text with no space in it, the slowest to break into
// lines, is laid out within a frame or a few at this size.
constexpr qint64 kMaxAboutBytes = 16 * 1024;
} // namespace

AboutFetch::AboutFetch(QWidget *view, TextReady ready, QObject *parent)
    : QObject(parent), m_view(view), m_ready(std::move(ready)), m_client(new platform::HttpClient(this)) {}

AboutFetch::~AboutFetch() {
    cancel(); // before the client goes, so that nothing answers into a screen being closed
}

QUrl AboutFetch::AboutPageURL() {
    return QUrl(platform::Config::string(QStringLiteral("AboutPageHost")).trimmed() +
                QStringLiteral("/webservices/about_us.php"));
}

std::optional<QString> AboutFetch::aboutText(const QByteArray &answer) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue text = document.object().value(QStringLiteral("About_Us"));
    if (!text.isString())
        return std::nullopt;
    return text.toString();
}

void AboutFetch::cancel() {
    delete m_request;
    m_request = nullptr;
}

void AboutFetch::getdata() {
    cancel();
    platform::ProgressOverlay::show(m_view, true);
    platform::HttpClient::Request request;
    request.url = AboutPageURL();
    request.maxBytes = kMaxAboutBytes;
    m_request = new QObject(this);
    QPointer<QWidget> view(m_view);
    m_client->fetch(
        request,
        [this](const platform::HttpClient::Response &response, const QByteArray &body, const QString &error) {
            m_request->deleteLater();
            m_request = nullptr;
            connectionDidFinishLoading(response.statusCode, body, error);
        },
        m_request,
        [view](const platform::HttpClient::Response &response) {
            if (view)
                platform::ProgressOverlay::hide(view, true);
            QByteArray mime;
            for (const auto &[name, value] : response.headers)
                if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
                    mime = value.split(';').value(0).trimmed().toLower();
            platform::log(QStringLiteral("response is %1, %2")
                              .arg(response.statusCode)
                              .arg(platform::logValue(QString::fromLatin1(mime), 80)));
        });
}

void AboutFetch::connectionDidFinishLoading(int status, const QByteArray &body, const QString &error) {
    platform::ProgressOverlay::hide(m_view, true);
    if (status == 0) {
        // No answer at all: the connection failed.
        platform::log(QStringLiteral("Connection failed! Error - %1 %2")
                          .arg(error, platform::logValue(AboutPageURL().toDisplayString())));
        return;
    }
    std::optional<QString> text;
    if (error.isEmpty()) {
        platform::log(QStringLiteral("Succeeded!"));
        text = aboutText(body);
    }
    if (!text) {
        platform::log(QStringLiteral("About text not read: %1")
                          .arg(error.isEmpty() ? QStringLiteral("not a JSON object with \"About_Us\" as text")
                                               : error));
        platform::Alert::show(QStringLiteral("Error"),
                              QStringLiteral("Could not get response.Try again latter."),
                              QStringLiteral("OK"), m_view ? m_view->window() : nullptr);
        return;
    }
    platform::log(QStringLiteral("dictionary is %1").arg(platform::logValue(*text, 200)));
    m_ready(*text);
}
