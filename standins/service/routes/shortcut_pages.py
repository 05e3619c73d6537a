"""Desktop shortcuts and the first-login page.

/box/login/geticobygid?gid=      {"ico": address of the game's icon}; "" for an unknown game
/box/icon/<gid>.ico              the game's icon: a 16 x 16 icon file drawn here
/box/welcome/getKaifuUrl?gid=    {"status": 1, "data": the game's server-opening page, URL-encoded
                                 (its own gname already percent-encoded inside)}; status 0 and an
                                 empty data for an unknown game
/box/welcome/kaifu?gid=&gname=&username=   the server-opening page: the game's servers as links
"""

import struct
from urllib.parse import quote

import main_road_data as data
from routes.main_road import base_url, esc, page, server_link
from server import bytes_reply, json_reply


def icon_bytes(gid):
    """An ICO file with one 16 x 16 32-bit image, its colour taken from the game id."""
    seed = sum(gid.encode("utf-8")) & 0xFF
    pixel = bytes(((seed * 7) & 0xFF, (seed * 3) & 0xFF, 0xD6, 0xFF))  # B, G, R, A
    header = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 32, 0, 16 * 16 * 4, 0, 0, 0, 0)
    image = header + pixel * (16 * 16) + bytes(16 * 4)  # colour rows, then the AND mask rows
    entry = struct.pack("<BBBBHHII", 16, 16, 0, 0, 1, 32, len(image), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


def icon_address(req):
    gid = req.query().get("gid", "")
    if data.find_game(gid) is None:
        return json_reply({"ico": ""})
    return json_reply({"ico": "%s/box/icon/%s.ico" % (base_url(req), data.encode(gid))})


def icon_file(req):
    name = req.match.strip("/")
    gid = name[:-4] if name.endswith(".ico") else ""
    if data.find_game(gid) is None:
        return bytes_reply(b"", status=404)
    return bytes_reply(icon_bytes(gid), content_type="image/x-icon")


def kaifu_address(req):
    gid = req.query().get("gid", "")
    game = data.find_game(gid)
    if game is None:
        return json_reply({"status": 0, "data": ""})
    inner = "%s/box/welcome/kaifu?gid=%s&gname=%s" % (base_url(req), data.encode(gid), data.encode(game["gname"]))
    return json_reply({"status": 1, "data": quote(inner, safe="")})


def kaifu_page(req):
    query = req.query()
    game = data.find_game(query.get("gid", ""))
    if game is None:
        return page("开服", "<h2>游戏不存在</h2>", status=404)
    base = base_url(req)
    user = query.get("username", "")
    links = "\n".join("<li>%s</li>" % server_link(base, game, s, user)
                      for s in game["servers"] if "merged_into" not in s)
    return page("%s开服" % game["gname"],
                "<h1>%s 新服开启</h1>\n<p>玩家：%s</p>\n<ul>\n%s\n</ul>" % (esc(game["gname"]), esc(user), links))


def register(app):
    app.route("/box/login/geticobygid", icon_address, methods="GET")
    app.route("/box/icon/", icon_file, methods="GET", prefix=True)
    app.route("/box/welcome/getKaifuUrl", kaifu_address, methods="GET")
    app.route("/box/welcome/kaifu", kaifu_page, methods="GET")
