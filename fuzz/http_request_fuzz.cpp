// HTTP requests to truco-db from anyone on the network: raw bytes parsed as the server parses
// them, then answered by its request handler over an in-memory store with the game's rules.
// One input may hold several requests, parted by two NUL bytes; "$TOKEN" in one stands for the
// id token of the last sign-up answered, so the fuzzer reaches the tree behind the sign-in.
#include <chrono>
#include <string>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <nlohmann/json.hpp>

#include "FuzzInput.h"
#include "http/RequestHandler.h"
#include "store/MemoryStore.h"

namespace {

using truco::server::RequestHandler;

const truco::server::AccessRules& Rules() {
    static const auto rules = truco::server::AccessRules::Load(
        std::filesystem::path(TRUCO_RESOURCES_DIR) / "server" / "rules.json");
    return rules;
}

std::string WithToken(std::string text, const std::string& token) {
    for (std::size_t at = text.find("$TOKEN"); at != std::string::npos;
         at = text.find("$TOKEN", at + token.size())) {
        text.replace(at, 6, token);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    truco::server::ServerConfig config;
    truco::server::MemoryStore store;
    const truco::server::TokenSigner signer(std::string(32, 'k'));
    truco::server::Metrics metrics;
    RequestHandler handler(config, store, Rules(), signer, metrics);
    const RequestHandler::Now now{
        std::chrono::system_clock::time_point{} + std::chrono::hours(500000),
        std::chrono::steady_clock::time_point{} + std::chrono::hours(1)};

    std::string token;
    std::string_view input = fuzz::Text(data, size);
    std::size_t start = 0;
    for (int requests = 0; start <= input.size() && requests < 16; ++requests) {
        std::size_t end = input.find(std::string_view("\0\0", 2), start);
        std::string text = WithToken(
            std::string(input.substr(start, end == std::string_view::npos ? end : end - start)),
            token);
        start = end == std::string_view::npos ? input.size() + 1 : end + 2;

        boost::beast::http::request_parser<boost::beast::http::string_body> parser;
        parser.body_limit(config.maxBodyBytes);
        parser.header_limit(static_cast<std::uint32_t>(config.maxHeaderBytes));
        parser.eager(true);
        boost::beast::error_code error;
        parser.put(boost::asio::buffer(text), error);
        if (!error && !parser.is_done()) {
            parser.put_eof(error);
        }
        if (error || !parser.is_done()) {
            continue;
        }
        RequestHandler::Request request = parser.release();
        truco::server::Metrics::Route route{};
        RequestHandler::Response response = handler.Handle(request, "127.0.0.1", now, route);
        fuzz::Check(response.result_int() >= 200 && response.result_int() < 600,
                    "an answer without an HTTP status");
        fuzz::Check(response.result_int() < 500 || response.result_int() == 503,
                    "a request the server failed on");
        if (response.result_int() == 200 && request.target().rfind("/auth/v1/signUp", 0) == 0) {
            auto body = nlohmann::json::parse(response.body(), nullptr, false);
            if (body.is_object() && body.contains("idToken") && body["idToken"].is_string()) {
                token = body["idToken"].get<std::string>();
            }
        }
    }
    return 0;
}
