"""Tests of the service stand-in's framework and its HTTP edge-case routes."""

import http.client
import json
import os
import socket
import sys
import time
import unittest

from standin_fixture import StandInTestCase
import server  # noqa: E402


class StandInTest(StandInTestCase):
    def setUp(self):
        self.reset()

    def fault(self, **fault):
        resp, _ = self.request("POST", "/__fault", json.dumps(fault))
        self.assertEqual(resp.status, 200)

    def test_Server_BindsLoopbackOnly(self):
        self.assertEqual(self.httpd.server_address[0], "127.0.0.1")

    def test_Echo_ReturnsRawBodyQueryAndHeaders(self):
        body = b"a=1+2&b=%2B&c=\x00\xff"
        resp, data = self.request("POST", "/echo/t1?x=a+b%20c", body, {"X-Test": "yes"})
        self.assertEqual(resp.status, 200)
        echo = json.loads(data)
        self.assertEqual(echo["method"], "POST")
        self.assertEqual(echo["path"], "/echo/t1")
        self.assertEqual(echo["query"], "x=a+b%20c")
        self.assertEqual(echo["headers"]["X-Test"], "yes")
        self.assertEqual(echo["body"].encode("latin-1"), body)
        resp, data = self.request("POST", "/echo-body/t1", body)
        self.assertEqual(data, body)

    def test_Log_RecordsEachRequestWithRawBodyAndFilters(self):
        _, seq = self.request("GET", "/__log/seq")
        self.request("POST", "/echo/log1?k=v", b"p=1+1&bin=\xfe")
        self.request("GET", "/echo/log2")
        _, data = self.request("GET", "/__log?prefix=/echo/log&since=" + seq.decode())
        entries = json.loads(data)
        self.assertEqual([e["path"] for e in entries], ["/echo/log1", "/echo/log2"])
        self.assertEqual(entries[0]["query"], "k=v")
        self.assertIsNone(entries[0]["body"])  # not UTF-8
        import base64
        self.assertEqual(base64.b64decode(entries[0]["body_base64"]), b"p=1+1&bin=\xfe")
        _, count = self.request("GET", "/__log/count?path=/echo/log2")
        self.assertEqual(count, b"1")
        with open(self.log_file.name, encoding="utf-8") as f:
            lines = [json.loads(line) for line in f]
        self.assertIn("/echo/log1", [e["path"] for e in lines])
        _, count = self.request("GET", "/__log/count?prefix=/__")
        self.assertEqual(count, b"0")

    def test_Form_KeepsPlusAsPlus(self):
        req = server.Request("POST", "/x?q=a+b%2Bc", [], b"k=x+y%2Bz&e=", None, {})
        self.assertEqual(req.form(), {"k": "x+y+z", "e": ""})
        self.assertEqual(req.form_raw(), {"k": "x+y%2Bz", "e": ""})
        self.assertEqual(req.query(), {"q": "a+b+c"})

    def test_Status_WithAndWithoutBody(self):
        cases = [("/status/404", 404, b"status 404"), ("/status/404?empty=1", 404, b""),
                 ("/status/500/x?body=oops", 500, b"oops"), ("/status/200", 200, b"status 200")]
        for path, code, body in cases:
            with self.subTest(path=path):
                resp, data = self.request("GET", path)
                self.assertEqual((resp.status, data), (code, body))

    def test_Download_WithAndWithoutLength(self):
        resp, data = self.request("GET", "/download/a.bin?size=1000")
        self.assertEqual(resp.getheader("Content-Length"), "1000")
        self.assertEqual(data, server_pattern(1000))
        resp, data = self.request("GET", "/download/b.bin?size=1000&length=0")
        self.assertIsNone(resp.getheader("Content-Length"))
        self.assertEqual(data, server_pattern(1000))

    def test_Truncated_ClosesBeforeAnnouncedLength(self):
        conn = self.connect(timeout=5)
        conn.request("GET", "/download-truncated/t?size=1000&sent=300")
        resp = conn.getresponse()
        self.assertEqual(resp.getheader("Content-Length"), "1000")
        with self.assertRaises(http.client.IncompleteRead) as ctx:
            resp.read()
        self.assertEqual(len(ctx.exception.partial), 300)
        conn.close()

    def test_Paced_SendsChunksOverTime(self):
        start = time.monotonic()
        _, data = self.request("GET", "/paced/p?size=3000&chunks=3&ms=300")
        self.assertGreaterEqual(time.monotonic() - start, 0.55)
        self.assertEqual(data, server_pattern(3000))

    def test_Slow_WaitsBeforeHeaders(self):
        conn = self.connect(timeout=0.5)
        try:
            conn.request("GET", "/slow/s?ms=1500")
            with self.assertRaises(socket.timeout):
                conn.getresponse()
        finally:
            conn.close()

    def test_Faults_PerPath(self):
        self.fault(path="/echo/f-status", mode="status", status=503, body="down")
        resp, data = self.request("GET", "/echo/f-status")
        self.assertEqual((resp.status, data), (503, b"down"))
        resp, _ = self.request("GET", "/echo/other")
        self.assertEqual(resp.status, 200)

        self.fault(path="/echo/f-bad", mode="malformed")
        _, data = self.request("GET", "/echo/f-bad")
        with self.assertRaises(ValueError):
            json.loads(data)

        self.fault(path="/download/f-nolen", mode="no_length")
        resp, data = self.request("GET", "/download/f-nolen?size=500")
        self.assertIsNone(resp.getheader("Content-Length"))
        self.assertEqual(data, server_pattern(500))

        self.fault(path="/download/f-cut", mode="truncated", bytes=10)
        conn = self.connect(timeout=5)
        conn.request("GET", "/download/f-cut?size=500")
        with self.assertRaises(http.client.IncompleteRead):
            conn.getresponse().read()
        conn.close()

        self.fault(path="/echo/f-delay", mode="delay", seconds=0.6)
        start = time.monotonic()
        resp, _ = self.request("GET", "/echo/f-delay")
        self.assertEqual(resp.status, 200)
        self.assertGreaterEqual(time.monotonic() - start, 0.55)

        self.fault(path="/echo/f-reset", mode="reset")
        with self.assertRaises((ConnectionError, http.client.HTTPException)):
            self.request("GET", "/echo/f-reset")

    def test_Fault_EndlessSendsTheReplyThenFillUntilTheClientHangsUp(self):
        self.fault(path="/echo-body/f-endless", mode="endless", fill="ab", chunk=1000)
        conn = self.connect(timeout=5)
        conn.request("POST", "/echo-body/f-endless", body=b"{}")
        resp = conn.getresponse()
        self.assertIsNone(resp.getheader("Content-Length"))
        data = resp.read(300000)
        self.assertEqual(len(data), 300000)
        self.assertTrue(data.startswith(b"{}abab"))
        conn.close()

        self.fault(path="/echo/f-endless-len", mode="endless", length=10 ** 12, ms=50)
        conn = self.connect(timeout=5)
        conn.request("GET", "/echo/f-endless-len")
        resp = conn.getresponse()
        self.assertEqual(resp.getheader("Content-Length"), str(10 ** 12))
        conn.close()

        # Bounded by its own time even when nobody hangs up.
        self.fault(path="/echo-body/f-endless-end", mode="endless", seconds=0.3, ms=100)
        start = time.monotonic()
        _, data = self.request("POST", "/echo-body/f-endless-end", b"x")
        self.assertLess(time.monotonic() - start, 3)
        self.assertTrue(data.startswith(b"x "))

    def test_Faults_CountAndPrefixAndReset(self):
        self.fault(path="/echo/c*", mode="status", status=500, count=1)
        self.assertEqual(self.request("GET", "/echo/c1")[0].status, 500)
        self.assertEqual(self.request("GET", "/echo/c2")[0].status, 200)
        self.fault(path="/echo/r", mode="status", status=502)
        self.request("POST", "/__reset")
        self.assertEqual(self.request("GET", "/echo/r")[0].status, 200)

    def test_Fault_RejectsUnknownMode(self):
        resp, _ = self.request("POST", "/__fault", json.dumps({"path": "/x", "mode": "boom"}))
        self.assertEqual(resp.status, 400)
        resp, _ = self.request("POST", "/__fault", b"not json")
        self.assertEqual(resp.status, 400)

    def test_UnknownRoute_Is404AndBrokenRouteIs500(self):
        self.assertEqual(self.request("GET", "/no/such/route")[0].status, 404)
        self.app.route("/test-broken", lambda req: 1 / 0)
        stderr = sys.stderr
        sys.stderr = open(os.devnull, "w")
        try:
            self.assertEqual(self.request("GET", "/test-broken")[0].status, 500)
        finally:
            sys.stderr.close()
            sys.stderr = stderr

    def test_Blackhole_ConnectionNeverCompletes(self):
        resp, data = self.request("POST", "/__blackhole")
        port = json.loads(data)["port"]
        self.assertEqual(json.loads(self.request("POST", "/__blackhole")[1])["port"], port)
        probe = socket.socket()
        probe.settimeout(0.5)
        try:
            with self.assertRaises(socket.timeout):
                probe.connect(("127.0.0.1", port))
        finally:
            probe.close()

    def test_KeepAlive_ServesSeveralRequestsOnOneConnection(self):
        conn = self.connect(timeout=5)
        for i in range(3):
            conn.request("POST", "/echo-body/k", body=b"n%d" % i)
            self.assertEqual(conn.getresponse().read(), b"n%d" % i)
        conn.close()


def server_pattern(size):
    return bytes(i % 251 for i in range(size))


if __name__ == "__main__":
    unittest.main(verbosity=1)
