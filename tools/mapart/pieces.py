"""Clouds, the intro's title card, the book's parts and the map window's icons."""

import random

from svg import Svg, circle, ellipse, fmt, linear_gradient, path, polygon, rect, star_points

CLOUD_WIDTH = 375


def cloud_half(height, side, seed):
    """One half of the cloud cover: banks of scalloped cloud, the right half the left's mirror
    so the two meet without a seam."""
    rng = random.Random(seed)
    svg = Svg(CLOUD_WIDTH, height)
    body = [rect(0, 0, CLOUD_WIDTH, height, fill="#F4F8FD")]
    y = -40.0
    row = 0
    while y < height + 40:
        face = "#FFFFFF" if row % 2 == 0 else "#EEF4FB"
        shade = "#D3E2F2" if row % 2 == 0 else "#C9DAEE"
        offset = rng.uniform(0, 60)
        bumps = []
        x = -offset
        while x < CLOUD_WIDTH + 60:
            r = rng.uniform(38, 62)
            bumps.append((x, y, r))
            x += r * 1.5
        body.append(rect(0, y, CLOUD_WIDTH, 160, fill=shade))
        body += [circle(bx, by, br, fill=shade) for bx, by, br in bumps]
        body.append(rect(0, y + 8, CLOUD_WIDTH, 160, fill=face))
        body += [circle(bx, by + 8, br - 2, fill=face) for bx, by, br in bumps]
        body += [path(f"M{fmt(bx - br * 0.55)} {fmt(by - br * 0.35)} A{fmt(br * 0.7)} {fmt(br * 0.7)} 0 0 1 "
                      f"{fmt(bx + br * 0.2)} {fmt(by - br * 0.62)}", stroke="#FFFFFF", stroke_width=5,
                      stroke_linecap="round", fill="none", opacity="0.9")
                 for bx, by, br in bumps if row % 2 == 1]
        y += rng.uniform(95, 125)
        row += 1
    transform = None if side == "left" else f"translate({CLOUD_WIDTH} 0) scale(-1 1)"
    svg.add(f'<g transform="{transform}">' if transform else "<g>")
    for element in body:
        svg.add(element)
    svg.add("</g>")
    return svg.text()


def drift_puff():
    svg = Svg(220, 120)
    svg.add(ellipse(110, 82, 96, 28, fill="#D5E4F4"))
    for x, y, r in ((58, 70, 38), (100, 52, 48), (150, 62, 40), (178, 80, 26), (36, 86, 24)):
        svg.add(circle(x, y, r, fill="#FFFFFF"))
    svg.add(ellipse(110, 88, 92, 22, fill="#FFFFFF"))
    return svg.text()


def intro_banner():
    """A ribbon banner for the journey's title; the words are texts laid over it."""
    svg = Svg(640, 260)
    svg.add(path("M30 120 L100 110 L100 200 L30 210 L58 165 Z", fill="#C2473A"))
    svg.add(path("M610 120 L540 110 L540 200 L610 210 L582 165 Z", fill="#C2473A"))
    svg.add(rect(80, 60, 480, 150, rx=34, fill="#E8574A"))
    svg.add(rect(80, 52, 480, 150, rx=34, fill="#FF7A6B"))
    svg.add(rect(100, 70, 440, 114, rx=24, fill="#FFF8E8"))
    for x, y, s in ((320, 30, 26), (250, 40, 14), (390, 40, 14)):
        svg.add(polygon(star_points(x, y, s, s * 0.45), fill="#FFD54A", stroke="#E0A81E", stroke_width=3))
    svg.add(rect(140, 214, 360, 40, rx=20, fill="#F59E3B", stroke="#4A2E1A", stroke_width=3))
    return svg.text()


# ---- the book ---------------------------------------------------------------------------------


def book_closed():
    svg = Svg(84, 64)
    svg.add(rect(4, 6, 76, 56, rx=8, fill="#C2473A"))
    svg.add(rect(4, 2, 76, 56, rx=8, fill="#FF7A6B"))
    svg.add(rect(12, 2, 8, 56, fill="#E8574A"))
    svg.add(rect(34, 16, 36, 22, rx=5, fill="#FFF8E8"))
    svg.add(polygon(star_points(52, 27, 8, 3.5), fill="#FFD54A"))
    return svg.text()


def book_page(side):
    svg = Svg(56, 66)
    inner = 52 if side == "left" else 4
    outer = 4 if side == "left" else 52
    svg.add(path(f"M{inner} 62 L{inner} 10 Q28 2 {outer} 6 L{outer} 58 Q28 54 {inner} 62 Z",
                 fill="#FFFFFF", stroke="#C2473A", stroke_width=4, stroke_linejoin="round"))
    for i in range(4):
        y = 20 + i * 9
        svg.add(path(f"M{fmt(min(inner, outer) + 10)} {y} L{fmt(max(inner, outer) - 10)} {y - 2}",
                     stroke="#9BB7D6", stroke_width=3, stroke_linecap="round"))
    return svg.text()


