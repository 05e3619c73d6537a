"""Tests of the stand-in's shortcut and first-login routes: the icon address and icon file of a
game, the server-opening page's address (URL-encoded, as the client decodes it) and the page."""

import json
import os
import struct
import sys
import unittest
from urllib.parse import quote, unquote, urlsplit

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from standin_fixture import StandInTestCase  # noqa: E402


class ShortcutPagesTest(StandInTestCase):
    def get(self, path):
        resp, body = self.request("GET", path)
        return resp.status, body

    def get_json(self, path):
        status, body = self.get(path)
        self.assertEqual(status, 200)
        return json.loads(body.decode("utf-8"))

    def test_icon_address_names_an_icon_file_of_the_game(self):
        reply = self.get_json("/box/login/geticobygid?gid=1001")
        path = urlsplit(reply["ico"]).path
        self.assertEqual(path, "/box/icon/1001.ico")
        status, icon = self.get(path)
        self.assertEqual(status, 200)
        reserved, kind, count = struct.unpack("<HHH", icon[:6])
        self.assertEqual((reserved, kind, count), (0, 1, 1))
        width, height, _, _, _, bits, size, offset = struct.unpack("<BBBBHHII", icon[6:22])
        self.assertEqual((width, height, bits), (16, 16, 32))
        self.assertEqual(offset + size, len(icon))

    def test_unknown_game_has_no_icon(self):
        for gid in ("9999", "", "..%2F1001"):
            self.assertEqual(self.get_json("/box/login/geticobygid?gid=" + gid), {"ico": ""})
        self.assertEqual(self.get("/box/icon/9999.ico")[0], 404)
        self.assertEqual(self.get("/box/icon/1001")[0], 404)

    def test_kaifu_address_decodes_once_into_the_page_of_the_game(self):
        reply = self.get_json("/box/welcome/getKaifuUrl?gid=1003")
        self.assertEqual(reply["status"], 1)
        page_url = unquote(reply["data"])
        parts = urlsplit(page_url)
        self.assertEqual(parts.path, "/box/welcome/kaifu")
        self.assertIn("gname=" + quote("仙侠奇缘 & 问道".encode("utf-8"), safe=""), parts.query)
        status, body = self.get(parts.path + "?" + parts.query + "&username=" + quote("张三"))
        self.assertEqual(status, 200)
        text = body.decode("utf-8")
        self.assertIn("仙侠奇缘 &amp; 问道 新服开启", text)
        self.assertIn("青云 5服", text)
        self.assertIn("玩家：张三", text)

    def test_kaifu_address_of_an_unknown_game_has_status_zero(self):
        self.assertEqual(self.get_json("/box/welcome/getKaifuUrl?gid=4242"), {"status": 0, "data": ""})
        self.assertEqual(self.get("/box/welcome/kaifu?gid=4242")[0], 404)


if __name__ == "__main__":
    unittest.main()
