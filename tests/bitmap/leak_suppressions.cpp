// fontconfig keeps what it allocated while parsing its configuration files for
// the life of the process (the started engine's text module reads them); the
// leak checker is told not to count it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
