# Sourced by the tests of the scripts: stand-ins for the commands through which the scripts change the
# machine or reach the network (apt-get, apt-cache, dpkg-query, sudo, id, unshare, mount), for cmake, and
# for the display and Wine (xvfb-run, which runs its command on no display of its own; import; wineboot,
# wine and wineserver, which do nothing; x86_64-w64-mingw32-objdump, which finds the DLLs it is told). They
# record every call in $STANDIN_LOG and answer as the STANDIN_* variables say; the real apt is never run,
# nor anything mounted.
#
#   STANDIN_DPKG          what dpkg-query says of a package not in STANDIN_INSTALLED: unknown (the default:
#                         "no packages found matching"), not-installed, or installed
#   STANDIN_INSTALLED     installed packages with their source and its version: "package=source=version ..."
#   STANDIN_OFFERED       the source versions the entries offer: "source=version ..."
#   STANDIN_UNFETCHABLE   those whose files the mirror lacks: "source=version ..."
#   STANDIN_UID           what id -u and id -g say
#   STANDIN_SUDO          empty (the default: runs the command) or the message with which it refuses
#   STANDIN_CMAKE         stop (the default: any call fails, ending the script at its first build step) or
#                         build (configures, builds and installs nothing, but as a library's build would)
#   STANDIN_CMAKE_FAIL    with build, the step that fails: "configure:NAME", "build:NAME" or "install:NAME"
#   STANDIN_UNSHARE       empty (the default: runs the command, in no namespace of its own) or why it refuses
#   STANDIN_MOUNT         empty (the default: mounts nothing, but records a bound file's text, each line
#                         as "  bound: LINE") or the message with which it fails
#   STANDIN_IMPORT        picture (the default: writes a file that stands for one), empty (writes an empty
#                         file) or the message with which it fails, writing nothing
#   STANDIN_DLLS          the DLLs that objdump finds imported (default: "KERNEL32.dll msvcrt.dll"); it
#                         names them in Turkish where the user's language is Turkish, as the real one does:
#                         LANGUAGE says which, unless the locale of its messages is C

# make_standins FOLDER: writes the stand-ins into FOLDER, which goes first in PATH.
make_standins() {
    local bin="$1"
    mkdir -p "$bin"

    cat > "$bin/dpkg-query" <<'STANDIN'
#!/usr/bin/env bash
echo "dpkg-query $*" >> "$STANDIN_LOG"
format='${Status}'
packages=()
while [ $# -gt 0 ]; do
    case "$1" in
        -f|--showformat) format="$2"; shift ;;
        -f=*|--showformat=*) format="${1#*=}" ;;
        -*) ;;
        *) packages+=("$1") ;;
    esac
    shift
done
status=0
for package in "${packages[@]}"; do
    answer="${STANDIN_DPKG:-unknown}" source="$package" version=1.0
    for entry in ${STANDIN_INSTALLED:-}; do
        if [ "${entry%%=*}" = "$package" ]; then
            answer=installed; entry="${entry#*=}"; source="${entry%%=*}"; version="${entry#*=}"
        fi
    done
    case "$answer" in
        unknown) echo "dpkg-query: no packages found matching $package" >&2; status=1; continue ;;
        not-installed) state="unknown ok not-installed" abbrev="un " version="" ;;
        installed) state="install ok installed" abbrev="ii " ;;
    esac
    line="$format"
    line="${line//'${Status}'/$state}"
    line="${line//'${db:Status-Abbrev}'/$abbrev}"
    line="${line//'${Package}'/$package}"
    line="${line//'${Version}'/$version}"
    line="${line//'${source:Package}'/$source}"
    line="${line//'${source:Version}'/$version}"
    printf '%b' "$line"
done
exit $status
STANDIN

    # Both apt stand-ins leave the options that name folders and files (-o ...) out of the record.
    cat > "$bin/.apt-arguments" <<'STANDIN'
args=()
while [ $# -gt 0 ]; do
    case "$1" in
        -o) shift ;;
        -o*) ;;
        *) args+=("$1") ;;
    esac
    shift
done
STANDIN

    cat > "$bin/apt-get" <<'STANDIN'
#!/usr/bin/env bash
source "$(dirname "$0")/.apt-arguments"
echo "apt-get ${args[*]}" >> "$STANDIN_LOG"
verb="" wanted=()
for arg in "${args[@]}"; do
    case "$arg" in
        -*) ;;
        *) [ -z "$verb" ] && verb="$arg" || wanted+=("$arg") ;;
    esac
done
[ "$verb" = source ] || exit 0
for package in "${wanted[@]}"; do
    if [[ " ${STANDIN_UNFETCHABLE:-} " == *" $package "* ]]; then
        echo "E: Failed to fetch ${package%%=*}.dsc  404  Not Found" >&2
        exit 100
    fi
    version="${package#*=}"; version="${version#*:}"
    folder="${package%%=*}-${version%-*}"
    mkdir -p "$folder"
    echo "${package#*=}" > "$folder/version"
    echo "/* the stand-in's */" > "$folder/jpegint.h"
