// Screenshots of the page at a phone-sized and a desktop-sized viewport, in both languages, to look
// at; also prints the bytes each file of the page sends and the time to the first frame.
//
//   node shots.mjs OUT_DIR      (COINKEEP_WEB_PAGE: the built page, build-web/page by default)
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import {fileURLToPath} from "node:url";

import {launch, seedSavedFiles, serve, waitFrames, waitPlaying} from "./harness.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const PAGE = path.resolve(process.env.COINKEEP_WEB_PAGE || path.join(here, "../../build-web/page"));
const FIXTURES = path.join(here, "../scripts/fixtures");
const out = path.resolve(process.argv[2] || "web-shots");
fs.mkdirSync(out, {recursive: true});

const sizes = {};
for (const name of ["index.html", "coinkeep_page.js", "coinkeep.js", "coinkeep.wasm", "coinkeep_data.js",
  "coinkeep.data", "manifest.webmanifest", "sw.js", "icons/icon-192.png", "icons/icon-512.png"]) {
  const bytes = fs.readFileSync(path.join(PAGE, name));
  sizes[name] = {bytes: bytes.length, gzip: zlib.gzipSync(bytes, {level: 9}).length};
}
const total = Object.values(sizes).reduce((a, s) => ({bytes: a.bytes + s.bytes, gzip: a.gzip + s.gzip}),
  {bytes: 0, gzip: 0});
console.log(JSON.stringify({sizes, total}, null, 2));

const viewports = [
  {name: "phone", viewport: {width: 390, height: 844}, scale: 3},
  {name: "desktop", viewport: {width: 1440, height: 900}, scale: 1},
];
const site = await serve({root: PAGE, files: {"/blank.html": {type: "text/html", body: "<title>blank</title>"}}});
try {
  for (const lang of ["ja", "zh-tw"]) {
    for (const {name, viewport, scale} of viewports) {
      const browser = await launch({viewport, deviceScaleFactor: scale});
      try {
        const page = await browser.context.newPage();
        await page.goto(site.address + "/blank.html");
        await seedSavedFiles(page, {"data.plist": fs.readFileSync(path.join(FIXTURES, `finished_${lang}.plist`))});
        await page.goto(`${site.address}/index.html?lang=${lang}&promo=none`);
        await waitPlaying(page);
        const firstFrameMs = await page.evaluate(() => window.coinkeep.firstFrameMs);
        await waitFrames(page, 600);
        await page.screenshot({path: path.join(out, `page_${name}_${lang}.png`)});
        console.log(`${lang} ${name}: first frame ${Math.round(firstFrameMs)} ms after the navigation`);
      } finally {
        await browser.close();
      }
    }
  }
} finally {
  await site.close();
}
