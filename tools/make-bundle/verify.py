"""Checks the generated bundle in RESOURCES_DIR and prints what it checked.

    python3 verify.py RESOURCES_DIR PAGE_FONT_DIR

PAGE_FONT_DIR holds page_N.ttf for the sample pages below (make-bundle makes
them with tools/make-page-fonts). Exits non-zero on the first broken fact.
"""

import json
import os
import plistlib
import shutil
import sqlite3
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

PAGE_COUNT = 604
SAMPLE_PAGES = (1, 2, 50, 187, 300, 604)
DB_FILES = ("QuranAyah.sqlite", "QuranAyah.sqlite-shm", "QuranAyah.sqlite-wal")

# (surah, chunk, first verse, last verse) as printed in the 604-page mushaf;
# None where only the other end is known.
CHUNKS = [
    (2, 10, 77, 83),
    (3, 2, 16, 22),
    (5, 6, 24, 31),
    (5, 15, None, 82),
    (9, 5, 32, 36),
    (10, 4, 26, 33),
    (11, 10, 82, 88),
    (15, 0, 1, None),
    (27, 5, 56, 63),
    (29, 5, None, 45),
    (36, 1, 13, 27),
]

COLUMNS = {
    "Surah": [("pk", "INTEGER", 0, 1), ("iD", "TEXT", 1, 0), ("name", "TEXT", 1, 0)],
    "Ayah": [("pk", "INTEGER", 0, 1), ("iD", "TEXT", 1, 0), ("ayahSurahNumber", "INTEGER", 1, 0),
             ("page", "TEXT", 1, 0), ("fontPage", "TEXT", 1, 0), ("text", "TEXT", 1, 0),
             ("surah", "INTEGER", 1, 0)],
}


def check(condition, message):
    if not condition:
        sys.exit("verify: FAILED: " + message)


def verify_store(resources):
    with tempfile.TemporaryDirectory() as tmp:
        for name in DB_FILES:
            check(os.path.isfile(os.path.join(resources, name)), "%s is missing" % name)
            shutil.copyfile(os.path.join(resources, name), os.path.join(tmp, name))
        copy = os.path.join(tmp, DB_FILES[0])

        cli = shutil.which("sqlite3")
        if cli:
            out = subprocess.run([cli, "-readonly", copy, "PRAGMA journal_mode; SELECT count(*) FROM Ayah;"],
                                 capture_output=True, text=True)
            check(out.returncode == 0, "sqlite3 -readonly failed: %s" % out.stderr.strip())
            check(out.stdout.split() == ["wal", "6237"], "sqlite3 -readonly read %r" % out.stdout)
            print("ok  sqlite3 -readonly opens a copy of the three files: wal, 6237 rows")

        con = sqlite3.connect("file:%s?mode=ro" % copy, uri=True)
        try:
            for table, columns in COLUMNS.items():
                info = [(r[1], r[2], r[3], r[5]) for r in con.execute("PRAGMA table_info(%s)" % table)]
                check(info == columns, "columns of %s: %r" % (table, info))
            index = con.execute("PRAGMA index_info(Ayah_surah_page)").fetchall()
            check([r[2] for r in index] == ["surah", "page"], "index Ayah_surah_page: %r" % index)
            fks = con.execute("PRAGMA foreign_key_list(Ayah)").fetchall()
            check([(r[2], r[3], r[4]) for r in fks] == [("Surah", "surah", "pk")], "Ayah.surah reference")

            surahs = con.execute("SELECT pk, iD, name FROM Surah ORDER BY pk").fetchall()
            check(len(surahs) == 114 and all(pk == int(i) and str(pk) == i and name
                                             for pk, i, name in surahs), "Surah rows")
            rows = con.execute("SELECT pk, iD, ayahSurahNumber, page, fontPage, text, surah"
                               " FROM Ayah ORDER BY pk").fetchall()
        finally:
            con.close()
    check(len(rows) == 6237, "Ayah has %d rows" % len(rows))

    by_surah = {}
    last = (0, -1)
    for pk, i, number, chunk, font_page, text, surah in rows:
        check(number == surah and str(int(i)) == i and str(int(chunk)) == chunk
              and str(int(font_page)) == font_page, "row %d is malformed" % pk)
        check((surah, int(i)) > last, "row %d is out of order" % pk)
        check(text, "row %d has no text" % pk)
        last = (surah, int(i))
        by_surah.setdefault(surah, []).append((int(i), int(chunk), int(font_page), text))
    check(sorted(by_surah) == list(range(1, 115)), "Ayah rows do not cover 114 surahs")
    for surah, verses in by_surah.items():
        first_id = 0 if surah == 2 else 1
        check([v[0] for v in verses] == list(range(first_id, first_id + len(verses))),
              "surah %d verse numbering" % surah)
        first_page = verses[0][2]
        check(all(v[1] == v[2] - first_page for v in verses), "surah %d chunks" % surah)
    check(len(by_surah[2]) == 287, "surah 2 has %d records" % len(by_surah[2]))
    check(by_surah[2][0] == (0, 0, 2, by_surah[1][0][3]), "surah 2 record 0 is not the basmala")
    print("ok  store: 114 surahs, 6237 verse rows, surah 2 records 0-286, schema and index as agreed")

    for surah, chunk, first, last_id in CHUNKS:
        ids = [v[0] for v in by_surah[surah] if v[1] == chunk]
        check(ids and (first is None or ids[0] == first) and (last_id is None or ids[-1] == last_id),
              "surah %d chunk %d holds %r" % (surah, chunk, ids))
        print("ok  surah %d chunk %d: %d verses (%d-%d)" % (surah, chunk, len(ids), ids[0], ids[-1]))
    return rows