def book_shadow():
    svg = Svg(80, 20)
    svg.add(ellipse(40, 10, 36, 8, fill="#000000", opacity="0.22"))
    return svg.text()


def sparkle():
    svg = Svg(28, 28)
    svg.add(polygon(star_points(14, 14, 13, 4, tips=4, turn=0), fill="#FFD54A", stroke="#FFFFFF", stroke_width=2))
    return svg.text()


# ---- map window icons ---------------------------------------------------------------------------


def icon_disc(svg, fill, edge):
    svg.add(circle(48, 50, 44, fill=edge))
    svg.add(circle(48, 46, 44, fill=fill))
    svg.add(circle(48, 46, 36, fill="#FFFFFF", opacity="0.25"))


def back_icon():
    svg = Svg(96, 96)
    icon_disc(svg, "#FFB347", "#D98A1E")
    svg.add(path("M56 26 L34 46 L56 66", stroke="#FFFFFF", stroke_width=11, stroke_linecap="round",
                 stroke_linejoin="round", fill="none"))
    return svg.text()


def bag_icon():
    svg = Svg(96, 96)
    icon_disc(svg, "#5DBB63", "#3E8E45")
    svg.add(path("M36 34 Q36 20 48 20 Q60 20 60 34", stroke="#7A4E2A", stroke_width=6, fill="none"))
    svg.add(rect(24, 32, 48, 40, rx=12, fill="#C98A4B"))
    svg.add(rect(24, 32, 48, 16, rx=8, fill="#B5793E"))
    svg.add(rect(43, 42, 10, 12, rx=3, fill="#FFD54A"))
    return svg.text()


def report_icon():
    svg = Svg(96, 96)
    icon_disc(svg, "#4FB3E8", "#2F86B8")
    svg.add(rect(24, 22, 48, 54, rx=8, fill="#FFFFFF"))
    for i, h in enumerate((14, 24, 34)):
        svg.add(rect(32 + i * 12, 66 - h, 8, h, rx=3, fill=["#FF7A6B", "#FFB347", "#5DBB63"][i]))
    svg.add(polygon(star_points(60, 30, 7, 3), fill="#FFD54A"))
    return svg.text()


def course_icon():
    svg = Svg(96, 96)
    icon_disc(svg, "#A07BE0", "#7552B8")
    svg.add(path("M20 34 L48 40 L76 34 L76 70 L48 76 L20 70 Z", fill="#FFFFFF"))
    svg.add(path("M48 40 L48 76", stroke="#A07BE0", stroke_width=4))
    svg.add(polygon([(48, 16), (74, 26), (48, 36), (22, 26)], fill="#4A3A6A"))
    svg.add(path("M70 27 L70 40", stroke="#FFD54A", stroke_width=4, stroke_linecap="round"))
    return svg.text()


def lock_mark():
    svg = Svg(44, 50)
    svg.add(path("M12 24 V16 A10 10 0 0 1 32 16 V24", stroke="#FFFFFF", stroke_width=11, fill="none"))
    svg.add(path("M12 24 V16 A10 10 0 0 1 32 16 V24", stroke="#6B7688", stroke_width=5, fill="none"))
    svg.add(rect(2, 20, 40, 29, rx=8, fill="#FFFFFF"))
    svg.add(rect(5, 23, 34, 23, rx=6, fill="#F2B43A", stroke="#B9801A", stroke_width=2.5))
    svg.add(circle(22, 32, 4, fill="#6B4A14"))
    svg.add(rect(20.5, 33, 3, 7, rx=1.5, fill="#6B4A14"))
    return svg.text()


def all_pieces():
    pieces = {f"Prefabs/Textures/Maps/yun_{side}_{height}": cloud_half(height, side, height)
              for height in (1000, 1200, 1400) for side in ("left", "right")}
    pieces.update({
        "Prefabs/Textures/Maps/yun_puff": drift_puff(),
        "Prefabs/Textures/MapIntro/cloud_left": cloud_half(1334, "left", 1334),
        "Prefabs/Textures/MapIntro/cloud_right": cloud_half(1334, "right", 1334),
        "Prefabs/Textures/MapIntro/banner": intro_banner(),
        "Prefabs/Animation/Parts/book_closed": book_closed(),
        "Prefabs/Animation/Parts/book_page_left": book_page("left"),
        "Prefabs/Animation/Parts/book_page_right": book_page("right"),
        "Prefabs/Animation/Parts/book_shadow": book_shadow(),
        "Prefabs/Animation/Parts/sparkle": sparkle(),
        "Prefabs/Textures/MainMap/back": back_icon(),
        "Prefabs/Textures/MainMap/bag": bag_icon(),
        "Prefabs/Textures/MainMap/report": report_icon(),
        "Prefabs/Textures/MainMap/course": course_icon(),
        "Prefabs/Textures/MainMap/lock": lock_mark(),
    })
    return pieces
