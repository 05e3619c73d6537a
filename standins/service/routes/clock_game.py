"""/box/login/getGameUrl?gid=&sid=: the game address an alarm clock opens.

A known game and server get {"status": 1, "url": "<game page of that server>"}; the client then
appends "&username=" with the player's name. An unknown game or server, or a request without both
values, gets {"status": 0, "url": "", "msg": "..."}, which opens nothing.
"""

import main_road_data as data
from server import json_reply


def game_url(req):
    q = req.query()
    gid, sid = q.get("gid", ""), q.get("sid", "")
    if not gid or not sid:
        return json_reply({"status": 0, "url": "", "msg": "gid and sid are required"})
    game = data.find_game(gid)
    server = data.find_server(game, sid)
    if game is None or server is None:
        return json_reply({"status": 0, "url": "", "msg": "no such game or server"})
    url = ("%s/game/play/%s/%s/?ismicroclient=yes&gname=%s&sname=%s&gid=%s&sid=%s"
           % (data.base_url(req), data.encode(gid), data.encode(sid), data.encode(game["gname"]),
              data.encode(server["sname"]), data.encode(gid), data.encode(sid)))
    return json_reply({"status": 1, "url": url})


def register(app):
    app.route("/box/login/getGameUrl", game_url, methods="GET")
