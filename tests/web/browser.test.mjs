// The browser page in Debian's headless Chromium: a seeded save reaches the castle, taps through the
// letterbox pay, hiding and reloading keep the coins, a second tab is refused, the promotion comes
// from a loopback server, the castle picture is the desktop's, and after the first visit the page
// plays with the server gone.
//
// COINKEEP_WEB_PAGE: the built page (build-web/page); COINKEEP_DESKTOP_BIN and COINKEEP_ASSETS: the
// desktop program and its asset tree, for the pictures to compare with.
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {after, before, describe, test} from "node:test";
import {fileURLToPath} from "node:url";

import {
  designToPage, launch, plistValue, readSavedFiles, seedSavedFiles, serve, waitFrames, waitPlaying,
} from "./harness.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, "../..");
const PAGE = path.resolve(process.env.COINKEEP_WEB_PAGE || path.join(source, "build-web/page"));
const DESKTOP = process.env.COINKEEP_DESKTOP_BIN || path.join(source, "build/hosts/desktop/coinkeep");
const ASSETS = process.env.COINKEEP_ASSETS || path.join(source, "build/assets");
const FIXTURES = path.join(source, "tests/scripts/fixtures");
const NOW = 1767225600;
const SEED = 7;
// The castle, in design units: where the scripted runs tap it.
const CASTLE = {x: 320, y: 860};
const BLANK = {"/blank.html": {type: "text/html", body: "<!DOCTYPE html><title>blank</title>"}};

const dump = (page) => page.evaluate(() => window.coinkeep.dump());
const coins = async (page) => Number((await dump(page))._coinNum);
const hostLog = (page) => page.evaluate(() => window.Module.FS.readFile("/data/host.log", {encoding: "utf8"}));

// Touches a point of the game (design units) through the letterbox, holding it over two frames as a
// finger does, and lets the game run ten frames after.
async function tapAt(page, x, y, times = 1) {
  const at = await designToPage(page, x, y);
  for (let i = 0; i < times; i++) {
    const frames = await page.evaluate(() => window.coinkeep.framesRun());
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    await waitFrames(page, frames + 2);
    await page.mouse.up();
    await waitFrames(page, frames + 12);
  }
}

