"""The six illustrated maps: a background, scenery kept off the road, the road and its stops."""

import math
import random

from layout import BENDS, GOAL, MAPS, WIDTH
from svg import (
    Svg,
    circle,
    ellipse,
    group,
    linear_gradient,
    path,
    polygon,
    puff_cloud,
    radial_gradient,
    rect,
    sample_smooth,
    smooth_path,
    star_points,
    fmt,
)

# Background colours where two maps meet, bottom of map 1 to top of map 6.
SEAMS = ["#C9E9A6", "#B6E08E", "#EBD99A", "#3F3F86", "#BFE4FB", "#E4F2FF", "#FFE7A8"]

# (edge, surface, centre dashes) of the road per theme.
ROADS = {
    "forest": ("#A8733C", "#EBC98C", "#FFF3D6"),
    "valley": ("#9A7A4A", "#F0DDAF", "#FFFFFF"),
    "desert": ("#B07A3A", "#F8E3B0", "#FFFFFF"),
    "castle": ("#D29B2E", "#FFE69A", "#FFFFFF"),
    "snow": ("#7E9CC0", "#D5E6F7", "#FFFFFF"),
    "lighthouse": ("#8A5A2B", "#DDAA6C", "#F7E1BE"),
}


class Scene:
    """A map being drawn: keeps scenery off the road and its stops."""

    def __init__(self, theme, height, road, slots, seed):
        self.theme = theme
        self.height = height
        self.road = road
        self.road_samples = sample_smooth(road)
        self.slots = slots
        self.rng = random.Random(seed)
        self.taken = []
        # (top, bottom) in picture y of the water the road crosses on a bridge, if any.
        self.bridge_over = None

    def up(self, y):
        return self.height - y

    def is_free(self, x, y, radius):
        clear_of_road = all(math.dist((x, y), p) > radius + 40 for p in self.road_samples)
        clear_of_slots = all(math.dist((x, y), (sx, sy)) > radius + 95 for sx, sy in self.slots)
        clear_of_others = all(math.dist((x, y), (tx, ty)) > radius + tr for tx, ty, tr in self.taken)
        return clear_of_road and clear_of_slots and clear_of_others

    def scatter(self, count, radius, draw, y_range=None, x_range=(20, WIDTH - 20), tries=400):
        low, high = y_range or (20, self.height - 20)
        placed = []
        for _ in range(tries):
            if len(placed) == count:
                break
            x = self.rng.uniform(*x_range)
            y = self.rng.uniform(low, high)
            if self.is_free(x, y, radius):
                self.taken.append((x, y, radius))
                placed.append(draw(x, y))
        return placed

    def claim(self, x, y, radius):
        self.taken.append((x, y, radius))


# ---- scenery pieces -----------------------------------------------------------------------------


def round_tree(x, y, s, leaf="#5DAF4E", light="#86CB62", trunk="#8A5A2E"):
    return "".join(
        [
            ellipse(x, y + 4, 34 * s, 10 * s, fill="#000000", opacity="0.12"),
            rect(x - 7 * s, y - 40 * s, 14 * s, 44 * s, rx=5 * s, fill=trunk),
            circle(x - 20 * s, y - 52 * s, 26 * s, fill=leaf),
            circle(x + 20 * s, y - 54 * s, 26 * s, fill=leaf),
            circle(x, y - 78 * s, 32 * s, fill=leaf),
            circle(x - 8 * s, y - 86 * s, 14 * s, fill=light),
            circle(x + 18 * s, y - 62 * s, 9 * s, fill=light),
        ]
    )


def pine(x, y, s, leaf="#3E8E5A", snow=None, trunk="#7A4E2A"):
    tiers = []
    for i, (w, top) in enumerate([(40, 40), (32, 70), (22, 96)]):
        base = y - 12 * s - i * 26 * s
        tiers.append(
            polygon([(x - w * s, base), (x + w * s, base), (x, base - top * s + i * 12 * s)], fill=leaf)
        )
        if snow:
            tip = base - top * s + i * 12 * s
            tiers.append(
                polygon(
                    [(x - w * s * 0.45, tip + (base - tip) * 0.45), (x + w * s * 0.45, tip + (base - tip) * 0.45), (x, tip)],
                    fill=snow,
                )
            )
    return "".join(
        [ellipse(x, y + 2, 30 * s, 8 * s, fill="#000000", opacity="0.12"),
         rect(x - 6 * s, y - 16 * s, 12 * s, 18 * s, rx=3 * s, fill=trunk)] + tiers
    )


