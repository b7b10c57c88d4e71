"""Plays a map: packs it, starts the stand-in backend and a room server on loopback, and opens the clients. Or hosts
the game for players on other machines, or joins one that another machine hosts."""

import argparse
import fcntl
import ipaddress
import json
import os
import secrets
import shlex
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import urllib.parse
import urllib.request
import zipfile
from pathlib import Path

from processes import ProcessGroup

SAMPLE_MAP = Path(__file__).resolve().parents[2] / "content/maps/sample"
MAX_PLAYERS = 20
LOAD_SECONDS = 120
LOADED = "quovale: the map has loaded"
ROOM_CLOSED = "quovale: the room has closed"
LISTENING = "quovale: listening on port "
BACKEND_SAYS = "quovale_backend: "
MOST_REPLACED_SERVERS = 10
# What a host forwards to let players on other machines in: the gateway and the services beside it over TCP, the rooms
# over UDP, and the voice relay over UDP too.
GATEWAY_PORT = 8000
FIRST_SERVICE_PORT = 8001
ROOM_PORTS = "7000-7009"


def data_folder():
    """Where the accounts are kept between runs: the folder that QUOVALE_DATA names, or the user's data folder."""
    named = os.environ.get("QUOVALE_DATA")
    if named:
        return Path(named)
    return Path(os.environ.get("XDG_DATA_HOME") or Path.home() / ".local/share") / "quovale"


class Failure(Exception):
    """Ends the run with one line."""


def parse_arguments():
    parser = argparse.ArgumentParser(prog="./run", description=__doc__)
    add = parser.add_argument
    add("map", metavar="MAP", nargs="?", type=Path, default=SAMPLE_MAP, help="a map's source folder or archive")
    add("--players", metavar="N", type=int, default=1, help="how many clients to open (default: 1)")
    add("--local", action="store_true", help="play alone, without a room server")
    add("--lobby", action="store_true", help="start at the login and choose the map in the lobby")
    add("--dressing-room", action="store_true", help="start at the login and change the outfit, then go to the lobby")
    add("--headless", action="store_true", help="open no windows")
    add("--seconds", metavar="S", type=float, help="end the game this long after the last client has loaded")
    add("--screenshot", metavar="FILE", type=Path, help="write client 1's last frame as PNG")
    add("--width", metavar="W", type=int, help="each window's width in pixels (default: 1280 alone, 632 beside others)")
    add("--height", metavar="H", type=int, help="each window's height in pixels (default: 720 alone, 356 beside others)")
    add("--language", choices=["zh_CN", "en_US", "zh_TW"], help="the players' language, for the interface and translated maps")
    add("--studio", action="store_true",
        help="open the map in the editor, whose console is this terminal; Ctrl-C or closing its window ends it")
    add("--verbose", action="store_true", help="show each process's log on standard error")
    add("--host", metavar="ADDRESS", help="host the game for players on other machines: listen at this address of this "
        "machine (0.0.0.0: every one), and let everyone in through the login")
    add("--advertise", metavar="NAME", help="with --host: the name or address under which the others reach this machine")
    add("--certificate", metavar="FILE", type=Path, help="with --host: serve HTTPS under this PEM certificate")
    add("--key", metavar="FILE", type=Path, help="with --host: the PEM private key of --certificate")
    add("--join", metavar="HOST", help="play the game that the machine at this name or address hosts")
    add("--ca-file", metavar="FILE", type=Path, help="trust the certificate that this PEM authority signed: with "
        "--join, the host's; with --host, the one of --certificate, which then needs it unless it signs itself")
    add("--programs", type=Path, help=argparse.SUPPRESS)
    options = parser.parse_args()

    if not options.map.exists():
        parser.error(f"there is no map at {options.map}")
    if not 1 <= options.players <= MAX_PLAYERS:
        parser.error(f"--players takes 1 to {MAX_PLAYERS}")
    if options.local and options.players > 1:
        parser.error("a local game has one player")
    if options.local and (options.lobby or options.dressing_room):
        parser.error("a local game has no lobby")
    if options.studio and (options.local or options.lobby or options.dressing_room or options.players > 1):
        parser.error("--studio opens one editor; its :play N starts test play with N players")
    if options.seconds is not None and not options.seconds >= 0:
        parser.error("--seconds cannot be negative")
    for name, side in (("--width", options.width), ("--height", options.height)):
        if side is not None and not 1 <= side <= LARGEST_WINDOW_SIDE:
            parser.error(f"{name} takes 1 to {LARGEST_WINDOW_SIDE} pixels")
    check_hosting(parser, options)
    return options


