// A static server for the web build's site (build/web) on 127.0.0.1, with the repository's tests/
// and bench/ folders under /tests/ and /bench/ for the scenario files. `node server.mjs [PORT]` serves until stopped.
import {createServer} from "node:http";
import {readFile, stat} from "node:fs/promises";
import path from "node:path";
import {fileURLToPath} from "node:url";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
// The site: build/web, or the folder KVX3_WEB_SITE names (a build of other flags, to compare).
export const site = process.env.KVX3_WEB_SITE ? path.resolve(process.env.KVX3_WEB_SITE) : path.join(root, "build/web");

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".png": "image/png",
  ".json": "application/json", ".webmanifest": "application/manifest+json",
  ".scn": "text/plain; charset=utf-8",
};

// Serves the site and the scenario folders on 127.0.0.1. Counts the bytes sent, for the transfer
// figures.
// The port: `port`, else KVX3_WEB_PORT, else any free one.
export async function serve(port = Number(process.env.KVX3_WEB_PORT || 0)) {
  const counter = {bytes: 0, requests: []};
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    let rel = decodeURIComponent(url.pathname);
    let base = site;
    for (const folder of ["tests", "bench"]) {
      if (rel.startsWith(`/${folder}/`)) {
        base = path.join(root, folder);
        rel = rel.substring(folder.length + 1);
      }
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
      // Revalidated on every use, as an ordinary static server does: unchanged files cost a 304.
      const tag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
      if (req.headers["if-none-match"] === tag) {
        res.writeHead(304, {ETag: tag, "Cache-Control": "no-cache"}).end();
        counter.requests.push({path: rel, bytes: 0});
        return;
      }
      const body = await readFile(file);
      res.writeHead(200, {"Content-Type": types[path.extname(file)] || "application/octet-stream",
        "Content-Length": body.length, "Cache-Control": "no-cache", ETag: tag});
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

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const {origin} = await serve(Number(process.argv[2] || 8080));
  console.log(`serving ${site} at ${origin}/`);
}
