#!/bin/bash
# Installs the build into a temporary prefix, then, without REFINORA and from outside the build
# tree: refx refines the installed example, and the programs name their help pages, which the
# installation holds, under the prefix.
#   install_tree_test.sh <build folder>
set -u
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/refinora_install_XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" > "$prefix/install.log" 2>&1 || { cat "$prefix/install.log"; fail "cmake --install"; }
unset REFINORA DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

for program in curvello densmap extincto halbus hklmerge hklmergew kvescan magconvert modalis nexalogui \
               numfetch refx scenexa symtabler tabex tesseron vernadin wrefx; do
  [ -x "$prefix/bin/$program" ] || fail "$program is not in $prefix/bin"
done
# The installed programs (and libraries of a shared-library build) take no library from the
# folder they are started in.
bash "$(dirname "$0")/run_paths_test.sh" "$prefix/bin" curvello densmap extincto halbus hklmerge hklmergew kvescan \
  magconvert modalis nexalogui numfetch refx scenexa symtabler tabex tesseron vernadin wrefx || fail "the installed run paths"
pages=$prefix/share/doc/refinora/html
for page in README.html editor/README.html plotter/README.html tools/tesseron/README.html docs/pictures/tabex_main_window.png; do
  [ -f "$pages/$page" ] || fail "the installation has no $page"
done

# The Help route: each program names its section of the installed programs' page.
for program in tabex curvello tesseron kvescan; do
  page=$("$prefix/bin/$program" --help | sed -n '/^Document:/{n;s/^  //;p;q}')
  [ "${page##*#}" = "$program" ] || fail "$program names no section of its own: '$page'"
  page=${page%#*}
  case "$page" in
    "$pages"/*) [ -f "$page" ] || fail "$program names $page, which is not installed" ;;
    *) fail "$program names its page outside the installation: '$page'" ;;
  esac
done

# The installed example, refined from a folder of its own.
work=$prefix/work
mkdir -p "$work"
cp "$prefix/share/refinora/examples/pbso4/pbso4.rcf" "$prefix/share/refinora/examples/pbso4/pbso4.dat" "$work/" ||
  fail "the installation has no pbso4 example"
(cd "$work" && HOME="$prefix/home" "$prefix/bin/refx" pbso4 < /dev/null > refx_screen.txt 2>&1) ||
  { tail -20 "$work/refx_screen.txt"; fail "refx pbso4 ended with a non-zero status"; }
grep -q ' => Bragg R-factor:' "$work/pbso4.sum" || fail "pbso4.sum holds no Bragg R-factor"
echo "The installed tree refines the example and holds the help pages its programs name."
