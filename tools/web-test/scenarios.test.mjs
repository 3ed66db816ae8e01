// Every scenario file of tests/scenarios run in the page (index.html?script=FILE&seed=1) and by
// the native runner (build/default/kvx3 --headless): the same exit status and the same lines,
// field for field. The store keys holding the wall-clock moment of the run are only required on
// both sides, since two runs never start at the same instant.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import {existsSync, readdirSync} from "node:fs";
import path from "node:path";
import {launch, serve, runScenario, root} from "./browser.mjs";

const native = process.env.KVX3_NATIVE || path.join(root, "build/default/kvx3");
const clockKeys = new Set(["24hTimer", "AdsTimer"]);
let server, origin, browser;

before(async () => {
  assert.ok(existsSync(native), `the native build is needed for the comparison: ${native}`);
  ({server, origin} = await serve());
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.close();
});

function runNative(file) {
  try {
    const out = execFileSync(native, ["--headless", "--data-dir", ":memory:", "--seed", "1",
      "--script", file], {cwd: root, stdio: ["ignore", "pipe", "pipe"], maxBuffer: 64 << 20});
    return {status: 0, lines: out.toString().split("\n").filter((l) => l !== "")};
  } catch (e) {
    if (typeof e.status !== "number") throw e;
    return {status: e.status, lines: e.stdout.toString().split("\n").filter((l) => l !== "")};
  }
}

// A dump line without the wall-clock values (each checked to be there on both sides).
function comparable(line, other) {
  let value;
  try {
    value = JSON.parse(line);
  } catch {
    return line;
  }
  if (value && value.store) {
    for (const key of clockKeys) {
      if (key in value.store) {
        assert.ok(other?.store && key in other.store, `store key ${key} on one side only`);
        delete value.store[key];
      }
    }
  }
  return value;
}

const files = readdirSync(path.join(root, "tests/scenarios")).filter((f) => f.endsWith(".scn")).sort();

for (const name of files) {
  test(`scenario ${name}: the page prints what the native runner prints`, async () => {
    const want = runNative(path.join("tests/scenarios", name));
    const got = await runScenario(browser, origin, `/tests/scenarios/${name}`, {seed: 1});
    assert.equal(String(got.status), String(want.status), `exit status (page said: ${got.errors.join(" | ")})`);
    assert.equal(got.lines.length, want.lines.length, "number of lines");
    for (let i = 0; i < want.lines.length; ++i) {
      const parsedWant = (() => { try { return JSON.parse(want.lines[i]); } catch { return null; } })();
      const parsedGot = (() => { try { return JSON.parse(got.lines[i]); } catch { return null; } })();
      assert.deepEqual(comparable(got.lines[i], parsedWant), comparable(want.lines[i], parsedGot),
        `line ${i + 1}`);
    }
  });
}

test("a scenario's screenshot in the page: a PNG of the game's screen, handed to the harness", async () => {
  const got = await runScenario(browser, origin, "/tests/web/screenshot.scn", {seed: 1, screen: "640x360"});
  assert.equal(String(got.status), "0", got.errors.join(" | "));
  assert.deepEqual(got.lines, ["taken"], "the picture is no line of the run");
  assert.equal(got.screenshots.length, 1);
  const {path: file, png} = got.screenshots[0];
  assert.equal(file, "shots/menu.png");
  assert.ok(png.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])), "a PNG");
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [640, 360], "the screen's size");
  assert.ok(png.length > 20000, `a real picture, not a blank one (${png.length} bytes)`);
});
