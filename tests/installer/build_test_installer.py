#!/usr/bin/env python3
"""Builds the test installer TestInstaller.nsi with makensis (ANSI installer) around the built
Pelmor and Nurv. The installer test builds it at run time; the build makes the VALUES_ONLY kind
for the client's update test, which starts it as a downloaded update.

  build_test_installer.py --makensis MAKENSIS --script TestInstaller.nsi --pelmor Pelmor.dll
                          --nurv Nurv.dll --out SETUP.exe [--values-only]
"""

import argparse
import os
import subprocess
import sys


def build(makensis, script, pelmor, nurv, out, values_only=False):
    """Builds the installer into out; returns (built, makensis's output)."""
    defines = ["-DOUTFILE=" + out,
               "-DPELMOR_DIR=" + os.path.dirname(os.path.abspath(pelmor)),
               "-DNURV_DLL=" + os.path.abspath(nurv)]
    if values_only:
        defines.append("-DVALUES_ONLY")
    if os.path.exists(out):
        os.remove(out)  # a failed build must not leave an old installer behind
    result = subprocess.run([makensis, "-V2"] + defines + [script],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    output = result.stdout.decode("utf-8", errors="replace")
    return result.returncode == 0 and os.path.isfile(out), output


def main():
    parser = argparse.ArgumentParser()
    for name in ("makensis", "script", "pelmor", "nurv", "out"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--values-only", action="store_true")
    args = parser.parse_args()
    built, output = build(args.makensis, args.script, args.pelmor, args.nurv, os.path.abspath(args.out),
                          args.values_only)
    if not built:
        print(output)
        print("makensis could not build the installer")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
