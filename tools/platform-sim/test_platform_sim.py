"""Tests of the platform simulator: pages, version answers, downloads, control, log.

Run with `python3 -m unittest -v test_platform_sim` in this folder. With
ORVANE_PLATFORM_URL and ORVANE_PLATFORM_LOG set (CTest does), the simulator that
the "platform" fixture started is checked as well.
"""

import datetime
import email.utils
import http.client
import json
import os
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import platform_sim  # noqa: E402

BASE = platform_sim.DEFAULT_BASE
VERSION_TARGET = BASE + "/getClientVersion.php?p=vexom&g=qvrz&v=1.0.1.0"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def server_name_in(url):
    """The server name as the launcher frame takes it from a game URL."""
    decoded = urllib.parse.unquote(url, encoding="utf-8")
    i = decoded.find("svname")
    return "" if i < 0 else decoded[i + 7:].split("/")[0]


class Running(unittest.TestCase):
    """One simulator on a free loopback port per test."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.files = os.path.join(self.dir.name, "files")
        os.mkdir(self.files)
        self.log_path = os.path.join(self.dir.name, "log", "requests.log")
        self.platform = platform_sim.Platform(BASE, self.files, self.log_path)
        self.server = platform_sim.make_server(self.platform, port=0)
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, args=(0.05,), daemon=True)
        self.thread.start()

    def tearDown(self):
        self.server.shutdown()
        self.server.server_close()
        self.dir.cleanup()

    def get(self, target):
        """(status, headers, body bytes); a short body comes back as far as it came."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        try:
            connection.request("GET", target)
            response = connection.getresponse()
            try:
                body = response.read()
            except http.client.IncompleteRead as e:
                body = e.partial
            return response.status, response.headers, body
        finally:
            connection.close()

    def control(self, query):
        status, _, body = self.get("/_sim/scenario?" + query)
        return status, body

    def set_scenario(self, query):
        status, body = self.control(query)
        self.assertEqual(status, 200, body)


class Pages(Running):
    def test_login_page_links_every_server_to_a_game_url_with_its_name(self):
        status, headers, body = self.get(BASE)
        self.assertEqual(status, 200)
        self.assertIn("charset=utf-8", headers["Content-Type"])
        page = body.decode("utf-8")
        for sid, name in platform_sim.SERVERS:
            with self.subTest(name=name):
                start = page.index(f'id="server{sid}" href="') + len(f'id="server{sid}" href="')
                url = page[start:page.index('"', start)].replace("&amp;", "&")
                self.assertIn("play_gamecode", url)
                self.assertNotIn(" ", url)
                self.assertIn("svname=" + urllib.parse.quote(name, safe=""), url)
                self.assertEqual(server_name_in(url), name)
                self.assertIn(f">{name}</a>", page)
        self.assertIn(" ", platform_sim.SERVERS[1][1])  # a name with a blank is among them
        self.assertNotIn("standin:", page)

    def test_login_page_logs_in_with_a_persistent_site_cookie_that_the_log_shows_coming_back(self):
        headers = self.get(BASE)[1]
        cookie = headers["Set-Cookie"]
        self.assertTrue(cookie.startswith(platform_sim.LOGIN_COOKIE + ";"), cookie)
        self.assertIn("Path=/", cookie)
        expires = email.utils.parsedate_to_datetime(cookie.split("Expires=")[1].split(";")[0])
        self.assertGreater(expires, datetime.datetime.now(datetime.timezone.utc))
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        connection.request("GET", platform_sim.game_url("", 1, "1区"), headers={"Cookie": platform_sim.LOGIN_COOKIE})
        connection.getresponse().read()
        connection.close()
        with open(self.log_path, encoding="utf-8") as f:
            self.assertEqual([json.loads(line)["cookie"] for line in f], [None, platform_sim.LOGIN_COOKIE])

    def test_login_page_carries_the_stand_in_script_asked_for(self):
        self.set_scenario("login=follow&frames=3")
        page = self.get(BASE)[2].decode("utf-8")
        self.assertIn("<!-- standin: follow server1 -->", page)
        self.assertIn("<!-- standin: frames 3 -->", page)

    def test_game_page_shows_the_server_and_each_load(self):
        url = platform_sim.game_url("", 2, "2区 晨曦")
        first = self.get(url)[2].decode("utf-8")
        second = self.get(url)[2].decode("utf-8")
        self.assertIn("2区 晨曦", first)
        self.assertIn("第 1 次载入", first)
        self.assertIn("第 2 次载入", second)

    def test_unknown_paths_are_404(self):
        for target in ["/nothing", BASE + "x", "/client/download/"]:
            with self.subTest(target=target):
                self.assertEqual(self.get(target)[0], 404)


