"""Writes the reader's data files from the JSON that extract.mjs prints.

    node extract.mjs | python3 write_bundle.py RESOURCES_DIR

Writes QuranAyah.sqlite (+ -shm, -wal), Kalevo.momd, Quran.plist,
surahInfo.txt and partStarts.txt. Every file is first built in a temporary
folder and then moved into place, so an interrupted run leaves the old bundle
intact.
"""

import json
import os
import plistlib
import shutil
import sqlite3
import sys
import tempfile

PAGE_COUNT = 604
VERSE_COUNT = 6236
SURAH_COUNT = 114
JUZ_COUNT = 30
HIZB_COUNT = 60
WORD_SEPARATOR = "\u2004"  # THREE-PER-EM SPACE between words in Quran.plist
DB_NAME = "QuranAyah.sqlite"
DB_FILES = (DB_NAME, DB_NAME + "-shm", DB_NAME + "-wal")

SCHEMA = """
CREATE TABLE Surah (pk INTEGER PRIMARY KEY, iD TEXT NOT NULL, name TEXT NOT NULL);
CREATE TABLE Ayah (pk INTEGER PRIMARY KEY, iD TEXT NOT NULL, ayahSurahNumber INTEGER NOT NULL,
                   page TEXT NOT NULL, fontPage TEXT NOT NULL, text TEXT NOT NULL,
                   surah INTEGER NOT NULL REFERENCES Surah(pk));
CREATE INDEX Ayah_surah_page ON Ayah(surah, page);
"""

MODEL = {
    "name": "Kalevo",
    "version": 1,
    "entities": [
        {
            "name": "Surah",
            "table": "Surah",
            "primaryKey": "pk",
            "attributes": [
                {"name": "iD", "type": "string"},
                {"name": "name", "type": "string"},
            ],
            "relationships": [
                {"name": "ayahList", "destination": "Ayah", "toMany": True, "column": "surah"},
            ],
        },
        {
            "name": "Ayah",
            "table": "Ayah",
            "primaryKey": "pk",
            "attributes": [
                {"name": "iD", "type": "string"},
                {"name": "ayahSurahNumber", "type": "integer"},
                {"name": "page", "type": "string"},
                {"name": "fontPage", "type": "string"},
                {"name": "text", "type": "string"},
            ],
            "relationships": [
                {"name": "surah", "destination": "Surah", "toMany": False, "column": "surah"},
            ],
        },
    ],
}


def fail(message):
    sys.exit("write_bundle: " + message)


def check_input(data):
    surahs = data.get("surahs")
    if data.get("pageCount") != PAGE_COUNT or not isinstance(surahs, list) or len(surahs) != SURAH_COUNT:
        fail("input is not a 114-surah, 604-page document")
    count = 0
    last_page = 1
    for number, surah in enumerate(surahs, 1):
        if surah["number"] != number or not surah["name"] or not surah["verses"]:
            fail("surah %d is malformed" % number)
        for index, verse in enumerate(surah["verses"], 1):
            if verse["id"] != index:
                fail("surah %d: verse %d out of order" % (number, index))
            if not (last_page <= verse["page"] <= PAGE_COUNT):
                fail("surah %d:%d: page %r out of order" % (number, index, verse["page"]))
            last_page = verse["page"]
            if verse["text"] != verse["text"].strip() or "  " in verse["text"]:
                fail("surah %d:%d: stray spaces in the text" % (number, index))
            count += 1
    if count != VERSE_COUNT:
        fail("found %d verses, expected %d" % (count, VERSE_COUNT))
    if surahs[0]["verses"][0]["page"] != 1 or surahs[-1]["verses"][-1]["page"] != PAGE_COUNT:
        fail("verses do not span pages 1-%d" % PAGE_COUNT)
    for kind, count in (("juz", JUZ_COUNT), ("hizb", HIZB_COUNT)):
        starts = data.get(kind + "Starts")
        if not isinstance(starts, list) or len(starts) != count:
            fail("input has no list of the %d %s starts" % (count, kind))
        previous = (0, 0)
        for number, start in enumerate(starts, 1):
            at = (start.get("surah"), start.get("ayah"))
            if not all(isinstance(n, int) for n in at) or not (
                    1 <= at[0] <= SURAH_COUNT and 1 <= at[1] <= len(surahs[at[0] - 1]["verses"])):
                fail("%s %d starts at no verse: %r" % (kind, number, at))
            if at <= previous:
                fail("%s %d does not start after %s %d" % (kind, number, kind, number - 1))
            previous = at
        if starts[0] != {"surah": 1, "ayah": 1}:
            fail("%s 1 does not start at 1:1" % kind)


def ayah_rows(surahs):
    """(iD, ayahSurahNumber, page, fontPage, text, surah) in reading order.

    "page" is the chunk: the printed page counted from the surah's first page.
    Surah 2 also gets record 0, the basmala line that opens it (surah 1 counts
    the basmala as its verse 1; surah 9 has none; the others print it as a
    heading, not as a record).
    """
    for surah in surahs:
        number = surah["number"]
        first_page = surah["verses"][0]["page"]
        if number == 2:
            basmala = surahs[0]["verses"][0]["text"]
            yield ("0", 2, "0", str(first_page), basmala, 2)
        for verse in surah["verses"]:
            yield (str(verse["id"]), number, str(verse["page"] - first_page),
                   str(verse["page"]), verse["text"], number)


