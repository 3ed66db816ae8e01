// Reading and touching the game in a page, as the phone tests do: the game's state through the
// page's probe (the scenario runner's "dump" and "summary", an element's "rect", the "camera"),
// fingers through the DevTools protocol's touch events.
import assert from "node:assert/strict";

export function driver(page, cdp) {
  const probe = (command) => page.evaluate((c) => window.kvx3Probe(c), command);
  const dump = async (what = "") => JSON.parse(await probe(what ? `dump ${what}` : "dump"));
  const rect = async (name) => JSON.parse(await probe(`rect @${name}`));

  async function until(what, check, timeout = 90000) {
    const end = Date.now() + timeout;
    let last;
    while (Date.now() < end) {
      try {
        last = await check();
        if (last) return last;
      } catch (e) {
        last = e;
      }
      await page.waitForTimeout(200);
    }
    const state = await probe("summary").catch(() => "?");
    throw new Error(`timed out waiting for ${what} (last: ${JSON.stringify(last)}; game: ${state})`);
  }

  const visible = async (name) => (await dump(`@${name}`)).activeInHierarchy === true;
  const flag = async (name) => (await dump()).hub.flags[name] === true;

  // The page's CSS pixels of a point in the game's pixels (origin bottom-left).
  async function toPage(x, y, screen) {
    const [w, h] = await page.evaluate(() => [innerWidth, innerHeight]);
    return {x: (x * w) / screen[0], y: h - (y * h) / screen[1]};
  }

  // The centre of an interface element, in the page's CSS pixels (origin top-left).
  async function centreOf(name) {
    const r = await rect(name);
    assert.ok(r, `${name} has no place on the screen`);
    return toPage(r.x + r.width / 2, r.y + r.height / 2, r.screen);
  }

  // Fingers in the page: each point {x, y[, id]} (ids in order when not given).
  async function touch(type, points) {
    await cdp.send("Input.dispatchTouchEvent",
      {type, touchPoints: points.map((p, i) => ({x: p.x, y: p.y, id: p.id ?? i}))});
  }

  const frameOf = async () => (await dump()).frame;

  // Waits until the game has run `n` more frames (a slow software renderer runs few a second).
  async function frames(n) {
    const start = await frameOf();
    await until(`${n} frames`, async () => (await frameOf()) >= start + n, 60000);
  }

  // A finger down on the element's centre, held for two frames, then lifted.
  async function tapOn(name) {
    const at = await centreOf(name);
    await touch("touchStart", [at]);
    await Promise.all([frames(2), page.waitForTimeout(600)]);
    await touch("touchEnd", []);
    await frames(1);
    return at;
  }

  // From the level choice: a tap on level 1's button, then on the interstitial's close button once
  // its count has run down (the game stands behind the advertisement until it is closed).
  async function enterLevel1() {
    await tapOn("button_level_1s01");
    await until("the advertisement's close button", async () => (await rect("AdClose"))?.enabled, 60000);
    await tapOn("AdClose");
    await until("level 1", async () => {
      const d = await dump();
      return d.scene.name === "level1_s01" && d.hub.flags.inLevel;
    });
    await until("the player", async () => (await dump("@player")).exists);
  }

  return {probe, dump, rect, until, visible, flag, toPage, centreOf, touch, frameOf, frames, tapOn, enterLevel1};
}
