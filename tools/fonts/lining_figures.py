#!/usr/bin/env python3
"""Gives Cormorant Garamond lining figures by default.

The face draws old-style figures ("10" reads as "IO") and keeps its lining ones
behind the OpenType feature `lnum`, which Qt 6.4's Text cannot switch on. This
points the character map of the digits (and of every other character `lnum`
changes) at the lining glyphs, in place. Run once by hand after taking a new copy
of the font (Debian package python3-fonttools):

    tools/fonts/lining_figures.py assets/fonts/CormorantGaramond_*.ttf

Running it again changes nothing.
"""
import sys

from fontTools.ttLib import TTFont


def lining_map(font):
    gsub = font["GSUB"].table
    out = {}
    for record in gsub.FeatureList.FeatureRecord:
        if record.FeatureTag != "lnum":
            continue
        for index in record.Feature.LookupListIndex:
            for sub in gsub.LookupList.Lookup[index].SubTable:
                out.update(getattr(sub, "mapping", {}) or {})
    return out


def main(paths):
    for path in paths:
        font = TTFont(path)
        lining = lining_map(font)
        changed = 0
        for table in font["cmap"].tables:
            if not table.isUnicode():
                continue
            for code, glyph in list(table.cmap.items()):
                if glyph in lining:
                    table.cmap[code] = lining[glyph]
                    changed += 1
        font.save(path)
        print(f"{path}: {changed} character map entries now point at lining glyphs")


if __name__ == "__main__":
    main(sys.argv[1:])
