#!/usr/bin/env bash
# The Debian package of a build, as a user gets it: built with CPack, unpacked into a scratch root
# (dpkg -x), and run from there: kelvarin-cli, the Python module, the desktop entry, the icon and
# the manual pages where they belong, the dependencies declared.
# Usage: check_package.sh BUILD_DIR PYTHON PYTHON_INSTALL_DIR (relative to the prefix)
set -euo pipefail
build=$1
python=$2
python_dir=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/kelvarin_*.deb)
echo "package: $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in python3 python3-numpy libqt6widgets6 libstdc++6 libc6; do
  # The name as a literal: "libstdc++6" holds the regex quantifier "+".
  pattern=$(sed 's/[+.]/\\&/g' <<<"$needed")
  grep -Eq "(^|, )$pattern( |,|$)" <<<"$depends" || { echo "missing dependency: $needed"; exit 1; }
done

root=$scratch/root
dpkg -x "$deb" "$root"
for file in usr/bin/kelvarin usr/bin/kelvarin-cli usr/share/applications/kelvarin.desktop \
            usr/share/icons/hicolor/scalable/apps/kelvarin.svg usr/share/kelvarin/BCG.png \
            usr/share/man/man1/kelvarin.1.gz usr/share/man/man1/kelvarin-cli.1.gz; do
  [ -e "$root/$file" ] || { echo "not in the package: /$file"; exit 1; }
done
zcat "$root/usr/share/man/man1/kelvarin-cli.1.gz" | grep -q '^\.SS history' ||
  { echo "the manual page of kelvarin-cli lacks its subcommands"; exit 1; }

"$root/usr/bin/kelvarin-cli" isotopes | grep -q '^Am-241 ' ||
  { echo "the installed kelvarin-cli does not list Am-241"; exit 1; }
# The installed module alone, from a folder that holds no other kelvarin.
cd "$scratch"
env -u PYTHONPATH PYTHONPATH="$root/usr/$python_dir" PYTHONDONTWRITEBYTECODE=1 "$python" -c '
import kelvarin, sys
assert kelvarin.__file__.startswith(sys.argv[1]), kelvarin.__file__
r = kelvarin.run("planar", entries=[("Am-241", 500, "MBq/g")], decays=1000, seed=1)
print("import kelvarin:", kelvarin.__file__, r)
' "$root"
