#!/usr/bin/env python3
"""The speed of generated code: the operations of tools/benchmark/README.md's
table compiled with tavrin and timed in gpsim.

Each row is a small BASIC program with labels around the code it times
(M_S<n> before and M_E<n> after case n); the script compiles it, reads the
labels' addresses from the listing, runs gpsim once with a breakpoint on each
and reads the cycle counter at every stop.

    tools/benchmark/code_speed.py                          # build/tavrin
    tools/benchmark/code_speed.py --tavrin OTHER/tavrin    # another build
    tools/benchmark/code_speed.py --rows mul,div --keep /tmp/speed

Every program is built and run anew; nothing here reads a file of the
project's tests. The numbers are instruction cycles unless a row says
otherwise.
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


# --------------------------------------------------------------- running


class Program:
    """One compiled program: its folder, device and the listing's symbols."""

    def __init__(self, tavrin, folder, name, device, text):
        self.folder, self.device = folder, device
        path = os.path.join(folder, name + ".BAS")
        with open(path, "w") as f:
            f.write(text)
        run = subprocess.run([tavrin, path], capture_output=True, text=True, timeout=300)
        qmr = open(os.path.join(folder, name + ".QMR")).read()
        if not re.match(r"^\w+,\d+,\d+,", qmr.splitlines()[0] if qmr else ""):
            sys.exit(f"{name}: the program does not compile:\n{qmr}\n{run.stdout}")
        self.ram = int(qmr.splitlines()[0].split(",")[2])  # the RAM bytes the variables use
        self.size = int(qmr.splitlines()[0].split(",")[1])  # program words (bytes on the 16-bit core)
        self.cod = os.path.join(folder, name + ".cod")
        self.symbols = {}
        for line in open(os.path.join(folder, name + ".lst"), errors="replace"):
            m = re.match(r"^(\S+)\s+([0-9A-Fa-f]{8})$", line.rstrip())
            if m:
                self.symbols[m.group(1).upper()] = int(m.group(2), 16)
        self.core16 = device.upper().startswith("18F")

    def address(self, label):
        return self.symbols[label.upper()]

    def words_between(self, first, last):
        span = self.address(last) - self.address(first)
        return span // 2 if self.core16 else span

    def stops(self, labels, finish="FINISH", setup=(), runs=2000, max_cycles=50_000_000):
        """Runs to `finish`, stopping at every label of `labels` (names or
        addresses); gives the (address, cycle) of each stop, in order."""
        addresses = sorted({a if isinstance(a, int) else self.address(a) for a in labels} | {self.address(finish)})
        script = [f'load p{self.device.lower()} "{self.cod}"'] + list(setup)
        script.append(f"break c {max_cycles}")
        script += [f"break e 0x{a:x}" for a in addresses]
        for _ in range(runs):
            script += ["run", "echo @@@", "cycles", "pc"]
        script.append("quit")
        path = os.path.join(self.folder, "sim.stc")
        with open(path, "w") as f:
            f.write("\n".join(script) + "\n")
        out = subprocess.run(["gpsim", "-i", "-S", "disable", "-I", path], stdin=subprocess.DEVNULL,
                             capture_output=True, text=True, timeout=600).stdout
        result, end = [], self.address(finish)
        for chunk in out.split("@@@")[1:]:
            c = re.search(r"^\s*(\d+) = 0x", chunk, re.M)
            p = re.search(r"pc = 0x([0-9a-fA-F]+)", chunk)
            if not c or not p:
                continue
            result.append((int(p.group(1), 16), int(c.group(1))))
            if result[-1][0] == end:
                return result
        sys.exit(f"{self.device}: the run did not reach {finish}:\n{out[-3000:]}")


def case_spans(program, count, setup=()):
    """The cycles of each case n, from M_S<n> to M_E<n>."""
    starts = {program.address(f"M_S{n}"): n for n in range(count)}
    ends = {program.address(f"M_E{n}"): n for n in range(count)}
    spans, begun = [0] * count, {}
    for address, cycle in program.stops(list(starts) + list(ends), setup=setup):
        if address in starts:
            begun[starts[address]] = cycle
        if address in ends and ends[address] in begun:
            spans[ends[address]] = cycle - begun.pop(ends[address])
    return spans


def cases_text(cases, statement):
    """Each case's assignments, then the timed statement between its labels."""
    text = ""
    for n, assignments in enumerate(cases):
        text += f"{assignments}\nM_S{n}:\n{statement}\nM_E{n}:\n"
    return text


def spread(values):
    low, high = min(values), max(values)
    return str(low) if low == high else f"{low}-{high}"


