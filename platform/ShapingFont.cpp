#include "platform/ShapingFont.h"

#include "platform/FileStamp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <hb.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

namespace {

// HarfBuzz asks the font for a glyph's advance: the one Qt's engine gives, so that the text is
// set exactly as Qt would set it.
hb_position_t glyphAdvance(hb_font_t *, void *font, hb_codepoint_t glyph, void *) {
    return static_cast<const ShapingFont *>(font)->advance(glyph);
}

hb_font_funcs_t *advanceFuncs() {
    static hb_font_funcs_t *funcs = [] {
        hb_font_funcs_t *f = hb_font_funcs_create();
        hb_font_funcs_set_glyph_h_advance_func(f, glyphAdvance, nullptr, nullptr);
        hb_font_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

qint16 tableValue(const QByteArray &table, int offset) {
    return table.size() >= offset + 2 ? qFromBigEndian<qint16>(table.constData() + offset) : 0;
}

struct Entry {
    QString path;
    int pointSize = 0;
    FileStamp stamp;
    std::shared_ptr<const ShapingFont> font;
};

// The fonts used last: a page's and those of the pages beside it, at a size or two.
constexpr int kKeptFonts = 12;

// Fonts no longer kept, let go a moment later: an engine that has drawn a page holds every glyph
// it drew, and freeing them is no work for the move that reads the next font. A few wait at most,
// so that turns faster than the wait do not gather fonts; those over the few go once the step that
// let them go has been drawn (a low-priority event comes after the paint it asked for).
constexpr int kLetGoAfterMs = 250;
constexpr int kMostWaiting = 3;

QList<std::shared_ptr<const ShapingFont>> &leaving() {
    static QList<std::shared_ptr<const ShapingFont>> fonts;
    return fonts;
}

class LeavingTrim : public QObject {
public:
    static const QEvent::Type kTrim;
    bool posted = false;

protected:
    void customEvent(QEvent *event) override {
        if (event->type() != kTrim)
            return;
        posted = false;
        QList<std::shared_ptr<const ShapingFont>> &fonts = leaving();
        while (fonts.size() > kMostWaiting)
            fonts.removeFirst();
    }
};
const QEvent::Type LeavingTrim::kTrim = QEvent::Type(QEvent::registerEventType());

// One per application: it lives in the application's thread and goes with it.
LeavingTrim &leavingTrim() {
    static QPointer<LeavingTrim> trim;
    if (!trim) {
        trim = new LeavingTrim;
        trim->moveToThread(QCoreApplication::instance()->thread());
        trim->setParent(QCoreApplication::instance());
    }
    return *trim;
}

QList<Entry> &entries() {
    static QList<Entry> list = [] {
        // Let go with the application, not after it: the fonts' engines belong to its font system.
        if (QCoreApplication::instance())
            qAddPostRoutine([] {
                entries().clear();
                leaving().clear();
            });
        return QList<Entry>();
    }();
    return list; // the one used last at the end
}

QString fileKey(const QString &path) {
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QDir(path).absolutePath();
}

// Font files read ahead on a worker, held until a load takes them: the last few asked for.
struct ReadAhead {
    QString path;
    FileStamp stamp;
    QFuture<QByteArray> bytes;
};
constexpr int kReadAheadFiles = 8;

QList<ReadAhead> &readAheads() {
    static QList<ReadAhead> files;
    return files;
}

// The bytes of that file read ahead, if they are its bytes still (else the file is read again).
std::optional<QByteArray> takeReadAhead(const QString &key, const FileStamp &stamp) {
    QList<ReadAhead> &files = readAheads();
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (files[i].path != key)
            continue;
        ReadAhead file = files.takeAt(i);
        if (file.stamp != stamp)
            return std::nullopt;
        QByteArray bytes = file.bytes.result(); // waits for the worker if it is still reading
        return bytes.isEmpty() ? std::nullopt : std::optional<QByteArray>(bytes);
    }
    return std::nullopt;
}

void letGoSoon(std::shared_ptr<const ShapingFont> font) {
    QList<std::shared_ptr<const ShapingFont>> &fonts = leaving();
    if (!QCoreApplication::instance())
        return; // goes here and now
    if (fonts.isEmpty())
        QTimer::singleShot(kLetGoAfterMs, QCoreApplication::instance(), [] { leaving().clear(); });
    fonts.append(std::move(font));
    LeavingTrim &trim = leavingTrim();
    if (fonts.size() > kMostWaiting && !trim.posted) {
        trim.posted = true;
        QCoreApplication::postEvent(&trim, new QEvent(LeavingTrim::kTrim), Qt::LowEventPriority);
    }
}

} // namespace

qreal ShapingFont::pixelSizeFor(qreal pointSize) {
    int dpi = 96;
    if (QCoreApplication::instance() && !QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            dpi = qRound(screen->logicalDotsPerInchY());
    // As Qt's font database rounds a size given in points.
    return qRound(std::floor(pointSize * dpi / 72.0 * 100 + 0.5) / 100);
}

qreal ShapingFont::advanceInEms(const QString &path, const QString &text) {
    static QHash<QString, hb_font_t *> fonts; // at the face's own units
    hb_font_t *&font = fonts[path];
    if (!font) {
        hb_blob_t *blob = hb_blob_create_from_file(QFile::encodeName(path).constData());
        hb_face_t *face = hb_face_create(blob, 0);
        hb_blob_destroy(blob);
        font = hb_font_create(face);
        hb_face_destroy(face);
    }
    hb_face_t *face = hb_font_get_face(font);
    const unsigned unitsPerEm = hb_face_get_upem(face);
    if (hb_face_get_glyph_count(face) == 0 || unitsPerEm == 0 || text.isEmpty())
        return 0;
    hb_buffer_t *buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t *>(text.utf16()), int(text.size()), 0,
                        int(text.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer, &count);
    qint64 units = 0;
    for (unsigned i = 0; i < count; ++i)
        units += positions[i].x_advance;
    hb_buffer_destroy(buffer);
    return qreal(units) / unitsPerEm;
}

void ShapingFont::readAhead(const QStringList &paths) {
    QList<ReadAhead> &files = readAheads();
    for (const QString &path : paths) {
        const QString key = fileKey(path);
        const auto kept = [&key](const Entry &e) { return e.path == key; };
        const auto asked = [&key](const ReadAhead &file) { return file.path == key; };
        if (std::any_of(entries().cbegin(), entries().cend(), kept) ||
            std::any_of(files.cbegin(), files.cend(), asked))
            continue;
        const std::optional<FileStamp> stamp = regularFileStamp(key);
        if (!stamp)
            continue;
        files.append(ReadAhead{key, *stamp, QtConcurrent::run([key] {
                                   QFile file(key);
                                   return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                               })});
    }
    while (files.size() > kReadAheadFiles)
        files.removeFirst();
}

std::shared_ptr<const ShapingFont> ShapingFont::load(const QString &path, int pointSize) {
    const QString key = fileKey(path);
    const std::optional<FileStamp> stamp = regularFileStamp(key);
    if (!stamp)
        return nullptr;
    QList<Entry> &list = entries();
    for (qsizetype i = 0; i < list.size(); ++i) {
        Entry &e = list[i];
        if (e.path != key || e.pointSize != pointSize)
            continue;
        if (e.stamp == *stamp) {
            if (i != list.size() - 1)
                list.move(i, list.size() - 1);
            return list.last().font;
        }
        letGoSoon(list.takeAt(i).font); // replaced on disk
        break;
    }

    QByteArray data;
    if (std::optional<QByteArray> ahead = takeReadAhead(key, *stamp)) {
        data = *ahead;
    } else {
        QFile file(key);
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        data = file.readAll();
    }
    const qreal pixelSize = pixelSizeFor(pointSize);
    std::shared_ptr<ShapingFont> font(new ShapingFont);
    font->m_raw.loadFromData(data, pixelSize, QFont::PreferNoHinting);
    if (!font->m_raw.isValid() || font->m_raw.familyName().isEmpty())
        return nullptr;
    font->m_pointSize = pointSize;

    // HarfBuzz reads the font's tables from a copy it owns.
    auto *copy = new QByteArray(data);
    hb_blob_t *blob = hb_blob_create(copy->constData(), unsigned(copy->size()), HB_MEMORY_MODE_READONLY, copy,
                                     [](void *bytes) { delete static_cast<QByteArray *>(bytes); });
    hb_face_t *face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    hb_font_t *parent = hb_font_create(face);
    hb_face_destroy(face);
    // In 1/64 pixel with y growing downwards, as Qt's engine works.
    const int scale = qRound(pixelSize * 64);
    hb_font_set_scale(parent, scale, -scale);
    hb_font_set_ppem(parent, unsigned(pixelSize), unsigned(pixelSize));
    hb_font_set_ptem(parent, float(pointSize));
    font->m_hb = hb_font_create_sub_font(parent);
    hb_font_destroy(parent);
    hb_font_set_funcs(font->m_hb, advanceFuncs(), font.get(), nullptr);

    // As Qt's line breaking reads it: the font's least right side bearing.
    const QByteArray hhea = font->m_raw.fontTable("hhea");
    const QByteArray head = font->m_raw.fontTable("head");
    const int unitsPerEm = quint16(tableValue(head, 18));
    const qint16 minRight = tableValue(hhea, 14);
    if (unitsPerEm > 0 && qAbs(minRight) < 4 * unitsPerEm)
        font->m_minimumRightBearing = qMin<qreal>(0, minRight * pixelSize / unitsPerEm);

    // Every glyph's advance from the font's metrics table, worked out as FreeType works out the
    // unhinted advance Qt's engine uses (asking the engine loads each glyph's outline).
    const QByteArray hmtx = font->m_raw.fontTable("hmtx");
    const int metricCount = quint16(tableValue(hhea, 34));
    const int glyphCount = quint16(tableValue(font->m_raw.fontTable("maxp"), 4));
    if (unitsPerEm > 0 && metricCount > 0 && hmtx.size() >= metricCount * 4) {
        const qint64 size26 = qRound64(pixelSize * 64);
        const qint64 xScale = (size26 * 65536 + unitsPerEm / 2) / unitsPerEm; // FT_DivFix
        font->m_advances.resize(qMax(glyphCount, metricCount));
        font->m_boxAdvances.resize(font->m_advances.size());
        for (int g = 0; g < font->m_advances.size(); ++g) {
            const qint64 units = quint16(tableValue(hmtx, 4 * qMin(g, metricCount - 1)));
            const qint64 linear = (units * xScale + 32) / 64; // FT_MulDiv, in 16.16 pixels
            font->m_advances[g] = int(linear >> 10);
            // The glyph's own advance, scaled and rounded to whole pixels (FT_MulFix, then
            // rounded): the end of the box its bearings are measured against. It may be a pixel
            // more than the layout's advance rounded, which is cut to 1/64 pixel first.
            const qint64 scaled = (units * xScale + 0x8000) >> 16;
            font->m_boxAdvances[g] = int((scaled + 32) & ~63);
        }
    } else {
        QList<quint32> glyphs(glyphCount);
        for (int g = 0; g < glyphCount; ++g)
            glyphs[g] = quint32(g);
        const QList<QPointF> advances = font->m_raw.advancesForGlyphIndexes(glyphs);
        font->m_advances.resize(advances.size());
        font->m_boxAdvances.resize(advances.size());
        for (qsizetype g = 0; g < advances.size(); ++g) {
            font->m_advances[g] = qRound(advances[g].x() * 64);
            font->m_boxAdvances[g] = (font->m_advances[g] + 32) & ~63;
        }
    }

    font->m_ascent = qRound(font->m_raw.ascent() * 64);
    font->m_descent = qRound(font->m_raw.descent() * 64);
    font->m_leading = qRound(font->m_raw.leading() * 64);

    list.append(Entry{key, pointSize, *stamp, font});
    while (list.size() > kKeptFonts)
        letGoSoon(list.takeFirst().font);
    return font;
}

void ShapingFont::letGoOfUnkept() {
    leaving().clear();
}

ShapingFont::~ShapingFont() {
    if (m_hb)
        hb_font_destroy(m_hb);
}

int ShapingFont::advance(quint32 glyph) const {
    return glyph < quint32(m_advances.size()) ? m_advances[glyph] : 0;
}

int ShapingFont::rightBearing(quint32 glyph) const {
    if (const auto it = m_rightBearings.constFind(glyph); it != m_rightBearings.constEnd())
        return *it;
    // The outline's box against the advance rounded to a whole pixel, as Qt's engine keeps it.
    const QRectF box = m_raw.boundingRect(glyph);
    const int boxAdvance = glyph < quint32(m_boxAdvances.size()) ? m_boxAdvances[glyph] : 0;
    const int value = boxAdvance - qRound(box.x() * 64) - qRound(box.width() * 64);
    m_rightBearings.insert(glyph, value);
    return value;
}

} // namespace platform