def check_hosting(parser, options):
    if options.host and options.join:
        parser.error("a game is either hosted here or joined there")
    if (options.host or options.join) and (options.local or options.dressing_room):
        parser.error("--host and --join play through the lobby")
    if (options.host or options.join) and options.headless:
        parser.error("--host and --join start at the login, where each player types a name and a password: "
                     "they need windows, so leave out --headless")
    if options.host:
        try:
            ipaddress.IPv4Address(options.host)
        except ValueError:
            parser.error("--host takes a numeric IPv4 address of this machine, such as 192.168.1.20 or 0.0.0.0")
        if ipaddress.IPv4Address(options.host).is_unspecified and not options.advertise:
            parser.error(f"--host {options.host} listens at every address of this machine but names none to the "
                         "players: add --advertise NAME, the name or address under which the others reach it")
    if (options.advertise or options.certificate or options.key) and not options.host:
        parser.error("--advertise, --certificate and --key go with --host")
    if bool(options.certificate) != bool(options.key):
        parser.error("--certificate and --key go together")
    for file in (options.certificate, options.key, options.ca_file):
        if file and not file.is_file():
            parser.error(f"there is no file at {file}")
    if options.certificate and not options.ca_file and not signs_itself(options.certificate):
        parser.error(f"an authority signed {options.certificate}: give its certificate with --ca-file, which the "
                     "players here and on the other machines trust the host by")
    if options.certificate and options.host:
        advertised = options.advertise or options.host
        if not names(options.certificate, advertised):
            parser.error(f"{options.certificate} does not name {advertised}, so no player could trust the host: "
                         f"make one whose subjectAltName names it, or advertise a name that it holds")
    if options.host or options.join:
        options.lobby = True


def names(certificate, host):
    """Whether the PEM certificate is good for that name or address, as the players' TLS checks it."""
    try:
        ipaddress.ip_address(host)
        check = ["-checkip", host]
    except ValueError:
        check = ["-checkhost", host]
    answer = subprocess.run(["openssl", "x509", "-in", certificate, "-noout", *check], capture_output=True, text=True)
    return answer.returncode == 0 and answer.stdout.strip().endswith(" does match certificate")


PROBE_SECONDS = 10


def gateway_scheme(host, port):
    """"https" where a TLS handshake succeeds at that port, "http" where something answers it otherwise, and None
    where nothing answers at all."""
    try:
        with socket.create_connection((host, port), timeout=PROBE_SECONDS) as connection:
            anything = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
            anything.check_hostname = False
            anything.verify_mode = ssl.CERT_NONE
            try:
                with anything.wrap_socket(connection, server_hostname=host):
                    return "https"
            except ssl.SSLError:  # A plain server reads the greeting as a bad request, and says so in the clear.
                return "http"
    except OSError:
        return None


def untrusted(host, port, authority):
    """Why the certificate at that port fails the check that the clients make, by `authority` or else by this
    machine's authorities; None when it passes. A connection that fails otherwise is left to the clients to report."""
    context = ssl.create_default_context(cafile=authority)
    try:
        with socket.create_connection((host, port), timeout=PROBE_SECONDS) as connection:
            with context.wrap_socket(connection, server_hostname=host):
                return None
    except ssl.SSLCertVerificationError as error:
        return error.verify_message
    except OSError:
        return None