async function setHidden(page, hidden) {
  await page.evaluate((value) => {
    Object.defineProperty(document, "hidden", {value, configurable: true});
    Object.defineProperty(document, "visibilityState", {value: value ? "hidden" : "visible", configurable: true});
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

async function savedCoins(page) {
  const files = await readSavedFiles(page);
  return files["data.plist"] ? Number(plistValue(files["data.plist"].text, "_coinNum")) : null;
}

describe("the page plays one save", () => {
  let site;
  let promo;
  let browser;
  let page;
  const promoFiles = {
    "/info.php": {type: "application/json", body: ""},
    "/pictures/banner_a.jpg": {type: "image/jpeg", body: fs.readFileSync(path.join(FIXTURES, "promo_banner.png"))},
  };

  before(async () => {
    site = await serve({root: PAGE, files: BLANK});
    promo = await serve({files: promoFiles, cors: true});
    promoFiles["/info.php"].body = fs.readFileSync(path.join(FIXTURES, "promo_odd_ids.json"), "utf8")
      .replaceAll("{promo}", promo.address);
    browser = await launch();
    page = await browser.context.newPage();
    await page.goto(site.address + "/blank.html");
    await seedSavedFiles(page, {"data.plist": fs.readFileSync(path.join(FIXTURES, "finished_ja.plist"))});
  });

  after(async () => {
    await browser.close();
    await site.close();
    await promo.close();
  });

  const address = () => `${site.address}/index.html?lang=ja&now=${NOW}&seed=${SEED}` +
    `&promo=${encodeURIComponent(promo.address + "/info.php")}`;

  test("a seeded save loads and reaches the castle, with the promotion from a loopback server", async () => {
    await page.goto(address());
    await waitPlaying(page);
    await waitFrames(page, 600);
    const state = await dump(page);
    assert.equal(state._startNum, 2, "the seeded save was loaded: it had started once");
    assert.equal(state._tutorialState, 36);
    assert.match(await hostLog(page), /"call":"loadRewardedVideoAd"/, "the castle screen asked for a video");
    assert.ok(promo.requests.some((r) => r.startsWith("/info.php")), `promotion asked for: ${promo.requests}`);
    // The answer was read: its popup was shown and its banner picture fetched and kept.
    assert.match(await hostLog(page), /"call":"sendScreen","args":\["tazupopupshow"\]/);
    await page.waitForFunction(() => {
      try {
        return window.Module.FS.stat("/data/tazuad/banner_a.jpg").size > 0;
      } catch {
        return false;
      }
    }, null, {timeout: 10000});
    // Its play button closes it; the window takes a few frames to go.
    await tapAt(page, 320, 448);
    await waitFrames(page, (await page.evaluate(() => window.coinkeep.framesRun())) + 60);
  });

  test("a touch on the castle at its letterboxed place adds coins", async () => {
    const before = await coins(page);
    await tapAt(page, CASTLE.x, CASTLE.y, 3);
    assert.equal(await coins(page), before + 3);
    // The first touch also started the sound.
    assert.equal(await page.evaluate(() => window.Module.SDL2.audioContext.state), "running");
    // Beside the picture (in the letterbox bars or off the castle) nothing is paid.
    const box = await page.evaluate(() => window.coinkeep.box());
    assert.ok(box.y > 0, "a phone-shaped page has bars above and below the picture");
    const frames = await page.evaluate(() => window.coinkeep.framesRun());
    await page.mouse.click(195, box.y / box.ratio / 2);
    await waitFrames(page, frames + 12);
    assert.equal(await coins(page), before + 3);
    // Turned to a wide page, the picture moves to the letterbox's new place (bars at the sides) and
    // the castle is found there.
    const phone = page.viewportSize();
    await page.setViewportSize({width: 800, height: 500});
    try {
      await page.waitForFunction(() => window.coinkeep.box().x > 0, null, {timeout: 10000});
      const wide = await page.evaluate(() => {
        const shown = document.getElementById("game").getBoundingClientRect();
        return {box: window.coinkeep.box(), shown: [shown.left, shown.top, shown.width, shown.height]};
      });
      const expected = [wide.box.x, wide.box.y, wide.box.width, wide.box.height].map((v) => v / wide.box.ratio);
      wide.shown.forEach((v, i) => assert.ok(Math.abs(v - expected[i]) < 1, `canvas at ${wide.shown}, not ${expected}`));
      await tapAt(page, CASTLE.x, CASTLE.y);
      assert.equal(await coins(page), before + 4);
    } finally {
      // Back to the phone's shape, and to its letterbox before the next test places its touches.
      await page.setViewportSize(phone);
      await page.waitForFunction(() => window.coinkeep.box().x === 0 && window.coinkeep.box().y > 0, null,
        {timeout: 10000});
      await waitFrames(page, (await page.evaluate(() => window.coinkeep.framesRun())) + 2);
    }
  });

  test("two fingers on the castle pay one tap, and the castle answers the next one", async () => {
    const before = await coins(page);
    const at = await designToPage(page, CASTLE.x, CASTLE.y);
    const cdp = await browser.context.newCDPSession(page);
    const finger = (id, dx) => ({x: at.x + dx, y: at.y, id});
    const frames = async () => page.evaluate(() => window.coinkeep.framesRun());
    await cdp.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: [finger(1, 0)]});
    await waitFrames(page, (await frames()) + 2);
    await cdp.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: [finger(1, 0), finger(2, 12)]});
    await waitFrames(page, (await frames()) + 2);
    await cdp.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: [finger(1, 0)]});
    await waitFrames(page, (await frames()) + 2);
    await cdp.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
    await waitFrames(page, (await frames()) + 12);
    await cdp.detach();
    // The castle follows one finger at a time, as on the phone: the second is not a tap of its own.
    assert.equal(await coins(page), before + 1);
    await tapAt(page, CASTLE.x, CASTLE.y);
    assert.equal(await coins(page), before + 2);
  });

  test("hiding the page saves, and the save reaches IndexedDB", async () => {
    const playing = await coins(page);
    await setHidden(page, true);
    await page.waitForFunction(async () => {
      const s = window.coinkeep;
      return s.flushes > 0;
    });
    for (let i = 0; i < 50 && (await savedCoins(page)) !== playing; i++) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.equal(await savedCoins(page), playing);
    await setHidden(page, false);
  });

  test("a reload keeps the coins", async () => {
    await tapAt(page, CASTLE.x, CASTLE.y, 2);
    const playing = await coins(page);
    await page.reload();
    await waitPlaying(page);
    // Past the loading screen (one second in), which the host records.
    await waitFrames(page, 120);
    assert.equal(await coins(page), playing);
    assert.equal((await hostLog(page)).match(/"args":\["loading"\]/g).length, 2, "the game started again");
  });

  test("a second tab is told the game is open elsewhere and writes nothing", async () => {
    const savedBefore = await readSavedFiles(page);
    const second = await browser.context.newPage();
    await second.goto(address());
    await second.waitForFunction(() => window.coinkeep && window.coinkeep.state !== "loading");
    assert.equal(await second.evaluate(() => window.coinkeep.state), "elsewhere");
    assert.ok(await second.isVisible("#elsewhere"));
    assert.equal(await second.evaluate(() => typeof window.Module), "undefined", "the game never started there");
    await new Promise((resolve) => setTimeout(resolve, 1000));
    assert.deepEqual(await readSavedFiles(second), savedBefore);
    await second.close();
  });

  test("the save goes out as a file and as text, and a file or a text comes in as the save", async () => {
    const playing = await coins(page);
    await page.click("#menu-button");
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#export-file")]);
    const exported = fs.readFileSync(await download.path(), "utf8");
    assert.equal(Number(plistValue(exported, "_coinNum")), playing);

    await page.click("#export-text");
    const text = await page.inputValue("#save-text");
    assert.ok(text.startsWith("coinkeep-save:"), text.slice(0, 40));
    assert.equal(Buffer.from(text.slice("coinkeep-save:".length), "base64").toString("utf8"), exported);

    // A file that is no save of this game is refused, and the game plays on with its own.
    await page.setInputFiles("#import-file", {name: "notes.plist", mimeType: "text/xml", buffer: Buffer.from("<plist/>")});
    await page.waitForSelector("#note:not([hidden])");
    assert.equal(await coins(page), playing);

    // Another player's save comes in: the page reloads onto it.
    await Promise.all([page.waitForEvent("load"),
      page.setInputFiles("#import-file", path.join(FIXTURES, "earning_ja.plist"))]);
    await waitPlaying(page);
    await waitFrames(page, 120);
    // Its monsters of the first area are at work, so its 1,000 coins only grow.
    const imported = await dump(page);
    assert.ok(Number(imported._coinNum) >= 1000, imported._coinNum);
    assert.ok(imported._areaNum0 > 0);

    // And the text exported before brings the first save back.
    await page.click("#menu-button");
    await page.fill("#save-text", text);
    await Promise.all([page.waitForEvent("load"), page.click("#import-text")]);
    await waitPlaying(page);
    await waitFrames(page, 120);
    assert.equal(await coins(page), playing);
  });

  test("a save moves as text between the page and the desktop program", async () => {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), "coinkeep-text-"));
    try {
      // The page's text, taken in by the desktop.
      const playing = await coins(page);
      await page.click("#menu-button");
      await page.click("#export-text");
      fs.writeFileSync(path.join(work, "from-page.txt"), await page.inputValue("#save-text"));
      const taken = execFileSync(DESKTOP, ["--data-dir", path.join(work, "desktop"), "--import-save-text",
        path.join(work, "from-page.txt"), "--now", String(NOW + 3600)], {encoding: "utf8"});
      assert.match(taken, new RegExp(`: ${playing.toLocaleString("en-US")} coins`), taken);

      // The desktop's text of another save, pasted into the page.
      fs.mkdirSync(path.join(work, "other"));
      fs.copyFileSync(path.join(FIXTURES, "records_checks_ja.plist"), path.join(work, "other/data.plist"));
      const text = execFileSync(DESKTOP, ["--data-dir", path.join(work, "other"), "--export-save-text", "-"],
        {encoding: "utf8"});
      await page.fill("#save-text", text);
      await Promise.all([page.waitForEvent("load"), page.click("#import-text")]);
      await waitPlaying(page);
      await waitFrames(page, 120);
      const fixture = fs.readFileSync(path.join(FIXTURES, "records_checks_ja.plist"), "utf8");
      assert.equal((await dump(page))._castleLv, Number(plistValue(fixture, "_castleLv")));
      assert.ok(await coins(page) >= Number(plistValue(fixture, "_coinNum")));
    } finally {
      fs.rmSync(work, {recursive: true, force: true});
    }
  });

  test("after the first load the page starts with the server gone", async () => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(async () => {
      const names = await caches.keys();
      const cache = names.find((n) => n.startsWith("coinkeep-"));
      return cache && (await (await caches.open(cache)).keys()).length >= 10;
    });
    const playing = await coins(page);
    await site.close();
    await page.reload();
    await waitPlaying(page);
    await waitFrames(page, 60);
    assert.equal(await coins(page), playing);
  });
});

