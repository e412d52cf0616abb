/*
 * Starts child processes that die with the test program and gives small helpers for reaching
 * servers on loopback. A test would pick a port with FreeLoopbackPort, start a server with
 * StartTiedProcess and poll it with AnswersOk, which connects through ConnectLoopback. The caller
 * owns what it gets: it must wait for the process id and close the socket.
 */
#include "support/TiedProcess.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace truco {

pid_t StartTiedProcess(const std::vector<std::string>& args, const std::filesystem::path& log,
                       const std::map<std::string, std::string>& environment) {
    // The pointers refer to the strings in args, which outlive the fork, and execvp needs the
    // closing null.
    std::vector<char*> argv;
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    // Read before the fork, so the child can tell whether its parent ended before the death signal
    // was set.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("cannot start " + args[0]);
    }
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(127);  // the program ended before the line above took hold
        }
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        // If the log cannot be opened, the child keeps the test's own output.
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::close_range(3, ~0U, 0);
        for (const auto& [name, value] : environment) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    // Returned without knowing whether the program could be run; a failed exec shows later as exit
    // code 127.
    return pid;
}

int ConnectLoopback(unsigned short port, int seconds) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    // The limits go on before connect, as on Linux the send limit bounds the connecting too.
    timeval limit{seconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool AnswersOk(unsigned short port, const std::string& path) {
    const int fd = ConnectLoopback(port, 2);
    if (fd < 0) {
        return false;
    }
    bool ok = false;
    const std::string request =
        "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    // MSG_NOSIGNAL turns a connection closed by the other side into an error instead of a SIGPIPE
    // that would end the test.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
        static_cast<ssize_t>(request.size())) {
        char answer[64] = {};
        const ssize_t got = ::recv(fd, answer, sizeof answer - 1, 0);
        // "HTTP/1.1 200" is exactly 12 characters, so the status is read from the end of that
        // prefix. A time-out or a shorter answer counts as not ok.
        ok = got > 12 && std::string(answer, 12).ends_with(" 200");
    }
    ::close(fd);
    return ok;
}

unsigned short FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reads back. Closing the
    // socket gives the port up again, so another program may take it before the caller does.
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace truco