def bush(x, y, s, fill="#6BBE55", light="#8FD86E"):
    return "".join(
        [
            circle(x - 16 * s, y - 10 * s, 16 * s, fill=fill),
            circle(x + 14 * s, y - 10 * s, 15 * s, fill=fill),
            circle(x, y - 20 * s, 18 * s, fill=fill),
            circle(x - 5 * s, y - 26 * s, 7 * s, fill=light),
        ]
    )


def flower(x, y, s, petal="#FF8FB1", heart="#FFD54A"):
    petals = [
        circle(x + 7 * s * math.cos(a), y + 7 * s * math.sin(a), 5 * s, fill=petal)
        for a in [i * 2 * math.pi / 5 for i in range(5)]
    ]
    return path(f"M{fmt(x)} {fmt(y)} L{fmt(x)} {fmt(y + 16 * s)}", stroke="#4E9A3E", stroke_width=2.5 * s) + "".join(
        petals
    ) + circle(x, y, 4 * s, fill=heart)


def mushroom(x, y, s):
    return "".join(
        [
            rect(x - 7 * s, y - 18 * s, 14 * s, 20 * s, rx=5 * s, fill="#FFF3DD"),
            path(
                f"M{fmt(x - 22 * s)} {fmt(y - 16 * s)} Q{fmt(x)} {fmt(y - 52 * s)} {fmt(x + 22 * s)} {fmt(y - 16 * s)} Z",
                fill="#E8483C",
            ),
            circle(x - 8 * s, y - 27 * s, 4 * s, fill="#FFFFFF"),
            circle(x + 7 * s, y - 31 * s, 3.5 * s, fill="#FFFFFF"),
            circle(x + 13 * s, y - 21 * s, 2.5 * s, fill="#FFFFFF"),
        ]
    )


def stone(x, y, s, fill="#B9B1A6", light="#D6CFC4"):
    return ellipse(x, y, 18 * s, 11 * s, fill=fill) + ellipse(x - 4 * s, y - 4 * s, 8 * s, 4 * s, fill=light)


def twinkle(x, y, s, fill="#FFF6C2"):
    return polygon(star_points(x, y, 9 * s, 3.5 * s, tips=4, turn=0), fill=fill)


def small_star(x, y, s, fill="#FFE680"):
    return polygon(star_points(x, y, 8 * s, 3.6 * s), fill=fill)


def cactus(x, y, s):
    green = "#4FA865"
    return "".join(
        [
            ellipse(x, y + 2, 24 * s, 6 * s, fill="#000000", opacity="0.12"),
            rect(x - 10 * s, y - 70 * s, 20 * s, 72 * s, rx=10 * s, fill=green),
            rect(x - 30 * s, y - 50 * s, 14 * s, 28 * s, rx=7 * s, fill=green),
            rect(x - 30 * s, y - 30 * s, 24 * s, 12 * s, rx=6 * s, fill=green),
            rect(x + 16 * s, y - 58 * s, 14 * s, 30 * s, rx=7 * s, fill=green),
            rect(x + 4 * s, y - 36 * s, 26 * s, 12 * s, rx=6 * s, fill=green),
            circle(x, y - 72 * s, 6 * s, fill="#FF8FB1"),
        ]
    )


def palm(x, y, s):
    leaves = []
    for angle in (-160, -120, -60, -20, -90):
        a = math.radians(angle)
        tip = (x + 10 * s + 48 * s * math.cos(a), y - 92 * s + 40 * s * math.sin(a) + 24 * s)
        leaves.append(
            path(
                f"M{fmt(x + 10 * s)} {fmt(y - 92 * s)} Q{fmt((x + 10 * s + tip[0]) / 2)} {fmt(y - 120 * s)} "
                f"{fmt(tip[0])} {fmt(tip[1])}",
                fill="none", stroke="#3E9A52", stroke_width=12 * s, stroke_linecap="round",
            )
        )
    trunk = path(
        f"M{fmt(x)} {fmt(y)} Q{fmt(x - 4 * s)} {fmt(y - 50 * s)} {fmt(x + 10 * s)} {fmt(y - 92 * s)}",
        fill="none", stroke="#A9743F", stroke_width=10 * s, stroke_linecap="round",
    )
    return trunk + "".join(leaves) + circle(x + 8 * s, y - 88 * s, 5 * s, fill="#7A4E2A")


