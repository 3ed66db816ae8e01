// Shared pieces of the browser runs: the system's chromium through playwright-core (no browser
// of its own is ever fetched), the site's server, the phone profile.
import {chromium} from "playwright-core";
import {execFileSync} from "node:child_process";

export {root, site, serve} from "./server.mjs";

export function chromiumPath() {
  if (process.env.KVX3_CHROMIUM) return process.env.KVX3_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (set KVX3_CHROMIUM)");
}

// WebGL drawn on the CPU: Mesa's llvmpipe through ANGLE's EGL back end where the system has it
// (about 1.6 times the frames of chromium's own SwiftShader), else SwiftShader. KVX3_ANGLE
// chooses one ("gl-egl" or "swiftshader").
export async function launch() {
  const base = ["--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--use-gl=angle", "--enable-unsafe-swiftshader",
    "--ignore-gpu-blocklist", "--autoplay-policy=no-user-gesture-required"];
  if (process.getuid?.() === 0) base.push("--no-sandbox");
  const start = (angle) => chromium.launch({executablePath: chromiumPath(), headless: true,
    args: [...base, `--use-angle=${angle}`]});
  if (process.env.KVX3_ANGLE) return start(process.env.KVX3_ANGLE);
  const browser = await start("gl-egl");
  const page = await browser.newPage();
  const renderer = await page.evaluate(() => {
    const gl = document.createElement("canvas").getContext("webgl2");
    const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
    return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : "";
  }).catch(() => "");
  await page.close();
  if (/llvmpipe/.test(renderer)) return browser;
  await browser.close();
  return start("swiftshader");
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

// Runs one scenario in the page; resolves with its console lines (up to the end line), its status
// and the pictures its `screenshot` commands took.
export async function runScenario(browser, origin, script, {seed = 1, fps, screen, timeout = 240000} = {}) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const lines = [];
  const errors = [];
  const screenshots = [];  // the scenario's pictures: {path, png}
  let done;
  const finished = new Promise((resolve) => { done = resolve; });
  page.on("console", (msg) => {
    const text = msg.text();
    if (msg.type() === "log") {
      const m = /^KVX3 DONE (\S+)$/.exec(text);
      const picture = /^KVX3 SCREENSHOT (.+) data:image\/png;base64,(.*)$/.exec(text);
      if (m) done(m[1]);
      else if (picture) screenshots.push({path: picture[1], png: Buffer.from(picture[2], "base64")});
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
  let timer;
  const status = await Promise.race([finished,
    new Promise((resolve) => { timer = setTimeout(() => resolve("timeout"), timeout); })]);
  clearTimeout(timer);  // a pending timer would hold the process open
  await context.close();
  return {status, lines, errors, screenshots};
}
