#!/usr/bin/env python3
"""Local stand-in of the game-box service, for development and tests only.

Loopback only. Routes live in routes/*.py: each module has register(app) and adds handlers
with app.route(...). Every request (except the /__ control paths) is appended to a request
log, one JSON line each, which tests read back from the log file or over HTTP (GET /__log).
Tests switch per-path fault modes on over HTTP (POST /__fault) and off again (POST /__reset).
See README.md next to this file.
"""

import argparse
import base64
import importlib.util
import json
import os
import socket
import struct
import sys
import threading
import time
import traceback
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import unquote, unquote_to_bytes

HERE = os.path.dirname(os.path.abspath(__file__))


# ---------------------------------------------------------------------------------------------
# Requests and replies


def split_pairs(text):
    """Splits "a=1&b=2" into [(raw_key, raw_value)], keeping every byte as sent ("+" stays)."""
    pairs = []
    for part in text.split("&"):
        if not part:
            continue
        key, sep, value = part.partition("=")
        pairs.append((key, value if sep else ""))
    return pairs


class Request:
    """One received request: method, path, raw query, headers, raw body bytes."""

    def __init__(self, method, target, headers, body, client, settings):
        self.method = method
        self.target = target
        path, _, query = target.partition("?")
        self.path = path
        self.query_string = query
        self.headers = headers          # list of (name, value) as received
        self.body = body                # bytes, never decoded
        self.client = client
        self.settings = settings
        self.match = ""                 # for prefix routes: the rest of the path after the prefix

    def header(self, name, default=None):
        low = name.lower()
        for key, value in self.headers:
            if key.lower() == low:
                return value
        return default

    def headers_dict(self):
        result = {}
        for key, value in self.headers:
            result[key] = value if key not in result else result[key] + ", " + value
        return result

    # Query and form values are percent-decoded only: a "+" stays a "+" (the service reads its
    # parameters raw). The *_raw forms give the text exactly as sent.
    def query_raw(self):
        return dict(split_pairs(self.query_string))

    def query(self):
        return {unquote(k): unquote(v) for k, v in split_pairs(self.query_string)}

    def query_bytes(self):
        return {unquote(k): unquote_to_bytes(v) for k, v in split_pairs(self.query_string)}

    def arg(self, name, default=None):
        return self.query().get(name, default)

    def int_arg(self, name, default):
        try:
            return int(self.query().get(name, default))
        except (TypeError, ValueError):
            return default

    def body_text(self, encoding="utf-8"):
        return self.body.decode(encoding, errors="replace")

    def form_raw(self):
        return dict(split_pairs(self.body.decode("latin-1")))

    def form(self, encoding="utf-8"):
        return {unquote(k, encoding, "replace"): unquote(v, encoding, "replace")
                for k, v in split_pairs(self.body.decode("latin-1"))}

    def form_bytes(self):
        return {unquote(k): unquote_to_bytes(v)
                for k, v in split_pairs(self.body.decode("latin-1"))}

    def json(self):
        """The body as JSON, or None when it is not valid JSON."""
        try:
            return json.loads(self.body.decode("utf-8"))
        except (UnicodeDecodeError, ValueError):
            return None


class Response:
    """A reply. `body` is bytes (or str, sent as UTF-8). With `chunks` (a list or generator of
    bytes) the body is sent piece by piece with `pause` seconds before each piece after the
    first; `length` gives the Content-Length to announce (None: the sum of a list of chunks or
    the body's length; False: no Content-Length, the connection closes after the body)."""

    def __init__(self, body=b"", status=200, content_type="text/plain; charset=utf-8",
                 headers=None, chunks=None, pause=0.0, length=None, close=False):
        self.status = status
        self.body = body.encode("utf-8") if isinstance(body, str) else body
        self.content_type = content_type
        self.headers = list(headers or [])
        self.chunks = chunks
        self.pause = pause
        self.length = length
        self.close = close
        self.cut_after = None           # truncated: close after this many body bytes
        self.reset = False              # reset: drop the connection without a reply


def json_reply(obj, status=200, headers=None):
    return Response(json.dumps(obj, ensure_ascii=False), status=status,
                    content_type="application/json; charset=utf-8", headers=headers)


