// Linked into the programs of the sanitizer build: leaks inside system libraries that no
// program of ours can free. fontconfig loses a block while it parses its configuration files.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
