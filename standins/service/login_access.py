"""The login parameter "uid=%s&access=%s" as the service reads it, shared by the route modules
that receive it (the user-data request, the avatar change).

access is the client's ScrambleParam of "uid=%s&token=%s": UTF-8, percent-encoding of every
byte but ASCII letters and digits, every byte XOR the parameter mask of the settings, Base64.
decode_access reverses those steps; check_login_param also tests the token against the ones
the login pages issued (main_road_data).
"""

import base64
import binascii
from urllib.parse import unquote, unquote_to_bytes

import main_road_data as data

DEFAULT_MASK = 0x5A


def decode_access(settings, access):
    """The plain "uid=...&token=..." text inside an access value, or None when it is not one."""
    try:
        raw = base64.b64decode(access.encode("ascii"), validate=True)
    except (binascii.Error, UnicodeEncodeError, ValueError):
        return None
    mask = int(settings.get("param_scramble_mask", DEFAULT_MASK)) & 0xFF
    encoded = bytes(b ^ mask for b in raw)
    try:
        text = encoded.decode("ascii")
    except UnicodeDecodeError:
        return None
    # The client encodes every byte but letters and digits: anything else here is not its text.
    if any(not (c.isascii() and (c.isalnum() or c == "%")) for c in text):
        return None
    try:
        return unquote_to_bytes(text).decode("utf-8")
    except UnicodeDecodeError:
        return None


def split_access(plain):
    """(uid, token) of "uid=%s&token=%s", or None."""
    if not plain.startswith("uid=") or "&token=" not in plain:
        return None
    uid, _, token = plain[len("uid="):].partition("&token=")
    return uid, token


def check_login_param(settings, form_raw):
    """Checks the uid and access fields of a raw form (values as sent). Returns (uid, None) when
    the access value holds that uid and a token issued for it, else (None, reason)."""
    uid = unquote(form_raw.get("uid", ""))
    access = form_raw.get("access", "")
    if not uid or not access:
        return None, "uid or access missing"
    plain = decode_access(settings, access)
    if plain is None:
        return None, "access does not decode"
    parts = split_access(plain)
    if parts is None:
        return None, "access is not uid and token"
    access_uid, token = parts
    if unquote(access_uid) != uid:
        return None, "access names another uid"
    if not token or data.token_owner(unquote(token)) != uid:
        return None, "token unknown for this uid"
    return uid, None