def dune(x, y, w, h, fill):
    return path(
        f"M{fmt(x - w)} {fmt(y)} Q{fmt(x - w * 0.3)} {fmt(y - h)} {fmt(x)} {fmt(y - h)} "
        f"Q{fmt(x + w * 0.4)} {fmt(y - h)} {fmt(x + w)} {fmt(y)} Z",
        fill=fill,
    )


def mountain(x, y, w, h, rock="#8FA6C8", snow="#FFFFFF"):
    cap = h * 0.38
    return "".join(
        [
            polygon([(x - w, y), (x, y - h), (x + w, y)], fill=rock),
            polygon([(x, y - h), (x + w, y), (x + w * 0.25, y)], fill="#7890B5"),
            polygon(
                [(x - w * cap / h, y - h + cap), (x, y - h), (x + w * cap / h, y - h + cap),
                 (x + w * cap / h * 0.45, y - h + cap * 0.8), (x, y - h + cap * 1.05),
                 (x - w * cap / h * 0.5, y - h + cap * 0.8)],
                fill=snow,
            ),
        ]
    )


def snowman(x, y, s):
    return "".join(
        [
            ellipse(x, y + 2, 26 * s, 7 * s, fill="#000000", opacity="0.12"),
            circle(x, y - 22 * s, 24 * s, fill="#FFFFFF", stroke="#C9DAEE", stroke_width=2),
            circle(x, y - 58 * s, 17 * s, fill="#FFFFFF", stroke="#C9DAEE", stroke_width=2),
            rect(x - 18 * s, y - 50 * s, 36 * s, 7 * s, rx=3 * s, fill="#E8483C"),
            circle(x - 6 * s, y - 62 * s, 2.5 * s, fill="#3A3A4A"),
            circle(x + 6 * s, y - 62 * s, 2.5 * s, fill="#3A3A4A"),
            polygon([(x, y - 57 * s), (x + 14 * s, y - 54 * s), (x, y - 52 * s)], fill="#F39A2B"),
        ]
    )


def igloo(x, y, s):
    return "".join(
        [
            path(f"M{fmt(x - 50 * s)} {fmt(y)} A{fmt(50 * s)} {fmt(46 * s)} 0 0 1 {fmt(x + 50 * s)} {fmt(y)} Z",
                 fill="#F4FAFF", stroke="#B5CBE4", stroke_width=3),
            path(f"M{fmt(x - 40 * s)} {fmt(y - 24 * s)} L{fmt(x + 40 * s)} {fmt(y - 24 * s)} "
                 f"M{fmt(x - 26 * s)} {fmt(y - 40 * s)} L{fmt(x + 26 * s)} {fmt(y - 40 * s)}",
                 stroke="#C9DAEE", stroke_width=3, fill="none"),
            path(f"M{fmt(x - 14 * s)} {fmt(y)} A{fmt(14 * s)} {fmt(18 * s)} 0 0 1 {fmt(x + 14 * s)} {fmt(y)} Z",
                 fill="#5A6F92"),
        ]
    )


def castle(x, y, s):
    wall = "#F7F0FF"
    roof = "#8C6BD8"
    parts = [
        rect(x - 70 * s, y - 110 * s, 140 * s, 110 * s, rx=6 * s, fill=wall, stroke="#C8B8EE", stroke_width=3),
        path(f"M{fmt(x - 22 * s)} {fmt(y)} L{fmt(x - 22 * s)} {fmt(y - 36 * s)} "
             f"A{fmt(22 * s)} {fmt(22 * s)} 0 0 1 {fmt(x + 22 * s)} {fmt(y - 36 * s)} L{fmt(x + 22 * s)} {fmt(y)} Z",
             fill="#B58A5A"),
    ]
    for tx, tw, th in ((-78, 34, 170), (78, 34, 170), (0, 40, 210)):
        left = x + tx * s - tw * s / 2
        parts.append(rect(left, y - th * s, tw * s, th * s, rx=4 * s, fill=wall, stroke="#C8B8EE", stroke_width=3))
        parts.append(polygon([(left - 8 * s, y - th * s), (left + tw * s + 8 * s, y - th * s),
                              (x + tx * s, y - th * s - 56 * s)], fill=roof))
        parts.append(rect(x + tx * s - 6 * s, y - th * s + 26 * s, 12 * s, 20 * s, rx=6 * s, fill="#FFD54A"))
        parts.append(path(f"M{fmt(x + tx * s)} {fmt(y - th * s - 56 * s)} l0 -26 l22 8 l-22 8",
                          fill="#FF7A6B", stroke="#8C6BD8", stroke_width=2))
    return "".join(parts)


