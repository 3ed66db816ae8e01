#!/usr/bin/env python3
"""Writes the 32 level files of assets/levels/ (level1_s01.lvl ... level8_s04.lvl).

Each level is a seeded maze (a growing tree, mostly depth-first, with a few loops knocked through), growing
from 13 x 13 cells in the first level to 31 x 31 in the last. The output depends only on this
script: it has its own random generator, so every run writes the same files. The files are
checked in; a designer may edit them by hand (assets/levels/README.md) or change this script
and run it again:

    python3 tools/make_levels.py            # writes assets/levels/*.lvl
    python3 tools/make_levels.py --check    # fails if the files differ from what it would write

Timer settings. The points fall by one every pointSlowerNumber physics steps, 50 steps a second,
from the moment the player crosses the start line. From the shortest path between the start
line and the exit (in cells of CELL_SIZE metres) the script assumes two runs:

  * a fast run follows the shortest path at FAST_SPEED (the character runs at 4.5 m/s; turning
    the corners costs a little);
  * a careful first run takes CAREFUL_FACTOR times as long (about 2 m/s over a route a quarter
    longer than the shortest, trying a dead end or two).

It then picks pointSlowerNumber and startPointsNumber so that the fast run ends a little above
the three-star threshold of the level's place in its season, and the careful run ends in the
middle of the two-star band (so a slower first run still earns one star rather than none).
Events on the way that hold the player (the tutorial's fly-pasts) are added to the careful run
when the script checks it; the cutscene triggers stand before the start line, so they cost no
points.
"""

import argparse
import math
import os
import sys
from collections import deque

CELL_SIZE = 3.0  # metres
WALL_HEIGHT = 3.0  # metres
# The follow camera over the player's shoulder, and what it must see of a figure.
CAMERA_UP, CAMERA_BACK = 4.0, 7.0  # metres
PLAYER_HEIGHT, TARGET_HEIGHT = 2.0, 0.9  # metres
FAST_SPEED = 4.0  # metres per second along the shortest path
CAREFUL_FACTOR = 2.5  # a careful first run takes this many times the fast run's time
STEPS_PER_SECOND = 50  # physics steps of 0.02 s

# Star thresholds by the level's place n (1 to 8) in its season.
THREE_STARS = [120, 200, 250, 350, 450, 550, 650, 850]  # 3 stars at P >= this
ONE_STAR = [60, 100, 100, 200, 200, 200, 200, 400]  # 1 star at P <= this

# Seconds the level-1 tutorial holds the player after the start line: the enemy fly-past and
# the hidden-gold fly-past (4.5 s each).
TUTORIAL_HELD_SECONDS = 9.0

THEMES = ["spring", "summer", "autumn", "cemetery"]
FLOWER_LEVELS = {3, 11}  # the exit banks flowers only here
FEW_FLOWER_LEVELS = {5, 13}  # flowers to pick up that the exit does not bank
DYNAMITE_PLACES = {2, 5, 7}  # level places n with a dynamite stick, in every season
SHOOT_ENEMY_PLACES = {3, 6}  # level places n with the tap-to-shoot enemy
TUTORIAL_DYNAMITE = "dinamyte_Level_Tutorial"
# The five special places of the achievements, one level each: the dynamite stick of a level
# (love), a spinning wrench (mechanic), a land mine (mines), the longest side corridor (gotTime)
# and the dead end farthest from the player's start (secret2).
ACHIEVEMENT_PLACES = {15: "love", 10: "mechanic", 20: "mines", 24: "gotTime", 32: "secret2"}

NEWEST_ROOM = 0.7  # growing-tree choice: the newest room, else a random one

MASK = (1 << 64) - 1


class Rng:
    """splitmix64: small, and the same on every Python."""

    def __init__(self, seed):
        self.state = seed & MASK

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return z ^ (z >> 31)

    def below(self, n):
        return self.next() % n

    def chance(self, p):
        return self.next() < p * (1 << 64)

    def shuffle(self, items):
        for i in range(len(items) - 1, 0, -1):
            j = self.below(i + 1)
            items[i], items[j] = items[j], items[i]
        return items


