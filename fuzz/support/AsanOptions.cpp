// The address sanitizer's defaults for every fuzz target. A freed block is
// held back (so that a use after its free is caught) within a quarantine of
// 32 MB instead of 256 MB: one input frees far less than that, and a run
// stays within a few hundred megabytes however long it fuzzes.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=32"; }
