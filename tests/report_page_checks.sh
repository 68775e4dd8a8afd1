# The checks of an HTML report in headless Chromium, shared by the browser
# tests (sourced, not run). Before sourcing, set TOOLS (the tools folder) and
# WORK (a scratch folder); fail() and CASE are defined here.
#
# check_page PAGE ITEMS SUBJECTS [CHARTS [DIFMARKS]]
#   - no console message at all (the page's policy forbids scripts and
#     fetches, so any violation would show here);
#   - the DOM as Chromium built it has one item marker per item and histogram
#     bars that add up to SUBJECTS; with SUBJECTS 0, no marker and the notice
#     of the missing estimate instead; CHARTS cells of category curves (0
#     when not given); DIFMARKS marks of the items' difficulties by group
#     (0 when not given);
#   - the page is well-formed XML and valid enough for libxml2's HTML parser,
#     when xmllint is installed;
#   - a screenshot that is not blank (more than 100 distinct pixel rows, read
#     with python3's zlib; without python3, a PNG above 40 kB), and a PDF
#     print that is not empty.
#   - the item-person map uses its width: from the start of its longest bar
#     to the last item marker it spans at least 70% of the map.
# Each failure is counted in FAILURES; ROWS is left with the screenshot's
# distinct rows.
# check_harness proves on two pages of its own that a console message and a
# blank screenshot are caught.

FAILURES=0
CASE=
fail() {
  echo "FAIL [$CASE]: $*"
  FAILURES=$((FAILURES + 1))
}

# Loads $1 in Chromium: the DOM into $WORK/$CASE.dom, the log, with the
# page's console messages, into $WORK/$CASE.log.
load() {
  "$TOOLS/headless_chromium.sh" --dump-dom "$1" >"$WORK/$CASE.dom" 2>"$WORK/$CASE.log"
}

