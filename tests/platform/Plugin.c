/* A library for the library-loading stand-ins to load. */
__attribute__((visibility("default"))) int PluginAnswer(void) { return 42; }
