#!/bin/sh
# Proves the README's two commands on a brand-new machine. Makes a minimal Debian root of the
# release asked for (12, bookworm, the default; or 13, trixie) with mmdebstrap, with git, sudo
# and ca-certificates, and this machine's certificate authorities, package sources (its mirror,
# turned to the release asked for) and npm settings, so that the package registries answer
# there as they do here; clones the committed HEAD into /root/brakon inside it, runs the play command until the
# game's window is up and has saved a screenshot, ends the game with SIGTERM (it must exit with
# status 0), then runs the test command, and prints both results and their times. The root is
# unmounted and removed at the end, also on failure or Ctrl+C; what the commands printed, and
# CTest's log, stay in a directory beside it. Takes many minutes and about 4 GiB under $TMPDIR
# (default /var/tmp); must be run as root (it re-runs itself through sudo).
#
#   scripts/fresh-machine-test.sh [12|13|bookworm|trixie]
set -eu

case ${1:-12} in
12 | bookworm) release=12 codename=bookworm ;;
13 | trixie) release=13 codename=trixie ;;
*)
    echo "usage: $0 [12|13|bookworm|trixie]   (the Debian release to test on; 12 by default)" >&2
    exit 2
    ;;
esac

if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "$@"
fi

cd "$(dirname "$0")/.."
checkout=$PWD
. scripts/debian-mirror.sh
. scripts/throwaway-root.sh

head=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "Note: uncommitted changes are not tested; the new machine gets $head."
fi

scripts/install-missing.sh mmdebstrap debian-archive-keyring

now() { date +%s; }
took() { echo "$(($(now) - $1)) s"; }
started=$(now)

root=$(mktemp -d "${TMPDIR:-/var/tmp}/brakon-fresh.XXXXXX")
# What the two commands print is kept beside the root, which goes.
logs=$root.logs
mkdir "$logs"
echo "What the commands print there is kept in $logs"
runner=""