describe("the back key", () => {
  // On the castle screen with no window open the back key saves and ends the game; the page then goes
  // back to the page before it instead of keeping the player.
  for (const [name, press] of [["Escape", (page) => page.keyboard.press("Escape")],
    ["the browser's back button", (page) => page.goBack({waitUntil: "commit"}).catch(() => {})]]) {
    test(`${name} on the castle leaves the page, saved`, async () => {
      const site = await serve({root: PAGE, files: BLANK});
      const browser = await launch();
      try {
        const page = await browser.context.newPage();
        await page.goto(site.address + "/blank.html");
        await seedSavedFiles(page, {"data.plist": fs.readFileSync(path.join(FIXTURES, "finished_ja.plist"))});
        await page.goto(`${site.address}/index.html?lang=ja&now=${NOW}&seed=${SEED}&promo=none`);
        await waitPlaying(page);
        await waitFrames(page, 600);
        await tapAt(page, CASTLE.x, CASTLE.y, 2);
        const playing = await coins(page);
        await page.focus("#stage");
        await press(page);
        await page.waitForURL(/\/blank\.html$/, {timeout: 10000});
        assert.equal(await savedCoins(page), playing);
      } finally {
        await browser.close();
        await site.close();
      }
    });
  }
});

// A browser whose WebAssembly lacks the 128-bit vectors the game is built with is told so in its
// language, before anything of the game is downloaded.
describe("a browser too old for the game", () => {
  test("is told so and loads nothing of the game", async () => {
    const site = await serve({root: PAGE, files: BLANK});
    const browser = await launch();
    try {
      const page = await browser.context.newPage();
      await page.addInitScript(() => {
        WebAssembly.validate = () => false;
      });
      const requested = [];
      page.on("request", (request) => requested.push(new URL(request.url()).pathname));
      await page.goto(`${site.address}/index.html?lang=zh-tw&promo=none`);
      await page.waitForFunction(() => window.coinkeep && window.coinkeep.state === "failed");
      assert.match(await page.textContent("#failed-text"), /瀏覽器無法遊玩/);
      assert.ok(await page.isVisible("#failed"));
      assert.deepEqual(requested.filter((p) => /coinkeep\.(wasm|data)$|coinkeep(_data)?\.js$/.test(p)), []);
      // Nor is a service worker installed to keep the game for offline play.
      assert.equal(await page.evaluate(async () => (await navigator.serviceWorker.getRegistrations()).length), 0);
    } finally {
      await browser.close();
      await site.close();
    }
  });
});

