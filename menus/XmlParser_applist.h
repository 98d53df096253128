#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Reads the application-list service's answers: the "status" element into the preference
// "xml_updated", and the applications' "icon", "name", "link", "type" and "description"
// elements into five lists published as the data manager's dictionary_appslist. Each
// application is read as one record (the fields side by side in one element), so an entry at one
// index of the five lists is always one application's; a field it lacks is an empty text, and an
// application without a name is left out with a log line. A value is its whole text from start
// tag to end tag, cut at a few thousand characters. Answers with a document type definition
// (and so with entities of their own) or nested deeper than any real answer are refused.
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
    // The number of applications in a published dictionary: the length of the shortest list, so
    // that no row or link reads past any of them (a dictionary set from elsewhere may be uneven).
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
