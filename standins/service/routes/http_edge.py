"""Routes for the HTTP clients' edge cases: echo, status codes, slow replies, downloads.

Every route also answers under a longer path (/echo/anything, /download/name.bin ...), so that
tests running at the same time can use paths of their own for faults and the request log.
"""

import json
import time

from server import Response, bytes_reply, json_reply, text_reply


def pattern(size):
    """The download body: byte i is i % 251, so tests can check content and length."""
    block = bytes(i % 251 for i in range(251))
    return (block * (size // 251 + 1))[:size]


def echo(req):
    """GET/POST echo: method, path, raw query, headers and the raw body as JSON."""
    return json_reply({
        "method": req.method, "path": req.path, "query": req.query_string,
        "headers": req.headers_dict(), "body": req.body.decode("latin-1"),
        "body_length": len(req.body),
    })


def echo_body(req):
    """Sends the raw request body back as it came."""
    return bytes_reply(req.body)


def echo_headers(req):
    """The request headers as "Name: value" lines."""
    text = "".join("%s: %s\r\n" % (k, v) for k, v in req.headers)
    return text_reply(text)


def status(req):
    """/status/<code>[/...]: replies that code; ?empty=1 with no body, ?body=... with a body."""
    code_text = req.match.split("/")[0]
    try:
        code = int(code_text)
    except ValueError:
        return text_reply("want /status/<code>", status=400)
    if req.arg("empty") == "1":
        return Response(b"", status=code)
    return text_reply(req.arg("body", "status %d" % code), status=code)


def slow(req):
    """Waits ?ms= (default 3000) before the headers; with ?phase=body it sends the headers and
    half the body first and stalls in between."""
    ms = req.int_arg("ms", 3000)
    body = req.arg("body", "slow reply").encode("utf-8")
    if req.arg("phase") == "body":
        half = len(body) // 2

        def parts():
            yield body[:half]
            time.sleep(ms / 1000.0)
            yield body[half:]
        return Response(chunks=parts(), length=len(body))
    time.sleep(ms / 1000.0)
    return Response(body)


def download(req):
    """?size= bytes (default 65536) of pattern(); ?length=0 sends no Content-Length."""
    size = max(0, req.int_arg("size", 65536))
    resp = bytes_reply(pattern(size))
    if req.arg("length") == "0":
        resp.length = False
    return resp


def truncated(req):
    """Announces ?size= bytes (default 65536) and closes after ?sent= (default half)."""
    size = max(0, req.int_arg("size", 65536))
    resp = bytes_reply(pattern(size))
    resp.cut_after = max(0, min(size, req.int_arg("sent", size // 2)))
    return resp


def paced(req):
    """?size= bytes in ?chunks= pieces (default 65536 in 5) with ?ms= pause between them
    (default 500); ?length=0 sends no Content-Length."""
    size = max(0, req.int_arg("size", 65536))
    count = max(1, req.int_arg("chunks", 5))
    pause = max(0, req.int_arg("ms", 500)) / 1000.0
    data = pattern(size)
    step = (size + count - 1) // count or 1
    chunks = [data[i:i + step] for i in range(0, size, step)] or [b""]
    resp = Response(content_type="application/octet-stream", chunks=chunks, pause=pause)
    if req.arg("length") == "0":
        resp.length = False
    return resp


def register(app):
    any_method = ("GET", "POST", "PUT", "DELETE", "HEAD")
    for path, handler in (("/echo", echo), ("/echo-body", echo_body),
                          ("/echo-headers", echo_headers), ("/slow", slow),
                          ("/download", download), ("/download-truncated", truncated),
                          ("/paced", paced)):
        app.route(path, handler, methods=any_method)
        app.route(path + "/", handler, methods=any_method, prefix=True)
    app.route("/status/", status, methods=any_method, prefix=True)
