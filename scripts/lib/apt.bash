# SPDX-License-Identifier: MIT
# Sourced by the scripts that install Debian packages. They set PROG, the
# script's name, which starts their one-line failure.

# as_root COMMAND...: runs COMMAND as root: directly when root already (a
# Debian 12 installed with a root password has no sudo), through sudo
# otherwise, and fails with one line when neither can be.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "$PROG: installing packages needs root, and sudo is not installed: run it as root, or install sudo" >&2
    exit 1
  fi
}

# Waits for the dpkg lock (held for minutes by automatic upgrades on a
# fresh machine) instead of failing at once.
APT_LOCK_TIMEOUT=(-o DPkg::Lock::Timeout=600)

# apt_get ARGUMENTS...: apt-get as root, without questions.
apt_get() {
  as_root env DEBIAN_FRONTEND=noninteractive apt-get "${APT_LOCK_TIMEOUT[@]}" "$@"
}

# install_missing PACKAGE...: installs those of the packages that are not
# installed yet, and nothing when all are.
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
}
