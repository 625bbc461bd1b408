"""Runs of the real coinkeep binary against what a player's machine may hold or do: a second copy of the
game on the same data directory, links and pipes planted where the game writes, stop signals, clock
extremes and failures that must end with a non-zero status and a reason."""

import base64
import json
import os
import plistlib
import pwd
import resource
import select
import shutil
import signal
import stat
import subprocess
import tempfile
import time
import unittest

BINARY = os.environ["COINKEEP_BINARY"]
ASSETS = os.environ["COINKEEP_ASSETS"]
FIXTURES = os.environ["COINKEEP_FIXTURES"]
START = 1767225600
LATEST_TIME = 253402300799
# A script that keeps the game busy far longer than any test waits: each line is a day of game time.
LONG_SCRIPT = "wait 86400\n" * 20
ENV = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")


class Run(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="coinkeep-reliability-")
        self.data = os.path.join(self.work, "data")
        os.makedirs(self.data)

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def script(self, text, name="script.txt"):
        path = os.path.join(self.work, name)
        with open(path, "w") as out:
            out.write(text)
        return path

    def command(self, script, *extra, data=None):
        return [BINARY, "--headless", "--assets", ASSETS, "--data-dir", data or self.data, "--now", str(START),
                "--promo-url", "none", "--script", script, *extra]

    def run_game(self, script_text, *extra, stdout=subprocess.PIPE, preexec=None, timeout=120):
        return subprocess.run(self.command(self.script(script_text), *extra), stdout=stdout,
                              stderr=subprocess.PIPE, text=True, env=ENV, timeout=timeout, preexec_fn=preexec)

    def playing_save(self):
        shutil.copy(os.path.join(FIXTURES, "rich_ja.plist"), os.path.join(self.data, "data.plist"))

    def saved(self):
        with open(os.path.join(self.data, "data.plist"), "rb") as f:
            return plistlib.load(f)

    def start_long_run(self, data=None):
        process = subprocess.Popen(self.command(self.script(LONG_SCRIPT, "long.txt"), data=data),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=ENV)
        # The game has started once it recorded its first call into the platform.
        log = os.path.join(data or self.data, "host.log")
        deadline = time.monotonic() + 60
        while not os.path.exists(log):
            self.assertIsNone(process.poll(), process.stderr.read() if process.poll() is not None else "")
            self.assertLess(time.monotonic(), deadline, "the game did not start")
            time.sleep(0.05)
        return process

    def stop(self, process, sig):
        process.send_signal(sig)
        try:
            _, err = process.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            self.fail(f"signal {sig} did not end the run")
        return process.returncode, err


class SecondInstance(Run):
    def test_a_second_copy_on_the_same_data_directory_is_refused(self):
        self.playing_save()
        first = self.start_long_run()
        try:
            second = self.run_game("quit\n", timeout=60)
            self.assertEqual(second.returncode, 75, second.stderr)
            self.assertIn("another coinkeep is running on the data directory", second.stderr)
            self.assertEqual(second.stderr.count("\n"), 1, second.stderr)
            # Another directory is free.
            other = os.path.join(self.work, "other")
            os.makedirs(other)
            third = subprocess.run(self.command(self.script("quit\n", "quit.txt"), data=other),
                                   capture_output=True, text=True, env=ENV, timeout=60)
            self.assertEqual(third.returncode, 0, third.stderr)
        finally:
            code, _ = self.stop(first, signal.SIGTERM)
        self.assertEqual(code, 128 + signal.SIGTERM)
        # The lock ends with the process: the next start runs.
        again = self.run_game("quit\n", timeout=60)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertGreaterEqual(self.saved()["_lastSaveTime"], START)


