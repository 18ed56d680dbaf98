#!/bin/sh
# Runs a test inside a private D-Bus session with an unlocked gnome-keyring, so the credential
# store is the real Secret Service. Without them the test runs as it is and skips that case.
if command -v dbus-run-session >/dev/null 2>&1 && command -v gnome-keyring-daemon >/dev/null 2>&1; then
  export TAMREL_SECRET_SERVICE=1
  exec dbus-run-session -- sh -c 'printf %s tamrel-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; exec "$@"' sh "$@"
fi
exec "$@"
