// The page around the game: the progress bar while the game and its data download, the player's
// stored settings kept in the browser's storage, sound after the first touch, pausing in a hidden
// tab. The game's trace goes to the console, one JSON line per event.
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  const fill = document.getElementById("fill");
  const status = document.getElementById("status");
  const loader = document.getElementById("loader");
  // Where SDL keeps the player's data folder (SDL_GetPrefPath) inside the browser's file system.
  const dataRoot = "/libsdl";

  // Milliseconds from the start of the page load; the browser test reads these.
  const times = (window.bloomTimes = {});

  function progress(share, text) {
    const pct = Math.max(0, Math.min(100, Math.round(share * 100)));
    fill.style.width = pct + "%";
    loader.setAttribute("aria-valuenow", String(pct));
    if (text) status.textContent = text;
  }

  const args = ["--trace", "/dev/stdout"];
  // For development and the browser test: ?scene=Face4_Treatment starts there, ?ads=off shows no
  // adverts, ?autoplay=1 lets the bot play.
  if (params.get("scene")) args.push("--scene", params.get("scene"));
  if (params.get("ads")) args.push("--ads", params.get("ads"));
  if (params.get("autoplay") === "1") args.push("--autoplay");

  // The stored settings: a folder in memory copied to IndexedDB after every save. IndexedDB writes
  // the copy in one transaction, so a save cut short leaves the previous copy whole; saves that
  // come while one is being written are folded into one more write after it.
  let syncing = false;
  let again = false;
  function persistFiles() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn("bloomspa: could not keep the settings in the browser's storage:", err);
      else window.bloomSaved = (window.bloomSaved || 0) + 1;
      if (again) {
        again = false;
        persistFiles();
      }
    });
  }

  function mountStorage() {
    const FS = Module.FS;
    FS.mkdir(dataRoot);
    FS.mount(Module.IDBFS, {}, dataRoot);
    Module.addRunDependency("stored-settings");
    FS.syncfs(true, (err) => {
      if (err) console.warn("bloomspa: could not read the stored settings:", err);
      Module.removeRunDependency("stored-settings");
    });
  }

  // Browsers start sound only after the player touches the page, and count only the end of a
  // touch or a click as that: every one of them tries again until the sound runs.
  function resumeAudio() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === "suspended") ctx.resume();
  }
  for (const type of ["pointerup", "touchend", "click", "keydown"])
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });

  // A hidden tab gets no animation frames, so the game would not see it go: SDL queues the event,
  // and one frame without time passing here lets the game pause (sound off, settings saved).
  document.addEventListener("visibilitychange", () => {
    setTimeout(() => {
      if (Module.calledRun && Module._bloom_web_pump) Module._bloom_web_pump();
    }, 0);
  });

  let dataShare = 0;
  window.Module = {
    canvas: document.getElementById("canvas"),
    arguments: args,
    preRun: [mountStorage],
    persistFiles,
    print: (line) => {
      console.log(line);
      if (!times.mainMenu && line.includes('"ev":"scene_load"') && line.includes('"scene":"MainMenu"'))
        times.mainMenu = performance.now();
    },
    printErr: (line) => console.warn(line),
    // emscripten reports the data download as "Downloading data... (done/total)".
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
      if (m && Number(m[2]) > 0) {
        dataShare = Number(m[1]) / Number(m[2]);
        progress(0.05 + 0.85 * dataShare, "Loading… " + Math.round(dataShare * 100) + "%");
      } else if (text === "Running...") {
        progress(0.92, "Starting…");
      }
    },
    monitorRunDependencies: (left) => {
      if (left === 0) progress(Math.max(0.9, 0.05 + 0.85 * dataShare), "Starting…");
    },
    firstFrame: () => {
      times.firstFrame = performance.now();
      progress(1, "");
      loader.classList.add("done");
    },
    gameEnded: () => {
      loader.classList.remove("done");
      status.textContent = "The game has ended. Reload the page to play again.";
    },
    onAbort: (what) => {
      loader.classList.remove("done");
      status.textContent = "The game stopped: " + what;
    },
  };
  progress(0.02, "Loading…");
})();