def balloon(x, y, s):
    return "".join(
        [
            path(f"M{fmt(x - 14 * s)} {fmt(y + 40 * s)} L{fmt(x - 8 * s)} {fmt(y + 62 * s)} "
                 f"M{fmt(x + 14 * s)} {fmt(y + 40 * s)} L{fmt(x + 8 * s)} {fmt(y + 62 * s)}",
                 stroke="#7A4E2A", stroke_width=2),
            ellipse(x, y, 40 * s, 46 * s, fill="#FF7A6B"),
            ellipse(x, y, 18 * s, 46 * s, fill="#FFD54A"),
            rect(x - 12 * s, y + 60 * s, 24 * s, 18 * s, rx=4 * s, fill="#B5793E"),
        ]
    )


def kite(x, y, s):
    return "".join(
        [
            path(f"M{fmt(x)} {fmt(y + 40 * s)} q-20 30 6 54 q24 24 -4 50", fill="none",
                 stroke="#7A4E2A", stroke_width=2),
            polygon([(x, y - 40 * s), (x + 28 * s, y), (x, y + 40 * s), (x - 28 * s, y)], fill="#5CC7E8"),
            polygon([(x, y - 40 * s), (x + 28 * s, y), (x, y)], fill="#FFD54A"),
            polygon([(x, y + 40 * s), (x - 28 * s, y), (x, y)], fill="#FFD54A"),
        ]
    )


def boat(x, y, s):
    return "".join(
        [
            path(f"M{fmt(x - 34 * s)} {fmt(y)} L{fmt(x + 34 * s)} {fmt(y)} L{fmt(x + 22 * s)} {fmt(y + 16 * s)} "
                 f"L{fmt(x - 22 * s)} {fmt(y + 16 * s)} Z", fill="#B5793E"),
            rect(x - 2 * s, y - 44 * s, 4 * s, 44 * s, fill="#7A4E2A"),
            polygon([(x + 3 * s, y - 42 * s), (x + 30 * s, y - 8 * s), (x + 3 * s, y - 8 * s)], fill="#FFFFFF"),
        ]
    )


def wave(x, y, s, stroke="#FFFFFF"):
    return path(f"M{fmt(x - 18 * s)} {fmt(y)} q9 -9 18 0 t18 0", fill="none", stroke=stroke,
                stroke_width=3 * s, stroke_linecap="round", opacity="0.8")


def lighthouse(x, y, s):
    parts = [
        ellipse(x, y + 6, 110 * s, 34 * s, fill="#8E8A86"),
        ellipse(x - 20 * s, y - 2, 70 * s, 22 * s, fill="#A9A49F"),
    ]
    top = y - 250 * s
    body = [(x - 44 * s, y), (x + 44 * s, y), (x + 28 * s, top), (x - 28 * s, top)]
    parts.append(polygon(body, fill="#FFFFFF", stroke="#C94A3F", stroke_width=3))
    for i in range(3):
        band_low = y - (40 + i * 80) * s
        band_high = band_low - 36 * s
        w_low = 44 * s - 16 * s * (y - band_low) / (250 * s)
        w_high = 44 * s - 16 * s * (y - band_high) / (250 * s)
        parts.append(polygon([(x - w_low, band_low), (x + w_low, band_low), (x + w_high, band_high),
                              (x - w_high, band_high)], fill="#E8574A"))
    parts += [
        path(f"M{fmt(x - 14 * s)} {fmt(y)} L{fmt(x - 14 * s)} {fmt(y - 30 * s)} "
             f"A{fmt(14 * s)} {fmt(14 * s)} 0 0 1 {fmt(x + 14 * s)} {fmt(y - 30 * s)} L{fmt(x + 14 * s)} {fmt(y)} Z",
             fill="#7A4E2A"),
        rect(x - 40 * s, top - 8 * s, 80 * s, 12 * s, rx=4 * s, fill="#4A5A7A"),
        rect(x - 26 * s, top - 58 * s, 52 * s, 50 * s, rx=6 * s, fill="#FFE27A", stroke="#4A5A7A", stroke_width=4),
        circle(x, top - 33 * s, 14 * s, fill="#FFFFFF"),
        path(f"M{fmt(x - 32 * s)} {fmt(top - 58 * s)} L{fmt(x)} {fmt(top - 92 * s)} L{fmt(x + 32 * s)} {fmt(top - 58 * s)} Z",
             fill="#E8574A"),
    ]
    return "".join(parts), (x, top - 33 * s)


