#!/bin/sh
# Runs a host test with an empty machine-wide data folder of its own. Every
# plug-in instance creates its factory and designer preset folders there, and
# on Linux that folder is /opt: in a private mount namespace a fresh tmpfs
# stands in for it, so the tests never write into the real one.
set -eu

if unshare -m true 2>/dev/null; then
    exec unshare -m sh -c 'mount -t tmpfs -o size=16m savu-test-opt /opt && exec "$@"' sh "$@"
fi

if [ -w /opt ]; then
    echo "$0: no private mount namespace for the test, and the real /opt is writable: not running it" >&2
    exit 1
fi

# A read-only /opt turns the plug-in's folder creation into a harmless failure.
exec "$@"