STEPS = [(0, -1), (1, 0), (0, 1), (-1, 0)]  # north, east, south, west as (column, row)
FACING = {(0, -1): "north", (1, 0): "east", (0, 1): "south", (-1, 0): "west"}


def season_of(level_id):
    return (level_id - 1) // 8 + 1


def place_of(level_id):
    return level_id - 8 * (season_of(level_id) - 1)


def scene_name(level_id):
    return "level%d_s0%d" % (place_of(level_id), season_of(level_id))


def route_length(level_id):
    """Cells from the start line to the exit the level aims at: 24 in the first, 117 in the last."""
    return 24 + 3 * (level_id - 1)


def maze_side(level_id):
    """Maze rooms per side: 6 in the first level, 15 in the last."""
    return 6 + round((level_id - 1) * 9 / 31)


class Maze:
    def __init__(self, side, rng, loops):
        self.size = 2 * side + 1
        self.grid = [["#"] * self.size for _ in range(self.size)]
        self._carve(side, rng)
        self._knock_loops(rng, loops)

    def floor(self, cell):
        c, r = cell
        return 0 <= c < self.size and 0 <= r < self.size and self.grid[r][c] != "#"

    def neighbours(self, cell):
        c, r = cell
        return [(c + dc, r + dr) for dc, dr in STEPS if self.floor((c + dc, r + dr))]

    def _carve(self, side, rng):
        """A growing tree: mostly the newest room (long corridors, as a backtracker makes),
        sometimes a random one (more side branches, where the pick-ups hide)."""
        start = (2 * rng.below(side) + 1, 2 * rng.below(side) + 1)
        self.grid[start[1]][start[0]] = "."
        active = [start]
        while active:
            index = len(active) - 1 if rng.chance(NEWEST_ROOM) else rng.below(len(active))
            c, r = active[index]
            options = []
            for dc, dr in STEPS:
                nc, nr = c + 2 * dc, r + 2 * dr
                if 0 < nc < self.size and 0 < nr < self.size and self.grid[nr][nc] == "#":
                    options.append((dc, dr))
            if not options:
                active.pop(index)
                continue
            dc, dr = options[rng.below(len(options))]
            self.grid[r + dr][c + dc] = "."
            self.grid[r + 2 * dr][c + 2 * dc] = "."
            active.append((c + 2 * dc, r + 2 * dr))

    def _knock_loops(self, rng, loops):
        walls = []
        for r in range(1, self.size - 1):
            for c in range(1, self.size - 1):
                if self.grid[r][c] != "#" or (c % 2) == (r % 2):
                    continue
                walls.append((c, r))
        rng.shuffle(walls)
        for c, r in walls[:loops]:
            self.grid[r][c] = "."

    def distances(self, origin):
        dist = {origin: 0}
        parent = {origin: None}
        queue = deque([origin])
        while queue:
            cell = queue.popleft()
            for n in self.neighbours(cell):
                if n not in dist:
                    dist[n] = dist[cell] + 1
                    parent[n] = cell
                    queue.append(n)
        return dist, parent

    def dead_ends(self):
        ends = []
        for r in range(1, self.size, 2):
            for c in range(1, self.size, 2):
                if len(self.neighbours((c, r))) == 1:
                    ends.append((c, r))
        return ends


def stars(place, points):
    if points < 0:
        return 0
    if points >= THREE_STARS[place - 1]:
        return 3
    if points > ONE_STAR[place - 1]:
        return 2
    return 1


def points_after(start, slower, seconds):
    steps = int(seconds * STEPS_PER_SECOND)
    return start - steps // slower


