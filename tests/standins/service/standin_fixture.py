"""One service stand-in per test class, on a free loopback port of this process, for the
stand-in's own tests (no Wine): the class's SETTINGS are the stand-in's settings, its request
log goes to a temporary file removed afterwards. request() accepts a path or a full URL of this
stand-in, as pages and records write them."""

import http.client
import os
import sys
import tempfile
import threading
import unittest
from urllib.parse import urlsplit

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "standins", "service"))

import server  # noqa: E402


class StandInTestCase(unittest.TestCase):
    SETTINGS = {"port": 0}

    @classmethod
    def setUpClass(cls):
        cls.log_file = tempfile.NamedTemporaryFile(suffix=".jsonl", delete=False)
        cls.log_file.close()
        cls.app = server.make_app(dict(cls.SETTINGS), cls.log_file.name)
        server.Handler.app = cls.app
        cls.httpd = server.Server(("127.0.0.1", 0), server.Handler)
        cls.port = cls.httpd.server_address[1]
        cls.base = "http://127.0.0.1:%d" % cls.port
        cls.thread = threading.Thread(target=cls.httpd.serve_forever, daemon=True)
        cls.thread.start()

    @classmethod
    def tearDownClass(cls):
        cls.httpd.shutdown()
        cls.httpd.server_close()
        os.unlink(cls.log_file.name)

    def connect(self, timeout=10):
        return http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)

    def request(self, method, target, body=None, headers=None, timeout=10):
        """The reply and its body; a full URL must name this stand-in."""
        if target.startswith("http://"):
            parts = urlsplit(target)
            self.assertEqual(parts.netloc, "127.0.0.1:%d" % self.port, target)
            target = parts.path + ("?" + parts.query if parts.query else "")
        conn = self.connect(timeout)
        conn.request(method, target, body=body, headers=headers or {})
        resp = conn.getresponse()
        data = resp.read()
        conn.close()
        return resp, data

    def reset(self):
        """Clears the stand-in's log, faults and state, as at its start."""
        self.request("POST", "/__reset")
