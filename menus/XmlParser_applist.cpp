#include "menus/XmlParser_applist.h"

#include "platform/Log.h"
#include "platform/Preferences.h"
#include "store/DataManagerHey.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QXmlStreamReader>

namespace {

bool responds(QObject *delegate, const QByteArray &slot, const char *arguments) {
    if (!delegate || slot.isEmpty())
        return false;
    const QByteArray signature = QMetaObject::normalizedSignature(slot + arguments);
    return delegate->metaObject()->indexOfMethod(signature.constData()) >= 0;
}

QString localName(QStringView qualified) {
    const qsizetype colon = qualified.lastIndexOf(QLatin1Char(':'));
    return qualified.mid(colon + 1).toString();
}

} // namespace

XmlParser_applist::XmlParser_applist(QObject *parent) : QObject(parent) {}

XmlParser_applist *XmlParser_applist::XmlParserSharedInstance() {
    static XmlParser_applist *instance = new XmlParser_applist(QCoreApplication::instance());
    return instance;
}

QStringList XmlParser_applist::listKeys() {
    return {QStringLiteral("icons"), QStringLiteral("name"), QStringLiteral("link"), QStringLiteral("type"),
            QStringLiteral("discription")};
}

int XmlParser_applist::entryCount(const QVariantMap &apps) {
    qsizetype count = apps.value(QStringLiteral("name")).toStringList().size();
    for (const char *key : {"discription", "icons", "link", "type"})
        count = std::min(count, apps.value(QString::fromLatin1(key)).toStringList().size());
    return int(count);
}

void XmlParser_applist::Reset() {
    ParsingCheck.clear();
}

void XmlParser_applist::startParsingData_delegate_requestSelector_WithErrorSelector(
    const QByteArray &data, QObject *delegate, const QByteArray &callBack, const QByteArray &errorCallBack,
    bool listAnswer) {
    Delegate = delegate;
    CallBack = callBack;
    Error_CallBack = errorCallBack;
    Reset();
    icons.clear();
    name.clear();
    link.clear();
    type.clear();
    discription.clear();
    dictionary_apps.clear();
    platform::log(
        QStringLiteral("Application list answer: %1").arg(platform::logValue(QString::fromUtf8(data), 300)));

    // The bytes as they came: the reader honours the document's own encoding.
    QXmlStreamReader xml(data);
    xml.setNamespaceProcessing(false);
    bool rootSeen = false;
    bool envelope = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringView element = xml.qualifiedName();
        if (!rootSeen) {
            rootSeen = true;
            envelope = localName(element) == QLatin1String("Envelope");
        }
        QStringList *list = nullptr;
        if (element == QLatin1String("icon"))
            list = &icons;
        else if (element == QLatin1String("name"))
            list = &name;
        else if (element == QLatin1String("link"))
            list = &link;
        else if (element == QLatin1String("type"))
            list = &type;
        else if (element == QLatin1String("description"))
            list = &discription;
        else if (element != QLatin1String("status"))
            continue;
        ParsingCheck = element.toString();
        // The element's whole text, split runs, entities and sections joined; nested elements
        // are part of it.
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (xml.hasError())
            break;
        if (list) {
            list->append(text);
        } else {
            platform::Preferences::standard().setBool(QStringLiteral("xml_updated"),
                                                      text != QLatin1String("false"));
        }
    }
    if (xml.hasError()) {
        parser_parseErrorOccurred(
            xml.errorString(),
            QStringLiteral("line %1, column %2").arg(xml.lineNumber()).arg(xml.columnNumber()));
        return;
    }
    if (!envelope) {
        parser_parseErrorOccurred(QStringLiteral("the answer is not a SOAP envelope"),
                                  QStringLiteral("the service answered with something else"));
        return;
    }
    parserDidEndDocument(listAnswer);
}

void XmlParser_applist::parserDidEndDocument(bool listAnswer) {
    dictionary_apps = {
        {QStringLiteral("icons"), icons},
        {QStringLiteral("name"), name},
        {QStringLiteral("link"), link},
        {QStringLiteral("type"), type},
        {QStringLiteral("discription"), discription},
    };
    platform::log(QStringLiteral("Applications: %1 names, %2 descriptions, %3 icons, %4 links, %5 types")
                      .arg(name.size())
                      .arg(discription.size())
                      .arg(icons.size())
                      .arg(link.size())
                      .arg(type.size()));
    if (listAnswer)
        DataManagerHey::DataManagerSharedInstance()->setDictionary_appslist(dictionary_apps);
    if (Delegate && !CallBack.isEmpty()) {
        if (responds(Delegate, CallBack, "()"))
            QMetaObject::invokeMethod(Delegate, CallBack.constData(), Qt::DirectConnection);
        else
            platform::log(QStringLiteral("No responce"));
    }
}

void XmlParser_applist::parser_parseErrorOccurred(const QString &error, const QString &where) {
    platform::log(QStringLiteral("NSXMLParser ERROR: %1 - %2").arg(error, where));
    if (Delegate && !Error_CallBack.isEmpty()) {
        QPointer<QObject> delegate = Delegate;
        const QByteArray slot = Error_CallBack;
        Delegate = nullptr;
        CallBack.clear();
        Error_CallBack.clear();
        if (responds(delegate, slot, "(QString)"))
            QMetaObject::invokeMethod(delegate, slot.constData(), Qt::DirectConnection,
                                      Q_ARG(QString, error));
        else
            platform::log(QStringLiteral("No responce"));
    }
}
