#!/usr/bin/env python3
"""Cross-check of `orvanectl stats BANK --json` and `orvanectl bank set-key`.

Builds a fresh database (the sample banks plus a 10-question bank written here), fills it with
seeded exam papers stored the way the app stores them on submit, and compares every figure, null,
flag and key order that `stats --json` prints for each bank with an independent computation in
exact fractions. The papers are designed so the flags really occur (a mis-keyed question, one too
easy, one too hard). Then one key is corrected with `bank set-key`: exactly the completed papers
holding the question must be re-scored, by the right amount, and nothing else may change; refused
changes must exit non-zero and leave the database identical; stats must agree again afterwards.

usage: stats_crosscheck.py ORVANECTL_PATH      (exit 0 when every check passes, 1 otherwise)
"""
import json, math, os, random, sqlite3, subprocess, sys, tempfile, uuid
from fractions import Fraction as F

CTL = sys.argv[1] if len(sys.argv) == 2 else sys.exit(__doc__)
TOL = 1e-9
# Question i: options, key. Question 1 has A-E, question 2 A-C.
BT_ITEMS = [("ABCDE", "C"), ("ABC", "A")] + [("ABCD", k) for k in "BADBCADB"]
BANK_JSON = {
    "schemaVersion": "1.0", "examLevel": "junior_waec", "classLevel": "JSS 3", "subject": "Basic Technology",
    "year": 2023, "durationMinutes": 30, "instructions": "Answer all.",
    "questions": [{"id": f"bt-q{i:02d}", "section": None, "passage": None,
                   "question": f"Cross-check question {i}: which option is right?",
                   "options": {L: f"Option {L} of question {i}" for L in letters}, "answer": key,
                   "explanation": None, "topic": "Test", "difficulty": "medium"}
                  for i, (letters, key) in enumerate(BT_ITEMS, 1)]}
checks, failures = 0, 0


def check(name, ok, detail=""):
    global checks, failures
    checks += 1
    if not ok:
        failures += 1
        print(f"FAIL {name}" + (f": {detail}" if detail else ""))
    return ok


def run(*args):
    p = subprocess.run([CTL, *args], capture_output=True, text=True, timeout=120)
    return p.returncode, p.stdout, p.stderr


def ro(db):
    return sqlite3.connect(f"file:{db}?mode=ro", uri=True)


def logistic(z):
    return 1 / (1 + math.exp(-z))


