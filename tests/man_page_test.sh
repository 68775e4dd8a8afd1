#!/usr/bin/env bash
# The manual page renders with groff's man macros and every warning on.
# Usage: man_page_test.sh [anything]   (CTest passes the program; not used)
set -u
page="$(cd "$(dirname "$0")/.." && pwd)/docs/prox.1"
if ! command -v groff >/dev/null; then
  echo "SKIPPED: groff is not installed (tools/setup test installs it)"
  exit 77
fi
warnings=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "$warnings"
  exit 1
fi
echo "docs/prox.1 renders with no warning"
