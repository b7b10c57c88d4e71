"""The launcher behind ./run, with the real programs. Arguments: the launcher, and the folder of the programs."""

import argparse
import http.server
import json
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import unittest.mock
import zipfile
from pathlib import Path

LAUNCHER, PROGRAMS = sys.argv[1:3]


def load_launcher():
    sys.path.insert(0, str(Path(LAUNCHER).parent))
    import launcher  # pylint: disable=import-outside-toplevel

    return launcher


class WindowPlacesTest(unittest.TestCase):
    def test_several_players_windows_stand_side_by_side_and_one_alone_is_centred(self):
        launcher = load_launcher()
        self.assertEqual(launcher.window_arguments(1, 1), [])
        corners = []
        for number in (1, 2, 3):
            arguments = launcher.window_arguments(number, 3)
            at = arguments.index("--window-position")
            corners.append((int(arguments[at + 1]), int(arguments[at + 2])))
            width = int(arguments[arguments.index("--width") + 1])
        self.assertEqual(corners[0][1], corners[1][1])
        self.assertGreaterEqual(corners[1][0] - corners[0][0], width)
        self.assertLessEqual(corners[1][0] + width, 1280, "two windows fit a screen 1280 wide")
        self.assertGreater(corners[2][1], corners[0][1])

    def test_a_chosen_window_size_reaches_every_client_and_spaces_the_windows(self):
        launcher = load_launcher()
        self.assertEqual(launcher.window_arguments(1, 1, (960, 540)), ["--width", "960", "--height", "540"])
        self.assertEqual(launcher.window_arguments(1, 1, (None, 540)), ["--height", "540"])
        second = launcher.window_arguments(2, 2, (800, None))
        self.assertEqual(second[:4], ["--width", "800", "--height", str(launcher.SHARED_WINDOW_SIZE[1])])
        self.assertGreaterEqual(int(second[second.index("--window-position") + 1]), 800)

    def test_windows_too_wide_to_stand_apart_overlap_but_stay_on_the_screen(self):
        launcher = load_launcher()
        for screen in ((1920, 1080), (1280, 720)):
            for number in (1, 2, 3, 4):
                arguments = launcher.window_arguments(number, 4, (1280, 720), screen)
                x, y = (int(arguments[arguments.index("--window-position") + at]) for at in (1, 2))
                self.assertGreaterEqual(x, 0, (screen, number))
                self.assertLessEqual(x + 1280, screen[0], (screen, number))
                self.assertLessEqual(y + 720, max(screen[1], 720 + launcher.WINDOW_FRAME[1]), (screen, number))
        first, second = (launcher.window_arguments(n, 2, (1280, 720), (1920, 1080)) for n in (1, 2))
        self.assertLess(int(first[first.index("--window-position") + 1]),
                        int(second[second.index("--window-position") + 1]), "the second still stands to the right")


class LobbyMapsTest(unittest.TestCase):
    def test_the_lobby_offers_every_bundled_map_under_its_own_title_the_sample_first(self):
        launcher = load_launcher()
        maps = launcher.bundled_maps()
        self.assertEqual(maps[0], launcher.SAMPLE_MAP)
        titles = [launcher.map_title(folder) for folder in maps]
        self.assertIn("Obby", titles)
        self.assertGreaterEqual(len(titles), 4)
        self.assertEqual(len(set(titles)), len(titles), "each map has a title of its own")
        self.assertNotIn("Map", titles)

    def test_a_lobby_game_publishes_every_other_bundled_map_numbered_after_the_chosen_one(self):
        launcher = load_launcher()
        folder = Path(self.enterContext(tempfile.TemporaryDirectory()))
        chosen = folder / "chosen.zip"
        with zipfile.ZipFile(chosen, "w") as contents:
            contents.writestr("7.version", "")
        packed = []
        for lobby in (True, False):
            options = argparse.Namespace(lobby=lobby, dressing_room=False, map=launcher.SAMPLE_MAP)
            game = launcher.Game(options, folder)
            game.pack = lambda source, guid: packed.append((source, guid)) or source
            others = game.pack_others(chosen)
            if not lobby:
                self.assertEqual(others, [], "a game entered by its map alone publishes no other")
        others = [source for source, _ in packed]
        self.assertEqual(sorted(others), sorted(launcher.bundled_maps()[1:]))
        self.assertEqual([guid for _, guid in packed], list(range(8, 8 + len(others))))