# ---------------------------------------------------------------- data
def generate(db):
    """Inserts students, papers and answer rows with a fixed seed (same file on every run)."""
    rng = random.Random(16)
    c = sqlite3.connect(db)

    def uid():
        return str(uuid.UUID(int=rng.getrandbits(128), version=4))

    def bank(title_like):
        bid, subj, name = c.execute("SELECT b.id, b.subject_id, s.name FROM question_banks b JOIN subjects s "
                                    "ON s.id = b.subject_id WHERE b.title LIKE ?", (title_like,)).fetchone()
        qs = [{"id": q, "letters": list(json.loads(o)), "key": k, "i": None} for q, o, k in c.execute(
            "SELECT id, options_json, correct_option FROM questions WHERE bank_id=? ORDER BY order_index", (bid,))]
        return (bid, subj, name), qs

    bt, BT = bank("Basic Technology 2023%")
    mt, MT = bank("Mathematics 2025%")
    en, EN = bank("English Studies 2025%")
    for i, q in enumerate(BT, 1):
        q["i"] = i
    keys = {q["id"]: q["key"] for q in BT + MT + EN}
    students = [uid() for _ in range(8)]
    for i, sid in enumerate(students):  # placeholder text, not a password hash
        c.execute("INSERT INTO student_users (id, username, display_name, class_level, password_hash, created_at) "
                  "VALUES (?,?,?,?,?,?)", (sid, f"stu{i:02d}", f"Student {i:02d}", "JSS 3", "placeholder", 1690000000))
    mpar = {q["id"]: (rng.uniform(0.5, 2.0), rng.uniform(-1.5, 1.5)) for q in MT}

    def choose(q, theta):
        """The stored selected_option (None = unanswered)."""
        key, i = q["key"], q["i"]
        wrong = [L for L in q["letters"] if L != key]
        if i == 3:  # stored key B, but D is the real answer, picked by strong students
            if rng.random() < 0.05: return None
            if rng.random() < logistic(2.0 * theta + 0.2):
                return "d" if rng.random() < 0.04 else "D"  # lowercase text matches no letter
            return rng.choices("ABC", [0.25, 0.5, 0.25])[0]
        if i == 4:  # too easy
            return key if rng.random() < logistic(theta + 3.8) else rng.choice(wrong)
        if i == 5:  # too hard
            if rng.random() < 0.1: return None
            return key if rng.random() < logistic(0.5 * theta - 2.6) else rng.choice(wrong)
        a, b = (1.3, -0.5) if i else mpar.get(q["id"], (1.0, 0.0))
        if rng.random() < (0.25 if i == 7 else 0.04): return None
        return key if rng.random() < logistic(a * (theta - b)) else rng.choice(wrong)

    rows, t = [], [1700000000]

    def paper(qlist, completed, banks, subject, mode=None, checked=0.0, answered_share=1.0, feedback=None):
        t[0] += 97
        sid, theta, guest = uid(), rng.gauss(0, 1), rng.random() < 0.4
        mode = mode or rng.choice(["timedExam", "untimedPractice"])
        timed = mode == "timedExam"
        feedback = (not timed) and (feedback if feedback is not None else rng.random() < 0.6)
        order = list(qlist)
        rng.shuffle(order)
        mine = []
        for idx, q in enumerate(order):
            sel = choose(q, theta) if (completed or rng.random() < answered_share) else None
            is_checked, is_correct = 0, None
            if completed:
                is_correct = (1 if sel == keys[q["id"]] else 0) if q["id"] in keys else rng.choice([0, 1, None])
                if feedback and sel is not None and rng.random() < checked: is_checked = 1
            elif feedback and sel is not None and rng.random() < checked:
                is_checked, is_correct = 1, int(sel == keys[q["id"]])
            mine.append((sid, q["id"], idx, sel, int(rng.random() < 0.1), is_checked, is_correct,
                         None if sel is None else t[0] - 10))
        known = [r for r in mine if r[1] in keys]  # rows of deleted questions count in total only
        answered = sum(r[3] is not None for r in (known if completed else mine))
        correct = sum(r[3] == keys[r[1]] for r in known) if completed else 0
        dur, elapsed = (1800 if timed else 0), rng.randint(300, 1700)
        c.execute("INSERT INTO exam_sessions (id, student_id, guest_name, exam_level_id, subject_id, subject_name, "
                  "bank_ids_json, year_label, exam_look, practice_mode, instant_feedback, status, total_questions, "
                  "answered_count, correct_count, duration_seconds, remaining_seconds, elapsed_seconds, current_index, "
                  "started_at, deadline_at, completed_at, updated_at) VALUES "
                  "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                  (sid, None if guest else rng.choice(students), f"Guest {sid[:6]}" if guest else None,
                   "junior_waec", subject[1], subject[2], json.dumps(banks, separators=(",", ":")),
                   "Mixed" if len(banks) > 1 else "2023", rng.choice(["waec", "jamb"]), mode, int(feedback),
                   "completed" if completed else "in_progress", len(mine), answered, correct, dur,
                   max(dur - elapsed, 0) if timed else 0, elapsed,
                   len(mine) - 1 if completed else rng.randrange(len(mine)), t[0] - elapsed,
                   t[0] - elapsed + dur if timed else None, t[0] if completed else None, t[0]))
        rows.extend(mine)

    for _ in range(60):  # questions 1-8, some also 9, some mixed with maths questions
        qs, banks = BT[:8] + ([BT[8]] if rng.random() < 0.3 else []), [bt[0]]
        if rng.random() < 0.2:
            qs, banks = qs + rng.sample(MT, 5), banks + [mt[0]]
        paper(qs, True, banks, bt, checked=0.5)
    paper([BT[3]], True, [bt[0]], bt)  # one question: no rest score
    paper([BT[0], BT[1]], True, [bt[0]], bt)
    paper([BT[0], BT[2]], True, [bt[0]], bt)
    ghost = [{"id": f"deleted-question-{j}", "letters": list("ABCD"), "key": "A", "i": None} for j in range(2)]
    paper(BT[:8] + ghost, True, [bt[0], "deleted-bank"], bt)
    for i in range(22):  # whole-bank papers give KR-20 a value
        paper(MT if i < 16 else rng.sample(MT, 20), True, [mt[0]], mt)
    for _ in range(3):
        paper(rng.sample(EN, 10), True, [en[0]], en)
    for i in range(8):  # question 10 appears only in papers in progress
        paper(BT, False, [bt[0]], bt, mode="untimedPractice" if i % 2 else "timedExam",
              checked=0.8, answered_share=0.7, feedback=True)
    for _ in range(3):
        paper(rng.sample(MT, 15), False, [mt[0]], mt, answered_share=0.5)
    rng.shuffle(rows)  # a paper's answer rows need not be stored together
    c.executemany("INSERT INTO session_answers (session_id, question_id, order_index, selected_option, is_flagged, "
                  "is_checked, is_correct, answered_at) VALUES (?,?,?,?,?,?,?,?)", rows)
    c.commit()
    c.close()
    return bt[0], mt[0]


