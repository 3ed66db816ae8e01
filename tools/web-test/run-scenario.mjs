// node run-scenario.mjs FILE [SEED]: runs a scenario file (a path under tests/, as served) in the
// web build in headless chromium; prints its lines as the native runner does and exits with its
// status. Its `screenshot PATH` pictures are written to PATH, from the current folder as the
// native runner writes them.
import {mkdirSync, writeFileSync} from "node:fs";
import path from "node:path";
import {launch, serve, runScenario} from "./browser.mjs";

const [file, seed = "1"] = process.argv.slice(2);
const {server, origin} = await serve();
const browser = await launch();
const result = await runScenario(browser, origin, "/" + file.replace(/^\/+/, ""), {seed});
for (const line of result.lines) console.log(line);
for (const line of result.errors) console.error(line);
for (const {path: file, png} of result.screenshots) {
  mkdirSync(path.dirname(path.resolve(file)), {recursive: true});
  writeFileSync(file, png);
}
await browser.close();
server.close();
const status = Number(result.status);
process.exit(Number.isInteger(status) ? status : 3);
