#!/usr/bin/env bash
# Runs the storage demo in a folder of its own and checks what it prints and stores.
set -euo pipefail
demo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

out=$("$demo" "$work")
printf '%s\n' "$out"
expect() {
  grep -qF -- "$1" <<<"$out" || { echo "missing from the output: $1" >&2; exit 1; }
}
expect 'event heard by chrome://newtab/: velmora.onChanged["greeting"]'
expect 'answer: success [{"greeting":"Hello again"}]'
expect 'answer: success [{}]'
if grep -qE 'answer: (error|bad message)|no answer' <<<"$out"; then
  echo "a call failed" >&2
  exit 1
fi

db=$(sed -n 's/^database: //p' <<<"$out")
[ -f "$db" ] || { echo "no database at '$db'" >&2; exit 1; }
rows=$(sqlite3 "$db" 'SELECT name, value FROM velmora_keys ORDER BY id')
[ "$rows" = $'greeting|Hello from Velmora\ngreeting|Hello again' ] || {
  echo "unexpected rows: $rows" >&2
  exit 1
}