# ---------------------------------------------------------------- independent statistics
def pearson(xs, ys):
    """Pearson r from exact sums; None below 2 pairs or when a side has no variance."""
    n = len(xs)
    if n < 2: return None
    mx, my = F(sum(xs), n), F(sum(ys)) / n
    sxx, syy = sum((x - mx) ** 2 for x in xs), sum((y - my) ** 2 for y in ys)
    if sxx == 0 or syy == 0: return None
    return float(sum((x - mx) * (y - my) for x, y in zip(xs, ys))) / math.sqrt(float(sxx) * float(syy))


def expected(db, bank):
    c = ro(db)
    items = [dict(id=q, number=oi + 1, key=k, letters=list(json.loads(o))) for q, oi, o, k in c.execute(
        "SELECT id, order_index, options_json, correct_option FROM questions WHERE bank_id=? ORDER BY order_index",
        (bank,))]
    # A paper's score is its stored correct_count / total_questions.
    sess = {s: (C, T) for s, C, T in c.execute(
        "SELECT id, correct_count, total_questions FROM exam_sessions WHERE status='completed'")}
    rows = {}
    for s, q, sel in c.execute("SELECT session_id, question_id, selected_option FROM session_answers"):
        if s in sess: rows.setdefault(s, {})[q] = sel
    c.close()
    ids = {it["id"] for it in items}
    used = sorted(s for s in rows if ids & rows[s].keys())
    out = dict(bankId=bank, sessions=len(used), meanPercent=None, sdPercent=None, kr20=None, questions=[])
    if used:
        pct = [F(100 * sess[s][0], sess[s][1]) if sess[s][1] else F(0) for s in used]
        m = sum(pct) / len(pct)
        out["meanPercent"] = float(m)
        out["sdPercent"] = math.sqrt(float(sum((p - m) ** 2 for p in pct) / len(pct)))  # population SD
    xs = []
    for it in items:
        held = {s: rows[s][it["id"]] for s in used if it["id"] in rows[s]}
        n = len(held)
        x = {s: int(sel is not None and sel == it["key"]) for s, sel in held.items()}
        rest = {s: F(sess[s][0] - x[s], sess[s][1] - 1) for s in held if sess[s][1] != 1}
        w = list(rest)
        q = dict(questionId=it["id"], number=it["number"], n=n, facility=float(F(sum(x.values()), n)) if n else None,
                 discrimination=pearson([x[s] for s in w], [rest[s] for s in w]), upperLower=None)
        if len(w) >= 4:
            ranked = sorted(w, key=lambda s: (-rest[s], s))  # ties: session id ascending
            k = math.ceil(F(27, 100) * len(w))
            q["upperLower"] = float(F(sum(x[s] for s in ranked[:k]), k) - F(sum(x[s] for s in ranked[-k:]), k))
        opts = {L: dict(share=float(F(sum(v == L for v in held.values()), n)) if n else None,
                        discrimination=pearson([int(held[s] == L) for s in w], [rest[s] for s in w]))
                for L in it["letters"]}
        opts["none"] = dict(share=float(F(sum(v is None for v in held.values()), n)) if n else None,
                            discrimination=None)
        q["options"], flags, kd = opts, [], q["discrimination"]
        if n >= 20:
            if any(L != it["key"] and o["discrimination"] is not None and o["discrimination"] > 0.15 and
                   (kd is None or o["discrimination"] > kd) for L, o in opts.items() if L != "none"):
                flags.append("likely_wrong_key")
            if kd is not None and kd < 0: flags.append("negative_discrimination")
            if q["facility"] > 0.9: flags.append("too_easy")
            if q["facility"] < 0.2: flags.append("too_hard")
        q["flags"] = flags
        out["questions"].append(q)
        xs.append(x)
    full = [s for s in used if all(s in x for x in xs)]  # KR-20 over papers holding every question
    K = len(items)
    if len(full) >= 2 and K >= 2:
        tot = [sum(x[s] for x in xs) for s in full]
        m = F(sum(tot), len(full))
        var = sum((v - m) ** 2 for v in tot) / len(full)
        pq = sum(p * (1 - p) for p in (F(sum(x[s] for s in full), len(full)) for x in xs))
        if var > 0: out["kr20"] = float(F(K, K - 1) * (1 - pq / var))
    return out


