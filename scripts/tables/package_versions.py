"""The Debian packages the table scripts read, at the versions the committed tables came from.

Another release of cctbx, gemmi or spglib may order, round or choose differently (an
asymmetric-unit brick, a Wyckoff letter, the last digit of a coefficient), so a script that
uses one of them stops unless the installed package is the version named here and the
module the interpreter imports is that package's own copy (run the scripts with Debian's
/usr/bin/python3; a copy from pip or conda is refused even at the same number).

python3-cctbx reports a date-derived number as cctbx.__version__, so its version is read
from dpkg alone; gemmi and spglib are also checked by the number the module reports.

Only the Python standard library is needed here.
"""
import importlib
import importlib.util
import os
import subprocess
import sys

# Debian package -> (module, upstream version).
PACKAGES = {
    'python3-cctbx': ('cctbx', '2022.9'),
    'python3-gemmi': ('gemmi', '0.5.7'),
    'python3-spglib': ('spglib', '2.0.2'),
}
MODULE_REPORTS_VERSION = {'gemmi', 'spglib'}


def _stop(text):
    sys.exit('%s: %s' % (os.path.basename(sys.argv[0]) or 'python', text))


def _dpkg(*args):
    """Output of dpkg-query, or None when the query fails (package or path unknown)."""
    try:
        done = subprocess.run(['dpkg-query'] + list(args), capture_output=True, text=True)
    except FileNotFoundError:
        _stop('dpkg-query not found; these scripts need Debian packages (%s) and '
              'Debian\'s /usr/bin/python3' % ', '.join(sorted(PACKAGES)))
    return done.stdout if done.returncode == 0 else None


def upstream_version(debian_version):
    """The upstream release of a Debian version: epoch, Debian revision and repacking
    suffix dropped ('2022.9+ds2+~3.11.2+ds1-6+b1' -> '2022.9', '1:2.0.2-1' -> '2.0.2');
    a pre-release keeps its '~' ('2022.9~rc1-1' -> '2022.9~rc1')."""
    v = debian_version.split(':', 1)[-1]
    if '-' in v:
        v = v.rsplit('-', 1)[0]
    return v.split('+', 1)[0]


def installed_version(package):
    """The Debian version of an installed package, or None when it is not installed."""
    out = _dpkg('-W', '-f=${db:Status-Abbrev}|${Version}', package)
    if not out:
        return None
    status, _, version = out.partition('|')
    return version.strip() if status.startswith('ii') else None


def _module_origin(module):
    found = importlib.util.find_spec(module)
    if found is None:
        return None
    if found.origin and found.origin not in ('built-in', 'frozen', 'namespace'):
        return found.origin
    locations = list(found.submodule_search_locations or [])
    return locations[0] if locations else None


def _owned_by(path, package):
    for p in {path, os.path.realpath(path)}:
        out = _dpkg('-S', p)
        if out and any(line.split(':', 1)[0].strip() == package
                       for line in out.splitlines()):
            return True
    return False


def require(*packages):
    """Stop with a message unless every package is installed at its version and is what
    this interpreter imports."""
    for package in packages:
        module, wanted = PACKAGES[package]
        version = installed_version(package)
        if version is None:
            _stop('%s %s is needed and is not installed (apt-get install %s)'
                  % (package, wanted, package))
        if upstream_version(version) != wanted:
            _stop('%s %s is installed; the committed tables were generated with %s %s and '
                  'another version may change them. Install %s %s or leave the tables as they are.'
                  % (package, version, package, wanted, package, wanted))
        origin = _module_origin(module)
        if origin is None:
            _stop('module %s is not importable by %s; run the script with Debian\'s '
                  '/usr/bin/python3' % (module, sys.executable))
        if not _owned_by(origin, package):
            _stop('%s imports %s from %s, which is not the copy of %s %s; run the script '
                  'with Debian\'s /usr/bin/python3' % (sys.executable, module, origin, package, wanted))
        if module in MODULE_REPORTS_VERSION:
            reported = getattr(importlib.import_module(module), '__version__', None)
            if reported != wanted:
                _stop('module %s reports version %s, not %s' % (module, reported, wanted))


def available(package):
    """For a package used only to compare: False when neither the package nor its module
    is present (the comparison is skipped); otherwise it must pass require()."""
    module, _ = PACKAGES[package]
    if installed_version(package) is None and _module_origin(module) is None:
        return False
    require(package)
    return True

