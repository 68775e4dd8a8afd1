#!/usr/bin/env python3
"""Writes seeded random cases for tests/compare_binaries.sh.

    compare_cases.py DIR COUNT FIRST_SEED

Case k (seed FIRST_SEED + k, k = 0 .. COUNT - 1) is the directory DIR/k with
  files/  the directory the program starts in (the data file, perhaps more),
  args    the program's arguments, one a line,
  input   its standard input (the three answers),
  limit   (only in some) a file-size limit for the run, in kB (ulimit -f),
  about   one line: the seed and what the case is made of.
The same seed always gives the same case (Python's random.Random is stable).
"""

import os
import random
import sys

RIGHT_FORMS = ["1", "9", "-1", "$A", "+7", "256", "$FF", "2", "$FFFFFFFF", "2147483647"]
WRONG_FORMS = ["0", "+0", "-0", "$0", "00", "$00", "-$0"]
BAD_TOKENS = ["x1", "1x", "$G", "--1", "+", "-", "$", "2147483648", "$100000000", "1.0", "1,"]
SEPARATORS = [" ", " ", " ", "\t", "\n", "\r\n", "  ", "\x01", "\x0c", "\x1f", "\x00"]
# (name on disk, name typed): lookups by letter case, 8.3 cuts, directories.
NAMES = [
    ("dati.txt", "dati.txt"),
    ("dati.txt", "dati.txt"),
    ("DATI.TXT", "dati.txt"),
    ("dati.txt", "DATI.TXT"),
    ("Dati.Txt", "dAtI.tXt"),
    ("questionario.dati", "questionario.dati"),
    ("esempio.dat", "esempio.dat"),
    ("sub/dati.txt", "sub/dati.txt"),
    ("sub/dati.txt", "sub\\dati.txt"),
    ("sub/dati.txt", "sub\\\\\\dati.txt"),
    ("dati", "dati"),
    ("a.b", "a.b"),
]


def count_answer(rng, value):
    """The text of a count answer that reads as value, in one of its forms."""
    form = rng.random()
    if form < 0.70 or value < 0:
        text = str(value)
    elif form < 0.80:
        text = "+%d" % value
    elif form < 0.90:
        text = "$%X" % value
    elif form < 0.95:
        text = "  %d" % value
    else:
        text = "%d items" % value
    blanks = "\n" * rng.choice([0, 0, 0, 1, 2])
    return blanks + text


