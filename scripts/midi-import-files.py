#!/usr/bin/python3
"""The MIDI reader against an independent one: every file of ../shared/midi-files/files/ is
played by the terminal player with --events, and its notes struck (plus those the import says it
left out) are compared with the count mido found (index.json). A file mido could not read must
be refused with a message naming where; a file it read must load. Prints one line per file that
differs and a summary.

usage: midi-import-files.py [--player EXE]
Skips, successfully, when the files are absent."""
import argparse, json, os, re, subprocess, sys, tempfile

here = os.path.dirname(os.path.abspath(__file__))
folder = os.path.join(here, '..', '..', 'shared', 'midi-files')


def left_out(err):
    n = 0
    for pattern in (r'(\d+) percussion notes? (?:was|were) left out', r'(\d+) notes? below C0',
                    r'(\d+) notes? (?:was|were) left out: a song holds', r'(\d+) notes? ending more than six hours',
                    r'(\d+) notes? (?:was|were) left out: too short to write'):
        n += sum(int(m) for m in re.findall(pattern, err))
    return n


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--player', default=os.path.join(here, '..', 'build', 'bin', 'tarrovane_play'))
    o = ap.parse_args()
    index = os.path.join(folder, 'index.json')
    if not os.path.exists(index):
        print('midi-import-files: no files in %s; skipped' % folder)
        return 0
    entries = json.load(open(index))['files']
    same = refused_alike = 0
    problems = []
    with tempfile.TemporaryDirectory() as work:
        for e in entries:
            path = os.path.join(folder, 'files', e['name'])
            r = subprocess.run([o.player, path, '--events', '--settings', os.path.join(work, 'none.ini')],
                               capture_output=True, text=True, errors='replace')
            struck = sum(1 for l in r.stdout.splitlines()
                         if re.match(r'\d+\t9[0-9A-F] [0-9A-F]{2} (?!00)', l))
            if not e.get('mido_ok'):
                if r.returncode != 0 and 'cannot be read' in r.stderr:
                    refused_alike += 1
                else:
                    problems.append('%s: mido could not read it (%s); ours loaded %d notes' %
                                    (e['name'], e.get('mido_error'), struck))
                continue
            if r.returncode != 0:
                problems.append('%s: ours did not play it: %s' % (e['name'], r.stderr.strip().splitlines()[-1:]))
                continue
            ours = struck + left_out(r.stderr)
            if ours == e['mido_notes']:
                same += 1
            else:
                problems.append('%s: mido %d notes, ours %d struck + %d left out' %
                                (e['name'], e['mido_notes'], struck, ours - struck))
    for p in problems:
        print(p)
    print('%d files with the same notes as mido, %d refused as mido refused them, %d differ, of %d' %
          (same, refused_alike, len(problems), len(entries)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
