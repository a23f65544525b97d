#!/usr/bin/env python3
"""Data for bench/compare_cli.sh: question-bank files with the SQL that stores the same rows,
and a class-results store, all repeatable (fixed seeds).

usage: bench/cli_fixtures.py banks OUT_DIR
           bank_2000.json  2,000 questions, passages of 1-5 KB on half of them
           bank_10mb.json  2,000 questions, each with a passage of about 4.7 KB (just under the 10 MB limit)
           bank_2000.sql, bank_10mb.sql  the bank and question rows the import stores, one transaction
       bench/cli_fixtures.py results DB_FILE ROWS [--answers]
           fills a seeded, empty store with 800 accounts and enough papers for ROWS completed
           results (one in ten papers still in progress, one in ten a guest's), completed over
           a year; the store must come from the program itself, so the schema is its own.
           --answers: each paper also holds its answer rows (40-60 a paper, on the store's
           questions), as a school's store does
       bench/cli_fixtures.py results-sql
           prints the results sheet as one SQL query (same join, columns and order) for sqlite3 -csv
"""
import json
import random
import sqlite3
import sys
import time
import uuid

WORDS = ("Adaeze walked to the market in Onitsha with her brother before rain began and traders called out "
         "prices of yams cloth pepper while children ran between stalls harmattan dust settled on roofs").split()
GROUP = 5  # questions that share one comprehension passage
LIMIT = 10_485_760  # the parser's file size limit


def uuid4(rng):
    return str(uuid.UUID(int=rng.getrandbits(128), version=4))


def passage_text(rng, chars):
    parts, size = [], 0
    while size < chars:
        word = rng.choice(WORDS) + (".\n" if rng.randrange(14) == 0 else " ")
        parts.append(word)
        size += len(word)
    text = "".join(parts)[:chars]
    # Files often carry stray white space around a passage.
    return "\n  " + text + "  " if rng.randrange(4) == 0 else text


def make_bank(seed, passage_chars, every_question):
    """passage_chars 0: each passage 1-5 KB. every_question False: half the questions carry one."""
    rng = random.Random(seed)
    questions = []
    passage = None
    for i in range(2000):
        group = i // GROUP
        if i % GROUP == 0:
            has = every_question or group % 2 == 0
            passage = passage_text(rng, passage_chars or rng.randint(1000, 5000)) if has else None
        questions.append({
            "id": uuid4(rng),
            "section": "Comprehension" if passage else "Lexis and Structure",
            "passage": passage,
            "question": f"Question {i + 1}: which of the options best completes the sentence about the market day?",
            "options": {"A": "To buy yams", "B": "To sell cloth", "C": "To meet her brother", "D": "To escape the rain"},
            "answer": "ABCD"[rng.randrange(4)],
            "explanation": "The second sentence says she went to buy yams for the family.",
            "topic": rng.choice(["Comprehension", "Vocabulary", "Concord", "Tenses", "Idioms"]),
            "difficulty": rng.choice(["easy", "medium", "hard"]),
        })
    return {"schemaVersion": "1.0", "examLevel": "junior_waec", "classLevel": "JSS 3", "subject": "English Studies",
            "year": 2025, "durationMinutes": 45,
            "instructions": "Answer all questions. Choose the option that best answers each question.",
            "questions": questions}


def sql_text(value):
    if value is None:
        return "NULL"
    if isinstance(value, int):
        return str(value)
    return "'" + value.replace("'", "''") + "'"


def bank_sql(bank, file_name, seed):
    """The rows an import of the bank stores (new ids, compact options, passage keys), as SQL."""
    rng = random.Random(seed)
    bank_id = uuid4(rng)
    now = int(time.time())
    title = f"English Studies {bank['year']} ({bank['classLevel']})"
    lines = ["PRAGMA foreign_keys = ON;", "BEGIN IMMEDIATE;",
             "INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, instructions, "
             "duration_minutes, source_file_name, question_count, imported_at) VALUES (" +
             ", ".join(sql_text(v) for v in (bank_id, "jw_eng", "junior_waec", bank["classLevel"], bank["year"], title,
                                              bank["instructions"], bank["durationMinutes"], file_name,
                                              len(bank["questions"]), now)) + ");"]
    keys = {}
    for order, q in enumerate(bank["questions"]):
        # The parser stores passages trimmed and keys a bank by its passage texts.
        passage = q["passage"].strip() if q["passage"] else None
        key = keys.setdefault(passage, len(keys) + 1) if passage else 0
        options = json.dumps(dict(sorted(q["options"].items())), separators=(",", ":"), ensure_ascii=False)
        values = (uuid4(rng), bank_id, q["id"], order, q["section"], passage, q["question"], options, q["answer"],
                  q["explanation"], q["topic"], q["difficulty"], key)
        lines.append("INSERT INTO questions (id, bank_id, external_id, order_index, section, passage, question_text, "
                     "options_json, correct_option, explanation, topic, difficulty, passage_key) VALUES (" +
                     ", ".join(sql_text(v) for v in values) + ");")
    lines.append("COMMIT;")
    return "\n".join(lines) + "\n"


