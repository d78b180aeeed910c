#!/usr/bin/env bash
# A real reader of our CSV: Python's csv module reads an export back to the very fields that
# each record of the list gives (name, URL, user name, password, note).
#   csv_python_test.sh EXPORT_TOOL
set -euo pipefail
tool="$1"
command -v python3 >/dev/null || { echo "no python3: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 - "$tool" <<'PY'
import csv, subprocess, sys

# The list's records (text, user name, password) and the row that each must read back as.
cases = [
    (("a.com", "ann", "pa"), ["a.com", "https://a.com", "ann", "pa", ""]),
    (("https://b.com/login my bank, the old one", "bob", 'p"w,'),
     ["b.com", "https://b.com/login", "bob", 'p"w,', "my bank, the old one"]),
    (("c.com  two blanks ", " cu ", '""'), ["c.com", "https://c.com", " cu ", '""', " two blanks "]),
    (("d.com", "nonamed_user", "no_password"), ["d.com", "https://d.com", "", "", ""]),
    (("e.com:8443/x y", "u;v", "a\rb"), ["e.com", "https://e.com:8443/x", "u;v", "a\rb", "y"]),
    (("f.\u00e9xample caf\u00e9", "\u00fc", "\u20ac"),
     ["f.\u00e9xample", "https://f.\u00e9xample", "\u00fc", "\u20ac", "caf\u00e9"]),
]
with open("sitelist.txt", "wb") as f:
    for (text, user, password), _ in cases:
        for line in (text, user, password):
            f.write(line.encode("utf-8") + b"\r\n")

out = subprocess.run([sys.argv[1], "out.csv", "csv"], check=True, capture_output=True, text=True)
print(out.stdout.strip())
with open("out.csv", newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f, strict=True))

expected = {tuple(row) for _, row in cases}
failed = False
if rows[0] != ["name", "url", "username", "password", "note"]:
    print("head:", rows[0]); failed = True
got = [tuple(row) for row in rows[1:]]
for row in got:
    if row not in expected:
        print("read back, not written:", row); failed = True
for row in expected - set(got):
    print("written, not read back:", row); failed = True
if len(got) != len(cases):
    print("rows:", len(got), "records:", len(cases)); failed = True
if out.stdout.split() != ["entries", "6", "without_password", "1", "not_text", "0"]:
    print("counts:", out.stdout); failed = True
sys.exit(1 if failed else 0)
PY
echo "csv read back by Python: passed"
