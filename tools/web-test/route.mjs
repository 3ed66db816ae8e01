// The way through a level, read from its file (assets/levels/*.lvl): the grid, the player's start
// cell and the exit, and the shortest walk between two cells over the floor (breadth first, four
// neighbours). Cells are `[column, row]`, rows from the north edge; the world's metres as the
// game lays the maze out: east +X, north +Z, the south-west corner at the origin.
import {readFileSync} from "node:fs";

export function readLevel(file) {
  const level = {cellSize: 3, grid: [], player: null, exit: null};
  let inGrid = false;
  for (const raw of readFileSync(file, "utf8").split("\n")) {
    const line = raw.replace(/\/\/.*$/, "").trim();
    if (!line) continue;
    if (inGrid) {
      if (line === "end") inGrid = false;
      else level.grid.push(line);
      continue;
    }
    const [word, ...rest] = line.split(/\s+/);
    if (word === "grid") inGrid = true;
    else if (word === "cell_size") level.cellSize = Number(rest[0]);
    else if (word === "player") level.player = rest.map(Number);
  }
  level.grid.forEach((row, r) => {
    for (let c = 0; c < row.length; ++c) {
      if (row[c] === "E") level.exit = [c, r];
      if (row[c] === "P") level.player = [c, r];
    }
  });
  return level;
}

export const floor = (level, [c, r]) =>
  r >= 0 && r < level.grid.length && c >= 0 && c < level.grid[r].length && level.grid[r][c] !== "#";

// The cells from `from` to `to`, both included; null when walls part them.
export function shortestWay(level, from, to) {
  const key = ([c, r]) => `${c},${r}`;
  const before = new Map([[key(from), null]]);
  const queue = [from];
  while (queue.length) {
    const cell = queue.shift();
    if (cell[0] === to[0] && cell[1] === to[1]) {
      const way = [];
      for (let at = cell; at; at = before.get(key(at))) way.unshift(at);
      return way;
    }
    for (const [dc, dr] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
      const next = [cell[0] + dc, cell[1] + dr];
      if (floor(level, next) && !before.has(key(next))) {
        before.set(key(next), cell);
        queue.push(next);
      }
    }
  }
  return null;
}

// A cell's centre on the floor, as world x and z.
export function cellCentre(level, [c, r]) {
  return {x: (c + 0.5) * level.cellSize, z: (level.grid.length - r - 0.5) * level.cellSize};
}

// The cell under a world position.
export function cellAt(level, x, z) {
  return [Math.floor(x / level.cellSize), level.grid.length - 1 - Math.floor(z / level.cellSize)];
}