class StopSignals(Run):
    def test_each_stop_signal_saves_and_ends_the_run(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                shutil.rmtree(self.data)
                os.makedirs(self.data)
                self.playing_save()
                process = self.start_long_run()
                # Let game time pass so that the save on leaving differs from the one at the start.
                time.sleep(1.0)
                code, err = self.stop(process, sig)
                self.assertEqual(code, 128 + sig, err)
                self.assertIn(f"stopped by signal {int(sig)}", err)
                saved = self.saved()
                self.assertGreater(saved["_lastSaveTime"], START, "no save when the signal came")
                self.assertEqual(saved["_tutorialState"], 36)


@unittest.skipUnless(shutil.which("Xvfb"), "no Xvfb to open a window on")
class StopSignalsInAWindow(Run):
    def test_a_stop_signal_saves_and_closes_the_window(self):
        screen = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "800x1200x24", "-nolisten", "tcp"],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            display = screen.stdout.readline().strip()
            self.assertTrue(display, "Xvfb gave no display")
            for sig in (signal.SIGTERM, signal.SIGHUP):
                with self.subTest(signal=sig.name):
                    self.playing_save()
                    log = os.path.join(self.data, "host.log")
                    if os.path.exists(log):
                        os.remove(log)
                    env = dict(ENV, DISPLAY=":" + display)
                    del env["SDL_VIDEODRIVER"]
                    game = subprocess.Popen([BINARY, "--assets", ASSETS, "--data-dir", self.data, "--promo-url",
                                             "none"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                            text=True, env=env)
                    deadline = time.monotonic() + 60
                    while not os.path.exists(log):
                        self.assertIsNone(game.poll(), "the window closed by itself")
                        self.assertLess(time.monotonic(), deadline, "the game did not start")
                        time.sleep(0.05)
                    code, err = self.stop(game, sig)
                    self.assertEqual(code, 128 + sig, err)
                    # The window plays on the real clock: the save on leaving holds today's time.
                    self.assertGreater(self.saved()["_lastSaveTime"], START)
                    self.assertGreaterEqual(self.saved()["_lastSaveTime"], int(time.time()) - 60)
        finally:
            screen.terminate()
            screen.wait()
            screen.stdout.close()


class PlantedFiles(Run):
    def test_links_in_the_data_directory_are_never_followed(self):
        self.playing_save()
        victim = os.path.join(self.work, "victim.txt")
        with open(victim, "w") as f:
            f.write("untouched")
        names = ["data.plist.tmp", "settings.plist.tmp", "notifications.json.tmp", "host.log"]
        for name in names:
            os.symlink(victim, os.path.join(self.data, name))
        # What a run killed in the middle of a save leaves behind goes at the next start.
        with open(os.path.join(self.data, "data.plist.tmp-4321-7-123456"), "w") as f:
            f.write("half a save")
        run = self.run_game("wait 2\nbackground\nforeground\nwait 1\nquit\n")
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(victim) as f:
            self.assertEqual(f.read(), "untouched")
        self.assertTrue(os.path.isfile(os.path.join(self.data, "data.plist")))
        self.assertFalse(os.path.islink(os.path.join(self.data, "data.plist")))
        self.assertGreater(self.saved()["_lastSaveTime"], START)
        # No temporary file is left behind.
        left = [n for n in os.listdir(self.data) if ".tmp-" in n]
        self.assertEqual(left, [])

    def test_pipes_named_like_data_files_do_not_block_the_start(self):
        for name in ("data.plist", "settings.plist", "notifications.json"):
            os.mkfifo(os.path.join(self.data, name))
        run = self.run_game("wait 1\ndump\nquit\n", timeout=60)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("is a pipe, not a file", run.stderr)
        self.assertIn('"_tutorialState":0', run.stdout)

    def test_deeply_nested_notifications_start_an_empty_list(self):
        for nested in ('{"a":' * 100000 + "1" + "}" * 100000, "[" * 100000 + "]" * 100000):
            with self.subTest(opens=nested[:2]):
                with open(os.path.join(self.data, "notifications.json"), "w") as f:
                    f.write(nested)
                run = self.run_game("wait 1\nquit\n", timeout=60)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertIn("nesting deeper than", run.stderr)


class Failures(Run):
    def test_failures_end_with_a_reason_and_a_non_zero_status(self):
        os.makedirs(os.path.join(self.work, "a_directory"))
        cases = [
            # (script text or None for the directory, extra options, status, reason)
            (None, [], 64, "is a directory"),
            ("wait 35791395\n", [], 64, "wait takes at most 86400 seconds"),
            ("wait 1e12\n", [], 64, "wait takes at most"),
            ("wait 1e300\n", [], 64, "wait takes at most"),
            ("drag 1 1 2 2 1e12\n", [], 64, "drag takes"),
            ("sleep 1e300\n", [], 64, "sleep takes at most"),
            ("sleep 1e18\n", [], 64, "sleep takes at most"),
            ("quit\n", ["--now", "9223372036854775807"], 64, "--now takes Unix seconds from 0"),
            ("quit\n", ["--now", str(LATEST_TIME + 1)], 64, "--now takes Unix seconds from 0"),
            ("quit\n", ["--now", "-1"], 64, "--now takes Unix seconds from 0"),
            ("quit\n", ["--data-dir", ""], 64, "--data-dir needs a value, not an empty one"),
            ("quit\n", ["--screenshot-dir", ""], 64, "--screenshot-dir needs a value"),
            ("quit\n", ["--assets", ""], 64, "--assets needs a value"),
            ("quit\n", ["--promo-url", ""], 64, "--promo-url needs a value"),
            ("quit\n", ["--installed", ""], 64, "--installed needs a value"),
            ("wait 1\nsleep 1000\nquit\n", ["--now", str(LATEST_TIME - 10)], 1, "past the game's last time"),
            ("quit\n", ["--data-dir", "/proc/no-such-folder"], 1, "cannot lock the data directory"),
        ]
        for text, extra, status, reason in cases:
            with self.subTest(script=text, options=extra):
                script = os.path.join(self.work, "a_directory") if text is None else self.script(text)
                # Later options win, so the case's own --now or --data-dir replaces the usual one.
                run = subprocess.run(self.command(script) + extra, capture_output=True, text=True, env=ENV,
                                     timeout=60)
                self.assertEqual(run.returncode, status, run.stderr)
                self.assertIn(reason, run.stderr)

    def test_a_time_at_the_end_of_the_range_is_played(self):
        self.playing_save()
        run = self.run_game("wait 1\ndump\nquit\n", "--now", str(LATEST_TIME - 100), timeout=60)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertLessEqual(self.saved()["_lastSaveTime"], LATEST_TIME)
        self.assertGreaterEqual(self.saved()["_lastSaveTime"], LATEST_TIME - 100)

    def test_a_dump_to_a_full_output_fails(self):
        with open("/dev/full", "w") as full:
            run = self.run_game("wait 1\ndump\nquit\n", stdout=full, timeout=60)
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn("dump: the state cannot be written", run.stderr)

    def test_a_run_whose_saves_all_failed_fails(self):
        self.playing_save()
        before = self.saved()

        # Files may grow to 1000 bytes only: every save (a few kilobytes) fails to be written, whoever
        # runs the test (permissions do not stop root).
        def small_files():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (1000, 1000))

        run = self.run_game("wait 1\nbackground\nforeground\nquit\n", preexec=small_files, timeout=60)
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn("the game could not be saved", run.stderr)
        self.assertEqual(self.saved(), before)


