"""Demo data of the service stand-in's main road: players, games and servers, the login tokens
the login pages hand over, and the user record the client receives after a login.

Shared by the route modules (routes/main_road.py serves the pages; the user-data request reads
tokens and records from here), so every page and reply names the same players and games. All
texts are str; they go on the wire as UTF-8. Nothing here is persisted.
"""

import re
import secrets
import threading
from collections import OrderedDict
from urllib.parse import quote

# Players who log in on the login page with name and password. Partner players log in through
# the QQ or Weibo pages of the login pop-up and have no password here.
USERS = [
    {"uid": "10001", "username": "逍遥玩家", "password": "123456", "user_level": "3",
     "user_jifen": "1280", "itype": "2", "msg_num": 2},
    {"uid": "10002", "username": "test", "password": "test", "user_level": "1",
     "user_jifen": "0", "itype": "1", "msg_num": 0},
    {"uid": "10003", "username": "张三", "password": "zhangsan", "user_level": "6",
     "user_jifen": "56800", "itype": "5", "msg_num": 12},
]
PARTNER_USERS = {
    "tencent": {"uid": "20001", "username": "QQ玩家", "user_level": "2", "user_jifen": "300",
                "itype": "3", "msg_num": 1},
    "sina": {"uid": "20002", "username": "微博玩家", "user_level": "2", "user_jifen": "150",
             "itype": "4", "msg_num": 0},
}

# Games of the hall with their servers. A server with "merged_into" has been merged: its game
# page moves the player on to that server of the same game by itself.
GAMES = [
    {"gid": "1001", "gname": "烈焰传奇", "intro": "经典热血传奇，三职业自由切换",
     "servers": [
         {"sid": "1", "sname": "双线1区"},
         {"sid": "2", "sname": "双线2区"},
         {"sid": "3", "sname": "老区（已合服）", "merged_into": "1"},
     ]},
    {"gid": "1002", "gname": "龙城霸业", "intro": "万人攻城，热血沙场",
     "servers": [
         {"sid": "1", "sname": "首服"},
         {"sid": "7", "sname": "火爆7服"},
     ]},
    {"gid": "1003", "gname": "仙侠奇缘 & 问道", "intro": "御剑飞行，修仙问道",
     "servers": [
         {"sid": "5", "sname": "青云 5服"},
         {"sid": "6", "sname": "天音6服"},
     ]},
]

NEWS = [
    {"id": "1", "title": "《烈焰传奇》双线2区今日10:00火爆开启"},
    {"id": "2", "title": "盒子签到送好礼，连续签到7天领取神秘礼包"},
    {"id": "3", "title": "《龙城霸业》火爆7服攻城战本周六开打"},
]

MESSAGES = [
    {"title": "欢迎来到Kelvo游戏盒子", "text": "祝您游戏愉快！"},
    {"title": "系统通知", "text": "您的礼包已发放，请到礼包中心查看。"},
]

DEFAULT_PARTNER_DOMAINS = {"tencent": "graph.qq.com", "sina": "api.weibo.com"}


def find_user(uid):
    for user in USERS:
        if user["uid"] == uid:
            return user
    for user in PARTNER_USERS.values():
        if user["uid"] == uid:
            return user
    return None


def check_password(username, password):
    """The player with that name and password, or None."""
    for user in USERS:
        if user["username"] == username and user["password"] == password:
            return user
    return None


def find_game(gid):
    for game in GAMES:
        if game["gid"] == gid:
            return game
    return None


def find_server(game, sid):
    for server in (game or {}).get("servers", []):
        if server["sid"] == sid:
            return server
    return None


def partner_domain(settings, partner):
    key = {"tencent": "partner_domain_qq", "sina": "partner_domain_weibo"}[partner]
    return settings.get(key) or DEFAULT_PARTNER_DOMAINS[partner]


def encode(text):
    """UTF-8 percent-encoding of a query value: letters and digits stay, every other byte is
    %XX, as the client encodes names for URLs."""
    return quote(text.encode("utf-8"), safe="")


def game_url(base, gid, sid, username):
    """The game page of one server, with the query keys the client reads for its tab."""
    game = find_game(gid)
    server = find_server(game, sid)
    gname = game["gname"] if game else ""
    sname = server["sname"] if server else ""
    return ("%s/game/play/%s/%s/?ismicroclient=yes&gname=%s&sname=%s&gid=%s&sid=%s&username=%s"
            % (base, encode(gid), encode(sid), encode(gname), encode(sname), encode(gid),
               encode(sid), encode(username)))


def user_record(uid, base):
    """The user-data reply for a player: every member the client reads, URLs on this stand-in.
    None for an unknown uid."""
    user = find_user(uid)
    if user is None:
        return None
    q = "?uid=" + encode(uid)
    return {
        "uid": user["uid"],
        "username": user["username"],
        "user_level": user["user_level"],
        "user_jifen": user["user_jifen"],
        "itype": user["itype"],
        "msg_num": user["msg_num"],
        "box_page": base + "/box/hall" + q,
        "game_url": base + "/box/hall/games" + q,
        "bbs_url": base + "/bbs",
        "cdk_url": base + "/box/cdk",
        "jifen_url": base + "/jifen" + q,
        "kefu_url": base + "/kefu",
        "msg_url": base + "/box/msg" + q,
        "pay_url": base + "/pay" + q,
        "index_url": base + "/site",
        "account": base + "/account/safe" + q,
        "questions": base + "/help/faq",
        "news": [{"link": base + "/news/" + n["id"], "title": n["title"]} for n in NEWS],
    }


# Login tokens: one per completed login page, kept (newest last, at most MAX_TOKENS) so the
# user-data request can check the token it is handed. They survive /__reset, which other test
# programs may send while a login is under way.
MAX_TOKENS = 1000
_tokens = OrderedDict()
_tokens_lock = threading.Lock()


def issue_token(uid):
    token = secrets.token_hex(16)
    with _tokens_lock:
        _tokens[token] = uid
        while len(_tokens) > MAX_TOKENS:
            _tokens.popitem(last=False)
    return token


def token_owner(token):
    """The uid a token was issued for, or None."""
    with _tokens_lock:
        return _tokens.get(token)


def handover_url(base, uid, token):
    """The URL a login ends on; the client cancels the navigation and takes uid and token."""
    return "%s/box/login/handover?uid=%s&token=%s" % (base, encode(uid), encode(token))


_HOST_RE = re.compile(r"^[A-Za-z0-9.\-]+(:[0-9]{1,5})?$|^\[[0-9A-Fa-f:.]+\](:[0-9]{1,5})?$")


def base_url(req):
    """http://host:port of this stand-in as the client addressed it (the Host header when it is
    a plain host name or address, else the settings' service address)."""
    host = req.header("Host", "")
    if host and _HOST_RE.match(host):
        return "http://" + host
    if req.settings.get("service_base"):
        return req.settings["service_base"].rstrip("/")
    return "http://127.0.0.1:%d" % int(req.settings.get("port", 80))