// The desktop's headless picture of the castle for one save, seed and clock.
function desktopCastle(lang, fixture, frames) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "coinkeep-desktop-"));
  fs.mkdirSync(path.join(work, "data"));
  fs.copyFileSync(path.join(FIXTURES, fixture), path.join(work, "data/data.plist"));
  fs.writeFileSync(path.join(work, "script.txt"), `wait ${frames / 60}\nshot castle\n`);
  execFileSync(DESKTOP, ["--headless", "--data-dir", path.join(work, "data"), "--assets", ASSETS,
    "--screenshot-dir", path.join(work, "shots"), "--script", path.join(work, "script.txt"),
    "--now", String(NOW), "--seed", String(SEED), "--lang", lang, "--promo-url", "none"],
  {env: {...process.env, SDL_VIDEODRIVER: "dummy", SDL_AUDIODRIVER: "dummy"}, stdio: "pipe"});
  const png = fs.readFileSync(path.join(work, "shots/castle.png"));
  fs.rmSync(work, {recursive: true, force: true});
  return "data:image/png;base64," + png.toString("base64");
}

describe("the castle picture is the desktop's", () => {
  // Both run the same frames of exactly 1/60 s from the same save, seed and clock, with the same
  // libraries (built from the same Debian sources) and the same fonts (cut down for the page, the
  // same outlines and hints): every sprite and every glyph lands on the same pixels. What differs
  // is the rounding of alpha blending: SDL blends with SIMD code on the desktop and with plain C in
  // WebAssembly, which round differently on the edges of sprites and under half-transparent bands,
  // and, at a few pixels, the edges of outlined text. Measured: about a fifth of the pixels differ,
  // nearly all by 2; 0.4 to 0.7 % by more than 2; none by more than 12 on the castle and 144 pixels
  // (0.02 %) on the login bonus window's outlined red line. So at most 2 % of the pixels may differ by
  // more than 2 and at most 0.05 % (363 pixels) by more than 12: a sprite or a label missing, out of
  // place, in another colour or broken into other lines differs at thousands of pixels by far more.
  // The login bonus window over the castle carries a paragraph broken into lines: the browser's
  // segmenter must break it where ICU does on the desktop.
  for (const [lang, fixture, what] of [["ja", "finished_ja.plist", "castle"], ["zh-tw", "finished_zh-tw.plist", "castle"],
    ["ja", "login_yesterday_ja.plist", "login_bonus"], ["zh-tw", "login_yesterday_zh-tw.plist", "login_bonus"]]) {
    test(`${what} in ${lang}`, async () => {
      const frames = 540;
      const expected = desktopCastle(lang, fixture, frames);
      const site = await serve({root: PAGE, files: BLANK});
      const browser = await launch();
      try {
        const page = await browser.context.newPage();
        await page.goto(site.address + "/blank.html");
        await seedSavedFiles(page, {"data.plist": fs.readFileSync(path.join(FIXTURES, fixture))});
        await page.goto(`${site.address}/index.html?lang=${lang}&now=${NOW}&seed=${SEED}&promo=none` +
          `&pause-at=${frames}`);
        await waitPlaying(page);
        await waitFrames(page, frames);
        await page.waitForFunction(() => new Promise((resolve) => requestAnimationFrame(() => resolve(true))));
        const actual = await page.evaluate(() => window.coinkeep.picture());
        const shots = process.env.COINKEEP_WEB_SHOTS;
        if (shots) {
          fs.mkdirSync(shots, {recursive: true});
          fs.writeFileSync(path.join(shots, `${what}_web_${lang}.png`), Buffer.from(actual.split(",")[1], "base64"));
          fs.writeFileSync(path.join(shots, `${what}_desktop_${lang}.png`),
            Buffer.from(expected.split(",")[1], "base64"));
        }
        const difference = await page.evaluate(async ([a, b]) => {
          const pixels = async (url) => {
            const image = new Image();
            image.src = url;
            await image.decode();
            const canvas = new OffscreenCanvas(image.width, image.height);
            const context = canvas.getContext("2d");
            context.drawImage(image, 0, 0);
            return context.getImageData(0, 0, image.width, image.height);
          };
          const [x, y] = [await pixels(a), await pixels(b)];
          if (x.width !== y.width || x.height !== y.height) {
            return {size: `${x.width}x${x.height} against ${y.width}x${y.height}`};
          }
          let differing = 0;
          let beyondRounding = 0;
          let beyondEdges = 0;
          let largest = 0;
          for (let i = 0; i < x.data.length; i += 4) {
            let d = 0;
            for (let c = 0; c < 4; c++) {
              d = Math.max(d, Math.abs(x.data[i + c] - y.data[i + c]));
            }
            differing += d > 0 ? 1 : 0;
            beyondRounding += d > 2 ? 1 : 0;
            beyondEdges += d > 12 ? 1 : 0;
            largest = Math.max(largest, d);
          }
          return {differing, beyondRounding, beyondEdges, largest, pixels: x.width * x.height};
        }, [actual, expected]);
        console.log(`${what} ${lang}: ${JSON.stringify(difference)}`);
        assert.ok(difference.beyondEdges <= difference.pixels / 2000, JSON.stringify(difference));
        assert.ok(difference.beyondRounding <= difference.pixels / 50, JSON.stringify(difference));
      } finally {
        await browser.close();
        await site.close();
      }
    });
  }
});

