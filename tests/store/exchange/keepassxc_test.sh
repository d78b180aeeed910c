#!/usr/bin/env bash
# A real peer of the KeePass XML: keepassxc-cli imports our export into a database and exports
# that again as CSV, which must hold each entry's title, URL, user name and password, and no
# entry more.
#   keepassxc_test.sh EXPORT_TOOL
set -euo pipefail
tool="$1"
command -v keepassxc-cli >/dev/null || { echo "no keepassxc-cli: skipped"; exit 77; }
command -v python3 >/dev/null || { echo "no python3: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The list's records: escapes, a comment, no scheme, no password, a port, Unicode.
python3 - <<'PY'
records = [
    ("a.com note & more", "ann", "pa"),
    ("https://b.com/x?y=1&z=2", "<bob>", "p<&>\"'"),
    ("c.com", "nonamed_user", "no_password"),
    ("d.com:8080 a  comment ", " d ", " pw "),
    ("\u00e9.example", "\u00fc", "\u20ac"),
]
# Enough entries to fill the writer's buffer many times, escapes at every place in a word of
# eight bytes, and values far larger than the buffer.
records += [("k%d.example" % i, "u" + "&" * (i % 9) + "x" * (i % 17),
             "p" * (i % 23) + "<&>"[i % 3] + "q" * (i % 11) + str(i)) for i in range(2000)]
records += [("big%d.example" % n, "u", "&" * n + "<" + "p" * n) for n in (40000, 150000)]
with open("sitelist.txt", "wb") as f:
    for record in records:
        for line in record:
            f.write(line.encode("utf-8") + b"\r\n")
PY
"$tool" out.xml xml
printf 'pw\npw\n' | keepassxc-cli import -q -p out.xml db.kdbx
printf 'pw\n' | keepassxc-cli export -q -f csv db.kdbx >back.csv

python3 - <<'PY'
import csv, sys
expected = {
    ("a.com", "https://a.com", "ann", "pa", "note & more"),
    ("b.com", "https://b.com/x?y=1&z=2", "<bob>", "p<&>\"'", ""),
    ("c.com", "https://c.com", "", "", ""),
    ("d.com", "https://d.com:8080", " d ", " pw ", "a  comment "),
    ("\u00e9.example", "https://\u00e9.example", "\u00fc", "\u20ac", ""),
}
expected |= {("k%d.example" % i, "https://k%d.example" % i, "u" + "&" * (i % 9) + "x" * (i % 17),
              "p" * (i % 23) + "<&>"[i % 3] + "q" * (i % 11) + str(i), "") for i in range(2000)}
expected |= {("big%d.example" % n, "https://big%d.example" % n, "u", "&" * n + "<" + "p" * n, "")
             for n in (40000, 150000)}
csv.field_size_limit(1 << 24)  # the largest password is far past the default
with open("back.csv", newline="", encoding="utf-8") as f:
    got = {(r["Title"], r["URL"], r["Username"], r["Password"], r["Notes"])
           for r in csv.DictReader(f)}
for row in sorted(got - expected)[:5]:
    print("in KeePassXC, not in the list:", str(row)[:300])
for row in sorted(expected - got)[:5]:
    print("in the list, not in KeePassXC:", str(row)[:300])
sys.exit(0 if got == expected else 1)
PY
echo "KeePassXC took the export: passed"
