"""The main road of the client on the service stand-in: the login page and its hand-over, the
partner (QQ, Weibo) login pages of the login pop-up, the game hall, the game pages, the game
addresses (/box/login/geturlbygid), the version check (/box/update/checkversion) with its
installer download, and the plain pages the user record's addresses point at.

Pages are written for the project's browser stand-in: a few block tags, links, buttons, text
and password inputs, and inline scripts that use only window.location, window.open,
window.external, document.getElementById(id).value and setTimeout. Every address in a page or
reply is absolute, on the host the request was sent to. Players, games and tokens come from
main_road_data. The user-data request itself (/box/login/getUserInfoByUid) is another module's.
"""

import html
import json
import os
import re
import secrets
import threading
import time
from urllib.parse import parse_qs, unquote

import main_road_data as data
from main_road_data import base_url
from server import Response, html_reply, json_reply, text_reply

# Set by POST /standin/update; None means the default offer below. Cleared by /__reset.
# "payload" names a file of the build's test fixtures that the download serves (else a text that
# is no program), "status" the download's HTTP status.
DEFAULT_UPDATE = {
    "NewVersion": "1.0.0.0",
    "UpdateLog": "1. 新增小号多开功能<br>2. 修复已知问题",
    "file": "Kelvo游戏盒子 安装包 1.0.0.0.exe",
    "payload": "",
    "status": 200,
}
_update_lock = threading.Lock()
# "offer": the offer for every client; "targeted": offers for one posted version only, so a test
# program with a version of its own gets its offer while other clients meet the common one.
_update = {"offer": None, "targeted": {}, "ids": {}}

# Remembered logins for the login page's auto-login: cookie value -> uid. In memory only, so a
# restarted stand-in remembers nobody.
AUTO_COOKIE = "kelvo_autologin"
_remembered = {}
_remembered_lock = threading.Lock()

# ---------------------------------------------------------------------------------------------
# Helpers


def esc(text):
    return html.escape(str(text), quote=True)


def js(value):
    """A JScript literal of a Python value; "</" is broken up so it never ends the script."""
    return json.dumps(value).replace("</", "<\\/")


def page(title, body, script="", status=200, headers=None):
    text = ("<!DOCTYPE html>\n<html>\n<head>\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
            "<title>%s</title>\n</head>\n<body>\n%s\n" % (esc(title), body))
    if script:
        text += "<script type=\"text/javascript\">\n%s\n</script>\n" % script
    text += "</body>\n</html>\n"
    return html_reply(text, status=status, headers=headers)


def cookie(req, name):
    for part in (req.header("Cookie", "") or "").split(";"):
        key, _, value = part.strip().partition("=")
        if key == name:
            return value
    return None


def remembered_user(req):
    value = cookie(req, AUTO_COOKIE)
    if not value:
        return None
    with _remembered_lock:
        uid = _remembered.get(value)
    return data.find_user(uid) if uid else None


def handover_page(req, uid, note):
    """The page a login ends on: it navigates by script to the hand-over address, which the
    client cancels; a person without the client can follow the link."""
    target = data.handover_url(base_url(req), uid, data.issue_token(uid))
    body = ("<h2>%s</h2>\n<p>正在进入Kelvo游戏盒子……</p>\n"
            "<p><a id=\"handover\" href=\"%s\">如果没有自动跳转，请点击这里</a></p>"
            % (esc(note), esc(target)))
    script = "setTimeout(function () { window.location = %s; }, 200);" % js(target)
    return page("Kelvo游戏盒子", body, script), target


# ---------------------------------------------------------------------------------------------
# Login


def partner_url(req, partner):
    domain = data.partner_domain(req.settings, partner)
    return "%s/partner/%s/%s/authorize?client_id=kelvo&display=box" % (base_url(req), partner, domain)


