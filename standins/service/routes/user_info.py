"""/box/login/getUserInfoByUid: the user-data request of a completed login.

The client posts "uid=%s&access=%s" (login_access.py explains access). A parameter whose access
holds that uid and a token the login pages issued gets the player's record as JSON (members of
main_road_data.user_record, Chinese texts in UTF-8); anything else gets 403 with a plain-text
reason, which the client cannot parse and so ignores. /box/login/updateItype takes a new avatar
number with the same parameter.
"""

import re

import main_road_data as data
from login_access import check_login_param
from server import json_reply, text_reply


def user_info(req):
    uid, reason = check_login_param(req.settings, req.form_raw())
    if uid is None:
        return text_reply("access refused: " + reason, status=403)
    record = data.user_record(uid, data.base_url(req))
    if record is None:
        return text_reply("no such user", status=404)
    return json_reply(record)


def update_itype(req):
    """POST "itype=<n>&uid=%s&access=%s": a new avatar number 0..20 for the logged-in player.
    The client reads no reply; it gets {"status": 1}, or {"status": 0} with a reason."""
    form = req.form_raw()
    uid, reason = check_login_param(req.settings, form)
    if uid is None:
        return json_reply({"status": 0, "msg": "access refused: " + reason}, status=403)
    itype = form.get("itype", "")
    if not re.match(r"^(?:[0-9]|1[0-9]|20)$", itype):
        return json_reply({"status": 0, "msg": "itype must be 0 to 20"}, status=400)
    return json_reply({"status": 1, "itype": itype})


def register(app):
    app.route("/box/login/getUserInfoByUid", user_info, methods="POST")
    app.route("/box/login/updateItype", update_itype, methods="POST")