done
STANDIN

    cat > "$bin/apt-cache" <<'STANDIN'
#!/usr/bin/env bash
source "$(dirname "$0")/.apt-arguments"
echo "apt-cache ${args[*]}" >> "$STANDIN_LOG"
[ "${args[0]}" = showsrc ] || exit 0
found=1
for entry in ${STANDIN_OFFERED:-}; do
    if [ "${entry%%=*}" = "${args[1]}" ]; then
        printf 'Package: %s\nVersion: %s\n\n' "${args[1]}" "${entry#*=}"
        found=0
    fi
done
[ $found -eq 0 ] || echo "W: Unable to locate package ${args[1]}" >&2
exit 0
STANDIN

    cat > "$bin/sudo" <<'STANDIN'
#!/usr/bin/env bash
echo "sudo $*" >> "$STANDIN_LOG"
if [ -n "${STANDIN_SUDO:-}" ]; then
    echo "$STANDIN_SUDO" >&2
    exit 1
fi
[ "${1:-}" != -n ] || shift
exec env "$@"
STANDIN

    cat > "$bin/id" <<'STANDIN'
#!/usr/bin/env bash
if [ -n "${STANDIN_UID:-}" ] && { [ "${1:-}" = -u ] || [ "${1:-}" = -g ]; }; then
    echo "$STANDIN_UID"
    exit 0
fi
exec /usr/bin/id "$@"
STANDIN

    cat > "$bin/cmake" <<'STANDIN'
#!/usr/bin/env bash
echo "cmake $*" >> "$STANDIN_LOG"
[ "${STANDIN_CMAKE:-stop}" = build ] || { echo "cmake stand-in: the script goes no further" >&2; exit 97; }
fails() { [ "${STANDIN_CMAKE_FAIL:-}" = "$1:$(basename "$2")" ]; }
case "$1" in
    --build)
        if fails build "$2"; then
            echo "make: *** [all] Error 2 (the stand-in's failure building $(basename "$2"))"
            exit 2
        fi
        ;;
    --install)
        if fails install "$2"; then
            echo "CMake Error: the stand-in's failure installing $(basename "$2")"
            exit 1
        fi
        prefix="$(cat "$2/prefix")"
        mkdir -p "$prefix/include" "$prefix/lib"
        if [ "$(basename "$2")" = libjpeg-turbo ]; then
            printf '#ifndef __RPCNDR_H__\ntypedef unsigned char boolean;\n#endif\n' > "$prefix/include/jconfig.h"
        fi
        ;;
    *)
        build="" prefix=""
        while [ $# -gt 0 ]; do
            case "$1" in
                -B) build="$2"; shift ;;
                -DCMAKE_INSTALL_PREFIX=*) prefix="${1#*=}" ;;
            esac
            shift
        done
        if fails configure "$build"; then
            echo "CMake Error at CMakeLists.txt:1: the stand-in's failure configuring $(basename "$build")"
            exit 1
        fi
        mkdir -p "$build"
        echo "$prefix" > "$build/prefix"
        ;;
esac
STANDIN

    cat > "$bin/unshare" <<'STANDIN'
#!/usr/bin/env bash
echo "unshare $*" >> "$STANDIN_LOG"
if [ -n "${STANDIN_UNSHARE:-}" ]; then
    echo "unshare: unshare failed: $STANDIN_UNSHARE" >&2
    exit 1
fi
while [ $# -gt 0 ] && [[ "$1" == -* ]]; do shift; done
exec "$@"
STANDIN

    cat > "$bin/mount" <<'STANDIN'
#!/usr/bin/env bash
echo "mount $*" >> "$STANDIN_LOG"
if [ -n "${STANDIN_MOUNT:-}" ]; then
    echo "$STANDIN_MOUNT" >&2
    exit 32
fi
[ "${1:-}" != --bind ] || sed 's/^/  bound: /' "$2" >> "$STANDIN_LOG"
STANDIN

    cat > "$bin/xvfb-run" <<'STANDIN'
#!/usr/bin/env bash
echo "xvfb-run $*" >> "$STANDIN_LOG"
while [ $# -gt 0 ]; do
    case "$1" in
        -a|--auto-servernum|-l|--listen-tcp) shift ;;
        -*) shift 2 ;;
        *) break ;;
    esac
done
exec "$@"
STANDIN

    cat > "$bin/import" <<'STANDIN'
#!/usr/bin/env bash
echo "import $*" >> "$STANDIN_LOG"
picture="${!#}"
case "${STANDIN_IMPORT:-picture}" in
    picture) echo "the import stand-in's picture" > "$picture" ;;
    empty) : > "$picture" ;;
    *) echo "$STANDIN_IMPORT" >&2; exit 1 ;;
