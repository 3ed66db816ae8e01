// A finger on the on-screen stick walks the player along a way of cells, as a player steers: each
// look at the game (the player's place, the main camera's axes) turns into where the finger
// holds the stick now. The stick moves the player along the camera's flattened forward (stick up)
// and its right (stick right), so a way in the world becomes a stick direction through the
// camera. No teleport, no runner command: only touches.
import {cellAt, cellCentre} from "./route.mjs";

// Follows `way` (cells from route.mjs) until `arrived()` says so. `game` is driver.mjs's.
// Resolves with what the walk took; throws with where it stuck.
export async function steerAlong(page, game, level, way, {arrived, timeout = 600000, log = () => {}} = {}) {
  const zone = await game.rect("Movement");
  const [vw, vh] = await page.evaluate(() => [innerWidth, innerHeight]);
  const cssPerPixel = vw / zone.screen[0];
  // A full deflection: the finger half the zone's smaller side from where it landed, a little more.
  const reach = (Math.min(zone.width, zone.height) / 2) * cssPerPixel * 1.15;
  const land = await game.toPage(zone.x + zone.width / 2, zone.y + zone.height * 0.6, zone.screen);
  const clamp = (v, hi) => Math.max(1, Math.min(hi - 1, v));

  const look = () => page.evaluate(() => {
    const player = JSON.parse(window.kvx3Probe("dump @player"));
    const camera = JSON.parse(window.kvx3Probe("camera"));
    const game = JSON.parse(window.kvx3Probe("dump"));
    return {player, camera, frame: game.frame, time: game.time, timeScale: game.timeScale,
      flags: game.hub.flags};
  });

  let down = false;
  const press = async () => {
    await game.touch("touchStart", [land]);
    down = true;
  };
  const lift = async () => {
    if (down) await game.touch("touchEnd", []);
    down = false;
  };

  const start = Date.now();
  let next = 1;             // the cell of the way walked to now
  let best = Infinity;      // the nearest the player has come to it
  let bestAt = null;        // ... and the game time then
  let bestFrame = 0;
  let lifts = 0;
  const taps = [];
  let looks = 0;
  try {
    for (;;) {
      const s = await look();
      ++looks;
      if (await arrived(s)) break;
      if (Date.now() - start > timeout)
        throw new Error(`walked ${next}/${way.length - 1} cells of the way in ${timeout / 1000} s`);
      if (!s.player.exists) {
        await page.waitForTimeout(200);
        continue;
      }
      const [px, , pz] = s.player.position;
      if (looks % 25 === 0) log(`look ${looks}: frame ${s.frame}, time ${s.time}, at ${px.toFixed(2)},${pz.toFixed(2)}, next ${way[next]}`);
      // On to a later cell of the way as soon as the player stands in it; on from a cell once
      // near its centre.
      const here = cellAt(level, px, pz);
      for (let i = way.length - 1; i > next; --i) {
        if (way[i][0] === here[0] && way[i][1] === here[1]) {
          next = i;
          best = Infinity;
          break;
        }
      }
      let target = cellCentre(level, way[next]);
      if (next < way.length - 1 && Math.hypot(target.x - px, target.z - pz) < 1.2) {
        ++next;
        best = Infinity;
        target = cellCentre(level, way[next]);
      }
      const dx = target.x - px;
      const dz = target.z - pz;
      const distance = Math.hypot(dx, dz);
      // No nearer for two seconds of game time, or the game's time standing: a hint, a story
      // scene or a panel holds the player, or the stick went away. As a player would: lift the
      // finger, tap the OK of whatever panel asks for it, and put the finger down again.
      if (distance < best - 0.05) {
        best = distance;
        bestAt = s.time;
        bestFrame = s.frame;
      } else if (bestAt !== null && (s.time - bestAt > 2 || s.frame - bestFrame > 30)) {
        await lift();
        ++lifts;
        const ok = (JSON.parse(await game.probe("buttons")) || []).filter((b) => /OK$/i.test(b));
        log(`held at cell ${here} (to ${way[next]}, ${distance.toFixed(2)} m, time scale ${s.timeScale}); ` +
          (ok.length ? `tapping ${ok.join(", ")}` : "finger lifted"));
        if (ok.length) {
          await game.tapOn(ok[0]);
          taps.push(ok[0]);
        }
        await game.frames(2);
        best = Infinity;
        bestAt = null;
        continue;
      }
      // The world direction through the camera: stick up is its forward on the ground.
      const f = s.camera.forward;
      const r = s.camera.right;
      const fl = Math.hypot(f[0], f[2]) || 1;
      let sx = dx * r[0] + dz * r[2];
      let sy = (dx * f[0] + dz * f[2]) / fl;
      const n = Math.hypot(sx, sy) || 1;
      sx /= n;
      sy /= n;
      if (!down) await press();
      await game.touch("touchMove", [{x: clamp(land.x + sx * reach, vw), y: clamp(land.y - sy * reach, vh)}]);
    }
  } finally {
    await lift();
  }
  return {seconds: (Date.now() - start) / 1000, looks, lifts, taps};
}
