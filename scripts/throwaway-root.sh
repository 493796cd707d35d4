# Sourced by the scripts that run commands in a throwaway Debian root of their own.

# enter_root ROOT TMP COMMAND...: becomes (exec) a process that runs COMMAND as root in ROOT,
# entered with pivot_root in mount and PID namespaces of its own rather than with chroot: the
# kernel refuses user namespaces, which the tests use, to a chrooted process. Every process
# started inside ends when COMMAND does. With TMP "tmpfs", /tmp inside is a fresh tmpfs. Start
# it in the background (enter_root ... &), so that $! names the process that holds the root.
enter_root() {
    # shellcheck disable=SC2016
    exec unshare --mount --propagation private --pid --fork --kill-child sh -euc '
        root=$1
        tmp=$2
        shift 2
        mount --bind "$root" "$root"
        mount -t proc proc "$root/proc"
        mount -t sysfs sysfs "$root/sys"
        mount -t tmpfs -o mode=0755,nosuid dev "$root/dev"
        for node in null zero full random urandom tty; do
            : >"$root/dev/$node"
            mount --bind "/dev/$node" "$root/dev/$node"
        done
        mkdir "$root/dev/pts" "$root/dev/shm"
        mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$root/dev/pts"
        ln -s pts/ptmx "$root/dev/ptmx"
        ln -s /proc/self/fd "$root/dev/fd"
        ln -s /proc/self/fd/0 "$root/dev/stdin"
        ln -s /proc/self/fd/1 "$root/dev/stdout"
        ln -s /proc/self/fd/2 "$root/dev/stderr"
        mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
        mount -t tmpfs -o mode=0755,nosuid,nodev run "$root/run"
        [ "$tmp" != tmpfs ] || mount -t tmpfs -o mode=1777,nosuid,nodev tmp "$root/tmp"
        cd "$root"
        pivot_root . .
        umount -l .
        cd /
        exec "$@"
    ' sh "$@"
}
