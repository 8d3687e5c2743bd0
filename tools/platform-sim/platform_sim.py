#!/usr/bin/env python3
"""A local stand-in for the Halvex platform, for the demo and the tests.

Serves, on loopback only:
  BASE                              the login page: the account and a few servers,
                                    each linked to its game URL ("play_gamecode")
  BASE/getClientVersion.php?...     the version check, reached through the doubled
                                    slash the client sends (BASE ends in "/")
  /game/qvrz/play_gamecode.php?...  the game page: server name and load time
  /client/download/NAME             a file to download
  /client/download/NAME.minisig     its update-key signature (minisign), made on
                                    request with the key given with --sign-key;
                                    a file of that name in --files is served as is
  /_sim/scenario[?key=value...]     control: read or change the scenario (JSON)
  /_sim/log[?since=N]               control: the request log (JSON lines)
  /_sim/tree                        control: the text given with --tree (which
                                    build tree's run this simulator serves)

Every request but the control ones is logged, one JSON object a line, to the log
file given with --log and in memory for /_sim/log.

Commands:
  platform_sim.py serve [options]             run in the foreground
  platform_sim.py start --pidfile F [options] run as a daemon, wait until it answers
                                              with its own --tree (default: F's path)
  platform_sim.py stop --pidfile F            end the daemon started with F
"""

import argparse
import datetime
import email.utils
import hashlib
import html
import http.server
import json
import os
import re
import shutil
import signal
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

DEFAULT_PORT = 18690
DEFAULT_BASE = "/client/gamecode/qvrz/"
GAME_PATH = "/game/qvrz/play_gamecode.php"
DOWNLOAD_PREFIX = "/client/download/"
CONTROL_PREFIX = "/_sim/"
VERSION_PAGE = "getClientVersion.php"

# (server id, name): names are sent percent-encoded as UTF-8 after "svname=".
SERVERS = [
    (1, "1区"),
    (2, "2区 晨曦"),
    (3, "Blue Harbour"),
]

# What each scenario key may take; the first value is the default.
SCENARIO_CHOICES = {
    # Answer of the version check: "-1"; five digits; a download address (also
    # followed by a line break, or padded to well over 1024 bytes); an HTTP error
    # status; a connection closed without an answer; a connection held open
    # without an answer.
    "version": ["none", "fivedigit", "update", "update-newline", "long", "error", "drop", "stall"],
    # The download: right Content-Length; Content-Length but half the body; no
    # Content-Length (the connection's end ends the body); chunked; 404; no
    # answer, the connection held open; a web filter's or captive portal's HTML
    # page with status 200 in place of the file; the file with some of its bytes
    # changed on the way (same length, so only its signature tells).
    "download": ["full", "short", "nolength", "chunked", "missing", "stall", "html", "replaced"],
    # The login page as is, or carrying the stand-in browser's script to follow
    # the first server link once loaded.
    "login": ["plain", "follow"],
    # The signature beside each download: made with the simulator's key; none
    # (404); made with another key, one no client carries; the key's signature of
    # other bytes; a connection closed without an answer; an HTML page with
    # status 200; status `error_status`; the full Content-Length, half the body.
    "signature": ["key", "missing", "other", "otherfile", "drop", "html", "error", "cut"],
    # Conditional requests of a download (If-None-Match, If-Modified-Since):
    # answered 304 when the file's validators match, or ignored (always 200).
    "conditional": ["honour", "ignore"],
}
SCENARIO_DEFAULTS = {
    **{key: values[0] for key, values in SCENARIO_CHOICES.items()},
    "error_status": 500,  # status of version=error and signature=error
    "file": "sample.bin",  # the file the update answer points at
    "frames": 0,  # frame documents the stand-in raises before the login page's own
    # The newest release the platform has, as the client's "v" spells versions; a
    # client that sends it (or a newer one) is told "-1" whatever `version` says.
    # Empty: every client gets the `version` answer.
    "latest": "",
    # Bytes a second a download's body is sent at; 0: as fast as the line goes.
    "rate": 0,
    # Mixed into a download's validators (ETag, Last-Modified) with its bytes:
    # a new tag gives the same file new validators, as a server move would.
    "tag": "",
}
# The largest rate a scenario may ask for (bytes a second).
MAX_RATE = 1 << 30
LONG_ANSWER_LENGTH = 2500
# The longest a stalled answer holds its connection when the client does not close it.
STALL_SECONDS = 60
# The login page logs the account in: a persistent cookie for the whole site, as
# the platform's login sets one, which browsers send with every later request.
LOGIN_COOKIE = "halvex_login=demo"
LOGIN_COOKIE_DAYS = 30
SAMPLE_NAME = "sample.bin"
SAMPLE_LENGTH = 5000
FILE_NAME = re.compile(r"^[A-Za-z0-9][A-Za-z0-9._-]{0,99}$")
SIGNATURE_SUFFIX = ".minisig"
VERSION_TEXT = re.compile(r"^[0-9]{1,9}(\.[0-9]{1,9}){0,3}$")


