"""Where everything sits on the six maps of the journey.

Heights and slot heights are fixed by the main map's scroll offsets, so the current level is on
screen at every level; the x positions are free and make the road wind. y is measured up from
the map's bottom edge, as the templates place the slots. The road leaves each map at the x where
the next one's road comes in, so the maps join into one journey.
"""

WIDTH = 750
SLOT_SIZE = 160

# (template number, theme, height, road entry x at the bottom, road exit x at the top,
#  [(level, x, y), ...])
MAPS = [
    (1, "forest", 1000, 375, 600, [(1, 400, 300), (2, 230, 700), (3, 470, 900)]),
    (2, "valley", 1400, 600, 170,
     [(4, 610, 100), (5, 420, 300), (6, 190, 500), (7, 330, 700), (8, 560, 900), (9, 440, 1100),
      (10, 200, 1300)]),
    (3, "desert", 1200, 170, 250,
     [(11, 180, 100), (12, 410, 300), (13, 560, 700), (14, 360, 900), (15, 180, 1100)]),
    (4, "castle", 1200, 250, 520,
     [(16, 260, 100), (17, 480, 300), (18, 590, 500), (19, 390, 700), (20, 180, 900),
      (21, 380, 1100)]),
    (5, "snow", 1000, 520, 430, [(22, 530, 100), (23, 240, 500), (24, 470, 700), (25, 590, 900)]),
    (6, "lighthouse", 1400, 430, None, [(26, 420, 100), (27, 200, 300), (28, 420, 500)]),
]

# Extra turns of the road where two slots stand far apart: template number -> [(after level, x, y)].
BENDS = {1: [(1, 580, 500)], 3: [(12, 280, 500)], 5: [(22, 600, 300)]}

# The lighthouse map's road ends at the journey's goal instead of leaving the map.
GOAL = (560, 960)

# Themes in journey order, for the level buttons: level N's button wears its map's theme.
THEME_OF_LEVEL = {level: theme for _, theme, _, _, _, slots in MAPS for level, _, _ in slots}