def rainbow(cx, cy, r):
    colours = ["#FF6B6B", "#FFA94D", "#FFE066", "#8CE99A", "#74C0FC", "#B197FC"]
    arcs = []
    for i, colour in enumerate(colours):
        radius = r - i * 14
        arcs.append(
            path(f"M{fmt(cx - radius)} {fmt(cy)} A{fmt(radius)} {fmt(radius)} 0 0 1 {fmt(cx + radius)} {fmt(cy)}",
                 fill="none", stroke=colour, stroke_width=14, opacity="0.85")
        )
    return "".join(arcs)


def signpost(x, y):
    """The start of the journey: a signpost pointing up the road."""
    return "".join(
        [
            rect(x - 5, y - 70, 10, 72, rx=3, fill="#8A5A2E", stroke="#4A2E1A", stroke_width=3),
            path(f"M{fmt(x - 44)} {fmt(y - 100)} h66 l22 22 l-22 22 h-66 Z", fill="#F6D7A4",
                 stroke="#4A2E1A", stroke_width=4, stroke_linejoin="round"),
            polygon(star_points(x - 14, y - 78, 12, 5), fill="#FFC83D", stroke="#4A2E1A", stroke_width=2),
        ]
    )


# ---- the road -----------------------------------------------------------------------------------


def draw_road(scene):
    edge, surface, dashes = ROADS[scene.theme]
    d = smooth_path(scene.road)
    common = dict(fill="none", stroke_linecap="round", stroke_linejoin="round")
    road = [
        path(d, stroke="#000000", stroke_width=58, opacity="0.10", transform="translate(0 6)", **common),
        path(d, stroke=edge, stroke_width=54, **common),
        path(d, stroke=surface, stroke_width=42, **common),
        path(d, stroke=dashes, stroke_width=6, stroke_dasharray="16 22", **common),
    ]
    if scene.bridge_over:
        road.append(bridge(scene))
    return "".join(road)


def bridge(scene):
    """Wooden planks where the road crosses the water."""
    low, high = scene.bridge_over
    span = [p for p in scene.road_samples if low <= p[1] <= high]
    line = "M" + " L".join(f"{fmt(x)} {fmt(y)}" for x, y in span)
    return "".join(
        [
            path(line, stroke="#7A4E2D", stroke_width=66, fill="none"),
            path(line, stroke="#C98A4B", stroke_width=56, fill="none"),
            path(line, stroke="#9A6A36", stroke_width=56, stroke_dasharray="4 10", fill="none"),
        ]
    )


def draw_stops(scene):
    # A soft patch of ground under each level button, so it sits on the map.
    return "".join(
        ellipse(x, y + 58, 74, 22, fill="#000000", opacity="0.16") for x, y in scene.slots
    )


# ---- themes ---------------------------------------------------------------------------------------


def forest(scene, svg):
    h = scene.height
    svg.define(radial_gradient("sun", [(0, "#FFF4B8", 0.9), (1, "#FFF4B8", 0)]))
    out = [circle(80, h - 40, 260, fill="url(#sun)")]
    scene.claim(375, h - 60, 70)
    out.append(ellipse(620, scene.up(560), 90, 40, fill="#7FC8E8", stroke="#5FA8C8", stroke_width=4))
    out += [ellipse(590, scene.up(565), 14, 7, fill="#5DAF4E"), ellipse(650, scene.up(550), 12, 6, fill="#5DAF4E")]
    scene.claim(620, scene.up(560), 95)
    out += scene.scatter(12, 46, lambda x, y: round_tree(x, y + 40, 1.0))
    out += scene.scatter(6, 30, lambda x, y: pine(x, y + 30, 0.8))
    out += scene.scatter(8, 22, lambda x, y: bush(x, y + 10, 0.9))
    out += scene.scatter(6, 14, lambda x, y: mushroom(x, y + 10, 0.8))
    out += scene.scatter(22, 8, lambda x, y: flower(x, y, 0.9, petal=scene.rng.choice(["#FF8FB1", "#FFFFFF", "#FFB347"])))
    return out


