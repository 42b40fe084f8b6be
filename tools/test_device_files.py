#!/usr/bin/env python3
"""Checks the committed device files in inc/: they are what the generator
writes today, they agree with what gputils prints and with the data sheets,
and the .kqd files assemble."""
import concurrent.futures
import glob
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
INC = os.path.join(REPO, "inc")
HEADERS = "/usr/share/gputils/header"

# Numbered lines of the two layouts; names as the compiler's fields.
LAYOUT_12_14 = ["CORE", "AVAILABLE_RAM", "codeSpace", "PIC_PAGES", "ACTUAL_BANKS", "portCount",
                "ONBOARD_ADC", "ADC_RESOLUTION", "EEPROM_SIZE",
                "BANK0_START", "BANK0_END", "BANK1_START", "BANK1_END",
                "BANK2_START", "BANK2_END", "BANK3_START", "BANK3_END", "RAM_BANKS",
                "ONBOARD_UART", "ONBOARD_USB", "FLASH_CAPABLE", "MSSP_TYPE", "eepromDataAddress",
                "osccal", "unused", "icdCapable", "icdRam"]
LAYOUT_16_HEAD = ["CORE", "AVAILABLE_RAM", "codeSpace", "portCount", "ONBOARD_ADC",
                  "ADC_RESOLUTION", "EEPROM_SIZE", "RAM_BANKS"]
LAYOUT_16_TAIL = ["BANKA_START", "BANKA_END", "lfsrCapable", "ONBOARD_UART", "ONBOARD_USB",
                  "FLASH_CAPABLE", "MSSP_TYPE", "eepromDataAddress", "unused", "unused2",
                  "icdCapable", "icdRam"]


def line_value(line):
    """Name, blanks, one separator, blanks, value."""
    m = re.match(r"^\s*[A-Za-z0-9_#$%]+\s*\S\s*(-?\d+)\s*$", line)
    assert m, "malformed line: %r" % line
    return int(m.group(1))


def read_inf(name):
    with open(os.path.join(INC, "P%s.INF" % name)) as f:
        lines = f.read().split("\n")
    facts = {}
    if line_value(lines[0]) == 18:
        for i, key in enumerate(LAYOUT_16_HEAD):
            facts[key] = line_value(lines[i])
        n, banks = facts["RAM_BANKS"], []
        for b in range(n):
            banks.append((line_value(lines[8 + 2 * b]), line_value(lines[9 + 2 * b])))
        for i, key in enumerate(LAYOUT_16_TAIL):
            facts[key] = line_value(lines[8 + 2 * n + i])
        facts["PIC_PAGES"] = 2
    else:
        for i, key in enumerate(LAYOUT_12_14):
            facts[key] = line_value(lines[i])
        banks = [(facts["BANK%d_START" % b], facts["BANK%d_END" % b])
                 for b in range(4) if facts["BANK%d_END" % b]]
    facts["banks"] = banks
    start, end = lines.index("** HARDWARE REGISTERS **"), lines.index("** BITNAMES **")
    facts["registers"] = {l.split("=")[0].strip(): line_value(l) for l in lines[start + 1:end] if l.strip()}
    return facts


def gpasm_properties(device):
    out = subprocess.run(["gpasm", "-s", "-p", "p" + device.lower()], capture_output=True,
                         text=True, check=True).stdout
    props = {}
    for line in out.splitlines():
        if ":" in line and not line.startswith(" "):
            k, v = line.split(":", 1)
            props.setdefault(k.strip(), v.strip())
    return props


def header_registers(device):
    """The EQUs of the header's register section."""
    regs, inside = {}, False
    with open(os.path.join(HEADERS, "p%s.inc" % device.lower()), encoding="latin-1") as f:
        for line in f:
            if line.startswith(";----- Register Files"):
                inside = True
            elif re.match(r";-----\s*\S+ Bits", line):
                break
            m = re.match(r"^(\w+)\s+EQU\s+H'([0-9A-F]+)'", line)
            if inside and m:
                regs[m.group(1)] = int(m.group(2), 16)
    return regs


