/*
 * Picks the server address from the first setting that is given and checks its form. Resolve stops
 * at that setting: a bad address throws with the name of its source and does not fall through to
 * the next one. The settings file is opened only when neither the option nor the environment gives
 * an address, so a broken file does no harm before that.
 */
#include "platform/database/DbServerAddress.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace truco {

namespace {

std::string WithoutTrailingSlash(std::string url) {
    if (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

DbServerAddress Checked(std::string url, std::string source) {
    url = WithoutTrailingSlash(std::move(url));
    if (auto problem = DbServerAddress::Problem(url))
        throw std::invalid_argument(source + ": " + *problem);
    return DbServerAddress{std::move(url), std::move(source)};
}

std::optional<std::string> FromSettingsFile(const std::filesystem::path& file) {
    // The error code keeps exists from throwing, so a file whose presence cannot be established
    // counts as absent.
    std::error_code missing;
    if (file.empty() || !std::filesystem::exists(file, missing))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that exists but could not be opened leaves the stream failed without reaching its
    // end, and is an error rather than a missing setting.
    if (!in && !in.eof())
        throw std::invalid_argument(file.string() + ": cannot be read");
    const auto settings = nlohmann::json::parse(text.str(), nullptr, false);
    if (!settings.is_object())
        throw std::invalid_argument(file.string() + ": is not a JSON object of settings");
    if (!settings.contains("server"))
        return std::nullopt;
    if (!settings["server"].is_string())
        throw std::invalid_argument(file.string() + ": \"server\" is not a text");
    return settings["server"].get<std::string>();
}

}  // namespace

DbServerAddress DbServerAddress::Resolve(const std::optional<std::string>& option,
                                         const char* environmentValue,
                                         const std::filesystem::path& settingsFile) {
    // An option given as an empty text still counts as given and is refused, whereas an empty
    // environment variable counts as not set.
    if (option)
        return Checked(*option, "--server");
    if (environmentValue != nullptr && *environmentValue != '\0')
        return Checked(environmentValue, ENVIRONMENT_VARIABLE);
    if (auto fromFile = FromSettingsFile(settingsFile))
        return Checked(*fromFile, settingsFile.string());
    return DbServerAddress{DEFAULT, "default"};
}

std::optional<std::string> DbServerAddress::Problem(const std::string& url) {
    std::string rest;
    if (url.rfind("http://", 0) == 0)
        rest = url.substr(7);
    else if (url.rfind("https://", 0) == 0)
        rest = url.substr(8);
    else
        return "\"" + url + "\" does not begin with http:// or https://";
    if (rest.empty())
        return "\"" + url + "\" names no host";
    std::string host = rest;
    std::string port;
    // The colons inside the brackets belong to the address, so the port is looked for only after
    // the closing one: "[::1]:8765" gives the host "[::1]" and the port "8765".
    if (rest.front() == '[') {  // an IPv6 address
        const auto close = rest.find(']');
        if (close == std::string::npos)
            return "\"" + url + "\" has an unclosed [ in its host";
        host = rest.substr(0, close + 1);
        const std::string after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return "\"" + url + "\" has more than a host and a port";
            port = after.substr(1);
        }
    } else if (const auto colon = rest.find(':'); colon != std::string::npos) {
        host = rest.substr(0, colon);
        // Everything after the first colon counts as port, so "host:80/x" and "host:1:2" fail the
        // digit check below.
        port = rest.substr(colon + 1);
        if (port.empty())
            return "\"" + url + "\" has an empty port";
    }
    const bool bracketed = rest.front() == '[';
    const std::string name = bracketed ? host.substr(1, host.size() - 2) : host;
    // Allowing only these characters is what keeps out paths, queries and credentials, since '/',
    // '?' and '@' are not among them.
    for (const char c : name) {
        const bool allowed = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ||
                             (bracketed && c == ':');
        if (!allowed)
            return "\"" + url + "\" has more than a host and a port";
    }
    if (name.empty())
        return "\"" + url + "\" names no host";
    if (!port.empty()) {
        // The order matters: the length and digit checks come first so that stoi gets at most five
        // digits and cannot throw.
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(port) == 0 || std::stoi(port) > 65535)
            return "\"" + url + "\" has a port that is not a number from 1 to 65535";
    }
    return std::nullopt;
}

}  // namespace truco