def responses(rng, subjects, items, parts):
    """Answers drawn from the Rasch model, then made extreme or screened."""
    spread = rng.uniform(0.3, 3.0)
    shift = rng.uniform(-1.5, 1.5)
    deltas = [rng.uniform(-2.5, 2.5) for _ in range(items)]
    rows = []
    for _ in range(subjects):
        beta = rng.gauss(shift, spread)
        rows.append([1 if rng.random() < 1 / (1 + pow(2.718281828, d - beta)) else 0 for d in deltas])
    if subjects and rng.random() < 0.3:
        parts.append("extreme subjects")
        for row in rng.sample(rows, rng.randint(1, max(1, subjects // 4))):
            row[:] = [rng.choice([0, 1])] * items
    if subjects and rng.random() < 0.3:
        parts.append("screened items")
        for j in rng.sample(range(items), rng.randint(1, min(3, items))):
            value = rng.choice([0, 1])
            for row in rows:
                row[j] = value
    if subjects and rng.random() < 0.03:
        parts.append("all alike")
        for row in rows:
            row[:] = rows[0]
    return rows


def data_file(rng, subjects, items, parts):
    """The bytes of a data file for the counts, with the case's oddities."""
    if rng.random() < 0.03:
        parts.append("empty file")
        return b""
    rows = responses(rng, subjects, items, parts)
    written = subjects
    if rng.random() < 0.15:
        written = rng.randint(0, max(0, subjects - 1))
        parts.append("%d records written" % written)
    elif rng.random() < 0.15:
        written = subjects + rng.randint(1, 20)
        parts.append("%d extra records" % (written - subjects))
    odd_tokens = rng.random() < 0.3
    odd_codes = rng.random() < 0.3
    odd_gaps = rng.random() < 0.3
    if odd_tokens:
        parts.append("answer forms")
    if odd_codes:
        parts.append("code forms")
    if odd_gaps:
        parts.append("mixed separators")
    tokens = []
    for s in range(written):
        row = rows[s] if s < subjects else [rng.choice([0, 1]) for _ in range(items)]
        if odd_codes:
            code = rng.choice([str(rng.randint(-1000, 100000)), "$%X" % rng.randint(0, 65535),
                               "+%d" % rng.randint(0, 999), "0", str(s + 1)])
        else:
            code = str(s + 1)
        record = [code]
        for answer in row:
            if odd_tokens:
                record.append(rng.choice(RIGHT_FORMS if answer else WRONG_FORMS))
            else:
                record.append(str(answer))
        if s < subjects and written < subjects and s == written - 1 and rng.random() < 0.5:
            record = record[: rng.randint(1, len(record))]
            parts.append("last record cut")
        tokens.append(record)
    if rng.random() < 0.1:
        parts.append("extra values")
        tokens.append([str(rng.randint(0, 9)) for _ in range(rng.randint(1, 30))])
    flat = [t for record in tokens for t in record]
    if flat and rng.random() < 0.08:
        at = rng.randrange(len(flat))
        bad = rng.choice(BAD_TOKENS)
        parts.append("token %r at %d" % (bad, at))
        flat[at] = bad
    if flat and rng.random() < 0.04:
        at = rng.randrange(len(flat))
        long_token = "0" * rng.randint(30, 40) + rng.choice(["1", "0", "x"])
        parts.append("token of %d characters at %d" % (len(long_token), at))
        flat[at] = long_token
    out = []
    position = 0
    per_line = items + 1
    for t in flat:
        out.append(t)
        position += 1
        if odd_gaps:
            out.append(rng.choice(SEPARATORS))
        else:
            out.append("\n" if position % per_line == 0 else " ")
    text = "".join(out)
    if rng.random() < 0.1:
        text = text.rstrip()
    data = text.encode("latin-1")
    if data and rng.random() < 0.08:
        at = rng.randrange(len(data))
        parts.append("1Ah at byte %d" % at)
        data = data[:at] + b"\x1a" + data[at:]
    return data


def make_case(rng, seed):
    parts = []
    args = rng.choice([[], [], ["/E"], ["/E"], ["/e"]])
    parts.append("english" if args else "italian")
    if rng.random() < 0.92:
        subjects = rng.randint(0, 300)
    else:
        subjects = rng.choice([500, 1000, 2000, 5000, 20000, 65535])
    items = rng.randint(1, 40) if rng.random() < 0.9 else rng.randint(41, 300)
    if subjects * items > 1000000:
        items = 1000000 // subjects
    parts.append("%d subjects x %d items" % (subjects, items))
    disk, typed = rng.choice(NAMES)
    files = {disk: data_file(rng, subjects, items, parts)}
    answers = [count_answer(rng, subjects), count_answer(rng, items), typed]
    special = rng.random()
    if special < 0.03:
        parts.append("subjects answered 0")
        answers[0] = "0"
    elif special < 0.06:
        parts.append("items answered 0")
        answers[1] = "0"
    elif special < 0.09:
        parts.append("empty name")
        answers[2] = ""
    elif special < 0.12:
        cut = rng.randint(0, 2)
        parts.append("input ends after %d answers" % cut)
        answers = answers[:cut]
    elif special < 0.15:
        parts.append("no data file")
        files = {}
    elif special < 0.17:
        parts.append("no such directory")
        answers[2] = "nodir/" + typed
    elif special < 0.20:
        bad = rng.choice(["abc", "x1", "$", "-", "$G"])
        parts.append("count answer %r" % bad)
        answers[rng.randint(0, 1)] = bad
    elif special < 0.23:
        wrong = rng.choice(["-1", "-2147483648", "$FFFFFFFF", "-65535", "2147483648", "99999999999"])
        parts.append("count answer %r" % wrong)
        answers[rng.randint(0, 1)] = wrong
    elif special < 0.26:
        # The listing DATI.LIS is the data file itself unless that is dati.lis.
        name = rng.choice(["DATI.LIS", "DATI.LIS", "dati.lis"])
        parts.append("data file %s" % name)
        files = {name: files[disk]}
        answers[2] = rng.choice(["dati.lis", "DATI.LIS", "Dati.Lis"])
    elif special < 0.27:
        parts.append("data file is a directory")
        files = {"dati.txt/keep": b""}
        answers[2] = "dati.txt"
    elif special < 0.30:
        parts.append("old listing present")
        listing = os.path.join(os.path.dirname(disk), "DATI.LIS") if disk.lower().startswith(
            ("dati", "sub/dati")) else "OLD.LIS"
        files[listing] = b"old listing\r\n" * rng.randint(1, 50)
    limit = None
    if rng.random() < 0.04:
        limit = rng.randint(1, 16)
        parts.append("file size limit %d kB" % limit)
    parts.append("name %r" % answers[2] if len(answers) > 2 else "no name")
    end = "\r\n" if rng.random() < 0.05 else "\n"
    if end == "\r\n":
        parts.append("CR LF answers")
    stdin = "".join(a + end for a in answers)
    return files, args, stdin, limit, "seed=%d: %s" % (seed, ", ".join(parts))


def main():
    out_dir, count, first = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    for k in range(count):
        seed = first + k
        files, args, stdin, limit, about = make_case(random.Random(seed), seed)
        case = os.path.join(out_dir, str(k))
        os.makedirs(os.path.join(case, "files"))
        for name, data in files.items():
            path = os.path.join(case, "files", name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        with open(os.path.join(case, "args"), "w") as f:
            f.write("".join(a + "\n" for a in args))
        with open(os.path.join(case, "input"), "wb") as f:
            f.write(stdin.encode("latin-1"))
        if limit is not None:
            with open(os.path.join(case, "limit"), "w") as f:
                f.write("%d\n" % limit)
        with open(os.path.join(case, "about"), "w") as f:
            f.write(about + "\n")


if __name__ == "__main__":
    main()