# Distinct pixel rows of a PNG (8-bit RGB or RGBA, not interlaced).
png_rows() {
  python3 - "$1" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
pos, idat, width = 8, b'', 0
while pos < len(data):
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b'IHDR':
        width, height, depth, colour = struct.unpack('>IIBB', body[:10])
    elif kind == b'IDAT':
        idat += body
    pos += 12 + length
raw = zlib.decompress(idat)
channels = {2: 3, 6: 4}[colour]
stride = width * channels
rows, prior, out = set(), bytearray(stride), []
for y in range(height):
    line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
    kind, cur = line[0], bytearray(line[1:])
    for i in range(stride):
        a = cur[i - channels] if i >= channels else 0
        b = prior[i]
        c = prior[i - channels] if i >= channels else 0
        if kind == 1: cur[i] = (cur[i] + a) & 255
        elif kind == 2: cur[i] = (cur[i] + b) & 255
        elif kind == 3: cur[i] = (cur[i] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            cur[i] = (cur[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.add(bytes(cur))
    prior = cur
print(len(rows))
PY
}

# The share of the map's width between the longest bar's start and the last
# item marker, in percent, from the DOM as Chromium built it.
map_span() {
  python3 - "$1" <<'PY'
import re, sys
dom = open(sys.argv[1], encoding="utf-8", errors="replace").read()
start = dom.find('aria-labelledby="map-title map-desc"')
svg = dom[start:dom.find("</svg>", start)]
width = float(re.search(r'viewBox="0 0 ([0-9.]+)', dom[dom.rfind("<svg", 0, start):]).group(1))
drawing = svg[:svg.find('<g class="legend">')]
bars = [float(x) for x in re.findall(r'<rect x="([-0-9.]+)"[^>]*class="person-bin"', drawing)]
markers = [float(x) for x in re.findall(r'<circle cx="([-0-9.]+)"', drawing)]
print(int(100 * (max(markers) - min(bars)) / width) if bars and markers else 0)
PY
}

check_harness() {
  CASE=console-check
  printf '<!DOCTYPE html><html><body><script>console.log("x")</script></body></html>' \
    >"$WORK/script.html"
  load "$WORK/script.html"
  grep -q CONSOLE "$WORK/$CASE.log" || fail "a page with a script gave no console line"

  CASE=blank-check
  printf '<!DOCTYPE html><html><body></body></html>' >"$WORK/blank.html"
  if command -v python3 >/dev/null 2>&1 &&
     "$TOOLS/report_screenshot.sh" "$WORK/blank.html" "$WORK/blank.png" 1040,1400 >/dev/null; then
    [ "$(png_rows "$WORK/blank.png")" -le 100 ] || fail "a blank page passed the blank check"
  fi
}

check_page() {
  local page=$1 items=$2 subjects=$3 charts=${4:-0} difmarks=${5:-0} markers drawn size cells dif
  MAP_SPAN=-
  load "$page" || fail "Chromium exit status $?"
  if grep -q CONSOLE "$WORK/$CASE.log"; then
    fail "console: $(grep CONSOLE "$WORK/$CASE.log" | head -3)"
  fi
  markers=$(grep -o 'class="item-marker"' "$WORK/$CASE.dom" | wc -l)
  if [ "$subjects" -eq 0 ]; then
    [ "$markers" -eq 0 ] || fail "$markers item markers on a page without estimates"
    grep -q 'id="no-estimate"' "$WORK/$CASE.dom" || fail "no notice of the missing estimate"
  else
    [ "$markers" -eq "$items" ] || fail "$markers item markers, $items items"
    drawn=$(grep -o 'class="person-bin" data-count="[0-9]*"' "$WORK/$CASE.dom" |
              sed 's/.*data-count="\([0-9]*\)"/\1/' | awk '{s += $1} END {print s + 0}')
    [ "$drawn" -eq "$subjects" ] || fail "histogram adds up to $drawn, $subjects subjects"
    cells=$(grep -o '<figure class="category-chart' "$WORK/$CASE.dom" | wc -l)
    [ "$cells" -eq "$charts" ] || fail "$cells cells of category curves, $charts expected"
    dif=$(grep -o '<g class="dif-mark"' "$WORK/$CASE.dom" | wc -l)
    [ "$dif" -eq "$difmarks" ] || fail "$dif marks of difficulties by group, $difmarks expected"
    if command -v python3 >/dev/null 2>&1; then
      MAP_SPAN=$(map_span "$WORK/$CASE.dom")
      [ "${MAP_SPAN:-0}" -ge 70 ] || fail "the map spans ${MAP_SPAN:-0}% of its width"
    fi
  fi
  if command -v xmllint >/dev/null 2>&1; then
    xmllint --noout "$page" 2>"$WORK/$CASE.xml" || fail "not XML: $(head -3 "$WORK/$CASE.xml")"
    # libxml2's HTML parser knows HTML 4 only: it calls the newer and the SVG
    # elements invalid tags, and that is all it may say.
    xmllint --html --noout "$page" 2>&1 | grep 'error :' | grep -v -E 'Tag [a-z0-9]+ invalid' \
      >"$WORK/$CASE.html.err"
    [ -s "$WORK/$CASE.html.err" ] && fail "HTML: $(head -3 "$WORK/$CASE.html.err")"
  fi
  if "$TOOLS/report_screenshot.sh" "$page" "$WORK/$CASE.png" 1040,1400 >/dev/null; then
    if command -v python3 >/dev/null 2>&1; then
      ROWS=$(png_rows "$WORK/$CASE.png")
      [ "${ROWS:-0}" -gt 100 ] || fail "screenshot looks blank: ${ROWS:-0} distinct rows"
    else  # a blank 1040x1400 PNG compresses to a few kilobytes
      ROWS="(size $(stat -c %s "$WORK/$CASE.png"))"
      [ "$(stat -c %s "$WORK/$CASE.png")" -gt 40000 ] || fail "screenshot looks blank: $ROWS"
    fi
  else
    fail "no screenshot"
  fi
  "$TOOLS/headless_chromium.sh" --print-to-pdf="$WORK/$CASE.pdf" --no-pdf-header-footer \
    "$page" >/dev/null 2>&1
  size=$(stat -c %s "$WORK/$CASE.pdf" 2>/dev/null || echo 0)
  [ "$size" -gt 10000 ] || fail "the printed page is $size bytes"
}
