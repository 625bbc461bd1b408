// What the browser tests share: a static server of the built page on 127.0.0.1, Debian's Chromium
// started headless through playwright-core, and the page's saved files in IndexedDB read and written
// the way the page's file system keeps them.
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

import {chromium} from "playwright-core";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".json": "application/json", ".webmanifest": "application/manifest+json", ".png": "image/png",
  ".data": "application/octet-stream", ".jpg": "image/jpeg", ".ttf": "font/ttf", ".otf": "font/otf",
};
// What a static host compresses when the browser asks for it; pictures are compressed already.
const COMPRESSED = new Set([".html", ".js", ".wasm", ".json", ".webmanifest", ".data", ".ttf", ".otf"]);

// Serves `root` (or the `files` map of path to {type, body}) on 127.0.0.1 at a free port, as a
// static host does: a file of `root` carries a validator (ETag, Last-Modified) that a revalidation
// answers with 304, and goes out gzipped (zlib's default level) where the browser accepts it and the
// type compresses. Every request is recorded in `requests`, and every answer in `answers` as
// {path, status, encoding, bytes}: the body's bytes as sent.
export async function serve({root = null, files = {}, cors = false} = {}) {
  const requests = [];
  const answers = [];
  const gzipped = new Map();
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    const headers = {"Cache-Control": "no-cache"};
    if (cors) {
      // The page is of another origin than the promotion server: the server allows it.
      headers["Access-Control-Allow-Origin"] = "*";
      headers["Access-Control-Allow-Headers"] = "*";
      headers["Access-Control-Allow-Methods"] = "GET, POST";
      if (request.method === "OPTIONS") {
        response.writeHead(204, headers);
        response.end();
        return;
      }
    }
    requests.push(url.pathname + url.search);
    const answer = (status, body, encoding = null) => {
      answers.push({path: url.pathname, status, encoding, bytes: body ? Buffer.byteLength(body) : 0});
      if (body !== null) {
        headers["Content-Length"] = Buffer.byteLength(body);
      }
      response.writeHead(status, headers);
      response.end(body === null ? undefined : body);
    };
    let body = null;
    let type = "application/octet-stream";
    if (files[url.pathname]) {
      ({body, type} = files[url.pathname]);
    } else if (root) {
      const name = url.pathname.endsWith("/") ? url.pathname + "index.html" : url.pathname;
      const file = path.join(root, path.normalize(decodeURIComponent(name)).replace(/^(\.\.[/\\])+/, ""));
      if (file.startsWith(root) && fs.existsSync(file) && fs.statSync(file).isFile()) {
        const stat = fs.statSync(file);
        const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
        headers["ETag"] = tag;
        headers["Last-Modified"] = stat.mtime.toUTCString();
        headers["Vary"] = "Accept-Encoding";
        if (request.headers["if-none-match"] === tag) {
          answer(304, null);
          return;
        }
        body = fs.readFileSync(file);
        const extension = path.extname(file);
        type = TYPES[extension] || type;
        if (COMPRESSED.has(extension) && /\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
          if (!gzipped.has(file) || gzipped.get(file).tag !== tag) {
            gzipped.set(file, {tag, body: zlib.gzipSync(body)});
          }
          headers["Content-Type"] = type;
          headers["Content-Encoding"] = "gzip";
          answer(200, gzipped.get(file).body, "gzip");
          return;
        }
      }
    }
    if (body === null) {
      answer(404, "not found");
      return;
    }
    headers["Content-Type"] = type;
    answer(200, body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const address = `http://127.0.0.1:${server.address().port}`;
  return {
    address, requests, answers,
    close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  };
}

function findChromium() {
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], {encoding: "utf8"}).trim();
    } catch {
      // next
    }
  }
  throw new Error("no chromium on PATH");
}

// A fresh browser profile (so nothing of an earlier run is kept) in headless Chromium, a phone-sized
// viewport unless told otherwise.
export async function launch({viewport = {width: 390, height: 844}, deviceScaleFactor = 1} = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "coinkeep-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    viewport,
    deviceScaleFactor,
    args: ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
  });
  return {
    context,
    close: async () => {
      await context.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

// Writes `files` ({name: bytes}) into the page's saved folder (/data in IndexedDB), as the page's file
// system stores them, from a page of the same origin.
export async function seedSavedFiles(page, files) {
  const entries = Object.entries(files).map(([name, bytes]) => [name, Array.from(bytes)]);
  await page.evaluate(async (list) => {
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open("/data", 21);
      open.onupgradeneeded = () => {
        const store = open.result.createObjectStore("FILE_DATA");
        store.createIndex("timestamp", "timestamp", {unique: false});
      };
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    await new Promise((resolve, reject) => {
      const tx = db.transaction(["FILE_DATA"], "readwrite");
      const store = tx.objectStore("FILE_DATA");
      for (const [name, bytes] of list) {
        store.put({timestamp: new Date(), mode: 0o100666, contents: new Uint8Array(bytes)}, "/data/" + name);
      }
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    });
    db.close();
  }, entries);
}

// The page's saved files as {name: {text, time}} from IndexedDB ({} when there are none yet).
export async function readSavedFiles(page) {
  return page.evaluate(async () => {
    const names = await indexedDB.databases();
    if (!names.some((d) => d.name === "/data")) {
      return {};
    }
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open("/data");
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    if (!db.objectStoreNames.contains("FILE_DATA")) {
      db.close();
      return {};
    }
    const out = {};
    await new Promise((resolve) => {
      const tx = db.transaction(["FILE_DATA"], "readonly");
      const cursor = tx.objectStore("FILE_DATA").openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) {
          resolve();
          return;
        }
        if (c.value.contents) {
          out[String(c.key).replace(/^\/data\//, "")] = {
            text: new TextDecoder().decode(c.value.contents), time: c.value.timestamp.getTime(),
          };
        }
        c.continue();
      };
    });
    db.close();
    return out;
  });
}

// The integer or string value of `key` in a property-list text.
export function plistValue(text, key) {
  const match = new RegExp(`<key>${key}</key>\\s*<(?:integer|string)>([^<]*)<`).exec(text);
  return match ? match[1] : null;
}

// Waits until the page's game has drawn its first frame.
export async function waitPlaying(page, timeout = 60000) {
  await page.waitForFunction(() => window.coinkeep && window.coinkeep.state !== "loading", null, {timeout});
  const state = await page.evaluate(() => window.coinkeep.state);
  if (state !== "playing") {
    throw new Error("the page is " + state);
  }
}

// Waits until the game has run `frames` frames in all.
export async function waitFrames(page, frames, timeout = 60000) {
  await page.waitForFunction((n) => window.coinkeep.framesRun() >= n, frames, {timeout, polling: 50});
}

// A point of the game in design units (origin bottom left) in the page's CSS pixels, through the
// letterbox the page draws with.
export async function designToPage(page, x, y) {
  const box = await page.evaluate(() => window.coinkeep.box());
  return {
    x: (box.x + (x * box.width) / 640) / box.ratio,
    y: (box.y + ((1136 - y) * box.height) / 1136) / box.ratio,
  };
}