# Coins of the files planted where the game must not take them from: far more than any run earns.
PLANTED_COINS = 10**15


class SaveNeighbours(Run):
    """The files beside the save: backups, imports, the picture cache, the settings, and what a run
    that was stopped leaves among them."""

    def save_with(self, coins, **fields):
        with open(os.path.join(FIXTURES, "rich_ja.plist"), "rb") as f:
            save = plistlib.load(f)
        save["_coinNum"] = str(coins)
        save.update(fields)
        return plistlib.dumps(save)

    def put(self, path, data):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def coins_of_dump(self, stdout):
        dumps = [line for line in stdout.splitlines() if line.startswith("{")]
        self.assertTrue(dumps, stdout)
        return int(json.loads(dumps[-1])["_coinNum"])

    def transfer(self, option, path, *extra, data=None):
        return subprocess.run([BINARY, "--data-dir", data or self.data, option, path, *extra],
                              capture_output=True, text=True, env=ENV, timeout=60)

    def test_save_neighbours_a_linked_backups_folder_is_never_followed(self):
        elsewhere = os.path.join(self.work, "elsewhere")
        os.makedirs(elsewhere)
        planted = {f"data-{START - 3600 * i}.plist": self.save_with(PLANTED_COINS) for i in range(20)}
        for name, data in planted.items():
            self.put(os.path.join(elsewhere, name), data)
        os.symlink(elsewhere, os.path.join(self.data, "backups"))
        self.put(os.path.join(self.data, "data.plist"), b"not a save")
        # Long enough for backups to be due again and again, each followed by a pruning.
        run = self.run_game("wait 1\ndump\n" + "sleep 43200\nwait 1\nbackground\nforeground\n" * 12 + "quit\n")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertLess(self.coins_of_dump(run.stdout), PLANTED_COINS, "restored from a file behind the link")
        self.assertIn("is a link, not a folder of the game's", run.stderr)
        self.assertEqual(sorted(os.listdir(elsewhere)), sorted(planted))
        for name, data in planted.items():
            with open(os.path.join(elsewhere, name), "rb") as f:
                self.assertEqual(f.read(), data, name)

    def test_save_neighbours_a_backup_dated_far_ahead_never_wins_a_restore(self):
        self.put(os.path.join(self.data, "data.plist"), self.save_with(222))
        self.assertEqual(self.run_game("wait 1\nquit\n").returncode, 0)
        # One run under a clock ten years ahead leaves its backup.
        self.put(os.path.join(self.data, "data.plist"), self.save_with(PLANTED_COINS))
        ahead = self.run_game("wait 1\nquit\n", "--now", str(START + 10 * 365 * 86400))
        self.assertEqual(ahead.returncode, 0, ahead.stderr)
        self.put(os.path.join(self.data, "data.plist"), b"not a save")
        run = self.run_game("wait 1\ndump\nquit\n", "--now", str(START + 700))
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertLess(self.coins_of_dump(run.stdout), PLANTED_COINS, run.stderr)
        self.assertIn("is dated after now", run.stderr)

    def test_save_neighbours_two_imports_in_one_second_keep_the_original_save(self):
        original = self.save_with(111)
        self.put(os.path.join(self.data, "data.plist"), original)
        for coins in (222, 333):
            candidate = os.path.join(self.work, f"in-{coins}.plist")
            self.put(candidate, self.save_with(coins))
            done = self.transfer("--import-save", candidate, "--now", str(START + 10))
            self.assertEqual(done.returncode, 0, done.stderr)
        # Later saves do not remove it either.
        run = self.run_game("wait 1\n" + "sleep 86400\nwait 1\nbackground\nforeground\n" * 10 + "quit\n")
        self.assertEqual(run.returncode, 0, run.stderr)
        kept = []
        backups = os.path.join(self.data, "backups")
        for name in os.listdir(backups):
            with open(os.path.join(backups, name), "rb") as f:
                kept.append(plistlib.load(f)["_coinNum"])
        self.assertIn("111", kept)
        self.assertIn("222", kept)

    def test_save_neighbours_every_file_read_is_capped_before_it_is_parsed(self):
        padding = {"_padding": "x" * (30 * 1024 * 1024)}
        self.put(os.path.join(self.data, "data.plist"), self.save_with(222))
        self.assertEqual(self.run_game("wait 1\nquit\n").returncode, 0)
        # A settings file, a newer backup and an import of 30 MB each.
        self.put(os.path.join(self.data, "settings.plist"),
                 plistlib.dumps({"sound": 0, "se": 0, "_padding": padding["_padding"]}))
        self.put(os.path.join(self.data, "backups", f"data-{START + 600}.plist"),
                 self.save_with(PLANTED_COINS, **padding))
        self.put(os.path.join(self.data, "data.plist"), b"not a save")
        run = self.run_game("wait 1\ndump\nquit\n", "--now", str(START + 1200))
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("settings.plist: file of", run.stderr)
        self.assertIn(f"data-{START + 600}.plist: file of", run.stderr)
        self.assertLess(self.coins_of_dump(run.stdout), PLANTED_COINS)
        big = os.path.join(self.work, "big.plist")
        self.put(big, self.save_with(999, **padding))
        before = open(os.path.join(self.data, "data.plist"), "rb").read()
        done = self.transfer("--import-save", big)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn("larger than the limit of 1048576", done.stderr)
        self.assertEqual(open(os.path.join(self.data, "data.plist"), "rb").read(), before)

    def test_save_neighbours_a_run_past_the_last_time_exports_an_importable_save(self):
        self.playing_save()
        run = self.run_game("wait 60\nquit\n", "--now", str(LATEST_TIME - 10))
        self.assertEqual(run.returncode, 0, run.stderr)
        for key, value in self.saved().items():
            if key.endswith("Time"):
                self.assertLessEqual(value, LATEST_TIME, key)
        exported = os.path.join(self.work, "exported.plist")
        self.assertEqual(self.transfer("--export-save", exported).returncode, 0)
        other = os.path.join(self.work, "other")
        done = self.transfer("--import-save", exported, "--now", str(LATEST_TIME), data=other)
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_save_neighbours_temporaries_left_in_the_subfolders_go_at_start(self):
        self.playing_save()
        left = [os.path.join(self.data, "backups", "data-1767225600.plist.tmp-4321-7-123456"),
                os.path.join(self.data, "tazuad", "banner.png.tmp-4321-8-654321")]
        for path in left:
            self.put(path, b"half a file")
        kept = os.path.join(self.data, "tazuad", "banner.png")
        self.put(kept, b"not a temporary")
        run = self.run_game("wait 1\nquit\n")
        self.assertEqual(run.returncode, 0, run.stderr)
        for path in left:
            self.assertFalse(os.path.exists(path), path)
        self.assertTrue(os.path.exists(kept))

    def test_save_neighbours_killed_imports_leave_no_copy_outside_the_data_directory(self):
        self.playing_save()
        scratch = os.path.join(self.work, "tmp")
        os.makedirs(scratch)
        candidate = os.path.join(self.work, "in.plist")
        self.put(candidate, self.save_with(222))
        env = dict(ENV, TMPDIR=scratch)
        # An import takes some 20 ms: kills spread over that time catch one in ten in the middle of its check.
        for attempt in range(100):
            process = subprocess.Popen([BINARY, "--data-dir", self.data, "--import-save", candidate, "--now",
                                        str(START + attempt)], stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, env=env)
            time.sleep(0.002 + (attempt % 25) * 0.001)
            process.kill()
            process.wait()
        self.assertEqual(os.listdir(scratch), [])
        # What the killed imports left in the data directory goes at the next start, and the save reads.
        run = self.run_game("wait 1\ndump\nquit\n")
        self.assertEqual(run.returncode, 0, run.stderr)
        for folder in (self.data, os.path.join(self.data, "backups")):
            self.assertEqual([n for n in os.listdir(folder) if ".tmp-" in n], [], folder)
        self.assertGreater(self.coins_of_dump(run.stdout), 0)
