// The web build played as on a phone: headless chromium in a landscape phone profile (915 x 412,
// device scale 2.6, touch, mobile user agent), driven by touch as a player would. The game's own
// state is read through the page's probe (the scenario runner's "dump" and "summary").
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {mkdir} from "node:fs/promises";
import path from "node:path";
import {launch, serve, phone, root} from "./browser.mjs";
import {driver} from "./driver.mjs";
import {readLevel, shortestWay, cellAt} from "./route.mjs";
import {steerAlong} from "./steer.mjs";

const shots = process.env.KVX3_WEB_SCREENSHOTS || "";  // folder for the README's pictures
let server, origin, browser, context, page, cdp;
let probe, dump, rect, until, visible, flag, toPage, centreOf, touch, frameOf, frames, tapOn, enterLevel1;
const pageErrors = [];

before(async () => {
  ({server, origin} = await serve());
  browser = await launch();
  context = await browser.newContext(phone);
  // As in the scenarios: the tutorial was played on an earlier visit (tutorial_level.scn plays it).
  await context.addInitScript(() => {
    if (!localStorage.getItem("kvx3:Tutorial_Done")) localStorage.setItem("kvx3:Tutorial_Done", "sTD");
  });
  page = await context.newPage();
  page.on("pageerror", (e) => pageErrors.push(String(e)));
  cdp = await context.newCDPSession(page);
  ({probe, dump, rect, until, visible, flag, toPage, centreOf, touch, frameOf, frames, tapOn, enterLevel1} =
    driver(page, cdp));
  if (shots) await mkdir(shots, {recursive: true});
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A real picture: enough distinct colours (not a blank or single-colour canvas).
async function shoot(name) {
  const png = await page.screenshot({path: shots ? path.join(shots, name) : undefined});
  const colours = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = 200;
    c.height = 90;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0, 200, 90);
    const d = g.getImageData(0, 0, 200, 90).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4) seen.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | d[i + 2] >> 3);
    return seen.size;
  }, png.toString("base64"));
  return colours;
}

// --- the checks, in the order a player meets them ----------------------------------------------

test("the page starts the game and the menu appears, Play where the layout puts it", async () => {
  const start = Date.now();
  await page.goto(`${origin}/index.html`);
  await until("the game to start", () => page.evaluate(() => window.kvx3Started !== undefined));
  // A first visit: the consent panel, accepted by touch.
  await until("the consent panel", () => visible("Button_GDPR_Accept"));
  await until("the splash screen to go", async () => !(await visible("fakeSplash")));
  await tapOn("Button_GDPR_Accept");
  const full = await page.evaluate(() => document.fullscreenElement !== null);
  console.log(`# full screen after the first tap: ${full}`);
  await until("the menu", async () => (await flag("inMainMenu")) && visible("Button_Menu_Play"));
  console.log(`# menu interactive ${Date.now() - start} ms after the page was opened`);
  // The layout: centred, 340 x 130 of the 1280 x 720 reference screen, just below the middle.
  const r = await rect("Button_Menu_Play");
  const [sw, sh] = r.screen;
  assert.ok(Math.abs(r.x + r.width / 2 - sw / 2) < sw * 0.01, `Play is centred: ${JSON.stringify(r)}`);
  assert.ok(Math.abs(r.width / r.height - 340 / 130) < 0.05, `Play keeps its shape: ${JSON.stringify(r)}`);
  assert.ok(r.y > 0 && r.y + r.height < sh, "Play is on the screen");
  await page.waitForTimeout(1500);  // the menu's figures settle
  const colours = await shoot("web_menu.png");
  assert.ok(colours > 200, `the menu is a real picture (${colours} colours)`);
});

test("a tap on Play opens the level choice", async () => {
  await tapOn("Button_Menu_Play");
  await until("the level choice", () => flag("inLevelChoose"));
  await until("level 1's button", () => visible("button_level_1s01"));
  await page.waitForTimeout(1000);
  await shoot("web_levels.png");
});