esac
STANDIN

    for wine in wineboot wine wineserver; do
        printf '#!/usr/bin/env bash\necho "%s $*" >> "$STANDIN_LOG"\n' "$wine" > "$bin/$wine"
    done

    cat > "$bin/x86_64-w64-mingw32-objdump" <<'STANDIN'
#!/usr/bin/env bash
echo "objdump $*" >> "$STANDIN_LOG"
language="${LANGUAGE:-}"
case "${LC_ALL:-${LC_MESSAGES:-${LANG:-C}}}" in
    C|C.*|POSIX) language="" ;;
esac
label="DLL Name"
[[ "$language" != tr* ]] || label="DLL Adı"
for dll in ${STANDIN_DLLS:-KERNEL32.dll msvcrt.dll}; do
    printf '\t%s: %s\n' "$label" "$dll"
done
STANDIN

    chmod +x "$bin"/*
}

# copy_scripts CHECKOUT FOLDER: a checkout of only the scripts and the cmake folder, which the scripts take
# for their root, so that nothing they make lands in the real one.
copy_scripts() {
    mkdir -p "$2"
    cp -r "$1/scripts" "$1/cmake" "$2/"
}

# path_without COMMAND...: PATH is the stand-ins' folder and one of links to every other command of the
# current PATH but the ones named, so that a script finds none of those, stand-in or real.
path_without() {
    local system="$scratch/system-bin" dir command
    mkdir -p "$system"
    local IFS=:
    for dir in $PATH; do
        [ "$dir" != "$scratch/bin" ] && [ -d "$dir" ] || continue
        # The first of a name on the PATH is the one a script finds: later ones are left out.
        ln -s "$dir"/* "$system/" 2> /dev/null || true
    done
    for command in "$@"; do
        rm -f "$scratch/bin/$command" "$system/$command"
    done
    export PATH="$scratch/bin:$system"
}

# standin_scratch CHECKOUT: a scratch folder (in $scratch, removed when the test ends) holding the home
# folder, apt's configuration (APT_CONFIG), a copy of the scripts (in $copy) and the stand-ins, which go
# first in PATH and record into $STANDIN_LOG, empty at first. The copy lies where a person may keep a
# checkout: in a folder whose path holds a space and a letter beyond ASCII.
standin_scratch() {
    scratch="$(mktemp -d)"
    trap 'rm -rf "$scratch"' EXIT
    export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config"
    mkdir -p "$HOME"
    copy="$scratch/my music/Müzik/checkout"
    copy_scripts "$1" "$copy"
    make_standins "$scratch/bin"
    export PATH="$scratch/bin:$PATH" STANDIN_LOG="$scratch/calls.log"
    : > "$STANDIN_LOG"
    # apt's configuration, as a fresh Debian 12 machine's (one entry of Debian's own), instead of this
    # machine's: what its entries name differs from machine to machine.
    mkdir -p "$scratch/apt/apt.conf.d" "$scratch/apt/preferences.d" "$scratch/apt/sources.list.d"
    printf 'Dir::Etc "%s/apt/";\n' "$scratch" > "$scratch/apt/apt.conf"
    printf 'Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        > "$scratch/apt/sources.list.d/debian.sources"
    export APT_CONFIG="$scratch/apt/apt.conf"
    # Every case speaks English in the C locale's rules, whatever the caller's language: a case that needs
    # another sets it.
    unset LANGUAGE $(compgen -v LC_)
    export LANG=C.UTF-8
}

# use_turkish_locale: the user's language is Turkish (tr_TR.UTF-8, made from the machine's locale sources
# into the scratch folder), whose case folding is not English's: I folds to a dotless i, not to i. Skips the
# case (77), saying why, where the locale cannot be made.
use_turkish_locale() {
    local refusal
    mkdir -p "$scratch/locales"
    if ! refusal="$(localedef -i tr_TR -f UTF-8 "$scratch/locales/tr_TR.UTF-8" 2>&1)"; then
        echo "skipped: no Turkish locale can be made here: ${refusal:-localedef failed without saying why}"
        exit 77
    fi
    # For the programs the case runs: this shell, started without LOCPATH, cannot take it and would say so.
    { export LOCPATH="$scratch/locales" LANG=tr_TR.UTF-8 LC_ALL=tr_TR.UTF-8 LANGUAGE=tr; } 2> /dev/null
}

# run_script COMMAND...: runs it with its output in $scratch/output.log, sets status to its exit status, and
# shows the output and the stand-ins' record of calls.
run_script() {
    set +e
    "$@" > "$scratch/output.log" 2>&1
    status=$?
    set -e
    sed 's/^/  /' "$scratch/output.log"
    echo "calls:"
    sed 's/^/  /' "$STANDIN_LOG"
}

# fail MESSAGE: says that a check failed and counts it in failures.
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
