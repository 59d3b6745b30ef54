# Sourced by the benchmark scripts: a virtual X display of a given size of the scripts' own, so
# that Wine's screen is as large as the native benchmarks' headless screen.
#   start_display 1920x1080    sets DISPLAY; the display ends with the script
display_pid=""

stop_display() {
    if [ -n "$display_pid" ]; then
        kill "$display_pid" 2>/dev/null || true
        wait "$display_pid" 2>/dev/null || true
        display_pid=""
    fi
}

start_display() {
    local size="$1" n
    for n in $(seq 150 220); do
        { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
        Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
        display_pid=$!
        for _ in $(seq 1 100); do
            [ -e "/tmp/.X11-unix/X$n" ] && break
            sleep 0.1
        done
        if [ -e "/tmp/.X11-unix/X$n" ]; then
            export DISPLAY=":$n"
            return 0
        fi
        stop_display
    done
    echo "no X display could be started" >&2
    return 1
}
