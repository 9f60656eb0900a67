// LeakSanitizer's suppressions for the audio tests: allocations that GLib, GStreamer and
// PulseAudio make once per process and never free (type registries, plugin caches, thread
// pools). Their stacks end inside the libraries (built without frame pointers), so only the
// library can be named. Read by LeakSanitizer at exit when built with it; unused otherwise.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgstreamer-1.0.so\n"
         "leak:libpulse.so\n"
         "leak:libpulsecommon\n"
         "leak:__vasprintf_internal\n";
}
