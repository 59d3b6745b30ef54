# Sourced by the benchmark scripts: a virtual X display of a given size of the scripts' own, so
# that Wine's screen is as large as the native benchmarks' headless screen. The X server picks a
# free display number itself and says which once it takes connections.
#   start_display 1920x1080    sets DISPLAY and display_pid; the display ends with the script
#   stop_display               ends it before, for a display of another size
display_pid=""

stop_display() {
    if [ -n "$display_pid" ]; then
        kill "$display_pid" 2>/dev/null || true
        wait "$display_pid" 2>/dev/null || true
        display_pid=""
    fi
}

start_display() {
    local size="$1" number_file number=""
    number_file="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    display_pid=$!
    for _ in $(seq 1 200); do
        number="$(head -n 1 "$number_file")"
        [ -n "$number" ] && break
        kill -0 "$display_pid" 2>/dev/null || break
        sleep 0.05
    done
    rm -f "$number_file"
    if [ -z "$number" ]; then
        stop_display
        echo "no X display could be started" >&2
        return 1
    fi
    export DISPLAY=":$number"
}
