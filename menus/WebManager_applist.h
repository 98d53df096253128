#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

namespace platform {
class HttpClient;
}

// The application-list service's client: a SOAP 1.1 POST with the action "get_xml_status" or
// "get_my_apps", its answer handed to a delegate's slot by name (callback: one QByteArray
// argument; errorCallback: none). One request at a time: a new one, or the delegate going
// away, aborts the running one without calling anybody.
class WebManager_applist : public QObject {
    Q_OBJECT
public:
    static WebManager_applist *WebManagerSharedInstance();

    void CheckStatus_WithRequestSelector_WithRequestErrorSelector(QObject *delegate,
                                                                  const QByteArray &callback,
                                                                  const QByteArray &errorCallback);
    void CheckLevel_WithRequestSelector_WithRequestErrorSelector(QObject *delegate,
                                                                 const QByteArray &callback,
                                                                 const QByteArray &errorCallback);

    static bool Is_Network_Reachable();
    void Check_Network_Status_And_Move_On();
    void CreateConnectionAndStartDownloading();
    // Drops the running request; nobody is called.
    void cancel();
    bool isRequestInFlight() const { return theConnection != nullptr; }

    // "/ws/server.php?wsdl" on the setting "AppListHost".
    static QUrl AppListServiceURL();
    // The envelope around one action's element, trimmed at both ends.
    static QString envelope(const QString &action);
    static QString statusRequestBody();
    static QString listRequestBody();
    static QString registerDeviceBody(const QString &deviceToken);

    QString requestBody;
    int check = 1;
    QPointer<QObject> delegate;
    QByteArray callback;
    QByteArray errorCallback;
    QByteArray receivedData_applist;

private:
    explicit WebManager_applist(QObject *parent = nullptr);
    void send(QObject *delegate, const QByteArray &callback, const QByteArray &errorCallback,
              const QString &body);
    void connectionDidFinishLoading(const QByteArray &body);
    void connection_didFailWithError(const QString &error);

    platform::HttpClient *m_client;
    QObject *theConnection = nullptr; // the running request's context; deleting it aborts it
    QMetaObject::Connection m_delegateGone;
};