# Data-sheet facts. banks: general-purpose RAM per bank as the compiler
# allocates it (access bank apart on the 16-bit core).
DATASHEET = {
    "16F84": dict(core=14, code=1024, pages=1, ram=68, eeprom=64, ports="AB",
                  banks=[(0x0C, 0x4F)], adc=0, uart=0, mssp=0, flash=0, osccal=0),
    "16F628A": dict(core=14, code=2048, pages=1, ram=224, eeprom=128, ports="AB",
                    banks=[(0x20, 0x7F), (0xA0, 0xEF), (0x120, 0x14F)], adc=0, uart=1, mssp=0,
                    flash=0, osccal=0),
    "16F877A": dict(core=14, code=8192, pages=4, ram=368, eeprom=256, ports="ABCDE",
                    banks=[(0x20, 0x7F), (0xA0, 0xEF), (0x110, 0x16F), (0x190, 0x1EF)],
                    adc=8, adc_bits=10, uart=1, mssp=2, flash=1, osccal=0),
    "12F675": dict(core=14, code=1024, pages=1, ram=64, eeprom=128, ports="GPIO",
                   banks=[(0x20, 0x5F)], adc=4, adc_bits=10, uart=0, mssp=0, flash=0, osccal=1),
    "12F509": dict(core=12, code=1024, pages=2, ram=41, eeprom=0, ports="GPIO",
                   banks=[(0x07, 0x1F), (0x30, 0x3F)], adc=0, uart=0, mssp=0, flash=0, osccal=1),
    "16F54": dict(core=12, code=512, pages=1, ram=25, eeprom=0, ports="AB",
                  banks=[(0x07, 0x1F)], adc=0, uart=0, mssp=0, flash=0, osccal=0),
    "18F452": dict(core=18, code=32768, ram=1536, eeprom=256, ports="ABCDE", access=(0, 0x7F),
                   banks=[(0x80, 0xFF)] + [(b * 256, b * 256 + 255) for b in range(1, 6)],
                   adc=8, adc_bits=10, uart=1, mssp=2, flash=1, usb=0),
    "18F4550": dict(core=18, code=32768, ram=2048, eeprom=256, ports="ABCDE", access=(0, 0x5F),
                    banks=[(0x60, 0xFF)] + [(b * 256, b * 256 + 255) for b in range(1, 8)],
                    adc=13, adc_bits=10, uart=1, mssp=2, flash=1, usb=1),
}


