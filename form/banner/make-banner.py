#!/usr/bin/env python3
"""Draws the form's banner, banner.png: 714x110 pixels, 24-bit colour, with ImageMagick.

Run it from anywhere; it writes next to itself. The picture is deterministic (no date chunks),
so re-running it leaves the committed file unchanged.
"""

import math
import pathlib
import random
import subprocess

WIDTH, HEIGHT = 714, 110
HERE = pathlib.Path(__file__).resolve().parent
FONTS = pathlib.Path("/usr/share/fonts/truetype/paratype")
BOLD = FONTS / "PTS75F.ttf"
REGULAR = FONTS / "PTS55F.ttf"

TITLE = "Фестиваль творческих работ учащихся"
SUBTITLE = "Электронный паспорт работы"

# One colour for each of the festival's sections, for the ribbon of dots at the bottom.
SECTION_COLOURS = ["#ff6b6b", "#ffa94d", "#ffd43b", "#69db7c", "#4dabf7", "#9775fa", "#f783ac",
                   "#e9ecef"]


def star(cx, cy, outer, inner, turn=-math.pi / 2):
    points = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = turn + i * math.pi / 5
        points.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return "polygon " + " ".join(points)


def main():
    rng = random.Random(1994)
    draw = []

    # Soft light circles scattered over the sky.
    for _ in range(26):
        x, y = rng.uniform(0, WIDTH), rng.uniform(-10, HEIGHT + 10)
        r = rng.uniform(6, 34)
        draw += ["-fill", f"rgba(255,255,255,{rng.uniform(0.04, 0.10):.2f})", "-draw",
                 f"circle {x:.1f},{y:.1f} {x + r:.1f},{y:.1f}"]

    # Small twinkling stars.
    for _ in range(40):
        x, y = rng.uniform(150, WIDTH - 10), rng.uniform(4, HEIGHT - 22)
        s = rng.uniform(1.5, 3.5)
        draw += ["-fill", f"rgba(255,255,220,{rng.uniform(0.45, 0.9):.2f})", "-draw",
                 star(x, y, s, s * 0.45)]

    # The emblem: a large golden star in a ring on the left.
    draw += ["-fill", "none", "-stroke", "rgba(255,224,130,0.85)", "-strokewidth", "3",
             "-draw", "circle 74,55 74,13",
             "-stroke", "rgba(255,255,255,0.35)", "-strokewidth", "1",
             "-draw", "circle 74,55 74,7",
             "-stroke", "#b8860b", "-strokewidth", "1.5", "-fill", "#ffd43b",
             "-draw", star(74, 57, 34, 14),
             "-stroke", "none", "-fill", "rgba(255,255,255,0.55)",
             "-draw", star(74, 57, 12, 5)]

    # A ribbon of coloured dots, one per festival section.
    for i, colour in enumerate(SECTION_COLOURS):
        x = 160 + i * 22
        draw += ["-fill", colour, "-stroke", "rgba(0,0,0,0.25)", "-strokewidth", "1",
                 "-draw", f"circle {x},93 {x + 6},93"]
    draw += ["-stroke", "rgba(255,255,255,0.5)", "-strokewidth", "1",
             "-draw", f"line {160 + 8 * 22},93 {WIDTH - 20},93", "-stroke", "none"]

    # The titles, with a faint shadow so they stand off the gradient.
    text = []
    for dx, fill in ((2, "rgba(20,10,60,0.55)"), (0, "#ffffff")):
        text += ["-font", str(BOLD), "-pointsize", "21", "-fill", fill,
                 "-annotate", f"+{150 + dx}+{46 + dx}", TITLE]
    for dx, fill in ((1, "rgba(20,10,60,0.55)"), (0, "#ffe8a3")):
        text += ["-font", str(REGULAR), "-pointsize", "14", "-fill", fill,
                 "-annotate", f"+{152 + dx}+{72 + dx}", SUBTITLE]

    output = HERE / "banner.png"
    subprocess.run(
        ["convert", "-size", f"{WIDTH}x{HEIGHT}", "-define", "gradient:angle=100",
         "gradient:#1c3f94-#6a2c91", "-density", "96", "-units", "PixelsPerInch",
         *draw, "-stroke", "none", *text,
         "-alpha", "off", "-type", "TrueColor", "-depth", "8", "-strip",
         "-define", "png:exclude-chunks=date,time", f"PNG24:{output}"],
        check=True)
    print(f"wrote {output}")


if __name__ == "__main__":
    main()
