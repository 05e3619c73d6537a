#!/usr/bin/env python3
"""The installer test: a real NSIS installer that loads Pelmor and Nurv, run silently under Wine.

Builds TestInstaller.nsi with makensis (ANSI installer, build_test_installer.py), starts it twice
the way the client's update does (installer_launcher: "/S /Dir=\"<folder>\" /AutoRun=<n>"), then
runs its uninstaller.
Checks what Pelmor gave the installer, the record under HKCU\\Software\\Kelvo游戏盒子 (read with
`wine reg query`), the reports the service stand-in received (decoded: Base64, the reports' mask,
URL encoding, UTF-8) with their fields in order, that a second install clears the client's
FirstLoginTime and restarts RunCount, and that the removal report carries the run count.

Run by ctest under scripts/test.sh, which exports the Wine environment (WINEPREFIX, LC_ALL ...)
and KELVO_SERVICE_PORT of the running stand-in.
"""

import argparse
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import urllib.request
from urllib.parse import unquote_to_bytes

import build_test_installer

PRODUCT_KEY = "HKCU\\Software\\Kelvo游戏盒子"
SETUP_NAME = "KelvoSetup_1024_7.exe"
LAUNCHER_NAME = "installer_launcher.exe"
GAME = "Kelvo游戏盒子"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message)
    return condition


def windows_path(path):
    """The Wine path of a Unix path (Z: is the Unix root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine(*args, timeout=150):
    result = subprocess.run(["wine"] + list(args), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            stdin=subprocess.DEVNULL, timeout=timeout)
    return result.returncode, decode(result.stdout), decode(result.stderr)


def decode(data):
    for encoding in ("utf-8", "gbk"):
        try:
            return data.decode(encoding)
        except UnicodeDecodeError:
            pass
    return data.decode("latin-1")


def registry_values():
    """The product key's values as {name: (type, data)}, or None when the key does not exist."""
    code, out, _ = wine("reg", "query", PRODUCT_KEY)
    if code != 0:
        return None
    values = {}
    for line in out.splitlines():
        match = re.match(r"^\s+(\S+)\s+(REG_\w+)\s*(.*)$", line)
        if match:
            values[match.group(1)] = (match.group(2), match.group(3).strip())
    return values


def set_value(name, kind, data):
    code, _, err = wine("reg", "add", PRODUCT_KEY, "/v", name, "/t", kind, "/d", data, "/f")
    check(code == 0, "reg add %s: %s" % (name, err.strip()))


class StandIn:
    def __init__(self, port, mask):
        self.base = "http://127.0.0.1:%d" % port
        self.mask = mask

    def get(self, path):
        with urllib.request.urlopen(self.base + path, timeout=10) as reply:
            return reply.read().decode("utf-8")

    def seq(self):
        return int(self.get("/__log/seq"))

    def reports(self, since, path, field):
        """Decoded texts of the reports posted to path after since."""
        entries = json.loads(self.get("/__log?since=%d&path=%s" % (since, path)))
        texts = []
        for entry in entries:
            body = base64.b64decode(entry["body_base64"]).decode("latin-1")
            check(entry["method"] == "POST", "%s is a POST" % path)
            check(body.startswith("&" + field + "="), "%s body is '&%s=...': %r" % (path, field, body[:40]))
            content_type = entry["headers"].get("Content-Type", "")
            check(content_type == "application/x-www-form-urlencoded",
                  "%s Content-Type is urlencoded: %r" % (path, content_type))
            value = body[len(field) + 2:]
            texts.append(self.decode(value))
        return texts

    def decode(self, value):
        raw = base64.b64decode(value.encode("ascii"), validate=True)  # "+" and "/" as sent
        unmasked = bytes(b ^ self.mask for b in raw)
        return unquote_to_bytes(unmasked.decode("ascii")).decode("utf-8")


TIME = r"\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}"
FACTS = r"&MAC=((?:[0-9A-F]{2}:){5}[0-9A-F]{2}|)&IP=((?:\d{1,3}\.){3}\d{1,3}|)&OS=([^&]+)&IsInternetBar=([01])"
INSTALL_REPORT = re.compile(
    "^Game=" + GAME + "&InstallTime=(" + TIME + ")&ParentProcessName=" + re.escape(LAUNCHER_NAME) +
    "&SetupName=" + re.escape(SETUP_NAME) + "&QID=7&Version=1\\.0\\.1\\.8" + FACTS + "$")
UNINSTALL_REPORT = re.compile(
    "^Game=" + GAME + "&UnInstallTime=(" + TIME + ")&InstallTime=(" + TIME + ")&ParentProcessName=" +
    re.escape(LAUNCHER_NAME) + "&SetupName=" + re.escape(SETUP_NAME) + "&QID=7&Version=1\\.0\\.1\\.8" +
    FACTS + "&RunCount=(\\d+)$")


def read_values_file(path):
    values = {}
    with open(path, "rb") as f:
        text = f.read().decode("gbk")
    for line in text.splitlines():
        name, _, rest = line.partition("=")
        if rest.startswith("[") and rest.endswith("]"):
            values[name] = rest[1:-1]
    return values


