#!/usr/bin/env bash
# Makes the signed-installer fixtures of the signature tests from one unsigned program:
#   test-root.der          the root the good and other-publisher files chain to
#   installer-good.exe     signed by PUBLISHER under that root
#   installer-other.exe    signed by "Somebody Else" under that root
#   installer-untrusted.exe signed by PUBLISHER under a root nobody trusts
#   installer-tampered.exe installer-good.exe with one byte of its code changed
#   installer-unsigned.exe the program as it is
# Certificates are made fresh at every build (openssl) and signed with osslsigncode. Each further
# pair names another program and the file in OUT_DIR that gets it signed like installer-good.exe
# (the test installer built with makensis).
#   make_signed_fixtures.sh UNSIGNED_EXE OUT_DIR PUBLISHER [PROGRAM SIGNED_NAME]...
set -euo pipefail
unsigned="$1"
out="$2"
publisher="$3"
shift 3
if [ $(($# % 2)) -ne 0 ]; then
  echo "make_signed_fixtures.sh: programs to sign go in pairs: PROGRAM SIGNED_NAME" >&2
  exit 2
fi
work="$out/signing"
rm -rf "$work"
mkdir -p "$work"

make_root() {  # make_root NAME CN
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/$1.key" -out "$work/$1.pem" -days 30 \
    -subj "/CN=$2" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
}
make_leaf() {  # make_leaf NAME CN ROOT
  openssl req -newkey rsa:2048 -nodes -keyout "$work/$1.key" -out "$work/$1.csr" -subj "/CN=$2" 2>/dev/null
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' \
    > "$work/leaf.ext"
  openssl x509 -req -in "$work/$1.csr" -CA "$work/$3.pem" -CAkey "$work/$3.key" -CAcreateserial \
    -out "$work/$1.pem" -days 30 -extfile "$work/leaf.ext" 2>/dev/null
}
sign() {  # sign LEAF ROOT OUT [IN]
  cat "$work/$1.pem" "$work/$2.pem" > "$work/$1-chain.pem"
  rm -f "$3"
  osslsigncode sign -certs "$work/$1-chain.pem" -key "$work/$1.key" -n "Kelvo Setup" \
    -in "${4:-$unsigned}" -out "$3" >/dev/null
}

make_root root "Kelvo Test Root"
make_root stranger "Untrusted Test Root"
make_leaf publisher "$publisher" root
make_leaf other "Somebody Else" root
make_leaf lost "$publisher" stranger

openssl x509 -in "$work/root.pem" -outform DER -out "$out/test-root.der"
cp "$unsigned" "$out/installer-unsigned.exe"
sign publisher root "$out/installer-good.exe"
sign other root "$out/installer-other.exe"
sign lost stranger "$out/installer-untrusted.exe"
cp "$out/installer-good.exe" "$out/installer-tampered.exe"
# One byte inside the first section's code: the digest no longer matches.
printf '\x90' | dd of="$out/installer-tampered.exe" bs=1 seek=2048 conv=notrunc 2>/dev/null
while [ $# -gt 0 ]; do
  sign publisher root "$out/$2" "$1"
  shift 2
done
rm -rf "$work"