class DeviceFacts(unittest.TestCase):
    def test_facts_match_the_data_sheets(self):
        for dev, want in DATASHEET.items():
            with self.subTest(device=dev):
                f = read_inf(dev)
                self.assertEqual(f["CORE"], want["core"])
                self.assertEqual(f["codeSpace"], want["code"])
                self.assertEqual(f["AVAILABLE_RAM"], want["ram"])
                self.assertEqual(f["EEPROM_SIZE"], want["eeprom"])
                self.assertEqual(f["banks"], want["banks"])
                self.assertEqual(f["RAM_BANKS"], len(want["banks"]))
                self.assertEqual(f["ONBOARD_UART"], want["uart"])
                self.assertEqual(f["MSSP_TYPE"], want["mssp"])
                self.assertEqual(f["FLASH_CAPABLE"], want["flash"])
                ports = 1 if want["ports"] == "GPIO" else len(want["ports"])
                self.assertEqual(f["portCount"], ports)
                if want["adc"] == 0:
                    self.assertEqual((f["ONBOARD_ADC"], f["ADC_RESOLUTION"]), (0, 0))
                else:
                    # ALL_DIGITAL only asks whether there are more than eight inputs
                    self.assertEqual(f["ONBOARD_ADC"] > 8, want["adc"] > 8)
                    self.assertGreaterEqual(f["ONBOARD_ADC"], want["adc"])
                    self.assertEqual(f["ADC_RESOLUTION"], want["adc_bits"])
                if want["core"] == 18:
                    self.assertEqual((f["BANKA_START"], f["BANKA_END"]), want["access"])
                    self.assertEqual(f["ONBOARD_USB"], want["usb"])
                    self.assertEqual(f["lfsrCapable"], 1)
                else:
                    self.assertEqual(f["PIC_PAGES"], want["pages"])
                    self.assertEqual(f["osccal"], want["osccal"])
                self.assertEqual(f["AVAILABLE_RAM"],
                                 sum(e - s + 1 for s, e in f["banks"])
                                 + (f["BANKA_END"] - f["BANKA_START"] + 1 if want["core"] == 18 else 0))

    def test_ccp_pins_of_the_data_sheets(self):
        # CCP1 and CCP2 where they lie on one pin each; the 18F452's CCP2 (RC1
        # or RB3) and the 16F88's CCP1 (RB0 or RB3) move with a fuse.
        want = {"16F877A": ["CCP1            = PORTC.2", "CCP2            = PORTC.1"],
                "18F452": ["CCP1            = PORTC.2"], "16F628A": ["CCP1            = PORTB.3"],
                "16F690": ["CCP1            = PORTC.5"], "16F88": [], "12F509": []}
        for dev, pins in want.items():
            with self.subTest(device=dev):
                with open(os.path.join(INC, "P%s.INF" % dev)) as f:
                    text = f.read()
                tail = text.split("** CCP PINS **\n")[1].split("\n") if pins else []
                self.assertEqual([l for l in tail if l], pins)
                self.assertEqual("** CCP PINS **" in text, bool(pins))

    def test_facts_match_what_gpasm_prints(self):
        for dev in DATASHEET:
            with self.subTest(device=dev):
                f, p = read_inf(dev), gpasm_properties(dev)
                core = {"PIC12": 12, "PIC14": 14, "PIC16E": 18}[p["Class"]]
                self.assertEqual(f["CORE"], core)
                self.assertEqual(f["codeSpace"], int(p["Program Size"].split()[0]))
                if core != 18:
                    self.assertEqual(f["PIC_PAGES"], int(p["Page Number"]))
                    self.assertEqual(f["ACTUAL_BANKS"], int(p["Bank Number"]) - 1)
                    if "Common RAM" in p:
                        lo, hi = (int(x, 16) for x in p["Common RAM"].split("-"))
                        self.assertTrue(f["banks"][0][0] <= lo and hi <= f["banks"][0][1])
                if "EEPROM Range" in p:
                    lo, hi = (int(x, 16) for x in p["EEPROM Range"].split("-"))
                    self.assertEqual((f["EEPROM_SIZE"], f["eepromDataAddress"]), (hi - lo + 1, lo))
                else:
                    self.assertEqual(f["EEPROM_SIZE"], 0)
                top = int(p["Max. RAM Addr."], 16)
                for s, e in f["banks"]:
                    self.assertTrue(0 <= s <= e <= top)

    def test_every_register_of_the_header_is_listed_at_its_address(self):
        for dev in DATASHEET:
            with self.subTest(device=dev):
                listed = read_inf(dev)["registers"]
                header = header_registers(dev)
                self.assertTrue(header)
                for name, addr in header.items():
                    self.assertEqual(listed.get(name.upper()), addr, name)
                ports = [r for r in header if re.fullmatch(r"PORT[A-K]|GPIO", r)]
                want = DATASHEET[dev]["ports"]
                self.assertEqual(sorted(ports), ["GPIO"] if want == "GPIO" else ["PORT" + c for c in want])

    def test_names_the_generated_code_uses_resolve(self):
        cases = [("16F84", "EEDAT", 8), ("16F877A", "EEDAT", 0x10C), ("12F675", "EEDATA", 0x9A),
                 ("16F877A", "ADRES", 0x1E), ("18F452", "TBLPTRLH", 0xFF7), ("18F452", "FSR0LH", 0xFEA),
                 ("18F4550", "SSPCON", 0xFC6)]
        for dev, name, addr in cases:
            with self.subTest(device=dev, name=name):
                self.assertEqual(read_inf(dev)["registers"].get(name), addr)

    def test_fuse_names_for_config_on_12_and_14_bit_cores_only(self):
        regs = read_inf("16F84")["registers"]
        self.assertEqual(regs["XT_OSC"], 0x3FFD)
        self.assertEqual(regs["WDT_OFF"], 0x3FFB)
        self.assertIn("INTRC_OSC_NOCLKOUT", read_inf("12F675")["registers"])
        self.assertIn("INTRC_OSC", read_inf("12F509")["registers"])
        self.assertNotIn("WDT_OFF", read_inf("18F452")["registers"])

    def test_no_register_takes_a_name_the_compiler_declares_itself(self):
        # reserved words, port aliases and the fixed system and context-save variables
        own = {"PIXEL", "LCDREAD", "RSIN", "HRSIN", "PULSIN", "RCIN", "POT", "DIG", "SIN", "COS",
               "TAN", "ATAN", "LOG", "LOG10", "RANDOM", "NCD", "DCD", "ABS", "SQR", "CREAD", "LREAD",
               "EREAD", "ADIN", "READ", "VAL", "LEN", "EXP", "POW", "XTAL", "_DEFAULT_PIC_PAGES",
               "PORTLO", "PORTHI", "TRISLO", "TRISHI", "GPR", "BPF", "BPFH", "RPFH", "GENL", "GEN2L",
               "WSAVE", "SSAVE", "PSAVE", "FSRSAVE", "BSRSAVE", "FSR0SAVE", "FSR0SAVEH", "TEMP",
               "_GP_TEMP", "S@ST", "S@ST1", "S@ST2", "S@ST3", "S@STP"}
        own |= {g + h for g in ("GEN", "GEN2", "GEN3", "GEN4") for h in ("", "H")}
        own |= {"ZQ%d%s" % (n, h) for n in range(8) for h in ("", "H", "HH", "HHH")}
        for path in glob.glob(os.path.join(INC, "*.INF")):
            with open(path) as f:
                text = f.read()
            section = text[text.index("** HARDWARE REGISTERS **"):text.index("** BITNAMES **")]
            names = {l.split("=")[0].strip() for l in section.split("\n")[1:] if l.strip()}
            self.assertEqual(names & own, set(), os.path.basename(path))
            if text.startswith("CORE            = 12"):
                # the 12-bit core keeps RAM copies of these under the same names
                self.assertEqual(names & {"TRISA", "TRISB", "TRISC", "OPTION_REG"}, set(), path)

    def test_single_port_of_the_12_bit_core(self):
        # GPIO is also port B, and TRISIO names the TRIS copy at the start of
        # bank 0; 12F519's header calls GPIO PORTB too, which is no second port.
        for dev in ("12F509", "10F222", "12F519", "12F508"):
            with self.subTest(device=dev):
                f = read_inf(dev)
                self.assertEqual(f["portCount"], 1)
                self.assertEqual(f["registers"]["PORTB"], f["registers"]["GPIO"])
                self.assertEqual(f["registers"]["TRISIO"], f["BANK0_START"])
        # the mid-range TRISIO is the register itself; several ports: no TRISIO
        self.assertEqual(read_inf("12F675")["registers"]["TRISIO"], 0x85)
        self.assertNotIn("PORTB", read_inf("12F675")["registers"])
        for dev in ("16F54", "16F57", "16F505"):
            with self.subTest(device=dev):
                self.assertNotIn("TRISIO", read_inf(dev)["registers"])

    def test_single_port_of_the_14_bit_core(self):
        # The pin statements write GPIO's direction through the name TRISB,
        # which stands for the register TRISIO.
        for dev in ("12F609", "12F615", "12F617", "12F629", "12F635", "12F675", "12F683"):
            with self.subTest(device=dev):
                f = read_inf(dev)
                self.assertEqual(f["portCount"], 1)
                self.assertEqual(f["registers"]["TRISB"], f["registers"]["TRISIO"])
                with open(os.path.join(INC, "P%s.kqd" % dev)) as k:
                    self.assertRegex(k.read(), r"\nTRISB\s+EQU\s+TRISIO\n")

    def test_devices_the_compiler_cannot_serve_get_no_files(self):
        # enhanced mid-range, and baseline parts too small for the system variables
        for dev in ("16F1827", "12F1822", "10F200", "16F59", "16F527"):
            with self.subTest(device=dev):
                self.assertTrue(gpasm_properties(dev))
                self.assertEqual(glob.glob(os.path.join(INC, "P%s.*" % dev)), [])
        self.assertTrue(os.path.isfile(os.path.join(INC, "RF509AF.INF")))
        self.assertFalse(os.path.exists(os.path.join(INC, "PRF509AF.INF")))

    def test_devices_left_out_are_listed_with_their_reason(self):
        with open(os.path.join(INC, "LEFT_OUT.TXT")) as f:
            reasons = dict(line.rstrip("\n").split(" ", 1) for line in f if not line.startswith("#"))
        self.assertIn("enhanced mid-range device (PIC14E)", reasons["16F1827"])
        self.assertIn("first RAM bank holds 16 bytes", reasons["10F200"])
        self.assertIn("8 RAM banks", reasons["16F59"])
        self.assertNotIn("16F877A", reasons)


