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
