"""What the compiler needs to know about one device, derived from gputils'
data. The rules are listed in tools/README.md; keep the two in step."""
import re

import gputils_data as gd

CORE_OF_CLASS = {"PIC12": 12, "PIC14": 14, "PIC16E": 18}

# Port letters in the order the compiler counts them (there is no PORTI).
PORT_LETTERS = "ABCDEFGHJK"

# Bytes of the first RAM bank (bank 0; the access bank on the 16-bit core)
# that the compiler's fixed system variables take, with the interrupt context
# save; on the 12-bit core plus the TRIS copies the port count calls for
# (TRISA from 2 ports on, TRISC from 3). A device must have them and one byte
# more.
FIXED_RAM_NEED = {12: 21, 14: 34, 18: 34}

# Converters of 12 bits, which the header cannot tell from 10-bit ones
# (both have ADRESH and ADRESL). From the device data sheets.
TWELVE_BIT_ADC = {
    "18f2423", "18f2523", "18f4423", "18f4523",
    "18f2458", "18f2553", "18f4458", "18f4553",
    "18f25k80", "18f26k80", "18f45k80", "18f46k80", "18f65k80", "18f66k80",
    "18lf25k80", "18lf26k80", "18lf45k80", "18lf46k80", "18lf65k80", "18lf66k80",
}

# Names the generated code uses for registers that some headers spell
# otherwise: (name the code uses, the header's names to take it from).
REGISTER_ALIASES = [
    ("EEDAT", ("EEDATA", "EEDATL")),
    ("EEDATA", ("EEDAT", "EEDATL")),
    ("EEADR", ("EEADRL",)),
    ("ADRES", ("ADRESH",)),         # an 8-bit result is the high byte, left justified
    ("ADCON0", ("ADCON",)),
    ("SSPCON", ("SSPCON1", "SSP1CON1")),
    ("SSPCON2", ("SSP1CON2",)),
    ("SSPSTAT", ("SSP1STAT",)),
    ("SSPBUF", ("SSP1BUF",)),
    ("SSPADD", ("SSP1ADD",)),
    ("TXSTA", ("TXSTA1", "TX1STA")),
    ("RCSTA", ("RCSTA1", "RC1STA")),
    ("TXREG", ("TXREG1", "TX1REG")),
    ("RCREG", ("RCREG1", "RC1REG")),
    ("SPBRG", ("SPBRG1", "SP1BRG", "SPBRGL")),
    ("TXSTA2", ("TX2STA",)),
    ("RCSTA2", ("RC2STA",)),
    ("TXREG2", ("TX2REG",)),
    ("RCREG2", ("RC2REG",)),
    ("SPBRG2", ("SP2BRG",)),
    # 16-bit core: the generated code moves WORD values to a register pair
    # named by the low byte with "H" appended.
    ("TBLPTRLH", ("TBLPTRH",)),
    ("FSR0LH", ("FSR0H",)),
    ("FSR1LH", ("FSR1H",)),
    ("FSR2LH", ("FSR2H",)),
]

# Bit names the library writes, where a header spells them otherwise.
BIT_ALIASES = [
    ("GO_DONE", ("GO_NOT_DONE", "GO_NDONE", "NOT_DONE", "GO")),
    ("R_W", ("R_NOT_W", "R_NW")),
    ("RCIF", ("RC1IF",)),
    ("TXIF", ("TX1IF",)),
]

# MSSP pins (port letter, SCL bit, SDA bit) where the header does not name
# them in its port bit sections. From the device data sheets; every other
# mid-range and 18F part with port C has SCL on RC3 and SDA on RC4.
I2C_PINS = {
    **{n: ("B", 1, 0) for n in ("18f2455", "18f2550", "18f4455", "18f4550", "18f2458", "18f2553",
                                "18f4458", "18f4553", "18f24k50", "18f25k50", "18f45k50",
                                "18lf24k50", "18lf25k50", "18lf45k50")},
    "18f14k22lin": ("B", 6, 4),
}

# CCP module outputs (module: (port letter, bit)) where the header does not
# name them in its port bit sections. From the device data sheets; parts
# whose CCP pin is chosen by a configuration fuse (16F87/88, 16F818/819,
# CCP2 of the 16F737 family) are left out: no pin is the device's own there.
CCP_PINS = {
    **{n: {1: ("C", 2), 2: ("C", 1)} for n in ("16f73", "16f74", "16f76", "16f77",
                                              "16f873", "16f874", "16f876", "16f877",
                                              "16f873a", "16f874a", "16f876a", "16f877a",
                                              "16f882", "16f883", "16f884", "16f886", "16f887")},
    **{n: {1: ("C", 2)} for n in ("16f72", "16f870", "16f871", "16f872",
                                  "16f737", "16f747", "16f767", "16f777")},
    **{n: {1: ("B", 3)} for n in ("16f627", "16f628", "16f627a", "16f628a", "16f648a")},
    **{n: {1: ("C", 5)} for n in ("16f616", "16f684", "16f685", "16f690")},
}

