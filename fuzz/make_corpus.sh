#!/usr/bin/env bash
# Makes the seed corpora from the test fixtures (BIGTAB is left out: too
# large to mutate usefully). Each seed is a 4-byte little-endian length, a
# table file, then its memo file (corpus/dbf) or its index file (corpus/cdx).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
data="$here/../tests/data"

seed() {  # seed OUT FIRST [SECOND]
  local size
  size=$(stat -c %s "$2")
  { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((size & 255)) $((size >> 8 & 255)) \
      $((size >> 16 & 255)) $((size >> 24 & 255)))"; cat "$2"; if [ -n "${3:-}" ]; then cat "$3"; fi; } > "$1"
}

rm -rf "$here/corpus"
mkdir -p "$here/corpus/dbf" "$here/corpus/cdx"
for dbf in "$data"/engine/*.dbf "$data"/dornavi-sample/*.dbf; do
  name="$(basename "$dbf" .dbf)"
  [ "$name" = BIGTAB ] && continue
  base="${dbf%.dbf}"
  memo=""
  [ -f "$base.fpt" ] && memo="$base.fpt"
  seed "$here/corpus/dbf/$name" "$dbf" "$memo"
  [ -f "$base.cdx" ] && seed "$here/corpus/cdx/$name" "$dbf" "$base.cdx"
done