def sample_bytes():
    """The built-in download: deterministic, not a multiple of 1024 bytes."""
    return bytes((i * 7 + 3) % 256 for i in range(SAMPLE_LENGTH))


class ScenarioError(ValueError):
    pass


def parse_scenario(items, base=None):
    """Applies key=value items (an iterable of pairs) to a copy of `base`."""
    scenario = dict(base or SCENARIO_DEFAULTS)
    for key, value in items:
        if key in SCENARIO_CHOICES:
            if value not in SCENARIO_CHOICES[key]:
                raise ScenarioError(f"{key} must be one of {', '.join(SCENARIO_CHOICES[key])}")
            scenario[key] = value
        elif key == "error_status":
            if not value.isdigit() or not 400 <= int(value) <= 599:
                raise ScenarioError("error_status must be a status from 400 to 599")
            scenario[key] = int(value)
        elif key == "frames":
            if not value.isdigit() or int(value) > 16:
                raise ScenarioError("frames must be a number from 0 to 16")
            scenario[key] = int(value)
        elif key == "rate":
            if not value.isdigit() or int(value) > MAX_RATE:
                raise ScenarioError(f"rate must be a number of bytes a second from 0 to {MAX_RATE}")
            scenario[key] = int(value)
        elif key == "latest":
            if value and not VERSION_TEXT.match(value):
                raise ScenarioError("latest must be a version such as 1.0.2.0, or empty")
            scenario[key] = value
        elif key == "tag":
            if not re.match(r"^[A-Za-z0-9._-]{0,40}$", value):
                raise ScenarioError("tag must be up to 40 letters, digits, dots, hyphens or underscores")
            scenario[key] = value
        elif key == "file":
            # A bare file name in the files folder: never a path.
            if not FILE_NAME.match(value) or ".." in value:
                raise ScenarioError("file must be a plain file name")
            scenario[key] = value
        else:
            raise ScenarioError(f"unknown scenario key {key!r}")
    return scenario


