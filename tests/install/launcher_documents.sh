#!/usr/bin/env bash
# The manual page and --help name the same options: every option --help lists has its
# entry under OPTIONS and its place in the SYNOPSIS, and the manual page names no other.
#
#   launcher_documents.sh LAUNCHER MANUAL_PAGE
set -euo pipefail
launcher=$1
manual=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

help_options=$("$launcher" --help | grep -oE '^  --[a-z-]+' | sed 's/^ *//' | sort -u)
[ -n "$help_options" ] || fail "--help lists no options"
# In roff a minus is written \-.
section() { sed -n "/^\.SH $1/,/^\.SH /p" "$manual" | sed 's/\\-/-/g'; }
entries=$(section OPTIONS | grep -A1 '^\.TP' | grep -oE '^\.BI? --[a-z-]+' | sed 's/^\.BI* //' |
  sort -u)
synopsis=$(section SYNOPSIS | grep -oE -- '--[a-z-]+' | sort -u)
diff <(echo "$help_options") <(echo "$entries") ||
  fail "--help (<) and the manual page's OPTIONS (>) differ"
diff <(echo "$help_options") <(echo "$synopsis") ||
  fail "--help (<) and the manual page's SYNOPSIS (>) differ"
echo "documents name the same $(wc -l <<<"$help_options") options"
