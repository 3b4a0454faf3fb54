# Sourced (not run) by the builds made as a Debian package is built: sets CFLAGS, CXXFLAGS and
# LDFLAGS to what dpkg-buildflags gives a package with hardening=+all. Run it from the source
# folder: dpkg-buildflags maps the folder it runs in to "." in the debugging information.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# CMake reads no CPPFLAGS: the preprocessor flags go with the compiler's.
export CXXFLAGS="$CPPFLAGS $CXXFLAGS" CFLAGS="$CPPFLAGS $CFLAGS" LDFLAGS
