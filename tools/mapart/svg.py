"""Small SVG building blocks shared by the map art generators."""

import math


class Svg:
    """Collects elements and writes one SVG document of a fixed pixel size."""

    def __init__(self, width, height, border=None):
        self.width = width
        self.height = height
        self.border = border
        self.defs = []
        self.body = []

    def add(self, element):
        self.body.append(element)

    def define(self, element):
        self.defs.append(element)

    def text(self):
        border = f' data-border="{self.border}"' if self.border else ""
        head = (
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" '
            f'height="{self.height}" viewBox="0 0 {self.width} {self.height}"{border}>'
        )
        defs = f"<defs>{''.join(self.defs)}</defs>" if self.defs else ""
        return "\n".join([head, defs, *self.body, "</svg>"]) + "\n"


def fmt(value):
    return f"{value:.1f}".rstrip("0").rstrip(".")


def attrs(**values):
    return " ".join(f'{key.rstrip("_").replace("_", "-")}="{value}"' for key, value in values.items())


def linear_gradient(gid, stops, x1=0, y1=0, x2=0, y2=1):
    parts = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return (
        f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{parts}'
        "</linearGradient>"
    )


def radial_gradient(gid, stops):
    parts = "".join(
        f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops
    )
    return f'<radialGradient id="{gid}">{parts}</radialGradient>'


def circle(cx, cy, r, **style):
    return f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" {attrs(**style)}/>'


def ellipse(cx, cy, rx, ry, **style):
    return (
        f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}" '
        f"{attrs(**style)}/>"
    )


def rect(x, y, w, h, rx=0, **style):
    return (
        f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" rx="{fmt(rx)}" '
        f"{attrs(**style)}/>"
    )


def path(d, **style):
    return f'<path d="{d}" {attrs(**style)}/>'


def polygon(points, **style):
    joined = " ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)
    return f'<polygon points="{joined}" {attrs(**style)}/>'


def group(elements, transform=None, **style):
    head = f'<g transform="{transform}" {attrs(**style)}>' if transform else f"<g {attrs(**style)}>"
    return head + "".join(elements) + "</g>"


def star_points(cx, cy, outer, inner, tips=5, turn=-90):
    points = []
    for i in range(tips * 2):
        radius = outer if i % 2 == 0 else inner
        angle = math.radians(turn + i * 180 / tips)
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return points


def smooth_path(points):
    """A Catmull-Rom curve through the points, as cubic Bezier segments."""
    d = [f"M{fmt(points[0][0])} {fmt(points[0][1])}"]
    for i in range(len(points) - 1):
        p0 = points[max(i - 1, 0)]
        p1 = points[i]
        p2 = points[i + 1]
        p3 = points[min(i + 2, len(points) - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append(
            f"C{fmt(c1[0])} {fmt(c1[1])} {fmt(c2[0])} {fmt(c2[1])} {fmt(p2[0])} {fmt(p2[1])}"
        )
    return " ".join(d)


def sample_smooth(points, steps=24):
    """Points along the same curve smooth_path draws, for keeping scenery off the road."""
    samples = []
    for i in range(len(points) - 1):
        p0 = points[max(i - 1, 0)]
        p1 = points[i]
        p2 = points[i + 1]
        p3 = points[min(i + 2, len(points) - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        for s in range(steps):
            t = s / steps
            u = 1 - t
            samples.append(
                (
                    u**3 * p1[0] + 3 * u * u * t * c1[0] + 3 * u * t * t * c2[0] + t**3 * p2[0],
                    u**3 * p1[1] + 3 * u * u * t * c1[1] + 3 * u * t * t * c2[1] + t**3 * p2[1],
                )
            )
    samples.append(points[-1])
    return samples


def puff_cloud(cx, cy, scale, fill="#FFFFFF", shade="#DCEBF7"):
    """A rounded cartoon cloud: a shaded underside and white puffs."""
    lobes = [(-0.9, 0.15, 0.45), (-0.4, -0.2, 0.6), (0.25, -0.3, 0.7), (0.85, 0.05, 0.5)]
    under = [ellipse(cx, cy + 0.25 * scale, 1.35 * scale, 0.42 * scale, fill=shade)]
    puffs = [circle(cx + dx * scale, cy + dy * scale, r * scale, fill=fill) for dx, dy, r in lobes]
    base = [ellipse(cx, cy + 0.1 * scale, 1.3 * scale, 0.38 * scale, fill=fill)]
    return "".join(under + puffs + base)
