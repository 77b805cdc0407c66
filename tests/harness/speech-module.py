#!/usr/bin/python3
"""speech-dispatcher's generic output module (sd_generic), handed each message at once: run by
speech-dispatcher in its place, with the module's arguments, it passes the dispatcher's commands
on to the module, and the module answers the dispatcher itself.

The module's input buffering (speech-dispatcher 0.11 and 0.12) loses its place where a message of
several lines comes in two reads, the last line's end in the second: scanning the new data for a
line's end it starts from the buffer's beginning, not from the pending data, finds the end of a
line it has read already, and takes what follows it there, stale bytes of earlier messages
included, for the line. The dispatcher sends a message and its closing ".", with the last line's
end, as two writes; where the module reads between them, the message it speaks is mangled, or,
cut in the middle of a character, refused as not UTF-8 ("301 ERROR CANT SPEAK"). Given whole in
one write (a pipe's write up to 4 kB is not split), a message is read in one piece.

    speech-module.py [module argument...]
"""

import glob
import os
import subprocess
import sys

# The commands a body of lines follows, up to a line of ".".
BODIES = {b"SPEAK\n", b"CHAR\n", b"KEY\n", b"SOUND_ICON\n", b"SET\n", b"AUDIO\n", b"LOGLEVEL\n"}

folders = ("/usr/lib", *glob.glob("/usr/lib/*-linux-*"), "/usr/libexec")
module = [f"{folder}/speech-dispatcher-modules/sd_generic" for folder in folders]
module = [path for path in module if os.access(path, os.X_OK)]
if not module:
    sys.exit("speech-module.py: no sd_generic in speech-dispatcher's folder of modules")
child = subprocess.Popen([module[0], *sys.argv[1:]], stdin=subprocess.PIPE)
to_module = child.stdin.fileno()
body = None
for line in sys.stdin.buffer:
    if body is not None:
        body.append(line)
        if line == b".\n":
            os.write(to_module, b"".join(body))
            body = None
    else:
        os.write(to_module, line)
        if line in BODIES:
            body = []
child.stdin.close()
sys.exit(child.wait())
