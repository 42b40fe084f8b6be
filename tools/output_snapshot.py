#!/usr/bin/env python3
"""Snapshot of everything the test suite makes the compiler write.

Restructuring the compiler must not change one byte of what it generates. This
runs the test suite with its temporary folders kept, gathers every generated
.ASM, .QMZ and .STR file and records a digest of each, keyed by the test that
made it and its name in the test's folder:

    tools/output_snapshot.py take build before.txt [ctest arguments...]
    ... change the code, rebuild ...
    tools/output_snapshot.py take build after.txt
    tools/output_snapshot.py compare before.txt after.txt

A change that must keep the machine code (not the text) is proved on the
.hex files: one test run keeps its folders, and every program in them is
compiled again, in a copy of its folder, by each compiler:

    TAVRIN_KEEP_TEMP=1 TMPDIR=/tmp/kept ctest --test-dir build -j4
    tools/output_snapshot.py programs /path/to/old/tavrin /tmp/kept before.txt
    tools/output_snapshot.py programs build/tavrin /tmp/kept after.txt
    tools/output_snapshot.py compare before.txt after.txt

Each row holds the program's result (the status line of its .QMR) and the
digests of its .hex, .ASM, .QMZ and .QMR (the messages; "-" when none was
made; the folder's path taken out of the texts).

A test that makes several folders has its files compared as a set. The
temporary folder's path (which holds a random part) is taken out of the files
before hashing. A copy of every file is kept beside the manifest (in
<manifest>.files/), so that a difference can be looked at with diff.
"""
import collections
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

KINDS = ('.asm', '.qmz', '.str')
FOLDER = re.compile(r'tavrin-([A-Za-z0-9_.]+)-[A-Za-z0-9]{6}')


def take(build, manifest, ctest_args):
    scratch = tempfile.mkdtemp(prefix='snapshot-')
    env = dict(os.environ, TMPDIR=scratch, TAVRIN_KEEP_TEMP='1')
    run = subprocess.run(['ctest', '--test-dir', build, '-j8', *ctest_args], env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    tail = run.stdout.strip().splitlines()[-3:]
    print('\n'.join(tail))
    gather(scratch, manifest)
    return run.returncode


def gather(scratch, manifest):
    copies = manifest + '.files'
    shutil.rmtree(copies, ignore_errors=True)
    rows = collections.defaultdict(list)
    for entry in sorted(os.listdir(scratch)):
        match = FOLDER.fullmatch(entry)
        if not match:
            continue
        test = match.group(1)
        top = os.path.join(scratch, entry)
        for root, _, files in os.walk(top):
            for name in files:
                if os.path.splitext(name)[1].lower() not in KINDS:
                    continue
                path = os.path.join(root, name)
                # Only files the compiler wrote: a test may put a link to a
                # device (/dev/full) in an output's place.
                if os.path.islink(path) or not os.path.isfile(path):
                    continue
                with open(path, 'rb') as f:
                    data = f.read().decode('latin-1').replace(scratch, '<TMP>')
                data = FOLDER.sub(lambda m: 'tavrin-' + m.group(1) + '-XXXXXX', data)
                digest = hashlib.sha256(data.encode('latin-1')).hexdigest()[:16]
                relative = os.path.relpath(path, top)
                rows[test].append(relative + ' ' + digest)
                # A test may name a file at the longest a name may be.
                copy = os.path.join(copies, test, (digest + '-' + relative.replace('/', '_'))[:200])
                os.makedirs(os.path.dirname(copy), exist_ok=True)
                with open(copy, 'w', encoding='latin-1', newline='') as out:
                    out.write(data)
    with open(manifest, 'w') as out:
        for test in sorted(rows):
            for row in sorted(rows[test]):
                out.write(test + ' ' + row + '\n')
    shutil.rmtree(scratch, ignore_errors=True)
    print(f'{sum(len(v) for v in rows.values())} files from {len(rows)} tests -> {manifest}')


def programs(tavrin, tree, manifest, workers=3):
    import concurrent.futures
    sources = []
    for root, _, files in os.walk(tree):
        for name in files:
            if name.lower().endswith('.bas'):
                sources.append(os.path.join(root, name))
    scratch = tempfile.mkdtemp(prefix='programs-')
    # Messages may name the compiler's INC folder; compilers run from
    # different folders then still compare equal.
    home = os.path.dirname(os.path.abspath(tavrin)).encode()

    def one(index_source):
        index, source = index_source
        folder = os.path.join(scratch, str(index))
        shutil.copytree(os.path.dirname(source), folder, symlinks=True,
                        ignore=shutil.ignore_patterns('*.hex', '*.cod', '*.lst', '*.err', '*.QMR', '*.ASM', '*.QMZ'))
        program = os.path.join(folder, os.path.basename(source))
        try:
            subprocess.run([tavrin, program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
        except subprocess.TimeoutExpired:
            pass
        stem = os.path.splitext(program)[0]
        status = '-'
        if os.path.exists(stem + '.QMR'):
            with open(stem + '.QMR', encoding='latin-1') as f:
                status = f.readline().strip().replace(' ', '_') or '-'
        digests = []
        for kind in ('.hex', '.ASM', '.QMZ', '.QMR'):
            digest = '-'
            if os.path.exists(stem + kind):
                with open(stem + kind, 'rb') as f:
                    data = f.read()
                if kind != '.hex':  # the folder's path, which holds a random part
                    data = data.replace(folder.encode(), b'<DIR>').replace(home, b'<BIN>')
                digest = hashlib.sha256(data).hexdigest()[:16]
            digests.append(digest)
        shutil.rmtree(folder, ignore_errors=True)
        key = FOLDER.sub(lambda m: 'tavrin-' + m.group(1) + '-XXXXXX', os.path.relpath(source, tree))
        return f'{key} {status} {" ".join(digests)}'

    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        rows = list(pool.map(one, enumerate(sorted(sources))))
    shutil.rmtree(scratch, ignore_errors=True)
    with open(manifest, 'w') as out:
        for row in sorted(rows):
            out.write(row + '\n')
    print(f'{len(rows)} programs -> {manifest}')
    return 0


def compare(before, after):
    with open(before) as f:
        a = set(f.read().splitlines())
    with open(after) as f:
        b = set(f.read().splitlines())
    for line in sorted(a - b):
        print('- ' + line)
    for line in sorted(b - a):
        print('+ ' + line)
    print(f'{len(a)} before, {len(b)} after, {len(a ^ b)} differ')
    return 0 if a == b else 1


def main(argv):
    if len(argv) >= 4 and argv[1] == 'take':
        return take(argv[2], argv[3], argv[4:])
    if len(argv) == 5 and argv[1] == 'programs':
        return programs(os.path.abspath(argv[2]), argv[3], argv[4])
    if len(argv) == 4 and argv[1] == 'compare':
        return compare(argv[2], argv[3])
    print(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
