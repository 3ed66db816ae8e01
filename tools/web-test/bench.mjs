// A benchmark of the web build (run by hand, never as a test): `node tools/web-test/bench.mjs`.
// In one headless chromium run: the game update per frame of the busiest level, wasm in the page
// against the native build (build/default/kvx3) running the same scenario; the time from opening
// the page to the first drawn frame and to the first interactive menu frame (the splash screen
// gone, the consent panel taking touches); the bytes a first visit transfers.
import {execFileSync} from "node:child_process";
import {mkdtempSync, readFileSync, writeFileSync} from "node:fs";
import {gzipSync} from "node:zlib";
import os from "node:os";
import path from "node:path";
import {launch, serve, phone, root, site} from "./browser.mjs";

const scenario = "bench/web/busiest_level.scn";
const frames = 20000;
const native = process.env.KVX3_NATIVE || path.join(root, "build/default/kvx3");

function nativeSeconds(file) {
  const start = process.hrtime.bigint();
  execFileSync(native, ["--headless", "--data-dir", ":memory:", "--seed", "1", "--script", file],
    {cwd: root, stdio: "ignore"});
  return Number(process.hrtime.bigint() - start) / 1e9;
}

// Native: the same run with and without the timed frames; the difference is theirs alone.
const text = readFileSync(path.join(root, scenario), "utf8");
const tmp = mkdtempSync(path.join(os.tmpdir(), "kvx3-bench-"));
const without = path.join(tmp, "without.scn");
writeFileSync(without, text.replace(/^frames \d+$/gm, ""));
let nativeMs = Infinity;
for (let i = 0; i < 3; ++i) {
  const full = nativeSeconds(path.join(root, scenario));
  const base = nativeSeconds(without);
  nativeMs = Math.min(nativeMs, ((full - base) * 1000) / frames);
}

const {server, origin, counter} = await serve();
const browser = await launch();

// Wasm: the moments the page printed "begin" and "end".
let wasmMs = Infinity;
let wasmFirstMs = Infinity;  // the first 3000 frames, before the browser's optimised code takes over
for (let i = 0; i < 3; ++i) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(`${origin}/index.html?script=/${scenario}&seed=1`);
  let status = null;
  page.on("console", (m) => { const d = /^KVX3 DONE (\S+)$/.exec(m.text()); if (d) status = d[1]; });
  await page.waitForFunction(() => window.kvx3Lines.some((l) => l.line === "end"), null, {timeout: 300000})
    .catch((e) => { throw new Error(`the page's run ended with ${status}: ${e.message}`); });
  const lines = await page.evaluate(() => window.kvx3Lines);
  const at = (w) => lines.find((l) => l.line === w).t;
  wasmMs = Math.min(wasmMs, (at("end") - at("warm")) / (frames - 3000));
  wasmFirstMs = Math.min(wasmFirstMs, (at("warm") - at("begin")) / 3000);
  await context.close();
}

// A first visit in the phone profile: nothing cached.
counter.bytes = 0;
counter.requests.length = 0;
const context = await browser.newContext(phone);
const page = await context.newPage();
const opened = Date.now();
await page.goto(`${origin}/index.html`);
await page.waitForFunction(() => window.kvx3Started !== undefined && window.kvx3Probe("summary") !== "",
  null, {timeout: 120000, polling: 20});
const firstFrame = Date.now() - opened;
const visible = (name) => page.evaluate((n) => JSON.parse(window.kvx3Probe(`dump @${n}`)).activeInHierarchy, name);
while (!(await visible("Button_GDPR_Accept")) || (await visible("fakeSplash"))) await page.waitForTimeout(50);
const interactive = Date.now() - opened;
await page.waitForTimeout(3000);  // the service worker's copy is not a first-visit transfer
const firstVisit = counter.requests.filter((r) => !/^\/(tests|bench)\//.test(r.path));
const bytes = firstVisit.reduce((n, r) => n + r.bytes, 0);
const gzipped = firstVisit.reduce((n, r) => {
  if (!r.bytes) return n;
  try {
    return n + gzipSync(readFileSync(path.join(site, r.path))).length;
  } catch {
    return n + r.bytes;
  }
}, 0);
await browser.close();
server.close();

const mb = (n) => (n / 1e6).toFixed(2) + " MB";
console.log(`busiest level (32), game update per frame: wasm ${wasmMs.toFixed(3)} ms, native ${nativeMs.toFixed(3)} ms, ratio ${(wasmMs / nativeMs).toFixed(2)}` +
  ` (the first 3000 frames in the page: ${wasmFirstMs.toFixed(3)} ms, ratio ${(wasmFirstMs / nativeMs).toFixed(2)})`);
console.log(`phone profile: first frame ${firstFrame} ms, first interactive menu frame ${interactive} ms after opening the page (the splash screen lasts 4.2 s of game time)`);
console.log(`first visit (the page and its service worker's copy): ${firstVisit.length} requests, ${mb(bytes)} (${mb(gzipped)} with gzip)`);
for (const r of firstVisit) if (r.bytes) console.log(`  ${r.path} ${mb(r.bytes)}`);
