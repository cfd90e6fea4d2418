#!/usr/bin/env bash
# Runs scripts/mingw-libs on a copy of the checkout's scripts, with stand-ins for apt, dpkg-query and cmake
# (see standins.sh), and checks which source versions it takes and what it prints: the source of the
# installed -dev package when the entries offer it, else the newest offered in dpkg's order whose files the
# mirror has, each named on the terminal; and on a failure, the step that failed and the end of its log. The
# Debian entry it reads may name a list of mirrors, and is read alike in every language.
#
#   mingw-libs-test.sh CHECKOUT CASE
set -euo pipefail
checkout="$1" case="$2"
source "$(dirname "$0")/standins.sh"

standin_scratch "$checkout"
export STANDIN_CMAKE=build STANDIN_DPKG=unknown

installed="libpng-dev=libpng1.6=1.6.39-2+deb12u4 libjpeg62-turbo-dev=libjpeg-turbo=1:2.1.5-2"
offered="libpng1.6=1.6.39-2+deb12u4 libpng1.6=1.6.39-2+deb12u6 libjpeg-turbo=1:2.1.5-2"
# What it fetches with those: the sources of the installed -dev packages.
fetches_installed=("libpng1.6=1.6.39-2+deb12u4" "libjpeg-turbo=1:2.1.5-2")
fails=0 expect_output=() expect_fetched=()
# The addresses of the source entry it makes: those of apt's configuration's Debian entry (standins.sh).
uris="http://deb.debian.org/debian"
case "$case" in
    TakesTheSourceOfTheInstalledDevPackage)
        export STANDIN_INSTALLED="$installed" STANDIN_OFFERED="$offered"
        expect_output=("libpng1.6 1.6.39-2+deb12u4, as the installed libpng-dev"
                       "libjpeg-turbo 1:2.1.5-2, as the installed libjpeg62-turbo-dev")
        expect_fetched=("${fetches_installed[@]}") ;;
    ReadsTheEntryAlikeInTurkish)
        # Turkish folds the I of "URIs" to a dotless i: the key must be known all the same.
        use_turkish_locale
        export STANDIN_INSTALLED="$installed" STANDIN_OFFERED="$offered"
        expect_fetched=("${fetches_installed[@]}") ;;
    FollowsAMirrorList)
        # As Debian's cloud images have it: the entry's address is a list of mirrors, and no keyring of the
        # entry's says Debian.
        uris="mirror+file://$scratch/apt/mirrors/debian.list"
        mkdir -p "$scratch/apt/mirrors"
        printf '# Debian\nhttp://deb.debian.org/debian\tpriority:1\n' > "$scratch/apt/mirrors/debian.list"
        printf 'Types: deb\nURIs: %s\nSuites: bookworm\nComponents: main\n' "$uris" \
            > "$scratch/apt/sources.list.d/debian.sources"
        export STANDIN_INSTALLED="$installed" STANDIN_OFFERED="$offered"
        expect_fetched=("${fetches_installed[@]}") ;;
    WithoutDevPackagesTakesTheNewestOfferedInDpkgOrder)
        # Numbers compare as numbers, an epoch outranks every version without one, and "~" sorts before
        # the version it is added to.
        export STANDIN_OFFERED="libpng1.6=1.6.39-2+deb12u9 libpng1.6=1.6.39-2+deb12u10 libpng1.6=1.6.39-2
                                libjpeg-turbo=2.1.90-1 libjpeg-turbo=1:2.1.5-2~bpo1 libjpeg-turbo=1:2.1.5-2"
        expect_output=("libpng1.6 1.6.39-2+deb12u10" "libjpeg-turbo 1:2.1.5-2")
        expect_fetched=("libpng1.6=1.6.39-2+deb12u10" "libjpeg-turbo=1:2.1.5-2") ;;
    SaysSoAndTakesTheNextWhenTheMirrorLacksTheFiles)
        export STANDIN_INSTALLED="libpng-dev=libpng1.6=1.6.39-2+deb12u3 libjpeg62-turbo-dev=libjpeg-turbo=1:2.1.5-2" \
               STANDIN_OFFERED="$offered libpng1.6=1.6.39-2+deb12u5" \
               STANDIN_UNFETCHABLE="libpng1.6=1.6.39-2+deb12u6 libjpeg-turbo=1:2.1.5-2"
        # The installed 1:2.1.5-2 cannot be fetched, and no other libjpeg-turbo is offered.
        fails=1
        expect_output=("libpng1.6 1.6.39-2+deb12u3, which the installed libpng-dev was built from, is not offered"
                       "libpng1.6 1.6.39-2+deb12u6 could not be fetched from the mirror"
                       "libpng1.6 1.6.39-2+deb12u5"
                       "libjpeg-turbo 1:2.1.5-2 could not be fetched from the mirror"
                       "failed while fetching the source package libjpeg-turbo"
                       "no version of the source package libjpeg-turbo could be fetched (tried 1:2.1.5-2)")
        expect_fetched=("libpng1.6=1.6.39-2+deb12u6" "libpng1.6=1.6.39-2+deb12u5" "libjpeg-turbo=1:2.1.5-2") ;;
    AFailedConfigureNamesTheStepAndShowsItsLog|AFailedBuildNamesTheStepAndShowsItsLog)
        export STANDIN_INSTALLED="$installed" STANDIN_OFFERED="$offered"
        fails=1 expect_fetched=("${fetches_installed[@]}")
        if [ "$case" = AFailedBuildNamesTheStepAndShowsItsLog ]; then
            export STANDIN_CMAKE_FAIL="build:libpng"
            expect_output=("failed while building libpng" "the stand-in's failure building libpng")
        else
            export STANDIN_CMAKE_FAIL="configure:libjpeg-turbo"
            expect_output=("failed while configuring libjpeg-turbo"
                           "CMake Error at CMakeLists.txt:1: the stand-in's failure configuring libjpeg-turbo")
        fi ;;
    SaysSoWhenNoSourcePackageIsOffered)
        fails=1
        expect_output=("failed while choosing the version of the source package libpng1.6"
                       "the entries offer no version of the source package libpng1.6") ;;
    *) echo "unknown case $case"; exit 2 ;;
esac

run_script "$copy/scripts/mingw-libs"
if [ $fails -eq 1 ]; then
    [ "$status" -ne 0 ] || fail "it did not fail"
else
    [ "$status" -eq 0 ] || fail "exit $status"
fi
for line in "${expect_output[@]}"; do
    grep -qF -- "$line" "$scratch/output.log" || fail "not said: $line"
done
fetched="$(grep -E '^apt-get( -[^ ]+)* source ' "$STANDIN_LOG" | awk '{ print $NF }' || true)"
[ "$(echo $fetched)" = "${expect_fetched[*]}" ] || fail "fetched $(echo $fetched), expected ${expect_fetched[*]:-nothing}"
if [ $fails -eq 0 ]; then
    # The source entries it read from: the Debian entry of apt's configuration, as deb-src.
    grep -qxF "URIs: $uris" "$copy/build-windows-deps/apt/sources.list.d/debian.sources" \
        || fail "the source entries are not those of apt's configuration"
    grep -q "^Windows libraries ready" "$scratch/output.log" || fail "the libraries were not finished"
    [ -f "$copy/build-windows-deps/prefix/include/jpegint.h" ] || fail "jpegint.h not installed"
fi

[ $failures -eq 0 ] || exit 1
echo "scripts/mingw-libs: $case as expected"