def check_record(values, install_label):
    if not check(values is not None, install_label + ": the product key exists"):
        return None
    expected = {
        "Version": ("REG_SZ", "1.0.1.8"),
        "ParentProcessName": ("REG_SZ", LAUNCHER_NAME),
        "SetupName": ("REG_SZ", SETUP_NAME),
        "QID": ("REG_SZ", "7"),
        "GID": ("REG_SZ", "1024"),
        "RunCount": ("REG_DWORD", "0x0"),
    }
    for name, want in expected.items():
        check(values.get(name) == want, "%s: %s is %r, got %r" % (install_label, name, want, values.get(name)))
    install_time = values.get("InstallTime", ("", ""))
    check(install_time[0] == "REG_SZ" and re.match("^" + TIME + "$", install_time[1]),
          "%s: InstallTime is a local time text: %r" % (install_label, install_time))
    return install_time[1]


def main():
    parser = argparse.ArgumentParser()
    for name in ("makensis", "script", "pelmor", "nurv", "launcher", "settings", "work"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()

    if not os.environ.get("WINEPREFIX"):
        print("run under scripts/test.sh: no Wine environment")
        return 2
    with open(args.settings, encoding="utf-8") as f:
        settings = json.load(f)
    port = int(os.environ.get("KELVO_SERVICE_PORT") or settings["port"])
    standin = StandIn(port, int(settings["report_scramble_mask"]))

    work = args.work
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    setup = os.path.join(work, SETUP_NAME)
    launcher = os.path.join(work, LAUNCHER_NAME)
    shutil.copy(args.launcher, launcher)

    built, output = build_test_installer.build(args.makensis, args.script, args.pelmor, args.nurv, setup)
    if not built:
        print(output)
        print("FAIL: makensis could not build the installer")
        return 1

    # The client's program folder: with a space and Chinese, ending in a backslash.
    folder_unix = os.path.join(work, "Program Files", GAME)
    folder = windows_path(folder_unix) + "\\"
    wine("reg", "delete", PRODUCT_KEY, "/f")

    # First installation.
    seq = standin.seq()
    code, out, err = wine(launcher, "update", windows_path(setup), folder, "1")
    check(code == 0, "first installation ends with 0 (got %d): %s %s" % (code, out, err))

    values_path = os.path.join(work, "pelmor-values.txt")
    if check(os.path.isfile(values_path), "the installer wrote what Pelmor gave it"):
        got = read_values_file(values_path)
        print("installer command line: " + got.get("cmdline", "?"))
        check(got.get("cmdline", "").endswith(' /S /Dir="%s" /AutoRun=1' % folder),
              "the installer got the client's options: %r" % got.get("cmdline"))
        check(got.get("Dir") == folder, "Dir is the folder without quotes: %r" % got.get("Dir"))
        check(got.get("AutoRun") == "1", "AutoRun is 1: %r" % got.get("AutoRun"))
        check(got.get("S") == "", "/S has no value: %r" % got.get("S"))
        check(got.get("silent") == "1", "the installer runs silently: %r" % got.get("silent"))
        check(got.get("dir") == "", "/dir= (other case) is not found: %r" % got.get("dir"))
        check(got.get("alone") == "", "a lone text gives an empty value: %r" % got.get("alone"))
    check(os.path.isfile(os.path.join(folder_unix, "uninst.exe")), "installed into the /Dir= folder")

    first_time = check_record(registry_values(), "first install")
    installs = standin.reports(seq, "/box/login/install", "installparam")
    if check(len(installs) == 1, "one installation report (got %d)" % len(installs)):
        print("installation report: " + installs[0])
        match = INSTALL_REPORT.match(installs[0])
        if check(match, "installation report fields in order: %r" % installs[0]):
            check(match.group(1) == first_time, "reported InstallTime is the recorded one")

    # The client ran: it wrote its first login and counted runs. A second installation clears both.
    set_value("FirstLoginTime", "REG_SZ", "2026-12-01 08:00:00")
    set_value("RunCount", "REG_DWORD", "5")
    values = registry_values() or {}
    check("FirstLoginTime" in values, "FirstLoginTime was set before the second installation")

    seq = standin.seq()
    code, out, err = wine(launcher, "update", windows_path(setup), folder, "0")
    check(code == 0, "second installation ends with 0 (got %d): %s %s" % (code, out, err))
    if os.path.isfile(values_path):
        check(read_values_file(values_path).get("AutoRun") == "0", "second run: AutoRun is 0")
    values = registry_values()
    second_time = check_record(values, "second install")
    check(values is not None and "FirstLoginTime" not in values,
          "the second installation cleared FirstLoginTime: %r" % values)
    installs = standin.reports(seq, "/box/login/install", "installparam")
    check(len(installs) == 1 and INSTALL_REPORT.match(installs[0]),
          "second installation report: %r" % installs)

    # Removal after three runs of the client.
    set_value("RunCount", "REG_DWORD", "3")
    seq = standin.seq()
    uninstaller = windows_path(os.path.join(folder_unix, "uninst.exe"))
    code, out, err = wine(launcher, "run", uninstaller, "/S _?=" + folder.rstrip("\\"))
    check(code == 0, "the uninstaller ends with 0 (got %d): %s %s" % (code, out, err))
    check(registry_values() is None, "the product key is gone after removal")
    removals = standin.reports(seq, "/box/login/uninstall", "uninstallparam")
    if check(len(removals) == 1, "one removal report (got %d)" % len(removals)):
        print("removal report: " + removals[0])
        match = UNINSTALL_REPORT.match(removals[0])
        if check(match, "removal report fields in order: %r" % removals[0]):
            check(match.group(2) == second_time, "removal reports the recorded InstallTime")
            check(match.group(7) == "3", "removal reports RunCount 3, got %s" % match.group(7))

    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("installer test passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
