/*
 * Sends one SOAP request at a time to the application-list service and hands the answer to a
 * delegate's slot by name. send() stores the delegate and slot names and the body, and ties the
 * delegate's destruction to cancel(). The request then goes out only if the network is reachable
 * and the service URL has a host. theConnection is the one piece of state that marks a running
 * request. The fetch callback clears it before either the success path or the failure path calls
 * back.
 */
#include "menus/WebManager_applist.h"

#include "platform/Config.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"

#include <QCoreApplication>

namespace {

// Used both as the idle timeout and as the overall deadline, so a request may run for up to a
// thousand seconds.
constexpr int kTimeoutMs = 1000 * 1000;

// Checks that the delegate has a method with this name and these exact arguments, looked up in its
// meta-object after normalising the signature. A null delegate or an empty name gives false, so
// that no call is made.
bool responds(QObject *delegate, const QByteArray &slot, const char *arguments) {
    if (!delegate || slot.isEmpty())
        return false;
    const QByteArray signature = QMetaObject::normalizedSignature(slot + arguments);
    return delegate->metaObject()->indexOfMethod(signature.constData()) >= 0;
}

} // namespace

WebManager_applist::WebManager_applist(QObject *parent)
    : QObject(parent), m_client(new platform::HttpClient(this)) {}

WebManager_applist *WebManager_applist::WebManagerSharedInstance() {
    // Created on first use and parented to the application object, so it lives until the
    // application ends.
    static WebManager_applist *instance = new WebManager_applist(QCoreApplication::instance());
    return instance;
}

QUrl WebManager_applist::AppListServiceURL() {
    // An empty or missing "AppListHost" leaves a URL with no host, which
    // CreateConnectionAndStartDownloading refuses.
    return QUrl(platform::Config::string(QStringLiteral("AppListHost")).trimmed() +
                QStringLiteral("/ws/server.php?wsdl"));
}

QString WebManager_applist::envelope(const QString &action) {
    const QString text =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                       "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
                       "<soap:Body>\n") +
        action + QStringLiteral("</soap:Body>\n</soap:Envelope>");
    return text.trimmed();
}

QString WebManager_applist::statusRequestBody() {
    return envelope(QStringLiteral("<get_xml_status></get_xml_status>"));
}

QString WebManager_applist::listRequestBody() {
    return envelope(QStringLiteral("<get_my_apps></get_my_apps>"));
}

QString WebManager_applist::registerDeviceBody(const QString &deviceToken) {
    // The token is escaped so that characters such as "<" or "&" cannot break the envelope's XML.
    return envelope(QStringLiteral("<registerDevice><device_token>%1</device_token></registerDevice>")
                        .arg(deviceToken.toHtmlEscaped()));
}

bool WebManager_applist::Is_Network_Reachable() {
    return platform::Reachability::internetReachable() || platform::Reachability::wifiReachable();
}

void WebManager_applist::CheckStatus_WithRequestSelector_WithRequestErrorSelector(
    QObject *delegate, const QByteArray &callback, const QByteArray &errorCallback) {
    send(delegate, callback, errorCallback, statusRequestBody());
}

void WebManager_applist::CheckLevel_WithRequestSelector_WithRequestErrorSelector(
    QObject *delegate, const QByteArray &callback, const QByteArray &errorCallback) {
    send(delegate, callback, errorCallback, listRequestBody());
}

void WebManager_applist::send(QObject *newDelegate, const QByteArray &newCallback,
                              const QByteArray &newErrorCallback, const QString &body) {
    // One request at a time: the one before is dropped with its delegate.
    cancel();
    delegate = newDelegate;
    callback = newCallback;
    errorCallback = newErrorCallback;
    requestBody = body;
    if (newDelegate)
        m_delegateGone = connect(newDelegate, &QObject::destroyed, this, &WebManager_applist::cancel);
    Check_Network_Status_And_Move_On();
}

void WebManager_applist::Check_Network_Status_And_Move_On() {
    if (!Is_Network_Reachable()) {
        // No request goes out and no callback is called; check = 0 is the only trace of the
        // refusal.
        check = 0;
        platform::log(QStringLiteral("Application list not asked for: the network is not reachable"));
        return;
    }
    CreateConnectionAndStartDownloading();
}

void WebManager_applist::CreateConnectionAndStartDownloading() {
    const QByteArray body = requestBody.toUtf8();
    platform::HttpClient::Request request;
    request.method = "POST";
    request.url = AppListServiceURL();
    // The length counts UTF-8 bytes, not characters: a body holding "é" is one byte longer than
    // its QString size.
    request.headers = {{"Content-Type", "text/xml; charset=utf-8"},
                       {"Content-Length", QByteArray::number(body.size())}};
    request.body = body;
    request.timeoutMs = kTimeoutMs;
    request.deadlineMs = kTimeoutMs;
    // Without a host there is nothing to connect to; the refusal is logged and no callback is
    // called.
    if (!request.url.isValid() || request.url.host().isEmpty()) {
        platform::log(QStringLiteral("Connection Failed"));
        return;
    }
    check = 1;
    receivedData_applist.clear();
    // The context object is owned by this manager, and the fetch is bound to it so that deleting
    // it in cancel() ends the request.
    theConnection = new QObject(this);
    m_client->fetch(
        request,
        [this](const platform::HttpClient::Response &, const QByteArray &answer, const QString &error) {
            // Cleared before calling back, so that a delegate starting a new request from its slot
            // finds no request in flight.
            theConnection->deleteLater();
            theConnection = nullptr;
            if (error.isEmpty())
                connectionDidFinishLoading(answer);
            else
                connection_didFailWithError(error);
        },
        theConnection);
}

void WebManager_applist::cancel() {
    delete theConnection; // aborts the request quietly
    theConnection = nullptr;
    disconnect(m_delegateGone);
    receivedData_applist.clear();
}

void WebManager_applist::connectionDidFinishLoading(const QByteArray &body) {
    disconnect(m_delegateGone);
    receivedData_applist = body;
    if (!delegate || callback.isEmpty())
        return;
    // The answer goes only to a slot taking one QByteArray. If there is none, the error slot,
    // taking no arguments, is called instead.
    if (responds(delegate, callback, "(QByteArray)")) {
        QMetaObject::invokeMethod(delegate, callback.constData(), Qt::DirectConnection,
                                  Q_ARG(QByteArray, receivedData_applist));
        return;
    }
    platform::log(QStringLiteral("No response from delegate"));
    if (responds(delegate, errorCallback, "()"))
        QMetaObject::invokeMethod(delegate, errorCallback.constData(), Qt::DirectConnection);
}

void WebManager_applist::connection_didFailWithError(const QString &error) {
    disconnect(m_delegateGone);
    // The stored answer is emptied before the error slot runs.
    receivedData_applist.clear();
    platform::log(QStringLiteral("Application list request failed: %1").arg(error));
    // Nothing is published: what is shown stays.
    if (responds(delegate, errorCallback, "()"))
        QMetaObject::invokeMethod(delegate, errorCallback.constData(), Qt::DirectConnection);
}