class RoomLostWhileLoadingTest(unittest.TestCase):
    """A room server that dies before its clients have loaded, as one whose script runs too long does."""

    class Ended:
        ended = True
        popen = argparse.Namespace(returncode=1)

        @staticmethod
        def how_it_ended():
            return "server: Script Time out and will quit"

    class Running:
        ended = False

    class Group:
        def __init__(self, processes):
            self.processes = processes

        def pump_until(self, condition, _seconds):
            return condition()

    def test_the_load_is_not_waited_for_once_the_room_server_has_died(self):
        launcher = load_launcher()
        options = argparse.Namespace(players=1, headless=False, language=None, screenshot=None, local=True, join=None,
                                     lobby=False, dressing_room=False, width=None, height=None)
        game = launcher.Game(options, Path("."))
        game.room_server = self.Ended()
        client = self.Running()
        game.start = lambda *_, **__: client
        game.group = self.Group([game.room_server, client])
        # The client's dialogue stays open: the run waits for it to be closed and then names the server.
        with tempfile.TemporaryDirectory() as data, unittest.mock.patch.dict(os.environ, {"QUOVALE_DATA": data}):
            game.open_clients([])
            game.release_player_folders()
        self.assertFalse(game.is_over())
        client.ended, client.popen = True, argparse.Namespace(returncode=6)
        with self.assertRaisesRegex(launcher.Failure, "^server: Script Time out"):
            game.is_over()


def make_certificates(folder, names="IP:10.0.0.1,IP:127.0.0.1"):
    """A throwaway authority, a certificate that it signed, one that signs itself, both for `names`, and one that
    signs itself for another address."""
    def openssl(*arguments):
        subprocess.run(["openssl", *arguments], cwd=folder, check=True, capture_output=True)
    new_key = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"]
    openssl("req", "-x509", *new_key, "-subj", "/CN=Authority", "-keyout", "ca-key.pem", "-out", "ca.pem")
    openssl("req", *new_key, "-subj", "/CN=host", "-keyout", "key.pem", "-out", "request.pem")
    (folder / "names.cnf").write_text(f"subjectAltName={names}\n")
    openssl("x509", "-req", "-in", "request.pem", "-CA", "ca.pem", "-CAkey", "ca-key.pem", "-CAcreateserial",
            "-extfile", "names.cnf", "-out", "cert.pem")
    openssl("req", "-x509", *new_key, "-subj", "/CN=host", "-addext", f"subjectAltName={names}",
            "-keyout", "own-key.pem", "-out", "own.pem")
    openssl("req", "-x509", *new_key, "-subj", "/CN=elsewhere", "-addext", "subjectAltName=IP:10.9.9.9",
            "-keyout", "elsewhere-key.pem", "-out", "elsewhere.pem")