def signs_itself(certificate):
    """Whether the PEM certificate vouches for itself, and so is the authority that the players trust it by."""
    check = subprocess.run(["openssl", "verify", "-CAfile", certificate, certificate], capture_output=True)
    return check.returncode == 0


# With several players the windows are smaller and take their places in rows of this many, left to right, so that a
# row fits a screen 1280 wide.
WINDOWS_IN_A_ROW = 2
SHARED_WINDOW_SIZE = (632, 356)
LARGEST_WINDOW_SIDE = 8192  # What the program takes.
WINDOW_FRAME = (8, 40)  # What a window manager adds around a window, about.
USUAL_SCREEN = (1920, 1080)  # Where the display's own size cannot be read.


def screen_size():
    """The size of the X display's screen in pixels, or the usual one where no display answers."""
    try:
        shown = subprocess.run(["xdpyinfo"], capture_output=True, text=True, timeout=5).stdout
    except (OSError, subprocess.SubprocessError):
        return USUAL_SCREEN
    for line in shown.splitlines():
        words = line.split()
        if words[:1] == ["dimensions:"] and len(words) > 1:
            width, _, height = words[1].partition("x")
            if width.isdigit() and height.isdigit():
                return int(width), int(height)
    return USUAL_SCREEN


def window_arguments(number, players, size=(None, None), screen=USUAL_SCREEN):
    """Where client `number` of `players` opens its window, and how large: one alone is centred, several stand side by
    side. A side that `size` gives replaces the default one. Windows too large to stand apart on the `screen` overlap
    instead, each still wholly on it."""
    chosen = [["--width", str(size[0])] if size[0] else [], ["--height", str(size[1])] if size[1] else []]
    if players == 1:
        return [*chosen[0], *chosen[1]]
    width, height = size[0] or SHARED_WINDOW_SIZE[0], size[1] or SHARED_WINDOW_SIZE[1]
    column, row = (number - 1) % WINDOWS_IN_A_ROW, (number - 1) // WINDOWS_IN_A_ROW
    x = min(column * (width + WINDOW_FRAME[0]), max(0, screen[0] - width - WINDOW_FRAME[0]))
    y = min(WINDOW_FRAME[1] + row * (height + WINDOW_FRAME[1]), max(WINDOW_FRAME[1], screen[1] - height))
    return ["--width", str(width), "--height", str(height), "--window-position", str(x), str(y)]


def write(stream, text):
    """Writes a line. Once its reader has gone (a pipe's reader that Ctrl-C ended too), the game goes on without it."""
    try:
        print(text, file=stream, flush=True)
    except OSError:
        nowhere = os.open(os.devnull, os.O_WRONLY)
        os.dup2(nowhere, stream.fileno())
        os.close(nowhere)


def report(text):
    write(sys.stderr, text)


def installation_id():
    """Eight hexadecimal digits drawn once for this installation and kept in the data folder."""
    file = data_folder() / "installation-id"
    try:
        known = file.read_text().strip()
        if len(known) == 8 and all(c in "0123456789abcdef" for c in known):
            return known
    except OSError:
        pass
    drawn = secrets.token_hex(4)
    aside = file.with_name(f"{file.name}.{os.getpid()}")
    try:
        file.parent.mkdir(parents=True, exist_ok=True)
        aside.write_text(drawn + "\n")
        aside.replace(file)
    except OSError:  # A data folder that cannot be written: the number holds for this run alone.
        pass
    return drawn


def bundled_maps():
    """The maps of the content folder, the sample first: each folder that holds a scene."""
    maps = SAMPLE_MAP.parent
    return sorted((scene.parent for scene in maps.rglob("scene.json")), key=lambda folder: (folder != SAMPLE_MAP, str(folder)))


def map_title(folder):
    """The name under which the lobby lists a map: its folder's, as a title."""
    return folder.resolve().name.replace("_", " ").capitalize()