def valley(scene, svg):
    h = scene.height
    out = [
        rainbow(375, scene.up(1040), 330),
        path(f"M0 {fmt(scene.up(1000))} Q180 {fmt(scene.up(1180))} 380 {fmt(scene.up(1030))} "
             f"T750 {fmt(scene.up(1060))} L750 {fmt(scene.up(900))} L0 {fmt(scene.up(900))} Z", fill="#A3D77E"),
    ]
    river_y = scene.up(800)
    scene.bridge_over = (river_y - 40, river_y + 56)
    river = f"M-20 {fmt(river_y + 30)} C200 {fmt(river_y - 60)} 500 {fmt(river_y + 90)} 770 {fmt(river_y - 10)}"
    out.append(path(river, fill="none", stroke="#5FB4E0", stroke_width=86, stroke_linecap="round"))
    out.append(path(river, fill="none", stroke="#8ED3F2", stroke_width=60, stroke_linecap="round"))
    out.append(path(river, fill="none", stroke="#FFFFFF", stroke_width=3, stroke_dasharray="10 40", opacity="0.8"))
    for rx in (90, 650):
        ry = river_y + (10 if rx < 375 else 5)
        scene.claim(rx, ry, 60)
    out.append(boat(110, river_y + 4, 1.0))
    for x in (40, 250, 700):
        out.append(path(f"M{x} {fmt(river_y + 50)} l-4 -30 M{x + 8} {fmt(river_y + 50)} l2 -36 M{x + 16} {fmt(river_y + 50)} l6 -28",
                        stroke="#4E9A3E", stroke_width=4, stroke_linecap="round", fill="none"))
    for low, high in ((0, 700), (900, h)):
        out += scene.scatter(6, 40, lambda x, y: round_tree(x, y + 36, 0.9, leaf="#4FA85A", light="#7CC96E"), y_range=(low + 40, high - 40))
    out += scene.scatter(10, 16, lambda x, y: stone(x, y, 1.0))
    out += scene.scatter(10, 22, lambda x, y: bush(x, y + 10, 0.9, fill="#5FB85A"))
    out += scene.scatter(26, 8, lambda x, y: flower(x, y, 0.9, petal=scene.rng.choice(["#FF8FB1", "#B197FC", "#FFE066"])))
    return out


def desert(scene, svg):
    h = scene.height
    out = []
    for x, y, w, dh, fill in ((120, 1200, 260, 90, "#F1C97C"), (560, 1200, 300, 120, "#EDBE6C"),
                              (300, 900, 320, 80, "#E6B765"), (650, 800, 220, 70, "#E2AE5E")):
        out.append(dune(x, y, w, dh, fill))
    for x, y, w, dh in ((150, 560, 260, 90), (600, 480, 260, 110)):
        out.append(dune(x, y, w, dh, "#6D5A9E"))
    out.append(path(f"M620 {fmt(scene.up(1120))} a34 34 0 1 0 30 44 a26 26 0 1 1 -30 -44 Z", fill="#FFF1A8"))
    scene.claim(640, scene.up(1100), 50)
    out.append(path(f"M90 {fmt(scene.up(1010))} l160 60", stroke="#FFF6C2", stroke_width=4, stroke_linecap="round", opacity="0.8"))
    out.append(small_star(260, scene.up(1075), 1.6))
    scene.claim(170, scene.up(1040), 60)
    oasis = (580, scene.up(470))
    out.append(ellipse(*oasis, 100, 38, fill="#4FB6D9", stroke="#3B94B8", stroke_width=4))
    out.append(palm(oasis[0] - 80, oasis[1] - 4, 1.0))
    out.append(palm(oasis[0] + 70, oasis[1] + 6, 0.85))
    scene.claim(*oasis, 110)
    out += scene.scatter(5, 36, lambda x, y: cactus(x, y + 30, 0.9), y_range=(h - 640, h - 20))
    out += scene.scatter(6, 12, lambda x, y: stone(x, y, 0.8, fill="#C9955A", light="#DDB07A"), y_range=(h - 640, h - 20))
    out += scene.scatter(30, 6, lambda x, y: twinkle(x, y, scene.rng.uniform(0.6, 1.2)), y_range=(10, h * 0.45))
    out += scene.scatter(10, 8, lambda x, y: small_star(x, y, scene.rng.uniform(0.6, 1.0)), y_range=(10, h * 0.5))
    return out


