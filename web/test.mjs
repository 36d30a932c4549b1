// The browser build in a real browser: headless Chromium on a 390 x 844 phone screen at three device
// pixels per CSS pixel, touch only. It plays from a fresh profile to the main menu (read from the
// game's trace on the console), compares the menu with the desktop build's headless picture, changes
// a stored setting by touch, hides and shows the tab, opens the loading scene with a touch on Play,
// reloads and checks the stored settings came back (changing one with the mouse), then opens
// level 4 for a picture.
//
// usage: node web/test.mjs SITE_DIR NATIVE_GAME OUT_DIR
//   SITE_DIR     the served build (build-web/www)
//   NATIVE_GAME  a desktop build's bloomspa, for the reference picture
//   OUT_DIR      where the pictures and a summary (summary.json) go
import { spawnSync } from "node:child_process";
import { mkdirSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { Browser } from "./browser.mjs";
import { serve } from "./serve.mjs";

const [siteDir, nativeGame, outDir] = process.argv.slice(2).map((p) => p && resolve(p));
if (!outDir) {
  console.error("usage: node web/test.mjs SITE_DIR NATIVE_GAME OUT_DIR");
  process.exit(2);
}
rmSync(outDir, { recursive: true, force: true });
mkdirSync(outDir, { recursive: true });

// The phone: CSS pixels, and device pixels per CSS pixel.
const phone = { width: 390, height: 844, scale: 3 };
// Where the menu's controls are on that screen, in CSS pixels (the scene's layout at 9:19.5).
const at = {
  play: [194, 672],
  settings: [358, 32],
  musicToggle: [274, 379],
  closeSettings: [330, 274],
  privacy: [195, 565],
};
// How far the browser's menu may be from the desktop build's, as ImageMagick's normalised RMSE at
// CSS-pixel size. Filtering and anti-aliasing differ between WebGL and SDL's software renderer (0.05
// here); a picture 2 CSS pixels off or 2 % stretched (0.13), the Play button missing (0.10) or the
// Levels button missing (0.07) does not stay under it.
const maxMenuDifference = 0.06;

const failures = [];
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures.push(what);
}
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// The trace lines the game printed so far, parsed.
function trace(page) {
  const out = [];
  for (const l of page.consoleLines) {
    if (!l.startsWith("{")) continue;
    try {
      out.push(JSON.parse(l));
    } catch {}
  }
  return out;
}
const sceneLoaded = (page, scene) => () => trace(page).find((e) => e.ev === "scene_load" && e.scene === scene);
const settingSet = (page, key) => () => trace(page).find((e) => e.ev === "settings_set" && e.key === key);

