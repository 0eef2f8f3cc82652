// The shipped files are compiled in by qt_add_resources (see CMakeLists.txt); this library has
// no code of its own.