# ------------------------------------------------------------------ rows

RANDOM = random.Random(62)


def products(ctx, width, device):
    top = (1 << width) - 1
    pairs = [(0, 0), (top, top), (1, top), (top >> 1, top >> 1)]
    pairs += [(RANDOM.randint(0, top), RANDOM.randint(0, top)) for _ in range(12)]
    kind = {8: "BYTE", 16: "WORD", 32: "DWORD"}[width]
    text = f"DEVICE {device}\nDIM X AS {kind}\nDIM X1 AS {kind}\nDIM X2 AS {kind}\n"
    text += cases_text([f"X1 = {a} : X2 = {b}" for a, b in pairs], "X = X1 * X2") + "FINISH:\nSTOP\n"
    return spread(case_spans(ctx.compile(f"MUL{width}", device, text), len(pairs)))


def byte_divisions(ctx, device):
    pairs = [(255, 1), (255, 255), (0, 7), (200, 0), (250, 3), (255, 128), (100, 129)]
    pairs += [(RANDOM.randint(0, 255), RANDOM.randint(1, 255)) for _ in range(12)]
    text = f"DEVICE {device}\nDIM B AS BYTE\nDIM B1 AS BYTE\nDIM B2 AS BYTE\n"
    text += cases_text([f"B1 = {a} : B2 = {b}" for a, b in pairs], "B = B1 / B2") + "FINISH:\nSTOP\n"
    return spread(case_spans(ctx.compile("DIV8", device, text), len(pairs)))


def for_loop(ctx, device):
    text = (f"DEVICE {device}\nDIM IX AS BYTE\nDIM VRB AS BYTE\nVRB = 0\n"
            "FOR IX = 1 TO 100 : M_L: VRB = VRB + IX : NEXT\nFINISH:\nSTOP\n")
    program = ctx.compile("FOR", device, text)
    at = [cycle for address, cycle in program.stops(["M_L"]) if address == program.address("M_L")]
    passes = {b - a for a, b in zip(at, at[1:])}
    return spread(sorted(passes))


def if_word(ctx, device):
    pairs = [(1, 2), (2, 1), (300, 2), (2, 300), (256, 257), (257, 256), (5, 5)]
    text = f"DEVICE {device}\nDIM VXW AS WORD\nDIM VYW AS WORD\nDIM VRB AS BYTE\n"
    text += cases_text([f"VXW = {a} : VYW = {b}" for a, b in pairs], "IF VXW > VYW THEN VRB = 1 ENDIF")
    program = ctx.compile("IF", device, text + "FINISH:\nSTOP\n")
    spans = case_spans(program, len(pairs))
    return f"{program.words_between('M_S0', 'M_E0')} words, {spread(spans)} cycles"


def array_read(ctx, device):
    indices = [0, 1, 7, 15]
    text = f"DEVICE {device}\nDIM ARR[16] AS BYTE\nDIM IX AS BYTE\nDIM VRB AS BYTE\n"
    text += cases_text([f"IX = {i}" for i in indices], "VRB = ARR[IX]") + "FINISH:\nSTOP\n"
    return spread(case_spans(ctx.compile("ARR", device, text), len(indices)))


def usart_spans(program, count):
    """The cycles of each case n, from M_S<n> to M_E<n>, less the time the
    sender waited for the USART. The sender's wait loop is its first two
    words: from hrsout to the store into TXREG the time beyond the two cycles
    of a test that does not wait is the USART's, not the routine's."""
    wait = program.address("hrsout")
    store = wait + (4 if program.core16 else 2)
    starts = {program.address(f"M_S{n}"): n for n in range(count)}
    ends = {program.address(f"M_E{n}"): n for n in range(count)}
    spans, begun, waited = {}, {}, 0
    entered = None
    for address, cycle in program.stops(list(starts) + list(ends) + [wait, store], runs=20000):
        if address in starts:
            begun[starts[address]], waited = cycle, 0
        elif address == wait and entered is None:
            entered = cycle
        elif address == store and entered is not None:
            waited += cycle - entered - 2
            entered = None
        elif address in ends:
            n = ends[address]
            spans[n] = cycle - begun[n] - waited
    return spans


