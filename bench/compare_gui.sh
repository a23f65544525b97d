#!/usr/bin/env bash
# usage: bench/compare_gui.sh BIN_DIR [RUNS]
#   e.g. bench/compare_gui.sh build/test/bin 15
#
# Start to first frame of Orvane against a blank Qt Quick window started the same way
# (bench/blankwindow), from one run: hyperfine, a fresh process per sample. Both programs honour
# ORVANE_QUIT_AFTER_FIRST_FRAME=1: at the first frame on screen they print their resident memory
# and end, so the time measured is the start alone.
#
# The windows are real X11 windows on Xvfb (xvfb-run); the offscreen platform would skip the
# window system, which a user's start always pays. The blank window draws as Qt Quick does by
# default (OpenGL, here Mesa's llvmpipe, as on a school PC without a graphics driver of its own);
# Orvane draws with Qt Quick's software renderer. The blank window is also timed with the
# software renderer, and Orvane is compared with both. Each program gets its own HOME, so Orvane
# opens (and makes) its database in a temporary Documents folder:
#   seeded      a store made and seeded by the program, no school data yet
#   school      the same with the sample banks and 20,000 completed papers of 800 students, each
#               paper with its answers (about 170 MiB, as a school's store after a year)
#   first start no database at all: each sample makes and seeds a new one
# Prints the medians, the ratio Orvane / blank window against the 1.2x budget, the resident
# memory of each against blank + 25 MiB, and the load of the machine.
# Needs hyperfine, xvfb-run (xvfb), sqlite3 and python3 (scripts/setup.sh installs them).
set -euo pipefail

if [ $# -lt 1 ] || [ ! -x "$1/orvane" ] || [ ! -x "$1/orvane_blankwindow" ]; then
  sed -n '2,3p' "$0" | sed 's/^# //' >&2
  exit 2
fi
for tool in hyperfine xvfb-run python3; do
  command -v "$tool" >/dev/null || { echo "compare_gui.sh needs $tool (bash scripts/setup.sh)" >&2; exit 2; }
done
# One X server for the whole run, so no sample pays for starting it.
if [ -z "${ORVANE_COMPARE_GUI_XVFB:-}" ]; then
  exec env ORVANE_COMPARE_GUI_XVFB=1 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
BIN=$(cd "$1" && pwd)
RUNS=${2:-15}
HERE=$(cd "$(dirname "$0")" && pwd)

WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvane-gui-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
mkdir -p -m 700 runtime blank/Documents blanksw/Documents seeded/Documents school/Documents first/Documents
export ORVANE_QUIT_AFTER_FIRST_FRAME=1 XDG_RUNTIME_DIR="$WORK/runtime"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME QT_QPA_PLATFORM QT_QUICK_BACKEND
DB=Documents/orvane_offline_db.sqlite

echo "Making the data in $WORK ..."
HOME="$WORK/seeded" "$BIN/orvane" 2>/dev/null # the program makes and seeds its own store
cp "seeded/$DB" "school/$DB"
if [ -x "$BIN/orvanectl" ] && [ -f "$HERE/cli_fixtures.py" ]; then
  "$BIN/orvanectl" bank samples --db "school/$DB" >/dev/null
  python3 "$HERE/cli_fixtures.py" results "school/$DB" 20000 --answers
else
  echo "(no orvanectl or bench/cli_fixtures.py: the school store stays empty)"
fi

# Resident memory at the first frame, the median of five starts.
rss() {
  for _ in 1 2 3 4 5; do env "$@" 2>&1 >/dev/null | sed -n 's/^first frame: rss_kib=//p'; done |
    sort -n | sed -n 3p
}
RSS_BLANK=$(rss HOME="$WORK/blank" "$BIN/orvane_blankwindow")
RSS_BLANKSW=$(rss HOME="$WORK/blanksw" QT_QUICK_BACKEND=software "$BIN/orvane_blankwindow")
RSS_SEEDED=$(rss HOME="$WORK/seeded" "$BIN/orvane")
RSS_SCHOOL=$(rss HOME="$WORK/school" "$BIN/orvane")

LOAD_BEFORE=$(uptime)
common=(-N --warmup 3 --runs "$RUNS" --style basic)
hyperfine "${common[@]}" --export-json times.json \
  -n blank "env HOME=$WORK/blank $BIN/orvane_blankwindow" \
  -n blanksw "env HOME=$WORK/blanksw QT_QUICK_BACKEND=software $BIN/orvane_blankwindow" \
  -n seeded "env HOME=$WORK/seeded $BIN/orvane" \
  -n school "env HOME=$WORK/school $BIN/orvane"
hyperfine "${common[@]}" --export-json times-first.json --prepare "rm -rf $WORK/first/Documents" \
  -n first "env HOME=$WORK/first $BIN/orvane"
LOAD_AFTER=$(uptime)

python3 - "$LOAD_BEFORE" "$LOAD_AFTER" "$RSS_BLANK" "$RSS_SEEDED" "$RSS_SCHOOL" "$RSS_BLANKSW" <<'EOF'
import json, sys
runs = {r["command"]: r for name in ("times.json", "times-first.json") for r in json.load(open(name))["results"]}
rss = dict(zip(("blank", "seeded", "school", "blanksw"), (int(v) / 1024 for v in sys.argv[3:7])))
blank = runs["blank"]["median"] * 1e3
blanksw = runs["blanksw"]["median"] * 1e3
print()
print(f"{'start to first frame':36} {'median ms':>10} {'ratio':>7}  {'budget':14} {'vs sw':>6} {'RSS MiB':>8} "
      f"{'+blank':>7}  {'budget':15} {'+sw':>6}")
for name, label in (("blank", "blank Qt Quick window"), ("blanksw", "blank window, software renderer"),
                    ("seeded", "Orvane, seeded store"), ("school", "Orvane, school store"),
                    ("first", "Orvane, first start")):
    ms = runs[name]["median"] * 1e3
    line = f"{label:36} {ms:10.1f}"
    orvane = name not in ("blank", "blanksw")
    if orvane:
        ratio = ms / blank
        line += f" {ratio:6.2f}x  <= 1.2x {'met   ' if ratio <= 1.2 else 'MISSED'} {ms / blanksw:5.2f}x"
    else:
        line += " " * 31
    if name in rss:
        line += f" {rss[name]:8.1f}"
        if orvane:
            extra = rss[name] - rss["blank"]
            line += f" {extra:+7.1f}  <= +25 MiB {'met   ' if extra <= 25 else 'MISSED'} {rss[name] - rss['blanksw']:+6.1f}"
    print(line)
print()
print("load before:", sys.argv[1].strip())
print("load after: ", sys.argv[2].strip())
EOF