describe("the first visit over the wire", () => {
  // Every byte Chromium receives for a first visit, the page's requests and the service worker's
  // (which keeps every file for offline play) together, as the DevTools protocol counts them
  // (Network.loadingFinished's encodedDataLength: headers and the body as sent), from a server that
  // compresses as static hosts do and answers a revalidation with 304.
  test("is at most 15,000,000 bytes, the service worker's copies included", async () => {
    const site = await serve({root: PAGE});
    const browser = await launch();
    const finished = [];
    browser.context.on("requestfinished", (request) => {
      finished.push(request.sizes().then((sizes) => ({
        path: new URL(request.url()).pathname, worker: request.serviceWorker() !== null,
        bytes: sizes.responseHeadersSize + sizes.responseBodySize,
      })));
    });
    try {
      const page = await browser.context.newPage();
      await page.goto(`${site.address}/index.html?lang=ja&now=${NOW}&seed=${SEED}&promo=none`);
      await waitPlaying(page);
      await waitFrames(page, 60);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(async () => {
        const names = await caches.keys();
        const cache = names.find((n) => n.startsWith("coinkeep-"));
        return cache && (await (await caches.open(cache)).keys()).length >= 10;
      });
      await page.waitForLoadState("networkidle");
      const received = await Promise.all(finished);

      const raw = {};
      const walk = (dir) => {
        for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
          const file = path.join(dir, entry.name);
          if (entry.isDirectory()) {
            walk(file);
          } else {
            raw[path.relative(PAGE, file)] = fs.statSync(file).size;
          }
        }
      };
      walk(PAGE);
      const byPath = {};
      for (const {path: name, worker, bytes} of received) {
        const row = byPath[name] ||= {page: 0, worker: 0};
        row[worker ? "worker" : "page"] += bytes;
      }
      const total = received.reduce((sum, r) => sum + r.bytes, 0);
      const rawTotal = Object.values(raw).reduce((a, b) => a + b, 0);
      console.log("raw bytes of the page's files:", JSON.stringify(raw), "in all", rawTotal);
      console.log("bytes over the wire (page, service worker):", JSON.stringify(byPath));
      console.log(`the first visit over the wire: ${total} bytes in ${received.length} answers`);

      // The measure holds what it must: the game's two big files came compressed, the worker's
      // fetches were seen, and no body the server sent is missing from the count.
      const big = site.answers.filter((a) => a.status === 200 && /\.(wasm|data)$/.test(a.path));
      assert.deepEqual(big.map((a) => a.encoding), ["gzip", "gzip"], JSON.stringify(site.answers));
      assert.ok(received.some((r) => r.worker && r.path === "/coinkeep.data"), "the worker's copy of the data");
      const sent = site.answers.reduce((sum, a) => sum + a.bytes, 0);
      assert.ok(total >= sent, `counted ${total}, the server sent ${sent} bytes of bodies`);
      assert.ok(total <= 15000000, `the first visit took ${total} bytes`);
    } finally {
      await browser.close();
      await site.close();
    }
  });
});