class Platform:
    """The state shared by the request handlers: scenario, files, log."""

    def __init__(self, base_path=DEFAULT_BASE, files_dir=None, log_path=None, scenario=None, tree="",
                 sign_key=None):
        if not base_path.startswith("/") or not base_path.endswith("/"):
            raise ValueError("the base path must start and end with /")
        self.base_path = base_path
        self.tree = tree
        self.files_dir = files_dir
        self.sign_key = sign_key
        self.other_key = None  # made on first use
        self.log_path = log_path
        self.initial = dict(scenario or SCENARIO_DEFAULTS)
        self.scenario = dict(self.initial)
        self.entries = []
        self.game_loads = 0
        self.lock = threading.Lock()
        if log_path:
            os.makedirs(os.path.dirname(os.path.abspath(log_path)), exist_ok=True)
            open(log_path, "w", encoding="utf-8").close()

    def current(self):
        with self.lock:
            return dict(self.scenario)

    def change(self, items):
        with self.lock:
            items = list(items)
            if ("reset", "1") in items:
                self.scenario = dict(self.initial)
                items = [item for item in items if item != ("reset", "1")]
            self.scenario = parse_scenario(items, self.scenario)
            return dict(self.scenario)

    def next_game_load(self):
        with self.lock:
            self.game_loads += 1
            return self.game_loads

    def log(self, entry):
        line = json.dumps(entry, ensure_ascii=False)
        with self.lock:
            self.entries.append(entry)
            if self.log_path:
                with open(self.log_path, "a", encoding="utf-8") as f:
                    f.write(line + "\n")

    def log_since(self, first):
        with self.lock:
            return list(self.entries[first:])

    def read_file(self, name):
        """The bytes of a download, or None when there is no such file."""
        if not FILE_NAME.match(name) or ".." in name:
            return None
        if self.files_dir:
            path = os.path.join(self.files_dir, name)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    return f.read()
        return sample_bytes() if name == SAMPLE_NAME else None

    def signature_of(self, data, name, mode):
        """The minisign signature file for `data` as `mode` asks, or None."""
        if mode == "missing" or not self.sign_key or shutil.which("minisign") is None:
            return None
        with tempfile.TemporaryDirectory(prefix="platform-sim-sign-") as scratch:
            key = self.sign_key
            if mode == "other":
                key = self.other_signing_key()
            elif mode == "otherfile":
                data = data + b"another file"
            path = os.path.join(scratch, "file")
            with open(path, "wb") as f:
                f.write(data)
            result = subprocess.run(
                ["minisign", "-S", "-s", key, "-m", path, "-x", path + SIGNATURE_SUFFIX,
                 "-t", f"platform simulator: {name}"],
                stdin=subprocess.DEVNULL, capture_output=True)
            if result.returncode != 0:
                return None
            with open(path + SIGNATURE_SUFFIX, "rb") as f:
                return f.read()

    def other_signing_key(self):
        """A password-less key pair no client carries, kept for the simulator's life."""
        with self.lock:
            if self.other_key is None:
                self.other_dir = tempfile.TemporaryDirectory(prefix="platform-sim-other-key-")
                key = os.path.join(self.other_dir.name, "other.key")
                subprocess.run(["minisign", "-G", "-W", "-p", key[:-4] + ".pub", "-s", key],
                               stdin=subprocess.DEVNULL, capture_output=True, check=True)
                self.other_key = key
            return self.other_key


# The page a web filter or captive portal sends in place of what was asked for.
PORTAL_PAGE = ("<!DOCTYPE html>\n<html><head><title>Sign in to the network</title></head>\n"
               "<body><h1>Sign in to continue</h1><p>This network requires you to sign in.</p></body></html>\n")


def validators(data, tag):
    """The ETag and Last-Modified a server sends for `data`: both follow the bytes
    and the scenario's tag, so new bytes or a new tag give new validators."""
    digest = hashlib.sha256(data + tag.encode("ascii")).digest()
    etag = '"' + digest[:8].hex() + '"'
    # A fixed instant in 2024 plus up to about a year, from the digest.
    seconds = 1704067200 + int.from_bytes(digest[8:11], "big")
    return etag, email.utils.formatdate(seconds, usegmt=True)


def not_modified(headers, etag, last_modified):
    """True when a request's conditions say the client has this version: its
    If-None-Match names the ETag, or (without one) its If-Modified-Since is not
    older than Last-Modified."""
    if_none_match = headers.get("If-None-Match")
    if if_none_match is not None:
        return any(t.strip() in (etag, "W/" + etag, "*") for t in if_none_match.split(","))
    since = headers.get("If-Modified-Since")
    if since is None:
        return False
    try:
        return email.utils.parsedate_to_datetime(since) >= email.utils.parsedate_to_datetime(last_modified)
    except (TypeError, ValueError):
        return False


def version_fields(text):
    """(1, 0, 2, 0) for "1.0.2.0", padded to four fields; None for any other text."""
    if not VERSION_TEXT.match(text):
        return None
    fields = [int(f) for f in text.split(".")]
    return tuple(fields + [0] * (4 - len(fields)))


def is_current(client_version, latest):
    """True when the client's version text is `latest` or newer."""
    have, newest = version_fields(client_version), version_fields(latest) if latest else None
    return have is not None and newest is not None and have >= newest


def game_url(origin, server_id, name):
    return f"{origin}{GAME_PATH}?sid={server_id}&svname={urllib.parse.quote(name, safe='')}"


