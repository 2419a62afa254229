"""Level button pictures: a round badge per level in its map's colours, with room for the number.

"btnN" is a level that was read (bright ring, golden rim); "unbtnN" one not read yet (muted
grey-blue). The number, the padlock and the flag are separate pieces laid over the badge.
"""

import math

from layout import THEME_OF_LEVEL
from svg import Svg, circle, ellipse, fmt, path, polygon, rect, star_points

SIZE = 140
CENTRE = SIZE / 2

# (ring, ring edge) for a read level, per theme.
RINGS = {
    "forest": ("#5DBB63", "#3E8E45"),
    "valley": ("#4FB3E8", "#2F86B8"),
    "desert": ("#F3A03B", "#C27420"),
    "castle": ("#A07BE0", "#7552B8"),
    "snow": ("#36B5B0", "#238783"),
    "lighthouse": ("#EF6B5B", "#C2473A"),
}
UNREAD_RING = ("#B4BCC8", "#8A94A3")
READ_FACE = "#FFF8EC"
COCOA = "#4A2E1A"
UNREAD_FACE = "#EEF0F3"


def motif(theme, x, y, fill):
    """The theme's small sign at the top of the ring."""
    if theme == "forest":
        return path(f"M{fmt(x - 9)} {fmt(y + 4)} Q{fmt(x - 6)} {fmt(y - 8)} {fmt(x + 9)} {fmt(y - 5)} "
                    f"Q{fmt(x + 6)} {fmt(y + 8)} {fmt(x - 9)} {fmt(y + 4)} Z", fill=fill)
    if theme == "valley":
        return path(f"M{fmt(x)} {fmt(y - 9)} Q{fmt(x + 8)} {fmt(y + 2)} {fmt(x)} {fmt(y + 8)} "
                    f"Q{fmt(x - 8)} {fmt(y + 2)} {fmt(x)} {fmt(y - 9)} Z", fill=fill)
    if theme == "desert":
        return polygon(star_points(x, y, 9, 4), fill=fill)
    if theme == "castle":
        return circle(x - 5, y + 2, 5, fill=fill) + circle(x + 4, y, 6.5, fill=fill) + circle(x + 1, y + 4, 5, fill=fill)
    if theme == "snow":
        arms = "".join(
            f"M{fmt(x)} {fmt(y)} L{fmt(x + 9 * math.cos(a))} {fmt(y + 9 * math.sin(a))} "
            for a in [i * math.pi / 3 for i in range(6)]
        )
        return path(arms, stroke=fill, stroke_width=3, stroke_linecap="round", fill="none")
    return path(f"M{fmt(x - 10)} {fmt(y + 2)} q5 -7 10 0 t10 0", stroke=fill, stroke_width=3.5,
                stroke_linecap="round", fill="none")


def badge(theme, read):
    ring, edge = RINGS[theme] if read else UNREAD_RING
    face = READ_FACE if read else UNREAD_FACE
    svg = Svg(SIZE, SIZE)
    svg.add(ellipse(CENTRE, CENTRE + 56, 50, 10, fill="#000000", opacity="0.18"))
    if read:
        svg.add(circle(CENTRE, CENTRE, 64, fill="#FFC83D", stroke=COCOA, stroke_width=4))
    else:
        svg.add(circle(CENTRE, CENTRE + 1, 62, fill=edge, stroke="#6E7684", stroke_width=4))
    svg.add(circle(CENTRE, CENTRE + 3, 58, fill=edge))
    svg.add(circle(CENTRE, CENTRE, 57, fill=ring))
    svg.add(circle(CENTRE, CENTRE + 2, 44, fill=edge, opacity="0.6"))
    svg.add(circle(CENTRE, CENTRE, 43, fill=face))
    svg.add(path(f"M{fmt(CENTRE - 44)} {fmt(CENTRE - 22)} A52 52 0 0 1 {fmt(CENTRE + 6)} {fmt(CENTRE - 54)}",
                 stroke="#FFFFFF", stroke_width=6, stroke_linecap="round", fill="none",
                 opacity="0.6" if read else "0.4"))
    svg.add(motif(theme, CENTRE, CENTRE - 52, "#FFFFFF" if read else "#E4E8EE"))
    return svg.text()


def all_buttons():
    pictures = {}
    for level, theme in sorted(THEME_OF_LEVEL.items()):
        pictures[f"btn{level}"] = badge(theme, read=True)
        pictures[f"unbtn{level}"] = badge(theme, read=False)
    return pictures


def padlock():
    svg = Svg(72, 80)
    shackle = "M22 38 V28 A14 14 0 0 1 50 28 V38"
    svg.add(path(shackle, stroke=COCOA, stroke_width=14, fill="none", stroke_linecap="round"))
    svg.add(path(shackle, stroke="#AEB6C2", stroke_width=6, fill="none", stroke_linecap="round"))
    svg.add(rect(10, 34, 52, 38, rx=10, fill="#FFC83D", stroke=COCOA, stroke_width=4))
    svg.add(rect(16, 40, 18, 8, rx=4, fill="#FFE9A8"))
    svg.add(circle(36, 50, 5, fill=COCOA))
    svg.add(rect(34, 51, 4, 11, rx=2, fill=COCOA))
    return svg.text()


def flag():
    svg = Svg(72, 84)
    svg.add(rect(12, 12, 8, 64, rx=4, fill="#7A4E2D", stroke=COCOA, stroke_width=3))
    svg.add(path("M20 16 L62 30 L20 46 Z", fill="#E8483C", stroke=COCOA, stroke_width=4, stroke_linejoin="round"))
    svg.add(polygon(star_points(33, 31, 8, 3.5), fill="#FFC83D"))
    svg.add(circle(16, 11, 6, fill="#FFC83D", stroke=COCOA, stroke_width=3))
    return svg.text()