# The desktop host's own edges: export targets, closed pipes, streamed scripts, where the save lives,
# the host's record, the text form of the save, displays and audio that are not there.

class HostExportTargets(Run):
    def test_an_export_replaces_only_a_new_or_a_regular_file(self):
        self.playing_save()
        fifo = os.path.join(self.work, "a_pipe")
        os.mkfifo(fifo)
        victim = os.path.join(self.work, "victim.txt")
        with open(victim, "w") as f:
            f.write("untouched")
        link = os.path.join(self.work, "a_link")
        os.symlink(victim, link)
        folder = os.path.join(self.work, "a_folder")
        os.makedirs(folder)
        for option in ("--export-save", "--export-save-text"):
            for target, reason in ((fifo, "not a regular file"), (link, "is a link"), (folder, "is a folder")):
                with self.subTest(option=option, target=os.path.basename(target)):
                    run = subprocess.run([BINARY, "--data-dir", self.data, option, target], capture_output=True,
                                         text=True, env=ENV, timeout=30)
                    self.assertEqual(run.returncode, 1, run.stderr)
                    self.assertIn(reason, run.stderr)
            self.assertTrue(stat.S_ISFIFO(os.lstat(fifo).st_mode), "the pipe was replaced")
            self.assertTrue(os.path.islink(link), "the link was replaced")
            with open(victim) as f:
                self.assertEqual(f.read(), "untouched")
            regular = os.path.join(self.work, "regular" + option)
            with open(regular, "w") as f:
                f.write("old")
            run = subprocess.run([BINARY, "--data-dir", self.data, option, regular], capture_output=True, text=True,
                                 env=ENV, timeout=30)
            self.assertEqual(run.returncode, 0, run.stderr)
            with open(regular) as f:
                self.assertNotEqual(f.read(), "old")


    def test_an_export_onto_a_full_disk_says_so(self):
        self.playing_save()
        disk = os.path.join(self.work, "small_disk")
        os.makedirs(disk)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk], capture_output=True)
        if mounted.returncode != 0:
            self.skipTest("no small disk can be mounted here (needs root)")
        try:
            filler = os.open(os.path.join(disk, "filler"), os.O_WRONLY | os.O_CREAT)
            try:
                while os.write(filler, b"x" * 1024) > 0:
                    pass
            except OSError:
                pass
            finally:
                os.close(filler)
            for option in ("--export-save", "--export-save-text"):
                with self.subTest(option=option):
                    run = subprocess.run([BINARY, "--data-dir", self.data, option, os.path.join(disk, "out")],
                                         capture_output=True, text=True, env=ENV, timeout=30)
                    self.assertEqual(run.returncode, 1, run.stderr)
                    self.assertIn("No space left on device", run.stderr)
                    self.assertEqual(sorted(os.listdir(disk)), ["filler"])
        finally:
            subprocess.run(["umount", disk], check=False)


