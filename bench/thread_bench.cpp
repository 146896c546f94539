// thread_bench - arrget throughput under threads, several builds of the
// library side by side in one process. Each library is loaded with dlopen
// under its own label, so each keeps its own handle registry; for every
// thread count each library in turn runs that many threads, each reading
// an array of its own for a fixed time, and the table gives the calls per
// second of each and the ratio of the first to the second. Each row takes
// the best of a few rounds, the libraries taking turns in every round,
// which keeps a noisy, shared machine fair to all of them.
//
//   thread_bench [-t max_threads] [-s seconds] [-r rounds] LIB LABEL ...
#include <rexxsaa.h>

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

typedef APIRET APIENTRY rexx_function(PCSZ, ULONG, PRXSTRING, PCSZ, PRXSTRING);

struct library {
    const char *label;
    rexx_function *arrnew, *arrset, *arrget, *arrdrop;
};

RXSTRING text(const std::string &s)
{
    RXSTRING r;
    r.strlength = s.size();
    r.strptr = const_cast<char *>(s.data());
    return r;
}

/* Calls f on args; the result, or "" when the call failed. */
std::string call(rexx_function *f, std::vector<RXSTRING> args)
{
    char buffer[RXAUTOBUFLEN];
    RXSTRING ret;
    ret.strlength = sizeof buffer;
    ret.strptr = buffer;
    if (f("B", (ULONG)args.size(), args.data(), "S", &ret) != 0)
        return std::string();
    return std::string(ret.strptr, ret.strlength);
}

struct run_state {
    std::atomic<int> ready{0};
    std::atomic<bool> go{false}, stop{false};
    std::atomic<long long> calls{0};
    std::atomic<int> failures{0};
};

void reader(const library &lib, run_state &st)
{
    std::string h = call(lib.arrnew, {});
    call(lib.arrset, {text(h), text("key"), text("value")});
    std::string key = "key";
    RXSTRING args[2] = {text(h), text(key)};
    char buffer[RXAUTOBUFLEN];
    ++st.ready;
    while (!st.go.load(std::memory_order_acquire))
        std::this_thread::yield();
    long long n = 0;
    while (!st.stop.load(std::memory_order_relaxed)) {
        for (int i = 0; i < 256; ++i) {
            RXSTRING ret;
            ret.strlength = sizeof buffer;
            ret.strptr = buffer;
            if (lib.arrget("B", 2, args, "S", &ret) != 0 || ret.strlength != 5)
                ++st.failures;
        }
        n += 256;
    }
    st.calls += n;
    call(lib.arrdrop, {text(h)});
}

/* Calls per second of threads readers, each on its own array. */
double measure(const library &lib, int threads, double seconds)
{
    run_state st;
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i)
        pool.emplace_back(reader, std::cref(lib), std::ref(st));
    while (st.ready.load() < threads)
        std::this_thread::yield();
    auto start = std::chrono::steady_clock::now();
    st.go = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    st.stop = true;
    auto end = std::chrono::steady_clock::now();
    for (std::thread &t : pool)
        t.join();
    if (st.failures.load()) {
        fprintf(stderr, "%s: %d arrget calls failed\n", lib.label, st.failures.load());
        exit(1);
    }
    return st.calls.load() / std::chrono::duration<double>(end - start).count();
}

bool load(const char *path, const char *label, library &lib)
{
    void *so = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!so) {
        fprintf(stderr, "%s\n", dlerror());
        return false;
    }
    lib.label = label;
    lib.arrnew = (rexx_function *)dlsym(so, "arrnew");
    lib.arrset = (rexx_function *)dlsym(so, "arrset");
    lib.arrget = (rexx_function *)dlsym(so, "arrget");
    lib.arrdrop = (rexx_function *)dlsym(so, "arrdrop");
    return lib.arrnew && lib.arrset && lib.arrget && lib.arrdrop;
}

} // namespace

int main(int argc, char **argv)
{
    int max_threads = 4 * (int)std::thread::hardware_concurrency();
    // 60 rows of three rounds of two libraries: at a tenth of a second a
    // measure the table took 36 s; half of that still sees some five
    // million calls of one thread, and the best of three rounds stands.
    double seconds = 0.05;
    int rounds = 3;
    std::vector<library> libs;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "-t") && i + 1 < argc) {
            max_threads = atoi(argv[++i]);
        } else if (!strcmp(argv[i], "-s") && i + 1 < argc) {
            seconds = atof(argv[++i]);
        } else if (!strcmp(argv[i], "-r") && i + 1 < argc) {
            rounds = atoi(argv[++i]);
        } else if (i + 1 < argc) {
            library lib;
            if (!load(argv[i], argv[i + 1], lib))
                return 1;
            libs.push_back(lib);
            ++i;
        }
    }
    if (libs.size() < 2) {
        fprintf(stderr, "usage: thread_bench [-t n] [-s sec] [-r rounds] LIB LABEL ...\n");
        return 2;
    }
    printf("\narrget on private arrays, million calls per second (%u cores, "
           "best of %d rounds of %.2f s)\n",
           std::thread::hardware_concurrency(), rounds, seconds);
    for (const library &lib : libs) // warms caches and clocks for row 1
        measure(lib, 1, seconds);
    printf("%7s", "threads");
    for (const library &lib : libs)
        printf(" %12s", lib.label);
    printf(" %12s\n", (std::string(libs[0].label) + "/" + libs[1].label).c_str());
    double worst = 1e9;
    for (int t = 1; t <= max_threads; ++t) {
        std::vector<double> rate(libs.size(), 0.0);
        for (int r = 0; r < rounds; ++r)
            for (size_t i = 0; i < libs.size(); ++i)
                rate[i] = std::max(rate[i], measure(libs[i], t, seconds));
        printf("%7d", t);
        for (double r : rate)
            printf(" %12.1f", r / 1e6);
        double ratio = rate[0] / rate[1];
        if (ratio < worst)
            worst = ratio;
        printf(" %12.2f\n", ratio);
        fflush(stdout);
    }
    printf("lowest ratio %s/%s: %.2f\n", libs[0].label, libs[1].label, worst);
    return 0;
}