def timer_settings(place, path_cells):
    """startPointsNumber, pointSlowerNumber and the two runs they give."""
    fast = path_cells * CELL_SIZE / FAST_SPEED
    careful = fast * CAREFUL_FACTOR
    top = THREE_STARS[place - 1]
    fast_target = top + max(8, round(top * 0.04))
    careful_target = (ONE_STAR[place - 1] + top) // 2
    per_second = (fast_target - careful_target) / (careful - fast)
    slower = max(1, round(STEPS_PER_SECOND / per_second))
    start = fast_target + -(-int(fast * STEPS_PER_SECOND) // slower)
    return start, slower, fast, careful


class NoRoom(Exception):
    """The maze has too few side branches for what the level places in them."""


class Level:
    def __init__(self, level_id):
        self.id = level_id
        self.season = season_of(level_id)
        self.n = place_of(level_id)
        self.scene = scene_name(level_id)
        # Not every maze has a way of the wanted length or enough side branches: try the next
        # seed until one does.
        for attempt in range(1000):
            self.seed = 1000 + level_id + 100 * attempt
            try:
                if self._generate():
                    self._build()
                    return
            except NoRoom:
                pass
        raise RuntimeError("no maze fits " + self.scene)

    def _generate(self):
        self.rng = Rng(self.seed)
        side = maze_side(self.id)
        loops = round(side * side * (0.02 + 0.01 * self.season))
        self.maze = Maze(side, self.rng, loops)
        self.letters = {}  # cell -> grid letter
        self.places = []  # (kind, cell, [(key, value)])
        self.names = set()
        self._choose_route()
        if abs(len(self.path) - 1 - route_length(self.id)) > 3:
            return False
        self._find_branches()
        return len(self.branches) >= 6

    # The route: player start in a dead end, the start line at the next room, the exit far off.

    def _choose_route(self):
        maze = self.maze
        ends = maze.dead_ends()
        dist, _ = maze.distances(ends[self.rng.below(len(ends))])
        self.player = max(ends, key=lambda e: (dist[e], e))
        self.vestibule = maze.neighbours(self.player)[0]
        step = (self.vestibule[0] - self.player[0], self.vestibule[1] - self.player[1])
        self.facing = FACING[step]
        self.start = (self.vestibule[0] + step[0], self.vestibule[1] + step[1])
        dist, parent = maze.distances(self.start)
        candidates = [e for e in ends if e != self.player]
        # The dead end whose way from the start line is nearest the length this level asks for.
        wanted = route_length(self.id)
        self.exit = min(candidates, key=lambda e: (abs(dist[e] - wanted), e))
        self.path = []
        cell = self.exit
        while cell is not None:
            self.path.append(cell)
            cell = parent[cell]
        self.path.reverse()
        self.path_index = {cell: i for i, cell in enumerate(self.path)}
        self.dist_from_start = dist
        self.reserved = {self.player, self.vestibule, self.start, self.exit}
        self.letters[self.start] = "S"
        self.letters[self.exit] = "E"

    def _find_branches(self):
        """Side branches: for each dead end off the route, the corridor back to the route."""
        self.branches = []
        for end in self.maze.dead_ends():
            if end in self.reserved:
                continue
            # The junction is the route cell nearest to the dead end.
            dist, back = self.maze.distances(end)
            best = min(self.path, key=lambda p: (dist[p], self.path_index[p]))
            corridor = []
            cell = best
            while cell != end:
                cell = back[cell]
                corridor.append(cell)
            if not corridor:
                continue
            self.branches.append({"end": end, "junction": best, "cells": corridor})
        self.branches.sort(key=lambda b: (self.path_index[b["junction"]], b["end"]))

    # Placing things

    def free(self, cell):
        return cell not in self.reserved and cell not in self.letters

    def put(self, cell, letter):
        if not self.free(cell):
            return False
        self.letters[cell] = letter
        return True

    def place(self, kind, cell, **params):
        items = []
        if "name" in params:
            assert params["name"] not in self.names, params["name"]
            self.names.add(params["name"])
        for key, value in params.items():
            items.append((key, value))
        self.places.append((kind, cell, items))

    def take_branch(self, used, at=None, apart=False, cells=(1, None), short=False,
                    heading=None):
        """A side branch not used yet: nearest to the fraction `at` of the route, or else the
        longest (with `short`, the shortest); with `apart`, one whose junction no used branch
        shares (so that two triggers do not overlap); `cells` bounds its length; with
        `heading`, one whose last step runs that way."""
        taken = {b["junction"] for b in self.branches if b["end"] in used}
        fewest, most = cells

        def length(b):
            return len(b["cells"]) if short else -len(b["cells"])

        options = [b for b in self.branches
                   if b["end"] not in used and not (apart and b["junction"] in taken)
                   and fewest <= len(b["cells"]) and (most is None or len(b["cells"]) <= most)
                   and (heading is None or self._last_step(b) == heading)]
        if not options:
            raise NoRoom()
        if at is not None:
            goal = at * (len(self.path) - 1)
            options.sort(key=lambda b: (abs(self.path_index[b["junction"]] - goal),
                                        length(b), b["end"]))
        else:
            options.sort(key=lambda b: (length(b), b["end"]))
        branch = options[0]
        used.add(branch["end"])
        return branch

    def route_cells(self, every, first=3):
        inner = self.path[first:-2]
        return inner[::every]

    def _build(self):
        used = set()
        if self.id == 1:
            self._tutorial(used)
        if self.season == 1 and self.n <= 5:
            self.place("cutscene", self.vestibule, level=self.n)
        if self.season == 1 and 2 <= self.n <= 4:
            # A television reporter waits past the start line and tails the player from there.
            self.place("reporter", self.path[3], facing=self._facing_along(3))
        if self.id == 5:
            self._arkhans(used)
        if self.n in DYNAMITE_PLACES:
            self._dynamite(used, "dinamyte_%s" % self.scene)
        if self.n in SHOOT_ENEMY_PLACES:
            branch = self.take_branch(used, at=0.5)
            self.place("shoot_enemy", branch["end"], name="enemy_1shot",
                       facing=self._facing_out(branch))
        if self.season >= 2:
            self._spawners(used)
        self._currency(used)
        if self.id >= 4:
            self._hazards()
        self._scenery(used)
        self._achievement(used)

    def _facing_along(self, index):
        """The way the route goes on from its cell `index`."""
        here, ahead = self.path[index], self.path[index + 1]
        return FACING[(ahead[0] - here[0], ahead[1] - here[1])]

    def _last_step(self, branch):
        cells = [branch["junction"]] + branch["cells"]
        return FACING[(cells[-1][0] - cells[-2][0], cells[-1][1] - cells[-2][1])]

    def _facing_out(self, branch):
        """An item at a dead end looks back down its corridor."""
        end = branch["end"]
        n = self.maze.neighbours(end)[0]
        return FACING[(n[0] - end[0], n[1] - end[1])]

    def _tutorial(self, used):
        # The turn button swings the view round to the south on its first press when it starts
        # north or east (from the west it stops at once): the mercenary below is laid out to be
        # seen looking south.
        if self.facing not in ("north", "east"):
            raise NoRoom()
        self.place("tutorial", self.vestibule, hint="move")
        self.place("tutorial", self.path[2], hint="turn")
        # The mercenary at the end of a side corridor, the one the player learns to shoot:
        # released with a tremor as the player turns in, flown past the first time, then the
        # get-close hint and, where he is in sight, the attack hint. The view keeps its heading
        # until the player turns it: his corridor's last stretch runs south, so after the turn
        # the tutorial teaches he is seen from the front.
        merc = self.take_branch(used, at=0.5, apart=True, cells=(5, 14), short=True,
                                heading="south")
        cells = merc["cells"]
        self.place("shoot_enemy", cells[-1], name="tulsgorn", facing=self._facing_out(merc))
        self.place("spawner", cells[0], target="tulsgorn", tremor="yes")
        self.place("enemy_zoom", cells[1], target="tulsgorn")
        self.place("tutorial", cells[2], hint="get_close")
        self.place("tutorial", cells[self._in_sight(cells, 3)], hint="attack")
        # Hidden gold down a side corridor, and the tutorial's dynamite stick at its end.
        gold = self.take_branch(used, at=0.75, apart=True)
        self.place("tutorial", gold["junction"], hint="gold")
        for cell in gold["cells"][1::2]:
            self.put(cell, "c")
        self.place("tutorial", gold["end"], hint="congrats")
        self.place("dynamite", gold["end"], name=TUTORIAL_DYNAMITE)

    def _in_sight(self, cells, first):
        """The corridor cell from `first` on nearest its end (but two cells short of it at
        least) from which the follow camera, looking south, sees the one at the end over the
        walls; the way the camera sits is the player rig's (4 m up, 7 m behind)."""
        end = cells[-1]
        for i in range(len(cells) - 3, first - 1, -1):
            if self._camera_sees(cells[i], end):
                return i
        raise NoRoom()

    def _camera_sees(self, player, target):
        # Grid rows grow southwards; the camera looks south, so it hangs north of the player.
        eye = (player[0] + 0.5, player[1] + 0.5 - CAMERA_BACK / CELL_SIZE, CAMERA_UP)
        aim = (target[0] + 0.5, target[1] + 0.5, TARGET_HEIGHT)
        # In the view: ahead, not so steeply below that it is under the picture's bottom edge
        # (the camera tilts 20 degrees down and sees 30 either way), nor off to a side.
        ahead = (aim[1] - eye[1]) * CELL_SIZE
        side = abs(aim[0] - eye[0]) * CELL_SIZE
        if ahead < (CAMERA_UP - TARGET_HEIGHT) / math.tan(math.radians(45.0)) or side > ahead:
            return False
        steps = 200
        for k in range(1, steps):
            t = k / steps
            x = eye[0] + (aim[0] - eye[0]) * t
            y = eye[1] + (aim[1] - eye[1]) * t
            z = eye[2] + (aim[2] - eye[2]) * t
            cell = (int(x // 1), int(y // 1))
            inside = 0 <= cell[0] < self.maze.size and 0 <= cell[1] < self.maze.size
            if z < WALL_HEIGHT and inside and not self.maze.floor(cell):
                return False  # a wall
            if z < PLAYER_HEIGHT and cell == player:
                return False  # the player's own figure
        return True

    def _arkhans(self, used):
        """The story's level 5: four enemies released at once, and the mountain's siren."""
        names = []
        for i in range(4):
            branch = self.take_branch(used)
            name = "arkhan_%d" % (i + 1)
            self.place("enemy", branch["end"], name=name, model="arkhan",
                       facing=self._facing_out(branch))
            names.append(name)
        middle = self.path[len(self.path) * 3 // 5]
        self.place("spawner", middle, target=",".join(names))
        self.place("sound", self.path[len(self.path) * 3 // 5 - 2], sound="siren")

    def _dynamite(self, used, name):
        branch = self.take_branch(used, at=0.6)
        self.place("dynamite", branch["end"], name=name)
        self.place("sound", branch["junction"], sound="dynamite_distance")

    def _spawners(self, used):
        count = self.season - 1 + (1 if self.n == 8 else 0)
        for i in range(count):
            branch = self.take_branch(used, at=(i + 1) / (count + 1))
            name = "enemy_%d" % (i + 1)
            self.place("enemy", branch["end"], name=name, model="soldier",
                       facing=self._facing_out(branch))
            self.place("spawner", branch["junction"], target=name)
            if self.season >= 3 and len(branch["cells"]) >= 3:
                # Let out, he comes half-way down his corridor towards the player.
                self.place("enemy_target", branch["cells"][len(branch["cells"]) // 2 - 1],
                           target=name)

    def _currency(self, used):
        rng = self.rng
        main = "c"
        if self.id in FLOWER_LEVELS:
            main = "f"  # the flowers are what this level is about
        for cell in self.route_cells(4):
            self.put(cell, "c")
        for branch in self.branches:
            if branch["end"] in used:
                continue
            if rng.chance(0.75):
                self.put(branch["end"], main)
                cells = branch["cells"]
                if len(cells) >= 3:
                    self.put(cells[len(cells) // 2], "c")
        if self.id in FLOWER_LEVELS:
            for cell in self.route_cells(7, first=5):
                self.put(cell, "f")
        if self.id in FEW_FLOWER_LEVELS:
            for branch in self.branches[:2]:
                if self.free(branch["end"]) or self.letters.get(branch["end"]) == "c":
                    self.letters[branch["end"]] = "f"
        if self.season == 4:
            wanted = 6 + 2 * self.n
            cells = [b["end"] for b in self.branches] + self.route_cells(3, first=2)
            rng.shuffle(cells)
            placed = 0
            for cell in cells:
                if placed == wanted:
                    break
                if self.free(cell) or self.letters.get(cell) == "c":
                    self.letters[cell] = "m"
                    placed += 1

    def _hazards(self):
        rng = self.rng
        hazard = self.id - 3  # traps start at the fourth level
        counts = {"x": 1 + hazard // 4, "i": 1 + hazard // 6, "t": 1 + hazard // 7}
        route = [c for c in self.path[4:-3] if self.free(c)]
        side = [c for b in self.branches for c in b["cells"] if self.free(c)]
        rng.shuffle(route)
        rng.shuffle(side)
        for letter in ["x", "i"]:
            for _ in range(counts[letter]):
                pool = route if rng.chance(0.6) and route else side
                if pool:
                    self.put(pool.pop(), letter)
        # Trapdoors only off the route.
        for _ in range(counts["t"]):
            while side and not self.put(side.pop(), "t"):
                pass

    def _scenery(self, used):
        rng = self.rng
        self.place("clouds", self.player)
        if self.season <= 2 and self.n in (1, 4, 7):
            self.place("sound", self.path[len(self.path) // 3], sound="bird")
        if self.season == 4 and self.n in (1, 5, 8):
            self.place("sound", self.path[len(self.path) // 2], sound="horror_gate")
        if self.season >= 2 and self.n % 2 == 0:
            long_ends = [b for b in self.branches if len(b["cells"]) >= 4]
            if long_ends:
                self.place("sound", long_ends[0]["cells"][-2], sound="turn_around")
        if self.season == 3 and self.n in (3, 6):
            self.place("sound", self.path[len(self.path) // 4], sound="point", clip="wind")
        props = 1 + self.season + self.n // 3
        styles = ["wrench", "guns", "bob"]
        prop_cells = []
        for branch in self.branches:
            if len(prop_cells) < props and branch["cells"][0] not in prop_cells:
                prop_cells.append(branch["cells"][0])
        for i, cell in enumerate(prop_cells):
            self.place("prop", cell, style=styles[(i + self.id) % 3])
        if self.season >= 3:
            for i in range(1 + self.n // 4):
                cell = self.path[(i + 1) * len(self.path) // (2 + self.n // 4)]
                self.place("alarm_light", cell, speed="1.5")
        if self.season >= 3 or self.n in (4, 8):
            for i in range(1 + self.season // 3):
                cell = self.path[(2 * i + 1) * len(self.path) // 5]
                self.place("god_ray", cell)
        if rng.chance(0.5):
            self.place("particle", self.path[len(self.path) * 4 // 5])
        if self.n in (3, 6):
            free_ends = [b for b in self.branches if b["end"] not in used]
            if free_ends:
                branch = free_ends[-1]
                used.add(branch["end"])
                self.place("prop", branch["end"], style="safe", facing=self._facing_out(branch))
        if self.n == 8:
            before_exit = self.path[-2]
            step = (self.exit[0] - before_exit[0], self.exit[1] - before_exit[1])
            self.place("vault_door", before_exit, facing=FACING[step])

    def _achievement(self, used):
        """Last, and without the random source, so nothing else in the level moves."""
        place = ACHIEVEMENT_PLACES.get(self.id)
        if place is None:
            return
        cell = None
        if place == "love":
            cell = next((c for k, c, p in self.places if k == "dynamite"), None)
        elif place == "mechanic":
            cell = next((c for k, c, p in self.places if k == "prop" and ("style", "wrench") in p),
                        None)
        elif place == "mines":
            mines = sorted((self.dist_from_start[c], c) for c, l in self.letters.items() if l == "x")
            cell = mines[0][1] if mines else None
        elif place == "secret2":
            dist, _ = self.maze.distances(self.player)
            ends = [b["end"] for b in self.branches if b["end"] not in used]
            cell = max(ends, key=lambda e: (dist[e], e)) if ends else None
        if cell is None:
            # gotTime, and the fallback of the others: the end of the longest side corridor.
            free = [b for b in self.branches if b["end"] not in used] or self.branches
            cell = max(free, key=lambda b: (len(b["cells"]), b["end"]))["end"]
        self.place("achievement", cell, place=place)

    # Output

    def render(self):
        place = self.n
        path_cells = len(self.path) - 1
        start, slower, fast, careful = timer_settings(place, path_cells)
        fast_points = points_after(start, slower, fast)
        careful_points = points_after(start, slower, careful)
        held = TUTORIAL_HELD_SECONDS if self.id == 1 else 0.0
        held_points = points_after(start, slower, careful + held)
        top = THREE_STARS[place - 1]
        assert stars(place, fast_points) == 3, self.scene
        assert stars(place, careful_points) in (1, 2), self.scene
        assert stars(place, held_points) >= 1, self.scene
        assert stars(place, points_after(start, slower, 2 * careful)) >= 1, self.scene

        out = []
        out.append("// %s: season %d, level %d (%s). Written by tools/make_levels.py (seed %d);"
                   % (self.scene, self.season, place, THEMES[self.season - 1], self.seed))
        out.append("// edit it by hand or change the script and run it again.")
        out.append("// Timer: the shortest way from the start line to the exit is %d cells (%d m)."
                   % (path_cells, round(path_cells * CELL_SIZE)))
        out.append("//   fast run at %g m/s: %.1f s, leaves %d points (3 stars from %d)"
                   % (FAST_SPEED, fast, fast_points, top))
        out.append("//   careful first run, %g x as long: %.1f s, leaves %d points (%d stars; "
                   "1 star at %d or less)" % (CAREFUL_FACTOR, careful, careful_points,
                                              stars(place, careful_points), ONE_STAR[place - 1]))
        if held:
            out.append("//   with the tutorial's two fly-pasts (%g s) the careful run leaves %d"
                       % (held, held_points))
        out.append("")
        out.append("scene %s" % self.scene)
        out.append("theme %s" % THEMES[self.season - 1])
        out.append("startPointsNumber %d" % start)
        out.append("pointSlowerNumber %d" % slower)
        out.append("cell_size %g" % CELL_SIZE)
        out.append("wall_height %g" % WALL_HEIGHT)
        out.append("player %d %d" % self.player)
        out.append("facing %s" % self.facing)
        out.append("")
        out.append("grid")
        for r in range(self.maze.size):
            row = ""
            for c in range(self.maze.size):
                row += self.letters.get((c, r), self.maze.grid[r][c])
            out.append(row)
        out.append("end")
        if self.places:
            out.append("")
        for kind, cell, params in self.places:
            words = ["place", kind, str(cell[0]), str(cell[1])]
            words += ["%s=%s" % (k, v) for k, v in params]
            out.append(" ".join(words))
        return "\n".join(out) + "\n"


def make_level(level_id):
    return Level(level_id).render()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the files on disk instead of writing them")
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "assets",
                                                      "levels"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    stale = []
    for level_id in range(1, 33):
        text = make_level(level_id)
        path = os.path.join(args.out, scene_name(level_id) + ".lvl")
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(path)
            except OSError:
                stale.append(path)
        else:
            with open(path, "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
