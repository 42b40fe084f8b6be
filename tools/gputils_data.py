"""Readers for the device data that gputils installs.

Three sources, each read as it stands:
  * `gpasm -s`: one block of processor properties per device (class, banks,
    pages, program size, EEPROM range, configuration words with their
    directives and options, header file and linker script names);
  * the device header (p16f84.inc ...): register addresses, bit names and the
    configuration option names;
  * the generic linker script (16f84_g.lkr ...): code pages and RAM regions.
"""
import os
import re
import subprocess
import tempfile

HEADER_DIR = "/usr/share/gputils/header"
LKR_DIR = "/usr/share/gputils/lkr"


def number(text):
    """H'1F', 0x1F, 31 -> int; anything else -> None."""
    text = text.strip()
    m = re.fullmatch(r"[Hh]'([0-9A-Fa-f]+)'", text)
    if m:
        return int(m.group(1), 16)
    if re.fullmatch(r"0[xX][0-9A-Fa-f]+", text):
        return int(text, 16)
    if text.isdigit():
        return int(text)
    return None


class ConfigWord:
    def __init__(self, address, mask, default):
        self.address, self.mask, self.default = address, mask, default
        self.directives = []          # [(name, [(option, value, is_default)])]


class Processor:
    """Properties of one device as `gpasm -s` prints them."""

    def __init__(self, names):
        self.names = names            # ["pic16f84", "p16f84", "16f84"]
        self.props = {}
        self.config_words = []

    @property
    def name(self):
        return self.names[-1]

    def prop(self, key, default=None):
        return self.props.get(key, default)

    def leading_number(self, key):
        value = self.props.get(key)
        if value is None:
            return None
        return int(value.split()[0], 0)

    def range(self, key):
        value = self.props.get(key)
        if not value:
            return None
        lo, hi = (int(x, 16) for x in value.split("-"))
        return lo, hi


def read_processors():
    """All devices of `gpasm -s`, keyed by their short name ("16f84")."""
    out = subprocess.run(["gpasm", "-s"], capture_output=True, text=True, check=True).stdout
    return parse_processors(out)


def parse_processors(text):
    devices, cur, word, directive = {}, None, None, None
    for line in text.splitlines():
        m = re.match(r"^(\s*)([^:]*?)\s*:\s*(.*)$", line)
        if not m:
            continue
        key, value = m.group(2).strip(), m.group(3).strip()
        if key == "Names":
            cur = Processor([s.strip() for s in value.split(",")])
            devices[cur.name] = cur
            word = directive = None
        elif cur is None:
            continue
        elif key == "Config Word":
            f = dict(re.findall(r"(\w+) = (0x[0-9A-Fa-f]+)", value))
            word = ConfigWord(int(f["address"], 16), int(f["mask"], 16), int(f["default"], 16))
            cur.config_words.append(word)
        elif key == "Directive" and word is not None:
            directive = (value, [])
            word.directives.append(directive)
        elif key == "Option" and directive is not None:
            om = re.match(r"^(\S+)\s*=\s*(0x[0-9A-Fa-f]+)(\s*\(default\))?", value)
            if om:
                directive[1].append((om.group(1), int(om.group(2), 16), bool(om.group(3))))
        else:
            cur.props[key] = value
    return devices


class Header:
    """Register, bit and configuration names of one device header."""

    def __init__(self):
        self.registers = {}           # name -> address, in header order
        self.bits = {}                # register -> {bit name -> number}
        self.fuses = {}               # option name without the '_' -> value
        self.config_addresses = {}    # _CONFIG, _CONFIG1 ... -> address


def read_header(filename):
    header, section = Header(), None
    path = os.path.join(HEADER_DIR, filename)
    with open(path, encoding="latin-1") as f:
        for line in f:
            stripped = line.strip()
            if stripped.startswith(";----- Register Files"):
                section = "registers"
                continue
            m = re.match(r";-----\s*(\S+) Bits", stripped)
            if m:
                section = ("bits", m.group(1).upper())
                continue
            code = line.split(";", 1)[0]
            m = re.match(r"^([A-Za-z_][A-Za-z0-9_]*)\s+EQU\s+(\S+)", code, re.I)
            if not m:
                continue
            name, value = m.group(1), number(m.group(2))
            if value is None:
                continue
            if re.fullmatch(r"_CONFIG\d*[HL]?", name, re.I):
                header.config_addresses[name] = value
                section = "config"
            elif re.match(r"_(IDLOC|DEVID)", name, re.I):
                section = None
            elif section == "config" and name.startswith("_"):
                header.fuses[name[1:]] = value
            elif section == "registers":
                header.registers[name.upper()] = value
            elif isinstance(section, tuple):
                header.bits.setdefault(section[1], {})[name.upper()] = value
    return header


class Region:
    def __init__(self, kind, name, start, end, protected):
        self.kind, self.name, self.start, self.end, self.protected = kind, name, start, end, protected

    @property
    def size(self):
        return self.end - self.start + 1


def read_linker_script(filename):
    """CODEPAGE, DATABANK, SHAREBANK and ACCESSBANK lines. Conditional blocks
    are read as if no symbol were defined (the #ELSE branch): that is the
    non-extended instruction set, without C runtime or debugger."""
    regions, stack = [], []
    with open(os.path.join(LKR_DIR, filename), encoding="latin-1") as f:
        for line in f:
            s = line.split("//", 1)[0].strip()
            if not s:
                continue
            word = s.split()[0].upper()
            if word == "#IFDEF":
                stack.append(False)
                continue
            if word == "#IFNDEF":
                stack.append(True)
                continue
            if word == "#ELSE":
                stack[-1] = not stack[-1]
                continue
            if word == "#FI":
                stack.pop()
                continue
            if not all(stack):
                continue
            m = re.match(r"^(CODEPAGE|DATABANK|SHAREBANK|ACCESSBANK)\s+NAME=(\S+)\s+"
                         r"START=(0x[0-9A-Fa-f]+)\s+END=(0x[0-9A-Fa-f]+)(\s+PROTECTED)?", s, re.I)
            if m:
                regions.append(Region(m.group(1).upper(), m.group(2), int(m.group(3), 16),
                                      int(m.group(4), 16), bool(m.group(5))))
    return regions


def assembles(device, line):
    """Whether gpasm accepts the instruction line on this device."""
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "probe.asm")
        with open(src, "w") as f:
            f.write("\tLIST P=%s\n\torg 0\n%s\n\tEND\n" % (device, line))
        run = subprocess.run(["gpasm", "-i", "-w", "2", src], cwd=tmp,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return run.returncode == 0
