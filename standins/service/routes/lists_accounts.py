"""The game and server lists of the list windows and the requests of the alternative accounts:

- GET /box/login/getGameList: {"defaultId": <int>, "gamelist": [{"gid", "gname"}]}
- GET /box/login/getServerList?gid=[&isnew=1]: {"defaultservernumber": <text>,
  "serverlist": [{"server_number", "server_name"}]}; isnew=1 gives the servers opened lately;
  an unknown game gets an empty list.
- GET /box/login/isvalidateuser?userpram=<account parameter>: {"status", "msg"}
- GET /box/game/play/<gid>/<sid>/true?playpram=<account parameter>: {"status", "msg"}; with the
  tab's query behind it ("&gname=...") the game page of that account instead.

The account parameter is the client's ScrambleParam of "username=%s&password=%s&sign=%s": the
user name, the MD5 of the password and MD5(user name + password MD5 + sign key), all over the
client's code page (GBK) bytes; the sign key is the settings' account_sign_key. Refusals answer
status 0 with a Chinese reason; only a parameter that decodes, signs and names a known account
with its password answers status 1.

Every route also answers under /standin/scope/<tag>/... (the same path behind a tag of the
caller's), so that test programs running at the same time can put faults on paths of their own
and count their own requests.
"""

import hashlib
import html

import main_road_data as data
from login_access import decode_access
from server import html_reply, json_reply

# Accounts the check knows besides the main road's players (name -> password).
ALT_ACCOUNTS = {
    "alt01": "alt01pass",
    "alt02": "alt02pass",
    "小号甲": "jia123",
}

DEFAULT_SERVERS = {"1001": "2", "1002": "7", "1003": "5"}
NEW_SERVERS = {"1001": ["2"], "1002": ["7"], "1003": ["6"]}
DEFAULT_GAME_ID = 1001

SCOPE_PREFIX = "/standin/scope/"
PLAY_PREFIX = "/box/game/play/"

MSG_OK = "验证成功"
MSG_BAD_PARAM = "参数错误"
MSG_BAD_SIGN = "签名错误"
MSG_BAD_LOGIN = "账号或密码错误"
MSG_NO_GAME = "游戏或服务器不存在"


def md5_hex(raw):
    return hashlib.md5(raw).hexdigest()


def client_bytes(text):
    """The bytes the client hashes: its system code page, GBK."""
    return text.encode("gbk")


def known_password(user):
    for player in data.USERS:
        if player["username"] == user:
            return player["password"]
    return ALT_ACCOUNTS.get(user)


def split_account_text(plain):
    """(user, password digest, sign) of "username=%s&password=%s&sign=%s", or None. The user
    name is not encoded inside the text, so the fields are cut from the right."""
    rest, sep, sign = plain.rpartition("&sign=")
    if not sep:
        return None
    head, sep, digest = rest.rpartition("&password=")
    if not sep or not head.startswith("username="):
        return None
    return head[len("username="):], digest, sign


def check_account_param(settings, value):
    """(user, None) for a good parameter, else (None, reason)."""
    if not value:
        return None, MSG_BAD_PARAM
    plain = decode_access(settings, value)
    if plain is None:
        return None, MSG_BAD_PARAM
    parts = split_account_text(plain)
    if parts is None:
        return None, MSG_BAD_PARAM
    user, digest, sign = parts
    key = settings.get("account_sign_key", "")
    try:
        expected_sign = md5_hex(client_bytes(user) + digest.encode("ascii") + key.encode("ascii"))
    except (UnicodeEncodeError, UnicodeDecodeError):
        return None, MSG_BAD_PARAM
    if sign != expected_sign:
        return None, MSG_BAD_SIGN
    password = known_password(user)
    if password is None or digest != md5_hex(client_bytes(password)):
        return None, MSG_BAD_LOGIN
    return user, None


def verdict(status, msg):
    return json_reply({"status": status, "msg": msg})


def game_list(req):
    return json_reply({
        "defaultId": DEFAULT_GAME_ID,
        "gamelist": [{"gid": g["gid"], "gname": g["gname"]} for g in data.GAMES],
    })


def server_list(req):
    q = req.query()
    gid = q.get("gid", "")
    game = data.find_game(gid)
    if game is None:
        return json_reply({"defaultservernumber": "", "serverlist": []})
    servers = game["servers"]
    if q.get("isnew") == "1":
        servers = [s for s in servers if s["sid"] in NEW_SERVERS.get(gid, [])]
    return json_reply({
        "defaultservernumber": DEFAULT_SERVERS.get(gid, ""),
        "serverlist": [{"server_number": s["sid"], "server_name": s["sname"]} for s in servers],
    })


def account_check(req):
    # The parameter is read raw: its Base64 keeps "+", "/" and "=".
    user, reason = check_account_param(req.settings, req.query_raw().get("userpram", ""))
    if user is None:
        return verdict(0, reason)
    return verdict(1, MSG_OK)


def play_page(game, server, user):
    text = ("<!DOCTYPE html>\n<html>\n<head>\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
            "<title>%s %s</title>\n</head>\n<body>\n<h1>%s</h1>\n<h2>%s</h2>\n"
            "<p id=\"player\">小号：%s</p>\n</body>\n</html>\n"
            % tuple(html.escape(t, quote=True) for t in
                    (game["gname"], server["sname"], game["gname"], server["sname"], user)))
    return html_reply(text)


def play(req):
    ids = [p for p in req.match.split("/") if p]
    if len(ids) != 3 or ids[2] != "true":
        return verdict(0, MSG_NO_GAME)
    game = data.find_game(ids[0])
    server = data.find_server(game, ids[1])
    user, reason = check_account_param(req.settings, req.query_raw().get("playpram", ""))
    is_page = "gname" in req.query_raw()
    if user is not None and (game is None or server is None):
        user, reason = None, MSG_NO_GAME
    if user is None:
        if is_page:
            return html_reply("<html><body><h2>%s</h2></body></html>" % html.escape(reason), status=403)
        return verdict(0, reason)
    if is_page:
        return play_page(game, server, user)
    return verdict(1, MSG_OK)


EXACT = {
    "/box/login/getGameList": game_list,
    "/box/login/getServerList": server_list,
    "/box/login/isvalidateuser": account_check,
}


def scoped(req):
    """/standin/scope/<tag>/<path>: the route of <path>."""
    tag, sep, rest = req.match.partition("/")
    path = "/" + rest
    if not tag or not sep:
        return verdict(0, MSG_BAD_PARAM)
    if path in EXACT:
        return EXACT[path](req)
    if path.startswith(PLAY_PREFIX):
        req.match = path[len(PLAY_PREFIX):]
        return play(req)
    return json_reply({"error": "no route"}, status=404)


def register(app):
    for path, handler in EXACT.items():
        app.route(path, handler, methods="GET")
    app.route(PLAY_PREFIX, play, methods="GET", prefix=True)
    app.route(SCOPE_PREFIX, scoped, methods="GET", prefix=True)
