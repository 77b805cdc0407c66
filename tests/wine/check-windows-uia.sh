#!/usr/bin/env bash
# What a Windows screen reader gets of the program, read through UI Automation by a client of our
# own (uia_client.exe) in another process, as Narrator and NVDA read it. Run in a Wine prefix on an
# X server with a window manager:
#   check-windows-uia.sh BOTTLE.EXE UIA_CLIENT.EXE
# Wine 8 (Debian 12) answers for the window alone: asked for any element inside it, its UI
# Automation core deadlocks the program (the provider's thread waits on the program's thread, which
# waits on it), so there only the window is checked. From Wine 10 (Debian 13) the whole tree is
# read, and a whole test taken twice by the keys with the focus and each chosen rating followed as
# they are reported. No Wine yet carries out a pattern (Invoke, SelectionItem), nor reports a
# property's change: what those would check is not checked here (docs/windows.md).
set -euo pipefail
program=$1
client=$2
shots=
source "$(dirname "$0")/windows-check-support.sh"

wine_major=$(wine --version | sed -n 's/^wine-\([0-9]*\).*/\1/p')
ask() { wine "$client" "$@" 2>/dev/null | tr -d '\r'; }
# Each check says what it looked for, and what it got where it was not there.
expect() {
    local what=$1 wanted=$2 got=$3
    [[ "$got" == *"$wanted"* ]] || fail "UI Automation: $what: no
$wanted
in
$got"
    echo "UI Automation: $what"
}

wine "$program" &
started=$!
window=$(find_window 'Пол-бутылки')
xdotool windowactivate --sync "$window"
sleep 1
expect "the test window: its name, its control type, its class, the keyboard in it" \
    'window «Пол-бутылки» focused class TForm1' "$(ask window 'Пол-бутылки')"

if ((wine_major < 10)); then
    # What each way in does, for the record; the last of them leaves the program deadlocked.
    ask ways 'Пол-бутылки' | sed 's/^/  /'
    kill "$started" 2>/dev/null || true
    wineserver -k
    echo "UI Automation under Wine $wine_major: the window alone (its tree needs Wine 10)"
    exit 0
fi

# A row as a screen reader meets it: named by its statement, options 1 to 5, each a radio button.
row() {
    local statement=$1 state=$2 focused=${3-} rating
    printf '    group «%s»%s\n' "$statement" "$state"
    for rating in 1 2 3 4 5; do
        printf '      radio-button «%s»%s' "$rating" "$state"
        [ "$rating" != "$focused" ] || printf ' focused'
        printf '\n'
    done
}
statements=('Наполовину пустая' 'Наполовину полная' 'Зависит от содержимого' 'Всё равно')
commands='  menu-bar «»
    menu-item «Снова»
    menu-item «Выход»
    menu-item «Правила»
    menu-item «О программе»'

tree=$(ask tree 'Пол-бутылки')
expect "the question, first in the window" \
    '    text «Перед вами пол-бутылки какого-то напитка.Как вы считаете, бутылка…»' "$tree"
expect "the first row open, the keyboard on its «1»; the three others locked" \
    "$(row "${statements[0]}" '' 1; for s in "${statements[@]:1}"; do row "$s" ' disabled'; done)" \
    "$tree"
expect "no verdict yet; «Выход» and «Возврат», buttons" '    text «»
    button «Выход»
    button «Возврат»' "$tree"
expect "the menu bar's four commands" "$commands" "$tree"

# A whole test by the keys, the client listening for the focus and the selections as it goes: each
# rating's key, then Tab to the next row.
take_test() {
    local verdict=$1 key events
    shift
    events=$(mktemp)
    wine "$client" events 'Пол-бутылки' 15 >"$events" 2>/dev/null &
    local listener=$!
    # The keys once the client listens, however long Wine takes to start it.
    for _ in $(seq 300); do
        grep -q 'listening for selections' "$events" && break
        sleep 0.1
    done
    xdotool windowactivate --sync "$window"
    sleep 0.5
    for key in "$1" Tab "$2" Tab "$3" Tab "$4"; do
        xdotool key "$key"
        sleep 0.7
    done
    find_window bottle >/dev/null
    wait "$listener" || true
    local reported
    reported=$(tr -d '\r' <"$events")
    rm -f "$events"
    local row=0
    for key in "$@"; do
        expect "rating $key of row $((row + 1)) reported selected as it is chosen" \
            "selected: radio-button «$key» in group «${statements[row]}»" "$reported"
        # Each row is reached on its «1»: a 1 chosen there moves no focus.
        [ "$key" = 1 ] ||
            expect "the focus reported on rating $key of row $((row + 1)), chosen by its key" \
                "focus: radio-button «$key» in group «${statements[row]}»" "$reported"
        ((row == 3)) ||
            expect "the focus reported on row $((row + 2)) as Tab reaches it" \
                "focus: radio-button «1» in group «${statements[row + 1]}»" "$reported"
        row=$((row + 1))
    done
    expect "the end notice: its window, its text, its OK" 'window «bottle»' "$(ask tree bottle)"
    local notice
    notice=$(ask tree bottle)
    expect "the end notice's text «Конец теста»" 'text «Конец теста»' "$notice"
    expect "the end notice's «OK», a button, with the keyboard" 'button «OK» focused' "$notice"
    tree=$(ask tree 'Пол-бутылки')
    expect "the verdict «$verdict» in the test window under the notice" "    text «$verdict»" "$tree"
    expect "every row locked under the verdict" \
        "$(for s in "${statements[@]}"; do row "$s" ' disabled'; done)" "$tree"
    xdotool windowactivate --sync "$(find_window bottle)" key Return
    sleep 1
}

take_test 'Вы реалист' 4 2 5 3
# «Возврат» has the keyboard after the notice: Space starts a new test.
expect "«Возврат» with the keyboard once the notice is closed" 'button «Возврат» focused' \
    "$(ask tree 'Пол-бутылки')"
xdotool windowactivate --sync "$window" key space
sleep 1
expect "a new test: the first row open again, the keyboard on its «1»" \
    "$(row "${statements[0]}" '' 1; for s in "${statements[@]:1}"; do row "$s" ' disabled'; done)" \
    "$(ask tree 'Пол-бутылки')"
take_test 'Вы пессимист' 1 2 3 3

ask ways 'Пол-бутылки' | sed 's/^/  /'
xdotool windowactivate --sync "$window" key F10 Right Return
for _ in $(seq 150); do
    kill -0 "$started" 2>/dev/null || break
    sleep 0.1
done
echo "UI Automation under Wine $wine_major: the tree, two whole tests, the focus and the selections"
