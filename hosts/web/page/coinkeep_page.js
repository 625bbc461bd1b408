// The page around the game: one tab plays (the others are told the game is open elsewhere), the
// files load with a bar of the bytes so far, the saved files live in IndexedDB and are flushed after
// every save, the picture goes to a canvas of its own size placed by the letterbox, and fingers, the
// mouse, Escape, the back button and the page's visibility reach the game.
(function () {
  "use strict";

  const params = new URLSearchParams(location.search);
  const lang = params.get("lang") === "ja" || params.get("lang") === "zh-tw"
    ? params.get("lang")
    : ((navigator.language || "").toLowerCase().startsWith("ja") ? "ja" : "zh-tw");
  const TEXTS = {
    "ja": {
      elsewhere: "Coin Keep はほかのタブで開いています。\nそのタブで遊んでください。",
      failed: "ゲームを始められませんでした: ",
      tooOld: "このブラウザでは遊べません。新しいブラウザで開いてください。",
      exportFile: "セーブをファイルに書き出す",
      importFile: "ファイルからセーブを読み込む",
      exportText: "セーブをテキストでコピー",
      importText: "貼り付けたテキストを読み込む",
      notifications: "通知を許可する",
      imported: "セーブを読み込みました",
      importFailed: "読み込めませんでした: ",
      copied: "セーブのテキストをコピーしました",
      shared: "画像を保存し、文をコピーしました",
      sharedPicture: "画像を保存しました（文はコピーできませんでした）",
      sharedText: "文をコピーしました（画像は保存できませんでした）",
      shareFailed: "共有できませんでした",
      noSave: "まだセーブがありません",
      ended: "Coin Keep を終了しました。\n再読み込みで続きから遊べます。",
    },
    "zh-tw": {
      elsewhere: "Coin Keep 已在其他分頁開啟。\n請在那個分頁遊玩。",
      failed: "無法開始遊戲: ",
      tooOld: "這個瀏覽器無法遊玩，請用較新的瀏覽器開啟。",
      exportFile: "將存檔匯出為檔案",
      importFile: "從檔案匯入存檔",
      exportText: "以文字複製存檔",
      importText: "匯入貼上的文字",
      notifications: "允許通知",
      imported: "已匯入存檔",
      importFailed: "無法匯入: ",
      copied: "已複製存檔文字",
      shared: "已下載圖片並複製文字",
      sharedPicture: "已下載圖片（無法複製文字）",
      sharedText: "已複製文字（無法下載圖片）",
      shareFailed: "無法分享",
      noSave: "還沒有存檔",
      ended: "Coin Keep 已結束。\n重新載入即可繼續遊玩。",
    },
  };
  const t = TEXTS[lang];
  document.documentElement.lang = lang;

  const $ = (id) => document.getElementById(id);
  // The stage fills the page and takes every pointer; the canvas inside it is the picture, at its own
  // size, placed and scaled where the game's letterbox puts it.
  const stage = $("stage");
  const canvas = $("game");
  const DATA_DIR = "/data";
  const args = [];
  for (const [name, flag] of [["lang", "--lang"], ["now", "--now"], ["seed", "--seed"], ["promo", "--promo-url"],
    ["pause-at", "--pause-at"]]) {
    if (params.has(name)) {
      args.push(flag, params.get(name));
    }
  }

  // What tests and the benchmark read.
  const status = window.coinkeep = {
    state: "loading", firstFrameMs: null, bytesLoaded: 0, bytesTotal: 0, frames: 0, flushes: 0,
    dump: () => JSON.parse(Module.UTF8ToString(Module._ck_dump())),
    lastFrameMs: () => Module._ck_last_frame_ms(),
    framesRun: () => Module._ck_frames_run(),
    // The game's own picture (before the letterbox) as a PNG data address; where the letterbox puts
    // it on the stage, in the stage's device pixels (`ratio` of them to a CSS pixel); the stage's size
    // in device pixels, as a touch is given to the game.
    picture: () => canvas.toDataURL("image/png"),
    box: () => ({x: box[0], y: box[1], width: box[2], height: box[3], ratio: stageSize[0] / stage.clientWidth}),
    stageSize: () => stageSize.slice(),
  };

  function showNote(text) {
    const note = $("note");
    note.textContent = text;
    note.hidden = false;
    clearTimeout(showNote.timer);
    showNote.timer = setTimeout(() => { note.hidden = true; }, 4000);
  }

  function fail(message) {
    status.state = "failed";
    $("loading").hidden = true;
    $("failed-text").textContent = t.failed + message;
    $("failed").hidden = false;
  }

  // ---- Loading, with the bytes so far.
  const files = [{name: "coinkeep.wasm", loaded: 0, total: 0}, {name: "coinkeep.data", loaded: 0, total: 0}];
  function showProgress() {
    const loaded = files.reduce((sum, f) => sum + f.loaded, 0);
    const total = files.reduce((sum, f) => sum + f.total, 0);
    status.bytesLoaded = loaded;
    status.bytesTotal = total;
    $("bar").firstElementChild.style.width = total ? (100 * loaded / total).toFixed(1) + "%" : "0";
    const mb = (n) => (n / 1048576).toFixed(1);
    $("loading-bytes").textContent = total ? mb(loaded) + " / " + mb(total) + " MB" : mb(loaded) + " MB";
  }

  async function fetchWithProgress(file) {
    const response = await fetch(file.name);
    if (!response.ok) {
      throw new Error(file.name + ": status " + response.status);
    }
    file.total = Number(response.headers.get("Content-Length")) || 0;
    // A compressed answer's length is that of its compressed bytes, while the reader counts them
    // unpacked: the total then only stands for at least as much as has come.
    const packed = (response.headers.get("Content-Encoding") || "identity") !== "identity";
    const reader = response.body.getReader();
    const chunks = [];
    for (;;) {
      const {done, value} = await reader.read();
      if (done) {
        break;
      }
      chunks.push(value);
      file.loaded += value.length;
      if (packed) {
        file.total = Math.max(file.total, file.loaded);
      }
      showProgress();
    }
    const bytes = new Uint8Array(file.loaded);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    file.total = file.loaded;
    showProgress();
    return bytes.buffer;
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error("cannot load " + src));
      document.body.appendChild(script);
    });
  }

  // ---- The saved files: IndexedDB under /data, flushed whenever one of them changed.
  let flushing = false;
  let flushAgain = false;
  let lastSignature = "";
  const flushWaiters = [];

  // Calls visit(path, stat, isFolder) for every folder and file under `dir`, a folder before what it holds.
  function walkFiles(dir, visit) {
    for (const name of Module.FS.readdir(dir)) {
      if (name === "." || name === "..") {
        continue;
      }
      const path = dir + "/" + name;
      const stat = Module.FS.stat(path);
      const isFolder = Module.FS.isDir(stat.mode);
      visit(path, stat, isFolder);
      if (isFolder) {
        walkFiles(path, visit);
      }
    }
  }

  function signature() {
    let text = "";
    walkFiles(DATA_DIR, (path, stat, isFolder) => {
      if (!isFolder) {
        text += path + ":" + stat.size + ":" + stat.mtime.getTime() + ";";
      }
    });
    return text;
  }

  function flush() {
    return new Promise((resolve) => {
      flushWaiters.push(resolve);
      if (flushing) {
        flushAgain = true;
        return;
      }
      flushing = true;
      const run = () => {
        lastSignature = signature();
        const waiting = flushWaiters.splice(0);
        Module.FS.syncfs(false, (error) => {
          if (error) {
            console.error("coinkeep: the save could not be flushed to IndexedDB", error);
          }
          status.flushes++;
          waiting.forEach((w) => w(!error));
          if (flushAgain) {
            flushAgain = false;
            run();
          } else {
            flushing = false;
          }
        });
      };
      run();
    });
  }

  // The page is going away: its files are put into IndexedDB in one transaction begun at once, since
  // the file system's own sync reads the database first and would begin writing too late.
  function flushBeforeLeaving() {
    const db = Module.IDBFS && Module.IDBFS.dbs && Module.IDBFS.dbs[DATA_DIR];
    if (!db) {
      flush();
      return;
    }
    try {
      const transaction = db.transaction(["FILE_DATA"], "readwrite");
      const store = transaction.objectStore("FILE_DATA");
      walkFiles(DATA_DIR, (path, stat, isFolder) => {
        if (isFolder) {
          store.put({timestamp: stat.mtime, mode: stat.mode}, path);
        } else {
          store.put({timestamp: stat.mtime, mode: stat.mode, contents: Module.FS.readFile(path)}, path);
        }
      });
      // Nothing more comes: commit now rather than when the page's last task ends.
      if (transaction.commit) {
        transaction.commit();
      }
      lastSignature = signature();
    } catch (e) {
      console.error("coinkeep: the save could not be flushed before leaving", e);
    }
  }

  function flushIfChanged() {
    if (signature() !== lastSignature) {
      flush();
    }
  }

  // ---- The picture: composited by the game and put on the canvas as it is, a pixel for a pixel. The
  // canvas is placed and scaled by the page's own layout, where the game's letterbox puts it, so the
  // browser's compositor does the scaling (sharp at any density, off the main thread) and the main
  // thread draws nothing but the picture's upload.
  const context = canvas.getContext("2d", {alpha: false});
  let imageData = null;
  let box = [0, 0, 0, 0];
  let stageSize = [1, 1];

  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    stageSize = [Math.max(1, Math.round(stage.clientWidth * ratio)), Math.max(1, Math.round(stage.clientHeight * ratio))];
    if (!Module._ck_letterbox) {
      return;
    }
    const rect = Module._ck_letterbox(stageSize[0], stageSize[1]) >> 2;
    box = [Module.HEAP32[rect], Module.HEAP32[rect + 1], Module.HEAP32[rect + 2], Module.HEAP32[rect + 3]];
    const style = canvas.style;
    style.left = box[0] / ratio + "px";
    style.top = box[1] / ratio + "px";
    style.width = box[2] / ratio + "px";
    style.height = box[3] / ratio + "px";
  }

  // `pixels` is the picture's place in the game's memory, in the canvas's byte order: the image is a
  // view of it, made again only when the memory grows or the size changes, so no frame copies it on
  // the way.
  function present(pixels, width, height) {
    const buffer = Module.HEAPU8.buffer;
    if (!imageData || imageData.width !== width || imageData.height !== height || imageData.data.buffer !== buffer ||
        imageData.data.byteOffset !== pixels) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      imageData = new ImageData(new Uint8ClampedArray(buffer, pixels, width * height * 4), width, height);
    }
    context.putImageData(imageData, 0, 0);
    status.frames++;
    if (status.firstFrameMs === null) {
      status.firstFrameMs = performance.now();
      status.state = "playing";
      $("loading").hidden = true;
      $("menu-button").hidden = false;
    }
  }

  // ---- Input: every pointer (fingers, mouse, pen) on the stage through the letterbox, in the stage's
  // device pixels.
  const touchIds = new Map();
  let nextTouchId = 1;
  let audioStarted = false;

  function startAudio() {
    if (audioStarted) {
      return;
    }
    const audioContext = Module.SDL2 && Module.SDL2.audioContext;
    if (audioContext) {
      if (audioContext.state === "suspended") {
        audioContext.resume();
      }
      audioStarted = true;
    }
  }

  function pointer(phase, event) {
    if (!Module._ck_touch) {
      return;
    }
    let id = touchIds.get(event.pointerId);
    if (phase === 0) {
      id = nextTouchId++;
      touchIds.set(event.pointerId, id);
    } else if (id === undefined) {
      return;
    }
    if (phase >= 2) {
      touchIds.delete(event.pointerId);
    }
    const rect = stage.getBoundingClientRect();
    const ratio = stageSize[0] / rect.width;
    Module._ck_touch(phase, id, (event.clientX - rect.left) * ratio, (event.clientY - rect.top) * ratio,
      stageSize[0], stageSize[1]);
    event.preventDefault();
  }

  stage.addEventListener("pointerdown", (event) => {
    startAudio();
    stage.focus();
    stage.setPointerCapture(event.pointerId);
    pointer(0, event);
  });
  stage.addEventListener("pointermove", (event) => pointer(1, event));
  stage.addEventListener("pointerup", (event) => pointer(2, event));
  stage.addEventListener("pointercancel", (event) => pointer(3, event));
  for (const type of ["touchstart", "touchmove", "gesturestart", "dblclick", "contextmenu"]) {
    stage.addEventListener(type, (event) => event.preventDefault(), {passive: false});
  }
  window.addEventListener("keydown", startAudio);
  window.addEventListener("keyup", (event) => {
    if (event.key === "Escape" && Module._ck_back) {
      Module._ck_back();
    }
  });

  // ---- The browser's back button is the game's back key. One entry of the history stands for the
  // game; when the game has ended (the player left it), the back goes on to the page before.
  let leaving = false;
  function guardHistory() {
    if (!history.state || !history.state.coinkeep) {
      history.pushState({coinkeep: true}, "");
    }
  }
  window.addEventListener("popstate", () => {
    if (leaving || !Module._ck_back) {
      return;
    }
    Module._ck_back();
    setTimeout(() => {
      if (!Module._ck_is_ended()) {
        guardHistory();
      }
    }, 100);
  });

  // The game ended (the back key on its first screen): it is saved, and the page goes back to the page
  // before it, past its own entry of the history. With none before, it says the game has ended.
  function leave() {
    leaving = true;
    Module._ck_visibility(1);
    flush().then(() => {
      const steps = history.state && history.state.coinkeep ? 2 : 1;
      if (history.length > steps) {
        history.go(-steps);
      } else {
        window.close();
      }
      $("elsewhere-text").textContent = t.ended;
      $("elsewhere").hidden = false;
      status.state = "ended";
    });
  }

  // ---- Visibility is the game's background and foreground.
  function hidden() {
    if (Module._ck_visibility) {
      Module._ck_visibility(1);
      flush();
    }
  }
  function shown() {
    if (Module._ck_visibility && !leaving) {
      Module._ck_visibility(0);
    }
  }
  document.addEventListener("visibilitychange", () => (document.hidden ? hidden() : shown()));
  window.addEventListener("pagehide", () => {
    if (Module._ck_visibility) {
      Module._ck_visibility(1);
      flushBeforeLeaving();
    }
  });
  window.addEventListener("pageshow", (event) => {
    if (event.persisted) {
      shown();
    }
  });
  // The picture follows the page's size (a turned phone, a browser bar shown or hidden, a zoom).
  window.addEventListener("resize", fitCanvas);
  if (typeof ResizeObserver !== "undefined") {
    new ResizeObserver(fitCanvas).observe(stage);
  }

  // ---- Export and import, as a file and as text.
  function exportSave() {
    const target = "/tmp/coinkeep-save.plist";
    const error = Module.ccall("ck_export_save", "string", ["string"], [target]);
    if (error) {
      showNote(t.noSave + " (" + error + ")");
      return null;
    }
    const bytes = Module.FS.readFile(target);
    Module.FS.unlink(target);
    return bytes;
  }

  function importSave(bytes) {
    const source = "/tmp/coinkeep-import.plist";
    Module.FS.writeFile(source, bytes);
    const answer = JSON.parse(Module.ccall("ck_import_save", "string", ["string"], [source]));
    Module.FS.unlink(source);
    afterImport(answer);
  }

  function afterImport(answer) {
    if (answer.error) {
      showNote(t.importFailed + answer.error);
      return;
    }
    showNote(t.imported);
    flush().then(() => location.reload());
  }

  function wireMenu() {
    $("export-file").textContent = t.exportFile;
    $("import-file-text").textContent = t.importFile;
    $("export-text").textContent = t.exportText;
    $("import-text").textContent = t.importText;
    $("allow-notifications").textContent = t.notifications;
    $("menu-button").addEventListener("click", () => { $("menu").hidden = !$("menu").hidden; });
    $("export-file").addEventListener("click", () => {
      const bytes = exportSave();
      if (!bytes) {
        return;
      }
      const link = document.createElement("a");
      link.href = URL.createObjectURL(new Blob([bytes], {type: "application/xml"}));
      link.download = "coinkeep-save.plist";
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    });
    $("import-file").addEventListener("change", async (event) => {
      const file = event.target.files[0];
      event.target.value = "";
      if (file) {
        importSave(new Uint8Array(await file.arrayBuffer()));
      }
    });
    // The text form is the game's own (the desktop reads and writes the same): the export's bytes,
    // prefixed and in base64.
    $("export-text").addEventListener("click", () => {
      const answer = JSON.parse(Module.ccall("ck_export_text", "string", [], []));
      if (answer.error) {
        showNote(t.noSave + " (" + answer.error + ")");
        return;
      }
      $("save-text").value = answer.text;
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(answer.text).then(() => showNote(t.copied), () => {});
      }
    });
    $("import-text").addEventListener("click", () => {
      // A pasted text may be long: it goes through the heap, not the stack.
      const text = $("save-text").value;
      const size = Module.lengthBytesUTF8(text) + 1;
      const pointer = Module._malloc(size);
      Module.stringToUTF8(text, pointer, size);
      const answer = Module.UTF8ToString(Module._ck_import_text(pointer));
      Module._free(pointer);
      afterImport(JSON.parse(answer));
    });
    $("allow-notifications").addEventListener("click", () => {
      if (typeof Notification !== "undefined") {
        Notification.requestPermission();
      }
    });
  }

  // The game is built for the browser's 128-bit vectors: where they are missing the page says so at
  // once, rather than loading the whole game for a program this browser cannot run.
  function hasVectors() {
    const probe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0,
      65, 0, 253, 15, 253, 98, 11]);
    try {
      return typeof WebAssembly === "object" && WebAssembly.validate(probe);
    } catch (e) {
      return false;
    }
  }

  // ---- Start: one tab holds the lock and plays.
  async function start() {
    if (!hasVectors()) {
      status.state = "failed";
      $("loading").hidden = true;
      $("failed-text").textContent = t.tooOld;
      $("failed").hidden = false;
      return;
    }
    showProgress();
    let wasm;
    let data;
    try {
      [wasm, data] = await Promise.all(files.map(fetchWithProgress));
    } catch (e) {
      fail(e.message);
      return;
    }
    window.Module = Object.assign(window.Module || {}, {
      arguments: args,
      wasmBinary: wasm,
      getPreloadedPackage: () => data,
      locateFile: (path) => path,
      preRun: [() => {
        Module.FS.mkdir(DATA_DIR);
        Module.FS.mount(Module.IDBFS, {}, DATA_DIR);
        Module.addRunDependency("coinkeep-saved-files");
        Module.FS.syncfs(true, (error) => {
          if (error) {
            console.error("coinkeep: the saved files could not be read from IndexedDB", error);
          }
          lastSignature = signature();
          Module.removeRunDependency("coinkeep-saved-files");
        });
      }],
      onRuntimeInitialized: () => {
        fitCanvas();
        Module.callMain(args);
      },
      ckPresent: present,
      ckAfterFrame: () => {
        flushIfChanged();
        if (!leaving && Module._ck_is_ended()) {
          leave();
        }
      },
      ckStarted: () => {
        guardHistory();
        wireMenu();
      },
      ckFailed: fail,
      onAbort: (what) => fail(String(what)),
      ckShowNote: (what, detail) => showNote(what !== "share" ? what
        : detail.picture ? (detail.copied ? t.shared : t.sharedPicture) : (detail.copied ? t.sharedText : t.shareFailed)),
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    });
    try {
      await loadScript("coinkeep_data.js");
      await loadScript("coinkeep.js");
    } catch (e) {
      fail(e.message);
    }
  }

  function refuse() {
    status.state = "elsewhere";
    $("loading").hidden = true;
    $("elsewhere-text").textContent = t.elsewhere;
    $("elsewhere").hidden = false;
  }

  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request("coinkeep-game", {ifAvailable: true}, (lock) => {
      if (!lock) {
        refuse();
        return undefined;
      }
      start();
      // Held while the page lives.
      return new Promise(() => {});
    });
  } else {
    // Without Web Locks the tabs ask each other over a channel: a tab that plays answers.
    const channel = new BroadcastChannel("coinkeep-game");
    let playing = false;
    channel.onmessage = (event) => {
      if (event.data === "who plays?" && playing) {
        channel.postMessage("I play");
      } else if (event.data === "I play" && !playing) {
        playing = null;
      }
    };
    channel.postMessage("who plays?");
    setTimeout(() => {
      if (playing === null) {
        refuse();
      } else {
        playing = true;
        start();
      }
    }, 300);
  }

  // Offline play keeps every file of the game: not for a browser that cannot run it.
  if ("serviceWorker" in navigator && location.protocol !== "file:" && hasVectors()) {
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("coinkeep: no offline play:", e.message));
  }
})();
