"""Pages for the browser stand-in's tests: /browser-test/<case>/<page>[/...].

<case> is any name a test picks, so that tests running at the same time find their own requests
in the log by prefix; {base} in a page is "/browser-test/<case>". Pages are UTF-8.
"""

from server import Response, html_reply

PAGES = {
    "assign": """<html><head><title>assign</title></head><body><p>moving on</p>
<script>window.location = "{base}/target?uid=7&token=abc";</script></body></html>""",
    "target": "<html><head><title>target</title></head><body><p>arrived</p></body></html>",
    "open": """<html><head><title>open</title></head><body><p>opening</p>
<script>window.open("{base}/popup?from=open", "_blank", "width=300");</script></body></html>""",
    "popup": "<html><head><title>popup</title></head><body><p>popup</p></body></html>",
    "external": """<html><head><title>external</title></head><body>
<input id="auto" value=""><input id="wrongcase" value=""><input id="args" value="">
<script>
window.external.g_FunMin();
window.external.g_FunSetAutoLogin(1);
document.getElementById("auto").value = "" + window.external.g_FunIsAutoLogin();
window.external.g_FunClockTip("12", 34, "600");
try { window.external.g_funmin(); document.getElementById("wrongcase").value = "called"; }
catch (e) { document.getElementById("wrongcase").value = "error"; }
</script></body></html>""",
    "keys": """<html><head><title>keys</title></head><body>
<input id="first" value=""><input id="second" value="">
<button id="press" onclick="document.getElementById('first').value = 'pressed'; return false;">按钮</button>
</body></html>""",
    "redirect": None,  # answered below
    "landing": "<html><head><title>landing</title></head><body><p>landed</p></body></html>",
    "login": """<html><head><meta charset="utf-8"><title>登录 Kelvo游戏盒子</title></head><body>
<h1>欢迎登录游戏盒子</h1>
<p>请输入您的账号和密码。中文文字显示测试：游戏、服务器、充值。</p>
<form id="loginform" onsubmit="doLogin(); return false;">
<label>账号</label> <input id="user" name="user" value=""><br>
<label>密码</label> <input id="password" name="password" type="password" value=""><br>
<input id="remember" type="checkbox" checked> 记住密码<br>
<button id="loginbtn" type="button" onclick="doLogin()">登 录</button>
</form>
<p><a id="reglink" href="{base}/register">注册新账号</a> | <a id="qqlink" href="{base}/tencent-login" target="_blank">QQ账号登录</a>
| <a id="jslink" href="javascript:document.getElementById('user').value='从链接'">填入</a></p>
<table><tr><td>第一行</td><td>说明</td></tr><tr><td>第二行</td><td>更多说明</td></tr></table>
<img src="x.png" alt="图片">
<script>
function doLogin() {
  var u = document.getElementById("user").value;
  var p = document.getElementById("password").value;
  window.location = "{base}/done?uid=" + encodeURIComponent(u) + "&token=t" + p.length;
}
</script></body></html>""",
    "register": "<html><head><title>register</title></head><body><h2>注册</h2></body></html>",
    "done": "<html><head><title>done</title></head><body><p>done</p></body></html>",
    "form": """<html><head><title>form</title></head><body>
<form action="{base}/search" method="get"><input id="q" name="q" value="中 文"><input type="hidden" name="h" value="x&y">
<input id="go" type="submit" name="go" value="Go"></form>
<form action="{base}/post" method="post"><input id="pq" name="pq" value="a b"><button id="pgo">发送</button></form>
</body></html>""",
    "search": "<html><head><title>search</title></head><body><p>results</p></body></html>",
    "post": "<html><head><title>posted</title></head><body><p>posted</p></body></html>",
    "timer": """<html><head><title>timer</title></head><body><p id="t">waiting</p>
<script>setTimeout(function () { document.getElementById("t").innerText = "fired"; location.href = "{base}/later"; }, 50);</script>
</body></html>""",
    "later": "<html><head><title>later</title></head><body><p>later</p></body></html>",
    "malformed": """<html><head><title>broken</title><body><div><p>unclosed <b>bold <a href=x>link <input id=i value=ok
<table><tr><td>cell<td>cell2</tr></table></span></div></div></p><script>document.write(</script>
<p id="after">after &amp; &#20013; &bogus; &#xZZ; < <div id="open" <!-- never closed <p>gone""",
}


def page(req):
    parts = req.match.split("/")
    if len(parts) < 2 or not parts[0]:
        return html_reply("<html><body>want /browser-test/case/page</body></html>", status=404)
    case, name = parts[0], parts[1]
    base = "/browser-test/" + case
    if name == "redirect":
        return Response(b"", status=302, content_type="text/html",
                        headers=[("Location", base + "/landing?via=redirect")])
    text = PAGES.get(name)
    if text is None:
        return html_reply("<html><body>no such page</body></html>", status=404)
    return html_reply(text.replace("{base}", base))


def register(app):
    app.route("/browser-test/", page, prefix=True)
