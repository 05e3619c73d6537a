"""Plain pages for the browser-control tests of the window toolkit: /activex/<anything> answers
a small HTML page naming its own path, so a test can navigate a hosted browser to a path of its
own and find the fetch (or its absence) in the request log. Pages under /activex/external-call/
also call window.external.g_FunPing("from page") from a script as they load; pages under
/activex/open-window/<rest> call window.open("/activex/popup/<rest>").
"""

from html import escape

from server import html_reply


def page(req):
    title = escape(req.path)
    script = ""
    if req.path.startswith("/activex/external-call/"):
        script = '<script>window.external.g_FunPing("from page");</script>'
    elif req.path.startswith("/activex/open-window/"):
        rest = req.path[len("/activex/open-window/"):]
        if rest.replace("-", "").replace("_", "").isalnum():
            script = '<script>window.open("/activex/popup/%s");</script>' % rest
    return html_reply("<!DOCTYPE html><html><head><title>%s</title></head>"
                      "<body><p>%s</p>%s</body></html>" % (title, title, script))


def register(app):
    app.route("/activex/", page, methods="GET", prefix=True)