def decimal_text(ctx, device, item="DEC"):
    """HSEROUT [DEC VW] (or another item of VW) at XTAL 20 and 312,500
    baud (at SPBRG 0 gpsim's USART can leave TXIF clear for good once two
    characters follow closely), without the time the USART keeps the sender
    waiting: cycles per character of a text with five digits (the sign of SDEC counts as a
    character), and for the whole item of such a value; DEC3 sends three
    digits of any value."""
    values = [0, 9, 10, 99, 100, 999, 1000, 9999, 10000, 12345, 54321, 59999, 65535]
    values += [RANDOM.randint(0, 65535) for _ in range(10)]
    text = (f"DEVICE {device}\nDECLARE XTAL 20\nDECLARE HSERIAL_BAUD 312500\nDIM VW AS WORD\n"
            + cases_text([f"VW = {v}" for v in values], f"HSEROUT [{item} VW]") + "FINISH:\nSTOP\n")
    program = ctx.compile(item, device, text)
    spans = usart_spans(program, len(values))
    def text(v):
        if item == "DEC3":
            return f"{v % 1000:03}"
        return str(v - 65536 if item == "SDEC" and v >= 32768 else v)
    five = [n for n, v in enumerate(values) if sum(c.isdigit() for c in text(v)) == 5]
    every = [spans[n] for n in range(len(values))]
    per = [round(spans[n] / len(text(values[n]))) for n in (five or range(len(values)))]
    five = [spans[n] for n in five]
    if not five:
        return f"{spread(per)} ({spread(every)} for any value)"
    return f"{spread(per)} ({spread(five)} for five digits, {spread(every)} for any value)"


def dword_decimal_text(ctx, device):
    """HSEROUT [DEC D] of a DWORD, as decimal_text times a WORD's: the whole
    item of a ten-digit value and the worst of any value (edges and a fixed
    sample of its own), and the program's words (code bytes on the 16-bit
    core)."""
    sample = random.Random(32)
    ten = [1000000000, 1999999999, 2147483648, 3999999999, 4000000000, 4294967295]
    ten += [sample.randint(1000000000, 4294967295) for _ in range(10)]
    values = ten + [0, 9, 99999, 100000, 999999999] + [sample.randint(0, 999999999) for _ in range(5)]
    text = (f"DEVICE {device}\nDECLARE XTAL 20\nDECLARE HSERIAL_BAUD 312500\nDIM D AS DWORD\n"
            + cases_text([f"D = {v - (1 << 32) if v >= 1 << 31 else v}" for v in values], "HSEROUT [DEC D]")
            + "FINISH:\nSTOP\n")
    spans = usart_spans(ctx.compile("DEC32", device, text), len(values))
    size = ctx.compile("DEC32SIZE", device, "DEVICE " + device + "\nDECLARE XTAL 20\nDECLARE HSERIAL_BAUD 312500\n"
                       "DIM D AS DWORD\nHSEROUT [DEC D]\nSTOP\n").size
    unit = "bytes" if device.upper().startswith("18F") else "words"
    return (f"{spread([spans[n] for n in range(len(ten))])} for ten digits, {max(spans.values())} worst; "
            f"{size} {unit} for the program")


def float_add(ctx, device):
    values = [(1.0, 1.0), (1.0, -1.0), (1.5, -1.4999999), (16777215.0, 1.0), (1e30, 1e-30), (-3.75, 2.5e-7),
              (1e-38, 1e-38), (3.4e38, -3.4e38), (0.1, 0.2), (-65536.0, 0.5)]
    values += [(RANDOM.uniform(-1e6, 1e6) * 10 ** RANDOM.randint(-6, 6), RANDOM.uniform(-1e6, 1e6)) for _ in range(40)]
    text = f"DEVICE {device}\nDIM F AS FLOAT\nDIM F1 AS FLOAT\nDIM F2 AS FLOAT\n"
    text += cases_text([f"F1 = {a!r} : F2 = {b!r}" for a, b in values], "F = F1 + F2") + "FINISH:\nSTOP\n"
    spans = case_spans(ctx.compile("FADD", device, text), len(values))
    return f"{max(spans)} (of {len(values)} pairs)"


def float_trig(ctx, device, function):
    """SIN, COS or TAN over arguments from 0 to the largest float, the
    reduced ones near the zeros and a few turns of random ones."""
    values = [0.0, 1e-30, 1e-5, 0.5, 0.785, 1.0, 1.5707964, 3.1415927, 10.0, 100.0, 12345.678, -7.5, 1e10, 3.4e38]
    values += [RANDOM.uniform(-20, 20) for _ in range(26)]
    text = f"DEVICE {device}\nDIM F AS FLOAT\nDIM F1 AS FLOAT\n"
    text += cases_text([f"F1 = {v!r}" for v in values], f"F = {function}(F1)") + "FINISH:\nSTOP\n"
    spans = case_spans(ctx.compile(function, device, text), len(values))
    return f"{sum(spans) // len(spans)} mean, {max(spans)} worst (of {len(values)} arguments)"


