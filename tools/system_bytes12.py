#!/usr/bin/env python3
"""How many RAM bytes the compiler's own variables take on a 12-bit device.

Writes random programs of 13 statements over 14 bytes of user variables
(WORD and BYTE scalars, a BYTE or WORD array, WORD/BYTE arithmetic with
multiply and divide, compares, FOR loops, DEC output; with --gosub also
subroutines called by GOSUB, FOR loops with a computed end and SELECTs on
an expression, over 8 bytes), compiles each with
tavrin and counts the ones refused because the system variables do not fit
bank 0 ("Too many SYSTEM variables") or the RAM is full, and the system
bytes of the rest (the RAM bytes used less the program's own).

    tools/system_bytes12.py                        # build/tavrin, 200 programs
    tools/system_bytes12.py --count 500 --seed 9 --device 12F509
    tools/system_bytes12.py --tavrin OTHER/tavrin --names   # and which system names
    tools/system_bytes12.py --gosub    # with GOSUB, computed FOR ends and SELECTs

Only compiles; nothing is simulated (the tests do that).

Measured with --gosub (300 programs, seed 1): RAM full 93 (31.0 %) and
too many SYSTEM variables 11 (3.7 %) while the RAM check counted every
declared system row; RAM full 86 (28.7 %) and 11 (3.7 %) once the rows the
code leaves unused are left out before the verdict. Of the 86 still
refused, 85 need more system bytes than the 25 of bank 0 even without those
rows, and one needs more RAM than the device has. With the held rows of
loops and SELECTs that never run nested sharing bytes, and the library's
scratch rows that no routine uses at once: none refused for its variables
(one program's code does not fit the device); the 203 programs that
compiled before take 20.8 system bytes on average where they took 22.02.
Without --gosub (300 programs, seed 1): every program compiled before and
after; mean 16.72 system bytes before, 16.62 after.
"""
import argparse
import collections
import os
import random
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
USER_BYTES = 14
GOSUB_USER_BYTES = 8  # with --gosub: a program small enough that its system bytes decide
STATEMENTS = 13
# With --gosub: subroutines of their own statements, which the main
# statements call by GOSUB.
SUBROUTINES = 2
SUBROUTINE_STATEMENTS = 3


