"""Writes OFL.txt, the licence that must travel with the Amiri-based fonts.

    python3 copy_licence.py DEBIAN_COPYRIGHT_FILE FONT_TTF OUT_TXT

The licence text is taken from the "License: OFL" paragraph of the Debian
package's copyright file, the copyright notice from the font itself.
"""

import os
import sys
import tempfile

from fontTools.ttLib import TTFont


def licence_body(copyright_text):
    lines = copyright_text.splitlines()
    # "License: OFL" also appears as a field of the Files paragraphs; the
    # stand-alone one is followed by the indented licence text.
    starts = [i + 1 for i, line in enumerate(lines[:-1])
              if line.strip() == "License: OFL" and lines[i + 1].startswith(" ")]
    if not starts:
        raise ValueError("no stand-alone \"License: OFL\" paragraph")
    start = starts[0]
    body = []
    for line in lines[start:]:
        if not line.startswith(" "):
            break
        line = line[1:].rstrip()
        body.append("" if line == "." else line)
    if not any("SIL OPEN FONT LICENSE Version 1.1" in line for line in body):
        raise ValueError("the OFL paragraph does not hold the OFL 1.1 text")
    return "\n".join(body).strip("\n") + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: copy_licence.py DEBIAN_COPYRIGHT_FILE FONT_TTF OUT_TXT")
    copyright_path, font_path, target = sys.argv[1:]
    try:
        with open(copyright_path, encoding="utf-8") as f:
            body = licence_body(f.read())
        notice = TTFont(font_path, lazy=True)["name"].getDebugName(0)
    except (OSError, ValueError) as e:
        sys.exit("copy_licence: %s" % e)
    if not notice:
        sys.exit("copy_licence: %s has no copyright notice" % font_path)
    text = (
        "The fonts noorehira.ttf and AQF_P*_HA.ttf are modified versions (subsets,\n"
        "renamed) of the Amiri and Amiri Quran fonts.\n"
        "\n"
        + notice + "\n"
        "\n"
        "This Font Software is licensed under the SIL Open Font License, Version 1.1.\n"
        "This license is copied below.\n"
        "\n"
        + body
    )
    fd, tmp = tempfile.mkstemp(prefix=".tmp-", suffix=".txt", dir=os.path.dirname(target) or ".")
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(tmp, 0o644)
    os.replace(tmp, target)
    print("wrote %s (%d bytes)" % (os.path.basename(target), len(text.encode("utf-8"))))


if __name__ == "__main__":
    main()
