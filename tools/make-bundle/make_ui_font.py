"""Makes noorehira.ttf, the reader's general Arabic/Latin text font.

    python3 make_ui_font.py AMIRI_REGULAR_TTF OUT_TTF

It is Amiri Regular cut down to Arabic, basic Latin, digits and common
punctuation (keeping the GSUB/GPOS closure for shaping), under the family,
full and PostScript name "noorehira". As in the page fonts, the code points
the verse text uses for open tanween are mapped to Amiri's open tanween
glyphs, so verses shown in this font look right too.
"""

import io
import os
import sys
import tempfile

from fontTools import subset
from fontTools.ttLib import TTFont

NAME = "noorehira"

RANGES = [
    (0x0020, 0x007E),  # Basic Latin
    (0x00A0, 0x00FF),  # Latin-1 supplement
    (0x0600, 0x06FF),  # Arabic
    (0x0750, 0x077F),  # Arabic supplement
    (0x08A0, 0x08FF),  # Arabic extended-A (open tanween and more)
    (0x2000, 0x200F),  # spaces, ZWNJ/ZWJ, direction marks
    (0x2010, 0x2027),  # dashes, quotes, ellipsis
    (0x202A, 0x202F),  # embeddings, narrow no-break space
    (0x2066, 0x2069),  # isolates
    (0x25CC, 0x25CC),  # dotted circle for lone marks
    (0xFD3E, 0xFD3F),  # ornate parentheses around verse numbers
    (0xFDF2, 0xFDF2),  # Allah ligature
    (0xFDFA, 0xFDFD),  # salawat and basmala ligatures
]

OPEN_TANWEEN = {
    0x0657: 0x08F0,  # open fathatan
    0x065E: 0x08F1,  # open dammatan
    0x0656: 0x08F2,  # open kasratan
}


def build(source_path):
    font = TTFont(source_path, recalcTimestamp=False)
    available = font.getBestCmap()
    unicodes = {cp for lo, hi in RANGES for cp in range(lo, hi + 1) if cp in available}

    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14, 16, 17]
    options.notdef_outline = True
    options.recalc_timestamp = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)

    glyph_of = font.getBestCmap()
    for table in font["cmap"].tables:
        if table.isUnicode():
            for src, dst in OPEN_TANWEEN.items():
                if dst in glyph_of:
                    table.cmap[src] = glyph_of[dst]

    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 3, 4, 6, 16):
            names.setName(NAME, record.nameID, record.platformID, record.platEncID, record.langID)
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_ui_font.py AMIRI_REGULAR_TTF OUT_TTF")
    source, target = sys.argv[1:]
    try:
        data = build(source)
    except OSError as e:
        sys.exit("make_ui_font: cannot read %s: %s" % (source, e))
    fd, tmp = tempfile.mkstemp(prefix=".tmp-", suffix=".ttf", dir=os.path.dirname(target) or ".")
    with os.fdopen(fd, "wb") as f:
        f.write(data)
    os.chmod(tmp, 0o644)
    os.replace(tmp, target)
    print("wrote %s (%d bytes)" % (os.path.basename(target), len(data)))


if __name__ == "__main__":
    main()