class HostOutputs(Run):
    def test_a_closed_standard_output_fails_the_run_after_saving(self):
        self.playing_save()
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            run = subprocess.run(self.command(self.script("wait 1\ndump\nwait 1\nquit\n")), stdout=write_end,
                                 stderr=subprocess.PIPE, text=True, env=ENV, timeout=60)
        finally:
            os.close(write_end)
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn("dump: the state cannot be written", run.stderr)
        self.assertGreater(self.saved()["_lastSaveTime"], START, "the last save did not happen")

    def test_help_onto_a_full_device_fails(self):
        with open("/dev/full", "w") as full:
            for option in ("--help", "--version"):
                with self.subTest(option=option):
                    run = subprocess.run([BINARY, option], stdout=full, stderr=subprocess.PIPE, text=True,
                                         env=ENV, timeout=30)
                    self.assertEqual(run.returncode, 1, run.stderr)
                    self.assertIn("No space left on device", run.stderr)


class HostStreamedScripts(Run):
    def test_a_pipe_drives_the_game_live(self):
        self.playing_save()
        game = subprocess.Popen(self.command("-"), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, env=ENV)
        try:
            game.stdin.write("wait 1\ndump\n")
            game.stdin.flush()
            # The dump comes while the script is still open: nothing waits for its end.
            ready, _, _ = select.select([game.stdout], [], [], 60)
            self.assertTrue(ready, "the game played nothing before its script ended")
            state = json.loads(game.stdout.readline())
            self.assertIn("_coinNum", state)
            game.stdin.write("quit\n")
            game.stdin.close()
            self.assertEqual(game.wait(timeout=60), 0, game.stderr.read())
        finally:
            if game.poll() is None:
                game.kill()
                game.wait()
            game.stdout.close()
            game.stderr.close()

    def test_an_endless_line_is_refused_with_its_number(self):
        cases = [
            ("/dev/zero", 1),
            (self.script("wait 1\n\n# a comment\ntap 1 " + "1" * 10000 + "\nquit\n"), 4),
        ]
        for script, line in cases:
            with self.subTest(script=os.path.basename(script)):
                run = subprocess.run(self.command(script), capture_output=True, text=True, env=ENV, timeout=60)
                self.assertEqual(run.returncode, 64, run.stderr)
                self.assertIn(f"line {line}: longer than 4096 bytes", run.stderr)