def system_bytes(ctx, device):
    """The RAM bytes of a small program with WORD arithmetic and a BYTE
    array (its own variables 10 bytes, the rest the compiler's)."""
    text = (f"DEVICE {device}\nDIM A AS WORD\nDIM B AS WORD\nDIM C AS WORD\nDIM ARR[3] AS BYTE\nDIM I AS BYTE\n"
            "A = B * C\nC = A / B\nI = 2\nARR[I] = A\nB = ARR[I] + 3\nFINISH:\nSTOP\n")
    ram = ctx.compile("SYSRAM", device, text).ram
    return f"{ram - 10} system bytes ({ram} in all)"


I2C_PINS = {  # the program's pins, gpsim's names, the oscillator
    "16F877A": ("PORTC.4", "PORTC.3", "portc4", "portc3", "CONFIG HS_OSC, WDT_OFF, LVP_OFF\n"),
    "18F452": ("PORTC.4", "PORTC.3", "portc4", "portc3", ""),
    "16F505": ("PORTB.0", "PORTB.1", "portb0", "portb1", "CONFIG HS_OSC, WDT_OFF, MCLRE_OFF\n"),
}


def i2c_byte(ctx, device):
    """BUSOUT to gpsim's EEPROM at XTAL 20: the clock rate of the data bytes,
    from the time one byte more adds to the statement (nine clocks a byte)."""
    sda, scl, sim_sda, sim_scl, config = I2C_PINS[device]
    text = (f"DEVICE {device}\n{config}DECLARE XTAL 20\n"
            f"DECLARE SDA_PIN {sda}\nDECLARE SCL_PIN {scl}\n"
            "M_S0:\nBUSOUT $A0, 0, [1]\nM_E0:\nDELAYMS 10\n"
            "M_S1:\nBUSOUT $A0, 16, [1, 2, 3, 4, 5, 6, 7, 8, 9]\nM_E1:\nDELAYMS 10\nFINISH:\nSTOP\n")
    setup = ["frequency 20000000", "module library libgpsim_modules", "module load I2C-EEPROM2k ee",
             "module load pullup rsda", "module load pullup rscl", "node nsda", "node nscl",
             f"attach nsda {sim_sda} ee.SDA rsda.pin", f"attach nscl {sim_scl} ee.SCL rscl.pin"]
    one, nine = case_spans(ctx.compile("I2C", device, text), 2, setup=setup)
    per_byte = (nine - one) / 8
    return f"{9 * 20e6 / 4 / per_byte / 1000:.0f} kHz ({per_byte:.0f} cycles a byte)"


def mixed_program(device, blocks):
    """A program of the kind users write, of `blocks` blocks that each run
    once: loops, conditions, a SELECT, subroutine calls, array elements and
    library arithmetic."""
    text = f"DEVICE {device}\n"
    if device.startswith("16F87"):
        text += "CONFIG HS_OSC, WDT_OFF, LVP_OFF\n"
    text += ("DIM B0 AS BYTE\nDIM B1 AS BYTE\nDIM B2 AS BYTE\nDIM IX AS BYTE\nDIM W0 AS WORD\nDIM W1 AS WORD\n"
             "DIM ARR[8] AS BYTE\n")
    for b in range(blocks):
        n = b % 50 + 3
        text += [
            "FOR IX = 0 TO 7\n  ARR[IX] = IX + B0\nNEXT\n",
            f"IF B0 > B1 THEN\n  B2 = B2 + {n}\nELSE\n  W0 = W0 + B1\nENDIF\n",
            "SELECT B2\n  CASE 1\n    B0 = 2\n  CASE 2 TO 9\n    B0 = B1 + 1\n  CASE ELSE\n    B0 = 0\nENDSELECT\n",
            f"GOSUB SUB{b % 4}\nB1 = ARR[{b % 8}] + B2\n",
            f"W1 = W0 * {n} + B1\nWHILE B1 < 20\n  INC B1\nWEND\n",
            f"IF W1 >= {n} THEN B0 = B0 + 1\nREPEAT\n  DEC B2\nUNTIL B2 = 0\n",
        ][b % 6]
    text += "FINISH:\nSTOP\n"
    for i in range(4):
        text += f"SUB{i}:\n  B0 = B0 + {i + 1}\n  IF B0 > 100 THEN B0 = 0\n  RETURN\n"
    return text