def verify_page_list(resources, rows):
    with open(os.path.join(resources, "Quran.plist"), "rb") as f:
        raw = f.read()
    check(raw.startswith(b"bplist00"), "Quran.plist is not a binary plist")
    data = plistlib.loads(raw)
    check(list(data) == ["Ayat"], "Quran.plist keys: %r" % list(data))
    pages = data["Ayat"]
    check(len(pages) == PAGE_COUNT, "Quran.plist has %d pages" % len(pages))
    store = {(str(r[6]), r[1]): (r[4], r[5]) for r in rows if r[1] != "0"}
    seen = []
    for index, verses in enumerate(pages, 1):
        check(verses, "page %d is empty" % index)
        for verse in verses:
            check(sorted(verse) == ["id", "page", "sura", "text"]
                  and all(isinstance(v, str) for v in verse.values()), "page %d entry %r" % (index, verse))
            check(verse["page"] == str(index), "page %d lists a verse of page %s" % (index, verse["page"]))
            check(" " not in verse["text"], "%s:%s has U+0020" % (verse["sura"], verse["id"]))
            font_page, text = store[(verse["sura"], verse["id"])]
            check(font_page == verse["page"] and text.replace(" ", "\u2004") == verse["text"],
                  "%s:%s differs from the store" % (verse["sura"], verse["id"]))
            seen.append((int(verse["sura"]), int(verse["id"])))
    check(seen == sorted(seen) and len(seen) == 6236, "Quran.plist verse order or count")
    print("ok  Quran.plist: binary, 604 pages, 6236 verses in reading order, words split by U+2004, matches the store")
    return pages


def verify_surah_info(resources):
    with open(os.path.join(resources, "surahInfo.txt"), "rb") as f:
        raw = f.read()
    check(raw.startswith(b"\xff\xfe"), "surahInfo.txt has no UTF-16LE byte-order mark")
    text = raw[2:].decode("utf-16-le")
    check(text.endswith("\n") and "\r" not in text, "surahInfo.txt line ends")
    lines = [line.split("\t") for line in text[:-1].split("\n")]
    check(len(lines) == 114 and all(len(f) == 4 for f in lines), "surahInfo.txt shape")
    check(lines[0][2:] == ["1", "1"] and lines[1][2:] == ["2", "49"] and lines[113][2:] == ["604", "604"],
          "surahInfo.txt pages: %r %r %r" % (lines[0], lines[1], lines[113]))
    print("ok  surahInfo.txt: UTF-16LE with BOM, 114 lines (2: pages 2-49)")


