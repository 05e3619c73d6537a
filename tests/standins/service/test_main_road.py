"""Tests of the service stand-in's main-road routes: the login hand-over, the partner pages of
the login pop-up, the game hall's game URLs, the game pages, geturlbygid and checkversion."""

import html
import json
import re
import unittest
from urllib.parse import quote, unquote, urlencode

from standin_fixture import StandInTestCase
import main_road_data  # noqa: E402

SETTINGS = {"port": 0, "partner_domain_qq": "xui.ptlogin2.qq.com",
            "partner_domain_weibo": "passport.weibo.cn"}


def query_value(url, key):
    """The client's reading of one query value: the text after the first "key=" up to the next
    "&", URL-decoded as UTF-8 when it holds a "%"."""
    start = url.find(key + "=")
    if start < 0:
        return ""
    start += len(key) + 1
    end = url.find("&", start)
    raw = url[start:] if end < 0 else url[start:end]
    return unquote(raw, encoding="utf-8", errors="strict") if "%" in raw else raw


def tab_key(url):
    gname, sname, user = (query_value(url, k) for k in ("gname", "sname", "username"))
    return gname if not sname else "%s-%s-%s" % (gname, sname, user)


def script_navigation(page):
    """The address a page's script assigns to window.location, or None."""
    m = re.search(r'window\.location = ("(?:[^"\\]|\\.)*")', page)
    return json.loads(m.group(1)) if m else None


def element(page, element_id):
    m = re.search(r'<(\w+)[^>]*\bid="%s"[^>]*>' % re.escape(element_id), page)
    return m.group(0) if m else None


def attribute(tag, name):
    m = re.search(r'\b%s="([^"]*)"' % name, tag)
    return m.group(1).replace("&amp;", "&") if m else None


