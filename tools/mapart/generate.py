#!/usr/bin/env python3
"""Writes the map's SVG sources under assets/art and the templates that follow from the layout
table (Map1Enum..Map6Enum, btnN, unbtnN) under assets/Resources. Run it after changing anything
here and check in what it writes; the build only rasterises the SVGs.

    python3 tools/mapart/generate.py
"""

import json
import pathlib

from buttons import SIZE as BUTTON_SIZE, all_buttons, flag, padlock
from layout import MAPS, SLOT_SIZE, WIDTH
from maps import all_maps
from pieces import all_pieces

ROOT = pathlib.Path(__file__).resolve().parents[2]
ART = ROOT / "assets" / "art"
RESOURCES = ROOT / "assets" / "Resources"


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")


def write_json(path, value):
    write(path, json.dumps(value, ensure_ascii=False, indent=1) + "\n")


def rect_transform(**fields):
    return {"type": "RectTransform", **fields}


def slot(level, x, y):
    return {
        "name": f"Level{level}",
        "transform": rect_transform(anchorMin=[0, 0], anchorMax=[0, 0],
                                    sizeDelta=[SLOT_SIZE, SLOT_SIZE], anchoredPosition=[x, y]),
        "components": [{"type": "BtnIndex", "btnName": level, "useSpriteIndex": level}],
    }


def drift(path, start, reach):
    keys = [{"time": 0, "value": start}, {"time": 3, "value": reach, "ease": "InOutSine"},
            {"time": 6, "value": start, "ease": "InOutSine"}]
    return {"path": path, "property": "x", "keys": keys}


def cloud_half(side, height):
    inward = 1 if side == "Left" else -1
    edge = 1 if side == "Left" else 0
    puffs = [
        {"name": f"Puff{i + 1}",
         "transform": rect_transform(anchorMin=[edge, 0.5], anchorMax=[edge, 0.5], sizeDelta=[220, 120],
                                     anchoredPosition=[-inward * 190, y]),
         "components": [{"type": "Image", "sprite": "Prefabs/Textures/Maps/yun_puff"}]}
        for i, y in enumerate((height * 0.25, -height * 0.2))
    ]
    return {
        "name": side,
        "transform": rect_transform(anchorMin=[0.5, 0], anchorMax=[0.5, 1], pivot=[edge, 0.5],
                                    sizeDelta=[WIDTH / 2, 0]),
        "components": [{"type": "Image", "sprite": f"Prefabs/Textures/Maps/yun_{side.lower()}_{height}"}],
        "children": puffs,
    }


def map_template(number, height, slots):
    stretch = rect_transform(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])
    idle = {"name": "idle", "length": 6, "loop": True,
            "curves": [drift("Left/Puff1", -190, -150), drift("Left/Puff2", -190, -220),
                       drift("Right/Puff1", 190, 150), drift("Right/Puff2", 190, 220)]}
    return {
        "name": f"Map{number}Enum",
        "transform": rect_transform(anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0],
                                    sizeDelta=[WIDTH, height]),
        "components": [
            {"type": "Image", "sprite": f"Prefabs/Textures/Maps/map{number}"},
            {"type": "MapEnumContent", "Btn": "Btn", "Yun": "Yun", "yunLeft": "Yun/Left",
             "yunRight": "Yun/Right"},
        ],
        "children": [
            {"name": "Btn", "transform": stretch, "children": [slot(*s) for s in slots]},
            {"name": "Yun", "transform": stretch,
             "components": [{"type": "Animator", "defaultState": "idle", "states": [idle]}],
             "children": [cloud_half("Left", height), cloud_half("Right", height)]},
        ],
    }


def picture_template(name):
    return {
        "name": name,
        "transform": rect_transform(sizeDelta=[BUTTON_SIZE, BUTTON_SIZE]),
        "components": [{"type": "Image", "sprite": f"Prefabs/Textures/{name}"}],
    }


def main():
    for name, text in all_maps().items():
        write(ART / "Prefabs/Textures/Maps" / f"{name}.svg", text)
    for name, text in all_pieces().items():
        write(ART / f"{name}.svg", text)
    write(ART / "Prefabs/Textures/MapBtn/padlock.svg", padlock())
    write(ART / "Prefabs/Textures/MapBtn/flag.svg", flag())
    for name, text in all_buttons().items():
        write(ART / "Prefabs/Textures" / f"{name}.svg", text)
        write_json(RESOURCES / "Prefabs/Textures" / f"{name}.json", picture_template(name))
    for number, _, height, _, _, slots in MAPS:
        write_json(RESOURCES / "Prefabs/UI/Items" / f"Map{number}Enum.json",
                   map_template(number, height, slots))


if __name__ == "__main__":
    main()