def verify_part_starts(resources, pages):
    """The first verse of each juz and hizb; juz 2 begins on page 22 and hizb 2 on page 11."""
    page_of = {}
    for index, verses in enumerate(pages, 1):
        for verse in verses:
            page_of[(int(verse["sura"]), int(verse["id"]))] = index
    with open(os.path.join(resources, "partStarts.txt"), encoding="utf-8") as f:
        lines = [line.split("\t") for line in f.read().splitlines()]
    check(all(len(fields) == 4 for fields in lines), "partStarts.txt shape")
    starts = {"juz": [], "hizb": []}
    for kind, number, surah, ayah in lines:
        check(kind in starts and int(number) == len(starts[kind]) + 1, "partStarts.txt order: %s %s" % (kind, number))
        check((int(surah), int(ayah)) in page_of, "%s %s starts at no verse %s:%s" % (kind, number, surah, ayah))
        starts[kind].append(page_of[(int(surah), int(ayah))])
    juz, hizb = starts["juz"], starts["hizb"]
    check(len(juz) == 30 and len(hizb) == 60, "partStarts.txt has %d juz and %d hizb" % (len(juz), len(hizb)))
    check(juz == sorted(juz) and hizb == sorted(hizb), "part starts out of page order")
    check(juz[1] == 22 and hizb[1] == 11 and hizb[::2] == juz, "juz 2 on page %d, hizb 2 on page %d" % (juz[1], hizb[1]))
    print("ok  partStarts.txt: 30 juz and 60 hizb in page order, each juz starts with a hizb (juz 2: page 22)")


def verify_model(resources):
    with open(os.path.join(resources, "Kalevo.momd"), encoding="utf-8") as f:
        model = json.load(f)
    check(model["name"] == "Kalevo" and [e["name"] for e in model["entities"]] == ["Surah", "Ayah"],
          "Kalevo.momd entities")
    print("ok  Kalevo.momd: Surah, Ayah")


def cmap_names(path):
    font = TTFont(path, lazy=True)
    names = {n.nameID: str(n) for n in font["name"].names if n.nameID in (1, 3, 4, 6, 16)}
    return font.getBestCmap(), names


def verify_fonts(resources, page_font_dir, pages):
    for page in SAMPLE_PAGES:
        path = os.path.join(page_font_dir, "page_%d.ttf" % page)
        cmap, names = cmap_names(path)
        name = "AQF_P%03d_HA" % page
        check(set(names.values()) == {name} and {1, 3, 4, 6} <= set(names), "names of %s: %r" % (path, names))
        chars = {ord(c) for v in pages[page - 1] for c in v["text"]}
        missing = sorted(c for c in chars if c not in cmap)
        check(not missing, "page %d font lacks %s" % (page, ["U+%04X" % c for c in missing]))
        extra = [0x20, 0x2004, 0x06DD] + list(range(0x0660, 0x066A))
        check(all(c in cmap for c in extra), "page %d font lacks spaces, verse mark or digits" % page)
        print("ok  page_%d.ttf (%s): all %d characters of its verses mapped, %d bytes"
              % (page, name, len(chars), os.path.getsize(path)))

    with open(os.path.join(page_font_dir, "page_1.ttf"), "rb") as a, \
            open(os.path.join(resources, "AQF_P001_HA.ttf"), "rb") as b:
        check(a.read() == b.read(), "resources/AQF_P001_HA.ttf is not page 1's font")
    print("ok  AQF_P001_HA.ttf is page 1's font")

    cmap, names = cmap_names(os.path.join(resources, "noorehira.ttf"))
    check(set(names.values()) == {"noorehira"} and {1, 4, 6} <= set(names), "noorehira names: %r" % names)
    chars = {ord(c) for verses in pages for v in verses for c in v["text"]}
    missing = sorted(c for c in chars if c not in cmap)
    check(not missing, "noorehira lacks %s" % ["U+%04X" % c for c in missing])
    check(all(c in cmap for c in range(0x20, 0x7F)), "noorehira lacks basic Latin")
    print("ok  noorehira.ttf: named noorehira, maps every character of the verse text and basic Latin")

    with open(os.path.join(resources, "OFL.txt"), encoding="utf-8") as f:
        check("SIL OPEN FONT LICENSE Version 1.1" in f.read(), "OFL.txt")
    print("ok  OFL.txt")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: verify.py RESOURCES_DIR PAGE_FONT_DIR")
    resources, page_font_dir = sys.argv[1:]
    rows = verify_store(resources)
    pages = verify_page_list(resources, rows)
    verify_surah_info(resources)
    verify_part_starts(resources, pages)
    verify_model(resources)
    verify_fonts(resources, page_font_dir, pages)
    print("bundle verified")


if __name__ == "__main__":
    main()
