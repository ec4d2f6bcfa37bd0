# Sourced by the scripts that run the suite (test.sh, sanitize.sh):
# test_jobs prints how many processors CTest may keep busy at once (its -j,
# which each test counts as the processes it says it runs).  That is JOBS,
# or every core, cut to the cores the host's other work leaves idle over a
# second as the run starts, so that the suite is not piled onto a host
# already loaded past its cores; but never below half of it, so that a host
# that stays loaded all along still runs the suite, at a share of it.  The
# second is measured after the build, whose compilers have ended by then.
# It says what it chose on standard error.
test_jobs() {
  local cores bound idle floor jobs
  cores=$(nproc)
  bound=${JOBS:-$cores}
  # idle and iowait jiffies of every core, and all jiffies, a second apart
  idle=$( { head -n1 /proc/stat; sleep 1; head -n1 /proc/stat; } | awk -v cores="$cores" '
    { idle[NR] = $5 + $6; total[NR] = 0; for (i = 2; i <= NF; i++) total[NR] += $i }
    END { t = total[2] - total[1]; print (t > 0 ? int(cores * (idle[2] - idle[1]) / t + 0.5) : cores) }')
  floor=$(( (bound + 1) / 2 ))
  jobs=$idle
  [ "$jobs" -gt "$bound" ] && jobs=$bound
  [ "$jobs" -lt "$floor" ] && jobs=$floor
  echo "Tests: $jobs processors at once ($idle of $cores cores idle, JOBS ${JOBS:-unset})" >&2
  echo "$jobs"
}