def compare(exp, got, path, label):
    if isinstance(exp, dict):
        if check(f"{label} {path}: keys", isinstance(got, dict) and list(got) == list(exp),
                 f"expected {list(exp)} got {list(got) if isinstance(got, dict) else got!r}"):
            for k in exp: compare(exp[k], got[k], f"{path}.{k}", label)
    elif isinstance(exp, list):
        if check(f"{label} {path}: length", isinstance(got, list) and len(got) == len(exp), f"expected {exp!r} got {got!r}"):
            for i, (e, g) in enumerate(zip(exp, got)): compare(e, g, f"{path}[{i}]", label)
    elif isinstance(exp, float):
        check(f"{label} {path}", isinstance(got, (int, float)) and not isinstance(got, bool)
              and abs(exp - got) <= TOL * max(1.0, abs(exp)), f"expected {exp!r} got {got!r}")
    else:
        check(f"{label} {path}", type(exp) == type(got) and exp == got, f"expected {exp!r} got {got!r}")


def stats_all(db, label):
    """Compares stats for every bank; returns {bank: orvanectl's JSON}."""
    c = ro(db)
    banks = [b for (b,) in c.execute("SELECT id FROM question_banks ORDER BY rowid")]
    c.close()
    res = {}
    for b in banks:
        rc, out, err = run("stats", b, "--db", db, "--json")
        if check(f"{label} stats {b}: exit 0", rc == 0, err.strip()):
            res[b] = json.loads(out)
            compare(expected(db, b), res[b], b[:8], label)
    return res


# ---------------------------------------------------------------- set-key
def snapshot(db):
    """Every row of every table, keyed by table and rowid."""
    c = ro(db)
    c.row_factory = sqlite3.Row
    tables = [t for (t,) in c.execute("SELECT name FROM sqlite_master WHERE type='table'")]
    snap = {t: {r[0]: dict(r) for r in c.execute(f'SELECT rowid AS "_rowid", * FROM "{t}"')} for t in tables}
    c.close()
    return snap


def dump(db):
    c = ro(db)
    text = "\n".join(c.iterdump())
    c.close()
    return text