# Every mount is made inside a private mount namespace that dies with the processes in it, so
# the clean-up only has to end those processes; what it then finds still mounted under the root
# (there should be nothing) is unmounted before anything is removed.
mounted_inside() {
    awk -v root="$root" '$5 == root || index($5, root "/") == 1 { print $5 }' /proc/self/mountinfo
}
cleanup() {
    status=$?
    trap - EXIT INT TERM HUP
    # unshare ignores SIGTERM while it waits for the namespace; killing it ends the namespace's
    # first process (--kill-child), and with it every process inside.
    if [ -n "$runner" ] && kill -0 "$runner" 2>/dev/null; then
        kill -KILL "$runner" 2>/dev/null || :
        wait "$runner" 2>/dev/null || :
    fi
    mounted_inside | sort -r | while read -r mount_point; do umount -l "$mount_point" || :; done
    if [ -n "$(mounted_inside)" ]; then
        echo "Left $root in place: something is still mounted in it." >&2
    else
        rm -rf --one-file-system "$root"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# --- the root ---------------------------------------------------------------------------------

# On a Debian machine the root gets this machine's own package sources (its mirror, its
# security and updates suites), with the suites of this machine's release turned into those of
# the release asked for; elsewhere Debian's own. The turned copies are kept with the logs.
# shellcheck disable=SC2046
set -- $(mirror_sources "$codename" "$logs/sources")
# How this machine reaches the mirror (proxies, validity of the lists): the settings its
# administrator wrote. A package's own file stays behind: that package puts its own version in
# the root, and a copy from another release would stop its installation at a conffile question.
apt_settings=$(mirror_apt_settings)

step=$(now)
echo "Making a minimal Debian $release ($codename) root in $root"
# Every installed Debian has mount (priority required); entering the root needs its umount.
# shellcheck disable=SC2046,SC2086
mmdebstrap --variant=apt --include=git,sudo,ca-certificates,mount --mode=root --quiet \
    --keyring=/usr/share/keyrings/debian-archive-keyring.gpg \
    $(for settings in $apt_settings; do printf ' --aptopt=%s' "$settings"; done) \
    "$codename" "$root" "$@"
for settings in $apt_settings; do
    cp "$settings" "$root/etc/apt/apt.conf.d/"
done
# The certificate authorities, name resolution and npm settings of this machine.
cp -a /etc/ssl/certs/. "$root/etc/ssl/certs/"
if [ -d /usr/local/share/ca-certificates ]; then
    cp -a /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
fi
for file in /etc/resolv.conf /etc/hosts /etc/npmrc /root/.npmrc; do
    [ -f "$file" ] && cp -L "$file" "$root$file"
done
root_made=$(took "$step")

git clone --quiet --no-hardlinks "$checkout" "$root/root/brakon"
git -C "$root/root/brakon" checkout --quiet --detach "$head"

# --- inside it --------------------------------------------------------------------------------

# Runs a command (the second argument) as root in the new root (enter_root), with no standard
# input and a login's environment plus what this machine needs to reach the registries. What it
# prints goes to the log file named first, and to the terminal.
registry_settings='NODE_EXTRA_CA_CERTS|npm_config_[a-z_]*|(https?|no)_proxy|(HTTPS?|NO)_PROXY'
enter() {
    log=$logs/$1
    shift
    : >"$log"
    # shellcheck disable=SC2046
    enter_root "$root" disk /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/sh \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        "TERM=${TERM:-dumb}" $(env | grep -E "^($registry_settings)=" || :) \
        /bin/sh -euc "cd /root/brakon && $1" </dev/null >"$log" 2>&1 &
    runner=$!
    tail -n +1 -f --pid="$runner" "$log" &
    status=0
    wait "$runner" || status=$?
    wait $! || :
    return "$status"
}

# The play command under a virtual X server, with no sound card. The game has started when its
# window shows and F10 saves a screenshot of the running game; SIGTERM must then end it with
# status 0. The X server and xdotool are installed by the project's own installer, so the play
# command still has to install everything else itself.
# shellcheck disable=SC2016
play_check='
    scripts/install-missing.sh xvfb xdotool >/dev/null
    # It picks a free display itself: the machine shares its network, and so the X servers
    # listening there, with the root. Without -noreset it starts over each time its last client
    # leaves (every xdotool call below), and a game connecting just then is turned away.
    Xvfb -noreset -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>/tmp/display \
        >/tmp/xvfb.log 2>&1 &
    until [ -s /tmp/display ]; do sleep 0.1; done
    export DISPLAY=":$(cat /tmp/display)" SDL_AUDIODRIVER=dummy
    rm -f shot.bmp
    ./scripts/play.sh &
    game=$!
    # The play command builds the game first.
    until window=$(xdotool search --onlyvisible --name "^Brakon" 2>/dev/null); do
        if ! kill -0 "$game" 2>/dev/null; then
            echo "The game ended before its window showed. The X server said:" >&2
            tail -n 20 /tmp/xvfb.log >&2
            exit 1
        fi
        sleep 1
    done
    xdotool key --window "$window" F10
    tries=0
    until [ "$(head -c 2 shot.bmp 2>/dev/null)" = BM ]; do
        tries=$((tries + 1))
        [ $tries -le 100 ] || { echo "F10 saved no screenshot." >&2; exit 1; }
        sleep 0.1
    done
    echo "The game is up and saved $(wc -c <shot.bmp) bytes of screenshot; ending it with SIGTERM."
    rm -f shot.bmp
    kill -TERM "$game"
    status=0
    wait "$game" || status=$?
    echo "The game exited with status $status."
    [ "$status" -eq 0 ]
'

step=$(now)
play_result=passed
enter play.log "$play_check" || play_result="FAILED (status $?)"
play_took=$(took "$step")

step=$(now)
test_result=passed
enter test.log ./scripts/test.sh || test_result="FAILED (status $?)"
test_took=$(took "$step")
# CTest's own log (every test's whole output) and the list of the failed ones.
if [ -d "$root/root/brakon/build/Testing/Temporary" ]; then
    cp -r "$root/root/brakon/build/Testing/Temporary" "$logs/ctest"
fi

echo
echo "New Debian $release ($codename) root, commit $head:"
echo "  root made with mmdebstrap         $root_made"
echo "  ./scripts/play.sh  $play_result   $play_took"
echo "  ./scripts/test.sh  $test_result   $test_took"
grep -E '^[0-9]+% tests passed' "$logs/test.log" | sed 's/^/                     /' || :
echo "  in all                            $(took "$started")"
echo "  what they printed is in $logs"
[ "$play_result" = passed ] && [ "$test_result" = passed ]
