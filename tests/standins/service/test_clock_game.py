"""Tests of the stand-in's game address for an alarm clock, /box/login/getGameUrl: a known game
and server get status 1 with the game page; anything else gets status 0 and an empty url."""

import json
import unittest
from urllib.parse import parse_qs, urlsplit

from standin_fixture import StandInTestCase


class ClockGameUrlTest(StandInTestCase):
    def get(self, query):
        resp, body = self.request("GET", "/box/login/getGameUrl" + query)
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
