#!/usr/bin/env bash
# usage: bench/compare_cli.sh BIN_DIR [RUNS]
#   e.g. bench/compare_cli.sh build/test/bin 15
#
# Whole-command costs of orvanectl against the sqlite3 shell doing the same work, from one run
# (hyperfine, fresh process per sample, in the local time zone Africa/Lagos unless TZ is set):
#   start-up       orvanectl bank template              vs  sqlite3 :memory: "SELECT 1"
#   bank import    2,000 questions, passages of 1-5 KB on half of them, and a 10 MB bank
#                  (a ~4.7 KB passage on every question), into a seeded store
#                                                       vs  sqlite3 running the SQL of the same
#                                                           rows in one transaction
#   results csv    20,000 completed papers (800 accounts, guests, a year of dates)
#                                                       vs  sqlite3 -csv of the same join, columns
#                                                           and order
# Each import sample starts from a copy of the same seeded store. Before timing, the script
# checks that both sides produce the same rows, so the comparison is of the same work.
# Prints the medians, the ratio orvanectl / sqlite3 against the 1.5x budget, and the load.
# Needs hyperfine, sqlite3 and python3 (scripts/setup.sh installs them).
set -euo pipefail

if [ $# -lt 1 ] || [ ! -x "$1/orvanectl" ]; then
  sed -n '2,3p' "$0" | sed 's/^# //' >&2
  exit 2
fi
BIN=$(cd "$1" && pwd)
RUNS=${2:-15}
HERE=$(cd "$(dirname "$0")" && pwd)
CTL="$BIN/orvanectl"
export TZ=${TZ:-Africa/Lagos}
for tool in hyperfine sqlite3 python3; do
  command -v "$tool" >/dev/null || { echo "compare_cli.sh needs $tool (bash scripts/setup.sh)" >&2; exit 2; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvane-cli-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

echo "Making the data in $WORK ..."
python3 "$HERE/cli_fixtures.py" banks .
"$CTL" bank list --db seeded.sqlite >/dev/null # a new store, made and seeded by the program itself
cp seeded.sqlite results.sqlite
python3 "$HERE/cli_fixtures.py" results results.sqlite 20000
python3 "$HERE/cli_fixtures.py" results-sql >results.sql

# The same work on both sides: identical sheets, and the same stored rows after an import.
"$CTL" results csv --db results.sqlite >ctl.csv
sqlite3 -csv -header results.sqlite ".read results.sql" >sql.csv
python3 - <<'EOF'
import csv, sys
a, b = list(csv.reader(open("ctl.csv"))), list(csv.reader(open("sql.csv")))
if a != b or len(a) != 20001:
    sys.exit(f"the two results sheets differ ({len(a)} and {len(b)} lines)")
EOF
stored='SELECT COUNT(*), SUM(LENGTH(passage)), SUM(LENGTH(question_text)), SUM(LENGTH(options_json)), MAX(passage_key) FROM questions'
for bank in bank_2000 bank_10mb; do
  cp seeded.sqlite a.sqlite && cp seeded.sqlite b.sqlite
  "$CTL" bank import --db a.sqlite "$bank.json" >/dev/null
  sqlite3 b.sqlite ".read $bank.sql"
  [ "$(sqlite3 a.sqlite "$stored")" = "$(sqlite3 b.sqlite "$stored")" ] ||
    { echo "$bank: orvanectl and the SQL store different rows" >&2; exit 1; }
done

LOAD_BEFORE=$(uptime)
# -N: no shell between hyperfine and the program; the store is copied afresh before each run.
common=(-N --warmup 2 --runs "$RUNS" --style basic)
hyperfine "${common[@]}" --export-json times-startup.json -n orvanectl "$CTL bank template" \
  -n sqlite3 "sqlite3 :memory: 'SELECT 1'"
for bank in bank_2000 bank_10mb; do
  hyperfine "${common[@]}" --export-json "times-$bank.json" --prepare "cp seeded.sqlite run.sqlite" \
    -n orvanectl "$CTL bank import --db run.sqlite $bank.json" \
    -n sqlite3 "sqlite3 run.sqlite '.read $bank.sql'"
done
hyperfine "${common[@]}" --export-json times-results.json -n orvanectl "$CTL results csv --db results.sqlite" \
  -n sqlite3 "sqlite3 -csv -header results.sqlite '.read results.sql'"
LOAD_AFTER=$(uptime)

python3 - "$LOAD_BEFORE" "$LOAD_AFTER" <<'EOF'
import json, sys
rows = [("start-up (bank template / SELECT 1)", "times-startup.json", None),
        ("bank import, 2,000 questions", "times-bank_2000.json", 1.5),
        ("bank import, 10 MB bank", "times-bank_10mb.json", 1.5),
        ("results csv, 20,000 rows", "times-results.json", 1.5)]
# Wall-clock medians decide the budget; the processor time (user + system, means) beside them
# is steadier on a shared, loaded machine, where orvanectl's two threads wait for a core.
print()
print(f"{'work':38} {'orvanectl ms':>12} {'sqlite3 ms':>10} {'ratio':>6}  {'cpu ms':>13} {'cpu ratio':>9}  budget")
for label, path, budget in rows:
    runs = {r["command"]: r for r in json.load(open(path))["results"]}
    ctl, sql = runs["orvanectl"]["median"] * 1e3, runs["sqlite3"]["median"] * 1e3
    cpu = {name: (r["user"] + r["system"]) * 1e3 for name, r in runs.items()}
    ratio = ctl / sql
    verdict = "" if budget is None else f"<= {budget}x {'met' if ratio <= budget else 'MISSED'}"
    print(f"{label:38} {ctl:12.1f} {sql:10.1f} {ratio:5.2f}x  {cpu['orvanectl']:6.0f}/{cpu['sqlite3']:<6.0f} "
          f"{cpu['orvanectl'] / cpu['sqlite3']:8.2f}x  {verdict}")
print()
print("load before:", sys.argv[1].strip())
print("load after: ", sys.argv[2].strip())
EOF