class VersionCheck(Running):
    def test_answer_per_scenario(self):
        download = f"http://127.0.0.1:{self.port}/client/download/sample.bin"
        cases = [
            ("", 200, b"-1"),
            ("version=fivedigit", 200, b"10203"),
            ("version=update", 200, download.encode()),
            ("version=update-newline", 200, download.encode() + b"\r\n"),
            ("version=update&file=Orvane.exe", 200, download.replace("sample.bin", "Orvane.exe").encode()),
            ("version=error", 500, None),
            ("version=error&error_status=404", 404, None),
        ]
        for query, status, body in cases:
            with self.subTest(query=query):
                self.set_scenario("reset=1&" + query)
                got = self.get(VERSION_TARGET)
                self.assertEqual(got[0], status)
                if body is not None:
                    self.assertEqual(got[2], body)
                    self.assertEqual(got[1]["Content-Length"], str(len(body)))

    def test_a_client_of_the_latest_release_or_newer_is_told_there_is_none(self):
        download = f"http://127.0.0.1:{self.port}/client/download/next.exe".encode()
        self.set_scenario("version=update&file=next.exe&latest=1.0.2.0")
        cases = [("1.0.1.0", download), ("1.0.1.99", download), ("1.0.2.0", b"-1"), ("1.0.10.0", b"-1"),
                 ("1.1", b"-1"), ("None VerSion Supprot", download), ("", download)]
        for version, body in cases:
            with self.subTest(version=version):
                target = VERSION_TARGET.replace("v=1.0.1.0", "v=" + urllib.parse.quote(version))
                self.assertEqual(self.get(target)[2], body)
        self.set_scenario("latest=")
        self.assertEqual(self.get(VERSION_TARGET.replace("1.0.1.0", "1.0.2.0"))[2], download)
        for bad in ["1.0.x", "1..0", "1.0.2.0.1", " 1"]:
            with self.subTest(bad=bad):
                self.assertEqual(self.control("latest=" + urllib.parse.quote(bad))[0], 400)

    def test_long_answer_is_a_download_address_well_over_1024_bytes(self):
        self.set_scenario("version=long")
        status, _, body = self.get(VERSION_TARGET)
        self.assertEqual(status, 200)
        self.assertEqual(len(body), platform_sim.LONG_ANSWER_LENGTH)
        self.assertTrue(body.startswith(f"http://127.0.0.1:{self.port}/client/download/sample.bin?pad=".encode()))

    def test_dropped_check_gets_no_answer(self):
        self.set_scenario("version=drop")
        with self.assertRaises((http.client.RemoteDisconnected, ConnectionError)):
            self.get(VERSION_TARGET)

    def test_stalled_check_and_download_hold_the_connection_without_an_answer(self):
        for change, target in (("version=stall", VERSION_TARGET), ("download=stall", "/client/download/sample.bin")):
            with self.subTest(change=change):
                self.set_scenario(change)
                with socket.create_connection(("127.0.0.1", self.port), timeout=5) as s:
                    s.sendall(f"GET {target} HTTP/1.1\r\nHost: x\r\n\r\n".encode())
                    s.settimeout(1.5)
                    with self.assertRaises(socket.timeout):
                        s.recv(1)
                # Closed by the client, the held connection lets the handler go.
                entry = self.platform.log_since(0)[-1]
                self.assertEqual((entry["target"], entry["status"]), (target, 0))

    def test_only_the_doubled_slash_reaches_the_check(self):
        self.assertEqual(self.get(BASE + "getClientVersion.php?p=vexom&g=qvrz&v=1.0.1.0")[0], 404)

    def test_unescaped_blanks_in_the_request_line_are_answered_and_logged_as_sent(self):
        target = BASE + "/getClientVersion.php?p=vexom&g=qvrz&v=None VerSion Supprot"
        with socket.create_connection(("127.0.0.1", self.port), timeout=5) as s:
            s.sendall(f"GET {target} HTTP/1.1\r\nHost: x\r\n\r\n".encode())
            answer = b""
            while chunk := s.recv(4096):
                answer += chunk
        self.assertTrue(answer.startswith(b"HTTP/1.0 200"), answer)
        self.assertTrue(answer.endswith(b"\r\n\r\n-1"), answer)
        entry = self.platform.log_since(0)[-1]
        self.assertEqual((entry["target"], entry["kind"]), (target, "version"))


