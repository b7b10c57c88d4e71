# shellcheck shell=bash
# What ./check and ./run share: installing the missing packages, and building. Sourced from the project's root.

fail() {
    echo "${0##*/}: $*" >&2
    exit 1
}

missing_packages() {
    local package
    grep -Ev '^(#|$)' packages.txt | while read -r package; do
        dpkg-query -W -f '${db:Status-Status}\n' "$package" 2>/dev/null | grep -qx installed || echo "$package"
    done
}

install_packages() {
    if ! command -v dpkg-query >/dev/null; then
        echo "This is not Debian: assuming that the equivalents of packages.txt are installed." >&2
        return
    fi
    # Where no pseudo-terminal can be opened (a container without /dev/pts), apt would report an error for its log.
    local missing apt=(env DEBIAN_FRONTEND=noninteractive apt-get -qq -o Dpkg::Use-Pty=0)
    mapfile -t missing < <(missing_packages)
    ((${#missing[@]})) || return 0

    local advice="as root, run: apt-get install ${missing[*]}"
    if ((EUID != 0)); then
        command -v sudo >/dev/null || fail "packages are missing and there is no sudo; $advice"
        apt=(sudo "${apt[@]}")
    fi
    echo "Installing ${missing[*]}"
    "${apt[@]}" update || echo "The package lists could not be refreshed; trying with those at hand." >&2
    "${apt[@]}" install -y --no-install-recommends "${missing[@]}" || fail "could not install packages; $advice"
}

# build PRESET [TARGET...]
build() {
    local preset=$1
    shift
    mkdir -p build
    (
        flock 9 # Two commands at once take turns at the build folder.
        [[ -f build/$preset/build.ninja ]] || cmake --preset "$preset" --log-level=WARNING >/dev/null || exit
        cmake --build --preset "$preset" --target "${@:-all}"
    ) 9>"build/$preset.lock" || fail "the build failed"
}
