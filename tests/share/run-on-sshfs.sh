#!/usr/bin/env bash
# The tests of one report file open in two programs, on a network file system that runs here: a folder
# served by an sshd of its own on the loopback address (its own keys, key login only, nothing else on the
# machine touched), mounted twice with sshfs (FUSE), as two computers see one share.
#   run-on-sshfs.sh APP_TESTS PLATFORM_TESTS
# APP_TESTS (zuv_tests_app) runs the two-program tests (SharedFile.*) twice: both programs through one
# mount (two programs on one computer), then each through its own mount (two computers, each with its own
# cache of the share's file attributes). PLATFORM_TESTS (zuv_tests_platform) runs the lock file's tests
# in a folder of the share. Exit 77 (skipped), with the reason, where FUSE, sshfs or sshd is missing.
set -euo pipefail
app_tests=$1
platform_tests=$2

skip() {
  echo "skipped: $*"
  exit 77
}
[ -c /dev/fuse ] || skip "no /dev/fuse: FUSE is not available here"
command -v sshfs >/dev/null || skip "no sshfs (Debian package sshfs)"
sshd=$(command -v sshd || echo /usr/sbin/sshd)
[ -x "$sshd" ] || skip "no sshd (Debian package openssh-server)"
fusermount=$(command -v fusermount3 || command -v fusermount) || skip "no fusermount (Debian package fuse3)"

work=$(mktemp -d "${TMPDIR:-/tmp}/zuv-share-XXXXXX")
sshd_pid=
cleanup() {
  for m in "$work/a" "$work/b"; do
    mountpoint -q "$m" 2>/dev/null && { "$fusermount" -u "$m" 2>/dev/null || "$fusermount" -uz "$m" || true; }
  done
  if [ -n "$sshd_pid" ]; then
    kill "$sshd_pid" 2>/dev/null || true
    wait "$sshd_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/served" "$work/a" "$work/b"
ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$work/client_key"
cp "$work/client_key.pub" "$work/authorized_keys"
chmod 600 "$work/authorized_keys"
# sshd's privilege separation needs its empty folder (made by its package's service, which is not run).
[ -d /run/sshd ] || mkdir -p /run/sshd 2>/dev/null || skip "sshd cannot run here: no /run/sshd"

# A free port on the loopback address: sshd says when it listens; another port when this one is taken.
started=
for _ in $(seq 1 20); do
  port=$((20000 + RANDOM % 40000))
  cat >"$work/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $work/host_key
AuthorizedKeysFile $work/authorized_keys
AllowUsers $(id -un)
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
PidFile none
Subsystem sftp internal-sftp
EOF
  : >"$work/sshd.log"
  "$sshd" -D -e -f "$work/sshd_config" 2>"$work/sshd.log" &
  sshd_pid=$!
  for _ in $(seq 1 50); do
    grep -q "Server listening" "$work/sshd.log" && { started=1; break; }
    kill -0 "$sshd_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$started" ] && break
  kill "$sshd_pid" 2>/dev/null || true
  wait "$sshd_pid" 2>/dev/null || true
  sshd_pid=
done
[ -n "$started" ] || { cat "$work/sshd.log" >&2; skip "sshd did not start on 127.0.0.1"; }

for m in a b; do
  sshfs -p "$port" -o "IdentityFile=$work/client_key,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null" \
    -o BatchMode=yes,LogLevel=ERROR "$(id -un)@127.0.0.1:$work/served" "$work/$m" ||
    skip "sshfs could not mount the share (FUSE not permitted here?)"
done
echo "share: $work/served served by sshd on 127.0.0.1:$port, mounted on $work/a and $work/b"

status=0
echo "== two programs, one mount"
ZUV_TEST_SHARE_FOLDER=$work/a ZUV_TEST_SHARE_SERVED=$work/served QT_QPA_PLATFORM=offscreen \
  "$app_tests" --gtest_filter='SharedFile.*' || status=1
echo "== two programs, each through its own mount"
ZUV_TEST_SHARE_FOLDER=$work/a ZUV_TEST_SHARE_OTHER=$work/b ZUV_TEST_SHARE_SERVED=$work/served \
  QT_QPA_PLATFORM=offscreen "$app_tests" --gtest_filter='SharedFile.*' || status=1
echo "== the lock file in a folder of the share"
TMPDIR=$work/a "$platform_tests" --gtest_filter='ReportLock*' || status=1
exit $status
