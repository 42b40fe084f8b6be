#!/usr/bin/env python3
"""Writes P<device>.INF and P<device>.kqd for every device whose core the
compiler serves, from gputils' device data.

usage: gen_device_files.py [--out DIR] [--list-skipped] [device ...]

Without device names every device gputils knows is considered. DIR defaults
to the repository's inc/ folder. Files of devices no longer generated are
removed from DIR only when the whole set is written.
"""
import argparse
import glob
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import device_facts  # noqa: E402
import device_files  # noqa: E402
import gputils_data  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def write(path, text):
    with open(path, "w", newline="\n") as f:
        f.write(text)


LEFT_OUT = "LEFT_OUT.TXT"


def left_out_reason(why):
    """The reason a device is left out, as the compiler tells a user who names it."""
    m = re.match(r"core class (\S+)$", why)
    if m:
        kinds = {"PIC12E": "an enhanced baseline device (PIC12E)", "PIC14E": "an enhanced mid-range device (PIC14E)",
                 "PIC14EX": "an enhanced mid-range device (PIC14EX)"}
        return kinds.get(m.group(1), "a device of core class %s" % m.group(1)) + \
            ", a core this compiler does not target"
    m = re.match(r"first RAM bank of (\d+) bytes$", why)
    if m:
        return "its first RAM bank holds %s bytes, too few for the compiler's system variables" % m.group(1)
    m = re.match(r"(\d+) RAM banks$", why)
    if m:
        return "it has %s RAM banks, more than the 4 the compiler handles on its core" % m.group(1)
    m = re.match(r"(\d+) words of program memory$", why)
    if m:
        return "it has %s words of program memory, too few for the run-time library" % m.group(1)
    if why == "no header or linker script":
        return "gputils has no header or linker script for it"
    return why


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(REPO, "inc"))
    ap.add_argument("--list-skipped", action="store_true")
    ap.add_argument("devices", nargs="*")
    args = ap.parse_args(argv)

    processors = gputils_data.read_processors()
    wanted = [n.lower() for n in args.devices] or sorted(processors)
    os.makedirs(args.out, exist_ok=True)
    written = set()
    left_out = []
    for name in wanted:
        proc = processors.get(name)
        if proc is None:
            print("unknown device: " + name, file=sys.stderr)
            return 1
        facts, why = device_facts.derive(proc)
        if facts is None:
            if args.list_skipped:
                print("%s: not served (%s)" % (name.upper(), why))
            left_out.append("%s %s" % (name.upper(), left_out_reason(why)))
            continue
        stem = device_files.file_stem(facts.name)
        write(os.path.join(args.out, stem + ".INF"), device_files.inf_text(facts))
        write(os.path.join(args.out, stem + ".kqd"), device_files.kqd_text(facts))
        written.update((stem + ".INF", stem + ".kqd"))
    if not args.devices:
        # The compiler reads it to say why a device a program names is missing.
        write(os.path.join(args.out, LEFT_OUT),
              "# Devices gputils knows that the compiler leaves out, and why (tools/gen_device_files.py).\n" +
              "".join(line + "\n" for line in left_out))
        for path in glob.glob(os.path.join(args.out, "*.INF")) + glob.glob(os.path.join(args.out, "*.kqd")):
            if os.path.basename(path) not in written:
                os.remove(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