def set_key_checks(db, bank):
    old_snap = snapshot(db)
    q = next(r for r in old_snap["questions"].values() if r["bank_id"] == bank and r["order_index"] == 2)
    old, new = q["correct_option"], "D"
    sessions = {r["id"]: r for r in old_snap["exam_sessions"].values()}
    holders = {r["session_id"]: r["selected_option"] for r in old_snap["session_answers"].values()
               if r["question_id"] == q["id"]}
    done = {s for s in holders if sessions[s]["status"] == "completed"}
    check("set-key data: held by completed and in-progress papers, scores move both ways",
          done and set(holders) - done and {holders[s] for s in done} >= {old, new})

    rc, out, err = run("bank", "set-key", bank, "3", new, "--db", db)
    check("set-key: exit 0", rc == 0, err.strip())
    check("set-key: printed count = completed papers holding the question",
          out.strip() == f"Question 3: answer key changed from {old} to {new}; {len(done)} paper(s) re-scored.",
          f"got {out.strip()!r}, {len(done)} completed holders")

    # Expected database: the key, the holders' scores and the question's marks; nothing else.
    want = json.loads(json.dumps(old_snap))  # deep copy with str keys, like the comparison below
    for t in want.values():
        for r in t.values(): r.pop("password_hash", None)
    want["questions"][str(q["_rowid"])]["correct_option"] = new
    for r in want["exam_sessions"].values():
        if r["id"] in done:
            sel = holders[r["id"]]
            r["correct_count"] += int(sel == new) - int(sel == old)
    for r in want["session_answers"].values():
        if r["question_id"] == q["id"] and (r["session_id"] in done or r["is_correct"] is not None):
            r["is_correct"] = int(r["selected_option"] == new)  # unchecked in-progress answers stay unmarked
    got = json.loads(json.dumps(snapshot(db)))
    for t in got.values():
        for r in t.values(): r.pop("password_hash", None)
    diffs = [(t, k, col, want[t][k][col], got[t][k].get(col)) for t in want for k in want[t]
             if k in got.get(t, {}) for col in want[t][k] if want[t][k][col] != got[t][k].get(col)]
    diffs += [(t, k, "row", "present" if k in want.get(t, {}) else "absent", "present" if k in got.get(t, {}) else "absent")
              for t in set(want) | set(got) for k in set(want.get(t, {})) ^ set(got.get(t, {}))]
    for t, k, col, w, g in diffs[:20]:
        check(f"set-key: {t} rowid {k} {col}", False, f"expected {w!r} got {g!r}")
    check("set-key: database is exactly the expected one", not diffs, f"{len(diffs)} differences")

    refused = [("letter not an option", ["3", "E"]), ("letter Z", ["3", "Z"]),
               ("letter outside A-C", ["2", "D"]), ("letter outside A-E", ["1", "F"]),
               ("already the key", ["3", new]), ("question 0", ["0", "A"]), ("question 11", ["11", "A"]),
               ("question not a number", ["x", "A"])]
    for name, args in refused + [("no such bank", None)]:
        before = dump(db)
        rc, out, err = run("bank", "set-key", *([bank, *args] if args else ["no-such-bank", "1", "A"]), "--db", db)
        check(f"set-key refused ({name}): exit non-zero, nothing printed on stdout, database unchanged",
              rc != 0 and err.strip() and not out.strip() and dump(db) == before,
              f"rc={rc} out={out.strip()!r} err={err.strip()[:120]!r}")


# ---------------------------------------------------------------- main
def main():
    with tempfile.TemporaryDirectory() as tmp:
        db, bank_file = os.path.join(tmp, "data.sqlite"), os.path.join(tmp, "bt2023.json")
        with open(bank_file, "w", encoding="utf-8") as f:
            json.dump(BANK_JSON, f)
        for args in (["bank", "samples", "--db", db], ["bank", "import", "--db", db, bank_file]):
            rc, _, err = run(*args)
            if not check(f"setup: orvanectl {' '.join(args[:2])}", rc == 0, err.strip()):
                return 1
        bt, mt = generate(db)
        c = ro(db)
        kinds = set(c.execute("SELECT student_id IS NULL, practice_mode FROM exam_sessions WHERE status='completed'"))
        c.close()
        check("data: guest and signed-in, timed and study papers", len(kinds) == 4, f"{kinds}")

        res = stats_all(db, "before")
        if bt in res and mt in res:
            flags = {q["number"]: q["flags"] for q in res[bt]["questions"]}
            check("designed: mis-keyed question 3 flagged", {"likely_wrong_key", "negative_discrimination"} <= set(flags[3]), f"{flags}")
            check("designed: question 4 too_easy, question 5 too_hard",
                  "too_easy" in flags[4] and "too_hard" in flags[5], f"{flags}")
            check("designed: question 10 only in papers in progress -> n 0, no KR-20",
                  res[bt]["questions"][9]["n"] == 0 and res[bt]["kr20"] is None, f"{res[bt]['questions'][9]}")
            check("designed: whole-bank maths papers give a KR-20", res[mt]["kr20"] is not None)

        set_key_checks(db, bt)
        res = stats_all(db, "after set-key")
        if bt in res:
            check("after set-key: question 3 no longer flagged as mis-keyed",
                  not {"likely_wrong_key", "negative_discrimination"} & set(res[bt]["questions"][2]["flags"]),
                  f"{res[bt]['questions'][2]['flags']}")
    print(f"stats_crosscheck: {checks - failures}/{checks} checks passed" + (f", {failures} FAILED" if failures else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