test("a tap on level 1 loads it", async () => {
  await enterLevel1();
  await frames(15);
});

test("the back gesture opens the pause panel in a level", async () => {
  assert.equal(await flag("inPause"), false);
  await page.evaluate(() => history.back());
  await until("the pause panel", async () => (await flag("inPause")) && visible("exit_gui"), 30000);
  // Still on the game's page: the back gesture never leaves it.
  assert.match(page.url(), /index\.html$/);
  await shoot("web_pause.png");
  assert.equal((await dump()).timeScale, 0, "time stands while paused");
  await frames(10);  // the panel has come in
  await tapOn("Button_Pause_Resume");
  await until("the game to go on", async () => !(await visible("exit_gui")) && (await dump()).timeScale === 1, 30000);
});

test("a hidden page pauses the game; shown again it goes on", async () => {
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "visibilityState", {configurable: true, get: () => (h ? "hidden" : "visible")});
    Object.defineProperty(document, "hidden", {configurable: true, get: () => h});
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  await page.waitForTimeout(500);
  const a = await dump();
  await page.waitForTimeout(3000);
  const b = await dump();
  assert.equal(b.frame, a.frame, "no frame runs while the page is hidden");
  assert.equal(b.time, a.time, "the game's clock stands");
  await setHidden(false);
  await until("frames again", async () => (await frameOf()) > b.frame, 30000);
});

test("the map: a two-finger pinch zooms it in, the map button brings the player's view back", async () => {
  await tapOn("Button_Map");
  const map = await until("the map camera", async () => {
    const c = JSON.parse(await probe("camera"));
    return c && c.orthographicSize !== undefined && c;
  }, 60000);
  await frames(5);  // risen to the map's height
  const before = JSON.parse(await probe("camera")).orthographicSize;
  // Two fingers in the middle of the screen, off every button, spread apart.
  const [w, h] = await page.evaluate(() => [innerWidth, innerHeight]);
  const fingers = (spread) => [{x: w * 0.6 - spread, y: h * 0.4, id: 1}, {x: w * 0.6 + spread, y: h * 0.4, id: 2}];
  await touch("touchStart", fingers(20));
  await frames(2);
  for (let spread = 40; spread <= 140; spread += 25) {
    await touch("touchMove", fingers(spread));
    await frames(1);
  }
  await touch("touchEnd", []);
  await frames(1);
  const after = JSON.parse(await probe("camera")).orthographicSize;
  assert.ok(after < before * 0.8, `zoomed in: the map's half height ${before} became ${after} (${JSON.stringify(map)})`);
  await shoot("web_map.png");
  await tapOn("Button_Map");
  await until("the player's view again", async () => JSON.parse(await probe("camera")).orthographicSize === undefined, 60000);
});

test("a drag on the joystick moves the player", async () => {
  const start = (await dump("@player")).position;
  const base = await centreOf("Movement");
  await touch("touchStart", [base]);
  for (let i = 1; i <= 10; ++i) {
    await touch("touchMove", [{x: base.x, y: base.y - 6 * i}]);
    await page.waitForTimeout(60);
  }
  // Held forward until the player has gone some way.
  let moved = 0;
  await until("the player to move", async () => {
    const p = (await dump("@player")).position;
    moved = Math.hypot(p[0] - start[0], p[2] - start[2]);
    return moved > 0.5;
  }, 60000);
  await touch("touchEnd", []);
  console.log(`# player moved ${moved.toFixed(2)} m by the joystick`);
  await shoot("web_level.png");
});