def write_banks(out_dir):
    for name, seed, chars, every in (("bank_2000", 11, 0, False), ("bank_10mb", 12, 4700, True)):
        while True:  # the largest passage size (from 4.7 KB down) that keeps the file under the limit
            bank = make_bank(seed, chars, every)
            text = json.dumps(bank, indent=2, ensure_ascii=False)
            if len(text.encode()) <= LIMIT:
                break
            chars -= 100
        with open(f"{out_dir}/{name}.json", "w", encoding="utf-8") as f:
            f.write(text)
        with open(f"{out_dir}/{name}.sql", "w", encoding="utf-8") as f:
            f.write(bank_sql(bank, f"{name}.json", seed + 100))


FIRST = ["Chiamaka", "Tunde", "Ngozi", "Emeka", "Aisha", "Ibrahim", "Funmilayo", "Chinedu", "Zainab", "Oluwaseun",
         "Amarachi", "Yusuf", "Kelechi", "Bisola"]
LAST = ["Okafor", "Adeyemi", "Nwosu", "Bello", "Eze", "Abubakar", "Okonkwo", "Olawale", "Danjuma", "Chukwu", "Adebayo",
        "Ibe", "Musa"]
CLASSES = ["JSS 1", "JSS 2", "JSS 3", "SSS 1", "SSS 2", "SSS 3"]
LEVELS = ["junior_waec", "senior_waec", "jamb_utme"]
SUBJECTS = ["Mathematics", "English Studies", "Basic Science", "Civic Education", "Physics", "Chemistry", "Biology",
            "Economics", "Government", "Literature in English", "Agricultural Science", "Yoruba"]


