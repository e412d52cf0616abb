#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LatencyHistogram.h"
#include "PlannedRequest.h"

namespace truco::load {

// One kept-alive connection that makes requests one after another until the end time. When
// paced, each request waits for its planned time and its latency counts from that time, so a
// server that falls behind shows it; otherwise requests follow each other at once.
class LoadConnection : public std::enable_shared_from_this<LoadConnection> {
  public:
    // The next request; one without a method ends the connection.
    using Source = std::function<PlannedRequest()>;
    using Observer =
        std::function<void(const PlannedRequest&, int status, const std::string& body)>;

    LoadConnection(boost::asio::io_context& context, boost::asio::ip::tcp::endpoint server,
                   Source source, const std::vector<std::string>& tokens, bool paced,
                   std::chrono::steady_clock::time_point end, LatencyHistogram& reads,
                   LatencyHistogram& writes);

    void Start();
    void Observe(Observer observer) { observer_ = std::move(observer); }

  private:
    void Connect();
    void Next();
    void Send();
    void OnAnswer(boost::beast::error_code error);

    boost::asio::ip::tcp::endpoint server_;
    boost::beast::tcp_stream stream_;
    boost::asio::steady_timer timer_;
    boost::beast::flat_buffer buffer_;
    Source source_;
    Observer observer_;
    const std::vector<std::string>& tokens_;
    bool paced_;
    std::chrono::steady_clock::time_point end_;
    LatencyHistogram& reads_;
    LatencyHistogram& writes_;
    PlannedRequest planned_;
    std::chrono::steady_clock::time_point sent_;
    boost::beast::http::request<boost::beast::http::string_body> request_;
    boost::beast::http::response<boost::beast::http::string_body> response_;
};

}  // namespace truco::load