class HostingArgumentsTest(unittest.TestCase):
    """What ./run refuses of a host's or a joiner's line at once, and what it tells the host to hand on."""

    def setUp(self):
        self.folder = Path(self.enterContext(tempfile.TemporaryDirectory()))
        make_certificates(self.folder)

    def parse(self, *arguments):
        launcher = load_launcher()
        command = [sys.executable, "-B", LAUNCHER, *[str(a).replace("@", str(self.folder) + "/") for a in arguments]]
        return subprocess.run(command, capture_output=True, text=True), launcher

    def test_a_line_that_could_not_work_is_refused_with_the_flag_that_it_lacks(self):
        refused = [
            (["--host", "0.0.0.0"], "add --advertise NAME"),
            (["--host", "10.0.0.1", "--headless"], "leave out --headless"),
            (["--join", "10.0.0.1", "--headless"], "leave out --headless"),
            (["--host", "10.0.0.1", "--certificate", "@cert.pem", "--key", "@key.pem"], "with --ca-file"),
            # Nobody could trust it there: every service would refuse the others' connections, the room server's too.
            (["--host", "10.0.0.1", "--certificate", "@elsewhere.pem", "--key", "@elsewhere-key.pem"],
             "does not name 10.0.0.1"),
            (["--host", "0.0.0.0", "--advertise", "10.0.0.2", "--certificate", "@own.pem", "--key", "@own-key.pem"],
             "does not name 10.0.0.2"),
        ]
        for arguments, reason in refused:
            answer, _ = self.parse(*arguments)
            self.assertEqual(answer.returncode, 2, arguments)
            self.assertIn(reason, answer.stderr.splitlines()[-1], arguments)
        accepted = [
            ["--host", "0.0.0.0", "--advertise", "10.0.0.1", "--certificate", "@cert.pem", "--key", "@key.pem",
             "--ca-file", "@ca.pem"],
            ["--host", "10.0.0.1", "--certificate", "@own.pem", "--key", "@own-key.pem"],
            ["--join", "10.0.0.1", "--ca-file", "@ca.pem"],
        ]
        for arguments in accepted:
            answer, _ = self.parse(*arguments)
            self.assertEqual((answer.returncode, answer.stderr), (0, ""), arguments)

    def test_the_join_line_is_a_command_alone_that_names_the_authority_that_a_friend_needs_a_copy_of(self):
        launcher = load_launcher()
        options = argparse.Namespace(host="0.0.0.0", advertise="10.0.0.1", certificate=self.folder / "cert.pem",
                                     ca_file=self.folder / "ca.pem", join=None)
        line = launcher.Game(options, self.folder).join_line()
        self.assertEqual(line, "./run --join 10.0.0.1 --ca-file ca.pem")
        self.assertEqual(subprocess.run(["bash", "-n", "-c", line]).returncode, 0, "it pastes into a shell")
        # Pasted, a name that the shell would split or read as quoting reaches ./run as it is.
        options.ca_file = self.folder / "our host's ca.pem"
        line = launcher.Game(options, self.folder).join_line().replace("./run", "words", 1)
        pasted = subprocess.run(["bash", "-c", f"words() {{ printf '%s\\n' \"$@\"; }}; {line}"], capture_output=True,
                                text=True, check=True)
        self.assertEqual(pasted.stdout.splitlines(), ["--join", "10.0.0.1", "--ca-file", "our host's ca.pem"])
        options.certificate = options.ca_file = None
        self.assertEqual(launcher.Game(options, self.folder).join_line(), "./run --join 10.0.0.1")

    def test_a_host_sees_the_backends_warnings_and_a_local_player_does_not(self):
        launcher = load_launcher()
        reports = []
        self.addCleanup(setattr, launcher, "report", launcher.report)
        launcher.report = reports.append
        warning = "quovale_backend: without --certificate and --key it serves plain HTTP"
        for host in ("10.0.0.1", None):
            launcher.Game(argparse.Namespace(host=host, verbose=False), self.folder).print_log(object(), warning)
        self.assertEqual(reports, ["backend: without --certificate and --key it serves plain HTTP"])

    def test_guests_of_two_machines_of_one_name_have_names_of_their_own(self):
        launcher = load_launcher()
        names = []
        for machine in ("one", "two", "one"):
            os.environ["QUOVALE_DATA"] = str(self.folder / machine)
            try:
                names.append(launcher.Game(argparse.Namespace(join="10.0.0.1"), self.folder).account_prefix())
            finally:
                del os.environ["QUOVALE_DATA"]
        self.assertNotEqual(names[0], names[1])
        self.assertEqual(names[0], names[2], "an installation keeps its name from run to run")


class PlayerFoldersTest(unittest.TestCase):
    """Each player's own folder of the data folder, which one client at a time has."""

    def setUp(self):
        self.folder = Path(self.enterContext(tempfile.TemporaryDirectory()))
        self.enterContext(unittest.mock.patch.dict(os.environ, {"QUOVALE_DATA": str(self.folder / "data")}))
        self.launcher = load_launcher()
        self.enterContext(unittest.mock.patch.object(self.launcher, "report"))

    def game(self, name):
        (self.folder / name).mkdir()
        return self.launcher.Game(argparse.Namespace(), self.folder / name)

    def test_a_folder_that_a_client_has_is_not_shared_until_its_game_lets_it_go(self):
        kept = self.folder / "data/players/player1"
        first, second, third = self.game("first"), self.game("second"), self.game("third")
        self.assertEqual(first.player_folder("player1"), kept)
        self.assertEqual(first.player_folder("player2"), kept.with_name("player2"))
        self.assertEqual(second.player_folder("player1"), self.folder / "second/player1")
        first.release_player_folders()
        self.assertEqual(third.player_folder("player1"), kept)
        third.release_player_folders()

    def test_a_data_folder_that_cannot_be_written_leaves_the_player_the_runs_own(self):
        (self.folder / "data").write_text("")  # Nothing can be made in it, whoever runs the test.
        self.assertEqual(self.game("run").player_folder("player1"), self.folder / "run/player1")
        self.assertEqual(len(self.launcher.installation_id()), 8)


