"""Tests of the stand-in's user-data request /box/login/getUserInfoByUid: it answers only a
login parameter whose access value the service can read back (the client's scrambling with the
settings' mask) and whose token a login page issued for that uid."""

import base64
import json
import unittest
from urllib.parse import quote

from standin_fixture import StandInTestCase
import main_road_data  # noqa: E402

MASK = 0x5A
SETTINGS = {"port": 0, "param_scramble_mask": MASK}


def scramble(text, mask=MASK):
    """The client's ScrambleParam: UTF-8, every byte but letters and digits as %XX, XOR, Base64."""
    encoded = quote(text.encode("utf-8"), safe="").replace("-", "%2D").replace(".", "%2E") \
        .replace("_", "%5F").replace("~", "%7E")
    return base64.b64encode(bytes(b ^ mask for b in encoded.encode("ascii"))).decode("ascii")


class UserInfoTest(StandInTestCase):
    SETTINGS = SETTINGS

    def post(self, body):
        resp, data = self.request("POST", "/box/login/getUserInfoByUid", body=body.encode("latin-1"),
                                  headers={"Content-Type": "application/x-www-form-urlencoded"})
        return resp.status, data

    def login_param(self, uid, token, mask=MASK):
        return "uid=%s&access=%s" % (uid, scramble("uid=%s&token=%s" % (uid, token), mask))

    def test_valid_login_param_gets_the_players_record_in_utf8(self):
        token = main_road_data.issue_token("10001")
        status, body = self.post(self.login_param("10001", token))
        self.assertEqual(status, 200, body)
        record = json.loads(body.decode("utf-8"))
        self.assertEqual(record["uid"], "10001")
        self.assertEqual(record["username"], "逍遥玩家")
        self.assertIn("逍遥玩家".encode("utf-8"), body)  # raw UTF-8, not \u escapes
        for member in ("bbs_url", "cdk_url", "game_url", "box_page", "jifen_url", "kefu_url",
                       "msg_num", "msg_url", "news", "pay_url", "user_jifen", "user_level",
                       "index_url", "account", "questions", "itype"):
            self.assertIn(member, record)
        self.assertTrue(record["box_page"].startswith("http://127.0.0.1:%d/" % self.port))
        self.assertTrue(all("title" in n and "link" in n for n in record["news"]))

    def test_refused_login_params(self):
        token = main_road_data.issue_token("10002")
        other = main_road_data.issue_token("10003")
        cases = {
            "token of another uid": self.login_param("10002", other),
            "unknown token": self.login_param("10002", "feedface"),
            "empty token": self.login_param("10002", ""),
            "other mask": self.login_param("10002", token, mask=0x3C),
            "uid differs from access": "uid=10003&access=" + scramble("uid=10002&token=" + token),
            "not base64": "uid=10002&access=%%%not-base64",
            "access missing": "uid=10002",
            "nothing": "",
        }
        for name, body in cases.items():
            with self.subTest(name):
                status, reply = self.post(body)
                self.assertEqual(status, 403, reply)
                with self.assertRaises(ValueError):
                    json.loads(reply.decode("utf-8"))  # the client must not take it as a record
        # The right parameter still works after all that.
        self.assertEqual(self.post(self.login_param("10002", token))[0], 200)

    def test_avatar_number_needs_the_login_param_and_a_number_the_skins_have(self):
        token = main_road_data.issue_token("10002")
        param = self.login_param("10002", token)
        for body, status, taken in (("itype=5&" + param, 200, 1), ("itype=20&" + param, 200, 1),
                                    ("itype=21&" + param, 400, 0), ("itype=&" + param, 400, 0),
                                    ("itype=5&" + self.login_param("10002", "feedface"), 403, 0)):
            with self.subTest(body=body):
                resp, data = self.request("POST", "/box/login/updateItype", body=body.encode("latin-1"),
                                          headers={"Content-Type": "application/x-www-form-urlencoded"})
                self.assertEqual(resp.status, status)
                self.assertEqual(json.loads(data.decode("utf-8"))["status"], taken)


if __name__ == "__main__":
    unittest.main()