def text_reply(text, status=200, content_type="text/plain; charset=utf-8", headers=None):
    return Response(text, status=status, content_type=content_type, headers=headers)


def html_reply(text, status=200, charset="utf-8", headers=None):
    body = text.encode(charset) if isinstance(text, str) else text
    return Response(body, status=status, content_type="text/html; charset=" + charset,
                    headers=headers)


def bytes_reply(data, status=200, content_type="application/octet-stream", headers=None):
    return Response(bytes(data), status=status, content_type=content_type, headers=headers)


# ---------------------------------------------------------------------------------------------
# The application: routes, request log, faults


class App:
    def __init__(self, settings, log_path):
        self.settings = settings
        self.log_path = log_path
        self.exact = {}                 # (METHOD or "*", path) -> handler
        self.prefixes = []              # (METHOD or "*", prefix, handler), longest first
        self.lock = threading.Lock()
        self.log = []
        self.seq = 0
        self.faults = []                # dicts: path, mode, method, count, ...
        self.state = {}                 # shared scratch space for route modules
        self.reset_hooks = []
        self.blackhole = None           # (listening socket, filler sockets), made on request

    # Routes ------------------------------------------------------------------------------
    def route(self, path, handler=None, methods=("GET", "POST"), prefix=False):
        """Adds a handler(request) -> Response. With prefix=True every path starting with
        `path` goes to it (request.match holds the rest). Usable as a decorator."""
        if handler is None:
            return lambda fn: self.route(path, fn, methods, prefix) or fn
        if isinstance(methods, str):
            methods = (methods,)
        for method in methods:
            if prefix:
                self.prefixes.append((method.upper(), path, handler))
                self.prefixes.sort(key=lambda item: -len(item[1]))
            else:
                self.exact[(method.upper(), path)] = handler
        return handler

    def on_reset(self, hook):
        """Registers a function run by POST /__reset (route modules clear their state)."""
        self.reset_hooks.append(hook)

    def find(self, method, path):
        for key in ((method, path), ("*", path)):
            if key in self.exact:
                return self.exact[key], ""
        for m, prefix, handler in self.prefixes:
            if (m == method or m == "*") and path.startswith(prefix):
                return handler, path[len(prefix):]
        return None, ""

    # Request log -------------------------------------------------------------------------
    def record(self, req):
        try:
            text = req.body.decode("utf-8")
        except UnicodeDecodeError:
            text = None
        with self.lock:
            self.seq += 1
            entry = {
                "seq": self.seq, "time": round(time.time(), 3),
                "method": req.method, "path": req.path, "query": req.query_string,
                "headers": req.headers_dict(), "body": text,
                "body_base64": base64.b64encode(req.body).decode("ascii"),
                "body_length": len(req.body),
            }
            self.log.append(entry)
            if self.log_path:
                with open(self.log_path, "a", encoding="utf-8") as f:
                    f.write(json.dumps(entry, ensure_ascii=False) + "\n")

    def entries(self, query):
        with self.lock:
            items = list(self.log)
        if "path" in query:
            items = [e for e in items if e["path"] == query["path"]]
        if "prefix" in query:
            items = [e for e in items if e["path"].startswith(query["prefix"])]
        if "method" in query:
            items = [e for e in items if e["method"] == query["method"].upper()]
        if "since" in query:
            try:
                since = int(query["since"])
                items = [e for e in items if e["seq"] > since]
            except ValueError:
                pass
        return items

    # Faults ------------------------------------------------------------------------------
    def take_fault(self, method, path):
        with self.lock:
            for fault in self.faults:
                fpath = fault["path"]
                hit = path.startswith(fpath[:-1]) if fpath.endswith("*") else path == fpath
                if not hit or fault.get("method", method).upper() != method:
                    continue
                if fault.get("count") is not None:
                    if fault["count"] <= 0:
                        continue
                    fault["count"] -= 1
                return dict(fault)
        return None

    def blackhole_port(self):
        """A loopback port that never accepts: its accept queue is kept full, so a new
        connection hangs in the handshake (for connect time-outs)."""
        with self.lock:
            if self.blackhole is None:
                listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                listener.bind(("127.0.0.1", 0))
                listener.listen(0)
                port = listener.getsockname()[1]
                fillers = []
                for _ in range(3):
                    filler = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                    filler.setblocking(False)
                    filler.connect_ex(("127.0.0.1", port))
                    fillers.append(filler)
                self.blackhole = (listener, fillers)
                time.sleep(0.2)  # let the fillers' handshakes fill the queue
            return self.blackhole[0].getsockname()[1]

    def reset(self):
        with self.lock:
            self.faults = []
            self.state = {}
        for hook in self.reset_hooks:
            hook()