def castle_theme(scene, svg):
    h = scene.height
    out = []
    out += scene.scatter(24, 6, lambda x, y: twinkle(x, y, scene.rng.uniform(0.5, 1.0)), y_range=(h - 320, h - 10))
    for x, y, s in ((80, 1150, 60), (660, 1080, 70), (120, 820, 55), (650, 640, 60), (90, 420, 56),
                    (640, 260, 66), (330, 170, 52)):
        out.append(puff_cloud(x, y, s, shade="#E6DDF7"))
    cx, cy = 610, scene.up(860)
    out.append(puff_cloud(cx, cy + 10, 90, shade="#E6DDF7"))
    out.append(castle(cx, cy, 0.8))
    scene.claim(cx, cy - 80, 120)
    out.append(balloon(100, scene.up(380), 0.9))
    scene.claim(100, scene.up(360), 70)
    out.append(kite(110, scene.up(650), 0.9))
    scene.claim(110, scene.up(620), 60)
    out += scene.scatter(8, 30, lambda x, y: puff_cloud(x, y, 30, shade="#DDE9F8"), y_range=(20, h - 340))
    return out


def snow(scene, svg):
    h = scene.height
    out = [
        mountain(160, scene.up(560), 220, 300),
        mountain(560, scene.up(520), 260, 380),
        mountain(360, scene.up(470), 160, 220, rock="#9DB2D2"),
        path(f"M0 {fmt(scene.up(470))} Q200 {fmt(scene.up(540))} 400 {fmt(scene.up(480))} T750 {fmt(scene.up(500))} "
             f"L750 {fmt(h)} L0 {fmt(h)} Z", fill="#F3F9FF"),
    ]
    out.append(igloo(120, scene.up(250), 1.0))
    scene.claim(120, scene.up(270), 70)
    out.append(ellipse(640, scene.up(300), 80, 26, fill="#BFE0F5", stroke="#9CC5E4", stroke_width=3))
    scene.claim(640, scene.up(300), 85)
    out += scene.scatter(10, 30, lambda x, y: pine(x, y + 30, 0.85, leaf="#3F8A66", snow="#FFFFFF"), y_range=(h - 480, h - 20))
    out += scene.scatter(2, 30, lambda x, y: snowman(x, y + 30, 0.9), y_range=(h - 420, h - 20))
    out += scene.scatter(30, 6, lambda x, y: twinkle(x, y, scene.rng.uniform(0.5, 1.0), fill="#FFFFFF"))
    return out


