/*
 * Builds text ids from the current time, a counter and random characters, writing the numbers in
 * base 36 through one shared helper.
 */
#include "core/ids.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>

namespace vm {

std::string toBase36(std::uint64_t v) {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    if (v == 0) return "0";
    std::string out;
    while (v) {
        // Remainders come out lowest digit first, so each goes to the front: 71 gives z, then 1,
        // making "1z".
        out.insert(out.begin(), digits[v % 36]);
        v /= 36;
    }
    return out;
}

long long nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string newId(const std::string& prefix) {
    static std::atomic<std::uint64_t> counter{0};
    static std::mutex m;
    static std::mt19937_64 rng{std::random_device{}()};
    std::uint64_t n = counter.fetch_add(1);
    std::string rnd;
    {
        // The generator changes state on every draw, so threads take turns; the counter is atomic
        // and stays outside the lock.
        std::lock_guard<std::mutex> lock(m);
        std::uniform_int_distribution<int> d(0, 35);
        static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
        for (int i = 0; i < 5; ++i) rnd.push_back(digits[d(rng)]);
    }
    return "hb-" + prefix + "-" + toBase36(static_cast<std::uint64_t>(nowMs())) + "-" + toBase36(n) + rnd;
}

std::string newCharacterId() { return "c-" + toBase36(static_cast<std::uint64_t>(nowMs())); }

}  // namespace vm
