// SPDX-License-Identifier: MIT
#include "zolt/interruption.h"

#include <atomic>

#include "common/stop_requests.h"
#include "common/system.h"

namespace zolt {

namespace {

// Lock-free, so that a signal handler may set it.
std::atomic<int> g_stop{0};
// A count, not a flag, so that scopes may nest or overlap: after two begins and one end it is 1,
// and stop_requests_on() still holds.
std::atomic<int> g_scopes{0};
static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

Interrupted::Interrupted(int sig) : Error("interrupted by " + detail::signal_name(sig)), signal_(sig) {}

// Relaxed order is enough, as the number is the whole message; a later signal replaces an earlier
// one.
void request_stop(int sig) noexcept { g_stop.store(sig, std::memory_order_relaxed); }

int stop_requested() noexcept { return g_stop.load(std::memory_order_relaxed); }

void clear_stop() noexcept { g_stop.store(0, std::memory_order_relaxed); }

void detail::begin_stop_requests() noexcept { g_scopes.fetch_add(1); }

void detail::end_stop_requests() noexcept { g_scopes.fetch_sub(1); }

bool detail::stop_requests_on() noexcept { return g_scopes.load() > 0; }

}  // namespace zolt
