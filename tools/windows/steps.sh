# Step headers with their start time and duration, for the Windows scripts (sourced).
# step NAME COMMAND... runs COMMAND under a header and prints how long it took; steps_done lists
# every step's duration again at the end.
step_names=()
step_seconds=()

say() { printf '   %s\n' "$*"; }

step() {
    local name=$1 start=$SECONDS status
    shift
    printf '\n=== %s (%s)\n' "$name" "$(date +%H:%M:%S)"
    "$@"
    status=$?
    step_names+=("$name")
    step_seconds+=($((SECONDS - start)))
    printf '=== %s: %d s\n' "$name" $((SECONDS - start))
    return $status
}

steps_done() {
    local i
    printf '\nstep durations:\n'
    for i in "${!step_names[@]}"; do
        printf '%6d s  %s\n' "${step_seconds[$i]}" "${step_names[$i]}"
    done
}