class HostDataDirectory(Run):
    def test_without_home_the_users_own_home_is_used(self):
        home = pwd.getpwuid(os.getuid()).pw_dir
        cases = [
            ({}, os.path.join(home, ".local/share/coinkeep")),
            ({"XDG_DATA_HOME": "relative/data"}, os.path.join(home, ".local/share/coinkeep")),
            ({"HOME": self.work, "XDG_DATA_HOME": "relative/data"},
             os.path.join(self.work, ".local/share/coinkeep")),
        ]
        for extra, expected in cases:
            with self.subTest(env=extra):
                env = {k: v for k, v in ENV.items() if k not in ("HOME", "XDG_DATA_HOME")}
                env.update(extra)
                cwd = tempfile.mkdtemp(dir=self.work)
                # An export touches nothing: with no save there it names the directory it looked in.
                run = subprocess.run([BINARY, "--export-save", os.path.join(cwd, "out.plist")], capture_output=True,
                                     text=True, env=env, cwd=cwd, timeout=30)
                self.assertIn(expected, run.stderr + run.stdout)
                self.assertEqual(os.listdir(cwd), [] if run.returncode else ["out.plist"])


class HostSaveText(Run):
    def test_the_text_form_moves_a_save_and_a_bad_text_changes_nothing(self):
        self.playing_save()
        exported = subprocess.run([BINARY, "--data-dir", self.data, "--export-save-text", "-"], capture_output=True,
                                  text=True, env=ENV, timeout=30)
        self.assertEqual(exported.returncode, 0, exported.stderr)
        text = exported.stdout.strip()
        self.assertTrue(text.startswith("coinkeep-save:"), text[:40])
        plain = os.path.join(self.work, "plain.plist")
        run = subprocess.run([BINARY, "--data-dir", self.data, "--export-save", plain], capture_output=True,
                             text=True, env=ENV, timeout=30)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(plain, "rb") as f:
            self.assertEqual(base64.b64decode(text[len("coinkeep-save:"):]), f.read())

        other = os.path.join(self.work, "other")
        # Wrapped as a chat would wrap it.
        wrapped = "\n".join(text[i:i + 70] for i in range(0, len(text), 70)) + "\n"
        imported = subprocess.run([BINARY, "--data-dir", other, "--now", str(START), "--import-save-text", "-"],
                                  input=wrapped, capture_output=True, text=True, env=ENV, timeout=30)
        self.assertEqual(imported.returncode, 0, imported.stderr)
        self.assertIn("imported the text on standard input", imported.stdout)
        with open(os.path.join(other, "data.plist"), "rb") as f:
            self.assertEqual(plistlib.load(f), self.saved())

        with open(os.path.join(other, "data.plist"), "rb") as f:
            before = f.read()
        for bad in ("hello", text[: len(text) // 2], "coinkeep-save:" + base64.b64encode(b"<plist>").decode()):
            with self.subTest(text=bad[:30]):
                run = subprocess.run([BINARY, "--data-dir", other, "--import-save-text", "-"], input=bad,
                                     capture_output=True, text=True, env=ENV, timeout=30)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIn("cannot import the save", run.stderr)
                with open(os.path.join(other, "data.plist"), "rb") as f:
                    self.assertEqual(f.read(), before)


class HostDisplayAndAudio(Run):
    def test_a_display_that_cannot_open_fails_at_once(self):
        display = next(n for n in range(1999, 2099) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
        env = {k: v for k, v in ENV.items() if k not in ("SDL_VIDEODRIVER", "WAYLAND_DISPLAY")}
        env["DISPLAY"] = f":{display}"
        started = time.monotonic()
        run = subprocess.run([BINARY, "--assets", ASSETS, "--data-dir", self.data, "--promo-url", "none"],
                             capture_output=True, text=True, env=env, timeout=60)
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn(f"cannot open the display :{display}", run.stderr)
        self.assertLess(time.monotonic() - started, 20)

    def test_no_audio_is_silence_and_one_warning(self):
        self.playing_save()
        env = dict(ENV, SDL_AUDIODRIVER="no-such-driver")
        run = subprocess.run(self.command(self.script("wait 2\ntap 320 700\nwait 1\nquit\n")), capture_output=True,
                             text=True, env=env, timeout=60)
        self.assertEqual(run.returncode, 0, run.stderr)
        audio = [line for line in run.stderr.splitlines() if "audio" in line]
        self.assertEqual(len(audio), 1, run.stderr)


class HostSavingTold(Run):
    def test_a_stop_during_the_tutorial_says_nothing_was_saved(self):
        process = self.start_long_run()
        code, err = self.stop(process, signal.SIGTERM)
        self.assertEqual(code, 128 + signal.SIGTERM, err)
        self.assertIn("the game was not saved", err)
        self.assertNotIn("saved first", err)
        self.assertFalse(os.path.exists(os.path.join(self.data, "data.plist")))


if __name__ == "__main__":
    unittest.main()