class JoinReasonsTest(unittest.TestCase):
    """A friend whose line does not fit the host's gateway is told the remedy at once, before any window opens."""

    def setUp(self):
        self.folder = Path(self.enterContext(tempfile.TemporaryDirectory()))
        make_certificates(self.folder)
        (self.folder / "other").mkdir()
        make_certificates(self.folder / "other")

    def backend(self, *arguments):
        """A stand-in backend on loopback, and the host and port of its gateway."""
        command = [Path(PROGRAMS) / "quovale_backend", "--listen", "127.0.0.1", "--accounts",
                   self.folder / "accounts.sqlite", *arguments]
        backend = self.enterContext(subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                                     text=True))
        self.addCleanup(backend.terminate)
        address = backend.stdout.readline().strip().rstrip("/")
        self.assertTrue(address, "the backend started")
        return address.split("://")[1]

    def join(self, host, *arguments):
        command = [sys.executable, "-B", LAUNCHER, "--programs", PROGRAMS, "--join", host, *arguments]
        answer = subprocess.run(command, capture_output=True, text=True,
                                env={**os.environ, "QUOVALE_DATA": str(self.folder / "data")})
        self.assertEqual(answer.returncode, 1, answer.stderr)
        return answer.stderr.splitlines()[-1]

    def test_the_reason_is_the_one_that_the_host_gives(self):
        secure = self.backend("--certificate", self.folder / "own.pem", "--key", self.folder / "own-key.pem")
        plain = self.backend()
        cases = [
            (secure, [], "serves HTTPS under a certificate that this machine does not trust"),
            (secure, ["--ca-file", self.folder / "other/ca.pem"], "does not vouch for"),
            (plain, ["--ca-file", self.folder / "ca.pem"], "serves plain HTTP, not HTTPS"),
        ]
        for host, arguments, reason in cases:
            line = self.join(host, *arguments)
            self.assertTrue(line.startswith(f"run: the host at {host} "), line)
            self.assertIn(reason, line)


