// Shared pieces of the browser runs: the system's chromium through playwright-core (no browser
// of its own is ever fetched), a static server for build/web on 127.0.0.1, the phone profile.
import {chromium} from "playwright-core";
import {createServer} from "node:http";
import {readFile, stat} from "node:fs/promises";
import {execFileSync} from "node:child_process";
import path from "node:path";
import {fileURLToPath} from "node:url";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const site = path.join(root, "build/web");

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".png": "image/png",
  ".json": "application/json", ".webmanifest": "application/manifest+json",
  ".scn": "text/plain; charset=utf-8",
};

// Serves the site, and the repository's tests/ folder under /tests/ (the scenario files), on
// 127.0.0.1. Counts the bytes sent, for the transfer figures.
export async function serve(port = 0) {
  const counter = {bytes: 0, requests: []};
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    let rel = decodeURIComponent(url.pathname);
    let base = site;
    if (rel.startsWith("/tests/")) {
      base = path.join(root, "tests");
      rel = rel.substring("/tests".length);
    }
    if (rel.endsWith("/")) rel += "index.html";
    const file = path.normalize(path.join(base, rel));
    if (!file.startsWith(base + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const info = await stat(file);
      if (!info.isFile()) throw new Error("not a file");
      const body = await readFile(file);
      res.writeHead(200, {"Content-Type": types[path.extname(file)] || "application/octet-stream",
        "Content-Length": body.length, "Cache-Control": "no-cache"});
      res.end(body);
      counter.bytes += body.length;
      counter.requests.push({path: rel, bytes: body.length});
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(port, "127.0.0.1", resolve));
  const address = server.address();
  return {server, counter, origin: `http://127.0.0.1:${address.port}`};
}

export function chromiumPath() {
  if (process.env.KVX3_CHROMIUM) return process.env.KVX3_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (set KVX3_CHROMIUM)");
}

export async function launch() {
  const args = ["--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--use-gl=angle", "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--autoplay-policy=no-user-gesture-required"];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return chromium.launch({executablePath: chromiumPath(), headless: true, args});
}

// A phone held in landscape: 915 x 412 CSS pixels at 2.6 device pixels each, touch, mobile.
export const phone = {
  viewport: {width: 915, height: 412},
  deviceScaleFactor: 2.6,
  isMobile: true,
  hasTouch: true,
  userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) " +
    "Chrome/156.0.0.0 Mobile Safari/537.36",
};

// Runs one scenario in the page; resolves with its console lines (up to the end line) and status.
export async function runScenario(browser, origin, script, {seed = 1, fps, screen, timeout = 240000} = {}) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const lines = [];
  const errors = [];
  let done;
  const finished = new Promise((resolve) => { done = resolve; });
  page.on("console", (msg) => {
    const text = msg.text();
    if (msg.type() === "log") {
      const m = /^KVX3 DONE (\S+)$/.exec(text);
      if (m) done(m[1]);
      else lines.push(text);
    } else if (msg.type() === "warning" || msg.type() === "error") {
      errors.push(text);
    }
  });
  page.on("pageerror", (e) => { errors.push(String(e)); done("pageerror"); });
  let query = `script=${encodeURIComponent(script)}&seed=${seed}`;
  if (fps) query += `&fps=${fps}`;
  if (screen) query += `&screen=${screen}`;
  await page.goto(`${origin}/index.html?${query}`);
  const status = await Promise.race([finished,
    new Promise((resolve) => setTimeout(() => resolve("timeout"), timeout))]);
  await context.close();
  return {status, lines, errors};
}