class Regeneration(unittest.TestCase):
    def test_regenerating_changes_nothing(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, os.path.join(HERE, "gen_device_files.py"), "--out", out],
                           check=True)
            made = sorted(os.listdir(out))
            committed = sorted(os.path.basename(p) for p in glob.glob(os.path.join(INC, "*.INF"))
                               + glob.glob(os.path.join(INC, "*.kqd")) + [os.path.join(INC, "LEFT_OUT.TXT")])
            self.assertEqual(made, committed)
            for name in made:
                with open(os.path.join(out, name), "rb") as a, open(os.path.join(INC, name), "rb") as b:
                    self.assertTrue(a.read() == b.read(), name + " differs from the generator's output")


def assemble(folder, source, device_file_dir=INC):
    """gpasm as the compiler runs it, but with warnings kept; (status, errors, hex).
    (Messages stay off: gpasm 1.4 notes every 16-bit SFR operand as not in bank 0.)"""
    path = os.path.join(folder, "t.asm")
    with open(path, "w") as f:
        f.write(source)
    run = subprocess.run(["gpasm", "-i", "-k", "-w", "1", "-e", "OFF", "-I", device_file_dir, "t.asm"],
                         cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(os.path.join(folder, "t.err")) as f:
        errors = f.read()
    hexdata = {}
    if os.path.exists(os.path.join(folder, "t.hex")):
        base = 0
        with open(os.path.join(folder, "t.hex")) as f:
            for rec in f:
                n, addr, kind = int(rec[1:3], 16), int(rec[3:7], 16), int(rec[7:9], 16)
                data = bytes.fromhex(rec[9:9 + 2 * n])
                if kind == 4:
                    base = int.from_bytes(data, "big") << 16
                elif kind == 0:
                    for i, b in enumerate(data):
                        hexdata[base + addr + i] = b
    return run.returncode, errors, hexdata


def word(hexdata, byte_address):
    return hexdata[byte_address] | hexdata[byte_address + 1] << 8


class Assembly(unittest.TestCase):
    def check(self, source):
        with tempfile.TemporaryDirectory() as tmp:
            status, errors, hexdata = assemble(tmp, source)
            self.assertEqual((status, errors), (0, ""))
            return hexdata

    def test_16f877a(self):
        body = ("\t#include \"P16F877A.kqd\"\n\t#include \"P16F877A.kqd\"\n\torg 0\n"
                "\tbsf STATUS,RP1\n\tmovf EEDAT,W\n\tbcf STATUS,RP1\n\tmovf ADRES,W\n"
                "\tbsf STATUS,RP0\n\tbsf _I2C_SCL_PORT,_I2C_SCL_PIN\n\tbsf _I2C_SDA_PORT,_I2C_SDA_PIN\n"
                "\tbtfsc PIR1,TXIF\n\tgoto $\n\tEND\n")
        head = " LIST  P = 16F877A,f = INHX8M ,w = 2, x = on, r = DEC, mm = ON, n = 0, c = 255\n"
        hexdata = self.check(head + body)
        self.assertEqual(word(hexdata, 0x400E), 0x3F7A)       # HS, no WDT, no LVP
        self.assertEqual(word(hexdata, 10), 0x1587)           # bsf TRISC,3 (bank 1)
        self.assertEqual(word(hexdata, 12), 0x1607)           # bsf TRISC,4
        hexdata = self.check(" #define WATCHDOG_REQ 1\n" + head + body)
        self.assertEqual(word(hexdata, 0x400E), 0x3F7E)
        user = (" #define CONFIG_REQ 1\n" + head + body.replace("\torg 0\n", "\t__CONFIG XT_OSC&WDT_OFF&16383 \n\torg 0\n"))
        self.assertEqual(word(self.check(user), 0x400E), 0x3FF9)

    def test_12f509(self):
        hexdata = self.check(
            " LIST  P = 12F509, f = INHX8M, w = 2, x = on, r = DEC, mm = ON, n = 0, c = 255\n"
            " #include \"P12F509.kqd\"\n #include \"P12F509.kqd\"\n"
            "TRISB = 7\n\torg 0\n\tmovlw 0\n\ttris PORTB\n\tmovwf OSCCAL\n"
            "\tif ((7 == TRISA) | (7 == TRISB) | (7 == TRISC))\n\tclrw\n\tendif\n\treturn\n\tEND\n")
        self.assertEqual(word(hexdata, 0), 0x0C00)
        self.assertEqual(word(hexdata, 2), 0x0006)            # tris GPIO
        self.assertEqual(word(hexdata, 0x1FFE), 0x0FF9)       # XT, no WDT, MCLR on

    def test_trisio_of_the_12_bit_core_is_left_to_the_library(self):
        # The .kqd defines no TRISIO, so the library's define of it as the
        # TRIS copy takes effect; a store into it reaches the copy.
        for dev, copy in (("12F509", 7), ("10F222", 9), ("12F519", 7)):
            with self.subTest(device=dev):
                with open(os.path.join(INC, "P%s.kqd" % dev)) as f:
                    self.assertNotIn("TRISIO", f.read())
                hexdata = self.check(
                    " LIST  P = %s, r = DEC\n #include \"P%s.kqd\"\n"
                    "TRISB = %d\n #define  TRISIO TRISB\n"
                    "\torg 0\n\tmovwf TRISIO\n\ttris PORTB\n\tEND\n" % (dev, dev, copy))
                self.assertEqual(word(hexdata, 0), 0x0020 | copy)     # movwf copy
                self.assertEqual(word(hexdata, 2), 0x0006)            # tris GPIO

    def test_bit_names_spelt_otherwise(self):
        hexdata = self.check(" LIST  P = 16F72, r = DEC\n #include \"P16F72.kqd\"\n"
                             "\torg 0\n\tbsf ADCON0,GO_DONE\n\tEND\n")
        self.assertEqual(word(hexdata, 0), 0x151F)
        hexdata = self.check(" LIST  P = 18F4550, r = DEC\n #include \"P18F4550.kqd\"\n"
                             "\torg 0\n\tbsf _I2C_SCL_PORT,_I2C_SCL_PIN\n\tEND\n")
        self.assertEqual(word(hexdata, 0), 0x8293)            # bsf TRISB,1

    def test_16f54_return_macro(self):
        hexdata = self.check(" LIST  P = 16F54, r = DEC\n #include \"P16F54.kqd\"\n"
                             "\torg 0\n\treturn\n\tEND\n")
        self.assertEqual(word(hexdata, 0), 0x0800)            # retlw 0

    def test_18f452(self):
        hexdata = self.check(
            " #define WATCHDOG_REQ 1\n"
            " LIST  P = 18F452,f = INHX32 ,w = 2, x = on, r = DEC, mm = ON, n = 0, c = 255\n"
            " #include \"P18F452.kqd\"\n #include \"P18F452.kqd\"\n"
            "\torg 0\n\tmovfw TBLPTRLH\n\trlf 0x10,F\n\trrf 0x10,W\n\ttstf 0x11\n\tbdc 0\n\tEND\n")
        self.assertEqual(word(hexdata, 0), 0x50F7)            # movf TBLPTRH,W
        self.assertEqual(word(hexdata, 2), 0x3610)            # rlcf 0x10,F
        self.assertEqual(word(hexdata, 4), 0x3010)            # rrcf 0x10,W
        self.assertEqual(word(hexdata, 6), 0x5211)            # movf 0x11,F
        self.assertEqual(hexdata[0x300001] & 0x07, 0x02)      # OSC = HS
        self.assertEqual(hexdata[0x300003] & 0x01, 0x01)      # WDT on, as requested
        self.assertEqual(hexdata[0x300006] & 0x04, 0x00)      # LVP off

    def test_every_kqd_assembles_twice_included(self):
        files = sorted(glob.glob(os.path.join(INC, "*.kqd")))
        self.assertGreater(len(files), 400)

        def one(path):
            stem = os.path.basename(path)[:-4]
            device = stem[1:] if stem.startswith("P") else stem
            with tempfile.TemporaryDirectory() as tmp:
                status, errors, _ = assemble(
                    tmp, " LIST  P = %s, r = DEC\n #include \"%s.kqd\"\n #include \"%s.kqd\"\n"
                    "\torg 0\n\tnop\n\tEND\n" % (device, stem, stem))
            return stem, status, errors

        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            bad = [r for r in pool.map(one, files) if r[1] != 0 or r[2]]
        self.assertEqual(bad, [])


if __name__ == "__main__":
    unittest.main()