ICD_SHARED_BYTE = 0x70      # the byte of common RAM the mid-range debugger takes


class DeviceFacts:
    pass


def served_core(proc):
    """(core byte 12, 14 or 18, None) when the compiler serves this device's
    core, else (None, the reason)."""
    core = CORE_OF_CLASS.get(proc.prop("Class"))
    if core is None:
        return None, "core class %s" % proc.prop("Class")
    if core in (12, 14) and int(proc.prop("Bank Number", "0")) > 4:
        return None, "%s RAM banks" % proc.prop("Bank Number")
    return core, None


def _bank_size(core, proc):
    return 256 if core == 18 else int(proc.prop("Bank Size").split()[0])


def _ram_banks(core, proc, regions):
    """General-purpose RAM per bank: {bank: (first, last)}, and the access bank."""
    size = _bank_size(core, proc)
    banks, runs = {}, {}
    for r in regions:
        if r.protected or r.kind not in ("DATABANK", "SHAREBANK") or r.name.lower().startswith("sfr"):
            continue
        runs.setdefault(r.start // size, []).append((r.start, r.end))
    for bank, parts in runs.items():
        parts.sort()
        lo, hi = parts[0]
        for s, e in parts[1:]:
            if s != hi + 1:
                raise ValueError("%s: RAM of bank %d is not contiguous" % (proc.name, bank))
            hi = e
        banks[bank] = (lo, hi)
    access = [r for r in regions if r.kind == "ACCESSBANK" and not r.protected]
    return banks, (access[0].start, access[0].end) if access else None


def _contiguous_from_zero(banks):
    """Banks 0, 1, 2 ... up to the first missing one (RAM is handed out upward
    without skipping holes on the 16-bit core)."""
    out, n = {}, 0
    while n in banks:
        out[n] = banks[n]
        n += 1
    return out


def _port_count(regs):
    # A device with GPIO has that single port, also where the header names it
    # PORTB as well (12F519).
    if "GPIO" in regs:
        return 1
    letters = [PORT_LETTERS.index(m.group(1)) + 1
               for m in (re.fullmatch(r"PORT([A-K])", r) for r in regs) if m]
    return max(letters) if letters else 0


def _analogue_inputs(header):
    """Number of analogue inputs: the ANSx bits of ANSEL when the device has
    them, else the AN<n> pin names when they need every channel-select bit,
    else what the channel-select bits can address."""
    regs = header.registers
    if not any(r in regs for r in ("ADCON0", "ADCON", "ADCON0L")):
        return 0
    bitnames = set()
    for names in header.bits.values():
        bitnames.update(names)
    ans = [int(m.group(1)) for m in (re.fullmatch(r"ANS(\d+)", b) for b in bitnames) if m]
    if ans:
        return max(ans) + 1
    chs = len([b for b in bitnames if re.fullmatch(r"CHS\d", b)])
    an = [int(m.group(1)) for m in (re.fullmatch(r"AN(\d+)", b) for b in bitnames) if m]
    capacity = 1 << chs if chs else 1
    if an and max(an) + 1 > capacity // 2:
        return min(max(an) + 1, capacity)
    return capacity


def _i2c_pins(name, header):
    """(port register, SCL bit, SDA bit) of the MSSP, or None when unknown."""
    for reg, bits in header.bits.items():
        if not re.fullmatch(r"PORT[A-K]", reg):
            continue
        scl = [bits[b] for b in ("SCL", "SCL1") if b in bits]
        sda = [bits[b] for b in ("SDA", "SDA1") if b in bits]
        if scl and sda:
            return reg, scl[0], sda[0]
    if name in I2C_PINS:
        letter, scl, sda = I2C_PINS[name]
        return "PORT" + letter, scl, sda
    if "PORTC" in header.registers:
        return "PORTC", 3, 4
    return None


def _ccp_pins(name, header):
    """{module: (port register, bit)} of the CCP outputs that lie on one pin:
    where the header names the module in exactly one port bit section (CCP1,
    or CCP2 with or without its port in the name), else the table CCP_PINS."""
    found = {}
    for module in (1, 2):
        places = []
        for reg, bits in header.bits.items():
            if not re.fullmatch(r"PORT[A-K]", reg):
                continue
            for bit_name, bit in bits.items():
                if re.fullmatch(r"CCP%d(_PORT[A-K]|[A-E])?" % module, bit_name):
                    places.append((reg, bit))
        if len(places) == 1:
            found[module] = places[0]
    if found:
        return found
    return {module: ("PORT" + letter, bit) for module, (letter, bit) in CCP_PINS.get(name, {}).items()}


def _config_directive(proc, name):
    for word in proc.config_words:
        for directive, options in word.directives:
            if directive == name:
                return word, options
    return None, None


def derive(proc):
    """DeviceFacts for a served device, or None (with the reason) if not served."""
    core, why = served_core(proc)
    if core is None:
        return None, why
    header_file, lkr_file = proc.prop("Header File"), proc.prop("Linker Script")
    if not header_file or not lkr_file:
        return None, "no header or linker script"
    header = gd.read_header(header_file)
    regions = gd.read_linker_script(lkr_file)
    regs = header.registers

    d = DeviceFacts()
    d.name = proc.name.upper()
    d.proc, d.header, d.core = proc, header, core
    d.code_space = proc.leading_number("Program Size")
    banks, access = _ram_banks(core, proc, regions)
    if core == 18:
        banks = _contiguous_from_zero(banks)
        d.access = access or (0, 0)
        first_bank = d.access[1] - d.access[0] + 1 if access else 0
    else:
        first_bank = banks[0][1] - banks[0][0] + 1 if 0 in banks else 0
    d.port_count = _port_count(regs)
    need = FIXED_RAM_NEED[core]
    if core == 12:
        need += min(max(d.port_count - 1, 0), 2)
    if first_bank <= need:
        return None, "first RAM bank of %d bytes" % first_bank
    if core == 12 and d.code_space < 512:
        return None, "%d words of program memory" % d.code_space
    d.banks = banks
    d.available_ram = sum(hi - lo + 1 for lo, hi in banks.values())
    if core == 18:
        d.available_ram += d.access[1] - d.access[0] + 1
        d.ram_banks = len(banks)
    else:
        d.ram_banks = len(banks)
        d.pages = int(proc.prop("Page Number"))
        d.actual_banks = int(proc.prop("Bank Number")) - 1

    d.adc_inputs = _analogue_inputs(header)
    if not d.adc_inputs:
        d.adc_resolution = 0
    elif proc.name in TWELVE_BIT_ADC:
        d.adc_resolution = 12
    else:
        d.adc_resolution = 10 if "ADRESL" in regs else 8

    ee = proc.range("EEPROM Range")
    d.eeprom_size, d.eeprom_address = (ee[1] - ee[0] + 1, ee[0]) if ee else (0, 0)

    if any(r in regs for r in ("TXSTA2", "TX2STA")):
        d.uarts = 2
    elif any(r in regs for r in ("TXSTA", "TXSTA1", "TX1STA")):
        d.uarts = 1
    else:
        d.uarts = 0
    d.usb = int("UCON" in regs or "UCTRL" in regs)

    if core == 18:
        d.flash = int(proc.name.startswith(("18f", "18lf")))
    else:
        writable = [b for reg in ("EECON1", "PMCON1") for b in header.bits.get(reg, {})]
        d.flash = int("WR" in writable and ("EEPGD" in writable or "PMCON1" in regs))
    if any(r in regs for r in ("SSPCON2", "SSP1CON2")):
        d.mssp = 2
    elif any(r in regs for r in ("SSPCON", "SSPCON1", "SSP1CON1")):
        d.mssp = 1
    else:
        d.mssp = 0
    d.osccal = int("OSCCAL" in regs)
    d.icd = int(_config_directive(proc, "DEBUG")[0] is not None)
    d.icd_ram = 0
    if d.icd and core == 14 and 0 in banks:
        lo, hi = banks[0]
        d.icd_ram = ICD_SHARED_BYTE if lo <= ICD_SHARED_BYTE <= hi else hi + 1
    d.lfsr = int(core == 18)
    d.return_known = core != 12 or gd.assembles(proc.name, "\treturn")

    d.aliases = []
    for alias, sources in REGISTER_ALIASES:
        if alias in regs:
            continue
        for source in sources:
            if source in regs:
                d.aliases.append((alias, source, regs[source]))
                break
    d.ram_copies = []
    if core == 14 and d.port_count == 1 and "TRISIO" in regs and "TRISB" not in regs:
        # The pin statements name the direction register of GPIO TRISB, as on
        # the 12-bit core; here it is the register TRISIO itself.
        d.aliases.append(("TRISB", "TRISIO", regs["TRISIO"]))
    if core == 12 and d.port_count == 1:
        # The single port is addressed as port B (the library writes
        # "tris PORTB"), and its TRIS register, named TRISIO in programs, is
        # the RAM copy TRISB that the compiler places first in bank 0. The
        # assembler learns TRISIO from the library, so only the compiler
        # reads this row.
        if "PORTB" not in regs:
            d.aliases.append(("PORTB", "GPIO", regs["GPIO"]))
        d.ram_copies.append(("TRISIO", banks[0][0]))
    bitnames = {}
    for names in header.bits.values():
        bitnames.update(names)
    d.bit_aliases = []
    for alias, sources in BIT_ALIASES:
        if alias in bitnames or alias in regs:
            continue
        for source in sources:
            if source in bitnames:
                d.bit_aliases.append((alias, source))
                break
    d.i2c = _i2c_pins(proc.name, header) if d.mssp else None
    has_ccp = any(r in regs for r in ("CCP1CON", "CCPCON"))
    d.ccp = _ccp_pins(proc.name, header) if core != 12 and has_ccp else {}
    d.fuses = {}
    if core != 18:
        lower_regs = {r.lower() for r in regs}
        for name, value in header.fuses.items():
            if name[0].isdigit() or name.lower() in lower_regs:
                continue
            d.fuses[name] = value
    return d, None
