#pragma once

#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>
#include <QStringList>

#include <memory>

struct hb_font_t;

namespace platform {

// A font file read for shaping and drawing text at one size, without registering it with Qt's
// font database: every font registered or dropped there makes Qt forget the fonts it has made
// ready, and a reader that turns pages would register one at almost every turn. Text in such a
// font is shaped with HarfBuzz and drawn as glyph runs by JustifiedTextLayout, to the same
// glyphs and places as Qt's own layout would give the registered font. For the interface's
// thread.
class ShapingFont {
public:
    // The font of that file at that point size, or null when the file is missing or holds no font
    // that can be read. The fonts used last are kept, so that asking again costs a look-up; a file
    // replaced on disk is read again.
    static std::shared_ptr<const ShapingFont> load(const QString &path, int pointSize);
    // Reads those font files into memory on a worker thread, so that a load of one of them soon
    // after waits for no disk (a disk busy with another program's writes can keep a read waiting
    // for tens of milliseconds, and a file not read for a while may no longer be in memory). Files
    // whose font is kept or already read ahead are skipped; the last few read are held until a
    // load takes them, and a file changed since is read again.
    static void readAhead(const QStringList &paths);
    // Lets go now of the fonts no longer kept, which otherwise go a moment after they leave: for a
    // reader at rest, so that the freeing falls in no turn.
    static void letGoOfUnkept();
    // The pixel size Qt gives a font of that point size.
    static qreal pixelSizeFor(qreal pointSize);
    // The advance of a line of text shaped in the font of that file, in ems: times a pixel size,
    // the unhinted advance Qt's engine gives it at that size, to within a 64th of a pixel a glyph.
    // Zero when the file holds no font. Made without a font engine of Qt's, and the file's face
    // is kept for the process: for the bundle's fonts.
    static qreal advanceInEms(const QString &path, const QString &text);

    ~ShapingFont();
    ShapingFont(const ShapingFont &) = delete;
    ShapingFont &operator=(const ShapingFont &) = delete;

    const QRawFont &rawFont() const { return m_raw; }
    QString family() const { return m_raw.familyName(); }
    int pointSize() const { return m_pointSize; }
    hb_font_t *hbFont() const { return m_hb; }
    // A glyph's advance in 1/64 pixel, as Qt's engine measures it.
    int advance(quint32 glyph) const;
    // How far a glyph's outline stays short of the end of its whole-pixel advance, in 1/64 pixel
    // (negative when it reaches past it), as Qt's line breaking measures it.
    int rightBearing(quint32 glyph) const;
    // The font's least right bearing, in pixels (zero or less).
    qreal minimumRightBearing() const { return m_minimumRightBearing; }
    // The font's ascent, descent and leading, in 1/64 pixel.
    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    int leading() const { return m_leading; }

private:
    ShapingFont() = default;

    QRawFont m_raw;
    int m_pointSize = 0;
    hb_font_t *m_hb = nullptr;
    qreal m_minimumRightBearing = 0;
    int m_ascent = 0;
    int m_descent = 0;
    int m_leading = 0;
    QList<int> m_advances;    // by glyph
    QList<int> m_boxAdvances; // by glyph, whole pixels in 1/64 pixel
    mutable QHash<quint32, int> m_rightBearings;
};

} // namespace platform
