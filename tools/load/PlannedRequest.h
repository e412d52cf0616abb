#pragma once

#include <chrono>
#include <string>

namespace truco::load {

// One request a simulated device makes, and when it means to make it.
struct PlannedRequest {
    std::chrono::steady_clock::time_point at;
    bool write = false;
    std::string method;
    std::string target;
    std::string body;
    std::size_t device = 0;
};

}  // namespace truco::load