def write_store(surahs, work):
    path = os.path.join(work, DB_NAME)
    con = sqlite3.connect(path, isolation_level=None)
    try:
        con.executescript(SCHEMA)
        con.execute("BEGIN")
        con.executemany("INSERT INTO Surah (pk, iD, name) VALUES (?, ?, ?)",
                        ((s["number"], str(s["number"]), s["name"]) for s in surahs))
        con.executemany("INSERT INTO Ayah (iD, ayahSurahNumber, page, fontPage, text, surah)"
                        " VALUES (?, ?, ?, ?, ?, ?)", ayah_rows(surahs))
        con.execute("COMMIT")
        con.execute("VACUUM")
        mode = con.execute("PRAGMA journal_mode=WAL").fetchone()[0]
        if mode != "wal":
            fail("could not switch the store to WAL (got %r)" % mode)
        con.execute("SELECT count(*) FROM Ayah").fetchone()
        # Nothing has been written since the switch, so the log is normally
        # empty already. A TRUNCATE checkpoint would empty it too, but it
        # also puts a random salt into the -shm file; skipping it when there
        # is nothing to checkpoint keeps the shipped files reproducible.
        if os.path.getsize(path + "-wal") > 0:
            busy, _, _ = con.execute("PRAGMA wal_checkpoint(TRUNCATE)").fetchone()
            if busy or os.path.getsize(path + "-wal") > 0:
                fail("WAL checkpoint did not complete")
        # The -wal and -shm files only exist while a connection is open, and
        # the reader expects all three, so they are copied now.
        shipped = os.path.join(work, "ship")
        os.mkdir(shipped)
        for name in DB_FILES:
            shutil.copyfile(os.path.join(work, name), os.path.join(shipped, name))
    finally:
        con.close()
    return [os.path.join(shipped, name) for name in DB_FILES]


def page_list(surahs):
    pages = [[] for _ in range(PAGE_COUNT)]
    for surah in surahs:
        for verse in surah["verses"]:
            pages[verse["page"] - 1].append({
                "sura": str(surah["number"]),
                "id": str(verse["id"]),
                "page": str(verse["page"]),
                "text": verse["text"].replace(" ", WORD_SEPARATOR),
            })
    for index, verses in enumerate(pages, 1):
        if not verses:
            fail("page %d has no verses" % index)
    return pages


def surah_info(surahs):
    lines = []
    for surah in surahs:
        lines.append("%d\t%s\t%d\t%d\n" % (surah["number"], surah["name"],
                                           surah["verses"][0]["page"], surah["verses"][-1]["page"]))
    return ("\ufeff" + "".join(lines)).encode("utf-16-le")


def part_starts(data):
    """One line per juz and per hizb: kind, number, surah and verse of its first verse."""
    lines = []
    for kind in ("juz", "hizb"):
        for number, start in enumerate(data[kind + "Starts"], 1):
            lines.append("%s\t%d\t%d\t%d\n" % (kind, number, start["surah"], start["ayah"]))
    return "".join(lines).encode("utf-8")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: write_bundle.py RESOURCES_DIR < extracted.json")
    out_dir = sys.argv[1]
    if not os.path.isdir(out_dir):
        fail("no such folder: %s" % out_dir)
    try:
        data = json.load(sys.stdin)
    except json.JSONDecodeError as e:
        fail("input is not JSON: %s" % e)
    check_input(data)
    surahs = data["surahs"]

    with tempfile.TemporaryDirectory(prefix=".bundle-", dir=out_dir) as work:
        outputs = {}
        for path in write_store(surahs, work):
            outputs[os.path.basename(path)] = path

        model = os.path.join(work, "Kalevo.momd")
        with open(model, "w", encoding="utf-8") as f:
            json.dump(MODEL, f, indent=2, ensure_ascii=False)
            f.write("\n")
        outputs["Kalevo.momd"] = model

        plist = os.path.join(work, "Quran.plist")
        with open(plist, "wb") as f:
            plistlib.dump({"Ayat": page_list(surahs)}, f, fmt=plistlib.FMT_BINARY, sort_keys=True)
        outputs["Quran.plist"] = plist

        info = os.path.join(work, "surahInfo.txt")
        with open(info, "wb") as f:
            f.write(surah_info(surahs))
        outputs["surahInfo.txt"] = info

        parts = os.path.join(work, "partStarts.txt")
        with open(parts, "wb") as f:
            f.write(part_starts(data))
        outputs["partStarts.txt"] = parts

        for name, path in outputs.items():
            os.chmod(path, 0o644)
            os.replace(path, os.path.join(out_dir, name))
    for name in sorted(outputs):
        print("wrote %s (%d bytes)" % (name, os.path.getsize(os.path.join(out_dir, name))))


if __name__ == "__main__":
    main()