def page(title, body):
    return (
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
        f"<title>{html.escape(title)}</title></head>\n<body>\n{body}</body></html>\n"
    )


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "HalvexPlatformSim/1.0"
    platform: Platform  # set on the subclass made for each server

    def parse_request(self):
        # The client appends some texts to URLs without escaping them ("v=None
        # VerSion Supprot"): keep such a request line whole instead of refusing it.
        line = str(self.raw_requestline, "iso-8859-1").rstrip("\r\n")
        words = line.split(" ")
        self.raw_target = " ".join(words[1:-1]) if len(words) > 3 else (words[1] if len(words) > 1 else "")
        if len(words) > 3 and words[-1].startswith("HTTP/"):
            target = self.raw_target.replace(" ", "%20")
            self.raw_requestline = f"{words[0]} {target} {words[-1]}\r\n".encode("iso-8859-1")
        return super().parse_request()

    def log_message(self, format, *args):  # the request log replaces stderr lines
        pass

    def do_GET(self):
        self.serve(self.route)

    def do_HEAD(self):
        self.serve(lambda path, query: self.text(405, ""))

    do_POST = do_HEAD

    def serve(self, answer):
        """Answers through `answer`(path, query); every request is logged once."""
        self.kind = "other"
        self.logged = False
        path, _, query = self.path.partition("?")
        if path.startswith(CONTROL_PREFIX):  # control requests are not the client's
            self.control(path[len(CONTROL_PREFIX):], query)
            return
        try:
            answer(path, query)
        finally:
            self.record(None, 0)  # no answer was sent

    def record(self, status, sent):
        """Logs the request; called before the answer goes out, so that whoever has
        the answer finds the request in the log."""
        if self.logged or self.path.startswith(CONTROL_PREFIX):
            return
        self.logged = True
        self.platform.log({
            "time": datetime.datetime.now().isoformat(timespec="milliseconds"),
            "method": self.command,
            "target": self.raw_target,
            "kind": self.kind,
            "status": status,
            "sent": sent,
            "user_agent": self.headers.get("User-Agent"),
            "range": self.headers.get("Range"),
            "cookie": self.headers.get("Cookie"),
            "if_none_match": self.headers.get("If-None-Match"),
            "if_modified_since": self.headers.get("If-Modified-Since"),
            "scenario": self.platform.current(),
        })

    def route(self, path, query):
        base = self.platform.base_path
        routes = [
            (path == base, "login", lambda: self.login_page()),
            (path == base + "/" + VERSION_PAGE, "version", lambda: self.version_check(query)),
            (path == base + VERSION_PAGE, "version",
             lambda: self.text(404, "the version check is reached through the doubled slash\n")),
            (path == GAME_PATH, "game", lambda: self.game_page(query)),
            (path.startswith(DOWNLOAD_PREFIX) and path.endswith(SIGNATURE_SUFFIX), "signature",
             lambda: self.signature(urllib.parse.unquote(path[len(DOWNLOAD_PREFIX):]))),
            (path.startswith(DOWNLOAD_PREFIX), "download",
             lambda: self.download(urllib.parse.unquote(path[len(DOWNLOAD_PREFIX):]))),
            (path == "/", "other",
             lambda: self.html(200, page("Halvex", f'<p><a id="login" href="{base}">Halvex 登录</a></p>\n'))),
        ]
        for matches, kind, answer in routes:
            if matches:
                self.kind = kind
                answer()
                return
        self.text(404, "not found\n")

    # --- answers -------------------------------------------------------------------

    def origin(self):
        host, port = self.server.server_address[:2]
        scheme = "https" if getattr(self.server, "tls", False) else "http"
        return f"{scheme}://{host}:{port}"

    def write_body(self, data, rate=0):
        """Writes `data`, at `rate` bytes a second when it is not 0: a piece every
        twentieth of a second, so a reader sees it arrive steadily."""
        if not rate:
            self.wfile.write(data)
            return
        piece = max(1, rate // 20)
        started = time.monotonic()
        for at in range(0, len(data), piece):
            wait = started + at / rate - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            self.wfile.write(data[at:at + piece])
            self.wfile.flush()

    def respond(self, status, body, content_type, length=True, cut=None, headers=(), rate=0):
        data = body if cut is None else body[:cut]
        self.record(status, len(data))
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Cache-Control", "no-store")
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.write_body(data, rate)
        self.wfile.flush()
        self.close_connection = True

    def chunked(self, body, content_type, piece=4096, rate=0):
        """A 200 answer in HTTP/1.1 chunked transfer encoding: no Content-Length."""
        self.record(200, len(body))
        self.protocol_version = "HTTP/1.1"
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Cache-Control", "no-store")
        self.send_header("Transfer-Encoding", "chunked")
        self.send_header("Connection", "close")
        self.end_headers()
        started = time.monotonic()
        for at in range(0, len(body), piece):
            part = body[at:at + piece]
            wait = started + at / rate - time.monotonic() if rate else 0
            if wait > 0:
                time.sleep(wait)
            self.wfile.write(b"%x\r\n" % len(part) + part + b"\r\n")
            self.wfile.flush()
        self.wfile.write(b"0\r\n\r\n")
        self.wfile.flush()
        self.close_connection = True

    def stall(self):
        """A server that accepts and never answers: nothing is sent, and the
        connection stays open until the client closes it (or STALL_SECONDS pass)."""
        self.record(0, 0)
        self.connection.settimeout(STALL_SECONDS)
        try:
            while self.connection.recv(4096):
                pass
        except OSError:
            pass
        self.close_connection = True

    def text(self, status, text, **options):
        self.respond(status, text.encode("ascii", "replace"), "text/plain", **options)

    def html(self, status, markup, headers=()):
        self.respond(status, markup.encode("utf-8"), "text/html; charset=utf-8", headers=headers)

    def login_page(self):
        scenario = self.platform.current()
        links = "".join(
            f'<li><a id="server{sid}" href="{html.escape(game_url(self.origin(), sid, name))}">'
            f"{html.escape(name)}</a></li>\n"
            for sid, name in SERVERS
        )
        script = ""
        if scenario["frames"]:
            script += f"<!-- standin: frames {scenario['frames']} -->\n"
        if scenario["login"] == "follow":
            script += "<!-- standin: follow server1 -->\n"
        body = (
            "<h1>Halvex 平台 · Orvane</h1>\n"
            "<p>本地模拟平台：账号 demo 已登录。请选择服务器：</p>\n"
            f"<ul>\n{links}</ul>\n{script}"
        )
        expires = datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(days=LOGIN_COOKIE_DAYS)
        cookie = f"{LOGIN_COOKIE}; Expires={email.utils.format_datetime(expires, usegmt=True)}; Path=/"
        self.html(200, page("Halvex 登录", body), headers=[("Set-Cookie", cookie)])

    def version_check(self, query):
        scenario = self.platform.current()
        answer = scenario["version"]
        client_version = urllib.parse.parse_qs(query, keep_blank_values=True).get("v", [""])[-1]
        if is_current(client_version, scenario["latest"]):
            answer = "none"
        download = f"{self.origin()}{DOWNLOAD_PREFIX}{scenario['file']}"
        if answer == "drop":
            self.close_connection = True
            return
        if answer == "stall":
            self.stall()
            return
        if answer == "error":
            self.text(scenario["error_status"], "server error\n")
            return
        text = {
            "none": "-1",
            "fivedigit": "10203",
            "update": download,
            "update-newline": download + "\r\n",
            "long": download + "?pad=",
        }[answer]
        if answer == "long":
            text += "x" * (LONG_ANSWER_LENGTH - len(text))
        self.text(200, text)

    def game_page(self, query):
        fields = urllib.parse.parse_qs(query, keep_blank_values=True)
        name = fields.get("svname", [""])[0]
        sid = fields.get("sid", [""])[0]
        load = self.platform.next_game_load()
        now = datetime.datetime.now().strftime("%H:%M:%S.%f")[:-3]
        body = (
            f"<h1>Orvane · {html.escape(name)}</h1>\n"
            f"<p>服务器 {html.escape(sid)}：{html.escape(name)}</p>\n"
            f"<p>载入时间 {now}（第 {load} 次载入）</p>\n"
        )
        self.html(200, page(f"Orvane {name}", body))

    def download(self, name):
        data = self.platform.read_file(name)
        scenario = self.platform.current()
        mode, rate = scenario["download"], scenario["rate"]
        if data is not None and mode not in ("stall", "missing", "html"):
            etag, last_modified = validators(data, scenario["tag"])
            headers = [("ETag", etag), ("Last-Modified", last_modified)]
            if scenario["conditional"] == "honour" and not_modified(self.headers, etag, last_modified):
                self.respond(304, b"", "application/octet-stream", length=False, headers=headers)
                return
        else:
            headers = []
        if mode == "replaced" and data is not None:
            changed = bytearray(data)
            for at in range(len(changed) // 3, len(changed), max(1, len(changed) // 7)):
                changed[at] ^= 0x5A
            data = bytes(changed)
        if mode == "stall":
            self.stall()
        elif data is None or mode == "missing":
            self.text(404, "no such file\n")
        elif mode == "html":
            self.html(200, PORTAL_PAGE)
        elif mode == "short":
            self.respond(200, data, "application/octet-stream", cut=len(data) // 2, rate=rate, headers=headers)
        elif mode == "nolength":
            self.respond(200, data, "application/octet-stream", length=False, rate=rate, headers=headers)
        elif mode == "chunked":
            self.chunked(data, "application/octet-stream", piece=min(4096, max(1, rate // 20)) if rate else 4096,
                         rate=rate)
        else:
            self.respond(200, data, "application/octet-stream", rate=rate, headers=headers)

    def signature(self, name):
        """A signature file in the files folder as it stands; else one made for the file."""
        scenario = self.platform.current()
        mode = scenario["signature"]
        if mode == "drop":
            self.close_connection = True
            return
        if mode == "html":
            self.html(200, PORTAL_PAGE)
            return
        if mode == "error":
            self.text(scenario["error_status"], "service unavailable\n")
            return
        data = self.platform.read_file(name)
        if data is None:
            data = self.platform.read_file(name[:-len(SIGNATURE_SUFFIX)])
            if data is not None:
                data = self.platform.signature_of(data, name[:-len(SIGNATURE_SUFFIX)],
                                                  self.platform.current()["signature"])
        if data is None:
            self.text(404, "no such signature\n")
        elif mode == "cut":
            self.respond(200, data, "application/octet-stream", cut=len(data) // 2)
        else:
            self.respond(200, data, "application/octet-stream")

    def control(self, what, query):
        items = urllib.parse.parse_qsl(query, keep_blank_values=True)
        if what == "scenario":
            try:
                answer = self.platform.change(items)
            except ScenarioError as e:
                self.text(400, f"{e}\n")
                return
            self.respond(200, json.dumps(answer).encode(), "application/json")
        elif what == "log":
            since = dict(items).get("since", "0")
            first = int(since) if since.isdigit() else 0
            lines = "".join(json.dumps(e, ensure_ascii=False) + "\n" for e in self.platform.log_since(first))
            self.respond(200, lines.encode("utf-8"), "application/x-ndjson; charset=utf-8")
        elif what == "tree":
            self.text(200, self.platform.tree)
        else:
            self.text(404, "unknown control\n")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def make_server(platform, host="127.0.0.1", port=DEFAULT_PORT, tls_cert=None, tls_key=None):
    """With `tls_cert` and `tls_key` (PEM files) the server speaks https."""
    if host not in ("127.0.0.1", "localhost"):
        raise ValueError("the simulator listens on loopback only")
    handler = type("BoundHandler", (Handler,), {"platform": platform})
    server = Server((host, port), handler)
    server.tls = bool(tls_cert)
    if tls_cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(tls_cert, tls_key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    return server


# --- command line ----------------------------------------------------------------------


def scenario_items(texts):
    for text in texts:
        key, sep, value = text.partition("=")
        if not sep:
            raise ScenarioError(f"scenario item {text!r} is not key=value")
        yield key, value


def add_server_options(parser):
    parser.add_argument("--port", type=int, default=DEFAULT_PORT)
    parser.add_argument("--base-path", default=DEFAULT_BASE, help="path of the login page (default %(default)s)")
    parser.add_argument("--log", help="request log file (JSON lines), emptied at start")
    parser.add_argument("--files", help="folder of files served under " + DOWNLOAD_PREFIX)
    parser.add_argument("--tls-cert", help="serve https with this certificate (PEM); needs --tls-key")
    parser.add_argument("--tls-key", help="the certificate's private key (PEM)")
    parser.add_argument("--sign-key", help="minisign secret key without a password: the signatures of the "
                        "downloads are made with it")
    parser.add_argument("--tree", default="", help="answered on /_sim/tree: names the run (build tree) "
                        "this simulator serves, so a readiness check knows it is its own")
    parser.add_argument("--scenario", action="append", default=[], metavar="KEY=VALUE",
                        help="initial scenario: " + "; ".join(f"{k}: {'|'.join(v)}" for k, v in SCENARIO_CHOICES.items())
                        + "; error_status: 400-599; file: a name in --files; frames: 0-16")


def server_arguments(args):
    out = ["--port", str(args.port), "--base-path", args.base_path]
    for name in ("log", "files", "tls_cert", "tls_key", "sign_key", "tree"):
        if getattr(args, name):
            value = getattr(args, name)
            out += [f"--{name.replace('_', '-')}", value if name == "tree" else os.path.abspath(value)]
    for item in args.scenario:
        out += ["--scenario", item]
    return out


def answers(port, timeout=1.0, tls=False, tree=None):
    """True when a simulator answers on the port; given `tree`, only when it is the
    simulator of that tree (another build tree's run may hold the port)."""
    # Our own daemon on loopback: its certificate is the one we gave it.
    context = ssl._create_unverified_context() if tls else None
    scheme = "https" if tls else "http"
    what = "scenario" if tree is None else "tree"
    try:
        with urllib.request.urlopen(f"{scheme}://127.0.0.1:{port}{CONTROL_PREFIX}{what}", timeout=timeout,
                                    context=context) as r:
            body = r.read()
            return r.status == 200 and (tree is None or body.decode("utf-8", "replace") == tree)
    except OSError:
        return False


def our_process(pid):
    """True when `pid` runs this script (a stale pid file may name another process)."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return os.path.basename(__file__).encode() in f.read()
    except OSError:
        return False


def stop(pidfile):
    try:
        with open(pidfile) as f:
            pid = int(f.read().strip())
    except (OSError, ValueError):
        return
    if our_process(pid):
        os.kill(pid, signal.SIGTERM)
        for _ in range(50):
            if not our_process(pid):
                break
            time.sleep(0.1)
    try:
        os.remove(pidfile)
    except OSError:
        pass


def start(args):
    stop(args.pidfile)
    args.tree = args.tree or os.path.abspath(args.pidfile)
    tls = bool(args.tls_cert)
    if answers(args.port, tls=tls):  # another simulator (another build tree's run?) has the port
        print(f"platform-sim: 127.0.0.1:{args.port} is already served by another simulator", file=sys.stderr)
        return 1
    out_path = os.path.splitext(os.path.abspath(args.pidfile))[0] + ".out"
    with open(out_path, "w") as out:
        # A daemon of its own session that inherits no pipe of the caller (CTest
        # waits for every holder of its output pipe).
        process = subprocess.Popen(
            [sys.executable, os.path.abspath(__file__), "serve"] + server_arguments(args),
            stdin=subprocess.DEVNULL, stdout=out, stderr=out, start_new_session=True, close_fds=True)
    with open(args.pidfile, "w") as f:
        f.write(f"{process.pid}\n")
    for _ in range(100):
        if process.poll() is not None:
            break
        if answers(args.port, tls=tls, tree=args.tree):
            scheme = "https" if tls else "http"
            print(f"platform simulator on {scheme}://127.0.0.1:{args.port}{args.base_path} (pid {process.pid})")
            return 0
        time.sleep(0.1)
    with open(out_path) as f:
        sys.stderr.write(f.read())
    print(f"platform-sim: no answer on 127.0.0.1:{args.port}", file=sys.stderr)
    stop(args.pidfile)
    return 1


def main(argv=None):
    parser = argparse.ArgumentParser(description="Local stand-in for the Halvex platform")
    commands = parser.add_subparsers(dest="command", required=True)
    serve_parser = commands.add_parser("serve", help="run in the foreground")
    add_server_options(serve_parser)
    start_parser = commands.add_parser("start", help="run as a daemon")
    add_server_options(start_parser)
    start_parser.add_argument("--pidfile", required=True)
    stop_parser = commands.add_parser("stop", help="end the daemon")
    stop_parser.add_argument("--pidfile", required=True)
    args = parser.parse_args(argv)

    if args.command == "stop":
        stop(args.pidfile)
        return 0
    try:
        scenario = parse_scenario(scenario_items(args.scenario))
        if not args.base_path.startswith("/") or not args.base_path.endswith("/"):
            raise ScenarioError("--base-path must start and end with /")
        if bool(args.tls_cert) != bool(args.tls_key):
            raise ScenarioError("--tls-cert and --tls-key go together")
    except ScenarioError as e:
        parser.error(str(e))
    if args.command == "start":
        return start(args)

    platform = Platform(args.base_path, args.files, args.log, scenario, args.tree, args.sign_key)
    server = make_server(platform, port=args.port, tls_cert=args.tls_cert, tls_key=args.tls_key)
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    print(f"platform simulator on http://127.0.0.1:{args.port}{args.base_path}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
