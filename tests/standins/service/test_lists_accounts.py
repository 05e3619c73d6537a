"""Tests of the stand-in's list and account routes (routes/lists_accounts.py): the game and
server lists in the shapes the client reads, and the account check and entering a game, which
answer status 1 only for an account parameter that decodes, carries the right password digest
and is signed with the settings' sign key, and refuse everything else with a reason."""

import base64
import hashlib
import json
import unittest
from urllib.parse import quote

from standin_fixture import StandInTestCase

MASK = 0x5A
KEY = "IhKtJ0RlgLKOmxgJT"
SETTINGS = {"port": 0, "param_scramble_mask": MASK, "account_sign_key": KEY}


def scramble(text, mask=MASK):
    """The client's ScrambleParam: UTF-8, every byte but letters and digits as %XX, XOR, Base64."""
    encoded = quote(text.encode("utf-8"), safe="").replace("-", "%2D").replace(".", "%2E") \
        .replace("_", "%5F").replace("~", "%7E")
    return base64.b64encode(bytes(b ^ mask for b in encoded.encode("ascii"))).decode("ascii")


def md5(raw):
    return hashlib.md5(raw).hexdigest()


def account_param(user, password, key=KEY, mask=MASK, sign=None, digest=None):
    """The client's MakeAccountParam: hashes over the code-page (GBK) bytes."""
    digest = digest if digest is not None else md5(password.encode("gbk"))
    if sign is None:
        sign = md5(user.encode("gbk") + digest.encode("ascii") + key.encode("ascii"))
    return scramble("username=%s&password=%s&sign=%s" % (user, digest, sign), mask)


class ListsAccountsTest(StandInTestCase):
    SETTINGS = SETTINGS

    def get(self, target):
        resp, data = self.request("GET", target)
        return resp.status, resp.getheader("Content-Type", ""), data

    def get_json(self, target):
        status, ctype, data = self.get(target)
        self.assertEqual(status, 200, data)
        self.assertIn("application/json", ctype)
        return json.loads(data.decode("utf-8")), data

    def test_game_list_has_the_clients_shape_in_utf8(self):
        for prefix in ("", "/standin/scope/py-lists"):
            reply, raw = self.get_json(prefix + "/box/login/getGameList")
            self.assertIsInstance(reply["defaultId"], int)
            self.assertIn(reply["defaultId"], [int(g["gid"]) for g in reply["gamelist"]])
            for game in reply["gamelist"]:
                self.assertIsInstance(game["gid"], str)
                self.assertIsInstance(game["gname"], str)
            self.assertIn("烈焰传奇".encode("utf-8"), raw)

    def test_server_lists_ordinary_new_and_unknown(self):
        cases = [
            ("gid=1001", "2", ["1", "2", "3"]),
            ("gid=1001&isnew=1", "2", ["2"]),
            ("gid=1003", "5", ["5", "6"]),
            ("gid=9999", "", []),
            ("gid=..%5C..%5Cx", "", []),
            ("", "", []),
        ]
        for query, default, numbers in cases:
            with self.subTest(query):
                reply, _ = self.get_json("/box/login/getServerList?" + query)
                self.assertIsInstance(reply["defaultservernumber"], str)
                self.assertEqual(reply["defaultservernumber"], default)
                self.assertEqual([s["server_number"] for s in reply["serverlist"]], numbers)
                self.assertTrue(all(isinstance(s["server_name"], str) for s in reply["serverlist"]))

    def check(self, param, path="/box/login/isvalidateuser?userpram="):
        reply, _ = self.get_json(path + param)
        return reply["status"], reply["msg"]

    def test_account_check_accepts_signed_known_accounts(self):
        for user, password in (("alt01", "alt01pass"), ("小号甲", "jia123"), ("逍遥玩家", "123456"),
                               ("test", "test")):
            with self.subTest(user):
                self.assertEqual(self.check(account_param(user, password)), (1, "验证成功"))

    def test_account_check_refusals(self):
        good = account_param("alt01", "alt01pass")
        cases = {
            "wrong password": (account_param("alt01", "nope"), "账号或密码错误"),
            "unknown user": (account_param("nobody", "alt01pass"), "账号或密码错误"),
            "plain password instead of its digest": (
                account_param("alt01", "alt01pass", digest="alt01pass"), "账号或密码错误"),
            "other sign key": (account_param("alt01", "alt01pass", key="X" * 17), "签名错误"),
            "sign of another user": (account_param(
                "alt02", "alt02pass", sign=md5(b"alt01" + md5(b"alt01pass").encode() + KEY.encode())), "签名错误"),
            "other mask": (account_param("alt01", "alt01pass", mask=0x3C), "参数错误"),
            "not base64": ("%%%not-base64", "参数错误"),
            "missing": ("", "参数错误"),
            "sign cut off": (scramble("username=alt01&password=" + md5(b"alt01pass")), "参数错误"),
            "base64 put through percent-encoding": (quote(good, safe=""), None),
        }
        for name, (param, msg) in cases.items():
            with self.subTest(name):
                status, reason = self.check(param)
                if msg is None:
                    # Only when the Base64 text held "+", "/" or "=" does the encoding change it.
                    if quote(good, safe="") != good:
                        self.assertEqual(status, 0)
                    continue
                self.assertEqual(status, 0)
                self.assertEqual(reason, msg)
        self.assertEqual(self.check(good)[0], 1)

    def test_user_name_with_separators_is_read_from_the_right(self):
        # The name is not encoded inside the text: "&password=" in it must not cut it short.
        param = account_param("a&password=b", "x")
        self.assertEqual(self.check(param), (0, "账号或密码错误"))

    def test_entering_a_game_checks_account_and_game(self):
        good = account_param("alt01", "alt01pass")
        cases = [
            ("/box/game/play/1001/2/true?playpram=" + good, 1, "验证成功"),
            ("/standin/scope/py-play/box/game/play/1001/2/true?playpram=" + good, 1, "验证成功"),
            ("/box/game/play/1001/9/true?playpram=" + good, 0, "游戏或服务器不存在"),
            ("/box/game/play/4242/1/true?playpram=" + good, 0, "游戏或服务器不存在"),
            ("/box/game/play/1001/2/true?playpram=" + account_param("alt01", "no"), 0, "账号或密码错误"),
            ("/box/game/play/1001/2/false?playpram=" + good, 0, "游戏或服务器不存在"),
        ]
        for target, status, msg in cases:
            with self.subTest(target):
                reply, _ = self.get_json(target)
                self.assertEqual((reply["status"], reply["msg"]), (status, msg))

    def test_game_page_of_an_account(self):
        good = account_param("小号甲", "jia123")
        tab = ("/box/game/play/1002/7/true?playpram=%s&gname=%s&gid=1002&sname=%s&sid=7&username=%s"
               % (good, quote("龙城霸业".encode()), quote("火爆7服".encode()), quote("小号甲".encode())))
        status, ctype, data = self.get(tab)
        self.assertEqual(status, 200)
        self.assertIn("text/html", ctype)
        text = data.decode("utf-8")
        self.assertIn("龙城霸业", text)
        self.assertIn("小号：小号甲", text)
        status, _, _ = self.get(tab.replace(good, account_param("小号甲", "bad")))
        self.assertEqual(status, 403)


if __name__ == "__main__":
    unittest.main()
