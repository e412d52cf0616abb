/*
 * Counts finished requests and store calls in atomic arrays and turns them into Prometheus text
 * when asked. CountRequest and CountStoreCall use the enum value as an array index and hand the
 * duration to Histogram::Add; Text walks the same arrays and lets Histogram::Write print the
 * histograms. Counting and printing may overlap without a lock, so one Text result is not a
 * snapshot of a single moment.
 */
#include "http/Metrics.h"

#include <fmt/format.h>

namespace truco::server {

// The names become label values in the scraped text, so changing one starts a new time series.
// Unknown and Count share the "unknown" after the switch.
const char* Metrics::RouteName(Route route) {
    switch (route) {
        case Route::TreeGet:
            return "tree_get";
        case Route::TreePut:
            return "tree_put";
        case Route::TreePatch:
            return "tree_patch";
        case Route::TreePost:
            return "tree_post";
        case Route::TreeDelete:
            return "tree_delete";
        case Route::Leaderboards:
            return "leaderboards";
        case Route::SignUp:
            return "sign_up";
        case Route::Token:
            return "token";
        case Route::SignOut:
            return "sign_out";
        case Route::Health:
            return "healthz";
        case Route::Metrics:
            return "metrics";
        case Route::Unknown:
        case Route::Count:
            break;
    }
    return "unknown";
}

// A status outside the table gets the index one past its end, which is why each row of requests_
// has an extra slot: 200 gives 0, 503 gives 12 and 418 gives 13.
std::size_t Metrics::StatusIndex(int status) {
    for (std::size_t i = 0; i < kStatuses.size(); ++i) {
        if (kStatuses[i] == status) {
            return i;
        }
    }
    return kStatuses.size();
}

void Metrics::Histogram::Add(std::chrono::nanoseconds value) {
    const double seconds = std::chrono::duration<double>(value).count();
    std::size_t bucket = 0;
    // Bounds are upper limits: 3 ms passes 0.0025 and stops at 0.005, index 5. Anything above 2.5
    // s runs off the table into the extra last bucket.
    while (bucket < kBounds.size() && seconds > kBounds[bucket]) {
        ++bucket;
    }
    buckets[bucket].fetch_add(1, std::memory_order_relaxed);
    count.fetch_add(1, std::memory_order_relaxed);
    sumNanoseconds.fetch_add(static_cast<std::uint64_t>(value.count()), std::memory_order_relaxed);
}

void Metrics::Histogram::Write(std::string& out, const std::string& name,
                               const std::string& labels) const {
    // Add raises a single bucket, but the format wants each le line to include the smaller ones,
    // so the sum is built here: counts 2, 0, 3 print as 2, 2, 5.
    std::uint64_t cumulative = 0;
    for (std::size_t i = 0; i <= kBounds.size(); ++i) {
        cumulative += buckets[i].load(std::memory_order_relaxed);
        const std::string bound = i < kBounds.size() ? fmt::format("{}", kBounds[i]) : "+Inf";
        out += fmt::format("{}_bucket{{{},le=\"{}\"}} {}\n", name, labels, bound, cumulative);
    }
    out += fmt::format("{}_sum{{{}}} {}\n", name, labels,
                       static_cast<double>(sumNanoseconds.load(std::memory_order_relaxed)) / 1e9);
    out += fmt::format("{}_count{{{}}} {}\n", name, labels, count.load(std::memory_order_relaxed));
}

void Metrics::CountRequest(Route route, int status, std::chrono::nanoseconds latency) {
    // The cast is not range-checked, so Route::Count must not be passed: it is one past the last
    // row.
    const auto r = static_cast<std::size_t>(route);
    requests_[r][StatusIndex(status)].fetch_add(1, std::memory_order_relaxed);
    latency_[r].Add(latency);
}

void Metrics::CountStoreCall(StoreCall call, std::chrono::nanoseconds spent) {
    storeTime_[static_cast<std::size_t>(call)].Add(spent);
}

std::string Metrics::Text() const {
    std::string out;
    out += "# HELP truco_db_requests_total Requests answered, by route and status.\n";
    out += "# TYPE truco_db_requests_total counter\n";
    for (std::size_t r = 0; r < kRoutes; ++r) {
        for (std::size_t s = 0; s <= kStatuses.size(); ++s) {
            const auto count = requests_[r][s].load(std::memory_order_relaxed);
            // Pairs never seen are left out; otherwise 12 routes by 14 status slots would print
            // 168 lines.
            if (count == 0) {
                continue;
            }
            const std::string status =
                s < kStatuses.size() ? std::to_string(kStatuses[s]) : "other";
            out += fmt::format("truco_db_requests_total{{route=\"{}\",status=\"{}\"}} {}\n",
                               RouteName(static_cast<Route>(r)), status, count);
        }
    }
    out += "# HELP truco_db_request_duration_seconds Time from a request read to its answer.\n";
    out += "# TYPE truco_db_request_duration_seconds histogram\n";
    for (std::size_t r = 0; r < kRoutes; ++r) {
        if (latency_[r].count.load(std::memory_order_relaxed) == 0) {
            continue;
        }
        latency_[r].Write(out, "truco_db_request_duration_seconds",
                          fmt::format("route=\"{}\"", RouteName(static_cast<Route>(r))));
    }
    out += "# HELP truco_db_store_duration_seconds Time spent in the store, by call.\n";
    out += "# TYPE truco_db_store_duration_seconds histogram\n";
    // The indexes follow StoreCall, Read 0 and Commit 1, so a new call needs its own line here.
    // These print even while still empty.
    storeTime_[0].Write(out, "truco_db_store_duration_seconds", "call=\"read\"");
    storeTime_[1].Write(out, "truco_db_store_duration_seconds", "call=\"commit\"");
    out += "# HELP truco_db_open_connections Connections open now.\n";
    out += "# TYPE truco_db_open_connections gauge\n";
    out += fmt::format("truco_db_open_connections {}\n", OpenConnections());
    return out;
}

}  // namespace truco::server