def map_id_of(archive):
    """An archive names its version file for the id under which it must be published."""
    try:
        with zipfile.ZipFile(archive) as contents:
            names = [Path(name) for name in contents.namelist()]
    except (OSError, zipfile.BadZipFile) as error:
        raise Failure(f"{archive} is not a map archive: {error}") from error
    return next((name.stem for name in names if name.suffix == ".version" and name.stem.isdecimal()), "1")


class Game:
    def __init__(self, options, folder):
        self.options = options
        self.folder = folder
        self.group = ProcessGroup()
        self.services = []
        self.clients = []
        self.loaded = set()
        self.room_server = None
        # Each room server with its arguments, and those that have died and been replaced.
        self.room_servers = {}
        self.replaced = set()
        # The port that each room server has said it listens on.
        self.room_ports = {}
        self.settings = None
        # Room servers whose room has closed, which serve none again: each is stopped and another takes its place.
        self.closed = set()
        self.retired = set()
        self.interrupted = False
        self.backend = ""
        # The locks on the players' data folders, held while their clients run.
        self.player_locks = []

    def play(self):
        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            signal.signal(number, lambda *_: setattr(self, "interrupted", True))
        try:
            if self.options.studio:
                self.open_editor()
                self.wait(lambda: False, self.options.seconds)
                return
            if self.options.join:
                entry = self.join()
            else:
                archive = self.pack()
                entry = ["--local", archive] if self.options.local else self.open_room(archive, self.pack_others(archive))
            if not self.interrupted:
                self.open_clients(entry)
                self.wait(lambda: False, self.options.seconds)
        finally:
            # Clients first, so that each leaves its room and none takes the server's end for a lost connection.
            for processes in (self.clients, *([service] for service in reversed(self.services))):
                self.group.stop(processes)
            self.release_player_folders()
        for process in self.group.processes:
            if process in self.replaced or (process in self.retired and not self.crashed_in_retirement(process)):
                continue
            if process.popen.returncode != 0 and not self.stopped_while_starting(process):
                raise Failure(process.how_it_ended())

    @staticmethod
    def crashed_in_retirement(process):
        """A room server that was stopped once its room had closed ends by itself or by the signal that stopped it."""
        return process.ended and process.popen.returncode not in (0, -signal.SIGTERM)

    def stopped_while_starting(self, process):
        return self.interrupted and process.popen.returncode == -signal.SIGTERM

    def pack(self, source=None, guid=None):
        """The archive of a map's source folder, named as the lobby lists it; an archive is taken as it is."""
        source = source or self.options.map
        if not source.is_dir():
            return source
        report(f"Packing {source}")
        archive = self.folder / "maps" / f"{map_title(source)}.zip"
        archive.parent.mkdir(exist_ok=True)
        command = [self.options.programs / "quovale_pack", "map", source, archive]
        if guid is not None:
            command += ["--guid", str(guid)]
        packer = subprocess.run(command, env=self.environment("packer"), stdout=sys.stderr)
        if packer.returncode != 0:
            raise Failure(f"{source} could not be packed")
        return archive

    def pack_others(self, archive):
        """In the lobby, every other map of the content folder beside the one chosen, numbered after it."""
        if not (self.options.lobby or self.options.dressing_room):
            return []
        first = int(map_id_of(archive))
        chosen = self.options.map.resolve()
        others = [folder for folder in bundled_maps() if folder.resolve() != chosen]
        return [self.pack(folder, first + number) for number, folder in enumerate(others, start=1)]

    def open_editor(self):
        """The editor edits the map's own folder, and saves into it; the backend serves it as it serves a client."""
        report("Starting the backend for the editor")
        settings = self.start_backend([])
        report("Opening the editor; type Lua or :play 2, :stop, :save here, and press Ctrl-C to close it")
        arguments = ["--type", "studio", "--config", settings, self.options.map.resolve()]
        if self.options.headless:
            arguments.append("--headless")
        arguments += window_arguments(1, 1, (self.options.width, self.options.height))
        if self.options.screenshot:
            arguments += ["--screenshot", self.options.screenshot]
        self.clients.append(self.start("editor", "quovale", arguments, stdin=None))

    def start_backend(self, arguments):
        """Starts the stand-in backend with these arguments and the store's, and returns its settings folder."""
        address = []
        settings = self.folder / "settings"
        data = data_folder()
        data.mkdir(mode=0o700, parents=True, exist_ok=True)
        arguments = [*arguments, "--write-config", settings, "--accounts", data / "accounts.sqlite",
                     "--data", data / "game-data.sqlite"]
        arguments += self.hosting_arguments()
        wardrobe = self.options.programs.parent / "content/wardrobe"
        if (wardrobe / "store.json").exists():  # The store's clothes, which the dressing room offers.
            arguments += ["--content", wardrobe, "--store", wardrobe / "store.json"]
        diy_settings = SAMPLE_MAP.parents[1] / "config/config_diyShop.json"
        if diy_settings.exists():  # The uploads' signature, which the item service checks.
            arguments += ["--diy-settings", diy_settings]
        video_settings = SAMPLE_MAP.parents[1] / "config/config_KConfig.json"
        if video_settings.exists():  # The account that the video-to-animation service checks.
            arguments += ["--video-settings", video_settings]
        self.services.append(self.start("backend", "quovale_backend", arguments, lambda _, line: address.append(line)))
        self.wait_for(lambda: address, "the backend did not start")
        self.backend = address[0].strip()
        return settings

    def open_room(self, archive, others):
        """Returns the arguments that lead a client there. Each of the other maps has a room server of its own, which
        takes a room for it when a player chooses it."""
        report("Starting the room")
        map_id = map_id_of(archive)
        arguments = ["--first-map-id", map_id, "--open-room", "--chat"]
        for published in [archive, *others]:
            arguments += ["--map", published]
        settings = self.start_backend(arguments)
        self.settings = settings

        listen = ["--listen", self.options.host, "--ports", ROOM_PORTS] if self.options.host else ["--listen", "127.0.0.1"]
        server_arguments = ["--type", "server", *listen, "--config", settings, *self.trust()]
        if not self.options.host:
            server_arguments.append(0)
        server = self.start("server", "quovale", server_arguments)
        self.services.append(server)
        self.room_server = server
        self.room_servers[server] = server_arguments
        for number in range(1, len(others) + 1):
            spare = self.start(f"server {number + 1}", "quovale", server_arguments)
            self.services.append(spare)
            self.room_servers[spare] = server_arguments
        # The room goes to whichever server asks first, which is not always the first one started.
        self.wait_for(self.took_the_room, "no room server loaded the map")
        if self.options.host:
            # The command stands alone on its line, so that it can be copied and pasted as it is.
            report(f"Hosting at {self.backend}: on another machine, join with")
            report(self.join_line())
            if self.trust():
                authority = self.trust()[1]
                report(f"where {authority.name} is a copy of {authority.resolve()}")
        if self.options.dressing_room:
            return ["--config", settings, "--dressing-room", *self.trust()]
        return ["--config", settings, *(["--lobby"] if self.options.lobby else ["--map-id", map_id]), *self.trust()]

    def took_the_room(self):
        """Whether a room server has loaded the open room's map; that one is then the players' room server."""
        server = next((server for server in self.room_servers if server in self.loaded), None)
        if server is not None:
            self.room_server = server
        return server is not None

    def hosting_arguments(self):
        if not self.options.host:
            return []
        arguments = ["--listen", self.options.host, "--port", GATEWAY_PORT, "--service-ports", FIRST_SERVICE_PORT]
        if self.options.advertise:
            arguments += ["--advertise", self.options.advertise]
        if self.options.certificate:
            arguments += ["--certificate", self.options.certificate, "--key", self.options.key]
        return arguments

    def advertised(self):
        return self.options.advertise or self.options.host

    def join_line(self):
        """The command that a friend types to join, with the authority that they need a copy of under HTTPS."""
        line = f"./run --join {shlex.quote(self.advertised())}"
        authority = self.trust()
        if authority:
            line += f" --ca-file {shlex.quote(authority[1].name)}"
        return line

    def trust(self):
        """What lets the programs of this machine check the HTTPS certificate of the host."""
        authority = self.options.ca_file or (self.options.host and self.options.certificate)
        return ["--ca-file", authority] if authority else []

    def join(self):
        """The settings that lead the clients to the host, which names everything else itself."""
        host = self.options.join
        if ":" not in host:
            host = f"{host}:{GATEWAY_PORT}"
        scheme = self.scheme_of(host)
        settings = self.folder / "settings"
        settings.mkdir()
        for name in ("config.json", "config_en.json"):
            (settings / name).write_text(json.dumps({"ServerListUrl": f"{scheme}://{host}"}))
        report(f"Joining the game that {host} hosts")
        return ["--config", settings, "--lobby", *self.trust()]

    def scheme_of(self, host):
        """How to speak to the host's gateway. A host that serves the other one than --ca-file implies, or whose
        certificate this machine cannot trust, ends the run with the remedy, which the login's dialogue could only
        guess at. Where nothing answers yet, the dialogue tells."""
        name, port = host.rsplit(":", 1)
        if not port.isdecimal() or not 0 < int(port) < 65536:
            raise Failure(f"--join {self.options.join} names no port that could be: give HOST or HOST:PORT")
        authority = self.options.ca_file
        served = gateway_scheme(name, int(port))
        if served is None:
            return "https" if authority else "http"
        if served == "http":
            if authority:
                raise Failure(f"the host at {host} serves plain HTTP, not HTTPS, so it has no certificate for "
                              f"{authority} to vouch for: leave out --ca-file to join it, knowing that passwords and "
                              "tokens then travel in the clear")
            return "http"
        problem = untrusted(name, int(port), authority)
        if problem and authority:
            raise Failure(f"the host at {host} serves HTTPS under a certificate that {authority} does not vouch for "
                          f"({problem}): ask the host for a copy of its authority")
        if problem:
            raise Failure(f"the host at {host} serves HTTPS under a certificate that this machine does not trust "
                          f"({problem}): join with --ca-file and a copy of the authority that the host names")
        return "https"

    def open_clients(self, entry):
        screen = screen_size() if self.options.players > 1 and not self.options.headless else USUAL_SCREEN
        for number in range(1, self.options.players + 1):
            arguments = [*entry, "--account", f"{self.account_prefix()}{number}"]
            size = (self.options.width, self.options.height)
            if self.options.headless:  # Its frames, which --screenshot writes, are drawn at that size all the same.
                arguments += ["--headless", *window_arguments(1, 1, size)]
            else:
                arguments += window_arguments(number, self.options.players, size, screen)
            if self.options.language:
                arguments += ["--language", self.options.language]
            if self.options.screenshot and number == 1:
                arguments += ["--screenshot", self.options.screenshot]
            # Who joins another's game signs in at its login, under an account of their own.
            signed_up = not self.options.local and not self.options.join
            extra = {"QUOVALE_TOKEN": self.sign_up(f"player{number}")} if signed_up else {}
            extra["QUOVALE_DATA"] = str(self.player_folder(f"{self.account_prefix()}{number}"))
            self.clients.append(self.start(f"client {number}", "quovale", arguments, extra=extra))
        if not self.options.lobby and not self.options.dressing_room:  # In the lobby the players choose when to load.
            # A room server that dies while they load, as one does whose script runs too long, leaves each client
            # with its dialogue: the run then waits for them to be closed, and names the server.
            self.wait_for(lambda: self.is_room_lost() or all(c in self.loaded or c.ended for c in self.clients),
                          "a client did not load the map")

    def account_prefix(self):
        """The host's players are player1, player2...; those who join name themselves after their machine, and after
        this installation, which two machines of one name do not share."""
        if not self.options.join:
            return "player"
        host = "".join(c for c in socket.gethostname().lower() if c.isascii() and c.isalnum())[:10]
        return f"guest{host}{installation_id()}"

    def player_folder(self, account):
        """Where a player's settings, pictures and cached maps outlast the run: a folder of the data folder's own, which
        this run holds while the client runs. One that another run's client has is not shared: this client then keeps
        its data in the run's temporary folder, as it does where the data folder cannot be written."""
        folder = data_folder() / "players" / account
        try:
            folder.mkdir(mode=0o700, parents=True, exist_ok=True)
            lock = open(folder.with_suffix(".lock"), "w", encoding="utf-8")  # pylint: disable=consider-using-with
        except OSError as error:
            report(f"{folder} cannot be written ({error.strerror}): this game keeps {account}'s settings until it ends")
            return self.folder / account
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            lock.close()
            report(f"Another game has {account}'s data folder: this one keeps {account}'s settings until it ends")
            return self.folder / account
        self.player_locks.append(lock)
        return folder

    def release_player_folders(self):
        for lock in self.player_locks:
            lock.close()
        self.player_locks.clear()

    def sign_up(self, account):
        """The token of a sign-in to one of this machine's players. The first run makes the account, with a password
        that it keeps in the data folder for the runs after it, readable by its owner alone."""
        data = data_folder()
        with open(data / "players.lock", "w", encoding="utf-8") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)  # Another run may be making the same players.
            kept = data / "players.json"
            passwords = json.loads(kept.read_text()) if kept.exists() else {}
            if account in passwords:
                reply = self.post_account("account/signIn", account, passwords[account])
                if reply.get("code") == 1:
                    return reply["token"]
            passwords[account] = secrets.token_hex(16)
            reply = self.post_account("account/signUp", account, passwords[account])
            if reply.get("code") != 1:
                raise Failure(f"the backend did not make the account {account}: {reply.get('message')}")
            aside = data / "players.json.new"
            with open(os.open(aside, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w", encoding="utf-8") as file:
                json.dump(passwords, file)
            aside.replace(kept)
            return reply["token"]

    def post_account(self, route, account, password):
        form = urllib.parse.urlencode({"account": account, "password": password}).encode()
        authority = self.trust()
        context = ssl.create_default_context(cafile=authority[1]) if authority else None
        try:
            with urllib.request.urlopen(self.backend + route, form, context=context) as answer:
                return json.load(answer)
        except (OSError, ValueError) as error:  # A certificate that does not name the host, among others.
            reason = getattr(error, "reason", error)
            raise Failure(f"the backend at {self.backend} did not sign in {account}: {reason}") from error

    def environment(self, name):
        return {**os.environ, "QUOVALE_DATA": str(self.folder / name.replace(" ", ""))}

    def start(self, name, program, arguments, on_output=None, extra=None, stdin=subprocess.DEVNULL):
        command = [self.options.programs / program, *arguments]
        environment = {**self.environment(name), **(extra or {})}
        return self.group.start(name, command, environment, on_output or self.print_output, self.print_log, stdin)

    @staticmethod
    def print_output(process, line):
        write(sys.stdout, f"[{process.name}] {line}")

    def print_log(self, process, line):
        if line.startswith(LISTENING):
            self.room_ports[process] = line.removeprefix(LISTENING).strip()
        elif line == LOADED:
            self.loaded.add(process)
            report(f"The map has loaded in {process.name}")
        elif line == ROOM_CLOSED:
            self.closed.add(process)
        elif self.options.host and line.startswith(BACKEND_SAYS):
            # What the backend says to whoever runs it, such as that passwords and tokens travel in the clear: a host's
            # concern, which on loopback crosses no network.
            report(f"backend: {line.removeprefix(BACKEND_SAYS)}")
        elif self.options.verbose:
            report(f"({process.name}) {line}")

    def replace_dead_room_servers(self):
        """In the lobby, whose players choose a map again, a room server that dies is named and replaced, and one whose
        room has closed is stopped and replaced, so that the rooms still have as many servers to take them."""
        if not self.options.lobby or self.interrupted:
            return
        for server, arguments in list(self.room_servers.items()):
            if server in self.closed:
                # Its players have all gone: it has done its work, and a fresh one takes the map's next room.
                if not server.ended:
                    server.popen.terminate()
                self.retired.add(server)
            # One that cannot start at all would be started for ever: the run ends then, and names it.
            elif not server.ended or len(self.replaced) >= MOST_REPLACED_SERVERS:
                continue
            else:
                report(f"{server.how_it_ended()}; starting another room server in its place")
                self.replaced.add(server)
                self.tell_backend_that_it_ended(server)
            del self.room_servers[server]
            successor = self.start(server.name, "quovale", arguments)
            self.services[self.services.index(server)] = successor
            self.room_servers[successor] = arguments
            if server is self.room_server:
                self.room_server = successor

    def tell_backend_that_it_ended(self, server):
        """The room manager would wait out the server's silence before it counted its rooms as gone, and send the
        players who choose the map again in the meantime to a room that is no more: it is told at once instead."""
        port = self.room_ports.pop(server, None)
        if port is None or self.settings is None:
            return
        config = json.loads((self.settings / "server_cfg.json").read_text())
        query = urllib.parse.urlencode({"key": config["RoomServerKey"], "address": f"{config['Ip']}:{port}"})
        authority = self.trust()
        context = ssl.create_default_context(cafile=authority[1]) if authority else None
        try:
            with urllib.request.urlopen(f"{self.backend}match/roomServerEnded?{query}", b"", context=context):
                pass
        except OSError as error:  # Its rooms lapse all the same once they have been silent for long enough.
            report(f"the backend did not hear that {server.name} ended: {getattr(error, 'reason', error)}")

    def is_over(self):
        self.replace_dead_room_servers()
        clients_ended = bool(self.clients) and all(client.ended for client in self.clients)
        room_lost = self.is_room_lost()
        for process in self.group.processes:
            if process in self.retired:
                process.popen.poll()  # Reaps it once it has ended.
                if not self.crashed_in_retirement(process):
                    continue
                # Stopped as told, it would have ended cleanly: it is named and counted like any that dies.
                self.retired.discard(process)
                self.replaced.add(process)
                report(f"{process.how_it_ended()} after its room had closed")
                continue
            if process in self.replaced:
                continue
            if process.ended and (process.popen.returncode != 0 or process in self.services):
                if room_lost and (process is self.room_server or process in self.clients):
                    continue
                raise Failure(process.how_it_ended())
        return self.interrupted or clients_ended

    def is_room_lost(self):
        """A room server that has died under its players: each client says so in its dialogue, and the run ends,
        naming the server, once they have all been closed."""
        clients_ended = bool(self.clients) and all(client.ended for client in self.clients)
        return self.room_server is not None and self.room_server.ended and bool(self.clients) and not clients_ended

    def wait(self, condition, seconds):
        limit = float("inf") if seconds is None else seconds
        return self.group.pump_until(lambda: self.is_over() or condition(), limit)

    def wait_for(self, condition, problem):
        if not self.wait(condition, LOAD_SECONDS):
            raise Failure(f"{problem} within {LOAD_SECONDS} seconds")


def main():
    options = parse_arguments()
    if not options.programs:
        return 0
    try:
        with tempfile.TemporaryDirectory(prefix="quovale-") as folder:
            Game(options, Path(folder)).play()
    except Failure as failure:
        report(f"run: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