class Downloads(Running):
    def test_download_modes(self):
        sample = platform_sim.sample_bytes()
        half = len(sample) // 2
        cases = [  # mode, status, Content-Length header, body
            ("full", 200, str(len(sample)), sample),
            ("short", 200, str(len(sample)), sample[:half]),
            ("nolength", 200, None, sample),
            ("chunked", 200, None, sample),
            ("missing", 404, "13", b"no such file\n"),
            ("html", 200, str(len(platform_sim.PORTAL_PAGE)), platform_sim.PORTAL_PAGE.encode()),
        ]
        for mode, status, length, body in cases:
            with self.subTest(mode=mode):
                self.set_scenario("download=" + mode)
                got = self.get("/client/download/sample.bin")
                self.assertEqual((got[0], got[1]["Content-Length"], got[2]), (status, length, body))

    def test_a_replaced_download_keeps_its_length_and_validators_but_not_its_bytes(self):
        sample = platform_sim.sample_bytes()
        genuine = self.get("/client/download/sample.bin")
        self.set_scenario("download=replaced")
        replaced = self.get("/client/download/sample.bin")
        self.assertEqual(replaced[0], 200)
        self.assertEqual(len(replaced[2]), len(sample))
        self.assertNotEqual(replaced[2], sample)
        self.assertEqual(replaced[1]["ETag"], genuine[1]["ETag"])

    def conditional(self, headers):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        try:
            connection.request("GET", "/client/download/sample.bin", headers=headers)
            response = connection.getresponse()
            return response.status, response.headers, response.read()
        finally:
            connection.close()

    def test_validators_follow_the_bytes_and_the_tag_and_answer_conditional_requests(self):
        _, first, _ = self.get("/client/download/sample.bin")
        etag, modified = first["ETag"], first["Last-Modified"]
        self.assertRegex(etag, r'^"[0-9a-f]{16}"$')
        self.assertEqual(email.utils.parsedate_to_datetime(modified).tzinfo, datetime.timezone.utc)
        self.assertEqual(self.get("/client/download/sample.bin")[1]["ETag"], etag)
        older = email.utils.formatdate(email.utils.parsedate_to_datetime(modified).timestamp() - 60, usegmt=True)
        cases = [  # request headers, status
            ({"If-None-Match": etag}, 304),
            ({"If-None-Match": '"0000000000000000", ' + etag}, 304),
            ({"If-None-Match": '"0000000000000000"'}, 200),
            ({"If-Modified-Since": modified}, 304),
            ({"If-Modified-Since": older}, 200),
            ({"If-Modified-Since": "not a date"}, 200),
            # If-None-Match decides when both are sent.
            ({"If-None-Match": '"0000000000000000"', "If-Modified-Since": modified}, 200),
            ({}, 200),
        ]
        for headers, status in cases:
            with self.subTest(headers=headers):
                got = self.conditional(headers)
                self.assertEqual(got[0], status)
                self.assertEqual(got[2], b"" if status == 304 else platform_sim.sample_bytes())
                self.assertEqual(got[1]["ETag"], etag)
        logged = self.platform.log_since(0)[-1]
        self.assertEqual((logged["if_none_match"], logged["if_modified_since"]), (None, None))
        # A new tag: the same bytes under new validators, so the old ones no longer match.
        self.set_scenario("tag=moved")
        self.assertNotEqual(self.get("/client/download/sample.bin")[1]["ETag"], etag)
        self.assertEqual(self.conditional({"If-None-Match": etag})[0], 200)
        # A server that ignores conditions sends the file whatever they say.
        self.set_scenario("tag=&conditional=ignore")
        self.assertEqual(self.conditional({"If-None-Match": etag})[0], 200)

    def test_a_rate_spreads_the_same_body_over_the_time_it_asks_for(self):
        # At 10000 bytes a second a piece of 500 bytes goes every twentieth of a
        # second: the last piece of a body leaves no sooner than its start says.
        sample = platform_sim.sample_bytes()
        rate, piece = 10000, 500
        for mode, body in [("full", sample), ("short", sample[:len(sample) // 2]), ("nolength", sample),
                           ("chunked", sample)]:
            with self.subTest(mode=mode):
                self.set_scenario(f"download={mode}&rate={rate}")
                started = time.monotonic()
                got = self.get("/client/download/sample.bin")
                elapsed = time.monotonic() - started
                self.assertEqual((got[0], got[2]), (200, body))
                self.assertGreaterEqual(elapsed, (len(body) - piece) / rate)
        self.set_scenario("rate=0")
        self.assertEqual(self.get("/client/download/sample.bin")[2], sample)

    def test_files_come_from_the_files_folder_by_plain_name_only(self):
        with open(os.path.join(self.files, "Orvane.exe"), "wb") as f:
            f.write(b"MZ new client")
        with open(os.path.join(self.dir.name, "secret.txt"), "wb") as f:
            f.write(b"outside")
        self.assertEqual(self.get("/client/download/Orvane.exe")[2], b"MZ new client")
        for target in ["/client/download/..%2Fsecret.txt", "/client/download/../secret.txt",
                       "/client/download/%2Fetc%2Fpasswd", "/client/download/absent.exe"]:
            with self.subTest(target=target):
                self.assertEqual(self.get(target)[0], 404)

    def test_a_file_given_by_the_control_must_be_a_plain_name(self):
        for value in ["../secret.txt", "/etc/passwd", "a/b", "..", ""]:
            with self.subTest(value=value):
                status, _ = self.control("file=" + urllib.parse.quote(value, safe=""))
                self.assertEqual(status, 400)
        self.assertEqual(self.platform.current()["file"], "sample.bin")


class Signatures(Running):
    """The signature beside each download, checked with minisign itself."""

    def setUp(self):
        super().setUp()
        self.key = os.path.join(self.dir.name, "sim.key")
        self.pub = os.path.join(self.dir.name, "sim.pub")
        subprocess.run(["minisign", "-G", "-W", "-p", self.pub, "-s", self.key], check=True,
                       stdin=subprocess.DEVNULL, capture_output=True)
        self.platform.sign_key = self.key

    def verifies(self, name, signature):
        """True when minisign takes `signature` for the served file `name` and the simulator's key."""
        data = self.get("/client/download/" + name)[2]
        path = os.path.join(self.dir.name, "checked")
        with open(path, "wb") as f:
            f.write(data)
        with open(path + ".minisig", "wb") as f:
            f.write(signature)
        return subprocess.run(["minisign", "-V", "-p", self.pub, "-m", path], stdin=subprocess.DEVNULL,
                              capture_output=True).returncode == 0

    def test_signature_per_scenario(self):
        with open(os.path.join(self.files, "Orvane.exe"), "wb") as f:
            f.write(b"MZ new client")
        cases = [  # scenario, status, verifies with the simulator's key
            ("key", 200, True),
            ("missing", 404, False),
            ("other", 200, False),
            ("otherfile", 200, False),
        ]
        for name in ["Orvane.exe", "sample.bin"]:
            for mode, status, valid in cases:
                with self.subTest(name=name, mode=mode):
                    self.set_scenario("signature=" + mode)
                    got = self.get(f"/client/download/{name}.minisig")
                    self.assertEqual(got[0], status)
                    if status == 200:
                        self.assertTrue(got[2].startswith(b"untrusted comment:"), got[2])
                        self.assertEqual(self.verifies(name, got[2]), valid)
        self.assertEqual([e["kind"] for e in self.platform.log_since(0) if e["target"].endswith(".minisig")][:1],
                         ["signature"])
        self.set_scenario("signature=drop")
        with self.assertRaises((http.client.RemoteDisconnected, ConnectionError)):
            self.get("/client/download/sample.bin.minisig")

    def test_signatures_a_network_can_spoil(self):
        self.set_scenario("signature=key")
        whole = self.get("/client/download/sample.bin.minisig")[2]
        cases = [  # scenario, status, body (None: checked below)
            ("signature=html", 200, platform_sim.PORTAL_PAGE.encode()),
            ("signature=error&error_status=503", 503, b"service unavailable\n"),
            ("signature=cut", 200, None),
        ]
        for query, status, body in cases:
            with self.subTest(query=query):
                self.set_scenario("reset=1&" + query)
                got = self.get("/client/download/sample.bin.minisig")
                self.assertEqual(got[0], status)
                if body is not None:
                    self.assertEqual(got[2], body)
                else:
                    # The length of the whole signature is announced, half of it comes.
                    self.assertEqual(int(got[1]["Content-Length"]), len(whole))
                    self.assertLess(len(got[2]), len(whole))
                    self.assertTrue(whole.startswith(got[2][:20]))

    def test_a_signature_file_in_the_files_folder_is_served_as_it_stands(self):
        with open(os.path.join(self.files, "Orvane.exe"), "wb") as f:
            f.write(b"MZ new client")
        with open(os.path.join(self.files, "Orvane.exe.minisig"), "wb") as f:
            f.write(b"forged")
        self.assertEqual(self.get("/client/download/Orvane.exe.minisig")[2], b"forged")

    def test_without_a_key_or_a_file_there_is_no_signature(self):
        self.assertEqual(self.get("/client/download/absent.exe.minisig")[0], 404)
        self.platform.sign_key = None
        self.assertEqual(self.get("/client/download/sample.bin.minisig")[0], 404)


class Control(Running):
    def test_bad_changes_are_refused_and_change_nothing(self):
        for query in ["version=maybe", "download=", "colour=red", "error_status=200", "frames=99", "rate=-1",
                      "rate=fast", "tag=a%20b", "tag=" + "x" * 41, "conditional=maybe",
                      "version=update&login=nope"]:
            with self.subTest(query=query):
                status, body = self.control(query)
                self.assertEqual(status, 400)
                self.assertTrue(body)
        self.assertEqual(self.platform.current(), platform_sim.SCENARIO_DEFAULTS)

    def test_reset_returns_to_the_starting_scenario(self):
        self.set_scenario("version=update&download=short")
        status, body = self.control("reset=1")
        self.assertEqual((status, json.loads(body)), (200, platform_sim.SCENARIO_DEFAULTS))

    def test_every_request_but_control_is_logged_in_the_file_and_the_endpoint(self):
        self.get(BASE)
        self.set_scenario("version=fivedigit")
        self.get(VERSION_TARGET)
        with open(self.log_path, encoding="utf-8") as f:
            lines = [json.loads(line) for line in f]
        self.assertEqual([(e["kind"], e["target"], e["status"]) for e in lines],
                         [("login", BASE, 200), ("version", VERSION_TARGET, 200)])
        self.assertEqual(lines[1]["scenario"]["version"], "fivedigit")
        self.assertEqual(lines[1]["sent"], 5)
        status, _, body = self.get("/_sim/log?since=1")
        self.assertEqual(status, 200)
        self.assertEqual([json.loads(line) for line in body.decode().splitlines()], lines[1:])

    def test_only_loopback(self):
        with self.assertRaises(ValueError):
            platform_sim.make_server(self.platform, host="0.0.0.0", port=0)


class Daemon(unittest.TestCase):
    """The start and stop commands the CTest fixture uses."""

    def run_sim(self, *args):
        return subprocess.run([sys.executable, platform_sim.__file__, *args],
                              capture_output=True, text=True, timeout=60)

    def test_start_answers_and_stop_ends_it(self):
        with tempfile.TemporaryDirectory() as d:
            pidfile, log, port = os.path.join(d, "sim.pid"), os.path.join(d, "requests.log"), free_port()
            started = self.run_sim("start", "--pidfile", pidfile, "--port", str(port), "--log", log,
                                   "--scenario", "version=update")
            self.assertEqual(started.returncode, 0, started.stderr)
            with open(pidfile) as f:
                pid = int(f.read())
            self.assertTrue(platform_sim.our_process(pid))
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
            connection.request("GET", VERSION_TARGET)
            self.assertTrue(connection.getresponse().read().startswith(b"http://127.0.0.1:"))
            connection.close()
            self.assertEqual(self.run_sim("stop", "--pidfile", pidfile).returncode, 0)
            self.assertFalse(platform_sim.our_process(pid))
            self.assertFalse(os.path.exists(pidfile))
            with open(log) as f:
                self.assertEqual(json.loads(f.readline())["kind"], "version")

    def test_start_refuses_a_port_another_simulator_serves(self):
        server = platform_sim.make_server(platform_sim.Platform(), port=0)
        threading.Thread(target=server.serve_forever, args=(0.05,), daemon=True).start()
        try:
            with tempfile.TemporaryDirectory() as d:
                pidfile = os.path.join(d, "sim.pid")
                result = self.run_sim("start", "--pidfile", pidfile, "--port", str(server.server_address[1]))
                self.assertEqual(result.returncode, 1)
                self.assertIn("already served", result.stderr)
                self.assertFalse(os.path.exists(pidfile))
        finally:
            server.shutdown()
            server.server_close()

    def test_readiness_asks_for_the_tree_of_the_run(self):
        server = platform_sim.make_server(platform_sim.Platform(tree="/work/one/build"), port=0)
        threading.Thread(target=server.serve_forever, args=(0.05,), daemon=True).start()
        port = server.server_address[1]
        try:
            cases = [(None, True), ("/work/one/build", True), ("/work/two/build", False),
                     ("/work/one/build/", False), ("", False)]
            for tree, answered in cases:
                with self.subTest(tree=tree):
                    self.assertEqual(platform_sim.answers(port, tree=tree), answered)
        finally:
            server.shutdown()
            server.server_close()
        self.assertFalse(platform_sim.answers(port, tree="/work/one/build"))

    def test_started_daemon_answers_with_its_pid_files_path_as_its_tree(self):
        with tempfile.TemporaryDirectory() as d:
            pidfile, port = os.path.join(d, "sim.pid"), free_port()
            started = self.run_sim("start", "--pidfile", pidfile, "--port", str(port))
            try:
                self.assertEqual(started.returncode, 0, started.stderr)
                self.assertTrue(platform_sim.answers(port, tree=os.path.abspath(pidfile)))
                self.assertFalse(platform_sim.answers(port, tree=os.path.join(d, "other.pid")))
            finally:
                self.run_sim("stop", "--pidfile", pidfile)

    def test_stop_leaves_a_process_that_is_not_the_simulator(self):
        with tempfile.TemporaryDirectory() as d:
            pidfile = os.path.join(d, "sim.pid")
            with open(pidfile, "w") as f:
                f.write(f"{os.getpid()}\n")  # a stale file naming this test process
            self.assertEqual(self.run_sim("stop", "--pidfile", pidfile).returncode, 0)
            self.assertFalse(os.path.exists(pidfile))

    def test_tls_daemon_serves_https_and_points_downloads_at_https(self):
        with tempfile.TemporaryDirectory() as d:
            cert, key = os.path.join(d, "cert.pem"), os.path.join(d, "key.pem")
            subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                            "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                            "-keyout", key, "-out", cert], check=True, capture_output=True)
            pidfile, port = os.path.join(d, "sim.pid"), free_port()
            started = self.run_sim("start", "--pidfile", pidfile, "--port", str(port), "--tls-cert", cert,
                                   "--tls-key", key, "--scenario", "version=update")
            self.assertEqual(started.returncode, 0, started.stderr)
            try:
                context = ssl.create_default_context(cafile=cert)
                connection = http.client.HTTPSConnection("127.0.0.1", port, timeout=5, context=context)
                connection.request("GET", VERSION_TARGET)
                self.assertTrue(connection.getresponse().read().startswith(b"https://127.0.0.1:"))
                connection.close()
            finally:
                self.run_sim("stop", "--pidfile", pidfile)

    def test_bad_scenario_on_the_command_line_is_refused(self):
        with tempfile.TemporaryDirectory() as d:
            result = self.run_sim("start", "--pidfile", os.path.join(d, "p"), "--port", str(free_port()),
                                  "--scenario", "version=maybe")
            self.assertEqual(result.returncode, 2)
            self.assertIn("version must be one of", result.stderr)


@unittest.skipUnless(os.environ.get("ORVANE_PLATFORM_URL"), "no fixture simulator")
class FixtureSimulator(unittest.TestCase):
    """The simulator the CTest fixture started for the client's compiled address."""

    def test_login_page_answers_and_is_logged(self):
        url = urllib.parse.urlsplit(os.environ["ORVANE_PLATFORM_URL"])
        marker = f"{url.path}?fixture-check={time.time_ns()}"
        connection = http.client.HTTPConnection(url.hostname, url.port, timeout=5)
        connection.request("GET", marker)
        response = connection.getresponse()
        self.assertIn("play_gamecode", response.read().decode("utf-8"))
        connection.close()
        with open(os.environ["ORVANE_PLATFORM_LOG"], encoding="utf-8") as f:
            self.assertIn(marker, [json.loads(line)["target"] for line in f])


if __name__ == "__main__":
    unittest.main()
