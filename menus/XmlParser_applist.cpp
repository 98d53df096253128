#include "menus/XmlParser_applist.h"

#include "platform/Log.h"
#include "platform/Preferences.h"
#include "store/DataManagerHey.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>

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

// Deeper than any answer of the service; an answer nested deeper is refused.
constexpr int kMaxDepth = 256;
// A value longer than this is cut: nothing shown needs more, and an answer cannot make the
// reader hold more than this per value.
constexpr int kMaxFieldChars = 4096;
// Applications beyond this are left out (with a log line).
constexpr int kMaxApplications = 100000;

// The fields of one application, in the order of the lists; then the status.
enum Field { kIcon, kName, kLink, kType, kDescription, kFieldCount, kStatus = kFieldCount };
const char *const kFieldNames[] = {"icon", "name", "link", "type", "description"};

int fieldOf(QStringView element) {
    for (int f = 0; f < kFieldCount; ++f)
        if (element == QLatin1String(kFieldNames[f]))
            return f;
    if (element == QLatin1String("status"))
        return kStatus;
    return -1;
}

// Gathers the answer's applications one record at a time, so that an application missing a
// field never shifts the others: a record is the fields found side by side in one element,
// and ends when that element ends or when a field it already has comes again (an answer that
// lists the fields of every application one after another in a single element).
class Records {
public:
    explicit Records(std::array<QStringList *, kFieldCount> lists) : m_lists(lists) {}

    void fieldStarts(int field, int depth) {
        if (depth - 1 != m_parentDepth || m_has[field])
            close();
        m_parentDepth = depth - 1;
    }
    void setField(int field, const QString &text) {
        m_values[field] = text;
        m_has[field] = true;
    }
    void elementEnds(int depth) {
        if (depth == m_parentDepth)
            close();
    }
    void finish() {
        close();
        if (m_dropped > 0)
            platform::log(QStringLiteral("Application list: %1 applications beyond the first %2 left out")
                              .arg(m_dropped)
                              .arg(kMaxApplications));
    }
    void clear() {
        for (QStringList *list : m_lists)
            list->clear();
    }

private:
    void close() {
        m_parentDepth = -1;
        if (std::none_of(m_has.begin(), m_has.end(), [](bool has) { return has; }))
            return;
        const int number = m_seen++ + 1;
        if (!m_has[kName]) {
            platform::log(QStringLiteral("Application %1 of the list left out: it has no name").arg(number));
        } else if (m_lists[kName]->size() >= kMaxApplications) {
            ++m_dropped;
        } else {
            QStringList missing;
            for (int f = 0; f < kFieldCount; ++f) {
                m_lists[f]->append(m_values[f]);
                if (!m_has[f])
                    missing << QString::fromLatin1(kFieldNames[f]);
            }
            if (!missing.isEmpty())
                platform::log(
                    QStringLiteral("Application %1 of the list (%2) has no %3")
                        .arg(number)
                        .arg(platform::logValue(m_values[kName], 80), missing.join(QStringLiteral(", "))));
        }
        m_values = {};
        m_has = {};
    }

    std::array<QStringList *, kFieldCount> m_lists;
    std::array<QString, kFieldCount> m_values;
    std::array<bool, kFieldCount> m_has{};
    int m_parentDepth = -1;
    int m_seen = 0;
    int m_dropped = 0;
};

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
    platform::log(QStringLiteral("Application list answer: %1")
                      .arg(platform::logValue(QString::fromUtf8(data.left(1200)), 300)));

    // The bytes as they came: the reader honours the document's own encoding.
    QXmlStreamReader xml(data);
    xml.setNamespaceProcessing(false);
    Records records({&icons, &name, &link, &type, &discription});
    bool rootSeen = false;
    bool envelope = false;
    int depth = 0;
    // The tracked element being read (its depth, or 0), and its text so far. Elements inside it
    // are part of its text.
    int fieldDepth = 0;
    int field = -1;
    QString text;
    bool textCut = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // The answer needs no declarations of its own; with them come entities that can
            // expand a small answer into a huge text.
            xml.raiseError(QStringLiteral("the answer carries a document type definition"));
            break;
        case QXmlStreamReader::StartElement: {
            // The reader keeps its own stack of open elements; the limit keeps that and
            // everything shown from an answer nested without end.
            if (++depth > kMaxDepth) {
                xml.raiseError(QStringLiteral("the answer is nested deeper than %1 levels").arg(kMaxDepth));
                break;
            }
            const QStringView element = xml.qualifiedName();
            if (!rootSeen) {
                rootSeen = true;
                envelope = localName(element) == QLatin1String("Envelope");
            }
            if (fieldDepth)
                break;
            field = fieldOf(element);
            if (field < 0)
                break;
            ParsingCheck = element.toString();
            fieldDepth = depth;
            text.clear();
            textCut = false;
            if (field != kStatus)
                records.fieldStarts(field, depth);
            break;
        }
        case QXmlStreamReader::Characters:
            if (!fieldDepth)
                break;
            if (text.size() + xml.text().size() > kMaxFieldChars) {
                text += xml.text().left(kMaxFieldChars - text.size());
                textCut = true;
            } else {
                text += xml.text();
            }
            break;
        case QXmlStreamReader::EndElement:
            if (fieldDepth == depth) {
                fieldDepth = 0;
                if (textCut)
                    platform::log(QStringLiteral("Application list: a %1 longer than %2 characters was cut")
                                      .arg(ParsingCheck)
                                      .arg(kMaxFieldChars));
                if (field == kStatus)
                    platform::Preferences::standard().setBool(QStringLiteral("xml_updated"),
                                                              text != QLatin1String("false"));
                else
                    records.setField(field, text);
            }
            records.elementEnds(depth);
            --depth;
            break;
        default:
            break;
        }
    }
    if (xml.hasError()) {
        records.clear();
        parser_parseErrorOccurred(
            xml.errorString(),
            QStringLiteral("line %1, column %2").arg(xml.lineNumber()).arg(xml.columnNumber()));
        return;
    }
    if (!envelope) {
        records.clear();
        parser_parseErrorOccurred(QStringLiteral("the answer is not a SOAP envelope"),
                                  QStringLiteral("the service answered with something else"));
        return;
    }
    records.finish();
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