const server = await serve(siteDir);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await Browser.launch();
const summary = {};
try {
  const page = await browser.newPage();
  await page.send("Emulation.setDeviceMetricsOverride", {
    width: phone.width, height: phone.height, deviceScaleFactor: phone.scale, mobile: true,
  });
  await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });

  // A fresh profile: the splash seeds the progress, then the main menu comes.
  await page.send("Page.navigate", { url: base + "?ads=off" });
  await page.waitFor("the main menu", sceneLoaded(page, "MainMenu"), 120000);
  check(true, "the game reached the main menu");
  check(Boolean(settingSet(page, "Once")()), "a first run seeds the stored progress");
  check(await page.evaluate("Boolean(Module.SDL2 && Module.SDL2.audioContext)") &&
        !page.consoleLines.some((l) => l.includes("cannot open the sound device")), "the sound device is open");
  summary.times = await page.evaluate("window.bloomTimes");
  check(summary.times.firstFrame > 0 && summary.times.mainMenu > summary.times.firstFrame,
    `first frame at ${Math.round(summary.times.firstFrame)} ms, main menu at ${Math.round(summary.times.mainMenu)} ms`);

  // The menu after its intro, next to the desktop build's picture at the same time in the scene
  // (the menu keeps moving: the game time is read as the picture is taken).
  await sleep(2500);
  const menuShot = join(outDir, "menu-browser.png");
  await page.evaluate("Module._bloom_web_hold_time(1)");
  await sleep(300);
  const inScene = (await page.evaluate("Module._bloom_web_game_time()")) - sceneLoaded(page, "MainMenu")().t;
  writeFileSync(menuShot, await page.screenshot());
  await page.evaluate("Module._bloom_web_hold_time(0)");
  const nativeDir = join(outDir, "native");
  const run = spawnSync(nativeGame, [
    "--headless", "--size", `${phone.width * phone.scale}x${phone.height * phone.scale}`, "--scene", "MainMenu",
    "--ads", "off", "--until", inScene.toFixed(4), "--screenshots", nativeDir, "--data-dir", join(outDir, "native-data"),
  ], { encoding: "utf8" });
  check(run.status === 0, `the desktop build rendered the menu headless at ${inScene.toFixed(2)} s into the scene`);
  const nativeShot = readdirSync(nativeDir).find((f) => f.includes("MainMenu-last"));
  // Compared at CSS-pixel size, where both are one picture of the same layout.
  const cmp = spawnSync("convert", [menuShot, join(nativeDir, nativeShot), "-resize", `${100 / phone.scale}%`,
    "-metric", "RMSE", "-compare", "-format", "%[distortion]", "info:"], { encoding: "utf8" });
  summary.menuDifference = cmp.status === 0 ? Number(cmp.stdout.trim()) : NaN;
  check(summary.menuDifference <= maxMenuDifference,
    `the menu differs from the desktop build's by ${summary.menuDifference} (at most ${maxMenuDifference}) ${cmp.stderr}`);

  // A stored setting changed by touch is written to the browser's storage.
  const savedBefore = (await page.evaluate("window.bloomSaved || 0"));
  await page.tap(...at.settings);
  await sleep(1200);
  await page.tap(...at.musicToggle);
  const music = await page.waitFor("the music setting", settingSet(page, "isStopTheMusic"), 5000).catch(() => null);
  check(music && music.value === 1, "a touch on the music switch turns the music off");
  await sleep(500);
  check((await page.evaluate("window.bloomSaved || 0")) > savedBefore, "the change was flushed to the browser's storage");
  await page.tap(...at.closeSettings);
  await sleep(1200);

  // A hidden tab pauses the game (the browser's visibility event, as SDL reads it) and a shown one
  // resumes it; the settings are saved on the way out.
  const events = (name) => trace(page).filter((e) => e.ev === name).length;
  const pausesBefore = events("app_pause"), savesBefore = await page.evaluate("window.bloomSaved || 0");
  const setHidden = (hidden) => page.evaluate(`(() => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => ${hidden} });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "${hidden ? "hidden" : "visible"}" });
    document.dispatchEvent(new Event("visibilitychange"));
  })()`);
  await setHidden(true);
  const paused = await page.waitFor("the pause", () => events("app_pause") > pausesBefore, 5000).catch(() => false);
  check(paused, "a hidden tab pauses the game");
  const t0 = await page.evaluate("Module._bloom_web_game_time()");
  await sleep(600);
  const t1 = await page.evaluate("Module._bloom_web_game_time()");
  check(t1 === t0, `game time stands still while the tab is hidden (${t0} -> ${t1})`);
  check((await page.evaluate("window.bloomSaved || 0")) > savesBefore, "going to the background saved the settings");
  await setHidden(false);
  const resumed = await page.waitFor("the resume", () => events("app_resume") >= events("app_pause"), 5000).catch(() => false);
  await sleep(600);
  check(resumed && (await page.evaluate("Module._bloom_web_game_time()")) > t1, "a shown tab resumes the game");

  // A touch on Play opens the loading scene.
  await page.tap(...at.play);
  const loading = await page.waitFor("the loading scene", sceneLoaded(page, "Loading"), 10000).catch(() => null);
  check(Boolean(loading), "a touch on Play opens the loading scene");
  // The stored progress (1) resumes at level 4, the first of the play order.
  const level = await page.waitFor("level 4", sceneLoaded(page, "Face4_Treatment"), 60000).catch(() => null);
  check(Boolean(level), "the loading scene opens level 4");

  // After a reload the stored progress and settings are still there.
  page.consoleLines.length = 0;
  await page.send("Page.reload", { ignoreCache: false });
  await page.waitFor("the main menu after the reload", sceneLoaded(page, "MainMenu"), 120000);
  check(!settingSet(page, "Once")(), "after a reload the splash finds the stored progress (no seeding)");
  const stored = await page.evaluate(
    "JSON.parse(Module.FS.readFile('/libsdl/BloomSpa/BloomSpa/settings.json', { encoding: 'utf8' }))");
  check(stored.Lvl_Comp === 1 && stored.Once === 1 && stored.isStopTheMusic === 1,
    `after a reload the stored settings are back: ${JSON.stringify(stored)}`);
  // This time with the mouse, as on a desktop browser.
  await sleep(2500);
  await page.click(...at.settings);
  await sleep(1200);
  await page.click(...at.musicToggle);
  const again = await page.waitFor("the music setting", settingSet(page, "isStopTheMusic"), 5000).catch(() => null);
  check(again && again.value === 0, "the music switch remembers it was off: the next click turns it on");
  await page.tap(...at.closeSettings);
  await sleep(1200);

  // Links open in a new tab, and the game stays where it was.
  const opened = [];
  browser.on((msg) => {
    const info = msg.params && msg.params.targetInfo;
    if ((msg.method === "Target.targetCreated" || msg.method === "Target.targetInfoChanged") && info.type === "page" &&
        info.targetId !== page.targetId && info.url && info.url !== "about:blank")
      opened.push(info.url);
  });
  await page.tap(...at.privacy);
  const tab = await page.waitFor("a new tab", () => opened.length > 0, 5000).catch(() => false);
  await sleep(500);
  check(tab && opened.some((u) => u.includes("privacy-policy")), `Privacy opens its page in a new tab (${opened.join(", ")})`);

  // Level 4, for the eye.
  page.consoleLines.length = 0;
  await page.send("Page.navigate", { url: base + "?ads=off&scene=Face4_Treatment" });
  await page.waitFor("level 4", sceneLoaded(page, "Face4_Treatment"), 120000);
  await sleep(6000);
  writeFileSync(join(outDir, "level4-browser.png"), await page.screenshot());
  const errors = page.everyLine.filter((l) => l.startsWith("exception:") || l.includes("[error]") || l.startsWith("Aborted"));
  check(errors.length === 0, `no errors on the console${errors.length ? ": " + errors.slice(0, 3).join(" | ") : ""}`);

  // What a player downloads: the page, its script and style, the game's script, module and data.
  summary.download = Object.fromEntries(readdirSync(siteDir).map((f) => [f, statSync(join(siteDir, f)).size]));
  summary.downloadTotal = Object.values(summary.download).reduce((a, b) => a + b, 0);
} catch (e) {
  check(false, e.message);
} finally {
  await browser.close();
  server.close();
}
writeFileSync(join(outDir, "summary.json"), JSON.stringify(summary, null, 2) + "\n");
console.log(JSON.stringify(summary));
if (failures.length) {
  console.log(`${failures.length} check(s) failed; pictures in ${outDir}`);
  process.exit(1);
}
console.log(`browser test passed; pictures in ${outDir}`);