def lighthouse_theme(scene, svg):
    h = scene.height
    sea_top = scene.up(1200)
    out = [
        rect(0, scene.up(1240), WIDTH, scene.up(380) - scene.up(1240), fill="#6EC3E6"),
        rect(0, scene.up(1252), WIDTH, 24, fill="#BFE6F2", opacity="0.8"),
        path(f"M0 {fmt(scene.up(380))} Q200 {fmt(scene.up(440))} 380 {fmt(scene.up(400))} T750 {fmt(scene.up(420))} "
             f"L750 {fmt(h)} L0 {fmt(h)} Z", fill="#F4E3B8"),
        path(f"M0 {fmt(scene.up(300))} Q250 {fmt(scene.up(330))} 420 {fmt(scene.up(300))} T750 {fmt(scene.up(280))} "
             f"L750 {fmt(h)} L0 {fmt(h)} Z", fill="#EAF4FF"),
    ]
    # The spit of land the road follows out to the lighthouse.
    spit = f"M300 {fmt(scene.up(380))} C330 {fmt(scene.up(700))} 480 {fmt(scene.up(760))} 560 {fmt(scene.up(980))}"
    out.append(path(spit, fill="none", stroke="#E3CD98", stroke_width=150, stroke_linecap="round"))
    out.append(path(spit, fill="none", stroke="#F4E3B8", stroke_width=124, stroke_linecap="round"))
    svg.define(radial_gradient("glow", [(0, "#FFF3B0", 1), (0.5, "#FFE27A", 0.5), (1, "#FFE27A", 0)]))
    house, lamp = lighthouse(GOAL[0], scene.up(GOAL[1]) + 30, 1.0)
    out.append(circle(lamp[0], lamp[1], 200, fill="url(#glow)"))
    for angle in (-20, 200):
        a = math.radians(angle)
        far = (lamp[0] + 420 * math.cos(a), lamp[1] + 420 * math.sin(a))
        out.append(polygon([lamp, (far[0], far[1] - 60), (far[0], far[1] + 60)], fill="#FFF3B0", opacity="0.55"))
    out.append(house)
    goal = (lamp[0], lamp[1] - 110)
    out.append(polygon(star_points(*goal, 46, 20), fill="#FFD23F", stroke="#E89B1C", stroke_width=4))
    out += [twinkle(goal[0] - 70, goal[1] + 10, 1.4), twinkle(goal[0] + 66, goal[1] - 20, 1.1)]
    scene.claim(GOAL[0], scene.up(GOAL[1]) - 100, 150)
    out += [wave(x, y, 1.0) for x, y in ((80, scene.up(900)), (190, scene.up(1050)), (120, scene.up(700)),
                                          (680, scene.up(620)), (700, scene.up(1150)), (60, scene.up(1150)),
                                          (250, scene.up(560)), (680, scene.up(820)))]
    out.append(boat(200, scene.up(820), 1.0))
    out += scene.scatter(6, 14, lambda x, y: stone(x, y, 0.9), y_range=(scene.up(380), h - 20))
    out += scene.scatter(5, 28, lambda x, y: pine(x, y + 30, 0.75, leaf="#3F8A66", snow="#FFFFFF"), y_range=(scene.up(280), h - 20))
    out += scene.scatter(12, 6, lambda x, y: twinkle(x, y, scene.rng.uniform(0.6, 1.2), fill="#FFFFFF"), y_range=(10, sea_top))
    return out


THEMES = {
    "forest": forest,
    "valley": valley,
    "desert": desert,
    "castle": castle_theme,
    "snow": snow,
    "lighthouse": lighthouse_theme,
}

BACKGROUND_STOPS = {
    "desert": lambda low, high: [(0, high), (0.45, "#8A5C9E"), (0.62, "#E8A07A"), (0.72, low), (1, low)],
    "castle": lambda low, high: [(0, high), (0.55, "#CFE0FA"), (0.78, "#F5B8C8"), (1, low)],
}


def road_points(number, height, entry, leave, slots):
    points = [(entry, height + 60), (entry, height)]
    bends = {after: (x, y) for after, x, y in BENDS.get(number, [])}
    for level, x, y in slots:
        points.append((x, height - y))
        if level in bends:
            bx, by = bends[level]
            points.append((bx, height - by))
    if leave is None:
        points.append((GOAL[0], height - GOAL[1] + 40))
    else:
        points += [(leave, 0), (leave, -60)]
    return points


def build_map(number, theme, height, entry, leave, slots):
    svg = Svg(WIDTH, height)
    low, high = SEAMS[number - 1], SEAMS[number]
    stops = BACKGROUND_STOPS.get(theme, lambda lo, hi: [(0, hi), (1, lo)])(low, high)
    svg.define(linear_gradient("ground", stops))
    svg.add(rect(0, 0, WIDTH, height, fill="url(#ground)"))
    slot_points = [(x, height - y) for _, x, y in slots]
    scene = Scene(theme, height, road_points(number, height, entry, leave, slots), slot_points, seed=number)
    for element in THEMES[theme](scene, svg):
        svg.add(element)
    svg.add(draw_road(scene))
    svg.add(draw_stops(scene))
    if number == 1:
        svg.add(signpost(240, height - 20))
    return svg.text()


def all_maps():
    return {f"map{number}": build_map(number, theme, height, entry, leave, slots)
            for number, theme, height, entry, leave, slots in MAPS}
