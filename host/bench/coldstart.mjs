// Cold start of the launched host (automation build, driven by WebKitWebDriver) to the sign-in screen
// and to a restored signed-in session, next to a bare WebKitGTK window, run alternately.
// Usage: node coldstart.mjs HOST_BINARY BARE_WINDOW RUNS   (inside a display and a session bus)
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";

const [host, bare, runsArg] = process.argv.slice(2);
const RUNS = Number(runsArg ?? 5);
const TICK = Number(execFileSync("getconf", ["CLK_TCK"]).toString().trim());

const uptimeMs = () =>
  Number(readFileSync("/proc/uptime", "utf8").split(" ")[0]) * 1000;
// Process start in milliseconds since boot, from /proc/PID/stat field 22.
function startedMs(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return (Number(fields[19]) / TICK) * 1000;
}
function childrenOf(pid) {
  const out = [];
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      if (Number(fields[1]) === pid) out.push(Number(name));
    } catch {
      // The process ended meanwhile.
    }
  }
  return out;
}
const freePort = () =>
  new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on("error", reject);
  });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

const SEED = `
  const [done] = arguments;
  const claims = btoa(JSON.stringify({ exp: Math.floor(Date.now() / 1000) + 3600 })).replace(/=+$/, '');
  localStorage.setItem('auth_token', 'e30.' + claims + '.sig');
  localStorage.setItem('seller_data', JSON.stringify({ _id: 'a'.repeat(24), store_name: 'Duka la Mama' }));
  const open = indexedDB.open('tendora', 1);
  open.onupgradeneeded = () => open.result.createObjectStore('kv');
  open.onsuccess = () => {
    const tx = open.result.transaction('kv', 'readwrite');
    tx.objectStore('kv').put('true', 'tendora.sync.forced_offline');
    tx.oncomplete = () => done(true);
  };`;
// Settled: the first screen is marked and two frames have been drawn after it.
const SETTLED = `
  const [title, done] = arguments;
  const check = () => {
    const mark = performance.getEntriesByName('tendora:first-screen')[0];
    if (mark && document.title === title)
      requestAnimationFrame(() => requestAnimationFrame(() => done(Date.now())));
    else setTimeout(check, 2);
  };
  check();`;

const port = await freePort();
const driver = spawn("WebKitWebDriver", [`--port=${port}`], {
  stdio: "ignore",
});
const base = `http://127.0.0.1:${port}`;
async function call(method, route, body) {
  const res = await fetch(base + route, {
    method,
    headers: { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(30_000),
  });
  const reply = await res.json();
  if (!res.ok)
    throw new Error(
      `WebDriver ${route}: ${reply.value?.error} ${reply.value?.message ?? ""}`,
    );
  return reply.value;
}
for (let i = 0; ; i += 1) {
  try {
    await call("GET", "/status");
    break;
  } catch (err) {
    if (i > 150) throw err;
    await sleep(100);
  }
}

// One launch of the host over a data directory: seconds from its process start to the screen settled.
async function launchHost(dataDir, title, seed) {
  const before = new Set(childrenOf(driver.pid));
  const { sessionId } = await call("POST", "/session", {
    capabilities: {
      alwaysMatch: {
        browserName: "Tendora",
        "webkitgtk:browserOptions": {
          binary: host,
          args: ["--automation", "--data-dir", dataDir],
        },
      },
    },
  });
  const s = `/session/${sessionId}`;
  const pid = childrenOf(driver.pid).find((p) => !before.has(p));
  const atMs = await call("POST", `${s}/execute/async`, {
    script: SETTLED,
    args: [title],
  });
  // Date.now() in the page against this clock, then against boot time.
  const readyBoot = uptimeMs() - (Date.now() - atMs);
  const seconds = pid ? (readyBoot - startedMs(pid)) / 1000 : NaN;
  if (seed)
    await call("POST", `${s}/execute/async`, { script: SEED, args: [] });
  await call("DELETE", s);
  return seconds;
}

function launchBare() {
  return new Promise((resolve, reject) => {
    const child = spawn(bare, [], { stdio: ["ignore", "pipe", "ignore"] });
    let out = "";
    child.stdout.on("data", (d) => (out += d));
    child.on("error", reject);
    child.on("exit", () => {
      const m = /ready: ([0-9.]+) s/.exec(out);
      if (m) resolve(Number(m[1]));
      else reject(new Error("the bare window printed nothing"));
    });
  });
}

const signIn = [];
const restored = [];
const blank = [];
const scratch = mkdtempSync(path.join(tmpdir(), "tendora-coldstart-"));
try {
  for (let run = 0; run < RUNS; run += 1) {
    const dir = path.join(scratch, `run${run}`);
    blank.push(await launchBare());
    signIn.push(await launchHost(dir, "Log in · Tendora Seller", true));
    blank.push(await launchBare());
    restored.push(await launchHost(dir, "Home · Tendora Seller", false));
  }
} finally {
  driver.kill();
  rmSync(scratch, { recursive: true, force: true });
}

const line = (name, value, target, limit, digits = 2, unit = " s") =>
  console.log(
    `${name}: ${value.toFixed(digits)}${unit}   (target: ${target})${value > limit ? "   misses" : ""}`,
  );
const floor = median(blank);
line(
  `host cold start to the sign-in screen settled (median of ${RUNS})`,
  median(signIn),
  "at most 0.8 s",
  0.8,
);
line(
  `host cold start to the restored session usable (median of ${RUNS})`,
  median(restored),
  "at most 1.0 s",
  1.0,
);
console.log(
  `bare WebKitGTK window to a blank page (median of ${2 * RUNS}): ${floor.toFixed(2)} s   (target: none, the floor)`,
);
line(
  "  sign-in start against the bare window",
  median(signIn) / floor,
  "at most 2.0",
  2.0,
  1,
  "×",
);