def login_page(req, error="", username="", change_user=None):
    base = base_url(req)
    if change_user is None:
        change_user = req.query().get("changeuser") == "1"
    title = "切换账号" if change_user else "Kelvo游戏盒子"
    remembered = None if change_user else remembered_user(req)
    parts = [
        "<h2>%s</h2>" % esc(title),
        "<div><button id=\"minbtn\" onclick=\"minimise()\">最小化</button> "
        "<button id=\"closebtn\" onclick=\"closeWindow()\">关闭</button></div>",
    ]
    if error:
        parts.append("<p id=\"error\">%s</p>" % esc(error))
    # A form posted to the check page, so the password never appears in an address.
    parts += [
        "<form id=\"loginform\" method=\"post\" action=\"%s/box/login/check\" onsubmit=\"return beforeSubmit();\">" % esc(base),
        "<input type=\"hidden\" name=\"changeuser\" value=\"%d\">" % (1 if change_user else 0),
        "<input type=\"hidden\" id=\"autoflag\" name=\"auto\" value=\"0\">",
        "<div>账号：<input type=\"text\" id=\"username\" name=\"username\" value=\"%s\"></div>" % esc(username),
        "<div>密码：<input type=\"password\" id=\"password\" name=\"password\" value=\"\"></div>",
        "<div><button id=\"loginbtn\" type=\"submit\">登 录</button></div>",
        "</form>",
    ]
    if not change_user:
        parts += [
            "<div><button id=\"autologin\" onclick=\"toggleAutoLogin()\">自动登录</button> "
            "<input type=\"text\" id=\"autologinstate\" value=\"未开启\"></div>",
        ]
    parts += [
        "<p>其他方式登录：</p>",
        "<div><a id=\"qqlogin\" href=\"%s\" target=\"_blank\" onclick=\"openPartner(QQ_URL); return false;\">QQ登录</a> "
        "<a id=\"weibologin\" href=\"%s\" target=\"_blank\" onclick=\"openPartner(WEIBO_URL); return false;\">微博登录</a></div>"
        % (esc(partner_url(req, "tencent")), esc(partner_url(req, "sina"))),
        "<p>演示账号：逍遥玩家 / 123456，test / test</p>",
    ]
    script = """var BASE = %(base)s;
var CHANGE_USER = %(change)s;
var QQ_URL = %(qq)s;
var WEIBO_URL = %(weibo)s;
var REMEMBERED = %(remembered)s;
var autoLogin = false;
var autoCancelled = false;
function minimise() { try { window.external.g_FunMin(); } catch (e) {} }
function closeWindow() { try { window.external.g_FunClose(); } catch (e) {} }
function openPartner(url) { window.open(url); }
function beforeSubmit() {
  autoCancelled = true;
  return true;
}
function showAutoLogin() {
  document.getElementById("autoflag").value = autoLogin ? "1" : "0";
  var state = document.getElementById("autologinstate");
  if (state) state.value = autoLogin ? "已开启" : "未开启";
}
function toggleAutoLogin() {
  autoLogin = !autoLogin;
  if (!autoLogin) autoCancelled = true;
  try { window.external.g_FunSetAutoLogin(autoLogin ? 1 : 0); } catch (e) {}
  showAutoLogin();
}
if (!CHANGE_USER) {
  try { autoLogin = window.external.g_FunIsAutoLogin() ? true : false; } catch (e) { autoLogin = false; }
  showAutoLogin();
  if (autoLogin && REMEMBERED != "") {
    document.getElementById("username").value = REMEMBERED;
    setTimeout(function () {
      if (autoLogin && !autoCancelled) window.location = BASE + "/box/login/auto";
    }, 3000);
  }
}""" % {"base": js(base), "change": "true" if change_user else "false",
        "qq": js(partner_url(req, "tencent")), "weibo": js(partner_url(req, "sina")),
        "remembered": js(remembered["username"] if remembered else "")}
    return page(title, "\n".join(parts), script)


def login(req):
    return login_page(req)