test("level 1 played to the exit by touch: the end panel", async () => {
  // The way from where the player stands to the exit, from the level's own file; one finger on
  // the stick walks it, taps answer the panels that hold the player (the story's and the hints').
  const level = readLevel(path.join(root, "assets/levels/level1_s01.lvl"));
  const [x, , z] = (await dump("@player")).position;
  const way = shortestWay(level, cellAt(level, x, z), level.exit);
  assert.ok(way, "the exit can be reached");
  const walk = await steerAlong(page, {probe, dump, rect, until, toPage, touch, frames, tapOn}, level, way, {
    arrived: (s) => s.flags.inEndLevel,
    log: (line) => console.log(`# ${line}`),
  });
  console.log(`# walked ${way.length - 1} cells to the exit in ${walk.seconds.toFixed(0)} s ` +
    `(${walk.looks} looks, ${walk.lifts} lifts, taps: ${walk.taps.join(", ") || "none"})`);
  await until("the end panel", () => visible("Popup_EndLab"), 30000);
  const d = await dump();
  assert.equal(d.hub.flags.inEndLevel, true);
  assert.equal(d.store.Level2_S01_score, "l2s01unlock", "level 2 is open");
  assert.ok(Number((await dump("@sumPoints")).text) > 0, "points left at the exit");
  await frames(10);  // the stars come in
  await shoot("web_end.png");
  await tapOn("Button_EndLevel_Menu");
  await until("the menu", async () => (await flag("inMainMenu")) && visible("Button_Menu_Play"));
});

// The files of the game's data folder (/data in the page), each as its bytes in base64.
const dataFiles = () => page.evaluate(async () => {
  await window.kvx3SaveData();
  const FS = window.Module.FS;
  const out = {};
  for (const name of FS.readdir("/data")) {
    if (!FS.isFile(FS.stat(`/data/${name}`).mode)) continue;
    let text = "";
    for (const b of FS.readFile(`/data/${name}`)) text += String.fromCharCode(b);
    out[name] = btoa(text);
  }
  return out;
});

test("progress survives a reload: the store and the data folder's files", async () => {
  // Consent was given by touch on this visit, and level 1 has been played: a reload keeps both,
  // and the files beside the store: the game services' database (the level's score), the ads
  // consent, the analytics queue and the log.
  const before = (await dump()).store;
  assert.equal(before.GDPR_Accept, "gacc");
  const filesBefore = await dataFiles();
  for (const name of ["game_services.db", "ads_consent.json", "analytics.jsonl", "kvx3.log"])
    assert.ok(filesBefore[name], `${name} is written (${Object.keys(filesBefore)})`);
  await page.reload();
  await until("the game to start again", () => page.evaluate(() => window.kvx3Started !== undefined));
  await until("the menu", async () => (await flag("inMainMenu")) && visible("Button_Menu_Play"));
  assert.equal(await visible("Button_GDPR_Accept"), false, "no consent panel the second time");
  const after = (await dump()).store;
  for (const key of Object.keys(before)) assert.deepEqual(after[key], before[key], `store key ${key}`);
  const filesAfter = await dataFiles();
  for (const [name, bytes] of Object.entries(filesBefore)) {
    assert.ok(filesAfter[name] !== undefined, `${name} is back`);
    // The log and the analytics queue go on from where they were; the rest is as it was left.
    const decode = (b) => Buffer.from(b, "base64");
    if (/^(kvx3\.log|analytics\.jsonl)$/.test(name))
      assert.ok(decode(filesAfter[name]).subarray(0, decode(bytes).length).equals(decode(bytes)), `${name} kept`);
    else
      assert.equal(filesAfter[name], bytes, `${name} kept byte for byte`);
  }
});

test("a turn of the phone: the game takes the new shape without a reload", async () => {
  const shape = () => rect("Button_Menu_Play").then((r) => r.screen);  // back in the menu
  const navigations = [];
  page.on("framenavigated", (f) => navigations.push(f.url()));
  for (const [w, h] of [[412, 915], [915, 412]]) {
    await page.setViewportSize({width: w, height: h});
    const want = [Math.round(w * phone.deviceScaleFactor), Math.round(h * phone.deviceScaleFactor)];
    await until(`the game at ${want}`, async () => {
      const got = await shape();
      return Math.abs(got[0] - want[0]) <= 2 && Math.abs(got[1] - want[1]) <= 2;
    }, 30000);
  }
  assert.deepEqual(navigations, [], "no reload");
});

