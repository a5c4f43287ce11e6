// Linked into every program of a sanitized build; the environment's
// ASAN_OPTIONS and LSAN_OPTIONS add to these and win.
//
// intercept_tls_get_addr=0: GCC 12's runtime takes a thread's dynamic TLS
// block for one with a glibc 2.19 header whenever its address falls that
// header's size past a page boundary, and hands the leak check a range read
// from before the block; the check's tracer dies on it at exit, and a
// program whose tests all passed ends with status 1. The heap's layout
// decides: one test program hit it on every run on three cores, never on
// one or two.
extern "C" const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// glibc's resolver keeps the name-server addresses it allocates in a host
// look-up thread's resolver state until that thread ends; the check at exit
// reported the block once in a full run (a test of an unknown host).
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:__res_context_send\n";
}