class Program:
    def __init__(self, rnd, user_bytes=USER_BYTES):
        self.rnd = rnd
        self.user_bytes = user_bytes
        self.words, self.bytes_ = [], []
        self.array, self.array_len, self.array_word = "ARR", 0, False
        self.lines = []
        self.declare()

    def declare(self):
        r = self.rnd
        self.array_word = r.random() < 0.3
        self.array_len = r.randint(2, 3) if self.array_word else r.randint(2, 5)
        # Room for a WORD and two BYTEs besides the array.
        while self.user_bytes - self.array_len * (2 if self.array_word else 1) < 4 and self.array_len > 1:
            self.array_len -= 1
        left = self.user_bytes - self.array_len * (2 if self.array_word else 1)
        nwords = r.randint(1, min(4, (left - 2) // 2))
        left -= 2 * nwords
        self.words = [f"W{i}" for i in range(nwords)]
        self.bytes_ = [f"B{i}" for i in range(left)]

    def index(self):
        r = self.rnd
        if r.random() < 0.5:
            return str(r.randrange(self.array_len))
        return r.choice(self.bytes_)

    def operand(self, allow_array=True):
        r = self.rnd
        k = r.random()
        if k < 0.35:
            return r.choice(self.words)
        if k < 0.65:
            return r.choice(self.bytes_)
        if k < 0.8 and allow_array:
            return f"{self.array}[{self.index()}]"
        return str(r.choice([r.randint(1, 9), r.randint(10, 255), r.randint(256, 65535)]))

    def expression(self):
        r = self.rnd
        text = self.operand()
        for _ in range(r.choice([0, 1, 1, 2, 2, 3])):
            text += r.choice([" + ", " - ", " * ", " / ", " // ", " & ", " | ", " ^ ", " + ", " * "]) + self.operand()
        return text

    def destination(self):
        r = self.rnd
        k = r.random()
        if k < 0.4:
            return r.choice(self.words)
        if k < 0.8:
            return r.choice(self.bytes_)
        return f"{self.array}[{self.index()}]"

    def compare(self):
        r = self.rnd
        return f"{self.operand()} {r.choice(['=', '<>', '<', '>', '<=', '>='])} {self.operand()}"

    def statement(self, gosub=False):
        r = self.rnd
        k = r.random()
        if gosub:
            # A subroutine call, a FOR with a computed end and a SELECT on an
            # expression besides the other statements.
            if k < 0.15:
                return [f"GOSUB SUB{r.randrange(SUBROUTINES)}"]
            if k < 0.25:
                var = r.choice(self.bytes_)
                body = r.choice([f"{self.destination()} = {self.expression()}",
                                 f"GOSUB SUB{r.randrange(SUBROUTINES)}"])
                return [f"FOR {var} = 0 TO {self.expression()}", body, "NEXT"]
            if k < 0.35:
                lines = [f"SELECT {self.expression()}"]
                for value in r.sample(range(10), 2):
                    lines += [f"CASE {value}", f"{self.destination()} = {self.expression()}"]
                return lines + ["CASE ELSE", f"{self.destination()} = {self.expression()}", "ENDSELECT"]
            k = r.random()
        if k < 0.5:
            return [f"{self.destination()} = {self.expression()}"]
        if k < 0.65:
            return [f"RSOUT DEC {self.operand()}, 13"]
        if k < 0.85:
            return [f"IF {self.compare()} THEN {self.destination()} = {self.expression()}"]
        var = r.choice(self.bytes_)
        body = f"{self.destination()} = {self.expression()}"
        return [f"FOR {var} = 0 TO {r.randint(1, 9)}", body, "NEXT"]

    def text(self, device, gosub=False):
        out = [f"DEVICE {device}", "DECLARE RSOUT_PIN GPIO.0" if device.upper().startswith("12F") else
               "DECLARE RSOUT_PIN PORTB.0"]
        out += [f"DIM {n} AS WORD" for n in self.words] + [f"DIM {n} AS BYTE" for n in self.bytes_]
        out.append(f"DIM {self.array}[{self.array_len}] AS {'WORD' if self.array_word else 'BYTE'}")
        for _ in range(STATEMENTS):
            out += self.statement(gosub)
        out += ["FINISH:", "STOP"]
        if gosub:
            for n in range(SUBROUTINES):
                out.append(f"SUB{n}:")
                for _ in range(SUBROUTINE_STATEMENTS):
                    out += self.statement()
                out.append("RETURN")
        return "\n".join(out) + "\n"


def compile_one(tavrin, folder, text, user_bytes):
    path = os.path.join(folder, "P.BAS")
    with open(path, "w") as f:
        f.write(text)
    subprocess.run([tavrin, path], capture_output=True, text=True, timeout=300)
    qmr = open(os.path.join(folder, "P.QMR")).read()
    first = qmr.splitlines()[0] if qmr else ""
    m = re.match(r"^\w+,\d+,(\d+),", first)
    names = []
    if m:
        qmz = open(os.path.join(folder, "P.QMZ"), errors="replace").read()
        sysv = qmz.split("_SYSTEM_VARIABLE_COUNT", 1)[-1].split(" #define", 1)[0]
        names = [n for n, _ in re.findall(r"^([A-Z0-9_#@]+) = (\d+)$", sysv, re.M) if n not in ("ram_bank", "G@C")]
        return "ok", int(m.group(1)) - user_bytes, names, qmr
    if "Too many SYSTEM variables" in qmr:
        return "system", None, names, qmr
    if "Not enough user RAM" in qmr or "Too Many Variables" in qmr:
        return "ram", None, names, qmr
    return "error", None, names, qmr


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tavrin", default=os.path.join(ROOT, "build", "tavrin"))
    ap.add_argument("--device", default="12F509")
    ap.add_argument("--count", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--names", action="store_true", help="count the system names of the programs that compile")
    ap.add_argument("--keep", help="a folder for the programs that do not compile")
    ap.add_argument("--gosub", action="store_true",
                    help="programs with subroutines that GOSUB calls, FOR loops with a computed end and SELECTs "
                         "on an expression")
    ap.add_argument("--user-bytes", type=int, help=f"bytes of the program's own variables (default {USER_BYTES}, "
                                                   f"{GOSUB_USER_BYTES} with --gosub)")
    args = ap.parse_args()
    user_bytes = args.user_bytes or (GOSUB_USER_BYTES if args.gosub else USER_BYTES)
    outcomes, sizes, names = collections.Counter(), [], collections.Counter()
    with tempfile.TemporaryDirectory() as folder:
        for n in range(args.count):
            text = Program(random.Random(args.seed * 100003 + n), user_bytes).text(args.device, args.gosub)
            outcome, size, used, qmr = compile_one(args.tavrin, folder, text, user_bytes)
            outcomes[outcome] += 1
            if size is not None:
                sizes.append(size)
                names.update(used)
            elif args.keep:
                os.makedirs(args.keep, exist_ok=True)
                with open(os.path.join(args.keep, f"{outcome}{n}.BAS"), "w") as f:
                    f.write(text + "' " + qmr.replace("\n", "\n' "))
    total = args.count
    print(f"{args.device}: {total} programs of {STATEMENTS} statements over {user_bytes} bytes of variables" +
          (f", with {SUBROUTINES} subroutines of {SUBROUTINE_STATEMENTS} statements" if args.gosub else ""))
    for key, what in (("system", "Too many SYSTEM variables"), ("ram", "RAM full"), ("error", "other errors"),
                      ("ok", "compiled")):
        print(f"  {what}: {outcomes[key]} ({100.0 * outcomes[key] / total:.1f} %)")
    if sizes:
        print(f"  system bytes of the compiled ones: mean {sum(sizes) / len(sizes):.2f}, "
              f"least {min(sizes)}, most {max(sizes)}")
    if args.names:
        for name, count in sorted(names.items(), key=lambda kv: -kv[1]):
            print(f"    {name}: {count}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