// The width and height a PNG's header gives, or null for what is no PNG.
function pngSize(bytes) {
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  if (bytes.length < 24 || !bytes.subarray(0, 8).equals(signature) || bytes.toString("latin1", 12, 16) !== "IHDR") {
    return null;
  }
  return {width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20)};
}

describe("the records screen's share", () => {
  // Before the page's own scripts, the share sheet is put under the test's control: `useShare(how)`
  // makes it take pictures ("sheet"), take only text ("text only"), fail ("refused") or be missing
  // ("none", as in a desktop browser on Linux); the copy can be made to fail.
  const STUBS = () => {
    const calls = window.shareCalls = [];
    window.useShare = (how, copies = true) => {
      delete Navigator.prototype.share;
      delete Navigator.prototype.canShare;
      delete navigator.share;
      delete navigator.canShare;
      if (how !== "none") {
        Object.defineProperty(navigator, "canShare", {configurable: true, value: (data) =>
          how !== "text only" || !data.files || data.files.length === 0});
        Object.defineProperty(navigator, "share", {configurable: true, value: async (data) => {
          const files = await Promise.all((data.files || []).map(async (f) => ({
            name: f.name, type: f.type, bytes: Array.from(new Uint8Array(await f.arrayBuffer())),
          })));
          calls.push({text: data.text, files});
          if (how === "refused") {
            throw new DOMException("no share here", "NotAllowedError");
          }
        }});
      }
      const write = Clipboard.prototype.writeText;
      navigator.clipboard.writeText = copies ? (text) => write.call(navigator.clipboard, text)
        : () => Promise.reject(new DOMException("no copy", "NotAllowedError"));
    };
  };

  for (const lang of ["ja", "zh-tw"]) {
    test(`goes to the share sheet, or downloads the picture and copies the text, in ${lang}`, async () => {
      const expect = JSON.parse(fs.readFileSync(path.join(source, `tests/scripts/records_five${lang === "ja" ? "" : "_zh-tw"}.expect.json`)));
      const shareText = expect.calls.find((c) => c[0] === "openShareDialog")[1];
      const notes = lang === "ja"
        ? {both: "画像を保存し、文をコピーしました", picture: "画像を保存しました（文はコピーできませんでした）"}
        : {both: "已下載圖片並複製文字", picture: "已下載圖片（無法複製文字）"};
      const site = await serve({root: PAGE, files: BLANK});
      const browser = await launch();
      try {
        await browser.context.grantPermissions(["clipboard-read", "clipboard-write"], {origin: site.address});
        await browser.context.addInitScript(STUBS);
        const page = await browser.context.newPage();
        const downloads = [];
        page.on("download", (d) => downloads.push(d));
        await page.goto(site.address + "/blank.html");
        await seedSavedFiles(page, {"data.plist": fs.readFileSync(path.join(FIXTURES, `records_five_${lang}.plist`))});
        await page.goto(`${site.address}/index.html?lang=${lang}&now=${NOW}&seed=${SEED}&promo=none`);
        await waitPlaying(page);
        await waitFrames(page, 540);
        // To the records screen, whose share button shares a picture of the screen and the text.
        await tapAt(page, 400, 130);
        await waitFrames(page, (await page.evaluate(() => window.coinkeep.framesRun())) + 60);

        const cases = [
          // how, copies, goes to the sheet, downloads, note
          ["sheet", true, true, false, null],
          ["text only", true, false, true, notes.both],
          ["none", true, false, true, notes.both],
          ["refused", true, true, true, notes.both],
          ["none", false, false, true, notes.picture],
        ];
        for (const [how, copies, sheet, downloaded, note] of cases) {
          const what = `${how}, copies ${copies}`;
          await page.evaluate(([h, c]) => {
            window.shareCalls.length = 0;
            window.useShare(h, c);
            document.getElementById("note").hidden = true;
            return Clipboard.prototype.writeText.call(navigator.clipboard, "");
          }, [how, copies]);
          const downloadsBefore = downloads.length;
          const sharesBefore = (await hostLog(page)).match(/"call":"openShareDialog"/g)?.length || 0;
          await tapAt(page, 320, 426);
          // The game shares once its picture of the screen is taken.
          await page.waitForFunction((n) => window.Module.FS.readFile("/data/host.log", {encoding: "utf8"})
            .split("\n").filter((l) => l.includes('"call":"openShareDialog"')).length > n, sharesBefore);
          if (note) {
            await page.waitForSelector("#note:not([hidden])", {timeout: 10000});
            assert.equal(await page.textContent("#note"), note, what);
          } else {
            await page.waitForFunction(() => window.shareCalls.length > 0, null, {timeout: 10000});
          }
          if (downloaded) {
            for (let i = 0; i < 50 && downloads.length === downloadsBefore; i++) {
              await new Promise((resolve) => setTimeout(resolve, 100));
            }
          }
          // Ten more frames: a download or a note that should not come has had its time.
          await waitFrames(page, (await page.evaluate(() => window.coinkeep.framesRun())) + 10);
          const calls = await page.evaluate(() => window.shareCalls);
          const screenshot = Buffer.from(await page.evaluate(() =>
            Array.from(window.Module.FS.readFile("/data/external/screenshot.png"))));
          assert.deepEqual(pngSize(screenshot), {width: 640, height: 1136}, "the game's picture of the screen");

          assert.equal(calls.length, sheet ? 1 : 0, `${what}: ${JSON.stringify(calls.map((c) => c.text))}`);
          if (sheet) {
            assert.equal(calls[0].text, shareText, what);
            assert.equal(calls[0].files.length, 1, what);
            assert.equal(calls[0].files[0].type, "image/png", what);
            assert.ok(Buffer.from(calls[0].files[0].bytes).equals(screenshot), `${what}: the sheet has the picture`);
          }
          assert.equal(downloads.length - downloadsBefore, downloaded ? 1 : 0, what);
          if (downloaded) {
            const download = downloads[downloads.length - 1];
            assert.equal(download.suggestedFilename(), "coinkeep.png");
            const file = fs.readFileSync(await download.path());
            assert.ok(file.equals(screenshot), `${what}: the download is the picture`);
          }
          const copied = await page.evaluate(() => navigator.clipboard.readText());
          assert.equal(copied, downloaded && copies ? shareText : "", what);
          if (!note) {
            assert.ok(await page.isHidden("#note"), `${what}: no note`);
          }
          // A second share within a second is not made: the next one comes later.
          await waitFrames(page, (await page.evaluate(() => window.coinkeep.framesRun())) + 70);
        }
      } finally {
        await browser.close();
        await site.close();
      }
    });
  }
});