def fill_answers(db, papers, rng):
    questions = [row[0] for row in db.execute("SELECT id FROM questions ORDER BY rowid")]
    if not questions:
        questions = [uuid4(rng) for _ in range(2000)]
    for paper in papers:
        session_id, total, started, elapsed = paper[0], paper[8], paper[12], paper[11]
        first = rng.randrange(max(1, len(questions) - total))
        answers = []
        for i in range(total):
            chosen = rng.choice("ABCD") if rng.random() < 0.9 else None
            answers.append((session_id, questions[(first + i) % len(questions)], i, chosen,
                            None if chosen is None else int(rng.random() < 0.55),
                            None if chosen is None else started + elapsed * (i + 1) // total))
        db.executemany("INSERT INTO session_answers (session_id, question_id, order_index, selected_option, "
                       "is_correct, answered_at) VALUES (?, ?, ?, ?, ?, ?)", answers)


def fill_results(db_file, rows, answers=False):
    rng = random.Random(7)
    db = sqlite3.connect(db_file)
    if db.execute("SELECT COUNT(*) FROM exam_sessions").fetchone()[0]:
        sys.exit(f"{db_file} already holds papers")
    students = [uuid4(rng) for _ in range(800)]
    db.executemany("INSERT INTO student_users (id, username, display_name, class_level, password_hash, created_at) "
                   "VALUES (?, ?, ?, ?, 'h', 1735689600)",
                   [(sid, f"student{i}", f"{rng.choice(FIRST)} {rng.choice(LAST)}", CLASSES[i % 6])
                    for i, sid in enumerate(students)])
    sessions = rows * 10 // 9 + 1
    year_start = 1735689600  # 1 January 2025, UTC
    starts = sorted(year_start + rng.randrange(31536000) for _ in range(sessions))
    papers, completed_count = [], 0
    for i, started in enumerate(starts):
        completed = i % 10 != 5 and completed_count < rows
        completed_count += completed
        guest = i % 10 == 0
        total = 40 + rng.randrange(3) * 10
        elapsed = 300 + rng.randrange(3000)
        papers.append((uuid4(rng), None if guest else rng.choice(students), f"Guest {i}" if guest else None,
                       LEVELS[i % 3], rng.choice(SUBJECTS), str(2015 + rng.randrange(10)),
                       rng.choice(["timedExam", "untimedPractice"]), "completed" if completed else "in_progress",
                       total, total, rng.randrange(total + 1), elapsed, started,
                       started + elapsed if completed else None, started + elapsed))
    db.executemany("INSERT INTO exam_sessions (id, student_id, guest_name, exam_level_id, subject_id, subject_name, "
                   "bank_ids_json, year_label, exam_look, practice_mode, status, total_questions, answered_count, "
                   "correct_count, elapsed_seconds, duration_seconds, remaining_seconds, started_at, completed_at, "
                   "updated_at) VALUES (?, ?, ?, ?, 's', ?, '[]', ?, 'waec', ?, ?, ?, ?, ?, ?, 3600, 0, ?, ?, ?)",
                   papers)
    if answers:
        fill_answers(db, papers, rng)
    db.commit()
    db.close()
    if completed_count != rows:
        sys.exit(f"only {completed_count} completed papers")


# The sheet as orvanectl writes it: candidate (account, else trimmed guest name, else "Guest
# Candidate"), level short name, grade bands, minutes, local completion time; newest first.
RESULTS_SQL = """
SELECT
  CASE WHEN u.id IS NOT NULL THEN u.display_name
       WHEN trim(coalesce(s.guest_name, '')) <> '' THEN trim(s.guest_name) ELSE 'Guest Candidate' END
    AS "Candidate Name",
  coalesce(u.username, 'guest') AS "Username",
  coalesce(u.class_level, 'Guest') AS "Class",
  coalesce(l.short_name, s.exam_level_id) AS "Exam Level",
  s.subject_name AS "Subject",
  s.year_label AS "Year",
  CASE WHEN s.practice_mode = 'timedExam' THEN 'Timed Exam' ELSE 'Study Mode' END AS "Mode",
  s.correct_count AS "Score",
  s.total_questions AS "Total",
  printf('%.1f', s.pct) AS "Percentage",
  CASE WHEN s.pct >= 75 THEN 'A1' WHEN s.pct >= 70 THEN 'B2' WHEN s.pct >= 65 THEN 'B3' WHEN s.pct >= 60 THEN 'C4'
       WHEN s.pct >= 55 THEN 'C5' WHEN s.pct >= 50 THEN 'C6' WHEN s.pct >= 45 THEN 'D7' WHEN s.pct >= 40 THEN 'E8'
       ELSE 'F9' END AS "WAEC Grade",
  CASE WHEN s.pct >= 70 THEN 'Distinction' WHEN s.pct >= 50 THEN 'Credit' WHEN s.pct >= 40 THEN 'Pass'
       ELSE 'Fail' END AS "BECE Remark",
  printf('%.1f', s.elapsed_seconds / 60.0) AS "Duration (min)",
  coalesce(strftime('%Y-%m-%d %H:%M', s.completed_at, 'unixepoch', 'localtime'), '') AS "Completed At"
FROM (SELECT *, rowid AS row_id,
             CASE WHEN total_questions = 0 THEN 0.0 ELSE correct_count * 100.0 / total_questions END AS pct
      FROM exam_sessions WHERE status = 'completed') s
LEFT JOIN student_users u ON u.id = s.student_id
LEFT JOIN exam_levels l ON l.id = s.exam_level_id
ORDER BY s.completed_at IS NOT NULL DESC, s.completed_at DESC, s.updated_at DESC, s.row_id DESC;
"""


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "banks":
        write_banks(sys.argv[2])
    elif len(sys.argv) in (4, 5) and sys.argv[1] == "results" and sys.argv[4:] in ([], ["--answers"]):
        fill_results(sys.argv[2], int(sys.argv[3]), answers=len(sys.argv) == 5)
    elif len(sys.argv) == 2 and sys.argv[1] == "results-sql":
        sys.stdout.write(RESULTS_SQL)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