def login_check(req):
    # The page posts an ordinary browser form ("+" is a blank there, unlike the client's own
    # requests); a GET with the same fields in the query is kept for tests that log in without
    # a browser.
    text = req.body.decode("utf-8", "replace") if req.method == "POST" else req.query_string
    q = {k: v[-1] for k, v in parse_qs(text, keep_blank_values=True, encoding="utf-8",
                                         errors="replace").items()}
    change_user = q.get("changeuser") == "1"
    username = q.get("username", "")
    user = data.check_password(username, q.get("password", ""))
    if user is None:
        message = "请输入账号和密码" if not username else "账号或密码错误，请重新输入"
        return login_page(req, error=message, username=username, change_user=change_user)
    resp, _ = handover_page(req, user["uid"], "登录成功")
    if q.get("auto") == "1" and not change_user:
        value = secrets.token_hex(16)
        with _remembered_lock:
            _remembered[value] = user["uid"]
            while len(_remembered) > data.MAX_TOKENS:
                del _remembered[next(iter(_remembered))]
        resp.headers.append(("Set-Cookie", "%s=%s; Path=/box/login; Max-Age=2592000; HttpOnly"
                             % (AUTO_COOKIE, value)))
    return resp


def login_auto(req):
    user = remembered_user(req)
    if user is None:
        return login_page(req, error="自动登录已失效，请重新登录", change_user=False)
    resp, _ = handover_page(req, user["uid"], "自动登录成功")
    return resp


def login_handover(req):
    """Reached only when no client cancelled the hand-over navigation (a plain browser)."""
    q = req.query()
    uid = q.get("uid", "")
    if uid and data.token_owner(q.get("token", "")) == uid:
        return page("Kelvo游戏盒子", "<h2>登录成功</h2>\n<p>用户 %s 已登录。</p>" % esc(uid))
    return page("Kelvo游戏盒子", "<h2>登录凭证无效</h2>\n<p>请重新登录。</p>", status=403)


# ---------------------------------------------------------------------------------------------
# Partner login pages (shown in the login pop-up)

PARTNER_TEXT = {
    "tencent": {"name": "QQ", "title": "QQ帐号登录", "account": "QQ号码", "default": "10000"},
    "sina": {"name": "微博", "title": "新浪微博帐号登录", "account": "微博帐号", "default": "weibo_demo"},
}


def partner(req):
    # /partner/<partner>/<domain text>/<step>; the domain text is in the path so the pop-up
    # recognises the provider's page by it.
    parts = req.match.split("/")
    if len(parts) < 3 or parts[0] not in PARTNER_TEXT:
        return page("登录", "<h2>页面不存在</h2>", status=404)
    name, step = parts[0], parts[-1]
    texts = PARTNER_TEXT[name]
    base = base_url(req)
    prefix = "%s/partner/%s/%s" % (base, name, "/".join(parts[1:-1]))
    if step == "authorize":
        body = ("<h2>%s</h2>\n<p>授权 Kelvo游戏盒子 使用您的%s帐号登录</p>\n"
                "<div>%s：<input type=\"text\" id=\"account\" value=\"%s\"></div>\n"
                "<div>密码：<input type=\"password\" id=\"password\" value=\"\"></div>\n"
                "<div><button id=\"authorize\" onclick=\"authorize()\">授权并登录</button></div>"
                % (esc(texts["title"]), esc(texts["name"]), esc(texts["account"]), esc(texts["default"])))
        script = ("function authorize() {\n"
                  "  var account = document.getElementById(\"account\").value;\n"
                  "  window.location = %s + \"?account=\" + encodeURIComponent(account);\n"
                  "}" % js(prefix + "/confirm"))
        return page(texts["title"], body, script)
    if step == "confirm":
        resp, _ = handover_page(req, data.PARTNER_USERS[name]["uid"], "%s授权成功" % texts["name"])
        return resp
    return page(texts["title"], "<h2>页面不存在</h2>", status=404)