describe("the game's notifications", () => {
  // Before the page's own scripts, every notification the page makes is recorded instead of shown,
  // whether by the page or by its service worker; window.refuseNotifications makes the page's own
  // refused, as phones' browsers refuse them.
  const STUBS = () => {
    const Real = window.Notification;
    const shown = window.notificationsShown = [];
    window.Notification = class {
      constructor(title, options = {}) {
        if (window.refuseNotifications) {
          throw new TypeError("Illegal constructor");
        }
        shown.push({by: "page", title, body: options.body, tag: options.tag});
      }
      static get permission() {
        return Real.permission;
      }
      static requestPermission(...rest) {
        return Real.requestPermission(...rest);
      }
    };
    ServiceWorkerRegistration.prototype.showNotification = async function (title, options = {}) {
      shown.push({by: "worker", title, body: options.body, tag: options.tag});
    };
  };
  const shown = (page) => page.evaluate(() => window.notificationsShown.map((n) => `${n.by} ${n.tag} ${n.body}`));
  const savedNotifications = async (page) => JSON.parse(await page.evaluate(() =>
    window.Module.FS.readFile("/data/notifications.json", {encoding: "utf8"})));

  async function open(lang, {allowed, files, clock = true}) {
    const site = await serve({root: PAGE, files: BLANK});
    const browser = await launch();
    if (allowed) {
      await browser.context.grantPermissions(["notifications"], {origin: site.address});
    }
    await browser.context.addInitScript(STUBS);
    const page = await browser.context.newPage();
    if (clock) {
      await page.clock.install();
    }
    await page.goto(site.address + "/blank.html");
    await seedSavedFiles(page, files);
    await page.goto(`${site.address}/index.html?lang=${lang}&now=${NOW}&seed=${SEED}&promo=none`);
    await waitPlaying(page);
    await waitFrames(page, 540);
    return {site, browser, page, close: async () => { await browser.close(); await site.close(); }};
  }

  // The notifications switch of the settings turned off and on again: the game makes its schedule
  // (the princess's next five arrivals, the shield's end, the reminder), as the desktop records it.
  async function schedule(page) {
    await tapAt(page, 50, 866);
    await waitFrames(page, (await page.evaluate(() => window.coinkeep.framesRun())) + 60);
    await tapAt(page, 515, 963);
    await tapAt(page, 515, 963);
    const made = (await hostLog(page)).split("\n").filter((l) => l.includes('"call":"showLocalNotification"'))
      .map((l) => JSON.parse(l).args);
    assert.equal(made.length, 7, JSON.stringify(made));
    return made.map(([text, delay, id]) => ({text, delay, id})).sort((a, b) => a.delay - b.delay);
  }

  const shield = fs.readFileSync(path.join(FIXTURES, "shield_ja.plist"));
  const tag = (id) => `coinkeep-${id}`;

  test("allowed, each is shown at its time, by the worker where the page may not, until cancelled", async () => {
    const {page, close} = await open("ja", {allowed: true, files: {"data.plist": shield}});
    try {
      const made = await schedule(page);
      const saved = await savedNotifications(page);
      assert.deepEqual(saved.map((n) => n.id).sort(), made.map((n) => n.id).sort(), "notifications.json");
      const [first, second] = made;
      await page.clock.fastForward((first.delay - 5) * 1000);
      assert.deepEqual(await shown(page), [], "nothing before its time");
      await page.clock.fastForward(10000);
      assert.deepEqual(await shown(page), [`page ${tag(first.id)} ${first.text}`]);

      await page.evaluate(() => { window.refuseNotifications = true; });
      await page.clock.fastForward((second.delay - first.delay) * 1000);
      assert.deepEqual((await shown(page)).slice(1), [`worker ${tag(second.id)} ${second.text}`]);

      // The switch off cancels the rest: none comes, however long the page stays.
      await tapAt(page, 515, 963);
      assert.deepEqual(await savedNotifications(page), []);
      await page.clock.fastForward(5 * 86400 * 1000);
      assert.equal((await shown(page)).length, 2, JSON.stringify(await shown(page)));
    } finally {
      await close();
    }
  });

  test("not allowed, they are only recorded; allowed later, the next comes at its time", async () => {
    const {site, browser, page, close} = await open("ja", {allowed: false, files: {"data.plist": shield}});
    try {
      assert.notEqual(await page.evaluate(() => Notification.permission), "granted");
      const made = await schedule(page);
      assert.equal((await savedNotifications(page)).length, 7);
      await page.clock.fastForward((made[1].delay - 5) * 1000);
      assert.deepEqual(await shown(page), []);
      await browser.context.grantPermissions(["notifications"], {origin: site.address});
      await page.clock.fastForward(10000);
      assert.deepEqual(await shown(page), [`page ${tag(made[1].id)} ${made[1].text}`]);
    } finally {
      await close();
    }
  });

  test("those of the saved list still ahead are set again when the page starts", async () => {
    // On the browser's own clock: a timer's delay is kept in 32 bits of milliseconds, and one of
    // more than 24.8 days would run at once.
    const list = [{id: 1, text: "soon", at: NOW + 12}, {id: 14, text: "gone by", at: NOW - 100},
      {id: 13, text: "a month ahead", at: NOW + 30 * 86400}];
    const {page, close} = await open("zh-tw", {allowed: true, clock: false, files: {
      "data.plist": fs.readFileSync(path.join(FIXTURES, "finished_zh-tw.plist")),
      "notifications.json": Buffer.from(JSON.stringify(list)),
    }});
    try {
      await page.waitForFunction(() => window.notificationsShown.length > 0, null, {timeout: 30000});
      await waitFrames(page, (await page.evaluate(() => window.coinkeep.framesRun())) + 60);
      assert.deepEqual(await shown(page), [`page ${tag(1)} soon`]);
    } finally {
      await close();
    }
  });
});