FAULT_MODES = ("delay", "status", "malformed", "truncated", "no_length", "reset", "endless")


def endless_chunks(prefix, fill, chunk, seconds):
    """The prefix, then `fill` repeated in pieces of `chunk` bytes until `seconds` have passed
    (the client usually hangs up long before)."""
    piece = (fill * (chunk // len(fill) + 1))[:chunk]
    end = time.monotonic() + seconds
    yield prefix
    while time.monotonic() < end:
        yield piece


def control(app, req):
    """The /__ paths: request log and fault switches, for tests."""
    q = req.query()
    if req.path == "/__log" and req.method == "GET":
        return json_reply(app.entries(q))
    if req.path == "/__log/count" and req.method == "GET":
        return text_reply(str(len(app.entries(q))))
    if req.path == "/__log/last" and req.method == "GET":
        items = app.entries(q)
        return json_reply(items[-1] if items else None, status=200 if items else 404)
    if req.path == "/__log/seq" and req.method == "GET":
        with app.lock:
            return text_reply(str(app.seq))
    if req.path == "/__log/clear" and req.method == "POST":
        with app.lock:
            app.log = []
        return text_reply("cleared")
    if req.path == "/__fault" and req.method == "POST":
        fault = req.json()
        if not isinstance(fault, dict) or not isinstance(fault.get("path"), str) \
                or fault.get("mode") not in FAULT_MODES:
            return text_reply("want JSON {path, mode: %s}" % "|".join(FAULT_MODES), status=400)
        with app.lock:
            app.faults = [f for f in app.faults
                          if not (f["path"] == fault["path"] and f["mode"] == fault["mode"])]
            app.faults.append(fault)
        return text_reply("ok")
    if req.path == "/__fault/clear" and req.method == "POST":
        path = q.get("path")
        with app.lock:
            app.faults = [f for f in app.faults if path is not None and f["path"] != path]
        return text_reply("ok")
    if req.path == "/__reset" and req.method == "POST":
        app.reset()
        return text_reply("reset")
    if req.path == "/__blackhole" and req.method == "POST":
        return json_reply({"port": app.blackhole_port()})
    if req.path == "/__ping":
        return text_reply("pong")
    return text_reply("unknown control path", status=404)


def apply_fault(fault, req, handler_call):
    """Runs the handler under a fault and returns the (possibly changed) Response."""
    mode = fault["mode"]
    if mode == "delay":
        time.sleep(float(fault.get("seconds", fault.get("ms", 0) / 1000.0)))
        return handler_call()
    if mode == "status":
        body = fault.get("body", "")
        return Response(body, status=int(fault.get("status", 500)),
                        content_type=fault.get("content_type", "text/plain; charset=utf-8"))
    if mode == "reset":
        resp = Response()
        resp.reset = True
        return resp
    resp = handler_call()
    if mode == "malformed":
        resp.body = fault.get("body", "{\"malformed\": [1, 2,, <html>\x00").encode("utf-8")
        resp.chunks = None
        resp.length = None
    elif mode == "truncated":
        full = resp.body if resp.chunks is None else b"".join(resp.chunks)
        resp.body, resp.chunks, resp.length = full, None, None
        resp.cut_after = int(fault.get("bytes", len(full) // 2))
    elif mode == "no_length":
        resp.length = False
    elif mode == "endless":
        full = resp.body if resp.chunks is None else b"".join(resp.chunks)
        fill = fault.get("fill", " ").encode("utf-8") or b" "
        resp.chunks = endless_chunks(full, fill, max(1, int(fault.get("chunk", 65536))),
                                     float(fault.get("seconds", 60)))
        resp.pause = float(fault.get("ms", 0)) / 1000.0
        resp.length = int(fault["length"]) if "length" in fault else False
        resp.close = True
    return resp


# ---------------------------------------------------------------------------------------------
# HTTP plumbing


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "KelvoServiceStandIn/1.0"
    app = None  # set in main

    def log_message(self, fmt, *args):  # the JSON request log replaces the console log
        pass

    def read_body(self):
        if "chunked" in (self.headers.get("Transfer-Encoding") or "").lower():
            data = b""
            while True:
                size_line = self.rfile.readline()
                size = int(size_line.split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return data
                data += self.rfile.read(size)
                self.rfile.readline()
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def handle_any(self):
        app = self.app
        try:
            body = self.read_body()
        except (ValueError, OSError):
            self.close_connection = True
            return
        req = Request(self.command, self.path, list(self.headers.items()), body,
                      self.client_address, app.settings)
        if req.path.startswith("/__"):
            self.send(control(app, req), head=False)
            return
        app.record(req)
        handler, rest = app.find(req.method, req.path)
        req.match = rest

        def call():
            if handler is None:
                return text_reply("no route for %s %s" % (req.method, req.path), status=404)
            try:
                result = handler(req)
            except Exception:  # a broken route answers 500 and says why on the console
                traceback.print_exc()
                return text_reply("route failed", status=500)
            return result if isinstance(result, Response) else text_reply(str(result))

        fault = app.take_fault(req.method, req.path)
        resp = apply_fault(fault, req, call) if fault else call()
        self.send(resp, head=(req.method == "HEAD"))

    def send(self, resp, head):
        if resp.reset:
            # RST instead of FIN: the peer sees a connection reset.
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                       struct.pack("ii", 1, 0))
            self.close_connection = True
            return
        chunks = resp.chunks
        length = resp.length
        if length is None:
            if chunks is None:
                length = len(resp.body)
            elif isinstance(chunks, (list, tuple)):
                length = sum(len(c) for c in chunks)
            else:
                length = False
        close = resp.close or length is False or resp.cut_after is not None
        self.send_response(resp.status)
        if resp.content_type:
            self.send_header("Content-Type", resp.content_type)
        for name, value in resp.headers:
            self.send_header(name, value)
        if length is not False:
            self.send_header("Content-Length", str(length))
        if close:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        if head:
            return
        try:
            if chunks is None:
                data = resp.body
                if resp.cut_after is not None:
                    data = data[:resp.cut_after]
                self.wfile.write(data)
            else:
                first = True
                for chunk in chunks:
                    if not first and resp.pause:
                        self.wfile.flush()
                        time.sleep(resp.pause)
                    first = False
                    self.wfile.write(chunk)
            self.wfile.flush()
        except OSError:
            self.close_connection = True

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = do_OPTIONS = do_PATCH = handle_any


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 64


def load_routes(app, folder):
    names = sorted(n for n in os.listdir(folder) if n.endswith(".py") and not n.startswith("_"))
    for name in names:
        spec = importlib.util.spec_from_file_location("standin_routes_" + name[:-3],
                                                      os.path.join(folder, name))
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        if hasattr(module, "register"):
            module.register(app)


def make_app(settings, log_path):
    app = App(settings, log_path)
    # Route modules "from server import ..." the helpers: give them this very module even
    # when it runs as the main script, so Response is one class.
    sys.modules.setdefault("server", sys.modules[__name__])
    load_routes(app, os.path.join(HERE, "routes"))
    return app


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--settings", help="settings JSON (port, keys, masks)")
    parser.add_argument("--log", help="request log file, one JSON line per request")
    parser.add_argument("--port", type=int, help="overrides the settings' port (0: any free)")
    args = parser.parse_args(argv)
    settings = {}
    if args.settings:
        with open(args.settings, encoding="utf-8") as f:
            settings = json.load(f)
    port = args.port if args.port is not None else int(settings.get("port", 18080))
    app = make_app(settings, args.log)
    Handler.app = app
    server = Server(("127.0.0.1", port), Handler)  # loopback only, whatever the settings say
    settings["port"] = server.server_address[1]
    print("service stand-in on http://127.0.0.1:%d" % settings["port"], flush=True)
    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
