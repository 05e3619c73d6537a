"""The installer's install and uninstall reports: /box/login/install and /box/login/uninstall.

Each is a POST with one urlencoded form field ("installparam" / "uninstallparam") whose value is
Base64 of the URL-encoded UTF-8 report text with every byte XOR-combined with the settings'
report_scramble_mask. The body is read raw: the "+" and "/" of the Base64 text are not form
escapes. The raw request is in the request log; decoded reports are kept for inspection at
GET /standin/installer/reports (newest last) and cleared by /__reset.
Both paths also answer under longer paths (/box/login/install/mytest) for tests of their own.
"""

import base64
import binascii
from urllib.parse import unquote_to_bytes

from server import json_reply

FIELDS = {"install": "installparam", "uninstall": "uninstallparam"}
_reports = []


def decode_report(value, mask):
    """The report text of a scrambled field value, or None when it does not decode."""
    try:
        raw = base64.b64decode(value.encode("ascii"), validate=True)
    except (binascii.Error, ValueError, UnicodeEncodeError):
        return None
    unmasked = bytes(b ^ mask for b in raw)
    try:
        return unquote_to_bytes(unmasked.decode("ascii")).decode("utf-8")
    except (UnicodeDecodeError, ValueError):
        return None


def _handler(kind):
    field = FIELDS[kind]

    def handle(req):
        value = req.form_raw().get(field)
        text = None
        if value is not None:
            text = decode_report(value, int(req.settings.get("report_scramble_mask", 0)))
        _reports.append({"kind": kind, "path": req.path, "field": field, "raw": value, "text": text})
        ok = text is not None and text.startswith("Game=")
        return json_reply({"status": 1 if ok else 0})

    return handle


def reports(req):
    return json_reply(list(_reports))


def register(app):
    for kind in FIELDS:
        handler = _handler(kind)
        app.route("/box/login/" + kind, handler, methods="POST")
        app.route("/box/login/" + kind + "/", handler, methods="POST", prefix=True)
    app.route("/standin/installer/reports", reports, methods="GET")
    app.on_reset(_reports.clear)
