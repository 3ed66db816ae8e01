// A gamepad in the browser: the page's Gamepad API stood in for by a fake pad of the standard
// mapping (the layout every browser gives a known pad), plugged in once level 1 is on. Its left
// stick walks the player and its B button opens the pause panel, as on the desktop.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {launch, serve, phone} from "./browser.mjs";
import {driver} from "./driver.mjs";

let server, origin, browser, context, page;
let d;
const pageErrors = [];

before(async () => {
  ({server, origin} = await serve());
  browser = await launch();
  context = await browser.newContext(phone);
  await context.addInitScript(() => {
    if (!localStorage.getItem("kvx3:Tutorial_Done")) localStorage.setItem("kvx3:Tutorial_Done", "sTD");
    // navigator.getGamepads() lists the pad once it is plugged in; each change of its state gets
    // a new timestamp, as a browser gives it.
    const pad = {id: "Fake pad (STANDARD GAMEPAD)", index: 0, mapping: "standard", connected: false,
      timestamp: 0, axes: [0, 0, 0, 0],
      buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
    const changed = () => { pad.timestamp = performance.now(); };
    navigator.getGamepads = () => [pad.connected ? pad : null, null, null, null];
    window.testPad = {
      plug() {
        pad.connected = true;
        changed();
        const e = new Event("gamepadconnected");
        Object.defineProperty(e, "gamepad", {value: pad});
        window.dispatchEvent(e);
      },
      stick(x, y) {
        pad.axes[0] = x;
        pad.axes[1] = y;
        changed();
      },
      button(i, down) {
        pad.buttons[i] = {pressed: down, touched: down, value: down ? 1 : 0};
        changed();
      },
    };
  });
  page = await context.newPage();
  page.on("pageerror", (e) => pageErrors.push(String(e)));
  d = driver(page, await context.newCDPSession(page));
});

after(async () => {
  await browser?.close();
  server?.close();
});

test("a gamepad plugged in during level 1: the left stick walks, B opens the pause panel", async () => {
  const {dump, until, visible, flag, frames, tapOn, enterLevel1} = d;
  await page.goto(`${origin}/index.html`);
  await until("the consent panel", () => visible("Button_GDPR_Accept"));
  await until("the splash screen to go", async () => !(await visible("fakeSplash")));
  await tapOn("Button_GDPR_Accept");
  await until("the menu", async () => (await flag("inMainMenu")) && visible("Button_Menu_Play"));
  await tapOn("Button_Menu_Play");
  await until("level 1's button", () => visible("button_level_1s01"));
  await enterLevel1();
  await frames(5);

  await page.evaluate(() => window.testPad.plug());
  await frames(2);
  const start = (await dump("@player")).position;
  await page.evaluate(() => window.testPad.stick(0, -1));  // pushed forward (up is negative)
  let moved = 0;
  await until("the player to walk", async () => {
    const p = (await dump("@player")).position;
    moved = Math.hypot(p[0] - start[0], p[2] - start[2]);
    return moved > 0.5;
  }, 30000);
  await page.evaluate(() => window.testPad.stick(0, 0));
  console.log(`# player moved ${moved.toFixed(2)} m by the gamepad's stick`);

  assert.equal(await flag("inPause"), false);
  await page.evaluate(() => window.testPad.button(1, true));  // B, the standard mapping's button 1
  await frames(2);
  await page.evaluate(() => window.testPad.button(1, false));  // the back key goes on release
  await until("the pause panel", async () => (await flag("inPause")) && visible("exit_gui"), 30000);
  assert.equal((await dump()).timeScale, 0, "time stands while paused");
});

test("no error on the page", () => {
  assert.deepEqual(pageErrors, []);
});