# ---------------------------------------------------------------------------------------------
# Game hall and game pages


def hall_user(req):
    uid = req.query().get("uid", "")
    return data.find_user(uid)


def server_link(base, game, server, username):
    url = data.game_url(base, game["gid"], server["sid"], username)
    return "<a id=\"play-%s-%s\" href=\"%s\" target=\"_blank\">%s</a>" % (
        esc(game["gid"]), esc(server["sid"]), esc(url), esc(server["sname"]))


def hall(req):
    base = base_url(req)
    user = hall_user(req)
    username = user["username"] if user else ""
    first = data.GAMES[0]
    quick = data.game_url(base, first["gid"], first["servers"][0]["sid"], username)
    clock_game, clock_server = first["gid"], first["servers"][1]["sid"]
    parts = ["<h1>游戏大厅</h1>",
             "<p>欢迎您，%s！</p>" % esc(username or "游客"),
             "<div><button id=\"quickstart\" onclick=\"quickStart()\">快速开始</button> "
             "<button id=\"moregames\" onclick=\"moreGames()\">更多游戏</button> "
             "<button id=\"clocktip\" onclick=\"clockTip()\">开服提醒</button> "
             "<button id=\"website\" onclick=\"website()\">官方网站</button></div>",
             "<h2>推荐游戏</h2>"]
    for game in data.GAMES:
        parts.append("<h3>%s</h3>" % esc(game["gname"]))
        parts.append("<p>%s</p>" % esc(game["intro"]))
        parts.append("<div>%s</div>" % server_link(base, game, game["servers"][0], username))
    script = """var QUICK_URL = %s;
var SITE_URL = %s;
function quickStart() { window.open(QUICK_URL); }
function moreGames() { try { window.external.g_FunJumpToGameCenter(); } catch (e) {} }
function clockTip() { try { window.external.g_FunClockTip(%s, %s, %s); } catch (e) {} }
function website() { try { window.external.g_FunJumpToIE(SITE_URL); } catch (e) {} }""" % (
        js(quick), js(base + "/site"), js(clock_game), js(clock_server),
        js(str(int(time.time()) // 3600 * 3600 + 7200)))
    return page("游戏大厅", "\n".join(parts), script)


def hall_games(req):
    base = base_url(req)
    user = hall_user(req)
    username = user["username"] if user else ""
    parts = ["<h1>网页游戏</h1>", "<p>全部游戏与服务器</p>"]
    for game in data.GAMES:
        parts.append("<h3>%s</h3>" % esc(game["gname"]))
        parts.append("<div>%s</div>" % " ".join(server_link(base, game, s, username) for s in game["servers"]))
    return page("网页游戏", "\n".join(parts))


def game_play(req):
    """/game/play/<gid>/<sid>/?...: one server's game page. A merged server moves on, by script,
    to the server it was merged into; links switch to the other servers of the same game."""
    q = req.query()
    path_ids = [p for p in req.match.split("/") if p]
    gid = q.get("gid") or (path_ids[0] if path_ids else "")
    sid = q.get("sid") or (path_ids[1] if len(path_ids) > 1 else "")
    username = q.get("username", "")
    game = data.find_game(gid)
    server = data.find_server(game, sid)
    if game is None or server is None:
        return page("游戏不存在", "<h2>游戏不存在</h2>\n<p>没有找到这个游戏或服务器。</p>", status=404)
    base = base_url(req)
    parts = ["<h1>%s</h1>" % esc(game["gname"]),
             "<h2>%s</h2>" % esc(server["sname"]),
             "<p>玩家：%s</p>" % esc(username),
             "<p>游戏加载中……</p>"]
    script = ""
    target = data.find_server(game, server.get("merged_into", ""))
    if target is not None:
        url = data.game_url(base, gid, target["sid"], username)
        parts.append("<p id=\"merged\">本服已合并到%s，正在为您跳转……</p>" % esc(target["sname"]))
        script = "setTimeout(function () { window.location = %s; }, 1000);" % js(url)
    others = [s for s in game["servers"] if s["sid"] != sid]
    if others:
        links = " ".join("<a id=\"server-%s-%s\" href=\"%s\">%s</a>" % (
            esc(gid), esc(s["sid"]), esc(data.game_url(base, gid, s["sid"], username)), esc(s["sname"]))
            for s in others)
        parts.append("<div>换服：%s</div>" % links)
    return page("%s %s" % (game["gname"], server["sname"]), "\n".join(parts), script)


def game_urls(req):
    """/box/login/geturlbygid?gid=: the game's web site and forum (empty texts for an unknown
    game)."""
    gid = req.query().get("gid", "")
    if data.find_game(gid) is None:
        return json_reply({"web_url": "", "bbs_url": ""})
    base = base_url(req)
    return json_reply({"web_url": "%s/game/site/%s" % (base, data.encode(gid)),
                       "bbs_url": "%s/bbs?gid=%s" % (base, data.encode(gid))})


def game_site(req):
    game = data.find_game(req.match.strip("/"))
    if game is None:
        return page("官网", "<h2>游戏不存在</h2>", status=404)
    return page("%s官网" % game["gname"], "<h1>%s官网</h1>\n<p>%s</p>" % (esc(game["gname"]), esc(game["intro"])))


# ---------------------------------------------------------------------------------------------
# Version check and installer download


def update_offer(version=None):
    with _update_lock:
        if version is not None and version in _update["targeted"]:
            return dict(_update["targeted"][version])
        return dict(_update["offer"] or DEFAULT_UPDATE)


def version_tuple(text):
    """(1, 0, 1, 8) for "1.0.1.8"; None for a text that is not dotted decimal numbers."""
    parts = text.strip().split(".")
    if not text.strip() or not all(p.isdigit() for p in parts):
        return None
    return tuple(int(p) for p in parts) + (0,) * max(0, 4 - len(parts))


def check_version(req):
    """POST "version=<text>": NeedUpdate when the offered version is newer than the client's.
    A missing or unreadable version is offered nothing. The download address names the offer
    (its id) before the installer's file name, which is the address's last part."""
    posted = unquote(req.form_raw().get("version", ""))
    offer = update_offer(posted)
    mine = version_tuple(posted)
    newest = version_tuple(offer["NewVersion"])
    need = mine is not None and newest is not None and mine < newest
    return json_reply({
        "NeedUpdate": need,
        "NewVersion": offer["NewVersion"],
        "UpdateLog": offer["UpdateLog"],
        "NewVersionDownloadUrl": "%s/box/update/download/%s/%s" % (base_url(req), offer_id(offer), offer["file"]),
    })


def offer_id(offer):
    key = json.dumps(offer, sort_keys=True, ensure_ascii=False)
    with _update_lock:
        return _update["ids"].setdefault(key, ("o%d" % len(_update["ids"]), offer))[0]


def set_update(req):
    """Test control: POST {"NewVersion", "UpdateLog", "file", "payload", "status", "for_version"}
    replaces the offer (missing members keep the default's); with "for_version" it is the offer
    for clients that post that version only ({"for_version", "clear": true} takes it back). An
    empty body restores the default. The file name
    may be any text without "/" (names the client must refuse included); "payload" is a plain
    name of a file in the build's update fixtures."""
    body = req.json()
    if body is None or body == {}:
        with _update_lock:
            _update["offer"] = None
        return json_reply(update_offer())
    if isinstance(body, dict) and body.get("clear") is True and isinstance(body.get("for_version"), str):
        with _update_lock:
            _update["targeted"].pop(body["for_version"], None)
        return json_reply(update_offer(body["for_version"]))
    texts = ("NewVersion", "UpdateLog", "file", "payload", "for_version")
    if (not isinstance(body, dict) or not all(isinstance(body.get(k, ""), str) for k in texts)
            or not isinstance(body.get("status", 200), int)):
        return text_reply("want JSON {NewVersion, UpdateLog, file, payload, for_version} texts and a status",
                          status=400)
    offer = dict(DEFAULT_UPDATE)
    offer.update({k: body[k] for k in DEFAULT_UPDATE if k in body})
    if "/" in offer["file"] or not offer["file"]:
        return text_reply("file must not be empty or hold a /", status=400)
    if offer["payload"] and not re.match(r"^[A-Za-z0-9_.\-]+$", offer["payload"]):
        return text_reply("payload must be a plain file name", status=400)
    with _update_lock:
        if body.get("for_version"):
            _update["targeted"][body["for_version"]] = offer
        else:
            _update["offer"] = offer
    return json_reply(offer)


def update_download(req):
    """The installer download, /box/update/download/<offer id>/<name>: the offer's payload file,
    or a text that is no program (the client only starts an installer whose signature verifies),
    with the offer's status (204: no body; 302: moved elsewhere)."""
    offer_key, _, name = req.match.partition("/")
    with _update_lock:
        found = [o for (i, o) in _update["ids"].values() if i == offer_key]
    offer = found[0] if found else DEFAULT_UPDATE
    status = offer.get("status", 200)
    if status == 204:
        return Response(b"", status=204, content_type="application/octet-stream")
    if status in (301, 302, 303, 307):
        return Response(b"", status=status, headers=[("Location", "%s/box/update/elsewhere.exe" % base_url(req))])
    if status != 200:
        return text_reply("status %d" % status, status=status)
    if offer.get("payload"):
        folder = req.settings.get("update_fixtures", "")
        path = os.path.join(folder, offer["payload"])
        if not folder or not os.path.isfile(path):
            return text_reply("no such payload", status=404)
        with open(path, "rb") as f:
            return Response(f.read(), content_type="application/octet-stream")
    name = unquote(name, encoding="utf-8", errors="replace")
    payload = ("Kelvo update stand-in payload for %s\n" % name).encode("utf-8") * 64
    return Response(payload, content_type="application/octet-stream")


def reset_update():
    with _update_lock:
        _update["offer"] = None
        _update["targeted"] = {}
        _update["ids"] = {}


# ---------------------------------------------------------------------------------------------
# Plain pages behind the user record's addresses


def simple(title, *lines):
    def handle(req):
        user = data.find_user(req.query().get("uid", ""))
        body = ["<h1>%s</h1>" % esc(title)] + ["<p>%s</p>" % esc(line) for line in lines]
        if user is not None:
            body.append("<p>当前用户：%s</p>" % esc(user["username"]))
        return page(title, "\n".join(body))
    return handle


def news(req):
    for item in data.NEWS:
        if item["id"] == req.match.strip("/"):
            return page(item["title"], "<h1>%s</h1>\n<p>活动详情请关注游戏盒子公告。</p>" % esc(item["title"]))
    return page("新闻", "<h2>新闻不存在</h2>", status=404)


def sign(req):
    """The daily sign-in page: a sign-in button (a plain link back with ?done=1) and a game to
    play, whose link asks for a new window as the hall's do."""
    base = base_url(req)
    game = data.GAMES[0]
    done = req.query().get("done", "") == "1"
    parts = ["<h1>每日签到</h1>",
             "<p>%s</p>" % ("签到成功，获得10积分！" if done else "连续签到7天可领取大礼包。"),
             "<div><a id=\"signbtn\" href=\"%s/box/welcome/sign?done=1\">立即签到</a></div>" % esc(base),
             "<h3>今日推荐：%s</h3>" % esc(game["gname"]),
             "<div>%s</div>" % server_link(base, game, game["servers"][0], "")]
    return page("每日签到", "\n".join(parts))


def gift(req):
    """The gift page of a game and server: echoes both (gid, sid, sname as sent) and a code, with a
    game link that asks for a new window."""
    base = base_url(req)
    q = req.query()
    gid, sid, sname = q.get("gid", ""), q.get("sid", ""), q.get("sname", "")
    game = next((g for g in data.GAMES if g["gid"] == gid), None)
    parts = ["<h1>礼包中心</h1>",
             "<p id=\"giftgame\">%s</p>" % esc(game["gname"] if game else "未知游戏"),
             "<p id=\"giftserver\">%s %s</p>" % (esc(sid), esc(sname)),
             "<p>新手礼包：XSLB-%s-%s</p>" % (esc(gid), esc(sid))]
    if game:
        parts.append("<div>%s</div>" % server_link(base, game, game["servers"][0], ""))
    return page("礼包中心", "\n".join(parts))


def registration(req):
    """The registration page: a new account's name and password; "注册" reports them to the client
    (window.external.g_FunRegSuccess), "关闭" asks the client to close the window."""
    parts = ["<h1>注册新账号</h1>",
             "<div>账号：<input type=\"text\" id=\"reguser\"></div>",
             "<div>密码：<input type=\"password\" id=\"regpassword\"></div>",
             "<div><button id=\"regbtn\" onclick=\"register()\">注册</button> "
             "<button id=\"regclose\" onclick=\"closeWindow()\">关闭</button></div>"]
    script = """function register() {
  var user = document.getElementById("reguser").value;
  var password = document.getElementById("regpassword").value;
  try { window.external.g_FunRegSuccess(user, password); } catch (e) {}
}
function closeWindow() { try { window.external.g_FunCloseRegWnd(); } catch (e) {} }"""
    return page("注册", "\n".join(parts), script)


def messages(req):
    body = ["<h1>消息</h1>"]
    for item in data.MESSAGES:
        body.append("<h3>%s</h3>\n<p>%s</p>" % (esc(item["title"]), esc(item["text"])))
    return page("消息", "\n".join(body))


def register(app):
    app.route("/box/login", login, methods="GET")
    app.route("/box/login/check", login_check)
    app.route("/box/login/auto", login_auto, methods="GET")
    app.route("/box/login/handover", login_handover, methods="GET")
    app.route("/partner/", partner, methods="GET", prefix=True)

    app.route("/box/hall", hall, methods="GET")
    app.route("/box/hall/games", hall_games, methods="GET")
    app.route("/game/play/", game_play, methods="GET", prefix=True)
    app.route("/game/site/", game_site, methods="GET", prefix=True)
    app.route("/box/login/geturlbygid", game_urls, methods="GET")

    app.route("/box/update/checkversion", check_version, methods="POST")
    app.route("/box/update/download/", update_download, methods="GET", prefix=True)
    app.route("/standin/update", set_update, methods="POST")
    app.on_reset(reset_update)

    app.route("/bbs", simple("火爆论坛", "欢迎来到玩家论坛。"), methods="GET")
    app.route("/box/cdk", gift, methods="GET")
    app.route("/jifen", simple("积分商城", "积分可以兑换游戏礼包。"), methods="GET")
    app.route("/kefu", simple("客服中心", "客服热线：400-000-0000（演示）"), methods="GET")
    app.route("/pay", simple("充值中心", "请选择充值金额。"), methods="GET")
    app.route("/site", simple("Kelvo游戏盒子官网", "一个盒子，玩遍网页游戏。"), methods="GET")
    app.route("/account/safe", simple("账号安全", "请定期修改密码。"), methods="GET")
    app.route("/help/faq", simple("常见问题", "登录不上怎么办？请检查网络后重试。"), methods="GET")
    app.route("/box/msg", messages, methods="GET")
    app.route("/box/welcome/sign", sign, methods="GET")
    app.route("/box/login/box_reg", registration, methods="GET")
    app.route("/news/", news, methods="GET", prefix=True)
