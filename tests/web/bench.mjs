// The busy castle of bench/castle_bench in the browser: every area open with 40 monsters each, the
// top castle, a fever, a tap every six frames. Plays it for 10 s in headless Chromium and reports the
// frames a second and the main-thread time a frame (the game's own work, step, draw and upload, and
// all of the page's main-thread tasks as Chromium counts them, in wall time), and the CPU time the
// page's main thread took a frame (from /proc: on a shared machine a task's wall time also counts the
// time other programs held the core).
//
//   node bench.mjs            (COINKEEP_WEB_PAGE: the built page, build-web/page by default)
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import {fileURLToPath} from "node:url";

import {designToPage, launch, seedSavedFiles, serve, waitFrames, waitPlaying} from "./harness.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const PAGE = path.resolve(process.env.COINKEEP_WEB_PAGE || path.join(here, "../../build-web/page"));
const NOW = 1767225600;
const SECONDS = Number(process.env.COINKEEP_BENCH_SECONDS || 10);

// CPU time (user and system, in ms) of the main threads of this program's browser renderers (the
// processes under this one started with --type=renderer); only the page's is busy.
const TICK_MS = 1000 / Number(execFileSync("getconf", ["CLK_TCK"], {encoding: "utf8"}).trim());
function rendererMainThreadCpuMs() {
  const parents = new Map();
  for (const pid of fs.readdirSync("/proc").filter((name) => /^[0-9]+$/.test(name))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
      parents.set(pid, stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
    } catch {
      // gone meanwhile
    }
  }
  const ours = (pid) => {
    for (let at = pid; at && at !== "0"; at = parents.get(at)) {
      if (at === String(process.pid)) {
        return true;
      }
    }
    return false;
  };
  let ms = 0;
  for (const pid of parents.keys()) {
    try {
      if (!ours(pid) || !fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("--type=renderer")) {
        continue;
      }
      // The main thread is the one whose id is the process's.
      const stat = fs.readFileSync(`/proc/${pid}/task/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      ms += (Number(fields[11]) + Number(fields[12])) * TICK_MS;
    } catch {
      // gone meanwhile
    }
  }
  return ms;
}

function busySave() {
  const values = {
    _tutorialState: ["integer", 36], _coinNum: ["string", "1000000000"], _castleLv: ["integer", 6],
    _feverPoint: ["integer", 1], _startNum: ["integer", 1], _languageType: ["integer", 9], _nextPrincessTime: ["integer", NOW + 100000],
    _nextOwlTime: ["integer", NOW + 100000], _lastSaveTime: ["integer", NOW],
    _lastLoginBonusDate: ["integer", 20260101],
  };
  for (let area = 0; area < 12; area++) {
    values["_areaNum" + area] = ["integer", 40];
    values["_areaUnLock" + area] = ["integer", 111];
  }
  const body = Object.entries(values).map(([key, [type, value]]) => `\t<key>${key}</key>\n\t<${type}>${value}</${type}>`);
  return Buffer.from('<?xml version="1.0" encoding="UTF-8"?>\n' +
    '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n' +
    `<plist version="1.0">\n<dict>\n${body.join("\n")}\n</dict>\n</plist>\n`);
}

const site = await serve({root: PAGE, files: {"/blank.html": {type: "text/html", body: "<title>blank</title>"}}});
const browser = await launch();
try {
  const page = await browser.context.newPage();
  await page.goto(site.address + "/blank.html");
  await seedSavedFiles(page, {"data.plist": busySave()});
  await page.goto(`${site.address}/index.html?lang=ja&now=${NOW}&seed=1&promo=none`);
  await waitPlaying(page);
  // Through the splash and the loading screen to the castle, then the fever and two seconds to reach
  // the steady state, as the native benchmark does.
  await waitFrames(page, 600);
  if (!(await page.evaluate(() => window.Module._ck_start_fever()))) {
    throw new Error("no fever could be started");
  }
  const castle = await designToPage(page, 320, 860);
  const ratio = (await page.evaluate(() => window.coinkeep.box())).ratio;
  await page.evaluate(([x, y]) => {
    const [width, height] = window.coinkeep.stageSize();
    window.benchSamples = [];
    window.benchTaps = 0;
    let frame = 0;
    const tick = () => {
      if (++frame % 6 === 0) {
        Module._ck_touch(0, 1000, x, y, width, height);
        Module._ck_touch(2, 1000, x, y, width, height);
        window.benchTaps++;
      }
      window.benchSamples.push(window.coinkeep.lastFrameMs());
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }, [castle.x * ratio, castle.y * ratio]);
  await new Promise((resolve) => setTimeout(resolve, 2000));

  const cdp = await browser.context.newCDPSession(page);
  await cdp.send("Performance.enable");
  const metrics = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics
    .map((m) => [m.name, m.value]));
  const start = await metrics();
  const startCpuMs = rendererMainThreadCpuMs();
  const startFrames = await page.evaluate(() => window.coinkeep.frames);
  const startSample = await page.evaluate(() => window.benchSamples.length);
  const coinsBefore = Number((await page.evaluate(() => window.coinkeep.dump()))._coinNum);
  await new Promise((resolve) => setTimeout(resolve, SECONDS * 1000));
  const end = await metrics();
  const endCpuMs = rendererMainThreadCpuMs();
  const frames = (await page.evaluate(() => window.coinkeep.frames)) - startFrames;
  const samples = await page.evaluate((from) => window.benchSamples.slice(from), startSample);
  const coinsAfter = Number((await page.evaluate(() => window.coinkeep.dump()))._coinNum);
  samples.sort((a, b) => a - b);
  const mean = samples.reduce((a, b) => a + b, 0) / samples.length;
  const seconds = end.Timestamp - start.Timestamp;
  const report = {
    seconds: Number(seconds.toFixed(2)),
    frames,
    fps: Number((frames / seconds).toFixed(1)),
    gameMsPerFrame: {mean: Number(mean.toFixed(2)), median: Number(samples[samples.length >> 1].toFixed(2)),
      p95: Number(samples[Math.floor(samples.length * 0.95)].toFixed(2))},
    mainThreadMsPerFrame: Number((1000 * (end.TaskDuration - start.TaskDuration) / frames).toFixed(2)),
    mainThreadCpuMsPerFrame: Number(((endCpuMs - startCpuMs) / frames).toFixed(2)),
    coinsEarned: coinsAfter - coinsBefore,
  };
  console.log(JSON.stringify(report, null, 2));
  await waitFrames(page, 1);
} finally {
  await browser.close();
  await site.close();
}
