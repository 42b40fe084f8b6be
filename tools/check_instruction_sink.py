#!/usr/bin/env python3
"""Fails when code outside emit/ writes an instruction line through EmitLine.

Every instruction line goes through the emitters of emit/ (EmitMovlw ... and
their no-bank and raw forms EmitRaw, EmitRawLine), so that bank selection and
the line's form are decided in one place. Outside emit/, EmitLine writes only
directives, comments, labels the emitters do not make and text the program
passes through (inline assembler, macro lines). This flags a call whose text
begins with a tab and a word that is no assembler directive, or with a tab
joined to a computed word:

    EmitLine("\\tMovwf PCLATH");           flagged: EmitRaw("Movwf", "PCLATH")
    EmitLine("\\t" + mnemonic + ...);      flagged: EmitRaw(mnemonic, ...)
    EmitLine("\\tOrg " + address);         a directive: allowed

    tools/check_instruction_sink.py [repository]
"""
import os
import re
import sys

FOLDERS = ['state', 'core', 'operators', 'expressions', 'declarations', 'statements', 'library', 'driver']
DIRECTIVES = {'org', 'error', 'if', 'else', 'endif', 'while', 'endw', 'endm', 'exitm', 'macro', 'local',
              'list', 'nolist', 'end', 'include', 'define', 'undefine', 'ifdef', 'ifndef', 'variable',
              'constant', 'equ', 'set', 'cblock', 'endc', 'messg', 'errorlevel', 'radix', 'processor',
              'title', 'subtitle', 'page', 'space', 'expand', 'noexpand', 'banksel', 'pagesel',
              '__config', '__idlocs', '__maxram', '__badram', 'config', 'de', 'dt', 'dw', 'db', 'data',
              'fill', 'res'}
CALL = re.compile(r'\bEmitLine\(\s*"\\t(?:([#A-Za-z_][\w@#]*)|")')


def violations(root):
    found = []
    for folder in FOLDERS:
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(('.cpp', '.h')):
                    continue
                path = os.path.join(base, name)
                with open(path, encoding='utf-8', errors='replace') as f:
                    for number, line in enumerate(f, 1):
                        for match in CALL.finditer(line):
                            word = match.group(1)
                            if word is not None and (word.startswith('#') or word.lower() in DIRECTIVES):
                                continue
                            found.append(f'{os.path.relpath(path, root)}:{number}: an instruction line through '
                                         f'EmitLine; write it with an emitter of emit/ (EmitRaw for a raw line)')
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    found = violations(root)
    for line in found:
        print(line)
    if found:
        return 1
    print('every instruction line outside emit/ goes through an emitter')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
