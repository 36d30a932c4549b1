// Drives a headless Chromium through its DevTools protocol over a pipe (--remote-debugging-pipe):
// no WebSocket and no packages beyond Node itself. The browser reads commands from its fd 3 and
// writes replies and events to its fd 4, each message a JSON text ended by a NUL byte.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

// The browser to run: BLOOM_CHROMIUM, else chromium or chromium-browser on PATH.
export function findChromium() {
  if (process.env.BLOOM_CHROMIUM) return process.env.BLOOM_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (install Debian's chromium, or set BLOOM_CHROMIUM)");
}

export class Browser {
  static async launch() {
    const profile = mkdtempSync(join(tmpdir(), "bloomspa-chromium-"));
    const flags = [
      "--headless",
      "--remote-debugging-pipe",
      `--user-data-dir=${profile}`,
      "--no-first-run",
      "--no-default-browser-check",
      // Nothing reaches out of this machine: no background fetches, updates, sync or QUIC probes.
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-quic",
      // WebGL without a GPU, as SDL's accelerated renderer wants it.
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      // A hidden headless page must still get its animation frames and timers.
      "--disable-background-timer-throttling",
      "--disable-renderer-backgrounding",
      "--autoplay-policy=no-user-gesture-required",
    ];
    // Chromium refuses to start as root with its sandbox on; ordinary users keep the sandbox.
    if (process.getuid?.() === 0) flags.push("--no-sandbox");
    // Its own process group, so that closing ends its helper processes too.
    const child = spawn(findChromium(), [...flags, "about:blank"], {
      stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"],
      detached: true,
    });
    const b = new Browser(child, profile);
    child.stderr.on("data", (d) => (b.stderr += d));
    await b.send("Target.setDiscoverTargets", { discover: true });
    return b;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.stderr = "";
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    let buffer = Buffer.alloc(0);
    child.stdio[4].on("data", (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        const msg = JSON.parse(buffer.subarray(0, end).toString("utf8"));
        buffer = buffer.subarray(end + 1);
        this.dispatch(msg);
      }
    });
    this.exited = new Promise((ok) => child.once("exit", ok));
  }

  dispatch(msg) {
    if (msg.id && this.pending.has(msg.id)) {
      const { ok, fail, method } = this.pending.get(msg.id);
      this.pending.delete(msg.id);
      if (msg.error) fail(new Error(`${method}: ${msg.error.message}`));
      else ok(msg.result);
      return;
    }
    for (const fn of this.listeners) fn(msg);
  }

  // Sends one command (to a page when sessionId is given) and resolves to its result.
  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    this.child.stdio[3].write(JSON.stringify(msg) + "\0");
    return new Promise((ok, fail) => this.pending.set(id, { ok, fail, method }));
  }

  on(fn) {
    this.listeners.push(fn);
  }

  // A new tab, attached, with the page and console events on.
  async newPage() {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    const page = new Page(this, sessionId);
    page.targetId = targetId;
    await page.send("Page.enable");
    await page.send("Runtime.enable");
    return page;
  }

  async close() {
    const late = (ms) => new Promise((ok) => setTimeout(ok, ms));
    this.send("Browser.close").catch(() => {});
    await Promise.race([this.exited, late(5000)]);
    try {
      process.kill(-this.child.pid, "SIGKILL");
    } catch {}
    await this.exited;
    rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }
}

export class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.consoleLines = [];  // since the test last cleared it
    this.everyLine = [];     // the whole run's
    this.waiters = [];
    browser.on((msg) => {
      if (msg.sessionId !== sessionId) return;
      if (msg.method === "Runtime.consoleAPICalled") {
        const text = msg.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || "")).join(" ");
        this.consoleLines.push(text);
        this.everyLine.push(text);
      }
      if (msg.method === "Runtime.exceptionThrown") {
        const text = "exception: " + JSON.stringify(msg.params.exceptionDetails);
        this.consoleLines.push(text);
        this.everyLine.push(text);
      }
      for (const w of [...this.waiters]) w();
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  // Resolves once test() is true (checked on every event of the page and every 100 ms), or fails
  // after ms.
  waitFor(what, test, ms) {
    return new Promise((ok, fail) => {
      const check = () => {
        const v = test();
        if (!v) return false;
        done();
        ok(v);
        return true;
      };
      const timer = setTimeout(() => {
        done();
        fail(new Error(`timed out after ${ms} ms waiting for ${what}`));
      }, ms);
      const poll = setInterval(check, 100);
      const done = () => {
        clearTimeout(timer);
        clearInterval(poll);
        this.waiters = this.waiters.filter((w) => w !== check);
      };
      if (!check()) this.waiters.push(check);
    });
  }

  async evaluate(expression) {
    const r = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(r.exceptionDetails)}`);
    return r.result.value;
  }

  // A finger down and up at (x, y) CSS pixels.
  async tap(x, y) {
    const points = [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points });
    await new Promise((ok) => setTimeout(ok, 120));
    await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }

  // A left mouse button click at (x, y) CSS pixels.
  async click(x, y) {
    const ev = { x, y, button: "left", clickCount: 1 };
    await this.send("Input.dispatchMouseEvent", { type: "mouseMoved", x, y });
    await this.send("Input.dispatchMouseEvent", { type: "mousePressed", ...ev });
    await new Promise((ok) => setTimeout(ok, 80));
    await this.send("Input.dispatchMouseEvent", { type: "mouseReleased", ...ev });
  }

  async screenshot() {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    return Buffer.from(data, "base64");
  }
}
