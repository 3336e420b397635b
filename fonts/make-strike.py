#!/usr/bin/python3
"""Makes one font file of one bitmap strike of a TrueType bitmap face, regular or bold.

    make-strike.py SOURCE.ttf PIXELS regular|bold OUTPUT.ttf

Qt registers a single strike of a bitmap face that holds several, so each strike the window uses
gets a file of its own. The face has no bold of its own; the bold file is made the way a desktop
emboldens a bitmap face: each glyph's ink is drawn again one pixel to its right and its advance
grows by one pixel. The glyph outlines go, so that no font engine mistakes the face for one that
scales. The file's name records say that it was derived, and how.
"""

import sys

from fontTools.ttLib import TTFont

# The date this program was last changed in what it writes: the derived files say when they were
# changed, and every build writes the same bytes.
CHANGED = "2026-12-26"


def fail(message):
    sys.exit(f"make-strike.py: {message}")


def embolden_image(data, width, height):
    """The bit-aligned image of a glyph of `width` by `height` pixels (rows one after the other,
    the left pixel first, no padding between rows), each pixel drawn again one to its right: an
    image one pixel wider."""
    bits = int.from_bytes(data, "big")
    total = len(data) * 8
    wider = width + 1
    out = 0
    for row in range(height):
        line = (bits >> (total - (row + 1) * width)) & ((1 << width) - 1)
        out = (out << wider) | (line << 1) | line
    size = (wider * height + 7) // 8
    return (out << (size * 8 - wider * height)).to_bytes(size, "big")


def embolden(strike, glyphs):
    """Widens every glyph of one strike by one pixel, its advance too."""
    done = set()
    for table in strike.indexSubTables:
        if (table.indexFormat, table.imageFormat) == (1, 2):
            # Each glyph carries its own metrics.
            for name in table.names:
                glyph = glyphs[name]
                if id(glyph) in done:
                    continue
                done.add(id(glyph))
                m = glyph.metrics
                if m.width and m.height:
                    glyph.imageData = embolden_image(glyph.imageData, m.width, m.height)
                    m.width += 1
                m.Advance += 1
        elif (table.indexFormat, table.imageFormat) == (2, 5):
            # One set of metrics for the whole range, in the index.
            m = table.metrics
            if m.width and m.height:
                for name in table.names:
                    glyph = glyphs[name]
                    glyph.imageData = embolden_image(glyph.imageData, m.width, m.height)
                m.width += 1
            m.horiAdvance += 1
            table.imageSize = (m.width * m.height + 7) // 8
        else:
            fail(f"index format {table.indexFormat} with image format {table.imageFormat} "
                 "is not handled")


def advance(strike, glyphs, name):
    """A glyph's advance in pixels in the strike; None where the strike has no bitmap of it."""
    for table in strike.indexSubTables:
        if name in table.names:
            if table.indexFormat == 2:
                return table.metrics.horiAdvance
            return glyphs[name].metrics.Advance
    return None


def rename(font, bold, pixels):
    style = "Bold" if bold else "Regular"
    names = font["name"]
    family = names.getDebugName(1)
    postscript = family.replace(" ", "") + "-" + style
    how = f"the {pixels}-pixel strike alone"
    if bold:
        how += ", emboldened: each glyph's ink drawn again one pixel to its right and its " \
               "advance one pixel wider"
    notice = (f"Changed on {CHANGED} from {family} of Wine (ms_sans_serif.ttf): {how}. "
              "The glyph outlines and the scaling table were removed, and the embedding flag "
              "set to installable, as the licence allows.")
    records = {
        2: style,
        3: f"{family} {style} {pixels}px",
        4: family if not bold else f"{family} {style}",
        6: postscript,
        10: notice,
        16: family,
        17: style,
    }
    for name_id, text in records.items():
        names.removeNames(nameID=name_id)
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)


def main(argv):
    if len(argv) != 5 or not argv[2].isdigit() or argv[3] not in ("regular", "bold"):
        sys.exit(__doc__)
    source, pixels, bold, output = argv[1], int(argv[2]), argv[3] == "bold", argv[4]
    try:
        font = TTFont(source, recalcTimestamp=False)
        locator, data = font["EBLC"], font["EBDT"]
    except (OSError, KeyError) as error:
        fail(f"{source}: {error}")

    chosen = [i for i, s in enumerate(locator.strikes) if s.bitmapSizeTable.ppemY == pixels]
    if not chosen:
        sizes = ", ".join(str(s.bitmapSizeTable.ppemY) for s in locator.strikes)
        fail(f"{source} has no strike of {pixels} pixels (it has {sizes})")
    strike, glyphs = locator.strikes[chosen[0]], data.strikeData[chosen[0]]
    locator.strikes, data.strikeData = [strike], [glyphs]
    for tag in ("EBSC", "glyf", "loca", "FFTM"):
        if tag in font:
            del font[tag]

    # The face's licence, the LGPL, sets no bounds on embedding it; the flag that the face was
    # made with ("editable embedding only") says otherwise.
    font["OS/2"].fsType = 0
    if bold:
        if strike.bitmapSizeTable.bitDepth != 1:
            fail(f"{source}: only one bit per pixel is handled")
        embolden(strike, glyphs)
        os2 = font["OS/2"]
        os2.usWeightClass = 700
        os2.fsSelection = (os2.fsSelection & ~0x0041) | 0x0020  # bold, not regular or italic
        font["head"].macStyle = (font["head"].macStyle & ~0x0002) | 0x0001
    # The advances in font units, as this strike has them, for whoever reads them there.
    units = font["head"].unitsPerEm
    metrics = font["hmtx"].metrics
    for name in list(metrics):
        pixels_wide = advance(strike, glyphs, name)
        if pixels_wide is not None:
            metrics[name] = (round(pixels_wide * units / pixels), 0)
    font["hhea"].advanceWidthMax = max(width for width, _ in metrics.values())
    rename(font, bold, pixels)
    try:
        font.save(output)
    except OSError as error:
        fail(f"{output}: {error}")


if __name__ == "__main__":
    main(sys.argv)
