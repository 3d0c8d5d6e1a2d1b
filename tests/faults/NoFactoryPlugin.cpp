// Stands in for a plug-in library that was built without its factory function.
extern "C" __attribute__((visibility("default"))) int TORVFaultPluginWithoutFactory() { return 0; }
