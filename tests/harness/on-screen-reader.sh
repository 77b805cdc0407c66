#!/usr/bin/env bash
# Runs a command with Orca, the screen reader, on the X server named by DISPLAY and the
# accessibility bus (on-accessibility-bus.sh): its speech goes through a speech-dispatcher of the
# run's own, whose one output module writes each utterance as a line to the file named in
# SPEECH_LOG, in UTF-8 for each language asked for (speech-dispatcher 0.12's client asks for "c"
# in the C.UTF-8 locale), with no sound device. Orca has a home of its own with its default settings.
#   on-screen-reader.sh command [argument...]
set -euo pipefail

# Orca runs once for each user: one started beside another quits, and one asked to replace another
# kills it. The runs of this user take their turns with it (a turn held by this script, not by
# what it starts), each waiting up to 90 s for another run's test to end; where an Orca of this
# user runs that is no test's (their own screen reader, say), it is left alone and the test skipped.
exec 9>>"${XDG_RUNTIME_DIR:-/tmp}/pol-butylki-orca-$(id -u).lock"
if ! flock -w 90 9; then
    echo "SKIPPED: another run's screen reader test held Orca for 90 s" >&2
    exit 77
fi
if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "SKIPPED: an Orca of this user is running already" >&2
    exit 77
fi

work=$(mktemp -d)
pids=()
# Orca may not end when asked to while it waits on the bus: it is made to a few seconds later.
cleanup() {
    kill "${pids[@]}" 2>/dev/null || true
    (sleep 5 && kill -KILL "${pids[@]}" 2>/dev/null) 9>&- &
    wait "${pids[@]}" 2>/dev/null || true
    rm -rf "$work"
    flock -u 9
}
trap cleanup EXIT
export SPEECH_LOG="$work/speech.txt"
: >"$SPEECH_LOG"

mkdir -p "$work/speech/modules" "$work/home"
# The module is speech-dispatcher's generic one, given each message whole (speech-module.py: as
# it comes, one with line breaks is at times mangled or refused).
cat >"$work/speech/speechd.conf" <<CONF
AddModule "file" "$(cd "$(dirname "$0")" && pwd)/speech-module.py" "file.conf"
DefaultModule file
DefaultLanguage "ru"
AudioOutputMethod "alsa"
AudioALSADevice "null"
CONF
cat >"$work/speech/modules/file.conf" <<CONF
GenericExecuteSynth "printf '%s\\\\n' \'\$DATA\' >> $SPEECH_LOG"
# Each utterance whole on its line: the module would cut a long one into pieces of 300 bytes, in
# the middle of a word or of a character.
GenericMaxChunkLength 100000
GenericLanguage "ru" "ru" "utf-8"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "c" "en" "utf-8"
AddVoice "ru" "MALE1" "ru"
AddVoice "en" "MALE1" "en"
AddVoice "c" "MALE1" "en"
CONF
export LC_ALL=C.UTF-8 SPEECHD_ADDRESS="unix_socket:$work/speech.sock"
speech-dispatcher -s -C "$work/speech" -S "$work/speech.sock" -P "$work/speech.pid" \
    -c unix_socket -t 0 -L "$work/speech" >"$work/speech/out.log" 2>&1 9>&- &
pids+=($!)
timeout 30 bash -c "until [ -S '$work/speech.sock' ]; do sleep 0.05; done" || {
    echo "speech-dispatcher made no socket within 30 s ($(kill -0 "${pids[0]}" 2>/dev/null &&
        echo still running || echo ended)):" >&2
    cat "$work/speech/out.log" "$work/speech/"*.log >&2 2>/dev/null || true
    exit 1
}

HOME="$work/home" GSETTINGS_BACKEND=memory orca >"$work/orca.log" 2>&1 9>&- &
pids+=($!)
"$@" 9>&-