test("every shape of screen is filled: 16:9, 19.5:9, 4:3", async () => {
  // A 16:9 phone, a 19.5:9 one (892 x 412) and a 4:3 tablet (1024 x 768), each in landscape.
  for (const [w, h, name] of [[732, 412, "16:9"], [892, 412, "19.5:9"], [1024, 768, "4:3"]]) {
    await page.setViewportSize({width: w, height: h});
    const want = [Math.round(w * phone.deviceScaleFactor), Math.round(h * phone.deviceScaleFactor)];
    await until(`the game at ${want} (${name})`, async () => {
      const got = (await rect("Button_Menu_Play")).screen;
      return Math.abs(got[0] - want[0]) <= 2 && Math.abs(got[1] - want[1]) <= 2;
    }, 30000);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      const r = c.getBoundingClientRect();
      return {left: r.left, top: r.top, width: r.width, height: r.height, pixels: [c.width, c.height]};
    });
    assert.deepEqual([canvas.left, canvas.top, canvas.width, canvas.height], [0, 0, w, h],
      `${name}: the canvas covers the page`);
    assert.ok(Math.abs(canvas.pixels[0] - want[0]) <= 2 && Math.abs(canvas.pixels[1] - want[1]) <= 2,
      `${name}: drawn at the screen's own pixels (${canvas.pixels})`);
    const r = await rect("Button_Menu_Play");
    assert.ok(Math.abs(r.x + r.width / 2 - want[0] / 2) < want[0] * 0.01 && r.y > 0 && r.y + r.height < want[1],
      `${name}: Play centred on the screen (${JSON.stringify(r)})`);
  }
  await page.setViewportSize(phone.viewport);
});

test("once visited, the game starts offline", async () => {
  // The service worker has kept the whole site by now.
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    const cache = await caches.open("kvx3-site");
    for (let i = 0; i < 100 && !(await cache.match("kvx3.wasm") && await cache.match("kvx3.data")); ++i)
      await new Promise((r) => setTimeout(r, 200));
  });
  await context.setOffline(true);
  try {
    await page.reload();
    await until("the game to start offline", () => page.evaluate(() => window.kvx3Started !== undefined));
    await until("the menu", () => visible("Button_Menu_Play"));
  } finally {
    await context.setOffline(false);
  }
});

test("a browser that refuses the storage: one line on the page, the game plays on", async () => {
  const refusing = await browser.newContext(phone);
  await refusing.addInitScript(() => {
    Storage.prototype.setItem = () => { throw new DOMException("full", "QuotaExceededError"); };
  });
  const p = await refusing.newPage();
  p.on("pageerror", (e) => pageErrors.push(String(e)));
  try {
    await p.goto(`${origin}/index.html`);
    await p.waitForFunction(() => window.kvx3Started !== undefined, null, {timeout: 90000});
    // The first write (the daily timer at start) is refused.
    await p.waitForFunction(() => getComputedStyle(document.getElementById("notice")).display !== "none",
      null, {timeout: 90000});
    const line = await p.evaluate(() => document.getElementById("notice").textContent);
    assert.match(line, /does not let the game keep its progress/);
    const frame = () => p.evaluate(() => JSON.parse(window.kvx3Probe("dump")).frame);
    const f = await frame();
    await p.waitForFunction((f0) => JSON.parse(window.kvx3Probe("dump")).frame > f0 + 3, f, {timeout: 60000});
  } finally {
    await refusing.close();
  }
});

test("no error on the page", () => {
  assert.deepEqual(pageErrors, []);
});
