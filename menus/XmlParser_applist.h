#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Reads the application-list service's answers: the "status" element into the preference
// "xml_updated", and the applications' "icon", "name", "link", "type" and "description"
// elements into five lists published as the data manager's dictionary_appslist. Each element
// makes one entry, its whole text from start tag to end tag, so the lists stay aligned.
// Callbacks go to a delegate's slots by name, only when it has them.
class XmlParser_applist : public QObject {
    Q_OBJECT
public:
    static XmlParser_applist *XmlParserSharedInstance();

    // Reads the answer at once; the callbacks run before it returns. callBack is a slot taking
    // no argument, errorCallBack one taking the error text (QString). Only a list answer
    // (listAnswer) publishes the lists: a status answer carries none and must not empty them.
    void startParsingData_delegate_requestSelector_WithErrorSelector(const QByteArray &data,
                                                                     QObject *delegate,
                                                                     const QByteArray &callBack,
                                                                     const QByteArray &errorCallBack,
                                                                     bool listAnswer = true);
    void Reset();

    // The dictionary's keys, in the order of the lists.
    static QStringList listKeys();
    // The number of complete applications in a published dictionary: the length of the shortest
    // list, so that no row or link reads past any of them.
    static int entryCount(const QVariantMap &apps);

    QPointer<QObject> Delegate;
    QByteArray CallBack;
    QByteArray Error_CallBack;
    QString ParsingCheck;
    QStringList icons, name, link, type, discription;
    QVariantMap dictionary_apps;

private:
    explicit XmlParser_applist(QObject *parent = nullptr);
    void parserDidEndDocument(bool listAnswer);
    void parser_parseErrorOccurred(const QString &error, const QString &where);
};
