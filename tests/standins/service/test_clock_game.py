"""Tests of the stand-in's game address for an alarm clock, /box/login/getGameUrl: a known game
and server get status 1 with the game page; anything else gets status 0 and an empty url."""

import http.client
import json
import os
import sys
import tempfile
import threading
import unittest
from urllib.parse import parse_qs, urlsplit

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "standins", "service"))

import server  # noqa: E402


class ClockGameUrlTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.log_file = tempfile.NamedTemporaryFile(suffix=".jsonl", delete=False)
        cls.log_file.close()
        cls.app = server.make_app({"port": 0}, cls.log_file.name)
        server.Handler.app = cls.app
        cls.httpd = server.Server(("127.0.0.1", 0), server.Handler)
        cls.port = cls.httpd.server_address[1]
        cls.thread = threading.Thread(target=cls.httpd.serve_forever, daemon=True)
        cls.thread.start()

    @classmethod
    def tearDownClass(cls):
        cls.httpd.shutdown()
        cls.httpd.server_close()
        os.unlink(cls.log_file.name)

    def get(self, query):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        conn.request("GET", "/box/login/getGameUrl" + query)
        resp = conn.getresponse()
        body = resp.read()
        conn.close()
        return resp.status, json.loads(body.decode("utf-8"))

    def test_known_game_and_server_get_the_game_page(self):
        status, reply = self.get("?gid=1003&sid=5")
        self.assertEqual(status, 200)
        self.assertEqual(reply["status"], 1)
        url = urlsplit(reply["url"])
        self.assertEqual(url.netloc, "127.0.0.1:%d" % self.port)
        self.assertEqual(url.path, "/game/play/1003/5/")
        q = parse_qs(url.query)
        self.assertEqual(q["gname"], ["仙侠奇缘 & 问道"])
        self.assertEqual(q["sname"], ["青云 5服"])
        self.assertEqual((q["gid"], q["sid"]), (["1003"], ["5"]))
        self.assertNotIn("username", q, "the client appends the player's name")

    def test_refusals_carry_status_0_and_no_url(self):
        for query in ["?gid=9999&sid=1", "?gid=1001&sid=42", "?gid=1001", "?sid=1", "",
                      "?gid=1001%26sid%3D1&sid=1"]:
            with self.subTest(query=query):
                status, reply = self.get(query)
                self.assertEqual(status, 200)
                self.assertEqual(reply["status"], 0)
                self.assertEqual(reply["url"], "")
                self.assertTrue(reply["msg"])


if __name__ == "__main__":
    unittest.main()
