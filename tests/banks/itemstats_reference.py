#!/usr/bin/env python3
"""Item statistics of one bank, computed the plain way straight from the database file, to
check orvanectl stats --json against. Usage: itemstats_reference.py DATABASE BANK_ID"""

import json
import math
import sqlite3
import sys


def pearson(xs, ys):
    n = len(xs)
    if n < 2:
        return None
    mx, my = sum(xs) / n, sum(ys) / n
    sxx = sum((x - mx) ** 2 for x in xs)
    syy = sum((y - my) ** 2 for y in ys)
    if len(set(xs)) < 2 or len(set(ys)) < 2 or sxx == 0 or syy == 0:
        return None
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / math.sqrt(sxx * syy)


def main(path, bank_id):
    db = sqlite3.connect(path)
    questions = db.execute(
        "SELECT id, order_index, correct_option, options_json FROM questions WHERE bank_id = ? "
        "ORDER BY order_index, rowid", (bank_id,)).fetchall()
    completed = {sid: (correct, total) for sid, correct, total in db.execute(
        "SELECT id, correct_count, total_questions FROM exam_sessions WHERE status = 'completed'")}
    rows = {}
    for sid, qid, chosen in db.execute("SELECT session_id, question_id, selected_option FROM session_answers"):
        if sid in completed:
            rows.setdefault(qid, []).append((sid, chosen))

    out_questions = []
    used = set()
    for qid, order, key, options_json in questions:
        letters = list(json.loads(options_json, object_pairs_hook=lambda pairs: [k for k, _ in pairs]))
        answers = rows.get(qid, [])
        used.update(sid for sid, _ in answers)
        n = len(answers)
        xs, rests, with_rest = [], [], []
        for sid, chosen in answers:
            correct, total = completed[sid]
            x = 1 if chosen == key else 0
            xs.append(x)
            if total > 1:
                rest = (correct - x) / (total - 1)
                rests.append(rest)
                with_rest.append((sid, chosen, x, rest))
        facility = sum(xs) / n if n else None
        discrimination = pearson([w[2] for w in with_rest], [w[3] for w in with_rest])
        upper_lower = None
        if len(with_rest) >= 4:
            ranked = sorted(with_rest, key=lambda w: (-w[3], w[0]))
            k = -(-27 * len(ranked) // 100)
            upper_lower = sum(w[2] for w in ranked[:k]) / k - sum(w[2] for w in ranked[-k:]) / k
        options = {}
        pbs = {}
        for letter in letters:
            share = sum(1 for _, c in answers if c == letter) / n if n else None
            pbs[letter] = pearson([1 if w[1] == letter else 0 for w in with_rest], [w[3] for w in with_rest])
            options[letter] = {"share": share, "discrimination": pbs[letter]}
        options["none"] = {"share": sum(1 for _, c in answers if c is None) / n if n else None, "discrimination": None}
        flags = []
        if n >= 20:
            if any(l != key and pbs[l] is not None and pbs[l] > 0.15 and (discrimination is None or pbs[l] > discrimination)
                   for l in letters):
                flags.append("likely_wrong_key")
            if discrimination is not None and discrimination < 0:
                flags.append("negative_discrimination")
            if facility > 0.9:
                flags.append("too_easy")
            if facility < 0.2:
                flags.append("too_hard")
        out_questions.append({"questionId": qid, "number": order + 1, "n": n, "facility": facility,
                              "discrimination": discrimination, "upperLower": upper_lower, "options": options,
                              "flags": flags})

    percents = [100 * completed[s][0] / completed[s][1] if completed[s][1] else 0 for s in used]
    mean = sum(percents) / len(percents) if percents else None
    sd = math.sqrt(sum((p - mean) ** 2 for p in percents) / len(percents)) if percents else None

    kr20 = None
    held = {}
    for qid, *_ in questions:
        for sid, _ in rows.get(qid, []):
            held.setdefault(sid, {})[qid] = None
    full = [s for s, qs in held.items() if len(qs) == len(questions)]
    if len(full) >= 2 and len(questions) >= 2:
        keys = {qid: key for qid, _, key, _ in questions}
        chosen = {(sid, qid): c for qid in keys for sid, c in rows.get(qid, [])}
        scores = {s: sum(1 for qid in keys if chosen[(s, qid)] == keys[qid]) for s in full}
        m = sum(scores.values()) / len(full)
        variance = sum((v - m) ** 2 for v in scores.values()) / len(full)
        pq = 0
        for qid in keys:
            p = sum(1 for s in full if chosen[(s, qid)] == keys[qid]) / len(full)
            pq += p * (1 - p)
        if variance > 0:
            kr20 = len(questions) / (len(questions) - 1) * (1 - pq / variance)

    print(json.dumps({"bankId": bank_id, "sessions": len(used), "meanPercent": mean, "sdPercent": sd,
                      "kr20": kr20, "questions": out_questions}))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