class MainRoadTest(StandInTestCase):
    SETTINGS = SETTINGS

    def setUp(self):
        self.reset()

    def get_page(self, target, headers=None, status=200):
        resp, data = self.request("GET", target, headers=headers)
        self.assertEqual(resp.status, status, target)
        self.assertEqual(resp.getheader("Content-Type"), "text/html; charset=utf-8")
        return resp, data.decode("utf-8")

    def post_login(self, username, password, auto=0, change_user=0, status=200):
        """Posts the login form as a browser does (UTF-8, "+" for blanks)."""
        body = urlencode({"changeuser": change_user, "auto": auto, "username": username,
                          "password": password})
        resp, data = self.request("POST", "/box/login/check", body.encode("ascii"),
                                  {"Content-Type": "application/x-www-form-urlencoded"})
        self.assertEqual(resp.status, status)
        self.assertEqual(resp.getheader("Content-Type"), "text/html; charset=utf-8")
        return resp, data.decode("utf-8")

    def assertHandover(self, url, uid):
        # The client takes uid and token as the raw text between "uid="/"token=" and "&".
        self.assertTrue(url.startswith(self.base + "/"), url)
        self.assertEqual(query_value(url, "uid"), uid)
        token = query_value(url, "token")
        self.assertTrue(token)
        self.assertEqual(main_road_data.token_owner(token), uid)

    # Login ----------------------------------------------------------------------------------

    def test_LoginPage_HasFormAndAutoLoginCallsOnlyOutsideChangeUser(self):
        for target, title, auto in (("/box/login", "Kelvo游戏盒子", True),
                                    ("/box/login?changeuser=1", "切换账号", False)):
            with self.subTest(target=target):
                _, page = self.get_page(target)
                self.assertIn("<title>%s</title>" % title, page)
                for element_id in ("username", "password", "loginbtn"):
                    self.assertIsNotNone(element(page, element_id), element_id)
                self.assertEqual(attribute(element(page, "password"), "type"), "password")
                self.assertIn("window.external.g_FunIsAutoLogin()", page)
                form = element(page, "loginform")
                self.assertEqual(attribute(form, "method"), "post")
                self.assertEqual(attribute(form, "action"), self.base + "/box/login/check")
                self.assertEqual(attribute(element(page, "username"), "name"), "username")
                self.assertEqual(attribute(element(page, "password"), "name"), "password")
                self.assertEqual(attribute(element(page, "loginbtn"), "type"), "submit")
                self.assertEqual(element(page, "autologin") is not None, auto)
                self.assertIn("g_FunSetAutoLogin(autoLogin ? 1 : 0)", page)
                self.assertIn("var CHANGE_USER = %s;" % ("false" if auto else "true"), page)

    def test_Login_RightPasswordEndsOnHandoverUrlWithUidAndToken(self):
        for username, password, uid in (("逍遥玩家", "123456", "10001"), ("test", "test", "10002")):
            with self.subTest(username=username):
                _, seq = self.request("GET", "/__log/seq")
                _, page = self.post_login(username, password)
                target = script_navigation(page)
                _, logged = self.request("GET", "/__log/last?path=/box/login/check&since=" + seq.decode())
                self.assertEqual(json.loads(logged)["query"], "")  # the password is not in the address
                self.assertHandover(target, uid)
                self.assertEqual(attribute(element(page, "handover"), "href"), target)
                # Followed without a client (nothing cancels it), the hand-over page answers.
                self.get_page(target)
        # Logging in without a browser: the same fields in a GET query.
        _, page = self.get_page("/box/login/check?username=%E5%BC%A0%E4%B8%89&password=zhangsan")
        self.assertHandover(script_navigation(page), "10003")

    def test_Login_WrongOrMissingPasswordShowsLoginPageAgainWithoutHandover(self):
        for username, password, message in (("逍遥玩家", "wrong", "账号或密码错误"),
                                            ("", "", "请输入账号和密码"),
                                            ("a b+c", "1", "账号或密码错误"),
                                            ('<b>"x"</b>', "1", "账号或密码错误")):
            with self.subTest(username=username):
                _, page = self.post_login(username, password)
                self.assertIn(message, page)
                self.assertEqual(attribute(element(page, "username"), "value"), html.escape(username).replace("&amp;", "&"))
                self.assertIsNone(script_navigation(page))
                self.assertNotIn("token=", page)
                self.assertNotIn("<b>", page)
                self.assertIsNotNone(element(page, "loginbtn"))

    def test_Login_HandoverWithForeignTokenIsRefused(self):
        self.get_page("/box/login/handover?uid=10001&token=0123", status=403)
        _, page = self.post_login("test", "test")
        token = query_value(script_navigation(page), "token")
        self.get_page("/box/login/handover?uid=10001&token=" + token, status=403)

    def test_Login_ChangeUserCheckKeepsChangeUserPageOnError(self):
        _, page = self.post_login("test", "bad", change_user=1)
        self.assertIn("<title>切换账号</title>", page)
        self.assertIn('name="changeuser" value="1"', page)

    def test_AutoLogin_RemembersPlayerOnlyWhenAskedAndLogsInByCookie(self):
        resp, _ = self.post_login("test", "test", auto=0)
        self.assertIsNone(resp.getheader("Set-Cookie"))
        resp, _ = self.post_login("张三", "zhangsan", auto=1, change_user=1)
        self.assertIsNone(resp.getheader("Set-Cookie"))
        resp, _ = self.post_login("张三", "zhangsan", auto=1)
        cookie = resp.getheader("Set-Cookie").split(";")[0]
        self.assertTrue(cookie.startswith("kelvo_autologin="))
        _, page = self.get_page("/box/login", headers={"Cookie": cookie})
        self.assertIn('var REMEMBERED = %s;' % json.dumps("张三"), page)
        _, page = self.get_page("/box/login/auto", headers={"Cookie": cookie})
        self.assertHandover(script_navigation(page), "10003")
        # Without the cookie, or in change-user mode, nobody is remembered.
        _, page = self.get_page("/box/login/auto")
        self.assertIsNone(script_navigation(page))
        _, page = self.get_page("/box/login?changeuser=1", headers={"Cookie": cookie})
        self.assertIn('var REMEMBERED = "";', page)

    # Partner login --------------------------------------------------------------------------

    def test_PartnerLinks_OpenNewWindowsOnProviderUrlsThatEndInHandover(self):
        _, page = self.get_page("/box/login")
        self.assertIn("function openPartner(url) { window.open(url); }", page)
        for link_id, var, marker, domain, uid in (
                ("qqlogin", "QQ_URL", "tencent", "xui.ptlogin2.qq.com", "20001"),
                ("weibologin", "WEIBO_URL", "sina", "passport.weibo.cn", "20002")):
            with self.subTest(link=link_id):
                link = element(page, link_id)
                url = attribute(link, "href")
                self.assertEqual(attribute(link, "target"), "_blank")
                self.assertEqual(attribute(link, "onclick"), "openPartner(%s); return false;" % var)
                self.assertIn("var %s = %s;" % (var, json.dumps(url)), page)
                # The login window opens the pop-up for "tencent"/"sina"; the pop-up shows itself
                # for the deployment's domain text.
                self.assertIn(marker, url)
                self.assertIn(domain, url)
                _, provider = self.get_page(url)
                self.assertIsNotNone(element(provider, "account"))
                self.assertIsNotNone(element(provider, "authorize"))
                confirm = re.search(r'window\.location = ("[^"]*")', provider)
                confirm_url = json.loads(confirm.group(1)) + "?account=12345"
                self.assertIn(marker, confirm_url)
                self.assertIn(domain, confirm_url)
                _, done = self.get_page(confirm_url)
                self.assertHandover(script_navigation(done), uid)

    def test_PartnerPages_UnknownProviderOrStepIsNotFound(self):
        for target in ("/partner/google/x.com/authorize", "/partner/tencent", "/partner/sina/d/other"):
            with self.subTest(target=target):
                self.get_page(target, status=404)

    # Hall and games -------------------------------------------------------------------------

    def hall_links(self, target):
        _, page = self.get_page(target)
        links = re.findall(r'<a id="play-[^"]*" href="([^"]*)" target="_blank">', page)
        return page, [link.replace("&amp;", "&") for link in links]

    def test_Hall_GameLinksOpenNewWindowsWithUtf8EncodedNamesInUrl(self):
        record = main_road_data.user_record("10001", self.base)
        for target in (record["box_page"], record["game_url"]):
            with self.subTest(target=target):
                page, links = self.hall_links(target)
                self.assertTrue(links)
                for url in links:
                    gid, sid = query_value(url, "gid"), query_value(url, "sid")
                    game = main_road_data.find_game(gid)
                    server_ = main_road_data.find_server(game, sid)
                    self.assertIsNotNone(server_, url)
                    self.assertEqual(query_value(url, "gname"), game["gname"])
                    self.assertEqual(query_value(url, "sname"), server_["sname"])
                    self.assertEqual(query_value(url, "username"), "逍遥玩家")
                    self.assertEqual(tab_key(url), "%s-%s-逍遥玩家" % (game["gname"], server_["sname"]))
                    self.assertTrue(url.isascii())
                    self.get_page(url)
        # A name with "&" and a blank survives being cut at "&".
        _, links = self.hall_links(record["game_url"])
        self.assertIn("仙侠奇缘 & 问道-青云 5服-逍遥玩家", [tab_key(u) for u in links])

    def test_Hall_QuickStartOpensWindowAndButtonsCallExternalFunctions(self):
        page, _ = self.hall_links("/box/hall?uid=10002")
        quick = re.search(r'var QUICK_URL = ("[^"]*");', page)
        self.assertEqual(tab_key(json.loads(quick.group(1))), "烈焰传奇-双线1区-test")
        self.assertIn("window.open(QUICK_URL)", page)
        for call in ("g_FunJumpToGameCenter()", "g_FunClockTip(", "g_FunJumpToIE(SITE_URL)"):
            self.assertIn("window.external." + call, page)

    def test_GamePage_MergedServerMovesToAnotherServerOfTheSameGame(self):
        start = main_road_data.game_url(self.base, "1001", "3", "逍遥玩家")
        _, page = self.get_page(start)
        moved = script_navigation(page)
        self.assertEqual(query_value(moved, "gid"), "1001")
        self.assertEqual(query_value(moved, "sid"), "1")
        self.assertIn("-", tab_key(moved))
        self.assertNotEqual(tab_key(moved), tab_key(start))
        self.assertEqual(tab_key(moved), "烈焰传奇-双线1区-逍遥玩家")
        _, page = self.get_page(moved)
        self.assertIsNone(script_navigation(page))  # an ordinary server stays

    def test_GamePage_ServerLinksStayInTheSameGameAndWindow(self):
        _, page = self.get_page(main_road_data.game_url(self.base, "1002", "1", "test"))
        tag = element(page, "server-1002-7")
        self.assertIsNone(attribute(tag, "target"))
        self.assertEqual(tab_key(attribute(tag, "href")), "龙城霸业-火爆7服-test")

    def test_GamePage_UnknownGameOrServerIsNotFound(self):
        self.get_page("/game/play/9999/1/?gid=9999&sid=1", status=404)
        self.get_page("/game/play/1001/42/?gid=1001&sid=42", status=404)

    def test_GetUrlByGid_AnswersWebAndForumUrlsOrEmptyTexts(self):
        for gid, empty in (("1001", False), ("9999", True), ("", True)):
            with self.subTest(gid=gid):
                resp, data = self.request("GET", "/box/login/geturlbygid?gid=" + gid)
                self.assertEqual(resp.getheader("Content-Type"), "application/json; charset=utf-8")
                reply = json.loads(data.decode("utf-8"))
                self.assertEqual(sorted(reply), ["bbs_url", "web_url"])
                if empty:
                    self.assertEqual(reply, {"web_url": "", "bbs_url": ""})
                else:
                    self.get_page(reply["web_url"])
                    self.get_page(reply["bbs_url"])

    # Version check --------------------------------------------------------------------------

    def check_version(self, body):
        resp, data = self.request("POST", "/box/update/checkversion", body,
                                  {"Content-Type": "application/x-www-form-urlencoded"})
        self.assertEqual(resp.status, 200)
        return json.loads(data.decode("utf-8"))

    def test_CheckVersion_OffersUpdateOnlyToOlderVersions(self):
        reply = self.check_version(b"version=1.0.0.0")
        self.assertEqual(sorted(reply), ["NeedUpdate", "NewVersion", "NewVersionDownloadUrl", "UpdateLog"])
        self.assertIs(reply["NeedUpdate"], False)
        resp, _ = self.request("POST", "/standin/update", json.dumps(
            {"NewVersion": "1.2.0.0", "UpdateLog": "修复问题", "file": "Kelvo游戏盒子 安装包 1.2.0.0.exe"}))
        self.assertEqual(resp.status, 200)
        for body, need in ((b"version=1.0.1.8", True), (b"version=1.2.0.0", False), (b"version=1.10", False),
                           (b"version=", False), (b"", False), (b"version=abc", False)):
            with self.subTest(body=body):
                self.assertIs(self.check_version(body)["NeedUpdate"], need)
        reply = self.check_version(b"version=1.0")
        self.assertEqual(reply["NewVersion"], "1.2.0.0")
        self.assertEqual(reply["UpdateLog"], "修复问题")
        url = reply["NewVersionDownloadUrl"]
        head, _, name = url.rpartition("/")
        self.assertEqual(name, "Kelvo游戏盒子 安装包 1.2.0.0.exe")
        # The client requests the last part percent-encoded as UTF-8.
        resp, data = self.request("GET", head + "/" + quote(name.encode("utf-8"), safe=""))
        self.assertEqual(resp.status, 200)
        self.assertTrue(data)
        self.request("POST", "/__reset")
        self.assertIs(self.check_version(b"version=1.0.1.8")["NeedUpdate"], False)

    def test_CheckVersion_IsPostOnlyAndControlRejectsBadOffers(self):
        resp, _ = self.request("GET", "/box/update/checkversion?version=1.0")
        self.assertEqual(resp.status, 404)
        for body in ('{"NewVersion": 2}', '{"file": "a/b.exe"}', "[1]"):
            with self.subTest(body=body):
                resp, _ = self.request("POST", "/standin/update", body)
                self.assertEqual(resp.status, 400)

    def test_UpdateOffer_ForOneVersionWithItsPayloadAndStatus(self):
        resp, _ = self.request("POST", "/standin/update", json.dumps(
            {"NewVersion": "9.0.0.0", "file": "..\\..\\canary.exe", "status": 404, "for_version": "0.9.0.7"}))
        self.assertEqual(resp.status, 200)
        try:
            # Other clients still meet the common offer.
            self.assertEqual(self.check_version(b"version=0.9.0.8")["NewVersion"], "1.0.0.0")
            reply = self.check_version(b"version=0.9.0.7")
            self.assertIs(reply["NeedUpdate"], True)
            self.assertTrue(reply["NewVersionDownloadUrl"].endswith("/..\\..\\canary.exe"))
            head, _, _ = reply["NewVersionDownloadUrl"].rpartition("/")
            resp, _ = self.request("GET", head + "/x.exe")
            self.assertEqual(resp.status, 404)
            for status in (204, 302):
                self.request("POST", "/standin/update", json.dumps(
                    {"NewVersion": "9.0.0.%d" % status, "status": status, "for_version": "0.9.0.7"}))
                head, _, name = self.check_version(b"version=0.9.0.7")["NewVersionDownloadUrl"].rpartition("/")
                resp, data = self.request("GET", head + "/" + quote(name.encode("utf-8"), safe=""))
                self.assertEqual(resp.status, status)
                self.assertEqual(data, b"")
            resp, _ = self.request("POST", "/standin/update", json.dumps({"payload": "../x"}))
            self.assertEqual(resp.status, 400)
            self.request("POST", "/standin/update", json.dumps({"for_version": "0.9.0.7", "clear": True}))
            self.assertEqual(self.check_version(b"version=0.9.0.7")["NewVersion"], "1.0.0.0")
        finally:
            self.request("POST", "/__reset")

    def test_SignPage_SignsInAndOffersAGameInANewWindow(self):
        _, page = self.get_page("/box/welcome/sign")
        self.assertIn("每日签到", page)
        self.assertIn('target="_blank"', page)
        self.assertIn("/box/welcome/sign?done=1", page)
        self.assertIn("签到成功", self.get_page("/box/welcome/sign?done=1")[1])

    def test_GiftPage_EchoesItsGameAndServer(self):
        _, page = self.get_page("/box/cdk?gid=1001&sid=2&sname=%E4%B8%80%E5%8C%BA")
        self.assertIn("烈焰传奇", page)
        self.assertIn("2 一区", page)
        self.assertIn('target="_blank"', page)
        _, page = self.get_page("/box/cdk?gid=&sid=&sname=")
        self.assertIn("未知游戏", page)

    def test_RegistrationPage_ReportsTheAccountThroughThePageFunctions(self):
        _, page = self.get_page("/box/login/box_reg")
        for text in ('id="reguser"', 'id="regpassword"', "g_FunRegSuccess(user, password)", "g_FunCloseRegWnd()"):
            self.assertIn(text, page)

    # User record pages ----------------------------------------------------------------------

    def test_UserRecord_HasEveryMemberAndItsAddressesAnswer(self):
        record = main_road_data.user_record("10001", self.base)
        self.assertEqual(sorted(record), sorted([
            "bbs_url", "cdk_url", "game_url", "box_page", "jifen_url", "kefu_url", "msg_num",
            "msg_url", "news", "pay_url", "uid", "user_jifen", "user_level", "username",
            "index_url", "account", "questions", "itype"]))
        self.assertIsInstance(record["msg_num"], int)
        urls = [v for v in record.values() if isinstance(v, str) and v.startswith("http://")]
        urls += [n["link"] for n in record["news"]]
        self.assertEqual(len(urls), 14)
        for url in urls:
            with self.subTest(url=url):
                _, page = self.get_page(url)
                self.assertIn("<h1>", page)
        self.assertIsNone(main_road_data.user_record("nobody", self.base))
        self.get_page("/pay?uid=10001&gid=1001&sid=1")

    def test_Routes_AreLoggedAndTakeFaults(self):
        _, seq = self.request("GET", "/__log/seq")
        self.request("GET", "/box/login?changeuser=1")
        resp, data = self.request("GET", "/__log?path=/box/login&since=" + seq.decode())
        entries = json.loads(data)
        self.assertEqual([e["query"] for e in entries], ["changeuser=1"])
        self.request("POST", "/__fault", json.dumps({"path": "/box/login/geturlbygid", "mode": "status",
                                                     "status": 502, "count": 1}))
        resp, _ = self.request("GET", "/box/login/geturlbygid?gid=1001")
        self.assertEqual(resp.status, 502)
        resp, _ = self.request("GET", "/box/login/geturlbygid?gid=1001")
        self.assertEqual(resp.status, 200)


if __name__ == "__main__":
    unittest.main()