class RoomServerReplacedTest(unittest.TestCase):
    """In the lobby, a room server that dies is named and another takes its place; the run goes on."""

    class Server:
        def __init__(self, name, ended=False):
            self.name, self.ended = name, ended
            self.popen = argparse.Namespace(returncode=-9 if ended else None)

        def how_it_ended(self):
            return f"{self.name} died: Killed"

    def test_a_dead_room_server_is_reported_and_replaced_with_its_own_arguments(self):
        launcher = load_launcher()
        game = launcher.Game(argparse.Namespace(lobby=True), Path("."))
        dead, spare = self.Server("server", ended=True), self.Server("server 2")
        game.services = [object(), dead, spare]
        game.room_server = dead
        game.room_servers = {dead: ["--type", "server", "--a"], spare: ["--type", "server", "--a"]}
        started = []
        game.start = lambda name, program, arguments: started.append((name, arguments)) or self.Server(name)
        game.group = argparse.Namespace(processes=[dead, spare])
        reports = []
        self.addCleanup(setattr, launcher, "report", launcher.report)
        launcher.report = reports.append
        self.assertFalse(game.is_over())
        self.assertEqual(started, [("server", ["--type", "server", "--a"])])
        self.assertEqual(reports, ["server died: Killed; starting another room server in its place"])
        self.assertIsNot(game.room_server, dead)
        self.assertNotIn(dead, game.services)
        self.assertFalse(game.is_over(), "and it is replaced once")
        self.assertEqual(len(started), 1)


    def test_the_backend_hears_at_once_which_room_server_died_and_only_of_that_one(self):
        asked = []

        class Backend(http.server.BaseHTTPRequestHandler):
            def do_POST(self):  # pylint: disable=invalid-name
                asked.append(self.path)
                self.send_response(200)
                self.end_headers()
                self.wfile.write(b'{"closed":1}')

            def log_message(self, *_):
                pass

        backend = http.server.HTTPServer(("127.0.0.1", 0), Backend)
        threading.Thread(target=backend.serve_forever, daemon=True).start()
        self.addCleanup(backend.server_close)
        self.addCleanup(backend.shutdown)
        launcher = load_launcher()
        settings = Path(self.enterContext(tempfile.TemporaryDirectory()))
        (settings / "server_cfg.json").write_text(json.dumps({"Ip": "10.0.0.5", "RoomServerKey": "k&1"}))
        game = launcher.Game(argparse.Namespace(lobby=True, ca_file=None, host=None), Path("."))
        game.backend, game.settings = f"http://127.0.0.1:{backend.server_port}/", settings
        dead, alive = self.Server("server", ended=True), self.Server("server 2")
        game.services = [object(), dead, alive]
        game.room_servers = {dead: ["--a"], alive: ["--a"]}
        game.group = argparse.Namespace(processes=[dead, alive])
        game.start = lambda name, program, arguments: self.Server(name)
        self.addCleanup(setattr, launcher, "report", launcher.report)
        launcher.report = lambda _: None
        for process, line in ((dead, "quovale: listening on port 7003"), (alive, "quovale: listening on port 7004")):
            game.print_log(process, line)
        game.is_over()
        game.is_over()
        self.assertEqual(asked, ["/match/roomServerEnded?key=k%261&address=10.0.0.5%3A7003"])

    def test_a_room_server_whose_room_has_closed_is_stopped_and_replaced_without_a_word(self):
        launcher = load_launcher()
        # However it then ends: as stopped, cleanly, or in a crash on its way out, which is named and counted.
        for code, said in ((-15, []), (0, []), (-11, ["server died: Killed after its room had closed"])):
            game = launcher.Game(argparse.Namespace(lobby=True, verbose=False), Path("."))
            closed = self.Server("server")
            terminated = []
            closed.popen.terminate = lambda closed=closed, terminated=terminated: terminated.append(closed)
            polled = []
            closed.popen.poll = lambda closed=closed, polled=polled: polled.append(closed)
            game.services = [object(), closed]
            game.room_server = closed
            game.room_servers = {closed: ["--type", "server", "--a"]}
            started = []
            game.start = lambda name, _, words, started=started: started.append((name, words)) or self.Server(name)
            game.group = argparse.Namespace(processes=[closed])
            reports = []
            self.addCleanup(setattr, launcher, "report", launcher.report)
            launcher.report = reports.append
            self.assertFalse(game.is_over())
            self.assertEqual(started, [], "a server that still has its room keeps it")
            game.print_log(closed, launcher.ROOM_CLOSED)
            self.assertFalse(game.is_over())
            self.assertEqual(terminated, [closed])
            self.assertEqual(started, [("server", ["--type", "server", "--a"])])
            self.assertIsNot(game.room_server, closed)
            game.print_log(closed, launcher.ROOM_CLOSED)
            self.assertFalse(game.is_over(), "a second word of it changes nothing")
            self.assertEqual((len(started), terminated), (1, [closed]))
            closed.ended, closed.popen.returncode = True, code
            self.assertFalse(game.is_over())
            self.assertFalse(game.is_over())
            self.assertEqual((len(started), reports), (1, said), code)
            self.assertEqual(closed in game.replaced, bool(said), code)
            self.assertTrue(polled, "and it is reaped")


class LauncherTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(self.enterContext(tempfile.TemporaryDirectory()))

    def launch(self, server_script, *options, map_name="map"):
        folder = self.folder / map_name
        for name, code in (("server", server_script), ("client", 'print("here")')):
            (folder / name).mkdir(parents=True, exist_ok=True)
            (folder / name / "main.lua").write_text(code)
        command = [sys.executable, "-B", LAUNCHER, "--programs", PROGRAMS, folder, "--headless", *options]
        environment = {**os.environ, "QUOVALE_DATA": str(self.folder / "data")}
        launcher = self.enterContext(subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                                      env=environment))
        self.addCleanup(launcher.terminate)
        return launcher

    @staticmethod
    def wait_for_child(launcher, word, seconds=120):
        """Whether a child of the launcher has been started with `word` among its arguments before the launcher ended or
        gave up waiting for the room, as it does after this long."""
        deadline = time.monotonic() + seconds
        while launcher.poll() is None and time.monotonic() < deadline:
            for child in Path(f"/proc/{launcher.pid}/task/{launcher.pid}/children").read_text().split():
                try:
                    if word.encode() in Path(f"/proc/{child}/cmdline").read_bytes().split(b"\0"):
                        return True
                except OSError:  # It has ended since.
                    pass
            time.sleep(0.05)
        return False

    def children_in_game(self, launcher):
        """The backend, the server and the client, once that runs its scripts."""
        self.assertIn("[client 1] here\n", iter(launcher.stdout.readline, ""))
        return [int(pid) for pid in Path(f"/proc/{launcher.pid}/task/{launcher.pid}/children").read_text().split()]

    def test_a_clean_game_labels_its_output_and_writes_a_screenshot(self):
        picture = self.folder / "last.png"
        launcher = self.launch('print("hello")', "--players", "2", "--seconds", "0.5", "--screenshot", picture)
        output, errors = launcher.communicate()
        self.assertEqual(launcher.returncode, 0, errors)
        self.assertCountEqual(output.splitlines(), ["[server] hello", "[client 1] here", "[client 2] here"])
        self.assertEqual(picture.read_bytes()[:4], b"\x89PNG")

    def test_the_players_accounts_outlast_the_run_in_the_data_folder(self):
        for _ in range(2):
            run = self.launch('print("hello")', "--seconds", "0")
            _, errors = run.communicate()
            self.assertEqual(run.returncode, 0, errors)
        data = self.folder / "data"
        self.assertTrue((data / "accounts.sqlite").is_file())
        self.assertEqual((data / "players.json").stat().st_mode & 0o077, 0, "the passwords are the owner's alone")

    def test_a_games_saved_data_and_its_players_own_files_outlast_the_run(self):
        counting = ('EventManager.AddEventHandle("visits", function(code, visits) print("visits", code, visits) end)\n'
                    'ScriptApiHelper.DataStoreIncrement("visits", 1, "visits")')
        player = self.folder / "data/players/player1"
        cached = []
        for visits in (1, 2):
            run = self.launch(counting, "--seconds", "60")  # Ends the run, and the wait, when a line never comes.
            awaited = {f"[server] visits\t0\t{visits}\n", "[client 1] here\n"}
            for line in iter(run.stdout.readline, ""):
                awaited.discard(line)
                if not awaited:
                    break
            self.assertEqual(awaited, set())
            client = int(Path(f"/proc/{run.pid}/task/{run.pid}/children").read_text().split()[-1])
            environment = Path(f"/proc/{client}/environ").read_bytes().split(b"\0")
            folders = [entry for entry in environment if entry.startswith(b"QUOVALE_DATA=")]
            self.assertEqual(folders, [f"QUOVALE_DATA={player}".encode()])
            run.send_signal(signal.SIGINT)
            _, errors = run.communicate()
            self.assertEqual(run.returncode, 0, errors)
            # The maps that the player fetched, which the next visit finds where they were left.
            cached.append({file: file.stat().st_mtime_ns for file in (player / "Scene").iterdir() if file.is_file()})
        self.assertTrue(cached[0])
        self.assertLessEqual(cached[0].items(), cached[1].items())

    def test_two_runs_at_once_keep_to_their_own_rooms(self):
        runs = [self.launch(f'print("room {n}")', "--seconds", "1", map_name=f"map{n}") for n in (1, 2)]
        for number, run in enumerate(runs, 1):
            output, errors = run.communicate()
            self.assertEqual(run.returncode, 0, errors)
            self.assertCountEqual(output.splitlines(), [f"[server] room {number}", "[client 1] here"])

    def test_an_uncaught_script_error_fails_the_run_and_names_its_line(self):
        launcher = self.launch('wait(0.1)\nerror("boom")', "--local", "--seconds", "1")
        output, errors = launcher.communicate()
        self.assertEqual(launcher.returncode, 1)
        self.assertIn("main.lua:2: boom", output)
        self.assertRegex(errors.splitlines()[-1], r"^run: client 1: .*boom")

    def test_an_interrupt_ends_every_process(self):
        launcher = self.launch("")
        children = self.children_in_game(launcher)
        launcher.send_signal(signal.SIGINT)
        _, errors = launcher.communicate()
        self.assertEqual(launcher.returncode, 0, errors)
        self.assertEqual([pid for pid in children if Path(f"/proc/{pid}").exists()], [])

    def test_a_reader_of_the_output_that_goes_away_leaves_the_game_to_its_end(self):
        launcher = self.launch('while true do print("tick") wait(0.1) end')
        children = self.children_in_game(launcher)
        launcher.stdout.close()  # As `./run | head -1` does, or the reader in a pipe that Ctrl-C ended too.
        time.sleep(0.5)
        self.assertIsNone(launcher.poll())
        launcher.send_signal(signal.SIGINT)
        errors = launcher.stderr.read()
        self.assertEqual(launcher.wait(), 0, errors)
        self.assertEqual([pid for pid in children if Path(f"/proc/{pid}").exists()], [])

    def test_the_editor_opens_the_maps_folder_with_its_backend_and_takes_the_terminal_as_its_console(self):
        folder = self.folder / "map"
        (folder / "server").mkdir(parents=True)
        (folder / "server" / "main.lua").write_text("")
        command = [sys.executable, "-B", LAUNCHER, "--programs", PROGRAMS, folder, "--studio", "--headless"]
        environment = {**os.environ, "QUOVALE_DATA": str(self.folder / "data")}
        launcher = self.enterContext(subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                                      stderr=subprocess.PIPE, text=True, env=environment))
        self.addCleanup(launcher.terminate)
        # The console takes its lines in order, so the print comes once the save is done.
        launcher.stdin.write(':save\nprint("editing " .. World.WorkSpace.Name)\n')
        launcher.stdin.flush()
        self.assertIn("[editor] editing WorkSpace\n", iter(launcher.stdout.readline, ""))
        children = Path(f"/proc/{launcher.pid}/task/{launcher.pid}/children").read_text().split()
        backend, editor = [int(pid) for pid in children]
        # Ctrl-C closes the editor, and the backend with it.
        launcher.send_signal(signal.SIGINT)
        _, errors = launcher.communicate()
        self.assertEqual(launcher.returncode, 0, errors)
        self.assertEqual([pid for pid in (backend, editor) if Path(f"/proc/{pid}").exists()], [])
        self.assertTrue((folder / "scene.json").exists(), "the save went into the map's own folder")

    def test_the_room_is_waited_for_in_whichever_server_took_it(self):
        # The first room server waits, as a slow one does, until another has taken the room and loaded its map.
        programs = self.folder / "programs"
        programs.mkdir()
        for name in ("quovale_backend", "quovale_pack"):
            (programs / name).symlink_to(Path(PROGRAMS, name).resolve())
        hold = self.folder / "hold"
        os.mkfifo(hold)
        wrapper = programs / "quovale"
        wrapper.write_text(f"""#!/bin/sh
[ "$(basename "$QUOVALE_DATA")" = server ] && read _ < {hold}
exec {Path(PROGRAMS, "quovale").resolve()} "$@"
""")
        wrapper.chmod(0o755)
        folder = self.folder / "map"
        (folder / "server").mkdir(parents=True)
        (folder / "server" / "main.lua").write_text("")
        command = [sys.executable, "-B", LAUNCHER, "--programs", programs, folder, "--lobby", "--headless", "--verbose"]
        launcher = self.enterContext(subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                                      text=True, env={**os.environ, "QUOVALE_DATA": str(self.folder)}))
        self.addCleanup(launcher.terminate)
        # In one of the others, which ask while the first waits: the first line of any of them.
        loaded = next((line for line in iter(launcher.stderr.readline, "") if line.startswith("The map has loaded")), "")
        self.assertRegex(loaded, r"^The map has loaded in server [2-9]\n$")
        # Then the player's client starts, which in the lobby says nothing.
        self.assertTrue(self.wait_for_child(launcher, "--account"), "the players come in")
        launcher.send_signal(signal.SIGINT)
        _, errors = launcher.communicate()
        self.assertEqual(launcher.returncode, 0, errors)

    def test_a_server_that_dies_ends_the_run_once_its_player_has_been_told(self):
        launcher = self.launch("", "--verbose")
        _, server, _ = self.children_in_game(launcher)
        os.kill(server, signal.SIGKILL)
        _, errors = launcher.communicate()
        self.assertEqual((launcher.returncode, errors.splitlines()[-1]), (1, "run: server died: Killed"))
        self.assertRegex(errors, r"\(client 1\) quovale: lost the room: ERROR_CODE_02")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[3:])