def whole_program(ctx, device, blocks, simulated=True):
    """The program's size (words; bytes on PIC18) and its cycles from start
    to end."""
    name = f"PROG{blocks}"
    program = ctx.compile(name, device, mixed_program(device, blocks))
    size = open(os.path.join(program.folder, name + ".QMR")).readline().split(",")[1]
    size += " bytes" if program.core16 else " words"
    return f"{size}, {program.stops([])[-1][1]} cycles" if simulated else f"{size} (no gpsim model)"


def program_row(title, device, blocks, simulated=True):
    return ("program", f"program of the kind users write: {title}",
            [(device, lambda c, d: whole_program(c, d, blocks, simulated))])


ROWS = [
    ("mul32", "`D = D1 * D2` (DWORD)", [("18F452", lambda c, d: products(c, 32, d))]),
    ("mul16", "`W = W1 * W2` (WORD)", [("18F452", lambda c, d: products(c, 16, d))]),
    ("mul8", "`B = B1 * B2` (BYTE)", [(d, lambda c, d: products(c, 8, d)) for d in ("16F877A", "12F509")]),
    ("div8", "`B = B1 / B2` (BYTE)", [(d, byte_divisions) for d in ("16F877A", "12F509", "18F452")]),
    ("for", "`FOR IX = 1 TO 100 : VRB = VRB + IX : NEXT`, per pass",
     [(d, for_loop) for d in ("16F877A", "18F452", "12F509")]),
    ("if", "`IF VXW > VYW THEN VRB = 1 ENDIF`", [("16F877A", if_word)]),
    ("array", "`VRB = ARR[IX]`", [("18F452", array_read)]),
    ("dec", "`HSEROUT [DEC VW]`, per character", [("16F877A", decimal_text)]),
    ("sdec", "`HSEROUT [SDEC VW]`, per character", [("16F877A", lambda c, d: decimal_text(c, d, "SDEC"))]),
    ("dec3", "`HSEROUT [DEC3 VW]`, per character", [("16F877A", lambda c, d: decimal_text(c, d, "DEC3"))]),
    ("dec32", "`HSEROUT [DEC D]` (DWORD)", [(d, dword_decimal_text) for d in ("16F877A", "18F452")]),
    ("fadd", "FLOAT add, worst case", [("16F877A", float_add)]),
    ("i2c", "software I2C byte (`BUSOUT`), XTAL 20", [(d, i2c_byte) for d in ("16F877A", "18F452", "16F505")]),
    ("sin", "`F = SIN(F1)`", [("18F452", lambda c, d: float_trig(c, d, "SIN"))]),
    ("cos", "`F = COS(F1)`", [("18F452", lambda c, d: float_trig(c, d, "COS"))]),
    ("tan", "`F = TAN(F1)`", [("18F452", lambda c, d: float_trig(c, d, "TAN"))]),
    ("sys12", "system bytes of WORD arithmetic and a BYTE array (RAM bytes)", [("12F509", system_bytes)]),
    program_row("8 blocks, in page 0", "16F877A", 8),
    program_row("98 blocks, near 2K words", "16F877A", 98),
    program_row("260 blocks, into pages 1 and 2", "16F877A", 260),
    program_row("40 blocks, two pages", "12F509", 40),
    program_row("60 blocks, four pages", "16F57", 60, simulated=False),
    program_row("200 blocks", "18F452", 200),
]


class Context:
    def __init__(self, tavrin, keep):
        self.tavrin = tavrin
        self.root = keep or tempfile.mkdtemp(prefix="code_speed")
        self.keep = keep

    def compile(self, name, device, text):
        folder = os.path.join(self.root, f"{name}_{device}")
        os.makedirs(folder, exist_ok=True)
        return Program(self.tavrin, folder, name, device, text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tavrin", default=os.path.join(ROOT, "build", "tavrin"))
    parser.add_argument("--rows", default="", help="comma-separated row keys: " +
                        ", ".join(key for key, _, _ in ROWS))
    parser.add_argument("--keep", default="", help="leave the programs and gpsim's scripts in this folder")
    args = parser.parse_args()
    wanted = set(filter(None, args.rows.split(",")))
    ctx = Context(os.path.abspath(args.tavrin), args.keep)
    print("| operation | device | cycles |")
    print("|---|---|---|")
    try:
        for key, title, runs in ROWS:
            if wanted and key not in wanted:
                continue
            for device, measure in runs:
                print(f"| {title} | {device} | {measure(ctx, device)} |", flush=True)
    finally:
        if not args.keep:
            shutil.rmtree(ctx.root, ignore_errors=True)


if __name__ == "__main__":
    main()
