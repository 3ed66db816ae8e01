// The page around the game: starts the WebAssembly module with the right command line, and gives
// it what a phone's browser has: full screen and landscape on the first tap, sound unlocked by
// that tap, the back gesture as the game's back key, a message when storage is refused.
// `index.html?script=FILE&seed=N[&fps=N][&screen=WxH]` runs a scenario instead, as
// `kvx3 --headless --script FILE` does, its lines on the console, then "KVX3 DONE <status>".
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  const script = params.get("script");
  const status = document.getElementById("status");
  const canvas = document.getElementById("canvas");

  // One clear line on the page (a store the browser refuses, a failed start).
  window.kvx3Notice = function (text) {
    const n = document.getElementById("notice");
    n.textContent = text;
    n.style.display = "block";
    setTimeout(() => { n.style.display = "none"; }, 8000);
  };

  // Browsers start sound suspended until the player touches the page: every audio context the
  // game makes is resumed on the first touch, click or key.
  const contexts = [];
  for (const name of ["AudioContext", "webkitAudioContext"]) {
    const Base = window[name];
    if (!Base) continue;
    window[name] = class extends Base {
      constructor(...args) { super(...args); contexts.push(this); }
    };
  }
  const resumeAudio = () => { for (const c of contexts) if (c.state === "suspended") c.resume(); };

  // The game's virtual screen in the page's pixels.
  const screenSize = () => {
    const dpr = window.devicePixelRatio || 1;
    return Math.round(window.innerWidth * dpr) + "x" + Math.round(window.innerHeight * dpr);
  };

  // The game's data folder (game services, ads consent, analytics queue, log), kept in the
  // browser's IndexedDB; the progress store itself lives in local storage.
  const DATA_DIR = "/data";
  const args = [];
  if (script) {
    args.push("--headless", "--data-dir", ":memory:", "--seed", params.get("seed") || "0");
    if (params.get("fps")) args.push("--fps", params.get("fps"));
    if (params.get("screen")) args.push("--screen", params.get("screen"));
    args.push("--script", "/run/scenario.scn");
  } else {
    args.push("--screen", screenSize(), "--data-dir", DATA_DIR);
  }

  window.kvx3Lines = [];
  const Module = {
    arguments: args,
    canvas: canvas,
    print: (line) => {
      // Each line also kept with its moment, for the benchmarks' timing.
      if (script) window.kvx3Lines.push({t: performance.now(), line});
      console.log(line);
    },
    printErr: (line) => console.warn(line),
    preRun: [],
    onAbort: (what) => {
      console.log("KVX3 DONE abort");
      window.kvx3Notice("The game stopped: " + what);
    },
    setStatus: (text) => { if (!script) status.textContent = text ? text : ""; },
    monitorRunDependencies: () => {},
  };
  window.Module = Module;

  if (script) {
    // The scenario is fetched from this origin and handed to the runner as a file.
    Module.preRun.push(() => {
      Module.addRunDependency("scenario");
      fetch(script, {cache: "no-store"})
        .then((r) => {
          if (!r.ok) throw new Error("HTTP " + r.status);
          return r.text();
        })
        .then((text) => {
          Module.FS.mkdir("/run");
          Module.FS.writeFile("/run/scenario.scn", text);
          Module.removeRunDependency("scenario");
        })
        .catch((e) => {
          console.warn("kvx3: cannot open script " + script + ": " + e.message);
          console.log("KVX3 DONE 2");
          Module.FS.mkdir("/run");
          Module.removeRunDependency("scenario");
        });
    });
  } else {
    // The first tap asks for the whole screen in landscape, as a phone game is played.
    let asked = false;
    const firstTouch = () => {
      resumeAudio();
      if (asked) return;
      asked = true;
      const root = document.documentElement;
      const full = root.requestFullscreen ? root.requestFullscreen({navigationUI: "hide"})
                                         : Promise.reject(new Error("no full screen"));
      full.then(() => screen.orientation && screen.orientation.lock
                         ? screen.orientation.lock("landscape") : null)
          .catch(() => {});
    };
    for (const type of ["pointerdown", "touchend", "keydown"])
      window.addEventListener(type, firstTouch, {capture: true, passive: true});

    // The back gesture (Android's back button) is the game's back key and never leaves the
    // page: one history entry of our own is always on top, and going back over it is Escape.
    history.pushState({kvx3: true}, "");
    window.addEventListener("popstate", () => {
      history.pushState({kvx3: true}, "");
      const key = (type) => window.dispatchEvent(new KeyboardEvent(type,
          {key: "Escape", code: "Escape", keyCode: 27, which: 27, bubbles: true}));
      key("keydown");
      setTimeout(() => key("keyup"), 50);
    });

    // The data folder: read back from IndexedDB before the game starts, and written there at
    // the end of each frame that changed a file in it (the log, which changes often, within a
    // couple of seconds), and when the page is hidden or closed.
    Module.preRun.push(() => {
      const FS = Module.FS;
      FS.mkdir(DATA_DIR);
      FS.mount(FS.filesystems.IDBFS, {}, DATA_DIR);
      Module.addRunDependency("data");
      FS.syncfs(true, (err) => {
        if (err) {
          console.warn("kvx3: the saved files cannot be read: " + err);
          window.kvx3Notice("This browser does not let the game keep its files: playing without them.");
        } else {
          keepDataFolder(FS);
        }
        Module.removeRunDependency("data");
      });
    });

    // What the scenario runner's "dump" and "summary" print about the running game.
    window.kvx3Probe = (command) => Module.ccall("kvx3_probe", "string", ["string"], [command]);

    Module.postRun = [() => {
      status.textContent = "";
      window.kvx3Started = performance.now();
    }];

    if ("serviceWorker" in navigator && location.protocol !== "file:")
      navigator.serviceWorker.register("sw.js").catch(() => {});
  }

  function keepDataFolder(FS) {
    let timer = null;
    let due = Infinity;
    let running = false;
    let again = false;
    let waiting = [];
    const sync = () => {
      timer = null;
      due = Infinity;
      if (running) {
        again = true;
        return;
      }
      running = true;
      FS.syncfs(false, (err) => {
        running = false;
        if (err) console.warn("kvx3: the files could not be saved: " + err);
        window.kvx3Saved = (window.kvx3Saved || 0) + 1;
        if (again) {
          again = false;
          sync();
        } else {
          const done = waiting;
          waiting = [];
          for (const resolve of done) resolve();
        }
      });
    };
    // Everything written now (for a test, or a page about to go).
    window.kvx3SaveData = () => new Promise((resolve) => {
      waiting.push(resolve);
      sync();
    });
    const changed = (path) => {
      if (typeof path !== "string" || !(path === DATA_DIR || path.startsWith(DATA_DIR + "/"))) return;
      const at = performance.now() + (/\/kvx3\.log(\.\d+)?$/.test(path) ? 2000 : 0);
      if (at >= due) return;
      if (timer) clearTimeout(timer);
      due = at;
      timer = setTimeout(sync, Math.max(0, at - performance.now()));
    };
    const watch = (name, pathOf) => {
      const original = FS[name];
      FS[name] = function (...args) {
        const result = original.apply(this, args);
        changed(pathOf(args));
        return result;
      };
    };
    watch("write", ([stream]) => stream && stream.path);
    watch("ftruncate", ([fd]) => FS.getStream(fd)?.path);
    watch("truncate", ([path]) => path);
    watch("unlink", ([path]) => path);
    watch("rmdir", ([path]) => path);
    watch("mkdir", ([path]) => path);
    watch("rename", ([from, to]) => (String(from).startsWith(DATA_DIR) ? from : to));
    const now = () => { if (timer || due !== Infinity) sync(); };
    document.addEventListener("visibilitychange", () => { if (document.hidden) now(); });
    window.addEventListener("pagehide", now);
  }

  const tag = document.createElement("script");
  tag.src = "kvx3.js";
  tag.onerror = () => window.kvx3Notice("The game could not be loaded.");
  document.body.appendChild(tag);
})();
