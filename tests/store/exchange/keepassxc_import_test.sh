#!/bin/bash
# A real peer: entries written as KeePass 2 XML, taken into a KeePassXC database by its command
# line, exported by it as CSV, and read by the import: every entry must arrive as it was.
# Usage: keepassxc_import_test.sh IMPORT_TOOL
set -euo pipefail
tool=$1
if ! command -v keepassxc-cli >/dev/null; then
  echo "keepassxc-cli is missing (scripts/deps.sh installs keepassxc): skipped"
  exit 77
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

entry() {  # uuid title user password url notes
  cat <<XML
      <Entry>
        <UUID>$1</UUID>
        <String><Key>Title</Key><Value>$2</Value></String>
        <String><Key>UserName</Key><Value>$3</Value></String>
        <String><Key>Password</Key><Value>$4</Value></String>
        <String><Key>URL</Key><Value>$5</Value></String>
        <String><Key>Notes</Key><Value>$6</Value></String>
      </Entry>
XML
}
{
  echo '<?xml version="1.0" encoding="utf-8" standalone="yes"?>'
  echo '<KeePassFile><Meta><Generator>test</Generator><DatabaseName>t</DatabaseName></Meta>'
  echo '  <Root>'
  echo '    <Group><UUID>AAAAAAAAAAAAAAAAAAAAAQ==</UUID><Name>Root</Name>'
  entry AAAAAAAAAAAAAAAAAAAAAg== example alice 'p,&quot;w' https://example.com "line one
line two"
  entry AAAAAAAAAAAAAAAAAAAAAw== 'Online banking' bob '' https://bank.example ''
  entry AAAAAAAAAAAAAAAAAAAABA== 'Router at home' admin '&lt;&amp;&gt;' '' ''
  echo '      <Group><UUID>AAAAAAAAAAAAAAAAAAAABQ==</UUID><Name>Mail</Name>'
  entry AAAAAAAAAAAAAAAAAAAABg== почта пользователь пароль https://почта.example ''
  entry AAAAAAAAAAAAAAAAAAAABw== example carol 'x y' https://example.com ''
  echo '      </Group>'
  echo '    </Group>'
  echo '  </Root>'
  echo '</KeePassFile>'
} >"$dir/in.xml"

printf 'secret\nsecret\n' | keepassxc-cli import -q -p "$dir/in.xml" "$dir/db.kdbx" >/dev/null
printf 'secret\n' | keepassxc-cli export -q -f csv "$dir/db.kdbx" >"$dir/out.csv"
"$tool" "$dir/out.csv" | LC_ALL=C sort >"$dir/got"
LC_ALL=C sort >"$dir/want" <<'ROWS'
format 8
https://example.com	alice	p,"w
https://bank.example Online banking	bob	
Router at home	admin	<&>
https://почта.example	пользователь	пароль
https://example.com	carol	x y
skipped 0
ROWS
if ! diff -u "$dir/want" "$dir/got"; then
  echo "the import did not take KeePassXC's export as it was"
  exit 1
fi
echo "every entry of KeePassXC's export arrived"
